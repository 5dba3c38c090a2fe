#pragma once

// The run header's text boxes (txtObr 0 to 16): the column each shows, its
// label and tool tip, and whether it holds a date.

#include <QString>

#include <vector>

namespace orsek {

struct PoljeZaglavlja {
  int indeks;          ///< txtObr(indeks)
  const char* kolona;  ///< the column of Obracun0
  const char* natpis;  ///< the label before it; empty for none
  const char* savet;   ///< the tool tip
  bool datum;          ///< a date box (tag "datum")
  bool prikazan;       ///< shown at all (the hidden ones keep their columns bound)
  bool podebljano;
};

/// The boxes in index order.
const std::vector<PoljeZaglavlja>& PoljaZaglavlja();

/// Box indexes that other code names.
namespace polje {
inline constexpr int Godina = 0, Mesec = 1, Broj = 2, Minimalac = 3, Osnovica = 4, Datum = 5, Isplata = 6,
                     TopliObrok = 7, Fond = 8, Rad = 9, Praznik = 10, Regres = 11, Od = 12, Do = 13, UMesecu = 14,
                     UGodini = 15, DatumIsplate = 16;
}

/// Whether a run of year `godina` has the header of runs before 2011: a
/// holiday-bonus box and a meal allowance for the month, which from 2011
/// holds the start earnings. A run with no year has the later header.
inline bool ZaglavljePre2011(const QString& godina) {
  return !godina.isEmpty() && godina < QLatin1String("2011");
}

/// What the meal-allowance column of a run of year `godina` holds, as a
/// payslip names it.
inline QString NazivTopligObroka(const QString& godina) {
  return ZaglavljePre2011(godina) ? QStringLiteral("Topli obrok") : QStringLiteral("Startna zarada");
}

/// The status-line text of a date box left with no date.
inline constexpr const char* kPogresanDatum =
    "Pogresan format datuma. Unesite datum u formatu dd/MM/gg znaci sa / izmedju dana meseci i godina.";
/// The status-line text of a year or month box left with no year or month.
inline constexpr const char* kPogresanPeriod =
    "Pogresan unos. Godina se unosi sa cetiri cifre, a mesec sa dve (01 do 12).";

}  // namespace orsek
