/*
 * Turns the company held in globals into a row of table Firma and such a row back into globals.
 * KreirajFirmu runs the statement from SqlTabeleFirma and inserts the current globals inside one
 * transaction. In the other direction UcitajFirmu copies the recordset's current row into the same
 * globals and rebuilds the caption through SastaviNazivKnjige. Since the globals are the shared
 * state, they must hold the right company before KreirajFirmu is called.
 */
#include "foundation/Firma.h"

#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/ProzoriTemelja.h"
#include "foundation/Recordset.h"
#include "foundation/SqlTipovi.h"
#include "foundation/Transaction.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace orsek {
namespace {

// The text columns of Firma after Sifra, in the order of the table, with their sizes.
const std::vector<std::pair<const char*, int>> kTekstKolone = {
    {"Firma", 150}, {"Ime", 255},  {"Mesto", 20},      {"Adresa", 50},      {"ZiroRacun", 50}, {"Telefon", 50},
    {"Slika", 100}, {"Baza", 250}, {"BazaOrsek", 250}, {"MaticniBroj", 15}, {"RegBroj", 15},   {"Registracija", 30},
};
// Kept apart from the first list because DatumRegistracije, a date and not text, stands between
// the two in the table.
const std::vector<std::pair<const char*, int>> kTekstKolonePosleDatuma = {
    {"SifraDelatnosti", 6}, {"Fax", 20},        {"PIB", 13},      {"SifraPoslovnice", 3}, {"ZiroRacun1", 22},
    {"ZiroRacun2", 22},     {"ZiroRacun3", 22}, {"Banka", 30},    {"Banka1", 30},         {"Banka2", 30},
    {"Banka3", 30},         {"Opstina", 30},    {"Direktor", 50}, {"PIBRadnika", 13},     {"email", 50},
};

// A text written to a column: an empty global is an empty text, never a null.
QVariant tekst(const QString& vrednost) {
  return vrednost.isNull() ? QVariant(QStringLiteral("")) : QVariant(vrednost);
}

}  // namespace

// Each pair of the two lists becomes one definition, so {"PIB", 13} gives "PIB VARCHAR(13)". A
// text column added to a list reaches the new table, but the INSERT in KreirajFirmu and the reads
// in UcitajFirmu name their columns themselves.
QString SqlTabeleFirma(DbKind kind) {
  QStringList kolone;
  kolone << QStringLiteral("Id INTEGER NOT NULL") << QStringLiteral("Sifra VARCHAR(20) NOT NULL");
  for (const auto& [ime, duzina] : kTekstKolone)
    kolone << QStringLiteral("%1 VARCHAR(%2)").arg(QLatin1String(ime)).arg(duzina);
  kolone << QStringLiteral("DatumRegistracije ") + TipDatumaSql(kind);
  for (const auto& [ime, duzina] : kTekstKolonePosleDatuma)
    kolone << QStringLiteral("%1 VARCHAR(%2)").arg(QLatin1String(ime)).arg(duzina);
  // The default has to be a literal of the column's own type: TRUE on the server, 1 on the other
  // kind.
  kolone << QStringLiteral("Aktivno %1 DEFAULT %2")
                .arg(TipLogickiSql(kind), kind == DbKind::Server ? QStringLiteral("TRUE") : QStringLiteral("1"));
  // KreirajFirmu does not insert this column, so its row gets the default, the same value
  // UcitajFirmu falls back to.
  kolone << QStringLiteral("Konfiguracija VARCHAR(10) DEFAULT 'vrk'");
  kolone << QStringLiteral("CONSTRAINT PK_Firme PRIMARY KEY (Id)");
  return QStringLiteral("CREATE TABLE Firma (") + kolone.join(QStringLiteral(", ")) + QStringLiteral(")");
}

