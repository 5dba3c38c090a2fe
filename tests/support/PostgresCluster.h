#pragma once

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

  ~PostgresCluster();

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
  bool start(const QString& folder, QString& error);
  void stop();
  bool runTool(const QString& tool, const QStringList& args, QString& output) const;

  QString m_binDir;
  QString m_folder;
  int m_port = 0;
  bool m_asPostgresUser = false;
  bool m_running = false;
  bool m_owned = true;  // false while attached to a cluster of the test run
};

}  // namespace orsek::test
