#include "ioppd/PreracunajOsnovId97.h"

#include "calculation/PomocneObracuna.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"
#include "ioppd/UpitiIOPPD.h"

#include <map>
#include <set>

namespace orsek {

Money PorezSkale(const Stope& s, int godina, const Money& b) {
  if (godina < 2022 || b <= s.gPorezOslobodjen) return Money();
  if (b <= s.gPorezGornjaGranica) return (b - s.gPorezOslobodjen).percent(s.gPorezStopa2).rounded(2);
  return (b - s.gPorezGornjaGranica).percent(s.gPorezStopa3).rounded(2) +
         (s.gPorezGornjaGranica - s.gPorezOslobodjen).percent(s.gPorezStopa2);
}

Money PrirezPoreza(const Stope& s, const Money& porez) {
  return proizvodKolicnik(porez, s.gStopaPrireza, Money::fromUnits(100), 2);
}

namespace {

bool upisi97(Connection& k, const Stope& stope, int zaglavljeId, int brojObracuna, const QString& radnik,
             bool ponistiPorez) {
  // The threshold is the tax-free amount as a whole number.
  const Money prag = stope.gPorezOslobodjen.rounded(0, Rounding::HalfAwayFromZero);
  QString sql = QStringLiteral("SELECT Radnik, SUM(Bruto) AS Bruto, SUM(Neto) AS Neto FROM IOPPD "
                               "WHERE ZaglavljeID = ? AND ") +
                skaliraniOsnov(k);
  QVariantList p{zaglavljeId};
  if (!radnik.isEmpty()) {
    sql += QStringLiteral(" AND Radnik = ?");
    p << radnik;
  }
  Recordset rs;
  if (!rs.open(k, sql + QStringLiteral(" GROUP BY Radnik ORDER BY Radnik"), p)) return false;
  Recordset z;
  if (!z.open(k, QStringLiteral("SELECT Godina, Mjesec FROM IOPDobr WHERE ZaglavljeID = ?"), {zaglavljeId}))
    return false;
  Recordset o0;
  if (!o0.open(k, QStringLiteral("SELECT Od, ") + kolonaDo(k) + QStringLiteral(" AS DoDana FROM Obracun0 WHERE Broj = ?"),
               {brojObracuna}))
    return false;
  bool ima = false;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) ima = ima || rs.money(u"Bruto") > prag;
  if (!ima) return true;
  if (o0.eof() || z.eof()) {
    k.recordFailure(kProviderFailure, QStringLiteral("Obračun %1 ne postoji.").arg(brojObracuna));
    return false;
  }
  const int godina = z.text(u"Godina").toInt();
  // The employees' names and the rows the header already has, read once.
  Recordset radnici;
  QString uslov;
  QVariantList pr;
  if (!radnik.isEmpty()) {
    uslov = QStringLiteral(" WHERE Radnik = ?");
    pr << radnik;
  }
  if (!radnici.open(k, QStringLiteral("SELECT Radnik, JMBG, Prezime, Ime FROM Radnik") + uslov, pr)) return false;
  std::map<QString, int> redRadnika;
  for (radnici.moveFirst(); !radnici.eof(); radnici.moveNext()) redRadnika[radnici.text(u"Radnik")] = radnici.position();
  Recordset postojeci;
  if (!postojeci.open(k, QStringLiteral("SELECT Radnik FROM IOPPD WHERE ZaglavljeID = ? AND OsnovID = 97"),
                      {zaglavljeId}))
    return false;
  std::set<QString> ima97;
  for (postojeci.moveFirst(); !postojeci.eof(); postojeci.moveNext()) ima97.insert(postojeci.text(u"Radnik"));
  const std::optional<QVariant> grupa =
      k.scalar(QStringLiteral("SELECT KontirId FROM IOPPDOsnov WHERE OsnovID = 97"));
  if (!grupa) return false;

  Statement dodaj(k, QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, PIB, "
                                    "PrezimeIIme, PeriodOd, PeriodDo, Bruto, Porez, PIO, Zdravstvo, Nezaposleni, "
                                    "PPIO, PZdravstvo, PNezaposleni, PFondRada, Prirez, Neto, Broj, Status, izvor, "
                                    "KontirId) VALUES (?, ?, ?, ?, 97, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, ?, ?, "
                                    "?, 1, 'obracun', ?)"));
  Statement izmeni(k, QStringLiteral("UPDATE IOPPD SET Bruto = ?, Porez = ?, Neto = ?, Prirez = ? "
                                     "WHERE Radnik = ? AND ZaglavljeID = ? AND OsnovID = 97"));
  Statement ponisti(k, QStringLiteral("UPDATE IOPPD SET Porez = 0, Prirez = 0 WHERE ZaglavljeID = ? AND Radnik = ? "
                                      "AND OsnovID <> 97 AND ") +
                           skaliraniOsnov(k));
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    const Money b = rs.money(u"Bruto");
    if (b <= prag) continue;
    const Money n = rs.money(u"Neto");
    const Money porez = PorezSkale(stope, godina, b);
    // The municipality's surtax rate, as on the employee's other rows and
    // on the payment orders.
    const Money prirez = PrirezPoreza(stope, porez);
    const QString r = rs.text(u"Radnik");
    if (ima97.count(r) != 0) {
      if (!izmeni.execute({b.toSqlValue(), porez.toSqlValue(), n.toSqlValue(), prirez.toSqlValue(), r, zaglavljeId}))
        return false;
    } else if (const auto nadjen = redRadnika.find(r); nadjen != redRadnika.end()) {
      // Only an employee of the register gets the row.
      const RecordView v(radnici, nadjen->second);
      if (!dodaj.execute({zaglavljeId, z.value(u"Godina"), z.value(u"Mjesec"), r, v.value(u"JMBG"),
                          v.value(u"Prezime").toString() + u' ' + v.value(u"Ime").toString(), o0.value(u"Od"),
                          o0.value(u"DoDana"), b.toSqlValue(), porez.toSqlValue(), prirez.toSqlValue(),
                          n.toSqlValue(), brojObracuna, *grupa}))
        return false;
      ima97.insert(r);
    }
    if (ponistiPorez && !ponisti.execute({zaglavljeId, r})) return false;
  }
  return true;
}

}  // namespace

bool PreracunajOsnovId97(Connection& k, const Stope& stope, int zaglavljeId, int brojObracuna, const QString& radnik,
                         bool ponistiPorez) {
  Transaction t(k);
  return t.isActive() && upisi97(k, stope, zaglavljeId, brojObracuna, radnik, ponistiPorez) && t.commit();
}

}  // namespace orsek