bool KreirajFirmu(Connection& konekcija) {
  if (!konekcija.isOpen() && !konekcija.open()) return false;
  // Remembered before 0 can turn into 1 below, so that a failed insert or commit can put it back.
  const int raniji = gFirmaId;
  Transaction transakcija(konekcija);
  if (!transakcija.isActive()) return false;
  if (!konekcija.execute(SqlTabeleFirma(konekcija.kind()))) return false;
  if (gFirmaId == 0) gFirmaId = 1;
  // Values are bound by position: their order must follow the column list here, which differs from
  // the table's (Adresa comes before Mesto). Columns not named, such as Baza, Opstina and
  // DatumRegistracije, stay null.
  const bool upisano = konekcija.execute(
      QStringLiteral("INSERT INTO Firma (Id, Sifra, Firma, Ime, Adresa, Mesto, ZiroRacun, Telefon, Slika, "
                     "MaticniBroj, Fax, PIB, SifraPoslovnice, RegBroj, SifraDelatnosti, ZiroRacun1, ZiroRacun2, "
                     "ZiroRacun3, Banka, Banka1, Banka2, Banka3, Direktor, PIBRadnika, Aktivno) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
      {gFirmaId,
       tekst(gFirmaSifra),
       tekst(gFirmaNaziv),
       tekst(gFirmaIme),
       tekst(gFirmaAdresa),
       tekst(gFirmaMesto),
       tekst(gFirmaZiroRacun),
       tekst(gFirmaTelefon),
       tekst(gFirmaSlika),
       tekst(gFirmaMaticniBroj),
       tekst(gFirmaFax),
       tekst(gFirmaPIB),
       tekst(gFirmaSifraPoslovnice),
       tekst(gFirmaRegBroj),
       tekst(gFirmaSifraDelatnosti),
       tekst(gFirmaZiroRacun1),
       tekst(gFirmaZiroRacun2),
       tekst(gFirmaZiroRacun3),
       tekst(gFirmaBanka),
       tekst(gFirmaBanka1),
       tekst(gFirmaBanka2),
       tekst(gFirmaBanka3),
       tekst(gFirmaDirektor),
       tekst(gFirmaPIBRadnika),
       true});
  if (upisano && transakcija.commit()) return true;
  // The table went with the rolled-back transaction, so the company number does too.
  gFirmaId = raniji;
  return false;
}

// "Alfa", "Bar", "12" and "2025" give "Alfa - Bar 12 / 2025"; with an empty place the result is
// "Alfa 12 / 2025".
QString SastaviNazivKnjige(const QString& naziv, const QString& mesto, const QString& sifra, const QString& godina) {
  QString naslov = naziv;
  if (!mesto.isEmpty()) naslov += QStringLiteral(" - ") + mesto;
  return naslov + QLatin1Char(' ') + sifra + QStringLiteral(" / ") + godina;
}

void UcitajFirmu(Recordset* rs) {
  if (rs == nullptr) return;
  // Set before the row is read, so the previous company's configuration does not carry over when
  // the column is missing or empty.
  gFirmaKonfiguracija = QStringLiteral("vrk");

  // Without a current row nothing can be read: the globals keep their values
  // and only the caption is built again.
  if (rs->isOpen() && !rs->bof() && !rs->eof()) {
    // Returns false and leaves the target untouched when the recordset has no such column.
    auto procitaj = [rs](QStringView kolona, QString& cilj) {
      if (!rs->hasField(kolona)) return false;
      cilj = rs->text(kolona);
      return true;
    };
    bool sveProcitano = true;
    const std::pair<QStringView, QString*> osnovne[] = {
        {u"Firma", &gFirmaNaziv},
        {u"Ime", &gFirmaIme},
        {u"Adresa", &gFirmaAdresa},
        {u"Mesto", &gFirmaMesto},
        {u"ZiroRacun", &gFirmaZiroRacun},
        {u"Telefon", &gFirmaTelefon},
        {u"Slika", &gFirmaSlika},
        {u"MaticniBroj", &gFirmaMaticniBroj},
        {u"Fax", &gFirmaFax},
        {u"PIB", &gFirmaPIB},
    };
    // procitaj stands to the left of && so that it still runs after an earlier column was missing;
    // swapped, the first gap would stop the remaining reads.
    for (const auto& [kolona, cilj] : osnovne) sveProcitano = procitaj(kolona, *cilj) && sveProcitano;
    // Older company tables have no tax number; the registration number stands in for it.
    if (!sveProcitano) procitaj(u"MaticniBroj", gFirmaPIB);

    procitaj(u"SifraPoslovnice", gFirmaSifraPoslovnice);
    procitaj(u"RegBroj", gFirmaRegBroj);
    procitaj(u"Sifra", gFirmaSifra);
    // A null Id keeps the earlier number.
    if (rs->hasField(u"Id") && !rs->isNull(u"Id")) gFirmaId = rs->integer(u"Id");
    procitaj(u"SifraDelatnosti", gFirmaSifraDelatnosti);

    // ZiroRacun1 decides for the whole group: without it the other accounts and the banks keep
    // their values too.
    if (rs->hasField(u"ZiroRacun1")) {
      const std::pair<QStringView, QString*> racuni[] = {
          {u"ZiroRacun1", &gFirmaZiroRacun1}, {u"ZiroRacun2", &gFirmaZiroRacun2}, {u"ZiroRacun3", &gFirmaZiroRacun3},
          {u"Banka", &gFirmaBanka},           {u"Banka1", &gFirmaBanka1},         {u"Banka2", &gFirmaBanka2},
          {u"Banka3", &gFirmaBanka3},
      };
      for (const auto& [kolona, cilj] : racuni) procitaj(kolona, *cilj);
    }
    procitaj(u"Direktor", gFirmaDirektor);
    if (rs->hasField(u"Konfiguracija")) {
      const QString konfiguracija = rs->text(u"Konfiguracija");
      if (!konfiguracija.isEmpty()) gFirmaKonfiguracija = konfiguracija;
    }
    procitaj(u"PIBRadnika", gFirmaPIBRadnika);
  }

  gNazivKnjige = SastaviNazivKnjige(gFirmaNaziv, gFirmaMesto, gFirmaSifra, gRadnaGodina);
  PrikaziStatus(gNazivKnjige);
}

}  // namespace orsek
