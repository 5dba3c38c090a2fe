/*
 * Gives each test a fresh database and reads tables and indexes back as text for comparison. SetUp
 * opens what newDatabase made; TearDown closes that connection and then drops the server database.
 * Server names stay in one program-wide list until a drop succeeds, so dropTestDatabases can clear
 * what is left. SQLite databases are files in the caller's folder and are not listed.
 */
#include "support/DatabaseTest.h"

#include "support/PostgresCluster.h"

#include "foundation/ConnectionString.h"
#include "foundation/Recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace orsek::test {
namespace {

// The server databases newDatabase made and nobody dropped yet.
QStringList& serverDatabases() {
  static QStringList names;
  return names;
}

void dropServerDatabase(const QString& name) {
  PostgresCluster* cluster = PostgresCluster::shared();
  // A name leaves the list only after a successful drop, so dropTestDatabases tries a failed one
  // again.
  if (cluster != nullptr && cluster->dropDatabase(name)) serverDatabases().removeAll(name);
}

}  // namespace

QString newDatabase(DbKind kind, const QString& folder, QString& error) {
  static int counter = 0;
  // Both kinds share the counter and a failed call uses up its number: the third call in process
  // 4711 gives orsek_test_4711_3 or test3.db.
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
    serverDatabases() << name;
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

// A failed assertion skips the test body, but GoogleTest still runs TearDown, which therefore
// copes with an empty connection string and no connection.
void DatabaseTest::SetUp() {
  QString error;
  m_connectionString = newDatabase(kind(), m_folder.path(), error);
  ASSERT_FALSE(m_connectionString.isEmpty()) << error.toStdString();
  m_connection = std::make_unique<Connection>(m_connectionString);
  ASSERT_TRUE(m_connection->open()) << m_connection->lastErrorText().toStdString();
}

QStringList tableIndexes(Connection& connection, const QString& table) {
  Recordset rs;
  // PostgreSQL stores an unquoted tPrometBr as tprometbr, while SQLite keeps the case as written,
  // hence lower() on both sides there. Indexes behind primary keys are listed too.
  const QString sql = connection.kind() == DbKind::Server
                          ? QStringLiteral(
                                "SELECT lower(indexname) FROM pg_indexes WHERE schemaname = "
                                "current_schema() AND tablename = lower(?)")
                          : QStringLiteral(
                                "SELECT lower(name) FROM sqlite_master WHERE type = 'index' AND "
                                "lower(tbl_name) = lower(?)");
  QStringList names;
  if (!rs.open(connection, sql, {table})) return names;
  for (; !rs.eof(); rs.moveNext()) names << rs.value(0).toString();
  names.sort();
  return names;
}

QStringList tableRows(Connection& connection, const QStringList& tables) {
  QStringList rows;
  for (const QString& table : tables) {
    Recordset rs;
    EXPECT_TRUE(rs.open(connection, QStringLiteral("SELECT * FROM ") + table)) << table.toStdString();
    QStringList ofTable;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
      QStringList row;
      for (int i = 0; i < rs.fieldCount(); ++i) row << rs.value(i).toString();
      ofTable << table + u':' + row.join(u'|');
    }
    // Without ORDER BY the engine may return rows in any order. The sort is by text, so "T:10"
    // comes before "T:2".
    ofTable.sort();
    rows << ofTable;
  }
  return rows;
}

void dropTestDatabases() {
  // Iterates over a copy, because dropServerDatabase removes names from the list itself.
  const QStringList names = serverDatabases();
  for (const QString& name : names) dropServerDatabase(name);
}

void DatabaseTest::TearDown() {
  // The connection goes first: PostgreSQL refuses a plain DROP DATABASE while a session is still
  // connected.
  m_connection.reset();
  if (kind() == DbKind::Server && !m_connectionString.isEmpty())
    dropServerDatabase(ConnectionString(m_connectionString).value(QStringLiteral("Initial Catalog")));
}

std::string kindName(const ::testing::TestParamInfo<DbKind>& info) {
  return info.param == DbKind::Server ? "Postgres" : "Sqlite";
}

}  // namespace orsek::test

namespace orsek {
// GoogleTest finds PrintTo by argument-dependent lookup, so it must stand in the namespace of
// DbKind.
void PrintTo(DbKind kind, std::ostream* os) {
  *os << (kind == DbKind::Server ? "PostgreSQL" : kind == DbKind::Odbc ? "ODBC" : "SQLite");
}
}  // namespace orsek
