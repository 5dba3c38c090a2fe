#pragma once

#include <QString>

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
  /// Stops the shared cluster (the test main calls this once at the end).
  static void stopShared();

  ~PostgresCluster();

  int port() const { return m_port; }
  /// A connection string to a database of this cluster as its owner.
  QString connectionString(const QString& database) const;
  /// Creates an empty database; false on failure.
  bool createDatabase(const QString& name);

 private:
  PostgresCluster() = default;
  bool start(QString& error);
  void stop();

  QString m_binDir;
  QString m_folder;
  int m_port = 0;
  bool m_asPostgresUser = false;
  bool m_running = false;
};

}  // namespace orsek::test
