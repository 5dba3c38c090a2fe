/*
 * Keeps the login users and their rights in database tables reached through a borrowed Connection,
 * and makes and checks password hashes with libsodium. ensureTables comes first, because the other
 * queries name its tables; hasUsers then tells whether createAdministrator still has a first user
 * to store. At a login, authenticate gives the id that rights turns into a UserRights, which
 * answers later questions without the database. The methods that query clear m_errorText on entry,
 * so its text belongs to the last such call; the static password functions leave it alone.
 */
#include "foundation/UserStore.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/Transaction.h"

#include <sodium.h>

#include <array>

namespace orsek {
namespace {

// One declaration for every kind: plain integer ids (given by our own code,
// so no kind-specific identity columns) and 0/1 flags as small integers.
const char* const kCreateUsers =
    "CREATE TABLE secUsers (Id INTEGER NOT NULL PRIMARY KEY, Ime VARCHAR(50) NOT NULL UNIQUE, "
    "Lozinka VARCHAR(255) NOT NULL, Aktivan SMALLINT NOT NULL DEFAULT 1, "
    "Administrator SMALLINT NOT NULL DEFAULT 0)";
// The foreign key needs secUsers to exist first, and the double key allows one level per user and
// code.
const char* const kCreateRights =
    "CREATE TABLE secRights (UserId INTEGER NOT NULL REFERENCES secUsers (Id), Pravo VARCHAR(20) NOT NULL, "
    "Nivo SMALLINT NOT NULL, PRIMARY KEY (UserId, Pravo))";

// sodium_init gives 0 the first time, 1 when the library was already set up and -1 on failure,
// hence the test for >= 0. The static keeps the first answer, even a failure, until the program
// ends.
bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The password as the bytes that are hashed: the same text typed with
// composed or decomposed letters gives the same bytes.
QByteArray passwordBytes(const QString& password) {
  // For example "č" as one character (U+010D) or as c with a combining caron (U+030C) gives the
  // bytes C4 8D. Another form here would stop stored hashes of such passwords from matching.
  return password.normalized(QString::NormalizationForm_C).toUtf8();
}

// A hash of a random password, checked against when the name is unknown so
// that the answer takes as long as for a known name.
const QByteArray& decoyHash() {
  // The 32 random bytes become 64 hex digits, plain ASCII that normalisation leaves unchanged.
  // Made once, on first use.
  static const QByteArray hash = [] {
    std::array<unsigned char, 32> random{};
    if (sodiumReady()) randombytes_buf(random.data(), random.size());
    return UserStore::hashPassword(
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(random.data()), random.size()).toHex()));
  }();
  return hash;
}

}  // namespace

// The key is trimmed and capitalised just as rights() stores it. With a stored level of 2, asking
// for 1 or 2 gives true and for 3 false; a code without a row counts as 0, so asking for level 0
// succeeds. An administrator asking about "F12" falls through to the stored levels.
bool UserRights::allows(const QString& code, int level) const {
  const QString key = code.trimmed().toUpper();
  if (administrator && !isRestriction(key)) return true;
  return levels.value(key, 0) >= level;
}

bool UserRights::isRestriction(const QString& code) {
  return code.trimmed().compare(QLatin1String("F12"), Qt::CaseInsensitive) == 0;
}

UserStore::UserStore(Connection& connection) : m_connection(connection) {}

// ensureTables creates only the first two; secUsersFirma is listed although no query here reads
// it.
const QStringList& UserStore::securityTables() {
  static const QStringList tables{QStringLiteral("secUsers"), QStringLiteral("secRights"),
                                  QStringLiteral("secUsersFirma")};
  return tables;
}

// Joins the caller's words and the connection's last error as "what: driver text". It returns
// false so that a bool method can return it directly. Call it before the connection is used again;
// in `return fail(...)` the text is read before a local Transaction is destroyed.
bool UserStore::fail(const QString& what) {
  m_errorText = what;
  const QString driver = m_connection.lastErrorText();
  if (!driver.isEmpty()) m_errorText += QStringLiteral(": ") + driver;
  return false;
}

