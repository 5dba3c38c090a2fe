#pragma once

// A failure of the database whose cause lies outside the program: another
// workstation wrote the same data first, holds it, or changed the row being
// saved, the server went away or no longer takes the password, the disk is
// full or the database may not be written by this user. The user reads what happened and what to
// do; the error report with its request to report a fault is for the
// program's own faults only.

#include <QString>

namespace orsek {

class Connection;

/// What the user reads when the disk of the database is full: nothing of
/// the command was written.
inline constexpr const char* kDiskPun =
    "Na disku baze podataka nema više mesta, pa ovo nije upisano i podaci su ostali kakvi su bili. Oslobodite "
    "prostor na disku (obrišite ili premestite nepotrebne fajlove), pa pokušajte ponovo.";

/// What the user reads when the company's database may not be changed by
/// this user: the file, or the folder SQLite writes its journal into, is not
/// writable for him.
inline constexpr const char* kBazaSamoZaCitanje =
    "Baza podataka ne može da se menja: u fajl baze ili u folder u kom se nalazi ovaj korisnik nema pravo "
    "upisa, pa ovo nije upisano. Neka administrator računara da pravo upisa u folder i fajl baze, pa pokušajte "
    "ponovo.";

/// What the user reads when the server no longer takes this workstation's
/// password (it was changed on the server while the program ran).
inline constexpr const char* kLozinkaNeVazi =
    "Server više ne prihvata lozinku kojom je ovaj program prijavljen (verovatno je promenjena), pa ovo nije "
    "urađeno ni upisano. Zatvorite program i prijavite se ponovo sa važećom lozinkom.";

/// What the user reads when another workstation has just written the same
/// data (a key it holds now): nothing was written here.
inline constexpr const char* kIstoUpisanoDrugde =
    "Iste podatke je upravo upisao drugi računar, pa ovde ništa nije upisano. Osvežite prikaz (F5) da "
    "vidite šta je urađeno, i ponovite samo ako je još potrebno.";

/// The user's sentence for the last failure of `konekcija` when its cause
/// lies outside the program (kIstoUpisanoDrugde, kPodaciZauzeti,
/// kIzmenjenoDrugde or the text Connection::recordElsewhere was given,
/// kVezaPrekinuta, kLozinkaNeVazi, kDiskPun, kBazaSamoZaCitanje, a write
/// refused on a damaged file, a write whose wait for the check of the file
/// the user stopped (PorukaPrekinutogUpisa, which goes to no log), a server
/// that could not be reached when the connection was opened:
/// PorukaNeuspehaVeze); empty for any other failure.
QString PorukaSpoljnogNeuspeha(const Connection& konekcija);

/// What a command tells the user of the last failure of `konekcija`: the
/// plain sentence when its cause lies outside the program, whose driver's
/// words are then written to the error log; else "Greska br. ", the error
/// number, a line break and the description.
QString PorukaGreskeKomande(const Connection& konekcija);

/// What a window tells when its data could not be read: the plain sentence
/// when the cause lies outside the program, whose driver's words are then
/// written to the error log; else `uvod`, the error number, a space and the
/// description.
QString PorukaGreskePristupa(const Connection& konekcija, const QString& uvod);

/// The driver's own words of the last failure, for the error log.
QString TekstDrajvera(const Connection& konekcija);

}  // namespace orsek
