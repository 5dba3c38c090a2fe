/*
 * Keeps the yearly employee card table Karton and supplies the queries that show it. DopuniKarton
 * brings an older table to the columns the other code names, so it has to succeed before
 * PrepisUKarton or the view queries run on such a table. PrepisUKarton then sums the payroll runs
 * by year, month and employee into Karton, and UpitPogledaKartona builds the row and totals
 * queries over the result. The remaining functions give the totals' names, the column titles and
 * an employee's name.
 */
#include "annual/KartonRadnika.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"

namespace orsek {

// Probes for columns with selects that return no rows, so a failure means the column is absent.
// The probes come before the transaction because on PostgreSQL a failed statement would make the
// rest of that transaction unusable.
bool DopuniKarton(Connection& k) {
  const bool bolovanje = k.executeTolerant(QStringLiteral("SELECT BolovanjeSati FROM Karton WHERE 1 = 0"));
  const bool id = k.executeTolerant(QStringLiteral("SELECT id FROM Karton WHERE 1 = 0"));
  // A failed probe is an expected answer, so its error must not remain for a caller to read as a
  // real one.
  k.clearErrors();
  if (bolovanje && !id) return true;
  Transaction t(k);
  if (!t.isActive()) return false;
  if (!bolovanje) {
    // Both columns are added in one transaction, which is why probing BolovanjeSati alone is
    // enough. Existing rows get 0 from the default.
    for (const char* kolona : {"BolovanjeSati", "Bolovanje"})
      if (!k.execute(
              QStringLiteral("ALTER TABLE Karton ADD %1 NUMERIC(19,4) NULL DEFAULT 0").arg(QLatin1String(kolona))))
        return false;
  }
  if (id && !k.execute(QStringLiteral("ALTER TABLE Karton RENAME COLUMN id TO Radnik"))) return false;
  return t.commit();
}

IshodPrepisa PrepisUKarton(Connection& k) {
  IshodPrepisa ishod;
  // Takes the error from the connection at the moment of failure. Error number 0 is replaced by
  // kProviderFailure, so a failed result never carries the number that means no error.
  auto neuspeh = [&] {
    ishod.uspeh = false;
    ishod.greska = k.lastErrorNumber() != 0 ? k.lastErrorNumber() : kProviderFailure;
    ishod.opis = k.lastErrorText();
    return ishod;
  };
  Transaction t(k);
  if (!t.isActive()) return neuspeh();
  // Runs of the same month merge: net sums of 300 and 200 for one employee in 2024/05 give one row
  // of 500. The reads below go by position, so the order of the select list matters.
  Statement izvor(
      k,
      QStringLiteral("SELECT Obracun0.Godina, Obracun0.Mesec, Obracun.Radnik, SUM(Obracun.Neto), SUM(Obracun.Bruto), "
                     "SUM(Obracun.RedovanRadSati + Obracun.PraznikSati + Obracun.GodisnjiSati), "
                     "SUM(Obracun.BolovanjeOd60Sati) + SUM(Obracun.BolovanjeDo60Sati) + SUM(Obracun.PorodiljeSati), "
                     "SUM(Obracun.BolovanjeOd60) + SUM(Obracun.BolovanjeDo60) + SUM(Obracun.Porodilje) "
                     "FROM Obracun0 LEFT JOIN Obracun ON Obracun0.Broj = Obracun.Broj "
                     "GROUP BY Obracun0.Godina, Obracun0.Mesec, Obracun.Radnik"));
  if (!izvor.execute()) return neuspeh();
  // The update overwrites rather than adds, so copying again does not double the amounts.
  Statement izmena(k, QStringLiteral("UPDATE Karton SET Sif_sati = '001', sati = ?, iznos = ?, bruto = ?, "
                                     "BolovanjeSati = ?, Bolovanje = ? WHERE Radnik = ? AND god = ? AND mes = ?"));
  // The parameters stand in the same order as in the update, so one value list serves both
  // statements.
  Statement dodaj(k, QStringLiteral("INSERT INTO Karton (sati, iznos, bruto, BolovanjeSati, Bolovanje, Radnik, god, "
                                    "mes, Sif_sati) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '001')"));
  // A null sum stays null; a value that Money cannot read becomes zero.
  auto iznos = [](const QVariant& v) -> QVariant {
    return v.isNull() ? QVariant() : Money::fromVariant(v).value_or(Money()).toSqlValue();
  };
  while (izvor.next()) {
    // A run header without lines has no employee to copy.
    if (izvor.value(2).isNull()) {
      // Counts year and month groups, not runs: two empty runs of one month count once.
      ++ishod.preskoceno;
      continue;
    }
    const QVariantList vrednosti{iznos(izvor.value(5)),     iznos(izvor.value(3)),    iznos(izvor.value(4)),
                                 iznos(izvor.value(6)),     iznos(izvor.value(7)),    izvor.value(2).toString(),
                                 izvor.value(0).toString(), izvor.value(1).toString()};
    if (!izmena.execute(vrednosti)) return neuspeh();
    // Inserts only when the update matched no row for that employee, year and month.
    if (izmena.rowsAffected() == 0 && !dodaj.execute(vrednosti)) return neuspeh();
    ++ishod.redova;
  }
  if (!t.commit()) return neuspeh();
  ishod.uspeh = true;
  return ishod;
}

// Returns the row query, the totals query and one parameter list that fits both, year first. The
// employee is used only by the KartonRadnika view.
UpitKartona UpitPogledaKartona(PogledKartona pogled, const QString& godina, const QString& radnik) {
  const QString zbir = QStringLiteral(
      "SELECT SUM(sati), SUM(iznos), SUM(bruto), SUM(BolovanjeSati) AS BolovanjeSati, "
      "SUM(Bolovanje) AS BolovanjeBruto FROM Karton WHERE god = ?");
  switch (pogled) {
    case PogledKartona::Kartoni:
      return {QStringLiteral("SELECT Radnik.Radnik, Radnik.Prezime, Radnik.Ime, Karton.mes AS Mesec, Karton.sati AS "
                             "Sati, Karton.iznos AS Neto, Karton.bruto AS Bruto, Karton.BolovanjeSati, "
                             "Karton.Bolovanje AS BolovanjeBruto FROM Karton LEFT JOIN Radnik ON Karton.Radnik = "
                             "Radnik.Radnik WHERE Karton.god = ? ORDER BY Karton.Radnik, Karton.mes"),
              zbir,
              {godina}};
    case PogledKartona::KartonRadnika:
      // The table's own column names: the rows are edited in place.
      return {QStringLiteral("SELECT Karton.Radnik, Karton.god, Karton.mes, Karton.sati, Karton.iznos, Karton.bruto, "
                             "Karton.BolovanjeSati, Karton.Bolovanje FROM Karton WHERE Karton.god = ? AND "
                             "Karton.Radnik = ? ORDER BY Karton.mes"),
              zbir + QStringLiteral(" AND Radnik = ?"),
              {godina, radnik}};
    case PogledKartona::M4:
      return {QStringLiteral("SELECT Radnik.Radnik, Radnik.Prezime, Radnik.Ime, SUM(Karton.sati) AS Sati, "
                             "SUM(Karton.iznos) AS Neto, SUM(Karton.bruto) AS Bruto, SUM(Karton.BolovanjeSati) AS "
                             "BolovanjeSati, SUM(Karton.Bolovanje) AS BolovanjeBruto FROM Karton LEFT JOIN Radnik ON "
                             "Karton.Radnik = Radnik.Radnik WHERE Karton.god = ? GROUP BY Radnik.Radnik, "
                             "Radnik.Prezime, Radnik.Ime ORDER BY Radnik.Radnik"),
              zbir,
              {godina}};
  }
  return {};
}

// The order follows the totals query's columns, the first three of which have no alias there.
const std::array<const char*, 5>& KoloneZbirovaKartona() {
  static const std::array<const char*, 5> kolone{"Sati", "Neto", "Bruto", "BolovanjeSati", "BolovanjeBruto"};
  return kolone;
}

// Compares whole names without regard to case, so "bolovanjesati" becomes "BolovanjeSati" and
// "iznos" becomes "Neto". The raw columns of the KartonRadnika view thus get the same titles as
// the aliased ones; an unlisted name comes back unchanged.
QString NaslovKoloneKartona(const QString& polje) {
  // The server gives the names in small letters.
  static const std::pair<const char*, const char*> naslovi[] = {{"god", "Godina"},
                                                                {"mes", "Mesec"},
                                                                {"iznos", "Neto"},
                                                                {"Bolovanje", "BolovanjeBruto"},
                                                                {"Radnik", "Radnik"},
                                                                {"Prezime", "Prezime"},
                                                                {"Ime", "Ime"},
                                                                {"Godina", "Godina"},
                                                                {"Mesec", "Mesec"},
                                                                {"Sati", "Sati"},
                                                                {"Neto", "Neto"},
                                                                {"Bruto", "Bruto"},
                                                                {"BolovanjeSati", "BolovanjeSati"},
                                                                {"BolovanjeBruto", "BolovanjeBruto"}};
  for (const auto& [ime, naslov] : naslovi)
    if (polje.compare(QLatin1String(ime), Qt::CaseInsensitive) == 0) return QLatin1String(naslov);
  return polje;
}

bool OtvoriImeRadnika(Connection& konekcija, const QString& radnik, Recordset& rs) {
  return rs.open(konekcija, QStringLiteral("SELECT Prezime, Ime FROM Radnik WHERE Radnik = ?"), {radnik});
}

}  // namespace orsek
