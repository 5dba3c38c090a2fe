#include "database/NovaGodina.h"

#include "database/KopijaBaze.h"
#include "database/OtvoriNovogKorisnika.h"
#include "database/OznakaOtvaranja.h"
#include "database/PrazniBazu.h"
#include "database/RazlogKorisnika.h"
#include "database/SusediOdrzavanja.h"
#include "foundation/BazaKompanije.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/KompresijaFajla.h"
#include "foundation/Napredak.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PravaPristupa.h"
#include "foundation/RadnaBaza.h"
#include "foundation/Recordset.h"
#include "foundation/SistemskaBaza.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/Transaction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

namespace orsek {
namespace {

const QString kOznaka = QStringLiteral("frmKnj.NovaGodina");

bool aktivna(const QVariant& v) {
  return v.isValid() && !v.isNull() && v.toBool();
}

// The program's own fault, and the database's, go to the error report
// through the caller's hook.
void kvar(PitanjaKorisniku& pitanja, const QString& opis) {
  pitanja.prijavi(greskaPostupka(kOznaka, kProviderFailure, opis));
}

void kvarBaze(PitanjaKorisniku& pitanja, const Connection& c) {
  pitanja.prijavi(greskaBaze(kOznaka, c));
}

// Whether Godine has a row for the client and year, active or not; nullopt
// when the read fails, which is reported.
std::optional<bool> imaGodinu(Connection& sistem, const QString& sifra, const QString& godina,
                              PitanjaKorisniku& pitanja) {
  const auto broj =
      sistem.scalar(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Sifra = ? AND Godina = ?"), {sifra, godina});
  if (!broj) {
    kvarBaze(pitanja, sistem);
    return std::nullopt;
  }
  return broj->toInt() > 0;
}

const QString kNaslov = QStringLiteral("Nova godina");

QString zauzeta(const QString& godina) {
  return QStringLiteral("Godina ") + godina +
         QStringLiteral(
             " se upravo otvara na drugoj radnoj stanici. Sačekajte da se otvaranje završi, pa izaberite "
             "godinu.");
}

// The user's own conditions (a full disk, a name too long) are told in a
// sentence naming the cause and the file; anything else is the program's
// fault and goes to the error report.
void neuspeh(PitanjaKorisniku& pitanja, const QString& godina, const QString& razlog, const QString& putanja) {
  pitanja.pitaj(
      QStringLiteral("Godina %1 nije otvorena: %2 (%3). Ništa nije promijenjeno.").arg(godina, razlog, putanja),
      vbExclamation, kNaslov, QString());
}

void neuspehBaze(PitanjaKorisniku& pitanja, const QString& godina, const Connection& c, const QString& putanja) {
  const QString razlog = RazlogKorisnikaBaze(c);
  if (razlog.isEmpty())
    kvarBaze(pitanja, c);
  else
    neuspeh(pitanja, godina, razlog, putanja);
}

void neuspehSistema(PitanjaKorisniku& pitanja, const QString& godina, int kod, const QString& opis,
                    const QString& putanja) {
  const QString razlog = RazlogKorisnikaSistema(kod);
  if (razlog.isEmpty())
    kvar(pitanja, opis);
  else
    neuspeh(pitanja, godina, razlog, putanja);
}

// Registers the year unless another workstation has registered it meanwhile:
// the check and the insert are one step (on the server under a lock of the
// client's year), so two workstations never both register one year.
// Nullopt when the write failed (the reason on the connection), false when
// the year was there already.
std::optional<bool> upisiGodinu(Connection& sistem, const QString& sifra, const QString& godina, const QString& baza,
                                const PrethodnaGodina& prethodna) {
  Transaction t(sistem);
  if (!t.isActive()) return std::nullopt;
  if (sistem.kind() == DbKind::Server && !sistem.execute(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"),
                                                         {QStringLiteral("Orsek Godine ") + sifra + u'/' + godina})) {
    return std::nullopt;
  }
  int upisano = 0;
  if (!sistem.execute(
          QStringLiteral(
              "INSERT INTO Godine (Sifra, Godina, Baza, BazaStara, Konekcija, Aktivno) SELECT ?, ?, ?, ?, ?, ? "
              "WHERE NOT EXISTS (SELECT 1 FROM Godine WHERE Sifra = ? AND Godina = ?)"),
          {sifra, godina, baza, prethodna.baza,
           prethodna.konekcija.isEmpty() ? QVariant() : QVariant(prethodna.konekcija), true, sifra, godina},
          &upisano) ||
      !t.commit()) {
    return std::nullopt;
  }
  return upisano > 0;
}

// The fingerprint of an emptied copy, which its mark keeps: a copy whose
// fingerprint has changed was written to after the opening.
QByteArray otisak(const QString& fajl) {
  QFile f(fajl);
  QCryptographicHash h(QCryptographicHash::Sha256);
  if (!f.open(QIODevice::ReadOnly) || !h.addData(&f)) return {};
  return h.result().toHex();
}

const QByteArray kOtisak = QByteArrayLiteral("otisak ");

// Removes an unregistered copy with everything its opening left beside it
// (the journal, the compaction's copy, the temporary file of a copy cut off)
// and the mark, unless the mark stays held for an opening of this process.
void ukloniKopiju(const QString& fajl, OznakaOtvaranja& oznaka, bool oznakaOstaje = false) {
  for (const QString& f : {fajl + QStringLiteral("-journal"), fajl + QStringLiteral(".bak"), fajl}) QFile::remove(f);
  UkloniPrekinuteKopije(fajl);
  if (!oznakaOstaje) oznaka.ukloni();
}

// Undoes an opening cut off before its year was registered. A copy written
// to after the opening emptied it holds somebody's work: it goes only with
// the user's yes. False when the copy stays.
bool ponisti(const QString& fajl, OznakaOtvaranja& oznaka, PitanjaKorisniku& pitanja, bool oznakaOstaje = false) {
  const QByteArray zapis = oznaka.sadrzaj();
  const qsizetype i = zapis.indexOf(kOtisak);
  const bool menjana = i >= 0 && QFileInfo::exists(fajl) && zapis.mid(i + kOtisak.size()).trimmed() != otisak(fajl);
  if (menjana &&
      pitanja.pitaj(QStringLiteral("Baza podataka ") + fajl +
                        QStringLiteral(" je napravljena za novu godinu čije otvaranje nije završeno, a u njoj je "
                                       "rađeno posle otvaranja. Da li želite da je obrišete?"),
                    vbYesNo + vbQuestion + vbDefaultButton2, kNaslov, QString()) != vbYes) {
    return false;
  }
  ukloniKopiju(fajl, oznaka, oznakaOstaje);
  return true;
}

// Whether a row of Godine names the file; nullopt when the read fails.
std::optional<bool> upisanFajl(Connection& sistem, const QString& fajl) {
  const auto broj = sistem.scalar(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Baza = ?"),
                                  {QDir::cleanPath(QFileInfo(fajl).absoluteFilePath())});
  if (!broj) return std::nullopt;
  return broj->toInt() > 0;
}

// The year's row names a file whose opening was cut off after the year was
// registered: the copy was emptied before, so the year is whole, and only
// the last steps are left. It is finished, never dropped: it may hold work
// already. Nullopt when there is nothing unfinished, else whether the year
// is now the working database.
std::optional<bool> dovrsiUpisanuGodinu(Connection& sistem, const QString& sifra, const QString& godina,
                                        PitanjaKorisniku& pitanja, const SusediOdrzavanja& susedi) {
  const std::optional<QVariant> baza =
      sistem.scalar(QStringLiteral("SELECT Baza FROM Godine WHERE Sifra = ? AND Godina = ?"), {sifra, godina});
  if (!baza) {
    kvarBaze(pitanja, sistem);
    return false;
  }
  const QString fajl = baza->toString();
  if (!JeUgradjenaBaza(fajl) || !OznakaOtvaranja::postoji(fajl)) return std::nullopt;
  OznakaOtvaranja oznaka(fajl, false);
  switch (oznaka.stanje()) {
    case OznakaOtvaranja::Stanje::Nema:
      return std::nullopt;
    case OznakaOtvaranja::Stanje::Zauzeta:
      pitanja.pitaj(zauzeta(godina), vbInformation, kNaslov, QString());
      return false;
    case OznakaOtvaranja::Stanje::Greska:
      neuspehSistema(pitanja, godina, oznaka.kodGreske(), OznakaOtvaranja::putanja(fajl), fajl);
      return false;
    case OznakaOtvaranja::Stanje::Nova:
    case OznakaOtvaranja::Stanje::Ostavljena:
      break;
  }
  const bool radna = PostaviNovuGodinu(fajl, sifra, godina, pitanja, susedi);
  UkloniPrekinuteKopije(fajl);
  oznaka.ukloni();
  return radna;
}

// The new year's database as the user names it, the proposal offered;
// empty when the input box was cancelled or left empty, which ends the
// opening without a word.
QString imeNoveGodine(PitanjaKorisniku& pitanja, const QString& predlog) {
  return pitanja
      .unesiTekst(kNaslov, QStringLiteral("Kreiranje baze podataka za novu godinu pod imenom: ") + predlog, predlog)
      .value_or(QString())
      .trimmed();
}

bool unutar(const QString& putanja, const QString& folder) {
  const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  return QDir::cleanPath(QFileInfo(putanja).absoluteFilePath()).startsWith(f + QLatin1Char('/'));
}

// The mark of the new file taken: made, or taken over from an opening cut
// off before its year was registered (undone first). False, with the user
// told, when another workstation holds it or the file is some year's.
bool zauzmiNoviFajl(Connection& sistem, const QString& godina, const QString& odgovor, OznakaOtvaranja& oznaka,
                    PitanjaKorisniku& pitanja) {
  switch (oznaka.stanje()) {
    case OznakaOtvaranja::Stanje::Zauzeta:
      pitanja.pitaj(zauzeta(godina), vbInformation, kNaslov, QString());
      return false;
    case OznakaOtvaranja::Stanje::Greska:
    case OznakaOtvaranja::Stanje::Nema:
      neuspehSistema(pitanja, godina, oznaka.kodGreske(), OznakaOtvaranja::putanja(odgovor), odgovor);
      return false;
    case OznakaOtvaranja::Stanje::Nova:
      return true;
    case OznakaOtvaranja::Stanje::Ostavljena:
      break;
  }
  const std::optional<bool> upisan = upisanFajl(sistem, odgovor);
  if (!upisan) {
    kvarBaze(pitanja, sistem);
    return false;
  }
  // A registered year is finished when it is chosen; here it is only a file that exists.
  return *upisan || ponisti(odgovor, oznaka, pitanja, true);
}

bool novaGodinaFajla(Connection& sistem, const QString& sifra, const QString& godina, const PrethodnaGodina& prethodna,
                     PitanjaKorisniku& pitanja, const SusediOdrzavanja& susedi) {
  const QString predlog = PredlogFajlaNoveGodine(prethodna.baza, prethodna.godina, godina);
  // The proposal's folder holds the year folders; the answer stays inside it.
  const QString osnova = QFileInfo(QFileInfo(predlog).absolutePath()).absolutePath();
  QString odgovor = imeNoveGodine(pitanja, predlog);
  if (odgovor.isEmpty()) return false;
  if (!odgovor.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) || !unutar(odgovor, osnova) ||
      odgovor.contains(QLatin1String("/../"))) {
    pitanja.pitaj(QStringLiteral("Baza podataka nove godine mora biti fajl \".db\" u folderu ") + osnova, vbExclamation,
                  kNaslov, QString());
    return false;
  }
  odgovor = QDir::cleanPath(QFileInfo(odgovor).absoluteFilePath());
  // The file's path travels in the connection string: a name it would cut
  // (a ';' or a quote) would open another file, or none.
  if (ConnectionString(SastaviKonekciju(kPrefiksUgradjene, odgovor, {})).dataSource() != odgovor) {
    pitanja.pitaj(QStringLiteral("Naziv fajla ") + odgovor +
                      QStringLiteral(" se ne može koristiti za bazu podataka (znakovi ; i \" nisu dozvoljeni)."),
                  vbExclamation, kNaslov, QString());
    return false;
  }
  // The names of the files kept beside it must fit as well.
  if (PredugackaPutanja(OznakaOtvaranja::putanja(odgovor)) || PredugackaPutanja(NajduzeImeUzBazu(odgovor))) {
    neuspeh(pitanja, godina, kPredugackiNaziv, odgovor);
    return false;
  }
  JaviNapredak(susedi.napredak, 0, 1, kNaslov);
  const QString folder = QFileInfo(odgovor).absolutePath();
  QString opis;
  if (!QFileInfo(folder).isDir() && !NapraviFolderVlasnika(folder, &opis)) {
    neuspehSistema(pitanja, godina, errno, opis, folder);
    return false;
  }
  // The mark is this workstation's claim on the new file, taken before
  // anything is cleaned up or made: while it is held nobody else touches the
  // file. Whatever fails, or is killed, before the registration leaves the
  // mark, and with it no year.
  OznakaOtvaranja oznaka(odgovor, true);
  if (!zauzmiNoviFajl(sistem, godina, odgovor, oznaka, pitanja)) return false;
  if (QFileInfo::exists(odgovor)) {
    if (oznaka.stanje() == OznakaOtvaranja::Stanje::Nova) oznaka.ukloni();
    pitanja.pitaj(QStringLiteral("Baza podataka pod imenom ") + odgovor +
                      QStringLiteral(" POSTOJI!!! NEMOŽETE NASTAVITI POSTUPAK OTVARANJA GODINE!"),
                  vbCritical, {}, QString());
    return false;
  }
  const QByteArray zapis = (sifra + u' ' + godina + u'\n').toUtf8();
  if (!oznaka.upisi(zapis)) {
    neuspehSistema(pitanja, godina, oznaka.kodGreske(), QString::fromLocal8Bit(std::strerror(oznaka.kodGreske())),
                   odgovor);
    ukloniKopiju(odgovor, oznaka);
    return false;
  }
  // The copy is emptied before the year is registered: a registered year
  // never holds the earlier years' documents.
  bool korisnikov = false;
  if (!KopirajBazuFajla(prethodna.baza, odgovor, false, &opis, &korisnikov)) {
    if (korisnikov)
      neuspeh(pitanja, godina, opis, odgovor);
    else
      kvar(pitanja, opis);
    ukloniKopiju(odgovor, oznaka);
    return false;
  }
  QString razlog;
  if (!IsprazniGodinu(odgovor, godina, &razlog, pitanja)) {
    if (!razlog.isEmpty()) neuspeh(pitanja, godina, razlog, odgovor);
    ukloniKopiju(odgovor, oznaka);
    return false;
  }
  if (!oznaka.upisi(zapis + kOtisak + otisak(odgovor) + '\n')) {
    neuspehSistema(pitanja, godina, oznaka.kodGreske(), QString::fromLocal8Bit(std::strerror(oznaka.kodGreske())),
                   odgovor);
    ukloniKopiju(odgovor, oznaka);
    return false;
  }
  const std::optional<bool> upisana = upisiGodinu(sistem, sifra, godina, odgovor, prethodna);
  if (!upisana || !*upisana) {
    // A year that could not be registered is no year: nothing stays.
    if (!upisana)
      neuspehBaze(pitanja, godina, sistem, odgovor);
    else
      pitanja.pitaj(zauzeta(godina), vbInformation, kNaslov, QString());
    ukloniKopiju(odgovor, oznaka);
    return false;
  }
  PostaviNovuGodinu(odgovor, sifra, godina, pitanja, susedi);
  oznaka.ukloni();
  return true;
}

// The mark a new year's database on the server carries from its making until
// the year is registered: it names the client and the year, so an attempt
// drops only the database its own year's opening left unfinished.
QString oznakaBaze(const QString& sifra, const QString& godina) {
  return QStringLiteral("Orsek: nedovrseno otvaranje godine %1 knjigovodstva %2").arg(godina, sifra);
}

bool novaGodinaServera(Connection& sistem, const QString& sifra, const QString& godina,
                       const PrethodnaGodina& prethodna, PitanjaKorisniku& pitanja, const SusediOdrzavanja& susedi) {
  const QString konekcija = KonekcijaZaGodinu(sifra, prethodna.godina);
  if (konekcija.isEmpty()) {
    kvar(pitanja, QStringLiteral("Baza podataka godine ") + prethodna.godina + QStringLiteral(" se ne može otvoriti."));
    return false;
  }
  ConnectionString stara(konekcija);
  const QString staroIme = stara.catalog();
  const QString predlog = PredlogBazeNoveGodine(staroIme, prethodna.godina, godina);
  const QString odgovor = imeNoveGodine(pitanja, predlog);
  if (odgovor.isEmpty()) return false;
  if (!isSqlIdentifier(odgovor)) {
    pitanja.pitaj(QStringLiteral("Naziv baze podataka nije ispravan: ") + odgovor, vbExclamation,
                  QStringLiteral("Nova godina"), QString());
    return false;
  }
  ConnectionString odrzavanje(konekcija);
  odrzavanje.setValue(QStringLiteral("Initial Catalog"), QStringLiteral("postgres"));
  Connection server(odrzavanje.toString());
  if (!server.open()) {
    kvarBaze(pitanja, server);
    return false;
  }
  // This workstation's claim on the new database, held by the session until
  // the opening ends, and taken before anything is dropped or made.
  const std::optional<bool> zauzeto = ZauzmiOtvaranjeBaze(server, odgovor);
  if (!zauzeto) {
    kvarBaze(pitanja, server);
    return false;
  }
  if (!*zauzeto) {
    pitanja.pitaj(zauzeta(godina), vbInformation, kNaslov, QString());
    return false;
  }
  // The comment of the database, empty when it has none; no row when there
  // is no database of that name.
  const auto ima = server.scalar(
      QStringLiteral("SELECT COALESCE(shobj_description(oid, 'pg_database'), '') FROM pg_database WHERE datname = ?"),
      {odgovor});
  if (!ima) {
    kvarBaze(pitanja, server);
    return false;
  }
  auto navodnici = [](const QString& ime) { return QLatin1Char('"') + ime + QLatin1Char('"'); };
  const QString oznaka = oznakaBaze(sifra, godina);
  // The year is not registered (the caller has seen to that): a database
  // carrying this year's mark is what an opening cut off after making it
  // left behind, and it is made again. Any other database is not ours to drop.
  if (ima->isValid() && ima->toString() == oznaka) {
    if (!server.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + navodnici(odgovor))) {
      kvarBaze(pitanja, server);
      return false;
    }
  } else if (ima->isValid()) {
    pitanja.pitaj(QStringLiteral("Baza podataka pod imenom ") + odgovor +
                      QStringLiteral(" POSTOJI!!! NEMOŽETE NASTAVITI POSTUPAK OTVARANJA GODINE!"),
                  vbCritical, {}, QString());
    return false;
  }
  // The template may have no other session: the working connection lets it go.
  if (gKonekcija) gKonekcija->close();
  if (!server.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(navodnici(odgovor), navodnici(staroIme)))) {
    neuspehBaze(pitanja, godina, server, odgovor);
    return false;
  }
  // CREATE DATABASE cannot share a transaction with anything, so the mark
  // follows it at once; a kill between the two leaves an unmarked database,
  // which the next attempt refuses like any other.
  const QString oznaci = QStringLiteral("COMMENT ON DATABASE %1 IS ").arg(navodnici(odgovor));
  if (!server.execute(oznaci + QLatin1Char('\'') + QString(oznaka).replace(QLatin1Char('\''), QStringLiteral("''")) +
                      QLatin1Char('\''))) {
    kvarBaze(pitanja, server);
    server.executeTolerant(QStringLiteral("DROP DATABASE IF EXISTS ") + navodnici(odgovor));
    return false;
  }
  const QString novaLokacija = prethodna.baza.contains(QLatin1String("Initial Catalog"), Qt::CaseInsensitive)
                                   ? QString(prethodna.baza).replace(staroIme, odgovor)
                                   : odgovor;
  ConnectionString nova(konekcija);
  nova.setValue(QStringLiteral("Initial Catalog"), odgovor);
  // As with a file: the new database is emptied before the year is
  // registered, so a registered year never holds the earlier years' documents.
  QString razlog;
  bool uspeh = IsprazniGodinu(nova.toString(), godina, &razlog, pitanja);
  if (!uspeh && !razlog.isEmpty()) neuspeh(pitanja, godina, razlog, odgovor);
  if (uspeh) {
    const std::optional<bool> upisana = upisiGodinu(sistem, sifra, godina, novaLokacija, prethodna);
    if (!upisana)
      neuspehBaze(pitanja, godina, sistem, odgovor);
    else if (!*upisana)
      pitanja.pitaj(zauzeta(godina), vbInformation, kNaslov, QString());
    uspeh = upisana.value_or(false);
  }
  if (!uspeh) {
    server.executeTolerant(QStringLiteral("DROP DATABASE IF EXISTS ") + navodnici(odgovor));
    return false;
  }
  // Registered, the year is complete: its database is no longer anyone's to drop.
  if (!server.execute(oznaci + QStringLiteral("NULL"))) kvarBaze(pitanja, server);
  return PostaviNovuGodinu(nova.toString(), sifra, godina, pitanja, susedi);
}

}  // namespace

