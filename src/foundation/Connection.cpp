#include "foundation/Connection.h"
#include "foundation/NeuspehVeze.h"
#include "foundation/SqliteGreska.h"

#include "foundation/Abeceda.h"
#include "foundation/BulkInsert.h"
#include "foundation/LozinkeServera.h"
#include "foundation/Money.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/PostgresTekst.h"
#include "foundation/PravaPristupa.h"
#include "foundation/ServerCursor.h"
#include "foundation/SqliteFunkcije.h"
#include "foundation/StrazaUpisa.h"
#include "foundation/TlsVeze.h"

#include <QAtomicInteger>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <array>
#include <vector>

Q_DECLARE_OPAQUE_POINTER(PGconn*)

namespace orsek {
namespace {

// The provider's words of an error: the database's, with the driver's before
// them where they add something.
QString opisGreske(const QSqlError& error) {
  QString text = error.databaseText().trimmed();
  if (text.isEmpty()) return error.driverText().trimmed();
  if (!error.driverText().isEmpty() && !text.contains(error.driverText()))
    text = error.driverText().trimmed() + QStringLiteral(": ") + text;
  return text;
}

QString nextConnectionName() {
  static QAtomicInteger<int> counter = 0;
  return QStringLiteral("orsek-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

QString driverFor(DbKind kind) {
  switch (kind) {
    case DbKind::Embedded:
      return QStringLiteral("QSQLITE");
    case DbKind::Odbc:
      return QStringLiteral("QODBC");
    case DbKind::Server:
      return QStringLiteral("QPSQL");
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

QSqlDatabase Connection::database() const {
  return QSqlDatabase::database(m_name, false);
}

bool Connection::isOpen() const {
  return database().isOpen();
}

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
      db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kCekanjeNaZakljucavanjeMs));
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
      // Only one of the client's own modes goes into the options, so that a
      // value of the settings can add no option of its own; a misspelt mode
      // is refused rather than left to the client's default.
      const TlsVeze tls = TlsVezeServera(cs);
      if (!tls.greska.isEmpty()) {
        recordFailure(kProviderFailure, tls.greska);
        return false;
      }
      QStringList opcije;
      if (m_connectTimeout > 0) opcije << QStringLiteral("connect_timeout=%1").arg(m_connectTimeout);
      if (!tls.nacin.isEmpty()) opcije << QStringLiteral("sslmode=") + tls.nacin;
      if (!opcije.isEmpty()) db.setConnectOptions(opcije.join(u';'));
      return true;
    }
    case DbKind::Odbc: {
      db.setDatabaseName(odbcConnectString(cs));
      if (!cs.user().isEmpty()) db.setUserName(cs.user());
      if (!m_password.isEmpty()) db.setPassword(m_password);
      if (m_connectTimeout > 0) db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(m_connectTimeout));
      return true;
    }
  }
  return false;
}

