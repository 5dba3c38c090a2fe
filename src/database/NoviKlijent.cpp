/*
 * Registers a new client in the system database and makes its first year database by copying a
 * blank. The order is check, register, let a neighbour edit the client's data, read the row back,
 * copy the blank, then store the final paths. Rows are written before the file exists, so a
 * failure up to and including the copy takes them out again through `ukloniKlijenta`. A second
 * database may follow when its blank is present; refusing it or failing to make it does not undo
 * the client. `Firma` holds one row for the client and `Godine` one for its year, and both carry
 * the database path.
 */
#include "database/NoviKlijent.h"

#include "database/NovaGodina.h"
#include "database/OtvoriNovogKorisnika.h"
#include "database/PodaciKlijenta.h"
#include "database/PraznaBaza.h"
#include "database/RazlogKorisnika.h"
#include "database/SusediOdrzavanja.h"
#include "foundation/BazaKompanije.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PrateciProgrami.h"
#include "foundation/PravaPristupa.h"
#include "foundation/RadnaBaza.h"
#include "foundation/Recordset.h"
#include "foundation/Settings.h"
#include "foundation/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace orsek {
namespace {

const QString kOznaka = QStringLiteral("frmKnj.NoviKorisnik");
const QString kNaslov = QStringLiteral("Novi korisnik");

// A missing or NULL `Aktivno` counts as inactive, so such a client gets the notice about archived
// books.
bool aktivna(const QVariant& v) {
  return v.isValid() && !v.isNull() && v.toBool();
}

// Both paths are made absolute and cleaned first, so ".." cannot lead out of the folder unnoticed.
// The added slash stops a sibling from matching: "/baze2/a.db" is not inside "/baze". The folder
// itself does not count as inside.
bool unutar(const QString& putanja, const QString& folder) {
  const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  return QDir::cleanPath(QFileInfo(putanja).absoluteFilePath()).startsWith(f + QLatin1Char('/'));
}

// The client's rows, when its database could not be made.
void ukloniKlijenta(Connection& sistem, const QString& sifra, const QString& godina) {
  Transaction t(sistem);
  // The commit is reached only when both deletes succeed, so a client is not left with just one of
  // its two rows removed.
  if (sistem.execute(QStringLiteral("DELETE FROM Godine WHERE Sifra = ? AND Godina = ?"), {sifra, godina}) &&
      sistem.execute(QStringLiteral("DELETE FROM Firma WHERE Sifra = ?"), {sifra}))
    t.commit();
}

// Adds the client and its first year in one transaction, stopping at the first step that fails.
// The new Id is the highest one plus 1, so an empty `Firma` starts at 1. The name is stored as "."
// until real data replaces it, and both rows get the same path.
bool registruj(Connection& sistem, const QString& sifra, const QString& godina, const QString& baza) {
  Transaction t(sistem);
  if (!t.isActive()) return false;
  const auto id = sistem.scalar(QStringLiteral("SELECT COALESCE(MAX(Id), 0) + 1 FROM Firma"));
  return id &&
         sistem.execute(QStringLiteral("INSERT INTO Firma (Id, Sifra, Firma, Baza, Konfiguracija, Aktivno) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                        {id->toInt(), sifra, QStringLiteral("."), baza, QStringLiteral("vrk"), true}) &&
         sistem.execute(QStringLiteral("INSERT INTO Godine (Sifra, Godina, Baza, Aktivno) VALUES (?, ?, ?, ?)"),
                        {sifra, godina, baza, true}) &&
         t.commit();
}

// The blank a client's year database is copied from.
QString izvorBazeKlijenta(PitanjaKorisniku& pitanja) {
  const QString poslovna = PutanjaBazeBlanko();
  if (QFileInfo(poslovna).isFile()) return poslovna;
  // The second choice is made on demand when its file is missing. The path is returned without
  // another look, so a blank that could not be made shows up as a failed copy in the caller.
  const QString plata = PutanjaPrazneBaze();
  if (!QFileInfo(plata).isFile()) NapraviPlataBlanko(pitanja);
  return plata;
}

// Opens the copied file on a connection of its own, local to this function, and writes the
// client's `Firma` row into it. `greska` is set only on failure and may be null.
bool upisiPodatkeFirme(const QString& fajl, const QVariantMap& red, QString* greska) {
  Connection baza(SastaviKonekciju(kPrefiksUgradjene, fajl, {}));
  const bool ok = baza.open() && UpisiFirmuUBazu(baza, red);
  if (!ok && greska != nullptr) *greska = baza.lastErrorText();
  return ok;
}

}  // namespace

// Accepts 1 to 20 letters or digits of any script, plus "_" and "-". Dots and slashes are refused,
// which matters because the code becomes part of a file name in `PutanjaBazeKlijenta`.
bool IspravnaSifraKlijenta(const QString& sifra) {
  static const QRegularExpression oblik(QStringLiteral("^[\\p{L}\\p{N}_-]{1,20}$"));
  return oblik.match(sifra).hasMatch();
}

// Each year has its own subfolder, and the year is repeated in the file name: code "ABC" and year
// "2024" give "2024/ABC2024.db" under `folder`.
QString PutanjaBazeKlijenta(const QString& folder, const QString& sifra, const QString& godina) {
  return joinPath(joinPath(folder, godina), sifra + godina + QStringLiteral(".db"));
}

QString PutanjaBazeBlanko() {
  return joinPath(FolderNovihBaza(), QStringLiteral("BazaBlanko.db"));
}

QString PutanjaPlataBlankoKlijenata() {
  return joinPath(joinPath(FolderNovihBaza(), QStringLiteral("Orsek")), QStringLiteral("PlataBlanko.db"));
}

// Asks first, with No as the default button; any answer but Yes ends here with nothing written.
bool NoviKorisnikDugme(Connection& sistem, const QString& sifra, const QString& godina, PitanjaKorisniku& pitanja,
                       const SusediOdrzavanja& susedi) {
  if (pitanja.pitaj(QStringLiteral("Otvaranje novog knjigovodstva u tekućoj godini: ") + godina,
                    vbYesNo + vbQuestion + vbDefaultButton2, kNaslov, QString()) != vbYes) {
    return false;
  }
  return NoviKorisnik(sistem, sifra, godina, pitanja, susedi);
}

bool NoviKorisnik(Connection& sistem, const QString& sifra, const QString& godina, PitanjaKorisniku& pitanja,
                  const SusediOdrzavanja& susedi) {
  if (!IspravnaSifraKlijenta(sifra) || !IspravnaGodina(godina)) {
    pitanja.pitaj(QStringLiteral("Šifra knjigovodstva može imati do 20 slova, cifara, '-' i '_', a godina četiri "
                                 "cifre."),
                  vbExclamation, kNaslov, QString());
    return false;
  }
  Recordset postojeca;
  // The comparison ignores case, so "abc" is refused when "ABC" exists. Inactive clients block
  // their code too, only with a different notice.
  if (!postojeca.open(sistem, QStringLiteral("SELECT Aktivno FROM Firma WHERE UPPER(Sifra) = UPPER(?)"), {sifra})) {
    pitanja.prijavi(greskaBaze(kOznaka, sistem));
    return false;
  }
  if (!postojeca.eof()) {
    pitanja.pitaj(aktivna(postojeca.value(u"Aktivno"))
                      ? QStringLiteral("Šifra knjigovodstva već postoji")
                      : QStringLiteral("Ova Šifra knjigovodstva već postoji ali je knjigovodstvo trenutno neaktivno. "
                                       "Pozovite VRK za aktiviranje Arhiviranih knjigovodstava"),
                  vbInformation, {}, QString());
    return false;
  }
  const QString folder = FolderNovihBaza();
  const QString putanja = PutanjaBazeKlijenta(folder, sifra, godina);
  const QString vecPostoji = QStringLiteral("Baza podataka pod imenom ") + putanja + QStringLiteral(" već postoji.");
  // Checked before anything is registered, so this exit has no rows to remove. The copy further
  // down reports an existing file again, since the target may have changed or appeared by then.
  if (QFileInfo::exists(putanja)) {
    pitanja.pitaj(vecPostoji, vbCritical, kNaslov, QString());
    return false;
  }
  if (!registruj(sistem, sifra, godina, putanja)) {
    pitanja.prijavi(greskaBaze(kOznaka, sistem));
    return false;
  }
  // The hook is optional and must run after `registruj`, because it works on a client that already
  // has its rows. The row is read only afterwards, so a name or path saved meanwhile is the one
  // used below.
  if (susedi.podaciFirme) susedi.podaciFirme(sifra, godina, true);

  PodaciKlijenta klijent;
  if (!klijent.Ucitaj(sistem, sifra) || !klijent.postoji()) {
    if (!klijent.postoji()) pitanja.prijavi(greskaBaze(kOznaka, sistem));
    ukloniKlijenta(sistem, sifra, godina);
    return false;
  }
  // The master record may name another file; it stays a database inside the data folder.
  QString cilj = klijent.vrednost(QStringLiteral("Baza")).toString().trimmed();
  // A path that is not an embedded database, or lies outside the data folder, is dropped in favour
  // of the standard one.
  if (!JeUgradjenaBaza(cilj) || !unutar(cilj, folder)) cilj = putanja;
  cilj = QDir::cleanPath(QFileInfo(cilj).absoluteFilePath());

  QString bazaOrsek = QStringLiteral("");  // written empty, not null, when none is made
  // This branch copies no blank and does not offer the second database, so `BazaOrsek` is stored
  // empty.
  if (JeIzvrsniFajl("TALMERA")) {
    PraznaObradaKorisnika(cilj);
  } else {
    QString opis;
    const QString izvor = izvorBazeKlijenta(pitanja);
    // The year's folder is usually new for the first client of a year, so it is made when absent;
    // on failure `opis` carries the reason to the report.
    bool ok = QFileInfo(QFileInfo(cilj).absolutePath()).isDir() ||
              NapraviFolderVlasnika(QFileInfo(cilj).absolutePath(), &opis);
    if (ok) {
      const IshodNoveBaze ishod = KopirajPraznuBazu(izvor, cilj);
      ok = ishod.uspeh;
      opis = ishod.postoji ? vecPostoji : ishod.opis;
    }
    // Only a copy of the fallback blank gets the client's data written here; a copy of
    // `PutanjaBazeBlanko` is left as copied.
    if (ok && izvor != PutanjaBazeBlanko()) ok = upisiPodatkeFirme(cilj, klijent.red(), &opis);
    if (!ok) {
      // `opis` equal to `vecPostoji` means the copy found a file already there. That file belongs
      // to someone else and must stay; anything else at the target is this attempt's own
      // unfinished copy and is deleted. Changing the text of `opis` on the way would break this
      // distinction.
      if (QFileInfo::exists(cilj) && opis != vecPostoji) QFile::remove(cilj);
      ukloniKlijenta(sistem, sifra, godina);
      pitanja.prijavi(greskaPostupka(kOznaka, kProviderFailure, opis));
      return false;
    }
    if (QFileInfo(PutanjaPlataBlankoKlijenata()).isFile()) {
      // Appending keeps the string non-null even when the call returns a null `QString`; plain
      // assignment would pass that null on to the UPDATE.
      bazaOrsek += NoviKorisnikOrsek(sistem, PutanjaPlataBlankoKlijenata(),
                                     klijent.vrednost(QStringLiteral("Firma")).toString(), sifra, pitanja);
    }
  }
  // `registruj` stored `putanja`, so the path is written again in both tables in case `cilj`
  // differs, together with the second database's path, known only now.
  Transaction t(sistem);
  if (!sistem.execute(QStringLiteral("UPDATE Firma SET Baza = ?, BazaOrsek = ? WHERE Sifra = ?"),
                      {cilj, bazaOrsek, sifra}) ||
      !sistem.execute(QStringLiteral("UPDATE Godine SET Baza = ? WHERE Sifra = ? AND Godina = ?"),
                      {cilj, sifra, godina}) ||
      !t.commit()) {
    pitanja.prijavi(greskaBaze(kOznaka, sistem));
  }
  return true;
}

// Offers the second database and returns its path, or an empty string when the user declines,
// cancels or the copy fails. The caller stores the result in `BazaOrsek`.
QString NoviKorisnikOrsek(Connection& sistem, const QString& plataBlanko, const QString& nazivFirme,
                          const QString& sifra, PitanjaKorisniku& pitanja) {
  const QString naslov = QStringLiteral("Otvaranje novog korisnika ZA ORSEK");
  if (pitanja.pitaj(QStringLiteral("Otvaranje baze podataka za ORSEK"), vbYesNo + vbQuestion,
                    QStringLiteral("Korisnik za Orsek"), QString()) != vbYes) {
    return {};
  }
  // The proposal ends with the client's code, which helps keep clients with the same name apart;
  // the user may type another.
  const QString predlog = OcistiNazivFirme(nazivFirme, true) + QLatin1Char('_') + sifra;
  // A name that is not allowed, too long or already taken brings the input box back with the same
  // proposal. An empty answer, a failed copy or a finished one leaves the loop.
  for (;;) {
    // A cancelled input box, like an empty answer, makes no database.
    const QString odgovor =
        pitanja.unesiTekst(naslov, QStringLiteral("Unesite naziv baze podataka za novog korisnika - ORSEK"), predlog)
            .value_or(QString());
    const ProveraImenaBaze provera = ProveriImeNoveBaze(odgovor);
    if (provera.stanje == ImeNoveBaze::Prazno) return {};
    if (provera.stanje == ImeNoveBaze::Nedozvoljeno) {
      pitanja.pitaj(QStringLiteral("Naziv baze podataka nije ispravan. Unesite drugi naziv."), vbExclamation, naslov,
                    QString());
      continue;
    }
    // The new database is placed beside the blank it is copied from.
    const QString cilj = joinPath(QFileInfo(plataBlanko).absolutePath(), provera.ime);
    // The length is tested on the longest name that goes with the database, not on the database
    // path alone, so a path that fits by itself may still be refused.
    if (PredugackaPutanja(NajduzeImeUzBazu(cilj))) {
      pitanja.pitaj(kPredugackaBaza, vbExclamation, naslov, QString());
      continue;
    }
    const IshodNoveBaze ishod = KopirajPraznuBazu(plataBlanko, cilj);
    if (ishod.postoji) {
      pitanja.pitaj(QStringLiteral("Baza podataka pod imenom ") + cilj + QStringLiteral(" već postoji."), vbExclamation,
                    naslov, QString());
      continue;
    }
    if (!ishod.uspeh) {
      pitanja.pitaj(QStringLiteral("Greska kod otvaranja novog korisnika U MODULU ORSEK ") +
                        QString::number(ishod.broj) + QLatin1Char('\n') + ishod.opis,
                    vbInformation, {}, QString());
      return {};
    }
    pitanja.pitaj(QString::fromUtf8(kNovaFirmaOtvorena), vbInformation, programTitle(), QString());
    PodaciKlijenta klijent;
    QString opis;
    // The copy already exists at this point, so a failure to write the client's data is told to
    // the user but the path is still returned and the file kept.
    if (!klijent.Ucitaj(sistem, sifra) || !upisiPodatkeFirme(cilj, klijent.red(), &opis)) {
      pitanja.pitaj(QStringLiteral("Greska kod otvaranja novog korisnika U MODULU ORSEK ") +
                        QString::number(kProviderFailure) + QLatin1Char('\n') + opis,
                    vbInformation, {}, QString());
    }
    return cilj;
  }
}

}  // namespace orsek
