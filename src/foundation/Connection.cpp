#include "foundation/Connection.h"
#include "foundation/SqliteGreska.h"

#include "foundation/LozinkeServera.h"
#include "foundation/Money.h"
#include "foundation/SqliteFunkcije.h"
#include "foundation/PravaPristupa.h"

#include <QAtomicInteger>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace orsek {
namespace {

QString nextConnectionName() {
  static QAtomicInteger<int> counter = 0;
  return QStringLiteral("orsek-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

QString driverFor(DbKind kind) {
  switch (kind) {
    case DbKind::Embedded: return QStringLiteral("QSQLITE");
    case DbKind::Odbc: return QStringLiteral("QODBC");
    case DbKind::Server: return QStringLiteral("QPSQL");
  }
  return QStringLiteral("QSQLITE");
}

// The ODBC driver takes the connection string itself, without our own keys; a
// bare "Data Source" names a configured data source.
QString odbcConnectString(const ConnectionString& cs) {
  if (cs.contains(QStringLiteral("DSN")) || cs.contains(QStringLiteral("Driver"))) {
    ConnectionString odbc = cs;
    odbc.remove(QStringLiteral("Provider"));
    QString text = odbc.toString();
    if (!cs.password().isEmpty()) text += QStringLiteral(";PWD=") + cs.password();
    return text;
  }
  return cs.dataSource();
}

}  // namespace

Connection::Connection() : m_name(nextConnectionName()) {}

Connection::Connection(const QString& connectionString) : Connection() {
  setConnectionString(connectionString);
}

Connection::~Connection() {
  close();
  QSqlDatabase::removeDatabase(m_name);
}

void Connection::setConnectionString(const QString& text) {
  m_connectionString = text;
  m_kind = ConnectionString(text).kind();
}

QSqlDatabase Connection::database() const { return QSqlDatabase::database(m_name, false); }

bool Connection::isOpen() const { return database().isOpen(); }

bool Connection::open(const QString& connectionString, OpenMode mode) {
  if (isOpen()) close();
  setConnectionString(connectionString);
  return open(mode);
}

bool Connection::configureDriver(QSqlDatabase& db, OpenMode mode) {
  const ConnectionString cs(m_connectionString);
  switch (m_kind) {
    case DbKind::Embedded: {
      const QString file = cs.dataSource();
      if (file.isEmpty()) {
        recordFailure(kProviderFailure, QStringLiteral("Nije zadat fajl baze podataka."));
        return false;
      }
      if (mode == OpenMode::ExistingOnly && !QFileInfo(file).isFile()) {
        recordFailure(kProviderFailure, QStringLiteral("Ne postoji fajl baze podataka: ") + file);
        return false;
      }
      // A new database file is its owner's alone: SQLite would make it with
      // the umask's rights, readable by every local user. Its journal takes
      // the same mode from it.
      QString error;
      if (mode == OpenMode::CreateIfMissing && !QFileInfo::exists(file) && !NapraviFajlVlasnika(file, &error) &&
          !QFileInfo::exists(file)) {
        recordFailure(kProviderFailure, error);
        return false;
      }
      db.setDatabaseName(file);
      db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
      return true;
    }
    case DbKind::Server: {
      db.setHostName(cs.host().isEmpty() ? QStringLiteral("localhost") : cs.host());
      if (cs.port() > 0) db.setPort(cs.port());
      db.setDatabaseName(cs.catalog());
      db.setUserName(cs.user());
      QString password = m_password.isEmpty() ? cs.password() : m_password;
      // A password typed at the login of this session; else the client reads ~/.pgpass.
      if (password.isEmpty()) password = ZapamcenaLozinka(cs.host(), cs.port(), cs.user());
      if (!password.isEmpty()) db.setPassword(password);
      if (m_connectTimeout > 0)
        db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(m_connectTimeout));
      return true;
    }
    case DbKind::Odbc: {
      db.setDatabaseName(odbcConnectString(cs));
      if (!cs.user().isEmpty()) db.setUserName(cs.user());
      if (!m_password.isEmpty()) db.setPassword(m_password);
      if (m_connectTimeout > 0)
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(m_connectTimeout));
      return true;
    }
  }
  return false;
}