bool UserStore::ensureTables() {
  m_errorText.clear();
  const bool haveUsers = PostojiTabela(QStringLiteral("secUsers"), &m_connection);
  const bool haveRights = PostojiTabela(QStringLiteral("secRights"), &m_connection);
  if (haveUsers && haveRights) return true;

  Transaction transaction(m_connection);
  if (!transaction.isActive()) return fail(QStringLiteral("Nije moguće započeti transakciju"));
  // secUsers goes first because secRights refers to it.
  if (!haveUsers && !m_connection.execute(QString::fromLatin1(kCreateUsers)))
    return fail(QStringLiteral("Nije moguće napraviti tabelu secUsers"));
  if (!haveRights && !m_connection.execute(QString::fromLatin1(kCreateRights)))
    return fail(QStringLiteral("Nije moguće napraviti tabelu secRights"));
  if (!transaction.commit()) return fail(QStringLiteral("Nije moguće napraviti tabele korisnika"));
  return true;
}

std::optional<bool> UserStore::hasUsers() {
  m_errorText.clear();
  const std::optional<QVariant> any = m_connection.scalar(QStringLiteral("SELECT COUNT(*) FROM secUsers"));
  // COUNT(*) gives a row even for an empty table, so no value here means that the query failed,
  // not that there are no users.
  if (!any) {
    fail(QStringLiteral("Nije moguće pročitati korisnike"));
    return std::nullopt;
  }
  return any->toLongLong() > 0;
}

AuthResult UserStore::authenticate(const QString& name, const QString& password, int* id, QString* storedName) {
  m_errorText.clear();
  Recordset user;
  if (!user.open(m_connection, QStringLiteral("SELECT Id, Ime, Lozinka, Aktivan FROM secUsers WHERE Ime = ?"),
                 {name.trimmed()})) {
    fail(QStringLiteral("Nije moguće pročitati korisnika"));
    return AuthResult::Failed;
  }
  if (user.eof() || name.trimmed().isEmpty()) {
    // The result is dropped on purpose: the call is made only for the time it takes.
    verifyPassword(decoyHash(), password);
    return AuthResult::Refused;
  }
  const bool matches = verifyPassword(user.text(u"Lozinka").toUtf8(), password);
  // The flag is looked at after the hash check, so an inactive user's answer takes as long as an
  // active one's. `id` and `storedName` are written only past this point.
  if (!matches || user.integer(u"Aktivan") == 0) return AuthResult::Refused;
  if (id != nullptr) *id = user.integer(u"Id");
  if (storedName != nullptr) *storedName = user.text(u"Ime");
  return AuthResult::Accepted;
}

int UserStore::createAdministrator(const QString& name, const QString& password) {
  m_errorText.clear();
  // There is no repeated entry here, so the password stands in for it and only the other checks
  // can refuse.
  const QString refusal = checkNewAdministrator(name, password, password);
  if (!refusal.isEmpty()) {
    m_errorText = refusal;
    return 0;
  }
  // Hashing is slow on purpose: done before the transaction, to keep it short.
  const QByteArray hash = hashPassword(password);
  if (hash.isEmpty()) {
    m_errorText = QStringLiteral("Nije moguće zaštititi lozinku.");
    return 0;
  }

  Transaction transaction(m_connection);
  if (!transaction.isActive()) {
    fail(QStringLiteral("Nije moguće započeti transakciju"));
    return 0;
  }
  // Two workstations starting for the first time at once must not both make
  // an administrator: the server serialises them on the table lock, SQLite on
  // its single writer; the insert itself adds a row only to an empty table.
  if (m_connection.kind() == DbKind::Server &&
      !m_connection.execute(QStringLiteral("LOCK TABLE secUsers IN SHARE ROW EXCLUSIVE MODE"))) {
    fail(QStringLiteral("Nije moguće zaključati tabelu korisnika"));
    return 0;
  }
  // A fixed id cannot collide, since the insert adds a row only when the table is empty.
  constexpr int kFirstId = 1;
  int added = 0;
  if (!m_connection.execute(QStringLiteral("INSERT INTO secUsers (Id, Ime, Lozinka, Aktivan, Administrator) "
                                           "SELECT ?, CAST(? AS VARCHAR(50)), CAST(? AS VARCHAR(255)), 1, 1 "
                                           "WHERE NOT EXISTS (SELECT 1 FROM secUsers)"),
                            {kFirstId, name.trimmed(), QString::fromLatin1(hash)}, &added)) {
    fail(QStringLiteral("Nije moguće upisati administratora"));
    return 0;
  }
  // No row added means that a user already existed. That is no driver error, so the text is set
  // without fail().
  if (added != 1) {
    m_errorText = QStringLiteral("Administrator je već upisan.");
    return 0;
  }
  if (!transaction.commit()) {
    fail(QStringLiteral("Nije moguće upisati administratora"));
    return 0;
  }
  return kFirstId;
}

