#pragma once

#include "foundation/Connection.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace orsek::test {

/// Makes a new empty database of the kind and returns its connection string
/// (an SQLite file in `folder`, or a fresh database on the shared PostgreSQL
/// cluster). Empty text when that fails, with the reason in `error`.
QString newDatabase(DbKind kind, const QString& folder, QString& error);

/// Every row of the tables as text ("table:value|value|..."), table by
/// table in the order given and sorted within a table: what a call that
/// must change nothing has to leave exactly as it was.
QStringList tableRows(Connection& connection, const QStringList& tables);

/// The names of the indexes of a table, in lower case and sorted; empty when
/// the catalogue cannot be read.
QStringList tableIndexes(Connection& connection, const QString& table);

/// Drops the PostgreSQL databases that newDatabase made in this program and
/// that are still there (the test main calls it after every test), so that
/// the shared cluster does not carry every test's data to its end.
void dropTestDatabases();

/// A test that runs once on an embedded SQLite file and once on PostgreSQL,
/// each time on a new empty database opened as `db()`. A PostgreSQL that
/// cannot start fails the test; it is never skipped silently.
class DatabaseTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override;
  void TearDown() override;

  DbKind kind() const { return GetParam(); }
  Connection& db() { return *m_connection; }
  const QString& connectionString() const { return m_connectionString; }
  /// A folder that lives as long as the test.
  QString folder() const { return m_folder.path(); }

  /// Runs a statement of the test's own; a failure fails the test, naming it.
  void izvrsi(const QString& sql, const QVariantList& p = {}) {
    ASSERT_TRUE(db().execute(sql, p)) << sql.toStdString() << ": " << db().lastErrorText().toStdString();
  }
  /// The first value a query of the test's own gives; a failure fails the
  /// test, naming it, and gives an empty value.
  QVariant vrednost(const QString& sql, const QVariantList& p = {}) {
    const std::optional<QVariant> v = db().scalar(sql, p);
    EXPECT_TRUE(v.has_value()) << sql.toStdString() << ": " << db().lastErrorText().toStdString();
    return v.value_or(QVariant());
  }
  /// On PostgreSQL, how many times the open transaction has scanned `table`
  /// (its name in lower case) whole, with the counts not yet reported.
  int wholeTableScans(const char* table) {
    return vrednost(QStringLiteral("SELECT COALESCE(SUM(seq_scan), 0) FROM pg_stat_xact_user_tables WHERE relname = ?"),
                    {QString::fromLatin1(table)})
        .toInt();
  }

  std::unique_ptr<Connection> m_connection;
  QString m_connectionString;
  QString m_serverDatabase;  // the database's name on PostgreSQL
  QTemporaryDir m_folder;
};

/// The test name suffix for a kind ("Sqlite", "Postgres").
std::string kindName(const ::testing::TestParamInfo<DbKind>& info);

}  // namespace orsek::test

namespace orsek {
/// Prints a database kind in test output.
void PrintTo(DbKind kind, std::ostream* os);
}  // namespace orsek

/// Runs every test of a DatabaseTest suite on both kinds.
#define ORSEK_ON_EVERY_DATABASE(Suite)                                                                       \
  INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::Values(::orsek::DbKind::Embedded, ::orsek::DbKind::Server), \
                           ::orsek::test::kindName)
