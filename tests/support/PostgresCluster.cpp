/*
 * Runs real PostgreSQL servers for the tests by calling initdb and pg_ctl as child processes.
 * start() finds the programs, gives the folder to the postgres user when run as root, makes the
 * data folder and starts the server on a free port; stop() shuts it down and deletes the folder.
 * m_owned decides whether the destructor does that, and is cleared for a server that other test
 * programs use too. The two clusters kept for the whole process are each tried once, share one
 * error text and last until stopShared().
 */
#include "support/PostgresCluster.h"

#include "foundation/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>

#include <pwd.h>
#include <unistd.h>

namespace orsek::test {
namespace {

std::unique_ptr<PostgresCluster>& sharedCluster() {
  static std::unique_ptr<PostgresCluster> cluster;
  return cluster;
}

QString& sharedError() {
  static QString error;
  return error;
}

// Set before the first attempt and not cleared again: a failed start is not repeated for every
// test, and after stopShared() shared() gives nullptr instead of a new server.
bool sharedTried = false;

std::unique_ptr<PostgresCluster>& passwordCluster() {
  static std::unique_ptr<PostgresCluster> cluster;
  return cluster;
}

// pg_config can be installed without the server, so its folder counts only if initdb is in it. The
// fallback walks the sorted version folders backwards: of 15 and 16, 16 is tried first. Empty when
// neither way finds initdb.
QString findBinDir() {
  QProcess config;
  config.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
  if (config.waitForFinished(10000) && config.exitCode() == 0) {
    const QString dir = QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
    if (QFileInfo::exists(dir + QStringLiteral("/initdb"))) return dir;
  }
  const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (auto it = versions.rbegin(); it != versions.rend(); ++it) {
    const QString dir = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
    if (QFileInfo::exists(dir + QStringLiteral("/initdb"))) return dir;
  }
  return {};
}

// Port 0 lets the system pick. The listener closes on return, so another process may take the port
// before the server binds it; start() therefore tries again with a new one. 0 when listening
// fails.
int freePort() {
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost, 0)) return 0;
  return server.serverPort();
}

QString portFile(const QString& folder) {
  return folder + QStringLiteral("/port");
}

}  // namespace

namespace {
// start() reads this for whichever cluster it starts, so it also affects the one with passwords.
bool& serverDurability() {
  static bool durable = false;
  return durable;
}
}  // namespace

void PostgresCluster::useServerDurability() {
  serverDurability() = true;
}

PostgresCluster* PostgresCluster::shared() {
  if (!sharedTried) {
    sharedTried = true;
    std::unique_ptr<PostgresCluster> cluster(new PostgresCluster());
    const QString runFolder = qEnvironmentVariable("ORSEK_TEST_PG_DIR");
    QFile port(portFile(runFolder));
    // The name is checked first because an unset variable would make the path "/port". Only the
    // port is learned from the file: m_folder stays empty for an attached cluster.
    if (!runFolder.isEmpty() && port.open(QIODevice::ReadOnly)) {
      cluster->m_port = QString::fromLatin1(port.readAll()).trimmed().toInt();
      cluster->m_owned = false;
      sharedCluster() = std::move(cluster);
    } else {
      char pattern[] = "/tmp/orsek-pg-XXXXXX";
      QString error;
      if (mkdtemp(pattern) == nullptr) {
        sharedError() = QStringLiteral("cannot make a temporary folder");
      } else if (cluster->start(QString::fromLocal8Bit(pattern), error)) {
        sharedCluster() = std::move(cluster);
      } else {
        sharedError() = error;
      }
    }
  }
  return sharedCluster().get();
}

QString PostgresCluster::startError() {
  return sharedError();
}

void PostgresCluster::stopShared() {
  sharedCluster().reset();
  passwordCluster().reset();
}

bool PostgresCluster::startInFolder(const QString& folder, QString& error) {
  // A server left from an earlier run is stopped and its folder removed first, since initdb
  // refuses a data folder that is not empty.
  stopInFolder(folder);
  if (!QDir().mkpath(folder)) {
    error = QStringLiteral("cannot make ") + folder;
    return false;
  }
  PostgresCluster cluster;
  if (!cluster.start(folder, error)) return false;
  QFile port(portFile(folder));
  // m_owned is still true here, so when the port cannot be written, leaving the function stops the
  // server again and removes the folder.
  if (!port.open(QIODevice::WriteOnly) || port.write(QByteArray::number(cluster.m_port)) <= 0) {
    error = QStringLiteral("cannot write ") + port.fileName();
    return false;
  }
  cluster.m_owned = false;  // it keeps running for the other test programs
  return true;
}

