/*
 * Computes a run's figures per workplace coefficient and carries them into the UZ form.
 * SaberiPoKoeficijentima groups the run's lines, writes each group's count and sum to Koef and
 * returns the totals. PopuniUZPosleOZ stores those totals in Rekgod under the run's accrual month,
 * reads the month before from the same table and writes both side by side into UZ. PopuniUZ does
 * the two in a row; a caller that already has the sums can start at the second.
 */
#include "forms/ObrasciOZUZ.h"

#include "forms/KontekstObrazaca.h"
#include "forms/RedObrasca.h"

#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/Recordset.h"

#include <algorithm>
#include <map>

namespace orsek {
namespace {

/// The figures of one workplace coefficient among the run's lines.
struct GrupaKoeficijenta {
  // Counts only lines with a coefficient of their own, whereas neto takes in every line of the
  // group.
  int brojRadnika = 0;
  Money neto, ocr;
};

}  // namespace

// Works in three passes: group the lines in memory, match the groups to the rows of Koef while
// adding up the totals, then write Koef. Nothing is written until both reads are done.
std::optional<SumeOZ> SaberiPoKoeficijentima(const KontekstObrazaca& k) {
  Connection& c = k.konekcija;
  const std::optional<ZaglavljeObrasca> z = CitajZaglavljeObrasca(c, k.tekuci.gTekuciBroj);
  if (!z) return std::nullopt;
  SumeOZ sume{BrojkeOZ{}, z->osnovica};
  BrojkeOZ& b = sume.brojke;

  // Every line with a net takes part, also one whose employee or workplace
  // is missing (its group has no coefficient and matches no Koef row).
  Recordset linije;
  if (!linije.open(
          c,
          QStringLiteral("SELECT RadnaMesta.koef_zak AS Koef0, Obracun.Koeficijent AS Koef, Obracun.Neto AS Neto "
                         "FROM Obracun LEFT JOIN Radnik ON Radnik.Radnik = Obracun.Radnik "
                         "LEFT JOIN RadnaMesta ON RadnaMesta.RadnoMesto = Radnik.RadnoMesto "
                         "WHERE Obracun.Broj = ? AND Obracun.Neto <> 0"),
          {z->broj}))
    return std::nullopt;
  std::map<Money, GrupaKoeficijenta> grupe;
  // The smallest and largest net are those of every such line.
  bool prva = true;
  for (; !linije.eof(); linije.moveNext()) {
    const Money neto = IznosPolja(linije.value(u"Neto"));
    // Taken before the skips below, so a line without a workplace coefficient still counts for the
    // smallest and largest net. The first line sets both; starting from 0 would keep the minimum
    // at 0 for positive nets.
    b.netoMin = prva ? neto : std::min(b.netoMin, neto);
    b.netoMax = prva ? neto : std::max(b.netoMax, neto);
    prva = false;
    if (linije.isNull(u"Koef0")) continue;
    GrupaKoeficijenta& g = grupe[IznosPolja(linije.value(u"Koef0"))];
    g.neto += neto;
    // A line without its own coefficient has already added its net to the group, but it is not
    // counted and adds nothing to ocr.
    if (linije.isNull(u"Koef")) continue;
    ++g.brojRadnika;
    // The line's own coefficient times the run's base: 1.5 with a base of 20000 adds 30000. The
    // workplace coefficient only chooses the group.
    g.ocr += IznosPolja(linije.value(u"Koef")).multiplied(z->osnovica);
  }

  Recordset koef;
  if (!koef.open(c, QStringLiteral("SELECT koefic FROM Koef ORDER BY Grupa"))) return std::nullopt;
  // Koef has no key: the rows of one coefficient take the same figures.
  std::map<std::optional<Money>, GrupaKoeficijenta> upisati;
  for (; !koef.eof(); koef.moveNext()) {
    const std::optional<Money> koefic =
        koef.isNull(u"koefic") ? std::nullopt : std::optional<Money>(IznosPolja(koef.value(u"koefic")));
    // A Koef row without a coefficient is looked up as 0 and so takes the group of coefficient 0,
    // if there is one.
    const auto g = grupe.find(koefic.value_or(Money()));
    const GrupaKoeficijenta nadjena = g == grupe.end() ? GrupaKoeficijenta{} : g->second;
    // Stored also when no group was found, so that figures left from an earlier run are
    // overwritten with zeros.
    upisati[koefic] = nadjena;
    if (g == grupe.end()) continue;
    // Only groups with a row in Koef reach the totals, so netoUkupno can be less than the net of
    // all lines.
    b.sumaKoefOsnovica += nadjena.ocr;
    b.brojRadnika = static_cast<std::int16_t>(b.brojRadnika + nadjena.brojRadnika);
    b.netoUkupno += nadjena.neto;
  }
  for (const auto& [koefic, g] : upisati) {
    // A comparison with NULL by "=" matches nothing, so the row without a coefficient needs its
    // own statement.
    const bool ok = koefic ? c.execute(QStringLiteral("UPDATE Koef SET brrad = ?, izn = ? WHERE koefic = ?"),
                                       {g.brojRadnika, QVariant::fromValue(g.ocr), QVariant::fromValue(*koefic)})
                           : c.execute(QStringLiteral("UPDATE Koef SET brrad = ?, izn = ? WHERE koefic IS NULL"),
                                       {g.brojRadnika, QVariant::fromValue(g.ocr)});
    if (!ok) return std::nullopt;
  }
  return sume;
}

std::optional<SumeOZ> PopuniOZ(const KontekstObrazaca& kontekst) {
  return SaberiPoKoeficijentima(kontekst);
}

// "2024" and "10" give "2024" and "09"; "2024" and "01" give "2023" and "12". The padding matters
// because the result is compared with the stored year and month. A month that is not a number
// reads as 0 and is treated like January.
MesecObracuna PrethodniMesec(const QString& godina, const QString& mesec) {
  const int m = mesec.toInt();
  if (m <= 1) return {QStringLiteral("%1").arg(godina.toInt() - 1, 4, 10, QLatin1Char('0')), QStringLiteral("12")};
  return {godina, QStringLiteral("%1").arg(m - 1, 2, 10, QLatin1Char('0'))};
}

namespace {

std::optional<bool> upisiRekgod(Connection& c, const MesecObracuna& mesec, const SumeOZ& oz,
                                const ZaglavljeObrasca& z) {
  const BrojkeOZ& b = oz.brojke;
  // The order is shared by the UPDATE and the INSERT below, with the largest net before the
  // smallest; year and month follow last in both.
  const QVariantList vrednosti{QVariant::fromValue(b.sumaKoefOsnovica),
                               QVariant::fromValue(b.netoUkupno),
                               b.brojRadnika,
                               QVariant::fromValue(b.netoMax),
                               QVariant::fromValue(b.netoMin),
                               QVariant::fromValue(oz.osnovica),
                               z.datum,
                               QVariant::fromValue(z.osnovica)};
  int izmenjeno = 0;
  if (!c.execute(QStringLiteral("UPDATE Rekgod SET uiz_ocr = ?, Neto = ?, br_radnika = ?, max = ?, min = ?, "
                                "minimalac = ?, datum = ?, min_ispl = ? WHERE godina = ? AND mesec = ?"),
                 vrednosti + QVariantList{mesec.godina, mesec.mesec}, &izmenjeno))
    return std::nullopt;
  // No row changed means the month is not kept yet, so it is inserted instead.
  if (izmenjeno > 0) return true;
  return c.execute(
      QStringLiteral("INSERT INTO Rekgod (uiz_ocr, Neto, br_radnika, max, min, minimalac, datum, min_ispl, "
                     "godina, mesec) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
      vrednosti + QVariantList{mesec.godina, mesec.mesec});
}

// A figure of 0 for the month before counts as not known, and the current one is shown in its
// place: 0 and 500 give 500, 300 and 500 give 300.
Money iliTekuci(Money prethodni, Money tekuci) {
  return prethodni == Money() ? tekuci : prethodni;
}

}  // namespace

bool PopuniUZ(const KontekstObrazaca& k) {
  const std::optional<SumeOZ> oz = SaberiPoKoeficijentima(k);
  return oz && PopuniUZPosleOZ(k, *oz);
}

// Expects oz to be the sums of the run that tekuci names, since the month and dates come from that
// run's header. The current month goes into Rekgod first, then the month before is read, and UZ is
// written last.
bool PopuniUZPosleOZ(const KontekstObrazaca& k, const SumeOZ& oz) {
  Connection& c = k.konekcija;
  const BrojkeOZ& b = oz.brojke;
  const std::optional<ZaglavljeObrasca> z = CitajZaglavljeObrasca(c, k.tekuci.gTekuciBroj);
  if (!z) return false;
  const MesecObracuna ovaj{z->godina, z->mesec};
  const MesecObracuna prethodni = PrethodniMesec(z->godina, z->mesec);
  if (!upisiRekgod(c, ovaj, oz, *z)) return false;

  Recordset rs;
  if (!rs.open(c,
               QStringLiteral("SELECT uiz_ocr, Neto, br_radnika, max, min FROM Rekgod WHERE godina = ? AND mesec = ?"),
               {prethodni.godina, prethodni.mesec}))
    return false;
  BrojkeOZ p;  // the month before's
  if (rs.eof()) {
    // The first month kept: the month before takes this run's figures.
    if (!upisiRekgod(c, prethodni, oz, *z)) return false;
    // The same figures have just been stored for the month before, so the next fill for this month
    // finds a row there.
    p = b;
  } else {
    // Read by name because the query gives max before min, while BrojkeOZ holds the minimum first.
    p = BrojkeOZ{IznosPolja(rs.value(u"uiz_ocr")), IznosPolja(rs.value(u"Neto")),
                 static_cast<std::int16_t>(rs.integer(u"br_radnika")), IznosPolja(rs.value(u"min")),
                 IznosPolja(rs.value(u"max"))};
  }
  const int brojP = p.brojRadnika == 0 ? b.brojRadnika : p.brojRadnika;
  // Each current figure is followed by that of the month before, in the column order of both
  // statements below. The employee count appears twice, once for AOP9 and once for AOP10.
  const QVariantList vrednosti{QVariant::fromValue(b.sumaKoefOsnovica),
                               QVariant::fromValue(iliTekuci(p.sumaKoefOsnovica, b.sumaKoefOsnovica)),
                               QVariant::fromValue(b.netoUkupno),
                               QVariant::fromValue(iliTekuci(p.netoUkupno, b.netoUkupno)),
                               b.brojRadnika,
                               brojP,
                               b.brojRadnika,
                               brojP,
                               QVariant::fromValue(b.netoMin),
                               QVariant::fromValue(iliTekuci(p.netoMin, b.netoMin)),
                               QVariant::fromValue(b.netoMax),
                               QVariant::fromValue(iliTekuci(p.netoMax, b.netoMax))};
  const std::optional<QVariant> redova = c.scalar(QStringLiteral("SELECT COUNT(*) FROM UZ"));
  if (!redova) return false;
  // UZ is kept as a single row: the first fill inserts it and later ones overwrite it, so the
  // UPDATE needs no condition.
  if (redova->toInt() == 0)
    return c.execute(QStringLiteral("INSERT INTO UZ (AOP1, AOP1p, AOP3, AOP3p, AOP9, AOP9p, AOP10, AOP10p, AOP15, "
                                    "AOP15p, AOP16, AOP16p) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     vrednosti);
  return c.execute(QStringLiteral("UPDATE UZ SET AOP1 = ?, AOP1p = ?, AOP3 = ?, AOP3p = ?, AOP9 = ?, AOP9p = ?, "
                                  "AOP10 = ?, AOP10p = ?, AOP15 = ?, AOP15p = ?, AOP16 = ?, AOP16p = ?"),
                   vrednosti);
}

}  // namespace orsek
