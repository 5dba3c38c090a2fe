#pragma once

#include "foundation/ConnectionString.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QSqlError;
class QSqlQuery;
struct pg_result;

namespace orsek {

class BulkInsert;

/// One error of the database driver, as the error report lists it.
struct ProviderError {
  QString sqlState;     ///< SQLSTATE on the server, the native code elsewhere
  QString description;  ///< the driver's and the database's text
  int number = 0;       ///< the error number this error was reported with
};

/// How `Connection::open` treats an embedded database file that does not exist.
enum class OpenMode {
  ExistingOnly,     ///< fail: a typo in a path must never make an empty company
  CreateIfMissing,  ///< create the file, its owner's alone (making a new company database)
};

/// What the user reads when another workstation held the data too long: the
/// driver's own words ("database is locked", "deadlock detected") say nothing
/// to an accountant.
inline constexpr const char* kPodaciZauzeti =
    "Podatke upravo upisuje drugi računar. Sačekajte da završi i pokušajte ponovo.";

/// What the user reads when a row being saved was changed or deleted on
/// another workstation after this one read it.
inline constexpr const char* kIzmenjenoDrugde =
    "Ove podatke je u međuvremenu izmenio ili obrisao drugi računar, pa vaša izmena nije upisana. "
    "Prikazani su podaci kakvi su sada: pogledajte ih i unesite izmenu ponovo ako je još potrebna.";

/// What the user reads when the server cannot be reached: the session was
/// cut (a restart of the server, the network) and could not be opened again.
inline constexpr const char* kVezaPrekinuta =
    "Veza sa serverom baze podataka je prekinuta, pa ovo nije urađeno ni upisano. Proverite da li server "
    "radi i da li je mreža ispravna, pa pokušajte ponovo: program se sam ponovo povezuje čim je server "
    "dostupan.";

/// How long a statement waits for a row another workstation is writing
/// before it gives up with kPodaciZauzeti; SQLite waits as long for the file.
inline constexpr int kCekanjeNaZakljucavanjeMs = 5000;

/// The error number that database failures are reported with when the driver
/// gives no numeric code (the generic provider failure).
inline constexpr int kProviderFailure = -2147467259;

/// Whether `sql` may change which columns a table has: anything but a read,
/// a row write or the start or end of a transaction. A rollback counts (it
/// undoes a change made since its savepoint), and so does a SELECT INTO (the
/// server makes a table of it). Doubt counts as a change.
bool mayChangeColumns(QStringView sql);

/// A connection to a payroll, system or bookkeeping database of any kind.
/// It owns its driver connection; statements and recordsets made on it must
/// not outlive it. Every failing call returns a failure value and leaves the
/// driver's errors in errors() for the error report.
class Connection {
 public:
  Connection();
  explicit Connection(const QString& connectionString);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const QString& connectionString() const { return m_connectionString; }
  void setConnectionString(const QString& text);
  /// A password for this session only (asked for, never stored).
  void setPassword(const QString& password) { m_password = password; }
  /// Seconds to wait for a server connection (0 means the driver's default).
  void setConnectTimeout(int seconds) { m_connectTimeout = seconds; }

  DbKind kind() const { return m_kind; }

  /// Opens with the connection string; true when open. Opening an open
  /// connection does nothing. An embedded file that does not exist is refused
  /// unless `mode` allows creating it.
  bool open(OpenMode mode = OpenMode::ExistingOnly);
  bool open(const QString& connectionString, OpenMode mode = OpenMode::ExistingOnly);
  void close();
  bool isOpen() const;

  /// Runs a statement that returns no rows, with bound values. Returns false
  /// on failure; `rowsAffected` (when given) gets the count of changed rows.
  bool execute(const QString& sql, const QVariantList& params = {}, int* rowsAffected = nullptr);
  /// Like execute(), but a failure inside a transaction does not spoil it: on
  /// the server the statement runs under its own savepoint. For probing
  /// statements that are allowed to fail.
  bool executeTolerant(const QString& sql, const QVariantList& params = {});
  /// The first column of the first row (an invalid QVariant when there is no
  /// row); nullopt on failure.
  std::optional<QVariant> scalar(const QString& sql, const QVariantList& params = {});

  /// Prepares a query on this connection with the program's numeric policy
  /// (exact decimals as text). For Statement and Recordset. Rows a bulk
  /// writer keeps back are written first, so that the query sees them.
  QSqlQuery newQuery() const;
  /// What names the file whose guard decides this connection's writes (the
  /// embedded file; empty for a server), for PripremiPosleProvere.
  std::function<QString()> fajlStraze() const;
  /// Writes the rows a bulk writer keeps back (on the server, inside a
  /// transaction) before anything else reaches the database. False when one
  /// of them was refused, now or earlier in the transaction: the errors give
  /// that row's, and every statement and the commit fail with it until the
  /// transaction is rolled back.
  bool writeKeptRows();
  /// Binds `params` positionally to a prepared query, converted to the forms
  /// this kind stores (amounts as exact text, dates as text on SQLite).
  void bindAll(QSqlQuery& query, const QVariantList& params) const;
  /// Runs `sql` with bound values on a new query put in `query` (plain when
  /// there are none), once more on a new session when the server had cut
  /// the old one outside a transaction. False on failure (errors() say why).
  bool run(QSqlQuery& query, const QString& sql, const QVariantList& params);
  /// A statement with values run on the server in one round trip, the values
  /// sent with it through libpq, and not prepared: what a statement run once
  /// costs. `answer` is given its result when it ran and returns whether it
  /// keeps it (to clear it itself) or leaves it to be cleared here. nullopt
  /// (nothing run) when a value is of a kind the driver binds (real numbers,
  /// times of day, bytes) or the marks do not match the values, which the
  /// driver then reports; false on failure (errors() say why).
  std::optional<bool> runOnServer(const QString& sql, const QVariantList& params,
                                  const std::function<bool(pg_result*)>& answer);
  /// The value as it is bound for this kind.
  QVariant toBindValue(const QVariant& value) const;

