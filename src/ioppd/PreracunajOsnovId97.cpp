#include "ioppd/PreracunajOsnovId97.h"

#include "calculation/PomocneObracuna.h"
#include "calculation/PorezPoSkali.h"
#include "calculation/Stope.h"
#include "foundation/BulkInsert.h"
#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"
#include "ioppd/UpitiIOPPD.h"

#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace orsek {

Money PorezSkale(const Stope& s, int godina, const Money& b) {
  // The scale the lines withhold by, band edges and rounding alike: a row
  // that states a line's tax states the very figure the line withheld.
  if (godina < 2022) return Money();
  return PorezPoSkali(b, s).porez();
}

Money Porez97(const Stope& s, int godina, const Money& bruto, const Money& placeno, const Money& ranije) {
  const Money porez = PorezSkale(s, godina, ranije + bruto) - PorezSkale(s, godina, ranije) - placeno;
  return porez > Money() ? porez : Money();
}

bool Ima97(const Money& prag, const Money& ranije, const Money& bruto) {
  return !bruto.isZero() && ranije + bruto > prag;
}

void ProsiriPeriod(QVariant& od, QVariant& doDana, const QVariant& redOd, const QVariant& redDo) {
  const std::optional<QDate> rOd = kaoDatum(redOd), rDo = kaoDatum(redDo);
  if (rOd) {
    const std::optional<QDate> d = kaoDatum(od);
    if (!d || *rOd < *d) od = *rOd;
  }
  if (rDo) {
    const std::optional<QDate> d = kaoDatum(doDana);
    if (!d || *rDo > *d) doDana = *rDo;
  }
}

Money PrirezPoreza(const Stope& s, const Money& porez) {
  return proizvodKolicnik(porez, s.gStopaPrireza, Money::fromUnits(100), 2);
}

Money Prag97(const Stope& s) {
  return s.gPorezOslobodjen.rounded(0, Rounding::HalfAwayFromZero);
}

