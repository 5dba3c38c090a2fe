/*
 * Signs a user in against the users' database, answers rights checks for that user and appends
 * lines to the audit log. Login opens the database, ensures its tables, asks for credentials, has
 * UserStore verify them and loads the rights. Only when all of that has succeeded does it set the
 * name, id and rights that CheckRights and the getters read. Database failures leave through
 * neuspeh, while a refusal is shown as a plain message. The audit part depends on globals and its
 * own settings, not on the signed-in object.
 */
#include "foundation/Security.h"

#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/PravaPristupa.h"
#include "foundation/ProzoriTemelja.h"
#include "foundation/RezervnaKopija.h"
#include "foundation/SistemskaBaza.h"
#include "foundation/SystemMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orsek {
namespace {

const QString kProcedura = QStringLiteral("SecurityUsers.Login");

// Overwrites the typed password in memory once it is no longer needed.
void zaboravi(std::optional<Credentials>& typed) {
  // Only the password is overwritten. The name must survive, since Login still reads typed->name
  // after this call when it creates the first administrator.
  if (typed) typed->password.fill(QChar(u'\0'));
}

// A value of an audit line: one line, no field separators.
QString jednaLinija(const QString& value) {
  QString clean = value;
  for (QChar& c : clean) {
    // Tab and newline are both control characters, so "a\tb" becomes "a b". Each one is replaced
    // by a blank, which keeps the length unchanged.
    const QChar::Category category = c.category();
    if (category == QChar::Other_Control || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
      c = u' ';
  }
  return clean;
}

}  // namespace

QString PorukaOsteceneBazeKorisnika(const QString& fajl) {
  return QStringLiteral(
             "Baza korisnika je oštećena: %1\nU njoj su korisnici programa i njihova prava, pa se bez nje niko ne "
             "može prijaviti. Komanda Sistem → \"Kompresija i popravka baze podataka\" popravlja bazu firme, ne "
             "ovu. Vratite bazu korisnika iz rezervne kopije: zatvorite program, zamenite ovaj fajl kopijom i "
             "pokrenite program ponovo. %2")
      .arg(QDir::toNativeSeparators(fajl), OpisRezervneKopije(fajl));
}

// Hands a failure of the users' database to whoever the login asks (logged,
// and shown where he shows it) and answers false for the login. A damaged
// file is only logged: the caller names it with what can be done.
bool SecurityUsers::neuspeh(PitanjaKorisniku& prompt, const QString& opis, const Connection& konekcija) {
  // A failure for which the connection has no number would otherwise be reported as error 0, so
  // the general provider number stands in.
  const int broj = konekcija.lastErrorNumber() != 0 ? konekcija.lastErrorNumber() : kProviderFailure;
  const GreskaPostupka greska = greskaPostupka(kProcedura, broj, opis, true, true, &konekcija);
  if (konekcija.kind() == DbKind::Embedded && konekcija.lastErrorIsDamagedFile()) {
    // Taken from the connection's own string and made absolute, so the path does not depend on the
    // working directory when it is shown later. A non-empty value is how the caller recognizes a
    // damaged file after Login returns false.
    m_ostecenaBaza = QFileInfo(ConnectionString(konekcija.connectionString()).dataSource()).absoluteFilePath();
    ZabeleziGresku(greska);
    return false;
  }
  prompt.prijavi(greska);
  return false;
}

bool SecurityUsers::Login(PitanjaKorisniku& prompt) {
  // Everything from an earlier login is dropped first. Whichever step fails below, the id stays 0
  // and CheckRights denies every request.
  m_ime.clear();
  m_upisanoIme.clear();
  m_ostecenaBaza.clear();
  m_id = 0;
  m_rights = {};
  const QString title = AppTitle.isEmpty() ? programTitle() : AppTitle;

  // A configured system database must exist: creating an empty one at a
  // mistyped path would hand the administrator's role to whoever starts first.
  const bool configured = !ConnectString.trimmed().isEmpty();
  Connection konekcija(usersConnectString());
  // Filled only when the file cannot be created. The reason is then recorded on the unopened
  // connection, so that case and a failed open share the check below.
  QString greska;
  // The users' file is its owner's alone.
  if (!configured && !NapraviPrazanFajlBaze(ConnectionString(usersConnectString()).dataSource(), &greska))
    konekcija.recordFailure(kProviderFailure, greska);
  else
    konekcija.open();
  if (!konekcija.isOpen())
    return neuspeh(prompt, QStringLiteral("Nije moguće otvoriti bazu korisnika: ") + konekcija.lastErrorText(),
                   konekcija);

  UserStore store(konekcija);
  if (!store.ensureTables()) return neuspeh(prompt, store.errorText(), konekcija);
  // Three outcomes: no value means the query failed. Reading that as "no users" would offer the
  // administrator's role on a database that may already have users.
  const std::optional<bool> imaKorisnika = store.hasUsers();
  if (!imaKorisnika) return neuspeh(prompt, store.errorText(), konekcija);

  int id = 0;
  QString ime;
  if (!*imaKorisnika) {
    std::optional<Credentials> typed = prompt.askFirstAdministrator(title);
    // Giving up the prompt is no error, so nothing is shown or logged here.
    if (!typed) return false;
    // Kept before the attempt is judged, so upisanoIme() has the name even when the login is
    // refused, while ime() stays empty.
    m_upisanoIme = typed->name.trimmed();
    id = store.createAdministrator(typed->name, typed->password);
    zaboravi(typed);
    if (id == 0) {
      // An id of 0 covers two cases, told apart by the connection's error list: empty means the
      // store declined, otherwise the database failed.
      if (konekcija.errors().isEmpty()) {
        // Refused, not failed: another workstation made the administrator first.
        prompt.obavesti(MessageIcon::Exclamation, title, store.errorText());
        return false;
      }
      return neuspeh(prompt, store.errorText(), konekcija);
    }
    ime = typed->name.trimmed();
  } else {
    std::optional<Credentials> typed = prompt.askLogin(title);
    if (!typed) return false;
    m_upisanoIme = typed->name.trimmed();
    // On success the store supplies the id and the name, so the name kept is the store's and not
    // the one typed.
    const AuthResult result = store.authenticate(typed->name, typed->password, &id, &ime);
    zaboravi(typed);
    if (result == AuthResult::Failed) return neuspeh(prompt, store.errorText(), konekcija);
    if (result == AuthResult::Refused) {
      // One text for both causes; it does not tell whether the name or the password was wrong.
      prompt.obavesti(MessageIcon::Exclamation, title, QStringLiteral("Pogrešno korisničko ime ili lozinka."));
      return false;
    }
  }

  // Separates a failed read from a user who simply has no rights; the returned value alone could
  // not show the difference.
  bool procitano = false;
  UserRights prava = store.rights(id, &procitano);
  if (!procitano) return neuspeh(prompt, store.errorText(), konekcija);
  // Assigned last and together, so a failure while reading the rights never leaves a name or id
  // set without them.
  m_ime = ime;
  m_id = id;
  m_rights = std::move(prava);
  return true;
}

QString SecurityUsers::ime() const {
  return m_ime;
}

QString SecurityUsers::ostecenaBaza() const {
  return m_ostecenaBaza;
}

QString SecurityUsers::upisanoIme() const {
  return m_upisanoIme;
}

int SecurityUsers::id() const {
  return m_id;
}

QString SecurityUsers::Korisnik() const {
  return m_ime;
}

bool SecurityUsers::CheckRights(const QString& pravo, int nivo) const {
  // The id test comes first: with nobody signed in the answer is no, whatever right or level is
  // asked for.
  return m_id != 0 && m_rights.allows(pravo, nivo);
}

// A configured string is returned as it stands. Otherwise the database is an SQLite file in
// gPutBaze, or in the home folder when that is empty. Login calls this both to create the file and
// to open it, so the two calls must give the same path.
QString SecurityUsers::usersConnectString() const {
  if (!ConnectString.trimmed().isEmpty()) return ConnectString;
  ConnectionString users;
  users.setValue(QStringLiteral("Provider"), QStringLiteral("SQLite"));
  users.setValue(QStringLiteral("Data Source"),
                 joinPath(gPutBaze.isEmpty() ? homeFolder() : gPutBaze, kFajlSistemskeBaze));
  return users.toString();
}

// Builds seven tab-separated fields ending in a newline, the time first. The six texts pass
// through jednaLinija, so a tab inside a value cannot shift the later fields and a newline cannot
// start another entry.
QString SecurityAudit::stavka(const QDateTime& vreme, const QString& racunar, const QString& sistemskiKorisnik,
                              const QString& korisnik, const QString& program, const QString& akcija,
                              const QString& rezultat) {
  QStringList polja{vreme.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
  for (const QString* value : {&racunar, &sistemskiKorisnik, &korisnik, &program, &akcija, &rezultat})
    polja << jednaLinija(*value);
  return polja.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

void SecurityAudit::WriteLog(const QString& akcija, const QString& rezultat) {
  // Uses the current global user name; the other overload takes a name for entries about somebody
  // else.
  WriteLog(akcija, rezultat, gImeKorisnika);
}

void SecurityAudit::WriteLog(const QString& akcija, const QString& rezultat, const QString& korisnik) {
  // An empty file name switches the log off.
  if (FileName.isEmpty()) return;
  // The program field is filled from FileHeader, and the time is taken at the moment of writing.
  DopisiULogVlasnika(FileName, stavka(QDateTime::currentDateTime(), gImeRacunara, gWindowsKorisnik, korisnik,
                                      FileHeader, akcija, rezultat));
}

}  // namespace orsek