namespace {

// A setting every server session of the program works with; one the server
// may lack (`mozeNedostajati`) is left out when it refuses it.
struct PodesavanjeSesije {
  const char* ime;
  QString vrednost;
  bool mozeNedostajati;
};

// - the server compiles a statement it estimates costly before it runs it;
//   this program's statements work on one month's rows, and over a large
//   month the compiling takes seconds that the run never gives back;
// - every cursor the program opens is read to its end, so the server plans
//   for the whole result, not for its first tenth: such a plan scans the
//   table from its start, and a run's lines lie after every closed month's;
// - the server starts helper processes for a statement only where it has
//   much to go through (a year's rows): over a company with years of months
//   it would otherwise run one month's read in parallel, and starting the
//   helpers costs more than the month's rows do (a month's recapitulation
//   took three times as long at twelve months of 10,000 employees);
// - a row another workstation holds is waited for a bounded time, then the
//   user is told (kPodaciZauzeti) instead of the window freezing.
std::array<PodesavanjeSesije, 4> podesavanjaSesije() {
  return {{{"jit", QStringLiteral("off"), true},
           {"cursor_tuple_fraction", QStringLiteral("1"), true},
           {"parallel_setup_cost", QStringLiteral("3000"), true},
           {"lock_timeout", QString::number(kCekanjeNaZakljucavanjeMs), false}}};
}

// The same settings, one statement each, for a server that refuses one of
// them together with the others.
bool pripremiSesijuPoKoraku(Connection& c) {
  for (const PodesavanjeSesije& p : podesavanjaSesije()) {
    if (c.execute(QStringLiteral("SET %1 = %2").arg(QLatin1String(p.ime), p.vrednost))) continue;
    if (!p.mozeNedostajati) {
      c.close();
      return false;
    }
    c.clearErrors();
  }
  if (!PostaviAbeceduNaServeru(c)) c.clearErrors();
  return true;
}

// The settings together with the look for the alphabet cost one round trip
// of the start-up instead of four.
bool pripremiSesijuServera(Connection& c) {
  QString upit = QStringLiteral("SELECT ") + SqlImaAbecedu();
  for (const PodesavanjeSesije& p : podesavanjaSesije())
    upit += QStringLiteral(", set_config('%1', '%2', false)").arg(QLatin1String(p.ime), p.vrednost);
  const std::optional<QVariant> abeceda = c.scalar(upit);
  if (!abeceda) {
    c.clearErrors();
    return pripremiSesijuPoKoraku(c);
  }
  // Names are ordered by the program's alphabet on the server as in its
  // grids; a server that cannot hold it still opens, unsorted by it.
  if (!PostaviAbeceduNaServeru(c, abeceda->toInt() > 0)) c.clearErrors();
  return true;
}

}  // namespace