bool IspravnaGodina(const QString& godina) {
  static const QRegularExpression cetiriCifre(QStringLiteral("^[0-9]{4}$"));
  return cetiriCifre.match(godina).hasMatch();
}

std::optional<PrethodnaGodina> NadjiPrethodnuGodinu(Connection& sistem, const QString& sifra, const QString& godina) {
  Recordset godine;
  if (!godine.open(sistem,
                   QStringLiteral("SELECT Godina, Baza, Konekcija, Aktivno FROM Godine WHERE Sifra = ? AND Godina < ? "
                                  "ORDER BY Godina DESC"),
                   {sifra, godina})) {
    return std::nullopt;
  }
  for (godine.moveFirst(); !godine.eof(); godine.moveNext()) {
    const QString g = godine.text(u"Godina").trimmed();
    if (aktivna(godine.value(u"Aktivno")) && IspravnaGodina(g))
      return PrethodnaGodina{g, godine.text(u"Baza"), godine.text(u"Konekcija")};
  }
  return std::nullopt;
}

QString PredlogFajlaNoveGodine(const QString& prethodniFajl, const QString& prethodnaGodina, const QString& godina) {
  const QFileInfo fajl(prethodniFajl);
  QString folder = fajl.absolutePath();
  if (QFileInfo(folder).fileName() == prethodnaGodina) folder = QFileInfo(folder).absolutePath();
  return folder + QLatin1Char('/') + godina + QLatin1Char('/') + fajl.completeBaseName() + QStringLiteral(".db");
}