bool Connection::open(OpenMode mode) {
  clearErrors();
  if (isOpen()) return true;
  {
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(driverFor(m_kind), m_name);
    if (db.driverName() != driverFor(m_kind)) {
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(m_name);
      db = QSqlDatabase::addDatabase(driverFor(m_kind), m_name);
    }
    if (!db.isValid()) {
      recordFailure(kProviderFailure,
                    QStringLiteral("Upravljački program baze nije dostupan: ") + driverFor(m_kind));
      return false;
    }
    if (!configureDriver(db, mode)) return false;
    if (!db.open()) {
      recordError(db.lastError());
      return false;
    }
  }
  m_transactionDepth = 0;
  if (m_kind == DbKind::Embedded) {
    // Keys between tables are kept by the database itself.
    // A failure here must not leave a half-set-up database open behind a false.
    if (!execute(QStringLiteral("PRAGMA foreign_keys=ON"))) {
      close();
      return false;
    }
    if (!registrujSqliteFunkcije(database())) {
      recordFailure(kProviderFailure, QStringLiteral("Funkcije programa nisu dodate bazi podataka."));
      close();
      return false;
    }
  }
  // The server compiles a statement it estimates costly before it runs it;
  // this program's statements work on one month's rows, and over a large
  // month the compiling takes seconds that the run never gives back. A
  // server without it has nothing to turn off.
  if (m_kind == DbKind::Server && !execute(QStringLiteral("SET jit = off"))) clearErrors();
  return true;
}

void Connection::close() {
  QSqlDatabase db = database();
  if (db.isOpen()) db.close();
  m_transactionDepth = 0;
}

QSqlQuery Connection::newQuery() const {
  QSqlQuery query(database());
  query.setNumericalPrecisionPolicy(QSql::HighPrecision);
  return query;
}

QVariant Connection::toBindValue(const QVariant& value) const {
  if (value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>().toSqlValue();
  if (m_kind == DbKind::Embedded) {
    // SQLite keeps dates as text of one fixed form, so that they compare as text.
    if (value.metaType().id() == QMetaType::QDate) {
      const QDate d = value.toDate();
      return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))) : QVariant();
    }
    if (value.metaType().id() == QMetaType::QDateTime) {
      const QDateTime dt = value.toDateTime();
      return dt.isValid() ? QVariant(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant();
    }
  }
  return value;
}

void Connection::bindAll(QSqlQuery& query, const QVariantList& params) const {
  for (int i = 0; i < params.size(); ++i) query.bindValue(i, toBindValue(params[i]));
}

bool Connection::execute(const QString& sql, const QVariantList& params, int* rowsAffected) {
  clearErrors();
  QSqlQuery query = newQuery();
  bool ok = false;
  if (params.isEmpty()) {
    ok = query.exec(sql);
  } else {
    ok = query.prepare(sql);
    if (ok) {
      bindAll(query, params);
      ok = query.exec();
    }
  }
  if (!ok) {
    recordError(query.lastError());
    return false;
  }
  if (rowsAffected != nullptr) *rowsAffected = query.numRowsAffected();
  return true;
}

bool Connection::executeTolerant(const QString& sql, const QVariantList& params) {
  if (m_transactionDepth == 0 || m_kind != DbKind::Server) return execute(sql, params);
  if (!execute(QStringLiteral("SAVEPOINT orsek_probe"))) return false;
  if (execute(sql, params)) return execute(QStringLiteral("RELEASE SAVEPOINT orsek_probe"));
  const QList<ProviderError> failure = m_errors;
  const int number = m_lastErrorNumber;
  const QString text = m_lastErrorText;
  execute(QStringLiteral("ROLLBACK TO SAVEPOINT orsek_probe"));
  execute(QStringLiteral("RELEASE SAVEPOINT orsek_probe"));
  m_errors = failure;
  m_lastErrorNumber = number;
  m_lastErrorText = text;
  return false;
}

