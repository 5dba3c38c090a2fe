#include "calculation/ObracunajRadnika.h"
#include "foundation/FormatPrograma.h"

#include "calculation/NetoBruto.h"
#include "calculation/Podesavanja.h"
#include "calculation/PomocneObracuna.h"
#include "calculation/PorezPoSkali.h"
#include "calculation/Stope.h"
#include "foundation/Recordset.h"
#include "foundation/UnosBroja.h"

#include <QVariant>

#include <algorithm>
#include <array>
#include <vector>

namespace orsek {
namespace {

const Money kNula;

// The earlier amounts the allowances are grossed up on top of, worked out
// from the line's own inputs, never from its last result: a line calculated
// again without a change stays as it was.
struct RanijiIznosi {
  Money ukupnoBezObroka;  // total of the line without its meal allowance (a second payment's)
  Money netoBezNaknada;   // net of the line without the allowances typed as nets
};

// The amounts a line's gross is made of, whatever wrote them: the amounts
// from hours, the bonuses, the gross allowances and the additions.
constexpr Money LinijaObracuna::*kDeloviBruta[] = {&LinijaObracuna::RedovanRad,
                                                   &LinijaObracuna::Godisnji,
                                                   &LinijaObracuna::Praznik,
                                                   &LinijaObracuna::BolovanjeDo60,
                                                   &LinijaObracuna::BolovanjeOd60,
                                                   &LinijaObracuna::Porodilje,
                                                   &LinijaObracuna::DodatakPraznik,
                                                   &LinijaObracuna::DodatakRadNocu,
                                                   &LinijaObracuna::DodatakRadNedeljom,
                                                   &LinijaObracuna::DodatakPrekovremeni,
                                                   &LinijaObracuna::BrutoTopliObrok,
                                                   &LinijaObracuna::BrutoRegres,
                                                   &LinijaObracuna::UpravniOdbor,
                                                   &LinijaObracuna::BrutoPutniTroskovi,
                                                   &LinijaObracuna::BrutoTelefon,
                                                   &LinijaObracuna::Ucinak,
                                                   &LinijaObracuna::RazlikaDoMinimalca};

// Every part of the gross is whole cents, so that the parts add up to the
// gross and the gross less the tax and the contributions is the net to the
// cent. A part typed or converted with more decimals is rounded on its own.
void deloviUCentima(LinijaObracuna& l) {
  for (Money LinijaObracuna::*deo : kDeloviBruta) l.*deo = (l.*deo).rounded(2);
}

bool obracunajOdBruta(LinijaObracuna& l, const KontekstObracuna& k, QStringList* upozorenja);

void saberiNaknade(LinijaObracuna& l) {
  l.Naknade = l.BrutoTopliObrok + l.BrutoRegres + l.BrutoPutniTroskovi + l.UpravniOdbor + l.BrutoTelefon;
}

struct NetoNaknada {
  Money LinijaObracuna::*neto;
  Money LinijaObracuna::*bruto;
};

// The allowances typed as nets, in the order they are grossed up: each on top
// of the net the line pays with the ones before it.
constexpr NetoNaknada kNetoNaknade[] = {{&LinijaObracuna::Regres, &LinijaObracuna::BrutoRegres},
                                        {&LinijaObracuna::NetoPutniTroskovi, &LinijaObracuna::BrutoPutniTroskovi},
                                        {&LinijaObracuna::Telefon, &LinijaObracuna::BrutoTelefon}};

// The allowance `redni` of kNetoNaknade, paid as its net on top of the net
// `ranije` the line pays without it: its gross is the one on which the whole
// line, its tax and each contribution rounded, pays exactly that much more.
// The rates alone miss it by a cent now and then, as they know nothing of the
// line's roundings. The allowances grossed up after it are left out of the
// line meanwhile.
void naknadaNaNeto(LinijaObracuna& l, const KontekstObracuna& k, size_t redni, const Money& ranije) {
  const NetoNaknada& naknada = kNetoNaknade[redni];
  const Money netoNaknade = l.*naknada.neto;
  auto neto = [&](const Money& iznos) {
    LinijaObracuna probna = l;
    for (size_t i = redni + 1; i < std::size(kNetoNaknade); ++i)
      if (!(probna.*kNetoNaknade[i].neto).isZero()) probna.*kNetoNaknade[i].bruto = kNula;
    probna.*naknada.bruto = iznos;
    saberiNaknade(probna);
    obracunajOdBruta(probna, k, nullptr);
    return probna.Neto;
  };
  l.*naknada.bruto =
      BrutoZaNeto(ranije + netoNaknade, NetoUBruto(k.stope, k.podesavanja, k.tekuci, netoNaknade, ranije), neto);
}

// Stage 1: the allowances are grossed up; an allowance of 0 keeps the gross
// amount stored in its gross column (runs worked from gross amounts put it there).
void obracunajNaknade(LinijaObracuna& l, const KontekstObracuna& k, const RanijiIznosi& r) {
  if (l.TopliObrok > kNula) {
    // A second payment in the month is grossed up on top of the first one.
    const Money ranije = k.isplataZaglavlja >= 2 ? r.ukupnoBezObroka : Money();
    l.BrutoTopliObrok = NetoUBruto(k.stope, k.podesavanja, k.tekuci, l.TopliObrok, ranije).rounded(2);
  }
  // The holiday bonus, the travel costs and the telephone typed as nets are
  // paid on top of the net without them, to the cent: the line pays its net
  // without them and each as typed.
  Money ranije = r.netoBezNaknada;
  for (size_t i = 0; i < std::size(kNetoNaknade); ++i) {
    if ((l.*kNetoNaknade[i].neto).isZero()) continue;
    naknadaNaNeto(l, k, i, ranije);
    ranije += l.*kNetoNaknade[i].neto;
  }
  saberiNaknade(l);
}

// The pay for the month's time: work, leave and holidays, sick and maternity
// leave. A length-of-service amount is a share of it and rides on nothing else.
bool imaPlateZaVreme(const LinijaObracuna& l) {
  for (Money LinijaObracuna::*deo :
       {&LinijaObracuna::RedovanRad, &LinijaObracuna::Godisnji, &LinijaObracuna::Praznik,
        &LinijaObracuna::BolovanjeDo60, &LinijaObracuna::BolovanjeOd60, &LinijaObracuna::Porodilje})
    if (!(l.*deo).isZero()) return true;
  return false;
}

// Stage 2: the gross. Returns the earnings base (the gross without sick and
// maternity leave) and writes the total into Ukupno.
Money obracunajBruto(LinijaObracuna& l, const KontekstObracuna& k) {
  const bool stimulansNaNeto = k.podesavanja.gStimulansNaNeto;
  l.Dodaci = l.DodatakPraznik + l.DodatakRadNocu + l.DodatakPrekovremeni + l.DodatakRadNedeljom;

  Money osnov = l.RedovanRad + l.Godisnji + l.Praznik;
  // Whether the performance percentage applies to the allowances and bonuses
  // depends on when they enter the base.
  if (!stimulansNaNeto) osnov += l.Naknade + l.Dodaci;
  if (l.RazlikaDoMinimalca > kNula) osnov += l.RazlikaDoMinimalca;
  if (!l.UcinakPr.isZero() && l.Ucinak.isZero()) l.Ucinak = ProcenatNaCente(osnov, l.UcinakPr);
  osnov += l.Ucinak;
  // A line with no pay for time (a bonus run's) carries no service amount.
  const bool bezStaza = !imaPlateZaVreme(l);
  if (bezStaza || (l.Koeficijent < Money::fromUnits(1) && !k.podesavanja.gStazNaBruto)) l.StazIznos = Money();
  if (stimulansNaNeto) osnov += l.Naknade + l.Dodaci;

  // With the run's flag the length-of-service amount is already inside the
  // regular work and the base.
  if (!k.tekuci.gTekuciStazDodajOsnov) {
    if (!bezStaza) l.StazIznos = StazIznosOsnovice(l.Osnovica, l.StazProcenat, l.VanRadaSati, l.Fond);
    osnov += l.StazIznos;
  }
  l.Ukupno = osnov + l.BolovanjeDo60 + l.BolovanjeOd60 + l.Porodilje;
  return osnov;
}

// The year of the run as a number; false when it is none.
bool godinaRada(const TekuciObracun& tekuci, int& godina) {
  bool ok = false;
  godina = tekuci.gTekucaGodina.trimmed().toInt(&ok);
  return ok;
}

// Before 2022: the ordinary rate on the whole total and the crisis rate on
// the part above the limit; the variable part is the crisis tax.
PorezUkupnog porezDveStope(Money t, const Stope& s, Money limit) {
  PorezUkupnog p;
  p.StopaPoreza = s.gPorezStopa1;
  // A negative total carries no tax.
  if (t < kNula) return p;
  p.PorezFiksno = ProcenatNaCente(t, s.gPorezStopa1);
  if (t > limit && !s.gPorezStopa2.isZero()) {
    p.Granica = limit;
    p.StopaPoreza2 = s.gPorezStopa2;
    p.OsnovicaPorez2 = t - limit;
    p.Porez2 = ProcenatNaCente(p.OsnovicaPorez2, s.gPorezStopa2);
  }
  p.promenljivo = p.Porez2;
  return p;
}

// Stage 3: the income tax. The tax of a month is the scale's tax of the
// month's pay, however many runs pay it: a line of a later run of its month
// pays the tax of the month's pay with it (KumulativPre, the earlier pay,
// plus its own total) less the tax of the earlier pay, and shows the band
// the month's pay reached. A new hire's line is taxed on its own total.
bool obracunajPorez(LinijaObracuna& l, const KontekstObracuna& k) {
  int godina = 0;
  if (!godinaRada(k.tekuci, godina)) return false;
  const Money limit = k.podesavanja.gOsnovicaBrutoKrizni;
  const bool poSkali = godina >= 2022 || limit.isZero();
  const auto porezNa = [&](Money ukupno) {
    return poSkali ? PorezPoSkali(ukupno, k.stope) : porezDveStope(ukupno, k.stope, limit);
  };
  const Money ranije = l.Status == 2 ? Money() : l.KumulativPre;
  const PorezUkupnog mesec = porezNa(ranije + l.Ukupno);
  const Money ranijiPorez = ranije.isZero() ? Money() : porezNa(ranije).porez();
  l.Granica = mesec.Granica;
  l.StopaPoreza = mesec.StopaPoreza;
  l.PorezFiksno = mesec.PorezFiksno - ranijiPorez;
  if (!poSkali) {
    l.StopaPoreza2 = mesec.StopaPoreza2;
    l.OsnovicaPorez2 = mesec.OsnovicaPorez2;
    l.Porez2 = mesec.Porez2;
  }
  // A later run's line that lowers the month's pay returns no tax.
  l.Porez = std::max(l.PorezFiksno + mesec.promenljivo, kNula);
  // Its fixed part is the band's less the tax the month's earlier runs paid,
  // below 0 on a later run's line whose variable part makes up the rest. A
  // line that pays nothing of its own has no tax to split: none of it shows.
  if (l.Ukupno <= kNula) l.PorezFiksno = kNula;
  if (l.Status == 2) {
    // A new hire's tax counted as paid is her line's own tax, each time the
    // line is calculated: it never holds up a tax the line no longer earns.
    // Before 2012 a fifth was relieved.
    l.UPlacenPorez = k.radnaGodina < QLatin1String("2012") ? ProcenatNaCente(l.Porez, Money::fromUnits(80)) : l.Porez;
  } else if (l.Porez < l.UPlacenPorez) {
    // The tax of a line never falls below the tax already paid on it.
    l.Porez = l.UPlacenPorez;
  }
  return true;
}

// The employer rate of a special group; a missing row charges 0 and says so.
Money stopaGrupe(const std::optional<Money>& stopa, const LinijaObracuna& l, const char* grupa, const char* sifra,
                 QStringList* upozorenja) {
  if (stopa) return *stopa;
  if (upozorenja != nullptr) {
    upozorenja->append(QStringLiteral("Radnik %1: nema stope doprinosa %2 za grupu %3, obracunato je 0")
                           .arg(l.Radnik, QLatin1String(sifra), QLatin1String(grupa)));
  }
  return Money();
}

// Stages 4 and 5: contributions, Bruto and the net pay.
void obracunajDoprinose(LinijaObracuna& l, Money osnov, const KontekstObracuna& k, QStringList* upozorenja) {
  const Money bolovanje = l.BolovanjeDo60 + l.BolovanjeOd60 + l.Porodilje;
  const Money osnovica = osnov + bolovanje;

  // Each contribution is rounded before it enters the sum.
  l.PioIznos = ProcenatNaCente(osnovica, l.PIO);
  l.ZdravstvoIznos = ProcenatNaCente(osnovica, l.Zdravstvo);
  l.NezaposleniIznos = ProcenatNaCente(osnovica, l.Nezaposleni);
  const Money doprinosi = l.PioIznos + l.ZdravstvoIznos + l.NezaposleniIznos;
  l.Bruto = osnovica.rounded(2);
  l.Doprinosi = doprinosi;

  if (l.Status == 2) {
    l.Pio_posl_izn = Money();
    l.Zdravstvo_posl_izn = Money();
    l.Nezaposleni_posl_izn = Money();
  } else {
    l.Pio_posl_izn = ProcenatNaCente(l.Pio_posl, osnov);
    l.Zdravstvo_posl_izn = ProcenatNaCente(l.Zdravstvo_posl, osnov);
    l.Nezaposleni_posl_izn = ProcenatNaCente(l.Nezaposleni_posl, osnov);
  }

  // Sick and maternity leave are charged at their groups' employer rates,
  // for new hires too; unemployment at the general employer rate.
  struct Odsustvo {
    Money iznos;
    const StopeGrupe& stope;
    const char* grupa;
  };
  const std::array<Odsustvo, 3> odsustva{{{l.BolovanjeDo60, k.stopeBolovanja.grupa150, "150"},
                                          {l.BolovanjeOd60, k.stopeBolovanja.grupa160, "160"},
                                          {l.Porodilje, k.stopeBolovanja.grupa164, "164"}}};
  for (const Odsustvo& o : odsustva) {
    if (o.iznos <= kNula) continue;
    l.Pio_posl_izn += ProcenatNaCente(o.iznos, stopaGrupe(o.stope.pio, l, o.grupa, "201", upozorenja));
    l.Zdravstvo_posl_izn += ProcenatNaCente(o.iznos, stopaGrupe(o.stope.zdravstvo, l, o.grupa, "202", upozorenja));
    l.Nezaposleni_posl_izn += ProcenatNaCente(o.iznos, k.stope.gStopaNezaposleniPoslodavac);
  }

  // The net is paid out: whole cents on every line, a new hire's too.
  l.Neto = (osnovica - l.Porez - doprinosi).rounded(2);
}

// Stages 2 to 5, on the allowances as they stand. False when the run year
// is no number.
bool obracunajOdBruta(LinijaObracuna& l, const KontekstObracuna& k, QStringList* upozorenja) {
  const Money osnov = obracunajBruto(l, k);
  if (!obracunajPorez(l, k)) return false;
  obracunajDoprinose(l, osnov, k, upozorenja);
  return true;
}

// The line without the allowances that are grossed up on top of its net.
LinijaObracuna bezNetoNaknada(const LinijaObracuna& l) {
  LinijaObracuna bez = l;
  for (const NetoNaknada& n : kNetoNaknade)
    if (!(bez.*n.neto).isZero()) bez.*n.neto = bez.*n.bruto = Money();
  return bez;
}

bool imaNetoNaknada(const LinijaObracuna& l) {
  return std::any_of(std::begin(kNetoNaknade), std::end(kNetoNaknade),
                     [&](const NetoNaknada& n) { return !(l.*n.neto).isZero(); });
}

// The whole calculation of a line, stages 1 to 5. False when the run year is
// no number.
bool obracunaj(LinijaObracuna& l, const KontekstObracuna& k, QStringList* upozorenja) {
  RanijiIznosi r;
  if (imaNetoNaknada(l)) {
    LinijaObracuna bez = bezNetoNaknada(l);
    if (!obracunaj(bez, k, nullptr)) return false;
    r.netoBezNaknada = bez.Neto;
  }
  if (l.TopliObrok > kNula && k.isplataZaglavlja >= 2) {
    LinijaObracuna bez = bezNetoNaknada(l);
    bez.TopliObrok = bez.BrutoTopliObrok = Money();
    if (!obracunaj(bez, k, nullptr)) return false;
    r.ukupnoBezObroka = bez.Ukupno;
  }
  deloviUCentima(l);
  obracunajNaknade(l, k, r);
  return obracunajOdBruta(l, k, upozorenja);
}

// How the recordset form treats an empty column.
enum class Prazno {
  Greska,  // the line cannot be calculated
  Nula,    // counts as 0
};

struct Kolona {
  const char16_t* ime;
  Money LinijaObracuna::*polje;
  Prazno prazno;
  bool upisuje;  // the calculation writes it
};

using enum Prazno;

const std::vector<Kolona>& kolone() {
  static const std::vector<Kolona> k{
      {u"Koeficijent", &LinijaObracuna::Koeficijent, Greska, false},
      {u"Fond", &LinijaObracuna::Fond, Greska, false},
      {u"Osnovica", &LinijaObracuna::Osnovica, Greska, false},
      {u"RedovanRad", &LinijaObracuna::RedovanRad, Greska, true},
      {u"Godisnji", &LinijaObracuna::Godisnji, Greska, true},
      {u"Praznik", &LinijaObracuna::Praznik, Greska, true},
      {u"BolovanjeDo60", &LinijaObracuna::BolovanjeDo60, Greska, true},
      {u"BolovanjeOd60", &LinijaObracuna::BolovanjeOd60, Greska, true},
      {u"Porodilje", &LinijaObracuna::Porodilje, Greska, true},
      {u"DodatakPraznik", &LinijaObracuna::DodatakPraznik, Greska, true},
      {u"DodatakRadNocu", &LinijaObracuna::DodatakRadNocu, Greska, true},
      {u"DodatakRadNedeljom", &LinijaObracuna::DodatakRadNedeljom, Greska, true},
      {u"DodatakPrekovremeni", &LinijaObracuna::DodatakPrekovremeni, Greska, true},
      {u"VanRadaSati", &LinijaObracuna::VanRadaSati, Greska, false},
      {u"TopliObrok", &LinijaObracuna::TopliObrok, Nula, false},
      {u"BrutoTopliObrok", &LinijaObracuna::BrutoTopliObrok, Nula, true},
      {u"Regres", &LinijaObracuna::Regres, Nula, false},
      {u"BrutoRegres", &LinijaObracuna::BrutoRegres, Nula, true},
      {u"UpravniOdbor", &LinijaObracuna::UpravniOdbor, Nula, true},
      {u"NetoPutniTroskovi", &LinijaObracuna::NetoPutniTroskovi, Nula, false},
      {u"BrutoPutniTroskovi", &LinijaObracuna::BrutoPutniTroskovi, Nula, true},
      {u"Telefon", &LinijaObracuna::Telefon, Nula, false},
      {u"BrutoTelefon", &LinijaObracuna::BrutoTelefon, Nula, true},
      {u"Naknade", &LinijaObracuna::Naknade, Nula, true},
      {u"Dodaci", &LinijaObracuna::Dodaci, Nula, true},
      {u"UcinakPr", &LinijaObracuna::UcinakPr, Greska, false},
      {u"Ucinak", &LinijaObracuna::Ucinak, Greska, true},
      {u"RazlikaDoMinimalca", &LinijaObracuna::RazlikaDoMinimalca, Greska, true},
      {u"StazProcenat", &LinijaObracuna::StazProcenat, Greska, false},
      {u"StazIznos", &LinijaObracuna::StazIznos, Nula, true},
      {u"Ukupno", &LinijaObracuna::Ukupno, Nula, true},
      {u"Bruto", &LinijaObracuna::Bruto, Nula, true},
      {u"Granica", &LinijaObracuna::Granica, Nula, true},
      {u"StopaPoreza", &LinijaObracuna::StopaPoreza, Nula, true},
      {u"PorezFiksno", &LinijaObracuna::PorezFiksno, Nula, true},
      {u"StopaPoreza2", &LinijaObracuna::StopaPoreza2, Nula, true},
      {u"OsnovicaPorez2", &LinijaObracuna::OsnovicaPorez2, Nula, true},
      {u"Porez2", &LinijaObracuna::Porez2, Nula, true},
      {u"Porez", &LinijaObracuna::Porez, Nula, true},
      {u"UPlacenPorez", &LinijaObracuna::UPlacenPorez, Nula, true},
      {u"KumulativPre", &LinijaObracuna::KumulativPre, Nula, false},
      {u"PIO", &LinijaObracuna::PIO, Greska, false},
      {u"Zdravstvo", &LinijaObracuna::Zdravstvo, Greska, false},
      {u"Nezaposleni", &LinijaObracuna::Nezaposleni, Greska, false},
      {u"PioIznos", &LinijaObracuna::PioIznos, Nula, true},
      {u"ZdravstvoIznos", &LinijaObracuna::ZdravstvoIznos, Nula, true},
      {u"NezaposleniIznos", &LinijaObracuna::NezaposleniIznos, Nula, true},
      {u"Doprinosi", &LinijaObracuna::Doprinosi, Nula, true},
      {u"Pio_posl", &LinijaObracuna::Pio_posl, Greska, false},
      {u"Zdravstvo_posl", &LinijaObracuna::Zdravstvo_posl, Greska, false},
      {u"Nezaposleni_posl", &LinijaObracuna::Nezaposleni_posl, Greska, false},
      {u"Pio_posl_izn", &LinijaObracuna::Pio_posl_izn, Nula, true},
      {u"Zdravstvo_posl_izn", &LinijaObracuna::Zdravstvo_posl_izn, Nula, true},
      {u"Nezaposleni_posl_izn", &LinijaObracuna::Nezaposleni_posl_izn, Nula, true},
      {u"Neto", &LinijaObracuna::Neto, Nula, true},
  };
  return k;
}

// A whole-number column; an empty one takes `prazno` when given.
bool celiBroj(const Recordset& rs, const char16_t* ime, std::optional<int> prazno, int& vrednost) {
  if (!rs.hasField(ime)) return false;
  const std::optional<Money> m = Money::fromVariant(rs.value(ime));
  if (!m) {
    if (!prazno) return false;
    vrednost = *prazno;
    return true;
  }
  vrednost = static_cast<int>(m->rounded(0).wholeUnits());
  return true;
}

bool procitaj(const Recordset& rs, LinijaObracuna& l, std::vector<bool>& bioPrazan) {
  l.Broj = rs.integer(u"Broj");
  l.Radnik = rs.text(u"Radnik");
  if (!celiBroj(rs, u"Isplata", std::nullopt, l.Isplata)) return false;
  if (!celiBroj(rs, u"Status", 0, l.Status)) return false;
  const auto& sve = kolone();
  bioPrazan.assign(sve.size(), false);
  for (size_t i = 0; i < sve.size(); ++i) {
    const Kolona& k = sve[i];
    if (!rs.hasField(k.ime)) return false;
    const std::optional<Money> m = Money::fromVariant(rs.value(k.ime));
    if (!m && k.prazno == Greska) return false;
    bioPrazan[i] = !m;
    l.*k.polje = m.value_or(Money());
  }
  return true;
}

}  // namespace

std::vector<KolonaIznosaLinije> KoloneIznosaLinije() {
  std::vector<KolonaIznosaLinije> k;
  for (const Kolona& kolona : kolone()) k.push_back({kolona.ime, kolona.polje});
  return k;
}

bool UcitajStopeBolovanja(Connection& konekcija, StopeBolovanja& stope) {
  Recordset rs;
  if (!rs.open(konekcija,
               QStringLiteral("SELECT Opstina, Doprinos, Stopa FROM Doprinosi WHERE Opstina IN ('150', '160', '164') "
                              "AND Doprinos IN ('201', '202')"))) {
    return false;
  }
  StopeBolovanja procitano;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    const QString grupa = rs.text(u"Opstina").trimmed();
    const QString sifra = rs.text(u"Doprinos").trimmed();
    StopeGrupe* g = grupa == QLatin1String("150")   ? &procitano.grupa150
                    : grupa == QLatin1String("160") ? &procitano.grupa160
                                                    : &procitano.grupa164;
    // An empty rate in an existing row reads as 0.
    (sifra == QLatin1String("201") ? g->pio : g->zdravstvo) = rs.money(u"Stopa");
  }
  stope = procitano;
  return true;
}

