#pragma once

#include "foundation/UserStore.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace orsek {

/// The file of the users and of the system database in the data folder, when
/// no other system database is configured.
inline const QString kFajlSistemskeBaze = QStringLiteral("sistem.db");

class Connection;
class PitanjaKorisniku;

/// What the user reads of a damaged users' database `fajl`: that it is
/// damaged, that no login can be checked without it, that the company's
/// repair command does not reach it, and its last backup copy with its date.
QString PorukaOsteceneBazeKorisnika(const QString& fajl);

/// The program's users and their rights, kept in the system database
/// (passwords only as salted slow hashes), and the login.
///
/// Without a configured system database (ConnectString empty) the users live
/// in the SQLite file "sistem.db" of the data folder gPutBaze (the program's
/// home folder when that is empty), made on first need: the login is never
/// skipped. There is no built-in user: the first start asks for the
/// administrator.
class SecurityUsers {
 public:
  /// Set by start-up before the login.
  QString AppTitle;
  QString VerzijaPrg;
  QString VerzijaPrgStr;
  /// The system database's connection string (empty when none is configured).
  QString ConnectString;

  /// Asks through `prompt` for the user's name and password and checks them.
  /// On a system database without users, first asks for the administrator's
  /// name and password (twice) and stores the hash. True when the user has
  /// logged in; false for a wrong password or when the question is cancelled
  /// (nobody can be asked). A database failure is reported (error log and
  /// message) and gives false; a wrong name or password is told to the user
  /// and gives false. A users' file found damaged is only logged and named by
  /// ostecenaBaza(), for the caller to tell with what can be done about it.
  bool Login(PitanjaKorisniku& prompt);
  /// The users' database file when the last login failed because the file
  /// is damaged; empty otherwise (a server's database is never named here).
  QString ostecenaBaza() const;
  /// The logged-in user's name (empty before a login).
  QString ime() const;
  /// The name typed at the last login, also when the login failed (empty
  /// when none was typed).
  QString upisanoIme() const;
  /// The logged-in user's id (0 before a login).
  int id() const;
  /// The logged-in user's name, as the company chooser reads it.
  QString Korisnik() const;
  /// Whether the logged-in user holds the right `pravo` at level `nivo` or higher.
  /// False before a login. The rights are read once, at the login.
  bool CheckRights(const QString& pravo, int nivo) const;

  /// The connection string of the database that holds the users: ConnectString,
  /// or the "sistem.db" file of the data folder when none is configured.
  QString usersConnectString() const;

 private:
  bool neuspeh(PitanjaKorisniku& prompt, const QString& opis, const Connection& konekcija);

  QString m_ime;
  QString m_upisanoIme;
  QString m_ostecenaBaza;
  int m_id = 0;
  UserRights m_rights;
};

/// The audit log of the program: one line per action and its result.
class SecurityAudit {
 public:
  QString FileHeader;
  QString FileName;
  /// Appends an entry (time, computer, user, program, action, result) to
  /// FileName, making its folder when missing. A file that cannot be written
  /// is passed over: the action is not held up by its log.
  void WriteLog(const QString& akcija, const QString& rezultat);
  /// The same entry for the user named, for instance the name typed at a
  /// login that failed.
  void WriteLog(const QString& akcija, const QString& rezultat, const QString& korisnik);

  /// One line of the audit log: date and time, computer, system user, program
  /// user (empty before the login), FileHeader, action and result, separated
  /// by tabs. Tabs and line breaks inside a value become blanks, so every
  /// entry stays one line and no value can forge another entry.
  static QString stavka(const QDateTime& vreme, const QString& racunar, const QString& sistemskiKorisnik,
                        const QString& korisnik, const QString& program, const QString& akcija,
                        const QString& rezultat);
};

/// Created by start-up before anything else of the security module.
inline std::unique_ptr<SecurityUsers> gSecurityUsers;
inline std::unique_ptr<SecurityAudit> gSecurityAudit;
/// The logged-in user's id (0 before the login) and name.
inline int gKorisnikId = 0;
inline QString gImeKorisnika;

}  // namespace orsek
