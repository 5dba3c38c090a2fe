#include "calculation/IznosiIzSati.h"

#include "calculation/Podesavanja.h"
#include "foundation/Connection.h"
#include "foundation/FormatPrograma.h"
#include "foundation/ProzoriTemelja.h"
#include "foundation/Recordset.h"

#include <QVariant>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string_view>

namespace orsek {
namespace {

// Hours are kept as they were generated or typed, fractions too; a value
// outside the range a month's hours are held in ends the step.
struct SatiIzvanOpsega {};

Money uSate(Money vrednost) {
  if (vrednost < Money::fromUnits(std::numeric_limits<std::int16_t>::min()) ||
      vrednost > Money::fromUnits(std::numeric_limits<std::int16_t>::max())) {
    throw SatiIzvanOpsega{};
  }
  return vrednost;
}

// A percentage option less 100, the part of a bonus hour paid above a normal
// hour; a 16-bit quantity like the options themselves.
int iznadSto(std::int16_t procenat) {
  const int razlika = procenat - 100;
  if (razlika < std::numeric_limits<std::int16_t>::min()) throw SatiIzvanOpsega{};
  return razlika;
}

// One line of the hours table: the hours column, the amount column and the
// percentage of the hour value paid per hour.
struct Stavka {
  const char16_t* sati;
  const char16_t* iznos;
  int procenat;
};

bool imaKolone(const Recordset& rs) {
  static constexpr const char16_t* kKolone[] = {u"Fond",
                                                u"Osnovica",
                                                u"VanRadaSati",
                                                u"StartniOsnovProcenat",
                                                u"StazIznos",
                                                u"RedovanRadSati",
                                                u"RedovanRad",
                                                u"GodisnjiSati",
                                                u"Godisnji",
                                                u"PraznikSati",
                                                u"Praznik",
                                                u"BolovanjeDo60Sati",
                                                u"BolovanjeDo60",
                                                u"BolovanjeOd60Sati",
                                                u"BolovanjeOd60",
                                                u"PorodiljeSati",
                                                u"Porodilje",
                                                u"SatiRadPraznik",
                                                u"DodatakPraznik",
                                                u"SatiRadNocu",
                                                u"DodatakRadNocu",
                                                u"SatiRadNedeljom",
                                                u"DodatakRadNedeljom",
                                                u"SatiPrekovremeni",
                                                u"DodatakPrekovremeni",
                                                u"BrutoTopliObrok",
                                                u"Dodaci"};
  return std::all_of(std::begin(kKolone), std::end(kKolone),
                     [&rs](const char16_t* kolona) { return rs.hasField(kolona); });
}

// The hours of every column named "...Sati" except the regular work, in
// column order. The names are compared without regard to case because a
// server database may hand them back in lower case.
Money satiIzFonda(const Recordset& rs) {
  Money ukupno;
  for (int kolona = 0; kolona < rs.fieldCount(); ++kolona) {
    const QString ime = rs.fieldName(kolona);
    if (!ime.endsWith(u"Sati", Qt::CaseInsensitive) || ime.compare(u"RedovanRadSati", Qt::CaseInsensitive) == 0) {
      continue;
    }
    ukupno += Money::fromVariant(rs.value(kolona)).value_or(Money());
  }
  return ukupno;
}

Money ostaliSati(const Recordset& rs) {
  return uSate(satiIzFonda(rs));
}

// Hours beyond the fund would give regular work less than nothing.
struct SatiPrekoFondaLinije {};

// The month's earlier runs could not be read.
struct RanijiNisuProcitani {};

// What the month's earlier runs leave the line `rs` stands on: none on the
// first run of a month, or for a line not read from a database.
std::optional<LinijaKasnijegObracuna> kasnijiObracun(const Recordset& rs) {
  Connection* konekcija = rs.connection();
  if (konekcija == nullptr || !rs.hasField(u"Broj") || !rs.hasField(u"Radnik")) return std::nullopt;
  const auto kasniji = LinijaKasnijegObracunaRadnika(*konekcija, rs.integer(u"Broj"), rs.text(u"Radnik"));
  if (!kasniji) throw RanijiNisuProcitani{};
  return *kasniji;
}

bool izracunaj(Recordset& rs, Money fond, const Podesavanja& podesavanja, const ZaglavljeObracuna& zaglavlje) {
  const Money osnovica = rs.money(u"Osnovica");
  const Money ostali = ostaliSati(rs);
  const std::optional<LinijaKasnijegObracuna> kasniji = kasnijiObracun(rs);
  const Money placeniSati = kasniji ? kasniji->placeno.satiFonda : Money();
  if (!PorukaSatiPrekoFonda(ostali, fond, placeniSati).isEmpty()) throw SatiPrekoFondaLinije{};
  const Money vanRada = uSate(rs.money(u"VanRadaSati"));

  // Start earnings for the part of the fund not spent off work, measured by
  // the run's fund as a new run's line gets them: a part-time line earns its
  // part of them, a line of a longer week (48 hours) more than the month's.
  const Money startnaOsnova =
      StartnaOsnova(zaglavlje.gTekucaOsnovica, zaglavlje.gTekuciTopliObrok, rs.money(u"StartniOsnovProcenat"));
  const Money delilac = zaglavlje.gTekuciFond > 0 ? Money::fromUnits(zaglavlje.gTekuciFond) : fond;
  Money topliObrok = StartnaZaradaLinije(startnaOsnova, fond - vanRada, delilac);
  // A later run pays only what is typed into it: the month's hours and start
  // earnings were paid by its earlier runs, whichever way the line is touched.
  if (kasniji)
    topliObrok = StartnaZaradaKasnijeLinije(topliObrok, startnaOsnova, fond, vanRada, delilac, kasniji->placeno);
  if (!rs.setValue(u"BrutoTopliObrok", QVariant::fromValue(topliObrok))) return false;

  const Money redovanRad =
      kasniji ? RedovanRadKasnijeLinije(SatiZaglavljaLinije(*kasniji, fond), ostali, fond, placeniSati) : fond - ostali;
  if (!rs.setValue(u"RedovanRadSati", QVariant::fromValue(uSate(redovanRad)))) return false;

  // Bonuses pay only their part above a normal hour.
  const std::array<Stavka, 10> stavke{{
      {u"RedovanRadSati", u"RedovanRad", 100},
      {u"GodisnjiSati", u"Godisnji", 100},
      {u"PraznikSati", u"Praznik", 100},
      {u"BolovanjeDo60Sati", u"BolovanjeDo60", podesavanja.gProcBolDo60},
      {u"BolovanjeOd60Sati", u"BolovanjeOd60", podesavanja.gProcBolOd60},
      {u"PorodiljeSati", u"Porodilje", 100},
      {u"SatiRadPraznik", u"DodatakPraznik", iznadSto(podesavanja.gProcPraznik)},
      {u"SatiRadNocu", u"DodatakRadNocu", iznadSto(podesavanja.gProcRadNocu)},
      {u"SatiRadNedeljom", u"DodatakRadNedeljom", iznadSto(podesavanja.gProcDezurstvo)},
      {u"SatiPrekovremeni", u"DodatakPrekovremeni", iznadSto(podesavanja.gProcPrekovr)},
  }};
  std::array<DeoPoSatima, 10> delovi;
  for (size_t i = 0; i < stavke.size(); ++i) {
    const Stavka& s = stavke[i];
    Money osnova = osnovica;
    // With the option Radio the overtime is paid on the base without the
    // length-of-service amount.
    if (podesavanja.gRadio && std::u16string_view(s.iznos) == u"DodatakPrekovremeni") {
      osnova = osnovica - rs.money(u"StazIznos");
    }
    delovi[i] = {osnova, rs.money(s.sati), s.procenat};
  }
  const std::vector<Money> iznosi = IznosiPoSatima(delovi, fond);
  for (size_t i = 0; i < stavke.size(); ++i)
    if (!rs.setValue(stavke[i].iznos, QVariant::fromValue(iznosi[i]))) return false;

  const Money dodaci = rs.money(u"DodatakPraznik") + rs.money(u"DodatakRadNocu") + rs.money(u"DodatakPrekovremeni") +
                       rs.money(u"DodatakRadNedeljom");
  return rs.setValue(u"Dodaci", QVariant::fromValue(dodaci));
}

}  // namespace

Money SatiZaglavljaLinije(const LinijaKasnijegObracuna& kasniji, Money fondLinije) {
  const Money sati = kasniji.rad + kasniji.praznik;
  return kasniji.fond > Money() ? proizvodKolicnik(sati, fondLinije, kasniji.fond) : sati;
}

Money RedovanRadKasnijeLinije(Money satiZaglavlja, Money ostali, Money fond, Money placeniSati) {
  const Money ostatak = std::max(Money(), fond - placeniSati - ostali);
  return std::clamp(satiZaglavlja - ostali, Money(), ostatak);
}

Money StartnaZaradaKasnijeLinije(Money startna, Money startnaOsnova, Money fond, Money vanRada, Money delilac,
                                 const PlacenoUMesecu& placeno) {
  const Money nula;
  const Money satiOstatka = std::max(nula, fond - placeno.satiFonda - vanRada);
  const Money ostatakMeseca = std::max(nula, StartnaZaradaLinije(startnaOsnova, fond, delilac) - placeno.startnaZarada);
  return std::clamp(startna, nula, std::min(StartnaZaradaLinije(startnaOsnova, satiOstatka, delilac), ostatakMeseca));
}

QString PorukaSatiPrekoFonda(Money satiIzFonda, Money fond, Money placeniSati) {
  if (fond <= Money() || satiIzFonda + placeniSati <= fond) return {};
  if (placeniSati > Money())
    return QStringLiteral(
               "Sati odsustva, godišnjeg odmora, praznika, bolovanja i porodiljskog odsustva ove linije (%1) i sati "
               "koje su raniji obračuni meseca već platili (%2) zajedno su veći od fonda sati linije (%3); mesec bi "
               "platio više sati nego što ih ima. Sati nisu upisani.")
        .arg(FormatPrograma::iznosBezNula(satiIzFonda), FormatPrograma::iznosBezNula(placeniSati),
             FormatPrograma::iznosBezNula(fond));
  return QStringLiteral(
             "Sati odsustva, godišnjeg odmora, praznika, bolovanja i porodiljskog odsustva zajedno (%1) "
             "su veći od fonda sati linije (%2); redovan rad bi imao manje od 0 sati. Sati nisu upisani.")
      .arg(FormatPrograma::iznosBezNula(satiIzFonda), FormatPrograma::iznosBezNula(fond));
}

QString SatiPrekoFonda(const Recordset& rs) {
  Money placeniSati;
  try {
    if (const std::optional<LinijaKasnijegObracuna> kasniji = kasnijiObracun(rs))
      placeniSati = kasniji->placeno.satiFonda;
  } catch (const RanijiNisuProcitani&) {
    // The hours step reads them again and refuses the hours if it cannot.
  }
  return PorukaSatiPrekoFonda(satiIzFonda(rs), rs.money(u"Fond"), placeniSati);
}

std::vector<Money> IznosiPoSatima(std::span<const DeoPoSatima> delovi, Money fond) {
  std::vector<Money> iznosi(delovi.size());
  if (fond.isZero() || delovi.empty()) return iznosi;
  const Money delioci[] = {fond, Money::fromUnits(100)};
  Money tacno;  // the sum of the parts before they are rounded to cents
  Money zbir;
  size_t najveci = 0;
  for (size_t i = 0; i < delovi.size(); ++i) {
    const DeoPoSatima& d = delovi[i];
    const Money cinioci[] = {d.osnova, d.sati, Money::fromUnits(d.procenat)};
    tacno += proizvodKolicnik(cinioci, delioci);
    iznosi[i] = proizvodKolicnik(cinioci, delioci, 2);
    zbir += iznosi[i];
    const auto velicina = [](Money m) { return m.isNegative() ? -m : m; };
    if (velicina(iznosi[i]) > velicina(iznosi[najveci])) najveci = i;
  }
  iznosi[najveci] += tacno.rounded(2) - zbir;
  return iznosi;
}

Money StartnaOsnova(Money osnovicaZaglavlja, Money topliObrokZaglavlja, Money procenat) {
  return procenat > Money() ? proizvodKolicnik(osnovicaZaglavlja, procenat, Money::fromUnits(100))
                            : topliObrokZaglavlja;
}

Money StartnaZaradaLinije(Money startnaOsnova, Money sati, Money fond) {
  return fond.isZero() ? Money() : proizvodKolicnik(startnaOsnova, sati, fond, 2);
}

bool IzracunajIznoseIzSati(Recordset& rs, const Podesavanja& podesavanja, const ZaglavljeObracuna& zaglavlje,
                           const ObracunajRadnikaFn& obracunajRadnika) {
  if (rs.bof() || rs.eof() || !imaKolone(rs)) return false;

  bool uspeh = false;
  try {
    const Money fond = uSate(rs.money(u"Fond"));
    if (fond.isZero()) {
      rs.setValue(u"RedovanRadSati", 0);
      if (!rs.update()) rs.cancelUpdate();
      PrikaziStatus(QString::fromLatin1(kFondNulaPoruka));
      return false;
    }
    uspeh = izracunaj(rs, fond, podesavanja, zaglavlje);
  } catch (const SatiIzvanOpsega&) {
    uspeh = false;
  } catch (const SatiPrekoFondaLinije&) {
    uspeh = false;
  } catch (const RanijiNisuProcitani&) {
    uspeh = false;
  } catch (const MoneyOverflow&) {
    uspeh = false;
  }
  if (!uspeh || !rs.update()) {
    // Half-computed amounts must not reach the database with a later save.
    rs.cancelUpdate();
    return false;
  }

  bool snimi = true;
  if (obracunajRadnika) obracunajRadnika(rs, snimi);
  return true;
}

}  // namespace orsek