void PostgresCluster::stopInFolder(const QString& folder) {
  // The server keeps postmaster.pid while it runs; without it there is nothing to stop and the
  // folder can simply go.
  if (!QFileInfo::exists(folder + QStringLiteral("/data/postmaster.pid"))) {
    QDir(folder).removeRecursively();
    return;
  }
  // A fresh object gets just the fields stop() uses, standing in for the one in the process that
  // started the server. stop() clears m_running and m_folder, so the destructor's second call does
  // nothing.
  PostgresCluster cluster;
  cluster.m_binDir = findBinDir();
  cluster.m_folder = folder;
  cluster.m_asPostgresUser = geteuid() == 0;
  cluster.m_running = true;
  cluster.stop();
}

PostgresCluster::~PostgresCluster() {
  if (m_owned) stop();
}

// As root, initdb becomes "runuser -u postgres -- <bin>/initdb"; the "--" keeps runuser from
// reading the tool's own options.
QStringList PostgresCluster::toolCommand(const QString& tool) const {
  const QString program = m_binDir + QLatin1Char('/') + tool;
  if (!m_asPostgresUser) return {program};
  return {QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program};
}

bool PostgresCluster::runTool(const QString& tool, const QStringList& args, QString& output) const {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  // The postgres user may have no access to the folder the tests were started from, so the tool
  // runs in the cluster's own.
  process.setWorkingDirectory(m_folder);
  process.setProcessEnvironment(m_environment);
  QStringList command = toolCommand(tool);
  const QString program = command.takeFirst();
  process.start(program, command + args);
  // A tool still running after two minutes counts as failed. The exit code means something only
  // after a normal exit, hence both checks.
  const bool finished = process.waitForFinished(120000);
  output = QString::fromLocal8Bit(process.readAll());
  return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

std::unique_ptr<PostgresCluster> PostgresCluster::startWithPasswords(QString& error) {
  std::unique_ptr<PostgresCluster> cluster(new PostgresCluster());
  cluster->m_superuser = QStringLiteral("postgres");
  char pattern[] = "/tmp/orsek-pg-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    error = QStringLiteral("cannot make a temporary folder");
    return nullptr;
  }
  const QString folder = QString::fromLocal8Bit(pattern);
  cluster->m_localeFolder = folder + QStringLiteral("/locales");
  if (!QDir().mkpath(cluster->m_localeFolder)) {
    error = QStringLiteral("cannot make ") + cluster->m_localeFolder;
    return nullptr;
  }
  // Must be set before start(): the server inherits its environment from the pg_ctl that runTool
  // launches.
  cluster->m_environment.insert(QStringLiteral("LOCPATH"), cluster->m_localeFolder);
  if (!cluster->start(folder, error, true)) return nullptr;
  return cluster;
}

PostgresCluster* PostgresCluster::sharedWithPasswords() {
  static bool tried = false;
  if (!tried) {
    tried = true;
    QString error;
    passwordCluster() = startWithPasswords(error);
    if (!passwordCluster()) sharedError() = error;
  }
  return passwordCluster().get();
}

// After a "stop" m_running is false, so the destructor skips pg_ctl and only deletes the folder.
// "restart" and "reload" leave the flag as it was.
bool PostgresCluster::control(const QString& action) {
  QStringList args{QStringLiteral("-D"), configFolder(), QStringLiteral("-w"), action};
  if (action == QLatin1String("start"))
    args << QStringLiteral("-o") << m_options << QStringLiteral("-l") << m_folder + QStringLiteral("/log");
  QString output;
  const bool done = runTool(QStringLiteral("pg_ctl"), args, output);
  if (done && (action == QLatin1String("start") || action == QLatin1String("stop")))
    m_running = action == QLatin1String("start");
  return done;
}

namespace {

// Debian's postgresql.conf reads the files of conf.d; only the superuser
// comes in without a password.
bool configureLikeDebian(const QString& data, QString& error) {
  QFile conf(data + QStringLiteral("/postgresql.conf"));
  QFile hba(data + QStringLiteral("/pg_hba.conf"));
  // conf.d has to exist before the server starts, as an include_dir naming a missing folder is an
  // error. In pg_hba.conf the first matching line decides, so the postgres lines must stand before
  // the "all" lines; otherwise the superuser would be asked for a password too.
  const bool written = QDir(data).mkpath(QStringLiteral("conf.d")) && conf.open(QIODevice::Append) &&
                       conf.write("\ninclude_dir = 'conf.d'\n") > 0 &&
                       hba.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                       hba.write(
                           "local all postgres trust\n"
                           "host all postgres 127.0.0.1/32 trust\n"
                           "local all all scram-sha-256\n"
                           "host all all 127.0.0.1/32 scram-sha-256\n"
                           "host all all ::1/128 scram-sha-256\n") > 0;
  if (!written) error = QStringLiteral("cannot configure the cluster in ") + data;
  return written;
}

}  // namespace