QString PredlogBazeNoveGodine(const QString& prethodnaBaza, const QString& prethodnaGodina, const QString& godina) {
  if (prethodnaBaza.contains(prethodnaGodina)) return QString(prethodnaBaza).replace(prethodnaGodina, godina);
  return prethodnaBaza + QLatin1Char('_') + godina;
}

bool OtvoriGodinu(Connection& sistem, const QString& sifra, const QString& godina, const QString& nazivFirme,
                  PitanjaKorisniku& pitanja, const SusediOdrzavanja& susedi) {
  if (!IspravnaGodina(godina)) {
    pitanja.pitaj(QStringLiteral("Godina mora imati četiri cifre."), vbExclamation, QStringLiteral("Nova godina"),
                  QString());
    return false;
  }
  if (const std::optional<bool> dovrsena = dovrsiUpisanuGodinu(sistem, sifra, godina, pitanja, susedi))
    return *dovrsena;
  const auto ima = imaGodinu(sistem, sifra, godina, pitanja);
  if (!ima) return false;
  if (*ima) {
    if (pitanja.pitaj(
            QStringLiteral("Godina već postoji ali je trenutno neaktivna, da li želite da Arhivirate ovu godina"),
            vbYesNo + vbQuestion, QStringLiteral("Aktiviranje godine"), QString()) == vbYes &&
        !sistem.execute(QStringLiteral("UPDATE Godine SET Aktivno = ? WHERE Sifra = ? AND Godina = ?"),
                        {true, sifra, godina})) {
      kvarBaze(pitanja, sistem);
    }
    return false;
  }
  if (pitanja.pitaj(QStringLiteral("Otvaranje knjigovodstva za novu ") + godina +
                        QStringLiteral(" poslovnu godinu sa podlogom baze podataka koja je selektovana: ") + nazivFirme,
                    vbYesNo + vbQuestion + vbDefaultButton2, QStringLiteral("Nova poslovna godina"),
                    QString()) != vbYes) {
    return false;
  }
  return NovaGodina(sistem, sifra, godina, pitanja, susedi);
}