UserRights UserStore::rights(int userId, bool* ok) {
  m_errorText.clear();
  if (ok != nullptr) *ok = false;
  UserRights result;
  Recordset user;
  if (!user.open(m_connection, QStringLiteral("SELECT Administrator, Aktivan FROM secUsers WHERE Id = ?"), {userId})) {
    fail(QStringLiteral("Nije moguće pročitati korisnika"));
    return result;
  }
  // A missing or inactive user is an answer, not a failure: `ok` becomes true and the result holds
  // no right.
  if (user.eof() || user.integer(u"Aktivan") == 0) {
    if (ok != nullptr) *ok = true;
    return result;
  }
  Recordset rows;
  if (!rows.open(m_connection, QStringLiteral("SELECT Pravo, Nivo FROM secRights WHERE UserId = ?"), {userId})) {
    fail(QStringLiteral("Nije moguće pročitati prava korisnika"));
    return result;
  }
  // Set only after both queries have succeeded, so that a failed read of secRights cannot return
  // an administrator.
  result.administrator = user.integer(u"Administrator") != 0;
  for (; !rows.eof(); rows.moveNext())
    result.levels.insert(rows.text(u"Pravo").trimmed().toUpper(), rows.integer(u"Nivo"));
  if (ok != nullptr) *ok = true;
  return result;
}

// Gives the first reason found. The length is that of the trimmed name, the form that is stored:
// 50 characters pass, 51 are refused. The password is not trimmed, so spaces count as part of it.
QString UserStore::checkNewAdministrator(const QString& name, const QString& password, const QString& repeated) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Unesite ime administratora.");
  if (trimmed.size() > kMaxNameLength) return QStringLiteral("Ime može imati najviše %1 znakova.").arg(kMaxNameLength);
  if (password.isEmpty()) return QStringLiteral("Unesite lozinku.");
  if (password != repeated) return QStringLiteral("Ponovljena lozinka se ne slaže sa lozinkom.");
  return {};
}

QByteArray UserStore::hashPassword(const QString& password) {
  if (!sodiumReady()) return {};
  QByteArray bytes = passwordBytes(password);
  std::array<char, crypto_pwhash_STRBYTES> out{};
  const int failed = crypto_pwhash_str(out.data(), bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                                       crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
  // Wipes the plain bytes on success and failure alike, before any return; sodium_memzero is not
  // optimised away as a plain memset may be.
  sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
  if (failed != 0) return {};
  // The string form ends in a zero byte, so the copy stops there and leaves out the buffer's
  // padding.
  return QByteArray(out.data());
}

bool UserStore::verifyPassword(const QByteArray& hash, const QString& password) {
  // A hash must be shorter than the buffer, so that at least one zero stays behind it as the
  // terminator.
  if (!sodiumReady() || hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  // The check reads a terminated string of the full hash size.
  std::array<char, crypto_pwhash_STRBYTES> stored{};
  std::copy(hash.cbegin(), hash.cend(), stored.begin());
  QByteArray bytes = passwordBytes(password);
  // Salt and cost are read from the stored string, so hashes made with other limits still verify
  // if hashPassword's limits change.
  const bool matches =
      crypto_pwhash_str_verify(stored.data(), bytes.constData(), static_cast<unsigned long long>(bytes.size())) == 0;
  sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
  return matches;
}

}  // namespace orsek
