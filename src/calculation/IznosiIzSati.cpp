#include "calculation/IznosiIzSati.h"

#include "calculation/Podesavanja.h"
#include "foundation/GlavniProzor.h"
#include "foundation/Recordset.h"

#include <QVariant>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace orsek {
namespace {

// Hours are 16-bit quantities: a value outside that range ends the step.
struct SatiIzvanOpsega {};

std::int16_t uSate(Money vrednost) {
  const std::int64_t sati = vrednost.rounded(0).wholeUnits();
  if (sati < std::numeric_limits<std::int16_t>::min() || sati > std::numeric_limits<std::int16_t>::max()) {
    throw SatiIzvanOpsega{};
  }
  return static_cast<std::int16_t>(sati);
}

std::int16_t uSate(int vrednost) {
  return uSate(Money::fromUnits(vrednost));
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
// column order; the running total is held in whole hours as it grows. The
// names are compared without regard to case because a server database may
// hand them back in lower case.
std::int16_t ostaliSati(const Recordset& rs) {
  std::int16_t ukupno = 0;
  for (int kolona = 0; kolona < rs.fieldCount(); ++kolona) {
    const QString ime = rs.fieldName(kolona);
    if (!ime.endsWith(u"Sati", Qt::CaseInsensitive) || ime.compare(u"RedovanRadSati", Qt::CaseInsensitive) == 0) {
      continue;
    }
    const Money sati = Money::fromVariant(rs.value(kolona)).value_or(Money());
    ukupno = uSate(Money::fromUnits(ukupno) + sati);
  }
  return ukupno;
}

bool izracunaj(Recordset& rs, std::int16_t fond, const Podesavanja& podesavanja, const ZaglavljeObracuna& zaglavlje) {
  const Money osnovica = rs.money(u"Osnovica");
  const std::int16_t ostali = ostaliSati(rs);
  const std::int16_t vanRada = uSate(rs.money(u"VanRadaSati"));

  // Start earnings: a percentage of the run's base when the employee has one,
  // else the run's own start earnings, for the part of the fund not spent off
  // work. A line with a smaller fund than the run's is measured by the run's.
  const Money procenat = rs.money(u"StartniOsnovProcenat");
  const Money startnaOsnova = procenat > Money()
                                  ? proizvodKolicnik(zaglavlje.gTekucaOsnovica, procenat, Money::fromUnits(100))
                                  : zaglavlje.gTekuciTopliObrok;
  const int delilac = std::max<int>(fond, zaglavlje.gTekuciFond);
  const Money topliObrok =
      delilac == 0 ? Money()
                   : proizvodKolicnik(startnaOsnova, Money::fromUnits(fond - vanRada), Money::fromUnits(delilac));
  if (!rs.setValue(u"BrutoTopliObrok", QVariant::fromValue(topliObrok))) return false;

  const std::int16_t redovanRad = uSate(fond - ostali);
  if (!rs.setValue(u"RedovanRadSati", redovanRad)) return false;

  // Bonuses pay only their part above a normal hour; the difference is a
  // 16-bit quantity like the options themselves.
  const std::array<Stavka, 10> stavke{{
      {u"RedovanRadSati", u"RedovanRad", 100},
      {u"GodisnjiSati", u"Godisnji", 100},
      {u"PraznikSati", u"Praznik", 100},
      {u"BolovanjeDo60Sati", u"BolovanjeDo60", podesavanja.gProcBolDo60},
      {u"BolovanjeOd60Sati", u"BolovanjeOd60", podesavanja.gProcBolOd60},
      {u"PorodiljeSati", u"Porodilje", 100},
      {u"SatiRadPraznik", u"DodatakPraznik", uSate(podesavanja.gProcPraznik - 100)},
      {u"SatiRadNocu", u"DodatakRadNocu", uSate(podesavanja.gProcRadNocu - 100)},
      {u"SatiRadNedeljom", u"DodatakRadNedeljom", uSate(podesavanja.gProcDezurstvo - 100)},
      {u"SatiPrekovremeni", u"DodatakPrekovremeni", uSate(podesavanja.gProcPrekovr - 100)},
  }};
  for (const Stavka& s : stavke) {
    Money osnova = osnovica;
    // With the option Radio the overtime is paid on the base without the
    // length-of-service amount.
    if (podesavanja.gRadio && std::u16string_view(s.iznos) == u"DodatakPrekovremeni") {
      osnova = osnovica - rs.money(u"StazIznos");
    }
    const Money sati = rs.money(s.sati);
    const Money iznos = IznosIzSati(osnova, sati, Money::fromUnits(fond), s.procenat);
    if (!rs.setValue(s.iznos, QVariant::fromValue(iznos))) return false;
  }

  const Money dodaci = rs.money(u"DodatakPraznik") + rs.money(u"DodatakRadNocu") + rs.money(u"DodatakPrekovremeni") +
                       rs.money(u"DodatakRadNedeljom");
  return rs.setValue(u"Dodaci", QVariant::fromValue(dodaci));
}

}  // namespace

Money IznosIzSati(Money osnova, Money sati, Money fond, int procenat) {
  if (fond.isZero()) return Money();
  return proizvodKolicnik(osnova, sati * procenat, fond * 100, 3);
}

bool IzracunajIznoseIzSati(Recordset& rs, const Podesavanja& podesavanja, const ZaglavljeObracuna& zaglavlje,
                           const ObracunajRadnikaFn& obracunajRadnika) {
  if (rs.bof() || rs.eof() || !imaKolone(rs)) return false;

  bool uspeh = false;
  try {
    const std::int16_t fond = uSate(rs.money(u"Fond"));
    if (fond == 0) {
      rs.setValue(u"RedovanRadSati", 0);
      if (!rs.update()) rs.cancelUpdate();
      if (gStatusPanel) gStatusPanel->setText(QString::fromLatin1(kFondNulaPoruka));
      return false;
    }
    uspeh = izracunaj(rs, fond, podesavanja, zaglavlje);
  } catch (const SatiIzvanOpsega&) {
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