bool NovaGodina(Connection& sistem, const QString& sifra, const QString& godina, PitanjaKorisniku& pitanja,
                const SusediOdrzavanja& susedi) {
  if (!IspravnaGodina(godina)) {
    kvar(pitanja, QStringLiteral("Godina nije ispravna: ") + godina);
    return false;
  }
  if (const std::optional<bool> dovrsena = dovrsiUpisanuGodinu(sistem, sifra, godina, pitanja, susedi))
    return *dovrsena;
  const auto ima = imaGodinu(sistem, sifra, godina, pitanja);
  if (!ima) return false;
  if (*ima) {
    pitanja.pitaj(QStringLiteral("Godina već postoji ali je trenutno neaktivna, pozovite VRK za aktiviranje "
                                 "Arhiviranih godina"),
                  vbInformation, {}, QString());
    return false;
  }
  const auto prethodna = NadjiPrethodnuGodinu(sistem, sifra, godina);
  if (!prethodna) {
    kvar(pitanja,
         QStringLiteral("Ne postoji otvorena godina pre ") + godina + QStringLiteral(" za knjigovodstvo ") + sifra);
    return false;
  }
  return JeUgradjenaBaza(prethodna->baza) ? novaGodinaFajla(sistem, sifra, godina, *prethodna, pitanja, susedi)
                                          : novaGodinaServera(sistem, sifra, godina, *prethodna, pitanja, susedi);
}

