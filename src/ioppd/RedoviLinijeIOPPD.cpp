#include "ioppd/RedoviLinijeIOPPD.h"

#include "calculation/PeriodRada.h"
#include "calculation/Podesavanja.h"
#include "calculation/PomocneObracuna.h"
#include "calculation/Stope.h"
#include "foundation/SqlDialect.h"
#include "ioppd/DovrsenjePopune.h"
#include "ioppd/PreracunajOsnovId97.h"

#include <algorithm>
#include <array>
#include <span>

namespace orsek::popuna {
namespace {

const Money kJedan = Money::fromUnits(1);
const Money kSto = Money::fromUnits(100);

/// The amount of a line on one basis, kept as an exact product of up to
/// three amounts over a divisor: the row's gross and each share of the
/// line's tax, contributions and net are worked from it in one multiply and
/// divide and rounded once, to cents.
class IznosOsnova {
 public:
  IznosOsnova() = default;
  explicit IznosOsnova(const Money& iznos) : m_cinioci{iznos}, m_broj(1) {}
  /// a × b × c / delilac; `delilac` is not 0.
  IznosOsnova(const Money& a, const Money& b, const Money& c, const Money& delilac)
      : m_cinioci{a, b, c}, m_broj(3), m_delilac(delilac) {}

  /// The amount in cents.
  Money uCentima() const { return puta({}, {}); }

  /// The amount times `cinioci` over `delioci`, rounded once to cents.
  Money puta(std::initializer_list<Money> cinioci, std::initializer_list<Money> delioci) const {
    if (m_broj == 0) return Money();
    std::array<Money, 6> c{};
    std::array<Money, 4> d{};
    std::size_t nc = 0, nd = 0;
    for (const Money& x : cinioci) c[nc++] = x;
    for (std::size_t i = 0; i < m_broj; ++i) c[nc++] = m_cinioci[i];
    if (m_delilac) d[nd++] = *m_delilac;
    for (const Money& x : delioci) d[nd++] = x;
    return proizvodKolicnik(std::span<const Money>(c.data(), nc), std::span<const Money>(d.data(), nd), 2);
  }

  /// The share of the line's amount `x` this amount is of the line's gross
  /// `bruto`, in cents; 0 without a gross.
  Money udeo(const Money& x, const Money& bruto) const { return bruto.isZero() ? Money() : puta({x}, {bruto}); }

