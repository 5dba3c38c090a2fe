#include "database/NovaGodina.h"

#include "database/KopijaBaze.h"
#include "database/OtvoriNovogKorisnika.h"
#include "database/PitanjaOdrzavanja.h"
#include "database/PrazniBazu.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/Poruka.h"
#include "foundation/PravaPristupa.h"
#include "foundation/RadnaBaza.h"
#include "foundation/Recordset.h"
#include "foundation/SistemskaBaza.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

namespace orsek {
namespace {

const QString kOznaka = QStringLiteral("frmKnj.NovaGodina");

bool aktivna(const QVariant& v) {
  return v.isValid() && !v.isNull() && v.toBool();
}

void greska(const QString& opis) {
  PrijaviGresku(kOznaka, kProviderFailure, opis, true, true, nullptr);
}

// Whether Godine has a row for the client and year, active or not; nullopt
// when the read fails, which is reported.
std::optional<bool> imaGodinu(Connection& sistem, const QString& sifra, const QString& godina) {
  const auto broj =
      sistem.scalar(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Sifra = ? AND Godina = ?"), {sifra, godina});
  if (!broj) {
    PrijaviGreskuBaze(kOznaka, sistem);
    return std::nullopt;
  }
  return broj->toInt() > 0;
}

bool upisiGodinu(Connection& sistem, const QString& sifra, const QString& godina, const QString& baza,
                 const PrethodnaGodina& prethodna) {
  return sistem.execute(
      QStringLiteral("INSERT INTO Godine (Sifra, Godina, Baza, BazaStara, Konekcija, Aktivno) VALUES (?, ?, ?, ?, ?, ?)"),
      {sifra, godina, baza, prethodna.baza, prethodna.konekcija.isEmpty() ? QVariant() : QVariant(prethodna.konekcija),
       true});
}

// The mark of an opening under way, beside the new year's file: made before
// the copy, removed once the year is complete. A year opening killed between
// its steps leaves it, and the next attempt knows the file and the row of
// Godine as its own unfinished work.
QString oznakaOtvaranja(const QString& fajl) {
  return fajl + QStringLiteral(".otvaranje");
}

bool nedovrsena(const QString& fajl) {
  return QFileInfo::exists(oznakaOtvaranja(fajl));
}

// Undoes an unfinished opening: its row of Godine (when it names this file),
// the file, the compaction's copy, the temporary file of a copy cut off and the
// mark. False when the row stays.
bool ukloniNedovrsenu(Connection& sistem, const QString& sifra, const QString& godina, const QString& fajl) {
  if (!sistem.execute(QStringLiteral("DELETE FROM Godine WHERE Sifra = ? AND Godina = ? AND Baza = ?"),
                      {sifra, godina, fajl})) {
    PrijaviGreskuBaze(kOznaka, sistem);
    return false;
  }
  for (const QString& f : {fajl + QStringLiteral("-journal"), fajl + QStringLiteral(".bak"), fajl})
    QFile::remove(f);
  UkloniPrekinuteKopije(QFileInfo(fajl).absolutePath());
  QFile::remove(oznakaOtvaranja(fajl));
  return true;
}

// A registered year whose opening was cut off is undone, to be made again;
// false when that fails (reported).
bool ukloniNedovrsenuGodinu(Connection& sistem, const QString& sifra, const QString& godina) {
  const std::optional<QVariant> baza =
      sistem.scalar(QStringLiteral("SELECT Baza FROM Godine WHERE Sifra = ? AND Godina = ?"), {sifra, godina});
  if (!baza || !JeUgradjenaBaza(baza->toString()) || !nedovrsena(baza->toString())) return true;
  return ukloniNedovrsenu(sistem, sifra, godina, baza->toString());
}

// The mark a new year's database on the server carries from its making until
// the year is registered: it names the client and the year, so an attempt
// drops only the database its own year's opening left unfinished.
QString oznakaBaze(const QString& sifra, const QString& godina) {
  return QStringLiteral("Orsek: nedovrseno otvaranje godine %1 knjigovodstva %2").arg(godina, sifra);
}

bool unutar(const QString& putanja, const QString& folder) {
  const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  return QDir::cleanPath(QFileInfo(putanja).absoluteFilePath()).startsWith(f + QLatin1Char('/'));
}

bool novaGodinaFajla(Connection& sistem, const QString& sifra, const QString& godina, const PrethodnaGodina& prethodna,
                     const PitanjaOdrzavanja& pitanja) {
  const QString predlog = PredlogFajlaNoveGodine(prethodna.baza, prethodna.godina, godina);
  // The proposal's folder holds the year folders; the answer stays inside it.
  const QString osnova = QFileInfo(QFileInfo(predlog).absolutePath()).absolutePath();
  QString odgovor = pitanja
                        .unesi(QStringLiteral("Kreiranje baze podataka za novu godinu pod imenom: ") + predlog,
                               QStringLiteral("Nova godina"), predlog)
                        .trimmed();
  if (odgovor.isEmpty()) return false;
  if (!odgovor.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) || !unutar(odgovor, osnova) ||
      odgovor.contains(QLatin1String("/../"))) {
    pitanja.pitaj(QStringLiteral("Baza podataka nove godine mora biti fajl \".db\" u folderu ") + osnova, vbExclamation,
                  QStringLiteral("Nova godina"));
    return false;
  }
  odgovor = QDir::cleanPath(QFileInfo(odgovor).absoluteFilePath());
  // The file's path travels in the connection string: a name it would cut
  // (a ';' or a quote) would open another file, or none.
  if (ConnectionString(SastaviKonekciju(kPrefiksUgradjene, odgovor, {})).dataSource() != odgovor) {
    pitanja.pitaj(QStringLiteral("Naziv fajla ") + odgovor +
                      QStringLiteral(" se ne može koristiti za bazu podataka (znakovi ; i \" nisu dozvoljeni)."),
                  vbExclamation, QStringLiteral("Nova godina"));
    return false;
  }
  QGuiApplication::processEvents();
  const QString folder = QFileInfo(odgovor).absolutePath();
  QString opis;
  if (!QFileInfo(folder).isDir() && !NapraviFolderVlasnika(folder, &opis)) {
    greska(opis);
    return false;
  }
  if (nedovrsena(odgovor) && !ukloniNedovrsenu(sistem, sifra, godina, odgovor)) return false;
  if (QFileInfo::exists(odgovor)) {
    pitanja.pitaj(QStringLiteral("Baza podataka pod imenom ") + odgovor +
                      QStringLiteral(" POSTOJI!!! NEMOŽETE NASTAVITI POSTUPAK OTVARANJA GODINE!"),
                  vbCritical, {});
    return false;
  }
  // The copy is emptied before the year is registered: a registered year
  // never holds the earlier years' documents. Whatever fails, or is killed,
  // on the way leaves the mark, and with it no year.
  QFile oznaka(oznakaOtvaranja(odgovor));
  if (!oznaka.open(QIODevice::WriteOnly) || oznaka.write((sifra + u' ' + godina).toUtf8()) < 0 || !oznaka.flush()) {
    greska(oznaka.errorString());
    return false;
  }
  oznaka.close();
  bool upisana = KopirajBazuFajla(prethodna.baza, odgovor, false, &opis);
  if (!upisana) greska(opis);
  upisana = upisana && IsprazniGodinu(odgovor, godina);
  if (upisana && !upisiGodinu(sistem, sifra, godina, odgovor, prethodna)) {
    PrijaviGreskuBaze(kOznaka, sistem);
    upisana = false;
  }
  if (!upisana) {
    // A year that could not be emptied or registered is no year: nothing stays.
    ukloniNedovrsenu(sistem, sifra, godina, odgovor);
    return false;
  }
  PostaviNovuGodinu(odgovor, sifra, godina, pitanja);
  QFile::remove(oznakaOtvaranja(odgovor));
  return true;
}

bool novaGodinaServera(Connection& sistem, const QString& sifra, const QString& godina,
                       const PrethodnaGodina& prethodna, const PitanjaOdrzavanja& pitanja) {
  const QString konekcija = KonekcijaZaGodinu(sifra, prethodna.godina);
  if (konekcija.isEmpty()) {
    greska(QStringLiteral("Baza podataka godine ") + prethodna.godina + QStringLiteral(" se ne može otvoriti."));
    return false;
  }
  ConnectionString stara(konekcija);
  const QString staroIme = stara.catalog();
  const QString predlog = PredlogBazeNoveGodine(staroIme, prethodna.godina, godina);
  const QString odgovor = pitanja
                              .unesi(QStringLiteral("Kreiranje baze podataka za novu godinu pod imenom: ") + predlog,
                                     QStringLiteral("Nova godina"), predlog)
                              .trimmed();
  if (odgovor.isEmpty()) return false;
  if (!isSqlIdentifier(odgovor)) {
    pitanja.pitaj(QStringLiteral("Naziv baze podataka nije ispravan: ") + odgovor, vbExclamation,
                  QStringLiteral("Nova godina"));
    return false;
  }
  ConnectionString odrzavanje(konekcija);
  odrzavanje.setValue(QStringLiteral("Initial Catalog"), QStringLiteral("postgres"));
  Connection server(odrzavanje.toString());
  if (!server.open()) {
    PrijaviGreskuBaze(kOznaka, server);
    return false;
  }
  // The comment of the database, empty when it has none; no row when there
  // is no database of that name.
  const auto ima = server.scalar(
      QStringLiteral("SELECT COALESCE(shobj_description(oid, 'pg_database'), '') FROM pg_database WHERE datname = ?"),
      {odgovor});
  if (!ima) {
    PrijaviGreskuBaze(kOznaka, server);
    return false;
  }
  auto navodnici = [](const QString& ime) { return QLatin1Char('"') + ime + QLatin1Char('"'); };
  const QString oznaka = oznakaBaze(sifra, godina);
  // The year is not registered (the caller has seen to that): a database
  // carrying this year's mark is what an opening cut off after making it
  // left behind, and it is made again. Any other database is not ours to drop.
  if (ima->isValid() && ima->toString() == oznaka) {
    if (!server.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + navodnici(odgovor))) {
      PrijaviGreskuBaze(kOznaka, server);
      return false;
    }
  } else if (ima->isValid()) {
    pitanja.pitaj(QStringLiteral("Baza podataka pod imenom ") + odgovor +
                      QStringLiteral(" POSTOJI!!! NEMOŽETE NASTAVITI POSTUPAK OTVARANJA GODINE!"),
                  vbCritical, {});
    return false;
  }
  // The template may have no other session: the working connection lets it go.
  if (gKonekcija) gKonekcija->close();
  if (!server.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(navodnici(odgovor), navodnici(staroIme)))) {
    PrijaviGreskuBaze(kOznaka, server);
    return false;
  }
  // CREATE DATABASE cannot share a transaction with anything, so the mark
  // follows it at once; a kill between the two leaves an unmarked database,
  // which the next attempt refuses like any other.
  const QString oznaci = QStringLiteral("COMMENT ON DATABASE %1 IS ").arg(navodnici(odgovor));
  if (!server.execute(oznaci + QLatin1Char('\'') + QString(oznaka).replace(QLatin1Char('\''), QStringLiteral("''")) +
                      QLatin1Char('\''))) {
    PrijaviGreskuBaze(kOznaka, server);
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
  bool uspeh = IsprazniGodinu(nova.toString(), godina);
  if (uspeh && !upisiGodinu(sistem, sifra, godina, novaLokacija, prethodna)) {
    PrijaviGreskuBaze(kOznaka, sistem);
    uspeh = false;
  }
  if (!uspeh) {
    server.executeTolerant(QStringLiteral("DROP DATABASE IF EXISTS ") + navodnici(odgovor));
    return false;
  }
  // Registered, the year is complete: its database is no longer anyone's to drop.
  if (!server.execute(oznaci + QStringLiteral("NULL"))) PrijaviGreskuBaze(kOznaka, server);
  return PostaviNovuGodinu(nova.toString(), sifra, godina, pitanja);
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
                  const PitanjaOdrzavanja& pitanja) {
  if (!IspravnaGodina(godina)) {
    pitanja.pitaj(QStringLiteral("Godina mora imati četiri cifre."), vbExclamation, QStringLiteral("Nova godina"));
    return false;
  }
  if (!ukloniNedovrsenuGodinu(sistem, sifra, godina)) return false;
  const auto ima = imaGodinu(sistem, sifra, godina);
  if (!ima) return false;
  if (*ima) {
    if (pitanja.pitaj(
            QStringLiteral("Godina već postoji ali je trenutno neaktivna, da li želite da Arhivirate ovu godina"),
            vbYesNo + vbQuestion, QStringLiteral("Aktiviranje godine")) == vbYes &&
        !sistem.execute(QStringLiteral("UPDATE Godine SET Aktivno = ? WHERE Sifra = ? AND Godina = ?"),
                        {true, sifra, godina})) {
      PrijaviGreskuBaze(kOznaka, sistem);
    }
    return false;
  }
  if (pitanja.pitaj(QStringLiteral("Otvaranje knjigovodstva za novu ") + godina +
                        QStringLiteral(" poslovnu godinu sa podlogom baze podataka koja je selektovana: ") + nazivFirme,
                    vbYesNo + vbQuestion + vbDefaultButton2, QStringLiteral("Nova poslovna godina")) != vbYes) {
    return false;
  }
  return NovaGodina(sistem, sifra, godina, pitanja);
}

bool NovaGodina(Connection& sistem, const QString& sifra, const QString& godina, const PitanjaOdrzavanja& pitanja) {
  if (!IspravnaGodina(godina)) {
    greska(QStringLiteral("Godina nije ispravna: ") + godina);
    return false;
  }
  if (!ukloniNedovrsenuGodinu(sistem, sifra, godina)) return false;
  const auto ima = imaGodinu(sistem, sifra, godina);
  if (!ima) return false;
  if (*ima) {
    pitanja.pitaj(QStringLiteral("Godina već postoji ali je trenutno neaktivna, pozovite VRK za aktiviranje "
                                 "Arhiviranih godina"),
                  vbInformation, {});
    return false;
  }
  const auto prethodna = NadjiPrethodnuGodinu(sistem, sifra, godina);
  if (!prethodna) {
    greska(QStringLiteral("Ne postoji otvorena godina pre ") + godina + QStringLiteral(" za knjigovodstvo ") + sifra);
    return false;
  }
  return JeUgradjenaBaza(prethodna->baza) ? novaGodinaFajla(sistem, sifra, godina, *prethodna, pitanja)
                                          : novaGodinaServera(sistem, sifra, godina, *prethodna, pitanja);
}

}  // namespace orsek