std::optional<bool> ZauzmiOtvaranjeBaze(Connection& server, const QString& ime) {
  const auto zauzeto = server.scalar(QStringLiteral("SELECT pg_try_advisory_lock(hashtext(?))"),
                                     {QStringLiteral("Orsek nova baza ") + ime});
  if (!zauzeto) return std::nullopt;
  return zauzeto->toBool();
}

QString DovrsiOtvaranjeGodine(const QString& fajl, PitanjaKorisniku& pitanja) {
  if (!JeUgradjenaBaza(fajl) || !OznakaOtvaranja::postoji(fajl)) return {};
  const QString nedovrseno =
      QStringLiteral("Baza podataka ") + fajl + QStringLiteral(" je napravljena za novu godinu ");
  OznakaOtvaranja oznaka(fajl, false);
  switch (oznaka.stanje()) {
    case OznakaOtvaranja::Stanje::Nema:
      return {};
    case OznakaOtvaranja::Stanje::Zauzeta:
      return nedovrseno + QStringLiteral(
                              "koja se upravo otvara na drugoj radnoj stanici. Sačekajte da se otvaranje "
                              "završi, pa je otvorite.");
    case OznakaOtvaranja::Stanje::Greska: {
      const QString razlog = RazlogKorisnikaSistema(oznaka.kodGreske());
      return nedovrseno + QStringLiteral("čije otvaranje nije završeno, a ne može se završiti: ") +
             (razlog.isEmpty() ? QString::fromLocal8Bit(std::strerror(oznaka.kodGreske())) : razlog);
    }
    case OznakaOtvaranja::Stanje::Nova:
    case OznakaOtvaranja::Stanje::Ostavljena:
      break;
  }
  Connection sistem(gSysKonekcijaString.isEmpty() ? SistemskaBazaRadneStanice() : gSysKonekcijaString);
  const std::optional<bool> upisan = sistem.open() ? upisanFajl(sistem, fajl) : std::nullopt;
  if (!upisan) {
    return nedovrseno + QStringLiteral(
                            "čije otvaranje nije završeno, a sistemska baza podataka se ne može pročitati "
                            "da bi se završilo. Baza nije otvorena.");
  }
  if (*upisan) {
    // Registered, the year is whole: the compaction that the opening did not
    // get to leaves no earlier year's documents in its free pages.
    const IshodKompresije kompresija = KompresujSqliteFajl(fajl);
    if (kompresija.uspeh && !kompresija.rezervnaKopija.isEmpty()) QFile::remove(kompresija.rezervnaKopija);
    UkloniPrekinuteKopije(fajl);
    oznaka.ukloni();
    return {};
  }
  if (!ponisti(fajl, oznaka, pitanja))
    return nedovrseno + QStringLiteral("čije otvaranje nije završeno. Baza nije otvorena.");
  return nedovrseno + QStringLiteral("čije otvaranje nije bilo završeno, pa je uklonjena. Otvorite godinu ponovo.");
}

}  // namespace orsek
