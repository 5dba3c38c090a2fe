#include "calculation/ObracunStaza.h"

#include "calculation/NetoBruto.h"
#include "calculation/Podesavanja.h"
#include "calculation/PomocneObracuna.h"
#include "calculation/RadniStaz.h"
#include "calculation/Stope.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"

#include <algorithm>

namespace orsek {
namespace {

// The allowance percentage of the scale: half a percent a year up to ten
// years, three quarters from eleven to twenty, one percent above.
Money procenatZaGodine(int godine) {
  if (godine <= 10) return Money::fromRaw(5000) * godine;
  if (godine <= 20) return Money::fromUnits(5) + Money::fromRaw(7500) * (godine - 10);
  return Money::fromRaw(125000) + Money::fromUnits(godine - 20);
}

// Whole years of service: the counted span plus the earlier service.
int godineStaza(const QDate& pocetak, const QDate& kraj, const RanijiStaz& raniji, bool zapocetaGodina) {
  RadniStazModel staz = RadniStazIzmedjuDatuma(pocetak, kraj);
  staz.Add(raniji.gRanijiStazGodina, raniji.gRanijiStazMesec, raniji.gRanijiStazDan);
  const int meseci = staz.TotalMonths();
  int godine = static_cast<int>(staz.YearsStaz());
  const int ostatak = meseci % 12;
  if (zapocetaGodina) {
    // A started year counts; days of the earlier service start one too, even
    // when they were too few to count as a month.
    if (ostatak > 0 || raniji.gRanijiStazDan > 0) ++godine;
  }
  return godine < 0 ? 0 : godine;
}

}  // namespace

int ObracunajStaz(LinijaObracuna& linija, const QDate& pocetak, const QDate& kraj, const RanijiStaz& raniji,
                  const Stope& stope, const Podesavanja& podesavanja, const TekuciObracun& tekuci,
                  bool koeficijentPrazan) {
  // A line without a fund holds no service, however long it would be.
  const int godine = linija.Fond.isZero() ? 0 : godineStaza(pocetak, kraj, raniji, podesavanja.gZapocetaGodina);
  return ObracunajStaz(linija, godine, stope, podesavanja, tekuci, koeficijentPrazan);
}

int ObracunajStaz(LinijaObracuna& linija, int godine, const Stope& stope, const Podesavanja& podesavanja,
                  const TekuciObracun& tekuci, bool koeficijentPrazan) {
  if (linija.Fond.isZero()) {
    linija.StazProcenat = Money();
    linija.StazIznos = Money();
    return 0;
  }
  const Money p = procenatZaGodine(godine);

  // The gross the allowance is contained in. For a line paid by a
  // coefficient of 0 or 1 with a gross already set, the net is taken as it
  // always has been.
  const Money neto = linija.Neto;
  const Money bruto = linija.Bruto;
  const bool prostKoeficijent =
      !koeficijentPrazan && (linija.Koeficijent.isZero() || linija.Koeficijent == Money::fromUnits(1));
  Money osnova;
  if (prostKoeficijent) {
    osnova = bruto > Money() ? neto : NetoUBruto(stope, podesavanja, tekuci, neto);
  } else {
    osnova = bruto.isZero() ? NetoUBruto(stope, podesavanja, tekuci, neto) : bruto;
  }

  // The allowance is the share p / (100 + p) of the gross less the start
  // earnings: held to four decimals first, then rounded to cents. A gross
  // that does not reach the start earnings (a day or two of a month) holds
  // no allowance, never a negative one.
  const Money iznos =
      std::max(proizvodKolicnik(osnova - linija.BrutoTopliObrok, p, Money::fromUnits(100) + p), Money());
  linija.StazProcenat = p;
  linija.StazIznos = iznos.rounded(2);
  return godine;
}

bool ObracunajStaz(Recordset& rs, const QDate& pocetak, const QDate& kraj, const RanijiStaz& raniji, const Stope& stope,
                   const Podesavanja& podesavanja, const TekuciObracun& tekuci) {
  LinijaObracuna linija;
  linija.Neto = rs.money(u"Neto");
  linija.Bruto = rs.money(u"Bruto");
  linija.Fond = rs.money(u"Fond");
  linija.Koeficijent = rs.money(u"Koeficijent");
  linija.BrutoTopliObrok = rs.money(u"BrutoTopliObrok");
  const int godine =
      ObracunajStaz(linija, pocetak, kraj, raniji, stope, podesavanja, tekuci, rs.isNull(u"Koeficijent"));
  rs.setValue(u"StazProcenat", QVariant::fromValue(linija.StazProcenat));
  rs.setValue(u"StazIznos", QVariant::fromValue(linija.StazIznos));
  rs.setValue(u"StazGodina", godine);
  if (!rs.update()) {
    rs.cancelUpdate();
    return false;
  }
  return true;
}

}  // namespace orsek
