#include "calculation/NetoBruto.h"

#include "calculation/Podesavanja.h"
#include "calculation/PomocneObracuna.h"
#include "calculation/Stope.h"

#include <algorithm>
#include <optional>

namespace orsek {
namespace {

// The year from which the tax scale has three brackets above a tax-free part.
constexpr int kGodinaSkale = 2022;

const Money kSto = Money::fromUnits(100);
const Money kCent = Money::fromRaw(100);

// 1 − stopa / 100, rounded to four decimals: the net share of a unit of gross.
Money faktor(Money stopa) {
  return (kSto - stopa).divided(kSto);
}

// The factors and limits of every band follow from the rate r and the
// middle-band factor k2; each band starts at the rounded net of the band below.
void izracunaj(Stope& stope, Money r, Money k2) {
  Koeficijenti& k = stope.koeficijenti;
  k.gBrutoGranica1 = stope.gPorezOslobodjen;
  k.gBrutoGranica2 = stope.gPorezOslobodjen;
  k.gBrutoGranica3 = stope.gPorezGornjaGranica;

  k.gKoeficijent0 = faktor(r);
  k.gKoeficijent1 = faktor(r + stope.gPorezStopa1);
  k.gKoeficijent2 = k2;
  k.gKoeficijent3 = faktor(r + stope.gPorezStopa3);

  k.gNetoGranica1 = k.gBrutoGranica1.multiplied(k.gKoeficijent0).rounded(2);
  k.gNetoKonstanta1 = k.gNetoGranica1 - k.gBrutoGranica1.multiplied(k.gKoeficijent1);
  k.gNetoGranica2 = (k.gBrutoGranica2.multiplied(k.gKoeficijent1) + k.gNetoKonstanta1).rounded(2);
  k.gNetoKonstanta2 = k.gNetoGranica2 - k.gBrutoGranica2.multiplied(k.gKoeficijent2);
  k.gNetoGranica3 = (k.gBrutoGranica3.multiplied(k.gKoeficijent2) + k.gNetoKonstanta2).rounded(2);
  k.gNetoKonstanta3 = k.gNetoGranica3 - k.gBrutoGranica3.multiplied(k.gKoeficijent3);
}

// (v − c) / k; none when the factor is 0, which only rates adding up to
// 100 % give: there is no gross for such a net.
std::optional<Money> bruto(Money v, Money c, Money k) {
  if (k.isZero()) return std::nullopt;
  return (v - c).divided(k);
}

// The gross of a net amount from 2022, the band found by the net limits; an
// amount at a limit belongs to the band above it.
std::optional<Money> brutoSkale(const Koeficijenti& k, Money v) {
  if (v < k.gNetoGranica1) return bruto(v, Money(), k.gKoeficijent0);
  if (v < k.gNetoGranica2) return bruto(v, k.gNetoKonstanta1, k.gKoeficijent1);
  if (v < k.gNetoGranica3) return bruto(v, k.gNetoKonstanta2, k.gKoeficijent2);
  return bruto(v, k.gNetoKonstanta3, k.gKoeficijent3);
}

// The net of a gross amount from 2022, the band found by the gross limits.
Money netoSkale(const Koeficijenti& k, Money v) {
  if (v < k.gBrutoGranica1) return v.multiplied(k.gKoeficijent0);
  if (v < k.gBrutoGranica2) return v.multiplied(k.gKoeficijent1) + k.gNetoKonstanta1;
  if (v < k.gBrutoGranica3) return v.multiplied(k.gKoeficijent2) + k.gNetoKonstanta2;
  return v.multiplied(k.gKoeficijent3) + k.gNetoKonstanta3;
}

// The gross of a net until 2021: the ordinary rate up to the crisis-tax
// limit, both rates above it; four decimals.
std::optional<Money> brutoDveStope(const Stope& stope, const Podesavanja& podesavanja, Money v) {
  const Koeficijenti& k = stope.koeficijenti;
  const Money obk = podesavanja.gOsnovicaBrutoKrizni;
  const Money netoPraga = obk.multiplied(k.gKoeficijent1) + kCent;
  if (stope.gPorezStopa2 > Money() && v > netoPraga) {
    const std::optional<Money> iznad = bruto(v, netoPraga, k.gKoeficijent2);
    if (!iznad) return std::nullopt;
    return obk + kCent + *iznad;
  }
  return bruto(v, Money(), k.gKoeficijent1);
}

}  // namespace

void IzracunajKoeficijente(Stope& stope, const Podesavanja& podesavanja) {
  const Money r = stope.gStopaRadnikUkupno;
  // Until 2021 the crisis tax came on top of the income tax above the
  // threshold; without a threshold the middle band has the second rate alone.
  const Money k2 = podesavanja.gOsnovicaBrutoKrizni.isZero() ? faktor(r + stope.gPorezStopa2)
                                                             : faktor(r + stope.gPorezStopa1 + stope.gPorezStopa2);
  izracunaj(stope, r, k2);
}

void IzracunajKoeficijenteZaStopu(Stope& stope, const Money& pStopa) {
  izracunaj(stope, pStopa, faktor(pStopa + stope.gPorezStopa2));
}

Money NetoUBruto(const Stope& stope, const Podesavanja& podesavanja, const TekuciObracun& tekuci, const Money& pNeto,
                 Money pPrethodno) {
  const bool skala = godinaObracuna(tekuci) >= kGodinaSkale;
  if (skala && pNeto.isZero()) return Money();
  // The gross of the added net is the gross of the sum less the gross of the
  // earlier amount: an allowance paid on top of a net is converted in the
  // band that net reaches, and converting it again gives the same gross.
  const auto brutoOd = [&](Money v) {
    return skala ? brutoSkale(stope.koeficijenti, v) : brutoDveStope(stope, podesavanja, v);
  };
  const std::optional<Money> brutoZbira = brutoOd(pNeto + pPrethodno);
  const std::optional<Money> brutoPrethodnog =
      pPrethodno.isZero() ? std::optional<Money>(Money()) : brutoOd(pPrethodno);
  if (!brutoZbira || !brutoPrethodnog) return Money();
  const Money razlika = *brutoZbira - *brutoPrethodnog;
  // From 2022 in cents; the two rates until 2021 keep four decimals.
  return skala ? razlika.rounded(2) : razlika;
}

Money NetoUBruto2(const Stope& stope, const Podesavanja& podesavanja, const TekuciObracun& tekuci, const Money& pNeto,
                  Money pPrethodno) {
  return NetoUBruto(stope, podesavanja, tekuci, pNeto, pPrethodno);
}

Money BrutoUNeto(const Stope& stope, const Podesavanja& podesavanja, const TekuciObracun& tekuci, const Money& pBruto,
                 Money pPrethodno) {
  const Koeficijenti& k = stope.koeficijenti;
  const Money x = pBruto + pPrethodno;

  if (godinaObracuna(tekuci) >= kGodinaSkale) {
    const Money neto = x.isZero() ? Money() : netoSkale(k, x);
    Money netoPrethodnog = pPrethodno.isZero() ? Money() : netoSkale(k, pPrethodno);
    if (netoPrethodnog > neto) netoPrethodnog = Money();
    return (neto - netoPrethodnog).rounded(2);
  }

  const Money obk = podesavanja.gOsnovicaBrutoKrizni;
  Money neto;
  if (stope.gPorezStopa2 > Money() && x > obk) {
    neto = obk.multiplied(k.gKoeficijent1) + (x - obk).multiplied(k.gKoeficijent2);
  } else {
    // Below the threshold only the amount itself is converted.
    neto = pBruto.multiplied(k.gKoeficijent1);
  }
  return neto.rounded(2);
}

Money BrutoZaNeto(const Money& cilj, const Money& pocetni, const std::function<Money(const Money&)>& neto,
                  const std::optional<Money>& najmanji) {
  auto uGranici = [&najmanji](const Money& b) { return najmanji ? std::max(b, *najmanji) : b; };
  auto udaljenost = [&cilj](const Money& m) { return m > cilj ? m - cilj : cilj - m; };

  // The net follows the gross by straight pieces: a secant finds the gross.
  Money b0 = uGranici(pocetni.rounded(2));
  Money n0 = neto(b0);
  Money b1 = uGranici(b0 + cilj - n0);
  Money n1 = b1 == b0 ? n0 : neto(b1);
  for (int i = 0; i < 8 && n1 != cilj && n1 != n0; ++i) {
    const Money b2 = uGranici(b1 + proizvodKolicnik(cilj - n1, b1 - b0, n1 - n0, 2));
    if (b2 == b1) break;
    b0 = b1;
    n0 = n1;
    b1 = b2;
    n1 = neto(b2);
  }
  if (n1 == cilj) return b1;
  // The tax and the contributions are rounded each on its own, so the net
  // does not rise by a cent with every cent of the gross: the cents beside
  // the one found are tried too.
  Money najbolji = b1;
  Money najblizi = n1;
  for (int pomak = -3; pomak <= 3 && najblizi != cilj; ++pomak) {
    const Money b = b1 + kCent * pomak;
    if (pomak == 0 || (najmanji && b < *najmanji)) continue;
    const Money m = neto(b);
    if (udaljenost(m) < udaljenost(najblizi) || (udaljenost(m) == udaljenost(najblizi) && m > najblizi)) {
      najbolji = b;
      najblizi = m;
    }
  }
  return najbolji;
}

}  // namespace orsek
