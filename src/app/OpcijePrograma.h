#pragma once

// The program options as the options dialog shows and takes them: the state
// of each of its controls, filled from the options and written back into the
// options and the shared settings of the data folder. No window is needed.

#include <QString>

#include <array>
#include <optional>

namespace orsek {

struct Podesavanja;

/// The controls of the options dialog: the twelve check boxes by index, the
/// cumulation year and month, the eight percentage boxes and the four amounts,
/// as the user sees them (texts in the workstation's number format).
struct VrednostiOpcija {
  std::array<bool, 12> chkOPD1{};
  QString txtGod;
  QString txtMes;
  std::array<QString, 8> txtProc;
  QString txtInvalidi;
  QString txtMinimalac;
  QString txtMinimalacEvropa2;
  QString txtMinimalacEvropa2Visa;
};

/// The controls' state for the current options: ticks for the yes/no options,
/// percentages as digits, amounts with two decimals in the regional format
/// without grouping ("766,00"), the year and month as they are.
VrednostiOpcija VrednostiIzPodesavanja(const Podesavanja& podesavanja);

/// A box whose text `SnimiOpcije` refused.
struct OdbijenaVrednost {
  QString kontrola;  ///< the box's name, "txtProc(3)", "txtMinimalac", ...
  QString poruka;    ///< what the user is told
  QString stara;     ///< the box's text for the option as it still stands
};

/// Copies the controls into the options and writes the 26 keys of the dialog,
/// in their order, into the shared settings (yes/no as "True"/"False", whole
/// numbers as digits, amounts in the regional format without trailing zeros,
/// the year and month as typed). A percentage or amount that is not a number
/// (or a percentage beyond a whole number of 16 bits) is refused before
/// anything changes: the result names the box, and the options and the file
/// stay as they were. Settings failures are told by the settings store.
std::optional<OdbijenaVrednost> SnimiOpcije(const VrednostiOpcija& vrednosti, Podesavanja& podesavanja);

}  // namespace orsek