bool PostgresCluster::start(const QString& folder, QString& error, bool passwords) {
  m_folder = folder;
  m_binDir = findBinDir();
  if (m_binDir.isEmpty()) {
    error = QStringLiteral("PostgreSQL server programs (initdb, pg_ctl) are not installed");
    return false;
  }
  m_asPostgresUser = geteuid() == 0;
  if (m_asPostgresUser) {
    // The server refuses to run as root.
    const passwd* pg = getpwnam("postgres");
    // A folder made by mkdtemp is open to its owner alone, so it must belong to postgres before
    // initdb can create data/ in it.
    if (pg == nullptr || chown(QFile::encodeName(folder).constData(), pg->pw_uid, pg->pw_gid) != 0) {
      error = QStringLiteral("running as root, but there is no postgres user to run the server");
      return false;
    }
  }
  QString output;
  const QString data = m_folder + QStringLiteral("/data");
  if (!runTool(
          QStringLiteral("initdb"),
          {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"), m_superuser,
           QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
          output)) {
    error = QStringLiteral("initdb failed: ") + output;
    return false;
  }
  if (passwords && !configureLikeDebian(data, error)) return false;
  if (passwords && m_asPostgresUser) {
    // The configuration written by root stays the server's to read.
    const passwd* pg = getpwnam("postgres");
    for (const char* name : {"/postgresql.conf", "/pg_hba.conf", "/conf.d"})
      if (pg == nullptr ||
          chown(QFile::encodeName(data + QLatin1String(name)).constData(), pg->pw_uid, pg->pw_gid) != 0) {
        error = QStringLiteral("cannot give the configuration to the postgres user");
        return false;
      }
  }
  // Each attempt takes a new port, in case the last one was lost to another process. Any failure
  // is retried, and the error carries the output of the last attempt.
  for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
    m_port = freePort();
    // The tests lose nothing if the machine stops: they write without waiting for the disk.
    const QString durability = serverDurability() ? QString()
                                                  : QStringLiteral(
                                                        " -c fsync=off -c synchronous_commit=off "
                                                        "-c full_page_writes=off");
    // The socket goes into the cluster's own folder, so clusters do not share a socket folder. The
    // options are kept for control("start"), which brings the server back on the same port.
    m_options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1").arg(m_port).arg(m_folder) + durability;
    m_running = runTool(QStringLiteral("pg_ctl"),
                        {QStringLiteral("-D"), data, QStringLiteral("-o"), m_options, QStringLiteral("-l"),
                         m_folder + QStringLiteral("/log"), QStringLiteral("-w"), QStringLiteral("start")},
                        output);
  }
  if (!m_running) {
    error = QStringLiteral("pg_ctl start failed: ") + output;
    return false;
  }
  return true;
}

// May be called twice: the flag and the folder name are cleared as each part is done. The server
// goes first, because its files are in the folder being deleted.
void PostgresCluster::stop() {
  if (m_running) {
    QString output;
    // "fast" ends the open sessions; the "smart" mode would wait for the clients to leave.
    runTool(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), m_folder + QStringLiteral("/data"), QStringLiteral("-m"), QStringLiteral("fast"),
             QStringLiteral("-w"), QStringLiteral("stop")},
            output);
    m_running = false;
  }
  if (!m_folder.isEmpty()) {
    QDir(m_folder).removeRecursively();
    m_folder.clear();
  }
}

QString PostgresCluster::connectionString(const QString& database) const {
  return QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1,%1;Initial Catalog=%2;User ID=%3")
      .arg(m_port)
      .arg(database, m_superuser);
}

// Connects to "postgres", the database initdb always makes. The name becomes part of the
// statement, since it cannot be a parameter there.
bool PostgresCluster::createDatabase(const QString& name) {
  Connection admin(connectionString(QStringLiteral("postgres")));
  if (!admin.open()) return false;
  return admin.execute(QStringLiteral("CREATE DATABASE %1").arg(name));
}

// Goes through "postgres" because a session cannot drop the database it is connected to. A name
// that does not exist counts as success.
bool PostgresCluster::dropDatabase(const QString& name) {
  Connection admin(connectionString(QStringLiteral("postgres")));
  if (!admin.open()) return false;
  return admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

}  // namespace orsek::test
