#include "calculation/PlataLinije.h"

#include "calculation/GreskaGenerisanja.h"
#include "calculation/IznosiIzSati.h"
#include "calculation/NapraviObracunRadnika.h"
#include "calculation/NetoBruto.h"
#include "calculation/ObracunStaza.h"
#include "calculation/ObracunajRadnika.h"
#include "calculation/Podesavanja.h"
#include "calculation/PomocneObracuna.h"
#include "calculation/Stope.h"

#include <algorithm>
#include <vector>

namespace orsek::generisanje {
namespace {

bool pozitivan(const std::optional<Money>& m) {
  return m && *m > Money();
}
bool nijeNula(const std::optional<Money>& m) {
  return m && !m->isZero();
}

// Puts the gross `g` of a working employee's line into its base and splits
// it into regular work and holiday as the amounts from hours split the
// line's base, so that entering the line's own hours again gives the same
// line whatever the pay was agreed as. The base is the gross itself (with a
// service amount taken out of the gross, the amounts from hours must not pay
// it twice); with the option StazDodaj the service amount is part of it. No
// part of the pay is below 0: a gross below 0 counts as 0.
void PodeliOsnovicu(NovaLinija& n, Money osnovica, const Zaglavlje& z) {
  LinijaObracuna& l = n.l;
  l.Osnovica = osnovica;
  // The line's own hours split it (those of a month of hiring or leaving are
  // not quite the month's in proportion); a line without a fund of its own
  // is split as the month is.
  const bool satiLinije = !l.Fond.isZero();
  const DeoPoSatima delovi[] = {{osnovica, satiLinije ? n.redovanRadSati : z.rad},
                                {osnovica, satiLinije ? n.praznikSati : z.praznik}};
  const std::vector<Money> iznosi = IznosiPoSatima(delovi, satiLinije ? l.Fond : z.fond);
  l.RedovanRad = iznosi[0];
  l.Praznik = iznosi[1];
}

void RasporediBruto(NovaLinija& n, Money g, const Zaglavlje& z, const Podesavanja& p) {
  LinijaObracuna& l = n.l;
  g = std::max(g.rounded(2), Money());
  l.Bruto = g;
  if (n.koeficijentIzBruta) l.Koeficijent = g.divided(z.osnovica);
  Money osnova = g;
  if (p.gStazDodaj) osnova = g + l.StazIznos;
  PodeliOsnovicu(n, osnova.rounded(2), z);
}

// An agreed gross out of which the service amount is paid is paid to the
// cent: the regular work and holiday its base is split into and the service
// amount the line's calculation pays on that base add up to `iznos`, the
// agreed gross less the start earnings. Whole cents of the base cannot always
// do it (at 8.75 % a base of 1,229.43 pays 1,337.01 and 1,229.42 pays
// 1,336.99): the base then keeps the fraction of a cent nearest the exact
// split that does, so that the line itself holds the agreement and its own
// hours typed back, split by the same rule, pay it again. A base that pays
// it in whole cents stays as it is.
void UgovoreniBrutoUCent(NovaLinija& n, Money iznos, const Zaglavlje& z) {
  LinijaObracuna& l = n.l;
  auto placa = [&](Money osnovica) {
    PodeliOsnovicu(n, osnovica, z);
    return l.RedovanRad + l.Praznik + StazIznosOsnovice(osnovica, l.StazProcenat, l.VanRadaSati, l.Fond);
  };
  const Money uCentima = l.Osnovica;
  if (placa(uCentima) == iznos) return;
  const Money sto = Money::fromUnits(100);
  const Money tacna = proizvodKolicnik(iznos, sto, sto + l.StazProcenat);
  // The bases nearest the exact split first, within half a cent of it.
  for (int pomak = 0; pomak <= 50; ++pomak) {
    for (const int smer : {1, -1}) {
      const Money osnovica = tacna + Money::fromRaw(smer * pomak);
      if (placa(osnovica) == iznos) return;
    }
  }
  placa(uCentima);
}

}  // namespace

NacinPlate nacinPlate(const PodaciRadnika& r, const Podesavanja& p) {
  // With a minimum pay set, a coefficient other than 1 pays an agreed gross
  // by the coefficient; an agreed net is paid as agreed, the minimum's
  // correction lifting it only when it lies below the minimum.
  const Money nula;
  if (p.gMinimalac > nula && r.c > nula && r.c != Money::fromUnits(1) && !pozitivan(r.netoPlata) && pozitivan(r.plata))
    return NacinPlate::Koeficijent;
  if (nijeNula(r.netoPlata)) return NacinPlate::UgovoreniNeto;
  if (!nijeNula(r.plata)) return NacinPlate::BezUgovora;
  return NacinPlate::UgovoreniBruto;
}

bool ugovorenIznos(NacinPlate nacin) {
  return nacin == NacinPlate::UgovoreniNeto || nacin == NacinPlate::UgovoreniBruto;
}

Money StartnaZaradaGenerisane(Money startnaOsnova, const PodaciRadnika& r, Money fondLinije, const Zaglavlje& z) {
  if (z.fond.isZero()) return StartnaZaradaLinije(r.udeo.od(startnaOsnova), r.k, Money::fromUnits(1));
  return StartnaZaradaLinije(startnaOsnova, fondLinije, z.fond);
}

void PlataLinije(NovaLinija& n, const PodaciRadnika& r, const Zaglavlje& z, const Stope& stope,
                 const KontekstGenerisanja& kt) {
  const Podesavanja& p = kt.podesavanja;
  const TekuciObracun& t = kt.tekuci;
  const Money S = StartnaOsnova(z.osnovica, z.topliObrok, r.startniProcenat);
  const bool G = z.brutoOsnov;
  LinijaObracuna& l = n.l;
  // The month of hiring or leaving pays its share: by coefficient, by the
  // agreed net or gross and the start earnings alike; the start earnings in
  // whole cents, as the line carries them and as they are taken out of an
  // agreed amount.
  const Money R = r.udeo.od(z.osnovica.multiplied(r.c).multiplied(r.k), 2);
  const Money Sk = StartnaZaradaGenerisane(S, r, l.Fond, z);
  const Money nula;
  // What the regular work, the holiday and the service amount of an agreed
  // gross that pays its service out of itself come to.
  std::optional<Money> ugovoreniBezStaza;

  auto staz = [&] {
    n.stazGodina = r.stazMeseca ? ObracunajStaz(l, *r.stazMeseca, stope, p, t)
                                : ObracunajStaz(l, r.pocetak, z.datumStaza, r.raniji, stope, p, t);
    return l.StazIznos;
  };

  // Pay by coefficient: the amount R is the gross of a gross-based run (the
  // service amount and `odbitak` taken out of it unless the service is
  // counted on top), else the net that is grossed up with the service amount.
  auto poKoeficijentu = [&](const Money& odbitak) {
    l.Neto = R;
    const Money si = staz();
    if (G) {
      if (r.stazObracunaj) {
        l.Bruto = R;
        l.Neto = BrutoUNeto(stope, p, t, R + si);
      } else {
        l.Bruto = R - si - odbitak;
        l.Neto = nula;
      }
    } else {
      l.Bruto = NetoUBruto(stope, p, t, R + si);
    }
  };

  const NacinPlate nacin = nacinPlate(r, p);
  if (nacin == NacinPlate::Koeficijent) {
    poKoeficijentu(p.gStartniOsnovUkljucen ? r.udeo.od(S) : nula);
  } else if (nacin == NacinPlate::UgovoreniNeto) {
    const Money neto = r.udeo.od(*r.netoPlata, 2);
    l.Neto = neto;
    const Money si = staz();
    if (G) {
      // The start earnings and the holiday bonus are paid out of the agreed
      // net; the gross is the first guess of the one whose net it is.
      Money bruto = NetoUBruto(stope, p, t, neto) - Sk - z.regres;
      if (!r.stazObracunaj) bruto -= si;
      l.Bruto = bruto;
      n.netoCilj = neto;
    } else {
      l.Bruto = NetoUBruto(stope, p, t, neto + si);
    }
    // The base is the gross whatever the coefficient, so that the hours of
    // the line pay the agreed net; a coefficient above 1 stays the employee's.
    n.koeficijentIzBruta = !z.osnovica.isZero() && r.c <= Money::fromUnits(1);
  } else if (nacin == NacinPlate::BezUgovora) {
    if (r.status == 1) {
      poKoeficijentu(nula);
    } else if (r.status == 2) {
      l.Neto = R;
      const Money si = staz();
      if (G) {
        l.Bruto = R + si;
        l.Neto = nula;
      } else {
        l.Bruto = NetoUBruto2(stope, p, t, R + si);
      }
    }
  } else {
    const Money plata = r.udeo.od(*r.plata, 2);
    if (!r.stazObracunaj && !p.gStartniOsnovUkljucen) ugovoreniBezStaza = plata - Sk;
    l.Osnovica = plata;
    l.Neto = plata;
    l.Bruto = plata;
    const Money si = staz();
    l.Neto = nula;
    if (r.stazObracunaj)
      l.Bruto = plata - Sk;
    else
      l.Bruto = plata - si - (p.gStartniOsnovUkljucen ? nula : Sk);
    n.koeficijentIzBruta = !z.osnovica.isZero();
  }

  l.Status = r.status;
  RasporediBruto(n, l.Bruto, z, p);
  // The line's calculation pays the service amount on the base unless it
  // is inside the base already or the coefficient leaves it out.
  const bool stazNaOsnovicu =
      !p.gStazDodaj && !t.gTekuciStazDodajOsnov && (l.Koeficijent >= Money::fromUnits(1) || p.gStazNaBruto);
  if (ugovoreniBezStaza && stazNaOsnovicu) UgovoreniBrutoUCent(n, *ugovoreniBezStaza, z);
  l.Dodaci = nula;
  if (G) {
    l.BrutoTopliObrok = Sk;
    l.BrutoRegres = z.regres;
  } else {
    l.TopliObrok = r.udeo.od(z.topliObrok, 2);
    l.Regres = z.regres;
  }
}

void BezIsplateUgovora(NovaLinija& n) {
  LinijaObracuna& l = n.l;
  const Money nula;
  n.redovanRadSati = n.praznikSati = nula;
  l.RedovanRad = l.Praznik = l.StazIznos = nula;
  l.BrutoTopliObrok = l.TopliObrok = nula;
  l.Bruto = l.Neto = nula;
}

void PogodiNeto(NovaLinija& n, const Zaglavlje& z, const Podesavanja& p, const KontekstObracuna& ctx) {
  const Money cilj = *n.netoCilj;
  const Money nula;
  auto neto = [&](const Money& bruto) {
    NovaLinija probna = n;
    // A service amount on top of the agreed net is left out of what it pays.
    if (probna.stazObracunaj) probna.l.StazProcenat = probna.l.StazIznos = nula;
    RasporediBruto(probna, bruto, z, p);
    if (!ObracunajRadnika(probna.l, ctx))
      throw Greska{kGreskaObracuna, QStringLiteral("Obracun nije uspeo") + uRadniku(n.l.Radnik)};
    return probna.l.Neto;
  };
  RasporediBruto(n, BrutoZaNeto(cilj, n.l.Bruto, neto, nula), z, p);
}

}  // namespace orsek::generisanje