std::optional<QVariant> Connection::scalar(const QString& sql, const QVariantList& params) {
  clearErrors();
  QSqlQuery query = newQuery();
  query.setForwardOnly(true);
  if (!query.prepare(sql)) {
    recordError(query.lastError());
    return std::nullopt;
  }
  bindAll(query, params);
  if (!query.exec()) {
    recordError(query.lastError());
    return std::nullopt;
  }
  if (!query.next()) return QVariant();
  return query.value(0);
}

namespace {

// SQLite's busy and locked results in any of their extended forms; on the
// server a lock not granted, a deadlock and a serialisation failure.
bool lockConflict(DbKind kind, const QString& state) {
  if (kind == DbKind::Server)
    return state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001");
  return kind == DbKind::Embedded && RazvrstajSqliteGresku(state) == SqliteGreska::Zauzeta;
}

}  // namespace

bool Connection::lastErrorIsDuplicateKey() const {
  for (const ProviderError& e : m_errors) {
    if (m_kind == DbKind::Server && e.sqlState == QLatin1String("23505")) return true;
    if (m_kind == DbKind::Embedded &&
        (e.sqlState == QLatin1String("2067") || e.sqlState == QLatin1String("1555") ||
         e.description.contains(QLatin1String("UNIQUE constraint failed"))))
      return true;
  }
  return false;
}

bool Connection::lastErrorIsLockConflict() const {
  for (const ProviderError& e : m_errors)
    if (lockConflict(m_kind, e.sqlState)) return true;
  return false;
}

void Connection::recordError(const QSqlError& error) {
  bool numeric = false;
  const int code = error.nativeErrorCode().toInt(&numeric);
  QString text = error.databaseText().trimmed();
  if (text.isEmpty()) text = error.driverText().trimmed();
  else if (!error.driverText().isEmpty() && !text.contains(error.driverText()))
    text = error.driverText().trimmed() + QStringLiteral(": ") + text;
  if (lockConflict(m_kind, error.nativeErrorCode())) text = QString::fromUtf8(kPodaciZauzeti);
  m_lastErrorNumber = numeric && code != 0 ? code : kProviderFailure;
  m_lastErrorText = text;
  m_errors.append({error.nativeErrorCode(), text, m_lastErrorNumber});
}

void Connection::recordFailure(int number, const QString& description) {
  m_lastErrorNumber = number;
  m_lastErrorText = description;
  m_errors.append({QString(), description, number});
}

bool Connection::beginTransactionLevel(bool writeLockAtBegin) {
  if (m_transactionDepth == 0 && writeLockAtBegin && m_kind == DbKind::Embedded) {
    // The server takes its locks row by row; SQLite locks the whole file.
    if (!execute(QStringLiteral("BEGIN IMMEDIATE"))) return false;
  } else if (m_transactionDepth == 0) {
    clearErrors();
    QSqlDatabase db = database();
    if (!db.transaction()) {
      recordError(db.lastError());
      return false;
    }
  } else if (!execute(QStringLiteral("SAVEPOINT orsek_level_%1").arg(m_transactionDepth))) {
    return false;
  }
  ++m_transactionDepth;
  return true;
}

bool Connection::commitTransactionLevel() {
  if (m_transactionDepth <= 0) return false;
  if (m_transactionDepth == 1) {
    QSqlDatabase db = database();
    if (!db.commit()) {
      recordError(db.lastError());
      return false;
    }
  } else if (!execute(QStringLiteral("RELEASE SAVEPOINT orsek_level_%1").arg(m_transactionDepth - 1))) {
    return false;
  }
  --m_transactionDepth;
  return true;
}

bool Connection::rollbackTransactionLevel() {
  if (m_transactionDepth <= 0) return false;
  bool ok = true;
  if (m_transactionDepth == 1) {
    QSqlDatabase db = database();
    ok = db.rollback();
    if (!ok) recordError(db.lastError());
  } else {
    const int level = m_transactionDepth - 1;
    ok = execute(QStringLiteral("ROLLBACK TO SAVEPOINT orsek_level_%1").arg(level)) &&
         execute(QStringLiteral("RELEASE SAVEPOINT orsek_level_%1").arg(level));
  }
  --m_transactionDepth;
  return ok;
}

}  // namespace orsek
