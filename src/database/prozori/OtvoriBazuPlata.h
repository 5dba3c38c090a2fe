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
  /// Loads the program options and company data of the database just opened
  /// (`UcitajPodesavanja`); default: nothing.
  std::function<void()> ucitajPodesavanja;
  /// Where the database is chosen (izaberiBazuPlata) and one that does not
  /// open is told and logged; null: the program's own answers.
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

/// Lets the user choose the payroll database (the answers' izaberiBazuPlata)
/// and opens it as the working connection gKonekcija (`OtvoriBazuPlata`).
/// With a working database named the chooser of the data folder comes first
/// ("Odustani" or "Otvori" without an entry keep the named database); without
/// one, or on "&Explorer", the file dialog. The chosen database is opened on a new connection, and only
/// once it has opened (an embedded file also read once) does it replace
/// gKonekcija, gImeBaze, gKonekcijaString and gTipKonekcije; its name is then
/// written to OrsekBaza/ImeBazePlata and the options are loaded. True then.
/// False when the file dialog is cancelled (nothing changes) or the database
/// does not open: the user is told why with the database's own error, the
/// error is logged, nothing is stored and the working database stays as it was.
bool OtvoriBazuPlata(const ProzoriBazePlata& prozori = {});

/// The program's own chooser of the payroll database, as the answers'
/// izaberiBazuPlata asks it: with a database named (`imenovana`) the list of
/// the folder's databases (frmOtvoriPl) first, "Odustani", "Otvori" without an
/// entry and a company made there ("&Novi") keeping the named one (then
/// gImeBaze); without one, or on "&Explorer", the file dialog, asked through
/// `pitanja`. nullopt when the file dialog is cancelled.
std::optional<IzabranaBaza> IzborBazePlata(const QString& folder, bool imenovana, PitanjaKorisniku& pitanja);

}  // namespace orsek