namespace {

/// What an employee's lines of the header's runs hold beside their rows: the
/// tax they count as already paid, and the month's earlier pay they were
/// taxed on top of (the least of the header's runs: the pay before them).
struct PlacenoRanije {
  Money placeno;
  Money ranije;
};

/// An employee whose scaled gross passes the threshold, with what his
/// basis-97 row takes from the register (nothing when he is not in it).
struct Zbir97 {
  QString radnik;
  Money bruto;
  Money neto;
  bool uRegistru = false;
  QVariant jmbg;
  QString prezimeIIme;
  QVariant od, doDana;  ///< the first start and last end of the employee's rows
};

/// The employees of the header whose scaled gross passes `prag` and whom
/// the basis-97 pass has something to do for (`zaRadnika` of the code is
/// true), read in one grouped pass that goes forward only, so that no more
/// than these few values of each employee stay in memory; nullopt on a failure.
std::optional<std::vector<Zbir97>> zbiroviIznadPraga(Connection& k, int zaglavljeId, const QString& radnik,
                                                     const Money& prag, const std::map<QString, PlacenoRanije>& linije,
                                                     const std::function<bool(const Zbir97&)>& zaRadnika) {
  QString sql = QStringLiteral(
                    "SELECT i.Radnik, SUM(i.Bruto), SUM(i.Neto), r.Radnik, r.JMBG, r.Prezime, r.Ime, "
                    "MIN(i.PeriodOd), MAX(i.PeriodDo) "
                    "FROM IOPPD i LEFT JOIN Radnik r ON r.Radnik = i.Radnik "
                    "WHERE i.ZaglavljeID = ? AND i.") +
                skaliraniOsnov(k);
  QVariantList p{zaglavljeId};
  if (!radnik.isEmpty()) {
    sql += QStringLiteral(" AND i.Radnik = ?");
    p << radnik;
  }
  // The register's columns are one employee's for the whole group. SQLite
  // takes them from the group's rows as they are, so it groups by the key the
  // rows are read in and sorts nothing; the server wants them in the grouping.
  const QString grupa = k.kind() == DbKind::Server ? QStringLiteral("i.Radnik, r.Radnik, r.JMBG, r.Prezime, r.Ime")
                                                   : QStringLiteral("i.Radnik");
  QSqlQuery q = k.newQuery();
  q.setForwardOnly(true);
  if (!q.prepare(sql + QStringLiteral(" GROUP BY ") + grupa + QStringLiteral(" ORDER BY i.Radnik"))) {
    k.recordError(q.lastError());
    return std::nullopt;
  }
  k.bindAll(q, p);
  if (!q.exec()) {
    k.recordError(q.lastError());
    return std::nullopt;
  }
  std::vector<Zbir97> zbirovi;
  while (q.next()) {
    const Money bruto = Money::fromVariant(q.value(1)).value_or(Money());
    const auto l = linije.find(q.value(0).toString());
    if (!Ima97(prag, l == linije.end() ? Money() : l->second.ranije, bruto)) continue;
    Zbir97 zbir{q.value(0).toString(), bruto, {}, !q.value(3).isNull(), {}, {}, {}, {}};
    if (!zaRadnika(zbir)) continue;
    zbir.neto = Money::fromVariant(q.value(2)).value_or(Money());
    ProsiriPeriod(zbir.od, zbir.doDana, q.value(7), q.value(8));
    // The identity and name go only to the row of an employee of the register.
    if (zbir.uRegistru) {
      zbir.jmbg = q.value(4);
      zbir.prezimeIIme = q.value(5).toString() + u' ' + q.value(6).toString();
    }
    zbirovi.push_back(std::move(zbir));
  }
  if (q.lastError().isValid()) {
    k.recordError(q.lastError());
    return std::nullopt;
  }
  return zbirovi;
}

bool upisi97(Connection& k, const Stope& stope, int zaglavljeId, int brojObracuna, const QString& radnik,
             bool ponistiPorez) {
  const Money prag = Prag97(stope);
  // The rows the header already has.
  std::set<QString> ima97;
  {
    Statement postojeci(k, QStringLiteral("SELECT Radnik FROM IOPPD WHERE ZaglavljeID = ? AND OsnovID = 97"));
    if (!postojeci.execute({zaglavljeId})) return false;
    while (postojeci.next()) ima97.insert(postojeci.value(0).toString());
  }
  // What the lines of the header's runs count as paid and were taxed on top of, by employee.
  std::map<QString, PlacenoRanije> linije;
  {
    Statement upit(k, QStringLiteral("SELECT o.Radnik, SUM(o.UPlacenPorez), MIN(o.KumulativPre) FROM Obracun o "
                                     "WHERE o.Broj IN (SELECT i.Broj FROM IOPPD i WHERE i.ZaglavljeID = ?) "
                                     "GROUP BY o.Radnik"));
    if (!upit.execute({zaglavljeId})) return false;
    while (upit.next())
      linije[upit.value(0).toString()] = {Money::fromVariant(upit.value(1)).value_or(Money()),
                                          Money::fromVariant(upit.value(2)).value_or(Money())};
  }
  // An employee outside the register without a row of his own gets nothing
  // here unless his tax is to be taken off, so he is not kept.
  const std::optional<std::vector<Zbir97>> zbirovi =
      zbiroviIznadPraga(k, zaglavljeId, radnik, prag, linije,
                        [&](const Zbir97& z) { return z.uRegistru || ponistiPorez || ima97.count(z.radnik) != 0; });
  if (!zbirovi) return false;
  if (zbirovi->empty()) return true;
  Recordset z;
  if (!z.open(k, QStringLiteral("SELECT Godina, Mjesec FROM IOPDobr WHERE ZaglavljeID = ?"), {zaglavljeId}))
    return false;
  Recordset o0;
  if (!o0.open(k,
               QStringLiteral("SELECT Od, ") + kolonaDo(k) + QStringLiteral(" AS DoDana FROM Obracun0 WHERE Broj = ?"),
               {brojObracuna}))
    return false;
  if (o0.eof() || z.eof()) {
    k.recordFailure(kProviderFailure, QStringLiteral("Obračun %1 ne postoji.").arg(brojObracuna));
    return false;
  }
  const int godina = z.text(u"Godina").toInt();
  const std::optional<QVariant> grupa = k.scalar(QStringLiteral("SELECT KontirId FROM IOPPDOsnov WHERE OsnovID = 97"));
  if (!grupa) return false;

  // A fill writes a row for every employee of the register: prepared once and
  // bound straight through the driver, as the fill's own rows are.
  BulkInsert dodaj(k, QStringLiteral("IOPPD"),
                   QStringLiteral("ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, PIB, PrezimeIIme, PeriodOd, "
                                  "PeriodDo, Bruto, Porez, PIO, Zdravstvo, Nezaposleni, PPIO, PZdravstvo, "
                                  "PNezaposleni, PFondRada, Prirez, Neto, Broj, Status, izvor, KontirId")
                       .split(QStringLiteral(", ")));
  const QVariant nula(0);
  const QVariant izObracuna(QStringLiteral("obracun"));
  // What every new row shares, read once; amounts go as amounts, stored as
  // a statement stores their text.
  const QVariant godinaReda = z.value(u"Godina"), mesecReda = z.value(u"Mjesec");
  const QVariant od = o0.value(u"Od"), doDana = o0.value(u"DoDana");
  const auto iznos = [](const Money& m) { return QVariant::fromValue(m); };
  Statement izmeni(k, QStringLiteral("UPDATE IOPPD SET Bruto = ?, Porez = ?, Neto = ?, Prirez = ?, PeriodOd = ?, "
                                     "PeriodDo = ? WHERE Radnik = ? AND ZaglavljeID = ? AND OsnovID = 97"));
  Statement ponisti(k, QStringLiteral("UPDATE IOPPD SET Porez = 0, Prirez = 0 WHERE ZaglavljeID = ? AND Radnik = ? "
                                      "AND OsnovID <> 97 AND ") +
                           skaliraniOsnov(k));
  for (const Zbir97& zbir : *zbirovi) {
    const Money& b = zbir.bruto;
    const Money& n = zbir.neto;
    const auto l = linije.find(zbir.radnik);
    const PlacenoRanije pr = l == linije.end() ? PlacenoRanije{} : l->second;
    const Money porez = Porez97(stope, godina, b, pr.placeno, pr.ranije);
    // The municipality's surtax rate, as on the employee's other rows and
    // on the payment orders.
    const Money prirez = PrirezPoreza(stope, porez);
    const QString& r = zbir.radnik;
    // The employee's own period, as his rows carry it.
    const QVariant periodOd = zbir.od.isValid() ? zbir.od : od;
    const QVariant periodDo = zbir.doDana.isValid() ? zbir.doDana : doDana;
    if (ima97.count(r) != 0) {
      if (!izmeni.execute({b.toSqlValue(), porez.toSqlValue(), n.toSqlValue(), prirez.toSqlValue(), periodOd, periodDo,
                           r, zaglavljeId}))
        return false;
    } else if (zbir.uRegistru) {
      // Only an employee of the register gets the row.
      if (!dodaj.insert({zaglavljeId,
                         godinaReda,
                         mesecReda,
                         r,
                         97,
                         zbir.jmbg,
                         zbir.prezimeIIme,
                         periodOd,
                         periodDo,
                         iznos(b),
                         iznos(porez),
                         nula,
                         nula,
                         nula,
                         nula,
                         nula,
                         nula,
                         nula,
                         iznos(prirez),
                         iznos(n),
                         brojObracuna,
                         1,
                         izObracuna,
                         *grupa}))
        return false;
      ima97.insert(r);
    }
    if (ponistiPorez && !ponisti.execute({zaglavljeId, r})) return false;
  }
  return dodaj.finish();
}

}  // namespace

bool PreracunajOsnovId97(Connection& k, const Stope& stope, int zaglavljeId, int brojObracuna, const QString& radnik,
                         bool ponistiPorez) {
  Transaction t(k);
  return t.isActive() && upisi97(k, stope, zaglavljeId, brojObracuna, radnik, ponistiPorez) && t.commit();
}

}  // namespace orsek