bool Connection::open(OpenMode mode) {
  clearErrors();
  if (isOpen()) return true;
  m_openMode = mode;
  {
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(driverFor(m_kind), m_name);
    if (db.driverName() != driverFor(m_kind)) {
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(m_name);
      db = QSqlDatabase::addDatabase(driverFor(m_kind), m_name);
    }
    if (!db.isValid()) {
      recordFailure(kProviderFailure, QStringLiteral("Upravljački program baze nije dostupan: ") + driverFor(m_kind));
      return false;
    }
    if (!configureDriver(db, mode)) return false;
    if (!db.open()) {
      recordError(db.lastError());
      // A refused opening (no such database, a wrong password) ended no
      // session of ours: it is told in the server's own words, which the
      // login sorts into its reasons, not as a lost connection.
      if (m_lostConnection) {
        m_reopenPending = false;
        m_lostConnection = false;
        recordFailure(kProviderFailure, opisGreske(db.lastError()));
      }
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
    // Nothing is written into a company file before its pages have been read.
    PostaviStrazuUpisa(database(), ConnectionString(m_connectionString).dataSource());
  }
  return m_kind != DbKind::Server || pripremiSesijuServera(*this);
}

bool Connection::sessionLost() const {
  if (m_kind != DbKind::Server) return false;
  if (m_reopenPending) return true;
  const QSqlDatabase db = database();
  // Not whether the driver calls itself open: it asks libpq, which calls a
  // session whose socket has ended bad, the very case looked for here.
  if (db.driver() == nullptr) return false;
  const QVariant handle = db.driver()->handle();
  // The driver names the handle's type as it declared it, "PGconn*", or by
  // the structure behind it, as this build's compiler names it.
  const char* tipRucke = handle.isValid() ? handle.typeName() : nullptr;
  if (tipRucke == nullptr ||
      (qstrcmp(tipRucke, "PGconn*") != 0 && qstrcmp(tipRucke, QMetaType::fromType<PGconn*>().name()) != 0))
    return false;
  PGconn* session = *static_cast<PGconn* const*>(handle.constData());
  if (session == nullptr) return false;
  // A session the server ended while idle has its last words and the end of
  // the stream waiting in the socket; reading them, without waiting, shows it.
  return PQstatus(session) == CONNECTION_BAD || PQconsumeInput(session) == 0 || PQstatus(session) == CONNECTION_BAD;
}

bool Connection::restoreIfLost() {
  if (m_transactionDepth > 0 || !(m_reopenPending || sessionLost())) return true;
  close();
  if (open(m_openMode)) {
    m_reopenPending = false;
    return true;
  }
  // Tried again at the next statement, until the server is back.
  m_reopenPending = true;
  const QString razlog = m_lastErrorText;
  // A server that answers but refuses the password, offers no encrypted
  // connection or shows a certificate this workstation does not trust, is
  // running: the user has to log in again or call its administrator, not
  // look for the server or wait for the program to connect again.
  const QString reci = PorukaNeuspehaVeze(razlog);
  recordFailure(kProviderFailure, reci.isEmpty() ? QString::fromUtf8(kVezaPrekinuta) : reci);
  m_errors.append({QString(), razlog, kProviderFailure});
  m_lostConnection = true;
  return false;
}

bool Connection::reopenedAfterLoss() {
  if (m_transactionDepth > 0 || !sessionLost()) return false;
  return restoreIfLost();
}

bool Connection::lastErrorIsConnectionLost() const {
  return m_lostConnection;
}

bool mayChangeColumns(QStringView sql) {
  const QStringView text = sql.trimmed();
  qsizetype end = 0;
  while (end < text.size() && text[end].isLetter()) ++end;
  const QStringView word = text.first(end);
  const auto is = [word](QLatin1StringView name) { return word.compare(name, Qt::CaseInsensitive) == 0; };
  // A read names no table it makes, unless it reads INTO one (on the server).
  if (is(QLatin1StringView("SELECT")) || is(QLatin1StringView("WITH")) || is(QLatin1StringView("VALUES")))
    return text.contains(QLatin1StringView("INTO"), Qt::CaseInsensitive);
  for (const QLatin1StringView unchanging :
       {QLatin1StringView("INSERT"), QLatin1StringView("UPDATE"), QLatin1StringView("DELETE"),
        QLatin1StringView("BEGIN"), QLatin1StringView("COMMIT"), QLatin1StringView("END"),
        QLatin1StringView("SAVEPOINT"), QLatin1StringView("RELEASE"), QLatin1StringView("SET"),
        QLatin1StringView("SHOW")})
    if (is(unchanging)) return false;
  return true;
}

bool Connection::run(QSqlQuery& query, const QString& sql, const QVariantList& params) {
  noteStatement(sql);
  for (int attempt = 0;; ++attempt) {
    clearErrors();
    if (!writeKeptRows() || !restoreIfLost()) return false;
    const IshodPripreme ishod = PripremiPosleProvere(fajlStraze(), [&] {
      query = newQuery();
      if (params.isEmpty()) return query.exec(sql);
      if (!query.prepare(sql)) return false;
      bindAll(query, params);
      return query.exec();
    });
    if (ishod == IshodPripreme::Pripremljena) return true;
    if (ishod == IshodPripreme::Prekinuta) {
      // The user stopped the wait for the check of the file: nothing ran.
      recordFailure(kProviderFailure, PorukaPrekinutogUpisa());
      return false;
    }
    recordError(query.lastError());
    // A cut session has run nothing: the statement goes again, once, on a new one.
    if (attempt > 0 || !reopenedAfterLoss()) return false;
  }
}

void Connection::close() {
  m_reopenPending = false;
  // Rows kept back in a transaction that ends with the session are undone with it.
  if (m_keptRows != nullptr) m_keptRows->dropKeptRows();
  m_keptRowsFailure.reset();
  QSqlDatabase db = database();
  if (db.isOpen()) db.close();
  m_transactionDepth = 0;
}

bool Connection::writeKeptRows() {
  if (m_keptRows != nullptr && !m_keptRows->finish()) return false;
  if (!m_keptRowsFailure) return true;
  restoreFailure(*m_keptRowsFailure);
  return false;
}

std::function<QString()> Connection::fajlStraze() const {
  if (m_kind != DbKind::Embedded) return [] { return QString(); };
  return [this] { return ConnectionString(m_connectionString).dataSource(); };
}

QSqlQuery Connection::newQuery() const {
  // A query made by hand is run by the driver, past writeKeptRows(); a
  // refused row is kept for the statements and the commit that follow.
  if (m_keptRows != nullptr) m_keptRows->finish();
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
  // The driver prepares a statement with values, runs it and lets it go:
  // three round trips to the server where one does.
  if (m_kind == DbKind::Server && !params.isEmpty()) {
    const std::optional<bool> done = runOnServer(sql, params, [rowsAffected](PGresult* result) {
      if (rowsAffected != nullptr) *rowsAffected = QByteArray(PQcmdTuples(result)).toInt();
      return false;
    });
    if (done) return *done;
  }
  QSqlQuery query = newQuery();
  if (!run(query, sql, params)) return false;
  if (rowsAffected != nullptr) *rowsAffected = query.numRowsAffected();
  return true;
}

std::optional<bool> Connection::runOnServer(const QString& sql, const QVariantList& params,
                                            const std::function<bool(PGresult*)>& answer) {
  std::vector<QByteArray> texts;
  std::vector<const char*> values;
  PGconn* session = postgres::postgresHandle(*this);
  if (session == nullptr ||
      !postgres::postgresParameters(params, texts, values, PQparameterStatus(session, "TimeZone")))
    return std::nullopt;
  int marks = 0;
  const QByteArray numbered = ServerCursor::numberedMarks(sql, marks);
  if (marks != params.size()) return std::nullopt;
  noteStatement(sql);
  for (int attempt = 0;; ++attempt) {
    clearErrors();
    if (!writeKeptRows() || !restoreIfLost()) return false;
    // A session opened again is another handle.
    session = postgres::postgresHandle(*this);
    if (session == nullptr) return std::nullopt;
    // Typed by the statement, as the driver's prepared statement types its values.
    PGresult* result = PQexecParams(session, numbered.constData(), marks, nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
      if (!answer(result)) PQclear(result);
      return true;
    }
    postgres::recordSessionError(*this, session, result, QStringLiteral("Unable to create query"));
    PQclear(result);
    // A cut session has run nothing: the statement goes again, once, on a new one.
    if (attempt > 0 || !reopenedAfterLoss()) return false;
  }
}

bool Connection::executeTolerant(const QString& sql, const QVariantList& params) {
  if (m_transactionDepth == 0 || m_kind != DbKind::Server) return execute(sql, params);
  if (!execute(QStringLiteral("SAVEPOINT orsek_probe"))) return false;
  if (execute(sql, params)) return execute(QStringLiteral("RELEASE SAVEPOINT orsek_probe"));
  const Failure failure = lastFailure();
  execute(QStringLiteral("ROLLBACK TO SAVEPOINT orsek_probe"));
  execute(QStringLiteral("RELEASE SAVEPOINT orsek_probe"));
  restoreFailure(failure);
  return false;
}

std::optional<QVariant> Connection::scalar(const QString& sql, const QVariantList& params) {
  if (m_kind == DbKind::Server && !params.isEmpty()) {
    QVariant value;
    const std::optional<bool> done = runOnServer(sql, params, [&value](PGresult* result) {
      if (PQntuples(result) > 0 && PQnfields(result) > 0) value = postgres::resultValue(result, 0, 0);
      return false;
    });
    if (done) return *done ? std::optional<QVariant>(value) : std::nullopt;
  }
  QSqlQuery query = newQuery();
  if (!run(query, sql, params)) return std::nullopt;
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

// The plain sentence for a failure of the machine the database lives on:
// SQLite's full disk, its refusal to write a read-only file or to make its
// journal in a folder closed to the user, the server's full disk. Empty for
// any other failure.
QString uzrokNaRacunaru(DbKind kind, const QString& state, const QString& text) {
  if (kind == DbKind::Server) {
    if (state == QLatin1String("53100")) return QString::fromUtf8(kDiskPun);
    return {};
  }
  if (kind != DbKind::Embedded) return {};
  bool numeric = false;
  const int primary = state.toInt(&numeric) & 0xff;
  if ((numeric && primary == SQLITE_FULL) || text.contains(QLatin1String("database or disk is full")))
    return QString::fromUtf8(kDiskPun);
  if ((numeric && (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN)) ||
      text.contains(QLatin1String("readonly database")))
    return QString::fromUtf8(kBazaSamoZaCitanje);
  return {};
}

}  // namespace

bool Connection::lastErrorIsDuplicateKey() const {
  for (const ProviderError& e : m_errors) {
    if (m_kind == DbKind::Server && e.sqlState == QLatin1String("23505")) return true;
    if (m_kind == DbKind::Embedded && (e.sqlState == QLatin1String("2067") || e.sqlState == QLatin1String("1555") ||
                                       e.description.contains(QLatin1String("UNIQUE constraint failed"))))
      return true;
  }
  return false;
}

namespace {
// Marks the failure of a row changed elsewhere among the driver's errors.
const QString kStanjeIzmenjenoDrugde = QStringLiteral("orsek-izmenjeno");
// Marks a write refused because the file was found damaged.
const QString kStanjeOstecenFajl = QStringLiteral("orsek-ostecen");
}  // namespace

void Connection::recordElsewhere(const QString& text) {
  m_lastErrorNumber = kProviderFailure;
  m_lastErrorText = text;
  m_errors.append({kStanjeIzmenjenoDrugde, m_lastErrorText, m_lastErrorNumber});
}

void Connection::recordDamagedFile() {
  const QString fajl = ConnectionString(m_connectionString).dataSource();
  m_lastErrorNumber = kProviderFailure;
  m_lastErrorText = RazlogOdbijenogUpisa(fajl);
  // SQLite's words of what its read found go to the log, after the user's.
  m_errors.append({kStanjeOstecenFajl, m_lastErrorText, m_lastErrorNumber});
  const QString nalaz = NalazOstecenja(fajl);
  if (!nalaz.isEmpty()) m_errors.append({kStanjeOstecenFajl, nalaz, m_lastErrorNumber});
}

bool Connection::lastErrorIsDamagedFile() const {
  for (const ProviderError& e : m_errors)
    if (e.sqlState == kStanjeOstecenFajl) return true;
  return false;
}

void Connection::restoreFailure(const Failure& failure) {
  m_errors = failure.errors;
  m_lastErrorNumber = failure.number;
  m_lastErrorText = failure.text;
  m_lostConnection = failure.lost;
}

bool Connection::lastErrorIsChangedElsewhere() const {
  for (const ProviderError& e : m_errors)
    if (e.sqlState == kStanjeIzmenjenoDrugde) return true;
  return false;
}

bool Connection::lastErrorIsLockConflict() const {
  for (const ProviderError& e : m_errors)
    if (lockConflict(m_kind, e.sqlState)) return true;
  return false;
}

void Connection::recordError(const QSqlError& error) {
  // The server ends a session it shuts down or restarts with a message of
  // its own (57P01 and its kin) before the client sees the socket closed;
  // a connection failure (class 08) is the same for this session.
  // An error of FATAL severity ends the session by definition, and the
  // client library says so in its own words when it found the socket closed.
  const QString stanje = error.nativeErrorCode();
  const QString tekstGreske = error.databaseText() + u' ' + error.driverText();
  if (m_kind == DbKind::Server &&
      (stanje.startsWith(QLatin1String("08")) || stanje == QLatin1String("57P01") || stanje == QLatin1String("57P02") ||
       stanje == QLatin1String("57P03") || tekstGreske.contains(QLatin1String("FATAL:")) ||
       tekstGreske.contains(QLatin1String("server closed the connection")) ||
       tekstGreske.contains(QLatin1String("no connection to the server"))))
    m_reopenPending = true;
  if (sessionLost()) {
    // The driver's words for a cut session ("server closed the connection
    // unexpectedly") stay in the report; the user reads what happened.
    m_lostConnection = true;
    m_lastErrorNumber = kProviderFailure;
    m_lastErrorText = QString::fromUtf8(kVezaPrekinuta);
    m_errors.append({error.nativeErrorCode(), m_lastErrorText, m_lastErrorNumber});
    m_errors.append(
        {error.nativeErrorCode(), (error.driverText() + u' ' + error.databaseText()).trimmed(), m_lastErrorNumber});
    return;
  }
  bool numeric = false;
  const int code = error.nativeErrorCode().toInt(&numeric);
  QString text = opisGreske(error);
  if (lockConflict(m_kind, error.nativeErrorCode())) text = QString::fromUtf8(kPodaciZauzeti);
  // Only the guard of a damaged file refuses a statement on SQLite.
  if (m_kind == DbKind::Embedded && numeric && (code & 0xff) == SQLITE_AUTH) {
    recordDamagedFile();
    return;
  }
  // A page SQLite could not make sense of, on a read as on a write: the
  // user reads the one sentence of a damaged file, the log SQLite's words.
  // (A file that is no database at all is the opening's to tell.)
  if (m_kind == DbKind::Embedded && numeric && (code & 0xff) == SQLITE_CORRUPT) {
    // SQLite's own state stays the first error: the opening tells a damaged
    // file by it.
    m_errors.append({error.nativeErrorCode(), text, code});
    recordDamagedFile();
    return;
  }
  m_lastErrorNumber = numeric && code != 0 ? code : kProviderFailure;
  // A full disk or a folder closed to the user: the user reads what to do,
  // the error list keeps the driver's words for the log.
  const QString naRacunaru = uzrokNaRacunaru(m_kind, error.nativeErrorCode(), text);
  m_lastErrorText = naRacunaru.isEmpty() ? text : naRacunaru;
  m_errors.append({error.nativeErrorCode(), text, m_lastErrorNumber});
}

void Connection::recordFailure(int number, const QString& description) {
  m_lastErrorNumber = number;
  m_lastErrorText = description;
  m_errors.append({QString(), description, number});
}

bool Connection::beginTransactionLevel(bool writeLockAtBegin) {
  if (m_transactionDepth == 0 && writeLockAtBegin && m_kind == DbKind::Embedded) {
    // The write lock is taken only for a file that may be written: the
    // pages' read decides it before, not under, the lock.
    const OdlukaUpisa odluka = UpisDozvoljen(ConnectionString(m_connectionString).dataSource());
    if (odluka != OdlukaUpisa::Dozvoljen) {
      clearErrors();
      if (odluka == OdlukaUpisa::Prekinut)
        recordFailure(kProviderFailure, PorukaPrekinutogUpisa());
      else
        recordDamagedFile();
      return false;
    }
    // The server takes its locks row by row; SQLite locks the whole file.
    if (!execute(QStringLiteral("BEGIN IMMEDIATE"))) return false;
  } else if (m_transactionDepth == 0) {
    clearErrors();
    m_keptRowsFailure.reset();
    if (!restoreIfLost()) return false;
    if (!database().transaction()) {
      recordError(database().lastError());
      if (!reopenedAfterLoss()) return false;
      if (!database().transaction()) {
        recordError(database().lastError());
        return false;
      }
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
    if (!writeKeptRows()) return false;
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
  // Rows kept back are undone with the level unsent: they were kept after it
  // began, since a savepoint, as every statement, writes the earlier ones.
  if (m_keptRows != nullptr) m_keptRows->dropKeptRows();
  m_keptRowsFailure.reset();
  bool ok = true;
  if (m_transactionDepth == 1) {
    ++m_columnChanges;
    QSqlDatabase db = database();
    ok = db.rollback();
    if (!ok) recordError(db.lastError());
  } else {
    const int level = m_transactionDepth - 1;
    const Failure cause = lastFailure();
    ok = execute(QStringLiteral("ROLLBACK TO SAVEPOINT orsek_level_%1").arg(level)) &&
         execute(QStringLiteral("RELEASE SAVEPOINT orsek_level_%1").arg(level));
    // The failure that made the level roll back stays the one the caller
    // reads, whether the rollback's own statements ran (their success would
    // clear it) or failed: a failure that ended the whole transaction took
    // the savepoint with it (SQLite rolls back by itself on a full disk).
    if (!cause.errors.isEmpty()) restoreFailure(cause);
  }
  --m_transactionDepth;
  return ok;
}

}  // namespace orsek