 private:
  std::array<Money, 3> m_cinioci{};
  std::size_t m_broj = 0;
  std::optional<Money> m_delilac;
};

/// An amount times a rate given as a fraction, rounded once to cents.
Money poStopi(const Money& iznos, const Money& stopa) {
  return proizvodKolicnik(iznos, stopa, kJedan, 2);
}

Money procenat(std::int16_t p) {
  return Money::fromUnits(p).divided(kSto).rounded(2);
}

/// The rows of one line on the bases 1, 6, 7, 8, 11 and 42.
void redoviLinije(const KontekstPopune& kt, const ObracunIOPPD& o, const LinijaIOPPD& l, std::vector<RedIOPPD>& redovi,
                  QStringList& bezFonda) {
  if (l.Bruto.isZero() || l.Fond <= Money()) return;
  const Podesavanja& p = kt.podesavanja;
  const Money w60 = procenat(p.gProcBolDo60), w61 = procenat(p.gProcBolOd60);
  const Money osnov = l.Bruto - l.BrutoPutniTroskovi;
  // One text shared by the line's rows.
  const QString prezimeIIme = l.Prezime + u' ' + l.Ime;
  // Hours of sick leave count with the option percentages, maternity in full.
  const Money imenilac = (l.Fond - l.BolovanjeDo60Sati - l.BolovanjeOd60Sati - l.PorodiljeSati) +
                         l.BolovanjeDo60Sati.multiplied(w60) + l.BolovanjeOd60Sati.multiplied(w61) + l.PorodiljeSati;
  auto poSatima = [&](const Money& sati, const Money& w, const Money& iznos) {
    if (p.gIoppdPopuniStari)
      return IznosOsnova(iznos + proizvodKolicnik(sati, l.BrutoTopliObrok, l.Fond) +
                         proizvodKolicnik(sati, l.StazIznos, l.Fond));
    if (sati.isZero()) return IznosOsnova();
    if (imenilac.isZero()) {
      if (!bezFonda.contains(l.Radnik)) bezFonda << l.Radnik;
      return IznosOsnova();
    }
    return IznosOsnova(osnov, sati, w, imenilac);
  };
  struct Deo {
    int osnov;
    IznosOsnova a;
    bool uslov;
  };
  const Deo delovi[] = {
      {1, IznosOsnova(l.Bruto), l.Status != 2},
      {6, poSatima(l.BolovanjeDo60Sati, w60, l.BolovanjeDo60), true},
      {7, poSatima(l.BolovanjeOd60Sati, w61, l.BolovanjeOd60), true},
      {8, poSatima(l.PorodiljeSati, kJedan, l.Porodilje), true},
      {11, IznosOsnova(l.BrutoPutniTroskovi), true},
      {42, IznosOsnova(osnov), l.Status == 2},
  };
  for (const Deo& d : delovi) {
    const Money bruto = d.a.uCentima();
    if (!d.uslov || bruto.isZero()) continue;
    RedIOPPD r;
    r.Godina = o.Godina;
    r.Mjesec = o.Mesec;
    r.Radnik = l.Radnik;
    r.OsnovID = d.osnov;
    r.PIB = l.JMBG;
    r.PrezimeIIme = prezimeIIme;
    r.PeriodOd = o.Od;
    r.PeriodDo = o.Do;
    r.Bruto = bruto;
    r.Porez = d.a.udeo(l.Porez - l.Porez2, l.Bruto);
    r.PIO = d.a.udeo(l.PioIznos, l.Bruto);
    r.Zdravstvo = d.a.udeo(l.ZdravstvoIznos, l.Bruto);
    r.Nezaposleni = d.a.udeo(l.NezaposleniIznos, l.Bruto);
    r.PPIO = d.a.udeo(l.Pio_posl_izn, l.Bruto);
    r.PZdravstvo = d.a.udeo(l.Zdravstvo_posl_izn, l.Bruto);
    r.PNezaposleni = d.a.udeo(l.Nezaposleni_posl_izn, l.Bruto);
    r.PFondRada = d.a.puta({kt.stope.gStopaFondRada}, {kSto});
    // The municipality's surtax rate on the row's share of the line's tax,
    // as the row's recalculation takes it from the row's own tax.
    r.Prirez = PrirezPoreza(kt.stope, d.a.udeo(l.Porez, l.Bruto));
    r.Neto = d.a.udeo(l.Neto, l.Bruto);
    r.PorezKrizni = d.a.udeo(l.Porez2, l.Bruto);
    r.BrutoKrizni = d.a.udeo(l.OsnovicaPorez2, l.Bruto);
    // Travel costs paid as a net carry that net; typed as a gross they take
    // their share of the line's net like every other basis. Either way the
    // pay row keeps the rest of the line's net, so the person's rows add up
    // to what the line pays.
    if (d.osnov == 11 && !l.NetoPutniTroskovi.isZero()) r.Neto = l.NetoPutniTroskovi;
    r.Broj = o.Broj;
    r.Status = l.Status;
    if (d.osnov == 42) {
      // New hires pay no tax (so no surtax) and no employer contributions here.
      r.Porez = r.Prirez = r.PPIO = r.PZdravstvo = r.PNezaposleni = r.PFondRada = Money();
    }
    redovi.push_back(std::move(r));
  }
}

void oduzmi(RedIOPPD& od, const RedIOPPD& r) {
  od.Bruto -= r.Bruto;
  od.Porez -= r.Porez;
  od.PIO -= r.PIO;
  od.Zdravstvo -= r.Zdravstvo;
  od.Nezaposleni -= r.Nezaposleni;
  od.PPIO -= r.PPIO;
  od.PZdravstvo -= r.PZdravstvo;
  od.PNezaposleni -= r.PNezaposleni;
  od.PFondRada -= r.PFondRada;
  od.Neto -= r.Neto;
  od.BrutoKrizni -= r.BrutoKrizni;
  od.PorezKrizni -= r.PorezKrizni;
  od.Prirez -= r.Prirez;
}

/// The tax the run counts as already paid (a new hire's whole tax) is owed
/// by no row of the report: it comes off the line's rows in their order, none
/// below 0, and a row that loses tax carries the surtax of what it keeps.
void bezPlacenogPoreza(const Stope& s, const LinijaIOPPD& l, std::vector<RedIOPPD>& redovi) {
  Money placeno = l.UPlacenPorez;
  for (RedIOPPD& r : redovi) {
    if (placeno <= Money()) return;
    if (r.Porez <= Money()) continue;
    const Money deo = std::min(r.Porez, placeno);
    r.Porez -= deo;
    placeno -= deo;
    r.Prirez = PrirezPoreza(s, r.Porez);
  }
}

/// Where the rows of a line start and end when not with the run's period.
struct PeriodRedova {
  QVariant od, doDana;  ///< null where the run's own day stands
};

/// The employment period within the run's period, as the run paid it: a
/// hire within it starts the rows and a leaving date within it ends them;
/// a line of a month the card no longer places the employee in (re-hired
/// later) keeps the days it was made for.
PeriodRedova periodZaposlenja(const ObracunIOPPD& o, const LinijaIOPPD& l, PrijavljeniPeriodi& prijavljeni) {
  const std::optional<QDate> od = kaoDatum(o.Od), doDana = kaoDatum(o.Do);
  if (!od || !doDana) return {};
  const Money punFond = o.Fond.multiplied(Money::fromUnits(l.NedeljnoRadnoVreme).divided(Money::fromUnits(40)));
  const std::optional<PeriodRada> period = PeriodPlaceneLinije(
      *od, *doDana, kaoDatum(l.DatumZaposlenja), kaoDatum(l.DatumDo), l.Zaposlen,
      [&] { return prijavljeni.za(l.Radnik); }, l.Fond, punFond);
  if (!period) return {};
  PeriodRedova p;
  if (period->od != *od) p.od = period->od;
  if (period->doDana != *doDana) p.doDana = period->doDana;
  return p;
}

}  // namespace

/// The rows one line of the run gives the report, added to `svi` before
/// they are written (`redovi` is where they are made, empty before and
/// after): the pay, sick-leave, maternity, travel-cost and new-hire rows,
/// the other bases taken out of the pay row, new hires at the rates of their
/// bases, the crisis-tax rows up to 2019, part-time pay on basis 9 when the
/// option says so, and each row in its basis's group. A line whose hours
/// leave nothing to divide by gives no sick-leave or maternity rows; its
/// employee is listed in `bezFonda`.
void dodajRedoveLinije(const KontekstPopune& kt, const ObracunIOPPD& o, const LinijaIOPPD& l,
                       const OsnoviIsplate& osnovi, PrijavljeniPeriodi& prijavljeni, QStringList& bezFonda,
                       DovrsenjePopune& dovrsenje, std::vector<RedIOPPD>& redovi, BlokoviRedova& svi) {
  const Stope& s = kt.stope;
  const int godina = o.Godina.toInt();
  const bool krizni = s.gPorezStopa2 > Money() && godina < 2020;
  redoviLinije(kt, o, l, redovi, bezFonda);
  if (!redovi.empty()) {
    const PeriodRedova period = periodZaposlenja(o, l, prijavljeni);
    for (RedIOPPD& r : redovi) {
      if (!period.od.isNull()) r.PeriodOd = period.od;
      if (!period.doDana.isNull()) r.PeriodDo = period.doDana;
    }
  }
  // The other bases come out of the pay row, so that the rows of a line
  // add up to the line.
  auto plata = std::find_if(redovi.begin(), redovi.end(), [](const RedIOPPD& r) { return r.OsnovID == 1; });
  if (plata != redovi.end() && l.Status > 0) {
    for (const RedIOPPD& r : redovi)
      if (r.OsnovID != 1) oduzmi(*plata, r);
  }
  std::erase_if(redovi, [](const RedIOPPD& r) { return r.Bruto.isZero() && r.Porez.isZero(); });
  // New hires: their other rows at the rates of their bases, and those
  // rows out of the new-hire row (which carries no surtax to take out).
  if (l.Status == 2) {
    for (RedIOPPD& r : redovi) {
      const auto os = osnovi.find(r.OsnovID);
      if (r.OsnovID == 42 || os == osnovi.end()) continue;
      const OsnovIsplate& b = os->second;
      r.Porez = poStopi(r.Bruto, b.Porez);
      r.PIO = poStopi(r.Bruto, b.PIO);
      r.Zdravstvo = poStopi(r.Bruto, b.Zdravstvo);
      r.Nezaposleni = poStopi(r.Bruto, b.Nezaposleni);
      r.PPIO = poStopi(r.Bruto, b.PIO_posl);
      r.PZdravstvo = poStopi(r.Bruto, b.Zdravstvo_posl);
      r.PNezaposleni = poStopi(r.Bruto, b.Nezaposleni_posl);
    }
    for (RedIOPPD& novi : redovi) {
      if (novi.OsnovID != 42) continue;
      for (const RedIOPPD& r : redovi) {
        if (r.OsnovID != 6 && r.OsnovID != 7 && r.OsnovID != 8) continue;
        novi.Bruto -= r.Bruto;
        novi.Neto -= r.Neto;
        novi.PIO -= r.PIO;
        novi.Zdravstvo -= r.Zdravstvo;
        novi.Nezaposleni -= r.Nezaposleni;
      }
    }
  }
  bezPlacenogPoreza(kt.stope, l, redovi);
  if (!krizni) {
    for (RedIOPPD& r : redovi) r.BrutoKrizni = r.PorezKrizni = Money();
  } else if (!l.Porez2.isZero() && !l.Bruto.isZero() && l.Status != 2) {
    RedIOPPD r;
    r.Godina = o.Godina;
    r.Mjesec = o.Mesec;
    r.Radnik = l.Radnik;
    r.OsnovID = 82;
    r.PIB = l.JMBG;
    r.PrezimeIIme = l.Prezime + u' ' + l.Ime;
    r.PeriodOd = o.Od;
    r.PeriodDo = o.Do;
    r.Bruto = l.OsnovicaPorez2;
    r.Porez = l.Porez2;
    r.Prirez = PrirezPoreza(s, l.Porez2);
    r.Broj = o.Broj;
    r.Status = l.Status;
    redovi.push_back(r);
  }
  for (RedIOPPD& r : redovi) {
    if (godina >= 2022 && !r.Porez.isZero()) r.PorezObr = r.Porez;
    // Part-time pay has a basis of its own when the option names it.
    if (kt.podesavanja.gOsnovIdStatus9 == 9 && r.OsnovID == 1 && l.NedeljnoRadnoVreme < 40) r.OsnovID = 9;
    const auto os = osnovi.find(r.OsnovID);
    if (os != osnovi.end()) r.KontirId = os->second.KontirId;
  }
  dovrsenje.uzmiLiniju(l, redovi);
  dodajURedove(redovi, svi);
}

}  // namespace orsek::popuna
