#pragma once

// Choosing and opening the payroll database: the database chooser of the data
// folder (frmOtvoriPl), the system's file dialog, and the swap of the working
// connection once the chosen database has opened.

#include "foundation/PitanjaKorisniku.h"

#include <QString>

#include <functional>
#include <optional>

namespace orsek {

/// The windows the database choice hands over to, given by its caller. Empty
/// ones take the defaults noted.
struct ProzoriBazePlata {
  /// The system's file-open dialog for a database file, starting in a folder;
  /// nullopt when cancelled. Default: the Qt file dialog.
  std::function<std::optional<QString>(const QString& folder)> dijalogFajla;
  /// Loads the program options and company data of the database just opened
  /// (`UcitajPodesavanja`); default: nothing.
  std::function<void()> ucitajPodesavanja;
  /// Where a database that does not open is told and logged; null: the
  /// program's message box.
  PitanjaKorisniku* pitanja = nullptr;
};

/// The connection string of a payroll database by its name: an embedded file
/// (".db") with the embedded prefix; any other name with the per-workstation
/// prefix OrsekBaza/KonekcijaOrsek when that is set, else as an embedded file.
/// The name completes the prefix's last key ("...;Initial Catalog=" + name).
QString KonekcijaBazePlata(const QString& imeBaze);

/// Finishes or undoes a year whose opening was cut off before anybody works
/// in `imeBaze`. False, after telling the user why through `pitanja`, when
/// the year cannot be opened now (another workstation is opening it, or it
/// could not be put right).
bool GodinaSpremnaZaRad(const QString& imeBaze, PitanjaKorisniku& pitanja = PorukomPrograma());

/// Lets the user choose the payroll database and opens it as the working
/// connection gKonekcija (`OtvoriBazuPlata`). With a working database named
/// the chooser of the data folder comes first ("Odustani" or "Otvori" without
/// an entry keep the named database); without one, or on "&Explorer", the
/// file dialog. The chosen database is opened on a new connection, and only
/// once it has opened (an embedded file also read once) does it replace
/// gKonekcija, gImeBaze, gKonekcijaString and gTipKonekcije; its name is then
/// written to OrsekBaza/ImeBazePlata and the options are loaded. True then.
/// False when the file dialog is cancelled (nothing changes) or the database
/// does not open: the user is told why with the database's own error, the
/// error is logged, nothing is stored and the working database stays as it was.
bool OtvoriBazuPlata(const ProzoriBazePlata& prozori = {});

/// The chooser as the working-database opener asks for a file: the list of
/// the folder's databases, or the file dialog on "&Explorer". The full path
/// of the file chosen; nullopt when cancelled or nothing was chosen.
std::optional<QString> IzborFajlaBazePlata(const QString& folder, const ProzoriBazePlata& prozori = {});

}  // namespace orsek
