#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace orsek {

class Connection;

/// What one user may do: the administrator may do everything, anyone else
/// what the rows of secRights give (a right not listed is level 0).
struct UserRights {
  bool administrator = false;
  /// Levels by right code, the codes in capitals.
  QHash<QString, int> levels;

  /// Whether the right `code` is held at `level` or higher. The administrator
  /// holds every right except the restrictions, which only their own rows give.
  bool allows(const QString& code, int level) const;

  /// The rights that restrict rather than grant: "F12" ties a user to one company.
  static bool isRestriction(const QString& code);
};

/// The outcome of a login check.
enum class AuthResult {
  Accepted,  ///< name and password match an active user
  Refused,   ///< unknown or inactive user, or a wrong password (not told apart)
  Failed,    ///< the database could not answer; errorText() and the connection say why
};

/// The program's users in the system database: the tables, the first
/// administrator, the password check and the rights. Passwords are kept only
/// as salted slow hashes (Argon2id of libsodium); no password is ever stored,
/// logged or returned in clear text.
///
/// Tables (declared here for every kind, created when missing):
///   secUsers  (Id INTEGER primary key, Ime VARCHAR(50) unique, Lozinka VARCHAR(255)
///              the hash, Aktivan SMALLINT 0/1, Administrator SMALLINT 0/1)
///   secRights (UserId INTEGER -> secUsers.Id, Pravo VARCHAR(20), Nivo SMALLINT,
///              primary key UserId + Pravo)
/// secUsersFirma (user id as text -> company code) refers to secUsers.Id.
class UserStore {
 public:
  /// Works on an open connection to the system database, which must outlive it.
  explicit UserStore(Connection& connection);

  /// The longest user name the table holds.
  static constexpr int kMaxNameLength = 50;

  /// The tables whose every row a login and a user's rights stand on: the
  /// users, their rights and the companies a user is tied to (secUsersFirma).
  /// A copy of them that lost a row may grant what the rows it lost refused.
  static const QStringList& securityTables();

  /// Creates the missing user tables in one transaction. False (with the
  /// reason in errorText()) when that fails; nothing is then left half made.
  bool ensureTables();

  /// Whether any user exists; nullopt on failure (errorText() says why).
  std::optional<bool> hasUsers();

  /// Checks a name and a password. On Accepted, `id` and `name` get the
  /// user's id and stored name. An unknown name costs the same time as a
  /// wrong password, so the answer does not tell which names exist.
  AuthResult authenticate(const QString& name, const QString& password, int* id = nullptr,
                          QString* storedName = nullptr);

  /// Stores the first user as the administrator, who holds every right, and
  /// returns the new id. Refused (0, with the reason in errorText()) when any
  /// user exists already (another workstation may have been quicker), when
  /// the name or the password is not acceptable, or on a database failure.
  int createAdministrator(const QString& name, const QString& password);

  /// The rights of a user; `ok` (when given) is false on failure, when the
  /// result holds no right.
  UserRights rights(int userId, bool* ok = nullptr);

  /// Why the last call failed or was refused (empty after a success).
  const QString& errorText() const { return m_errorText; }

  /// Checks what the first-administrator window collected: the reason to
  /// refuse it as the user's message, or empty text when it is acceptable.
  static QString checkNewAdministrator(const QString& name, const QString& password, const QString& repeated);

  /// A new salted hash of the password (the libsodium string form, which
  /// carries its own salt and cost); empty on failure.
  static QByteArray hashPassword(const QString& password);
  /// Whether the password matches a hash made by hashPassword().
  static bool verifyPassword(const QByteArray& hash, const QString& password);

 private:
  bool fail(const QString& what);

  Connection& m_connection;
  QString m_errorText;
};

}  // namespace orsek
