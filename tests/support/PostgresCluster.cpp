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

bool sharedTried = false;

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

int freePort() {
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost, 0)) return 0;
  return server.serverPort();
}

QString portFile(const QString& folder) { return folder + QStringLiteral("/port"); }

}  // namespace

namespace {
bool& serverDurability() {
  static bool durable = false;
  return durable;
}
}  // namespace

void PostgresCluster::useServerDurability() { serverDurability() = true; }

PostgresCluster* PostgresCluster::shared() {
  if (!sharedTried) {
    sharedTried = true;
    std::unique_ptr<PostgresCluster> cluster(new PostgresCluster());
    const QString runFolder = qEnvironmentVariable("ORSEK_TEST_PG_DIR");
    QFile port(portFile(runFolder));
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

QString PostgresCluster::startError() { return sharedError(); }

void PostgresCluster::stopShared() { sharedCluster().reset(); }

bool PostgresCluster::startInFolder(const QString& folder, QString& error) {
  stopInFolder(folder);
  if (!QDir().mkpath(folder)) {
    error = QStringLiteral("cannot make ") + folder;
    return false;
  }
  PostgresCluster cluster;
  if (!cluster.start(folder, error)) return false;
  QFile port(portFile(folder));
  if (!port.open(QIODevice::WriteOnly) || port.write(QByteArray::number(cluster.m_port)) <= 0) {
    error = QStringLiteral("cannot write ") + port.fileName();
    return false;
  }
  cluster.m_owned = false;  // it keeps running for the other test programs
  return true;
}

void PostgresCluster::stopInFolder(const QString& folder) {
  if (!QFileInfo::exists(folder + QStringLiteral("/data/postmaster.pid"))) {
    QDir(folder).removeRecursively();
    return;
  }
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

bool PostgresCluster::runTool(const QString& tool, const QStringList& args, QString& output) const {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setWorkingDirectory(m_folder);
  if (m_asPostgresUser) {
    process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                         QStringLiteral("--"), m_binDir + QLatin1Char('/') + tool} +
                                                 args);
  } else {
    process.start(m_binDir + QLatin1Char('/') + tool, args);
  }
  const bool finished = process.waitForFinished(120000);
  output = QString::fromLocal8Bit(process.readAll());
  return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool PostgresCluster::start(const QString& folder, QString& error) {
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
    if (pg == nullptr || chown(QFile::encodeName(folder).constData(), pg->pw_uid, pg->pw_gid) != 0) {
      error = QStringLiteral("running as root, but there is no postgres user to run the server");
      return false;
    }
  }
  QString output;
  const QString data = m_folder + QStringLiteral("/data");
  if (!runTool(QStringLiteral("initdb"),
               {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
                QStringLiteral("orsek"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                QStringLiteral("--no-sync")},
               output)) {
    error = QStringLiteral("initdb failed: ") + output;
    return false;
  }
  for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
    m_port = freePort();
    // The tests lose nothing if the machine stops: they write without waiting for the disk.
    const QString durability = serverDurability() ? QString()
                                                  : QStringLiteral(" -c fsync=off -c synchronous_commit=off "
                                                                   "-c full_page_writes=off");
    const QString options =
        QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1").arg(m_port).arg(m_folder) + durability;
    m_running = runTool(QStringLiteral("pg_ctl"),
                        {QStringLiteral("-D"), data, QStringLiteral("-o"), options, QStringLiteral("-l"),
                         m_folder + QStringLiteral("/log"), QStringLiteral("-w"), QStringLiteral("start")},
                        output);
  }
  if (!m_running) {
    error = QStringLiteral("pg_ctl start failed: ") + output;
    return false;
  }
  return true;
}

void PostgresCluster::stop() {
  if (m_running) {
    QString output;
    runTool(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), m_folder + QStringLiteral("/data"), QStringLiteral("-m"),
                                       QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")},
            output);
    m_running = false;
  }
  if (!m_folder.isEmpty()) {
    QDir(m_folder).removeRecursively();
    m_folder.clear();
  }
}

QString PostgresCluster::connectionString(const QString& database) const {
  return QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1,%1;Initial Catalog=%2;User ID=orsek")
      .arg(m_port)
      .arg(database);
}

bool PostgresCluster::createDatabase(const QString& name) {
  Connection admin(connectionString(QStringLiteral("postgres")));
  if (!admin.open()) return false;
  return admin.execute(QStringLiteral("CREATE DATABASE %1").arg(name));
}

bool PostgresCluster::dropDatabase(const QString& name) {
  Connection admin(connectionString(QStringLiteral("postgres")));
  if (!admin.open()) return false;
  return admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

}  // namespace orsek::test
