/*
 * Finds the bookkeeping database of a company and year through the system database. OtvoriVrkSys
 * opens that database, NadjiKnjigovodstvo looks up the row in it, and KonekcijaKnjigovodstva
 * builds the connection text from the values found.
 */
#include "payments/Knjigovodstvo.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/SistemskaBaza.h"

namespace orsek {

std::unique_ptr<Connection> OtvoriVrkSys(PitanjaKorisniku& pitanja) {
  const QString tekst = GetVrkSysConnString(pitanja);
  if (tekst.isEmpty()) return nullptr;
  auto sistemska = std::make_unique<Connection>(tekst);
  if (!OtvoriIProcitaj(*sistemska)) return nullptr;
  return sistemska;
}

std::optional<Knjigovodstvo> NadjiKnjigovodstvo(Connection& sistemska, const QString& sifra, const QString& godina) {
  Recordset proba;
  // The condition is never true, so no rows are read, yet the columns are known: this tells
  // whether the table has "Konekcija" before the real query names it.
  if (!proba.open(sistemska, QStringLiteral("SELECT * FROM Godine WHERE 1 = 0"))) return std::nullopt;
  const bool imaKonekciju = proba.hasField(u"Konekcija");
  Recordset rs;
  const QString sql = QStringLiteral(
                          "SELECT g.baza%1, f.Firma FROM Godine g INNER JOIN Firma f ON g.Sifra = f.Sifra "
                          "WHERE g.Sifra = ? AND g.Godina = ?")
                          .arg(imaKonekciju ? QStringLiteral(", g.Konekcija") : QString());
  // The year comes in two digits: "24" is looked up as "2024". A failed query and a missing row
  // both give nullopt.
  if (!rs.open(sistemska, sql, {sifra, QStringLiteral("20") + godina}) || rs.eof()) return std::nullopt;
  Knjigovodstvo k;
  k.baza = rs.text(u"baza");
  k.firma = rs.text(u"Firma");
  if (imaKonekciju) k.konekcija = rs.text(u"Konekcija");
  return k;
}

QString KonekcijaKnjigovodstva(const QString& baza, const QString& konekcija) {
  return SastaviKonekcijuGodine(baza.trimmed(), konekcija);
}

}  // namespace orsek
