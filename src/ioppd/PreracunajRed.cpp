/*
 * Recalculates one report row from its gross, and works back from a wanted net to the gross. The
 * forward path picks a flat or progressive tax, derives contributions, surtax and net, then
 * updates the employee's basis-82 and basis-97 rows in the database; the row itself changes only
 * in memory. The progressive tax depends on the employee's other scaled rows, which both
 * directions read through one shared query. The two directions choose flat or progressive by the
 * same test and use the same net formula, so a change to either rule has to be made in both.
 */
#include "ioppd/PreracunajRed.h"

#include "calculation/NetoBruto.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/Transaction.h"
#include "ioppd/PreracunajOsnovId97.h"
#include "ioppd/UpitiIOPPD.h"

namespace orsek {
namespace {

const Money kSto = Money::fromUnits(100);
const Money kJedan = Money::fromUnits(1);

/// Sums of the employee's other scaled rows of the header.
struct DrugiRedovi {
  std::optional<Money> bruto, porezObr, neto;
};

// SUM without GROUP BY gives one row even when nothing matches, its columns then NULL. An empty
// `bruto` therefore means there are no other scaled rows, while nullopt means the query failed.
std::optional<DrugiRedovi> drugiRedovi(const KontekstReda& kt, const QString& radnik, int osnov) {
  Recordset rs;
  if (!rs.open(kt.konekcija,
               QStringLiteral("SELECT SUM(Bruto) AS Bruto, SUM(PorezObr) AS Porez, SUM(Neto) AS Neto FROM IOPPD "
                              "WHERE ZaglavljeID = ? AND Radnik = ? AND OsnovID <> ? AND ") +
                   skaliraniOsnov(kt.konekcija),
               {kt.zaglavljeId, radnik, osnov}))
    return std::nullopt;
  DrugiRedovi d;
  if (!rs.eof()) {
    d.bruto = Money::fromVariant(rs.value(u"Bruto"));
    d.porezObr = Money::fromVariant(rs.value(u"Porez"));
    d.neto = Money::fromVariant(rs.value(u"Neto"));
  }
  return d;
}

/// q / d to four decimals; 0 when there is nothing to divide by.
Money kolicnik(const Money& q, const Money& d) {
  return d.isZero() ? Money() : q.divided(d);
}

/// The crisis-tax row of the employee up to 2019: the employee's gross on
/// the pay bases above the threshold, taxed at the rate of basis 82.
bool krizniPorez(const KontekstReda& kt, const OsnoviIsplate& osnovi, RedIOPPD& red) {
  Connection& k = kt.konekcija;
  const std::optional<QVariant> ostalo =
      k.scalar(QStringLiteral("SELECT SUM(Bruto) FROM IOPPD WHERE ZaglavljeID = ? AND Radnik = ? AND OsnovID <> 82 "
                              "AND OsnovID <> ? AND (OsnovID < 36 OR OsnovID = 81)"),
               {kt.zaglavljeId, red.Radnik, red.OsnovID});
  if (!ostalo) return false;
  const Money ukupno = red.Bruto + Money::fromVariant(*ostalo).value_or(Money());
  if (red.OsnovID == 82 || ukupno <= kt.podesavanja.gOsnovicaBrutoKrizni) return true;
  const std::optional<QVariant> ima =
      k.scalar(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE ZaglavljeID = ? AND Radnik = ? AND OsnovID = 82"),
               {kt.zaglavljeId, red.Radnik});
  if (!ima) return false;
  if (ima->toInt() == 0) return true;
  const auto b82 = osnovi.find(82);
  const Money osnovica = ukupno - kt.podesavanja.gOsnovicaBrutoKrizni;
  const Money porez = b82 == osnovi.end() ? Money() : osnovica.multiplied(b82->second.Porez).rounded(2);
  if (!k.execute(QStringLiteral("UPDATE IOPPD SET Bruto = ?, Porez = ?, BrutoKrizni = ?, PorezKrizni = ? "
                                "WHERE ZaglavljeID = ? AND Radnik = ? AND OsnovID = 82"),
                 {osnovica.toSqlValue(), porez.toSqlValue(), osnovica.toSqlValue(), porez.toSqlValue(), kt.zaglavljeId,
                  red.Radnik}))
    return false;
  // A net the user typed must stay as typed, so the deduction is skipped for it.
  if (kt.podesavanja.gPorezKrizniOdbiOdNeta && !kt.netoUnet) red.Neto -= porez;
  return true;
}

bool preracunaj(const KontekstReda& kt, const OsnoviIsplate& osnovi, const OsnovIsplate& b, RedIOPPD& red) {
  Stope s = kt.stope;
  const Money B = red.Bruto;
  // Basis 42 is taxed on a fifth of its gross: 1000 gives a base of 200. Contributions and net
  // below still use the whole gross.
  const Money osnovPoreza = red.OsnovID == 42 ? B.multiplied(Money::parse(u"0.2").value()) : B;
  const std::optional<DrugiRedovi> drugi = drugiRedovi(kt, red.Radnik, red.OsnovID);
  if (!drugi) return false;
  const Money V = B + drugi->bruto.value_or(Money());
  // Tax the other scaled rows already account for. Their PorezObr is preferred, since Porez may
  // have been cleared in favour of the basis-97 row; without it the tax of that row stands in.
  Money U;
  if (drugi->bruto) {
    if (drugi->porezObr) {
      U = *drugi->porezObr;
    } else {
      const std::optional<QVariant> p97 = kt.konekcija.scalar(
          QStringLiteral("SELECT SUM(Porez) FROM IOPPD WHERE ZaglavljeID = ? AND Radnik = ? AND OsnovID = 97"),
          {kt.zaglavljeId, red.Radnik});
      if (!p97) return false;
      U = Money::fromVariant(*p97).value_or(Money());
    }
  }
  // Stays zero on the flat path and within the tax-free amount, which later skips the basis-97
  // step.
  Money T;
  if (B.isZero()) {
    red.Porez = red.PorezObr = Money();
  } else if (kt.godinaZaglavlja < 2022 || !b.Skaliran) {
    red.Porez = osnovPoreza.multiplied(b.Porez).rounded(2);
  } else {
    IzracunajKoeficijenteZaStopu(s, s.gStopaRadnikUkupno);
    const Money osl = s.gPorezOslobodjen, gg = s.gPorezGornjaGranica;
    const bool sam = V == B;  // the other rows add no gross
    // The tax of the scale the lines withhold by, on the employee's whole
    // scaled gross (a scaled row's own gross is its base of tax).
    if (V > osl) T = PorezSkale(s, kt.godinaZaglavlja, V);
    if (V <= osl) {
      red.Porez = Money();
    } else if (V <= gg) {
      // The row bears what its gross adds to the employee's tax: if the whole gross owes 60 and
      // the other rows carry 45, this row gets 15.
      red.Porez = sam ? T : (T - U).rounded(2);
    } else {
      if (sam)
        red.Porez = T;
      else
        red.Porez = T != U ? (T - U).rounded(2) : B.percent(s.gPorezStopa3).rounded(2);
    }
    // Keeps the worked tax even if Porez is cleared at the end, so that recalculating another row
    // of the employee can still subtract it.
    red.PorezObr = red.Porez;
  }
  red.PIO = B.multiplied(b.PIO).rounded(2);
  red.Zdravstvo = B.multiplied(b.Zdravstvo).rounded(2);
  red.Nezaposleni = B.multiplied(b.Nezaposleni).rounded(2);
  red.PPIO = B.multiplied(b.PIO_posl).rounded(2);
  red.PZdravstvo = B.multiplied(b.Zdravstvo_posl).rounded(2);
  red.PNezaposleni = B.multiplied(b.Nezaposleni_posl).rounded(2);
  red.PFondRada = B.multiplied(b.FondRada).rounded(2);
  // The basis's own surtax only switches it on; the rate is the municipality's.
  if (b.Prirez > Money()) red.Prirez = PrirezPoreza(s, red.Porez);
  // The gross is scaled up by the basis's factor before deductions: 700 at 0.7 counts as 1000. A
  // factor of zero counts as 1.
  const Money o = b.Osnovica.isZero() ? kJedan : b.Osnovica;
  red.Neto = B.divided(o).rounded(2) - (red.PIO + red.Zdravstvo + red.Nezaposleni + red.Porez);
  // Has to follow the net, from which it may deduct the crisis tax, and precede the switch, which
  // clears the net on some bases.
  if (kt.godinaObrasca <= 2019 && s.gPorezStopa2 > Money() && !krizniPorez(kt, osnovi, red)) return false;
  switch (red.OsnovID) {
    case 82:
      red.BrutoKrizni = red.Bruto.rounded(2);
      red.PorezKrizni = red.Porez.rounded(2);
      red.Neto = Money();
      break;
    case 51:
    case 52:
    case 53:
    case 54:
      red.Neto = red.Porez = Money();
      break;
    case 70:
    case 97:
      red.Neto = Money();
      break;
    default:
      break;
  }
  if (T.isZero()) return true;
  if (!PreracunajOsnovId97(kt.konekcija, s, kt.zaglavljeId, kt.brojObracunaGlavni, red.Radnik, false)) return false;
  // As in the completed report, the employee's basis-97 row alone carries
  // the scale's tax and its surtax; the row keeps the tax worked for it.
  const std::optional<QVariant> ima97 = kt.konekcija.scalar(
      QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE ZaglavljeID = ? AND Radnik = ? AND OsnovID = 97"),
      {kt.zaglavljeId, red.Radnik});
  if (!ima97) return false;
  // The net was worked out before this point, so it stays reduced by the tax cleared here.
  if (ima97->toInt() > 0 && red.OsnovID != 97) red.Porez = red.Prirez = Money();
  return true;
}

}  // namespace

bool PreracunajRed(const KontekstReda& kt, const OsnoviIsplate& osnovi, RedIOPPD& red) {
  const auto b = osnovi.find(red.OsnovID);
  if (b == osnovi.end()) return true;
  // The work is done on a copy that replaces `red` only after the commit, so a failure leaves the
  // caller's row unchanged.
  RedIOPPD novi = red;
  Transaction t(kt.konekcija);
  if (!t.isActive() || !preracunaj(kt, osnovi, b->second, novi) || !t.commit()) return false;
  red = novi;
  return true;
}

std::optional<Money> BrutoIzNeta(const KontekstReda& kt, const OsnoviIsplate& osnovi, const Money& neto, int osnovId,
                                 const RedIOPPD* tekuci) {
  if (neto.isZero()) return Money();
  const auto nadjen = osnovi.find(osnovId);
  if (nadjen == osnovi.end()) return std::nullopt;
  const OsnovIsplate& b = nadjen->second;
  Stope s = kt.stope;
  const Money N = neto, o = b.Osnovica;
  // G below is the gross before the basis factor, Bruto = G × o, so the flat net is G × (1 − (r +
  // tax) × o). With o = 1, r = 0.15 and tax 0.09, a net of 760 gives 760 / 0.76 = 1000.
  const Money r = b.PIO + b.Zdravstvo + b.Nezaposleni;
  Money G;
  if (kt.godinaZaglavlja < 2022 || !b.Skaliran) {
    G = kolicnik(N, kJedan - (r + b.Porez).multiplied(o)).rounded(2);
    return G.multiplied(o).rounded(2);
  }
  // `r` is a fraction while the function takes a percentage, hence the 100.
  IzracunajKoeficijenteZaStopu(s, r * 100);
  Money O, W;
  if (tekuci != nullptr) {
    const std::optional<DrugiRedovi> drugi = drugiRedovi(kt, tekuci->Radnik, tekuci->OsnovID);
    if (!drugi) return std::nullopt;
    O = drugi->neto.value_or(Money());
    W = drugi->bruto.value_or(Money());
  }
  // The band is chosen by the employee's total net, the other rows included, not by this net
  // alone.
  const Money z = N + O;
  // Net left from one unit of G in the untaxed, middle and top band.
  const Money f0 = kJedan - r.multiplied(o);
  const Money f2 = kJedan - (r + s.gPorezStopa2.divided(kSto)).multiplied(o);
  const Money f3 = kJedan - (r + s.gPorezStopa3.divided(kSto)).multiplied(o);
  const Koeficijenti& k = s.koeficijenti;
  const Money ng2 = k.gNetoGranica2, ng3 = k.gNetoGranica3, osl = s.gPorezOslobodjen;
  if (z <= ng2) {
    G = kolicnik(N, f0).rounded(2);
  } else if (z <= ng3) {
    // Alone in the middle band, the net includes the relief on the tax-free amount, which comes
    // off first. With 700 tax-free, 9 % tax and r = 0.15, a net of 823 gives (823 − 63) / 0.76 =
    // 1000.
    if (O.isZero())
      G = kolicnik(N - osl.percent(s.gPorezStopa2), f2).rounded(2);
    else if (O >= ng2)
      G = kolicnik(N, f2).rounded(2);
    else
      G = (kolicnik(ng2 - O, f0) + kolicnik(z - ng2, f2)).rounded(2);
  } else if (O.isZero()) {
    G = kolicnik(N - k.gNetoKonstanta3, f3).rounded(2);
  } else if (W > k.gBrutoGranica3) {
    G = kolicnik(N, f3).rounded(2);
  } else if (O >= ng2) {
    G = kolicnik(ng3 - O, f2) + kolicnik(z - ng3, f3);
  } else {
    // This net crosses both limits, so each band's slice is divided by its own factor.
    G = kolicnik(ng2 - O, f0) + kolicnik(ng3 - ng2, f2) + kolicnik(z - ng3, f3);
  }
  return G.multiplied(o).rounded(2);
}

}  // namespace orsek
