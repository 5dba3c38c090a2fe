#pragma once

// What the monthly forms' builders work with, and the figures one builder
// hands to the next. The builders work without a window: the
// answers to the question a month of several runs asks and the
// recapitulation they run again are handed in by the caller.

#include "foundation/Money.h"
#include "recap/RekapitulacijaDoprinosa.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>

namespace orsek {

class Connection;
class PitanjaKorisniku;
struct Podesavanja;
struct Stope;
struct TekuciObracun;

/// The question of a month with several runs.
inline constexpr const char* kPitanjeJednaIliZbirno =
    "Postoji vise isplata u ovom mesecu, da li radite OPD1 obrazac za JEDNU isplatu ili ZBIRNI za ceo mesec";
inline constexpr const char* kNaslovPopunjavanjaOPD1 = "Popunjavanje OPD1 obrasca";
inline constexpr const char* kDugmadJednaZbirno = "Jedna;Zbirno";

/// Recapitulates the current run (empty year and month) or every run paid
/// out in a month.
using RekapitulacijaObrasca = std::function<RezultatRekapitulacije(const QString& godina, const QString& mesec)>;

struct KontekstObrazaca {
  Connection& konekcija;
  /// The current run: gTekuciBroj names it; the builders publish its pay-out
  /// year and month in gTekuciUGodini and gTekuciUMesecu.
  TekuciObracun& tekuci;
  const Podesavanja& podesavanja;        ///< gUkljuciOPDN1, gOdGodina, gOdMesec, gKumulativ1, gKumulativ2
  const Stope& stope;                    ///< gStopaPrireza, gPorezStopa1 to 3
  PitanjaKorisniku* pitanja = nullptr;   ///< none: never asked, the current run alone
  RekapitulacijaObrasca rekapitulacija;  ///< none: no employer totals (all 0)
};

/// The header of the current run as the forms read it.
struct ZaglavljeObrasca {
  int broj = 0;
  QString godina, mesec;     ///< accrual year and month
  QString uGodini, uMesecu;  ///< pay-out year and month
  QVariant od, doDana, datum;
  Money osnovica, minimalac;
  bool zakljucen = false;
};

/// Reads the header of run tekuci.gTekuciBroj. Nullopt on a failure, with
/// no such run, or with an empty pay-out year or month (the cause is then
/// recorded on the connection).
std::optional<ZaglavljeObrasca> CitajZaglavljeObrasca(Connection& konekcija, int broj);

/// The employee pension, health and unemployment contributions and wages of
/// an OPD1-N row, as its build gives them to the OPD1 that includes it.
struct UkupnoOPDN1 {
  Money PIO, Zdravstvo, Nezaposleni, Zarade;
  friend bool operator==(const UkupnoOPDN1&, const UkupnoOPDN1&) = default;
};

/// The five figures of a run that its OZ sums give the UZ form.
struct BrojkeOZ {
  Money sumaKoefOsnovica;        ///< gOzSumaKoefOsnovica
  Money netoUkupno;              ///< gOzNetoUkupno
  std::int16_t brojRadnika = 0;  ///< gOzBrojRadnika
  Money netoMin;                 ///< gOzNetoMin
  Money netoMax;                 ///< gOzNetoMax
  friend bool operator==(const BrojkeOZ&, const BrojkeOZ&) = default;
};

/// What the OZ sums of a run hand to its UZ form: the five figures and the
/// run's base per coefficient unit.
struct SumeOZ {
  BrojkeOZ brojke;
  Money osnovica;
  friend bool operator==(const SumeOZ&, const SumeOZ&) = default;
};

}  // namespace orsek
