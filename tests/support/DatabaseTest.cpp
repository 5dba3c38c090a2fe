#include "support/DatabaseTest.h"

#include "support/PostgresCluster.h"

#include <QCoreApplication>
#include <QDir>

namespace orsek::test {

QString newDatabase(DbKind kind, const QString& folder, QString& error) {
  static int counter = 0;
  ++counter;
  if (kind == DbKind::Server) {
    PostgresCluster* cluster = PostgresCluster::shared();
    if (cluster == nullptr) {
      error = PostgresCluster::startError();
      return {};
    }
    // Test programs run side by side on one cluster: the process id keeps names apart.
    const QString name = QStringLiteral("orsek_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter);
    if (!cluster->createDatabase(name)) {
      error = QStringLiteral("CREATE DATABASE failed");
      return {};
    }
    return cluster->connectionString(name);
  }
  const QString file = QDir(folder).filePath(QStringLiteral("test%1.db").arg(counter));
  Connection create(QStringLiteral("Provider=SQLite;Data Source=") + file);
  if (!create.open(OpenMode::CreateIfMissing)) {
    error = create.lastErrorText();
    return {};
  }
  return QStringLiteral("Provider=SQLite;Data Source=") + file;
}

void DatabaseTest::SetUp() {
  QString error;
  m_connectionString = newDatabase(kind(), m_folder.path(), error);
  ASSERT_FALSE(m_connectionString.isEmpty()) << error.toStdString();
  m_connection = std::make_unique<Connection>(m_connectionString);
  ASSERT_TRUE(m_connection->open()) << m_connection->lastErrorText().toStdString();
}

void DatabaseTest::TearDown() { m_connection.reset(); }

std::string kindName(const ::testing::TestParamInfo<DbKind>& info) {
  return info.param == DbKind::Server ? "Postgres" : "Sqlite";
}

}  // namespace orsek::test

namespace orsek {
void PrintTo(DbKind kind, std::ostream* os) {
  *os << (kind == DbKind::Server ? "PostgreSQL" : kind == DbKind::Odbc ? "ODBC" : "SQLite");
}
}  // namespace orsek
