#include "calculation/RanijiObracuniMeseca.h"

#include "calculation/PeriodRada.h"
#include "foundation/Connection.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlTipovi.h"
#include "foundation/Statement.h"

namespace orsek {

namespace {

// The lines `o` of the earlier runs `z` of the month of run `t`. The runs are
// found first, among the headers, and their lines by their number: written as
// a join, the engine may walk the lines of every earlier run of every month
// (the lines' key starts with the run's number, which is only known to be
// lower) and so grow slower with each month the company keeps.
const QString kLinijeRanijihObracuna = QStringLiteral(
    "FROM Obracun o WHERE o.Broj IN (SELECT z.Broj FROM Obracun0 z JOIN Obracun0 t ON t.Godina = z.Godina AND "
    "t.Mesec = z.Mesec WHERE t.Broj = ? AND z.Broj < t.Broj)");

// Of those, the lines that record the days they paid.
const QString kLinijeSaDanima =
    kLinijeRanijihObracuna + QStringLiteral(" AND o.ZaposlenOd IS NOT NULL AND o.ZaposlenDo IS NOT NULL");

// The fund hours and the start earnings of the lines `o`, summed.
const QString kPlacenoULinijama = QStringLiteral(
    "SUM(COALESCE(o.RedovanRadSati, 0) + COALESCE(o.VanRadaSati, 0) + COALESCE(o.GodisnjiSati, 0) + "
    "COALESCE(o.PraznikSati, 0) + COALESCE(o.BolovanjeDo60Sati, 0) + COALESCE(o.BolovanjeOd60Sati, 0) + "
    "COALESCE(o.PorodiljeSati, 0)) AS Sati, SUM(COALESCE(o.BrutoTopliObrok, 0)) AS Startna ");

// Whether the earlier line `o` paid days of the line `c`: it pays, and its
// days or those of `c` are not known, or they share a day. The SQL form of
// PlaceniDaniMeseca::platili, for one line: the empty line of someone not
// employed then, and the first employment of someone hired again later in
// the month, paid none of the days of a second employment.
QString platiliDaneSql() {
  return LinijaPlacaSql(QStringLiteral("o")) +
         QStringLiteral(
             " AND (o.ZaposlenOd IS NULL OR o.ZaposlenDo IS NULL OR c.ZaposlenOd IS NULL OR c.ZaposlenDo IS NULL OR "
             "(o.ZaposlenOd <= c.ZaposlenDo AND o.ZaposlenDo >= c.ZaposlenOd))");
}

Money iznos(const QVariant& v) {
  return Money::fromVariant(v).value_or(Money());
}

}  // namespace

std::optional<std::map<QString, PlacenoUMesecu>> PlacenoRanijeUMesecu(Connection& konekcija, int broj) {
  // Only lines that paid: an empty line's hours off work are no hours of the
  // month paid.
  Statement upit(konekcija, QStringLiteral("SELECT o.Radnik, ") + kPlacenoULinijama + kLinijeRanijihObracuna +
                                QStringLiteral(" AND ") + LinijaPlacaSql(QStringLiteral("o")) +
                                QStringLiteral(" GROUP BY o.Radnik"));
  if (!upit.execute({broj})) return std::nullopt;
  std::map<QString, PlacenoUMesecu> placeno;
  while (upit.next()) placeno[upit.value(0).toString()] = {iznos(upit.value(1)), iznos(upit.value(2))};
  return placeno;
}

std::optional<std::optional<LinijaKasnijegObracuna>> LinijaKasnijegObracunaRadnika(Connection& konekcija, int broj,
                                                                                   const QString& radnik) {
  // The header, whether the month has an earlier run, how many lines the
  // person has on them, and those of them that paid the days of his line
  // summed (one row however many there are).
  Statement upit(
      konekcija,
      QStringLiteral("SELECT h.Fond, h.Rad, h.Praznik, (SELECT COUNT(*) FROM Obracun0 z WHERE z.Godina = "
                     "h.Godina AND z.Mesec = h.Mesec AND z.Broj < h.Broj), p.Sati, p.Startna, p.Platile, (SELECT "
                     "COUNT(*) ") +
          kLinijeRanijihObracuna + QStringLiteral(" AND o.Radnik = ?) FROM Obracun0 h, (SELECT ") + kPlacenoULinijama +
          QStringLiteral(", COUNT(o.Radnik) AS Platile ") + kLinijeRanijihObracuna +
          QStringLiteral(
              " AND o.Radnik = ? AND EXISTS (SELECT 1 FROM Obracun c WHERE c.Broj = ? AND c.Radnik = ? AND ") +
          platiliDaneSql() + QStringLiteral(")) p WHERE h.Broj = ?"));
  if (!upit.execute({broj, radnik, broj, radnik, broj, radnik, broj})) return std::nullopt;
  const std::optional<LinijaKasnijegObracuna> prvi;
  if (!upit.next()) {
    if (upit.failed()) return std::nullopt;
    return prvi;
  }
  if (iznos(upit.value(3)).isZero()) return prvi;
  // Days of the month no earlier run paid him (a second employment, or a
  // hiring after an empty line) are paid as the month's first run pays them,
  // as the generation makes his line.
  if (!iznos(upit.value(7)).isZero() && iznos(upit.value(6)).isZero()) return prvi;
  return LinijaKasnijegObracuna{
      iznos(upit.value(0)), iznos(upit.value(1)), iznos(upit.value(2)), {iznos(upit.value(4)), iznos(upit.value(5))}};
}

std::optional<std::map<QString, Money>> RanijeIsplateMeseca(Connection& konekcija, int broj) {
  Statement upit(konekcija, QStringLiteral("SELECT o.Radnik, SUM(CASE WHEN o.Status = 2 THEN 0 ELSE "
                                           "COALESCE(o.Ukupno, 0) END) ") +
                                kLinijeRanijihObracuna + QStringLiteral(" GROUP BY o.Radnik"));
  if (!upit.execute({broj})) return std::nullopt;
  std::map<QString, Money> ranije;
  while (upit.next()) ranije[upit.value(0).toString()] = Money::fromVariant(upit.value(1)).value_or(Money());
  return ranije;
}

std::optional<std::map<QString, PlaceniDaniMeseca>> RanijiDaniMeseca(Connection& konekcija, int broj) {
  const QString saDanima = QStringLiteral("o.ZaposlenOd IS NOT NULL AND o.ZaposlenDo IS NOT NULL");
  Statement upit(
      konekcija,
      QStringLiteral("SELECT o.Radnik, MIN(CASE WHEN %1 THEN o.ZaposlenOd END), MAX(CASE WHEN %1 THEN "
                     "o.ZaposlenDo END), MAX(o.StazGodina), SUM(CASE WHEN %1 THEN 0 ELSE 1 END) ")
              .arg(saDanima) +
          kLinijeRanijihObracuna +
          QStringLiteral(" AND ((%1) OR %2) GROUP BY o.Radnik").arg(saDanima, LinijaPlacaSql(QStringLiteral("o"))));
  if (!upit.execute({broj})) return std::nullopt;
  std::map<QString, PlaceniDaniMeseca> dani;
  while (upit.next()) {
    PlaceniDaniMeseca& d = dani[upit.value(0).toString()];
    const std::optional<QDate> od = kaoDatum(upit.value(1)), doDana = kaoDatum(upit.value(2));
    if (od && doDana) d.dani = PeriodRada{*od, *doDana};
    d.bezDana = upit.value(4).toInt() > 0;
    // The years are held in a decimal column.
    if (const std::optional<Money> godine = Money::fromVariant(upit.value(3)))
      d.stazGodina = static_cast<int>(godine->wholeUnits());
  }
  return dani;
}

QString URaduObracunaSql(DbKind kind) {
  return QStringLiteral("(Radnik.Aktivan <> %1 OR Radnik.Radnik IN (SELECT o.Radnik %2))")
      .arg(LogickaVrednostSql(kind, false), kLinijeSaDanima);
}

}  // namespace orsek