Money StazIznosOsnovice(Money osnovica, Money procenat, Money vanRadaSati, Money fond) {
  const Money vanRada = vanRadaSati.rounded(0);
  // Pro rata to the hours of the fund actually worked.
  if (vanRada > kNula && fond > kNula)
    return proizvodKolicnik(osnovica, procenat.multiplied(fond - vanRada), fond * 100, 2);
  return ProcenatNaCente(osnovica, procenat);
}

Money NajveciIznosLinije() {
  return NajveciIznos();
}

bool UOpseguLinije(const LinijaObracuna& linija) {
  const Money najveci = NajveciIznosLinije();
  for (const Kolona& k : kolone()) {
    const Money& v = linija.*k.polje;
    if (v > najveci || v < -najveci) return false;
  }
  return true;
}

QString PorukaVanOpsegaLinije(const QString& uneto) {
  return PorukaVanNajvecegIznosa(uneto);
}

bool ObracunajRadnika(LinijaObracuna& linija, const KontekstObracuna& kontekst, QStringList* upozorenja) {
  if (kontekst.stope.nepotpune) return false;
  // Worked out on a copy so that a failure part-way leaves the line as it was.
  LinijaObracuna l = linija;
  QStringList nova;
  try {
    if (!obracunaj(l, kontekst, &nova)) return false;
  } catch (const MoneyOverflow&) {
    return false;
  }
  if (!UOpseguLinije(l)) return false;
  linija = l;
  if (upozorenja != nullptr) upozorenja->append(nova);
  return true;
}

