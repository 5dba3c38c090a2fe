#pragma once

// The run header's text boxes (txtObr 0 to 16): the column each shows, its
// label and tool tip, and whether it holds a date.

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

/// The status-line text of a date box left with no date.
inline constexpr const char* kPogresanDatum =
    "Pogresan format datuma. Unesite datum u formatu dd/MM/gg znaci sa / izmedju dana meseci i godina.";
/// The status-line text of a year or month box left with no year or month.
inline constexpr const char* kPogresanPeriod =
    "Pogresan unos. Godina se unosi sa cetiri cifre, a mesec sa dve (01 do 12).";

}  // namespace orsek