  /// The driver errors of the last failure; cleared by clearErrors() and at
  /// the start of every statement.
  const QList<ProviderError>& errors() const { return m_errors; }
  void clearErrors() {
    m_errors.clear();
    m_lostConnection = false;
  }
  /// The error number of the last failure (the driver's code, or kProviderFailure).
  int lastErrorNumber() const { return m_lastErrorNumber; }
  /// The description of the last failure.
  QString lastErrorText() const { return m_lastErrorText; }
  /// Records a driver error as the last failure.
  void recordError(const QSqlError& error);
  /// Records a failure of our own (a refused open, a bad name).
  void recordFailure(int number, const QString& description);
  /// Whether the last failure broke a unique key (a row another workstation
  /// has just written, when the program itself never writes it twice).
  bool lastErrorIsDuplicateKey() const;
  /// Records that a row could not be saved because another workstation
  /// changed or deleted it after it was read (kIzmenjenoDrugde).
  void recordChangedElsewhere() { recordElsewhere(QString::fromUtf8(kIzmenjenoDrugde)); }
  /// Records a failure another workstation caused, told to the user in
  /// `text` (what happened and what to do).
  void recordElsewhere(const QString& text);
  /// Whether the last failure was one another workstation caused, recorded
  /// by recordChangedElsewhere() or recordElsewhere().
  bool lastErrorIsChangedElsewhere() const;

  /// Records that a write was refused because the file was found damaged,
  /// in the user's words (RazlogOdbijenogUpisa).
  void recordDamagedFile();
  /// Whether the last failure was a write refused on a damaged file.
  bool lastErrorIsDamagedFile() const;

  /// The last failure as it stands, to be put back after a rollback that ran
  /// statements of its own.
  struct Failure {
    QList<ProviderError> errors;
    int number = 0;
    QString text;
    bool lost = false;
  };
  Failure lastFailure() const { return {m_errors, m_lastErrorNumber, m_lastErrorText, m_lostConnection}; }
  void restoreFailure(const Failure& failure);
  /// Whether the last failure came from a session the server cut or could
  /// not open: its text then says so in plain words (kVezaPrekinuta).
  bool lastErrorIsConnectionLost() const;

  /// Opens the session again when the server has cut it (a restart, the
  /// network) and no transaction is open, so that the next statement runs on
  /// a new session instead of failing until the program is restarted. True
  /// when the connection can be used; false when opening it again failed
  /// (the errors say so in words).
  bool restoreIfLost();
  /// After a failed statement outside a transaction: whether it failed
  /// because the server had cut the session and the session has just been
  /// opened again, so that the statement may be run once more.
  bool reopenedAfterLoss();
  /// Whether the last failure was a wait for another workstation's lock that
  /// ran out or ended in a deadlock: its text then says so in plain words.
  bool lastErrorIsLockConflict() const;

  /// How many statements this connection has run that may have changed a
  /// table's columns (mayChangeColumns, or a rollback): a caller that keeps
  /// the columns it read reads them again only when this has grown.
  quint64 columnChanges() const { return m_columnChanges; }
  /// Counts `sql` in columnChanges() when it may change a table's columns;
  /// every way a statement reaches the database calls it before running one.
  void noteStatement(QStringView sql) {
    if (mayChangeColumns(sql)) ++m_columnChanges;
  }

  /// The depth of open transactions (Transaction nests through savepoints).
  int transactionDepth() const { return m_transactionDepth; }

  /// The driver connection, for the few callers that need it directly.
  QSqlDatabase database() const;

 private:
  friend class Transaction;
  friend class BulkInsert;
  bool beginTransactionLevel(bool writeLockAtBegin = false);
  bool commitTransactionLevel();
  bool rollbackTransactionLevel();
  bool configureDriver(QSqlDatabase& db, OpenMode mode);
  /// Whether the driver's server session is known to be cut.
  bool sessionLost() const;

  OpenMode m_openMode = OpenMode::ExistingOnly;

  QString m_name;
  QString m_connectionString;
  QString m_password;
  DbKind m_kind = DbKind::Embedded;
  int m_connectTimeout = 15;
  int m_transactionDepth = 0;
  quint64 m_columnChanges = 0;
  QList<ProviderError> m_errors;
  int m_lastErrorNumber = 0;
  QString m_lastErrorText;
  bool m_lostConnection = false;
  bool m_reopenPending = false;              ///< the server cut the session and opening it again failed
  BulkInsert* m_keptRows = nullptr;          ///< the bulk writer with rows not yet sent
  std::optional<Failure> m_keptRowsFailure;  ///< the refused row of this transaction's kept rows
};

}  // namespace orsek