void PostaviProcenatUcinka(Recordset& rsObracun, Money procenat) {
  rsObracun.setValue(u"UcinakPr", QVariant::fromValue(procenat));
  rsObracun.setValue(u"Ucinak", QVariant::fromValue(Money()));
}

bool ObracunajRadnika(Recordset& rsObracun, bool bUpisi, const KontekstObracuna& kontekst, QStringList* upozorenja) {
  if (!rsObracun.isOpen() || rsObracun.bof() || rsObracun.eof()) return false;
  LinijaObracuna l;
  std::vector<bool> bioPrazan;
  if (!procitaj(rsObracun, l, bioPrazan)) return false;
  const LinijaObracuna pre = l;
  QStringList nova;
  if (!ObracunajRadnika(l, kontekst, &nova)) return false;

  const bool imaoIzmenu = rsObracun.editMode() != EditMode::None;
  std::vector<std::pair<const char16_t*, QVariant>> stare;
  const auto vrati = [&] {
    if (!imaoIzmenu) {
      rsObracun.cancelUpdate();
      return;
    }
    for (const auto& [ime, vrednost] : stare) rsObracun.setValue(ime, vrednost);
  };

  const auto& sve = kolone();
  for (size_t i = 0; i < sve.size(); ++i) {
    const Kolona& k = sve[i];
    if (!k.upisuje || (!bioPrazan[i] && l.*k.polje == pre.*k.polje)) continue;
    stare.emplace_back(k.ime, rsObracun.value(k.ime));
    if (!rsObracun.setValue(k.ime, QVariant::fromValue(l.*k.polje))) {
      vrati();
      return false;
    }
  }
  if (bUpisi && !rsObracun.update()) {
    vrati();
    return false;
  }
  if (upozorenja != nullptr) upozorenja->append(nova);
  return true;
}

ObracunajRadnikaFn ObracunajRadnikaFunkcija(const KontekstObracuna& kontekst, QStringList* upozorenja) {
  return [kontekst, upozorenja](Recordset& rs, bool& snimi) { ObracunajRadnika(rs, snimi, kontekst, upozorenja); };
}

}  // namespace orsek
