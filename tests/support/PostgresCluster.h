#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

namespace orsek::test {

/// A throw-away PostgreSQL cluster for one test program: initdb into a
/// temporary folder, started on a free loopback port, stopped and removed at
/// the end. When the tests run as root the cluster runs as the postgres user.
class PostgresCluster {
 public:
  /// The program's shared cluster, started on first use; nullptr when it
  /// cannot start (the reason in startError()).
  static PostgresCluster* shared();
  static QString startError();
  /// Makes the shared cluster, when this program starts it, run with the
  /// durability of a real server (fsync, synchronous commit and full-page
  /// writes on) instead of the tests' fast settings; for the benchmarks. Call
  /// it before the first shared().
  static void useServerDurability();
  /// Stops the shared cluster (the test main calls this once at the end).
  static void stopShared();

  /// Starts a cluster in `folder` that outlives this process and writes its
  /// port to folder/port, so that every test program of one test run shares
  /// it (ORSEK_TEST_PG_DIR names the folder). False with the reason on failure.
  static bool startInFolder(const QString& folder, QString& error);
  /// Stops the cluster started by startInFolder and removes the folder.
  static void stopInFolder(const QString& folder);

  /// A cluster of its own, laid out as a Debian server's: its superuser is
  /// "postgres", who comes in through the socket (in place of Debian's peer
  /// login of the system user postgres) and from the loopback address without
  /// a password; every other role must give its password (scram-sha-256).
  /// Its configuration files lie in configFolder(), which holds a conf.d/
  /// read by postgresql.conf as Debian's does. The server runs with
  /// `environment`. Stopped and removed with the object; nullptr with the
  /// reason in `error` when it cannot start. The server finds the
  /// operating system's locales in localeFolder() (LOCPATH), where a test
  /// may generate one.
  static std::unique_ptr<PostgresCluster> startWithPasswords(QString& error);
  /// The program's one such cluster, started on first use and stopped with
  /// the shared one; nullptr when it cannot start (the reason in startError()).
  static PostgresCluster* sharedWithPasswords();

  ~PostgresCluster();

  /// The folder of the server's socket.
  QString socketFolder() const { return m_folder; }
  /// The folder of postgresql.conf and pg_hba.conf.
  QString configFolder() const { return m_folder + QStringLiteral("/data"); }
  QString superuser() const { return m_superuser; }
  /// The folder of the locales the server finds (empty for the shared cluster).
  QString localeFolder() const { return m_localeFolder; }
  /// The command that runs one of the server's programs (pg_ctl, initdb) as
  /// the user the cluster runs as.
  QStringList toolCommand(const QString& tool) const;
  /// pg_ctl's `action` on this cluster: "stop", "start" (with the options it
  /// first started with), "restart" or "reload"; true when it did it.
  bool control(const QString& action);

  int port() const { return m_port; }
  /// A connection string to a database of this cluster as its owner.
  QString connectionString(const QString& database) const;
  /// Creates an empty database; false on failure.
  bool createDatabase(const QString& name);
  /// Drops a database of this cluster, ending the sessions still connected
  /// to it; false on failure.
  bool dropDatabase(const QString& name);

 private:
  PostgresCluster() = default;
  bool start(const QString& folder, QString& error, bool passwords = false);
  void stop();
  bool runTool(const QString& tool, const QStringList& args, QString& output) const;

  QString m_binDir;
  QString m_folder;
  QString m_superuser = QStringLiteral("orsek");
  QString m_options;
  QString m_localeFolder;
  QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
  int m_port = 0;
  bool m_asPostgresUser = false;
  bool m_running = false;
  bool m_owned = true;  // false while attached to a cluster of the test run
};

}  // namespace orsek::test
