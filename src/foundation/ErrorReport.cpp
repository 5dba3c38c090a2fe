/*
 * Turns a failure into a GreskaPostupka record and then reports it to the log, to a message box or
 * to both. greskaPostupka gathers everything from the connection into the record, and the
 * reporting functions work from the record alone. A record whose spoljni text is filled takes a
 * separate, milder path. CitajImeRacunara sets the computer and user names that log entries carry,
 * so it has to run before the first entry that should show them.
 */
#include "foundation/ErrorReport.h"
#include "foundation/FormatPrograma.h"

#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/PravaPristupa.h"
#include "foundation/SystemMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace orsek {
namespace {

constexpr int kPrintZone = 14;

// Pads a value to the start of the next 14-character print zone.
QString toNextZone(const QString& value) {
  // Rounds up to whole zones: 15 characters give (15 + 13) / 14 = 2 zones, so 28 columns, while 14
  // stay at 14. Empty text is forced to one zone, or the column would vanish and shift the rest.
  const qsizetype zones = value.isEmpty() ? 1 : (value.size() + kPrintZone - 1) / kPrintZone;
  return value.leftJustified(zones * kPrintZone, QLatin1Char(' '));
}

QString userName() {
  for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
    const QString name = qEnvironmentVariable(variable);
    if (!name.isEmpty()) return name;
  }
  // Reached when none of the variables is set. The account lookup may return null, and then the
  // name stays empty for the caller to replace.
  const passwd* account = getpwuid(geteuid());
  return account != nullptr ? QString::fromLocal8Bit(account->pw_name) : QString();
}

}  // namespace

namespace {

QString tekstIzvestaja(const GreskaPostupka& g) {
  QString stanjeBaze;
  // The status heading appears whenever a connection was given, even if its error list is empty.
  if (g.saKonekcijom) {
    stanjeBaze = QStringLiteral("\n Status baze: ");
    for (const ProviderError& e : g.greske)
      stanjeBaze +=
          QStringLiteral("SqlStat: ") + e.sqlState + QStringLiteral("Opis: ") + e.description + QLatin1Char('\n');
  }
  return QStringLiteral("Greska se desila u proceduri: <") + g.procedura + QStringLiteral(">.\n\n") +
         QStringLiteral("Molimo Vas da prijavite gresku u ") + gPodrska + QStringLiteral("\n\n") +
         QString::number(g.broj) + QStringLiteral(" - ") + g.opis + stanjeBaze;
}

}  // namespace

GreskaPostupka greskaPostupka(const QString& procedura, int broj, const QString& opis, bool upisi, bool prikazi,
                              const Connection* konekcija) {
  GreskaPostupka g;
  g.procedura = procedura;
  g.broj = broj;
  g.opis = opis;
  g.upisi = upisi;
  g.prikazi = prikazi;
  if (konekcija != nullptr) {
    g.saKonekcijom = true;
    g.greske = konekcija->errors();
    g.spoljni = PorukaSpoljnogNeuspeha(*konekcija);
    // The driver text is fetched only for an external failure, where the log line quotes it in
    // parentheses.
    if (!g.spoljni.isEmpty()) g.drajver = TekstDrajvera(*konekcija);
  }
  return g;
}

GreskaPostupka greskaBaze(const QString& procedura, const Connection& konekcija, const QString& uvod) {
  return greskaPostupka(procedura, konekcija.lastErrorNumber(), uvod + konekcija.lastErrorText(), true, true,
                        &konekcija);
}

QString tekstIzvestajaOGresci(const QString& procedura, int broj, const QString& opis, const Connection* konekcija) {
  // Both flags are passed only to fill the record; the text does not depend on them, and nothing
  // is logged or shown here.
  return tekstIzvestaja(greskaPostupka(procedura, broj, opis, true, true, konekcija));
}

void PrijaviGresku(const GreskaPostupka& g) {
  // The early return keeps the error number and the request to report the error away from the
  // user, who sees only the external message.
  if (!g.spoljni.isEmpty()) {
    // Another workstation or the server: no fault of the program to report.
    if (g.upisi)
      UpisGreskeULog(QStringLiteral("Proc:") + g.procedura + QStringLiteral(" Opis:") + g.spoljni +
                     QStringLiteral(" (") + g.drajver + u')');
    if (g.prikazi) showSystemMessage(MessageIcon::Exclamation, QStringLiteral("Orsek"), g.spoljni);
    return;
  }
  // Logging comes first, so the entry is already written when the message appears.
  if (g.upisi) {
    UpisGreskeULog(QStringLiteral("Proc:") + g.procedura + QStringLiteral(" Greska:") + QString::number(g.broj) +
                   QStringLiteral(" Opis:") + g.opis);
  }
  if (g.prikazi) showSystemMessage(MessageIcon::Critical, QStringLiteral("Izvestaj o gresci"), tekstIzvestaja(g));
}

QString PorukaGreske(const GreskaPostupka& greska) {
  return greska.spoljni.isEmpty() ? tekstIzvestaja(greska) : greska.spoljni;
}

void ZabeleziGresku(const GreskaPostupka& greska) {
  // Works on a copy because the caller's record is const. The upisi flag still applies: a record
  // with it off writes nothing.
  GreskaPostupka samoLog = greska;
  samoLog.prikazi = false;
  PrijaviGresku(samoLog);
}

void PrijaviGresku(const QString& procedura, int broj, const QString& opis, bool upisi, bool prikazi,
                   const Connection* konekcija) {
  PrijaviGresku(greskaPostupka(procedura, broj, opis, upisi, prikazi, konekcija));
}

void PrijaviGreskuBaze(const QString& procedura, const Connection& konekcija, const QString& uvod) {
  PrijaviGresku(greskaBaze(procedura, konekcija, uvod));
}

QString stavkaLogaGresaka(const QDateTime& vreme, const QString& racunar, const QString& korisnik,
                          const QString& tekst) {
  const QString kada =
      FormatPrograma::datum(vreme.date()) + QLatin1Char(' ') + vreme.time().toString(QStringLiteral("HH:mm:ss"));
  // The user name ends the first line and so needs no padding; the closing blank line separates
  // this entry from the next.
  return toNextZone(kada) + toNextZone(racunar) + korisnik + QLatin1Char('\n') + tekst + QStringLiteral("\n\n");
}

QString putanjaLogaGresaka() {
  // In network mode the log lies in the database folder, otherwise in the home folder of the user.
  if (gMreza) return joinPath(gPutBaze, QStringLiteral("GreskeNet.log"));
  return joinPath(homeFolder(), QStringLiteral("Greske.log"));
}

void UpisGreskeULog(const QString& tekst) {
  DopisiULogVlasnika(putanjaLogaGresaka(),
                     stavkaLogaGresaka(QDateTime::currentDateTime(), gImeRacunara, gWindowsKorisnik, tekst));
}

void CitajImeRacunara() {
  const QString host = QSysInfo::machineHostName();
  const QString user = userName();
  gImeRacunara = host.isEmpty() ? QStringLiteral("x") : host;
  gWindowsKorisnik = user.isEmpty() ? QStringLiteral("_") : user;
}

}  // namespace orsek
