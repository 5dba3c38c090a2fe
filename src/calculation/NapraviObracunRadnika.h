#pragma once

#include "foundation/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace orsek {

class Connection;
class Napredak;
class PitanjaKorisniku;
struct Podesavanja;
class StopePoGodinama;
struct TekuciObracun;

/// What the user reads when a new run's lines were not made because the
/// rates did not load.
inline const QString kObracunBezStopa = QStringLiteral(
    "Linije obračuna nisu napravljene jer stope poreza i doprinosa nisu učitane. Ispravite stope (Maticni podaci, "
    "3. Doprinosi), pa izmenite i upišite zaglavlje obračuna da bi se linije napravile.");
/// The text that opens the message of a failed generation of run lines.
inline const QString kGreskaUpisaRadnika = QStringLiteral("Greska kod upisa radnika u obracun ");
/// What the progress bar says while the lines of a new run are written.
inline const QString kUpisLinijaNapredak = QStringLiteral("Pravljenje obračuna: upis linija radnika");
/// The message of a generation that found the run's lines written by another
/// workstation (generating the same run at the same time, or before).
inline const QString kObracunNapravljenDrugde =
    QStringLiteral("Obracun se upravo pravi ili je vec napravljen na drugom racunaru.");

/// What generating a new run's lines works with: the payroll database, the
/// rate sets of the years (the run's is taken from them and copied, to be
/// changed per employee's payment basis), the run, the options, where the user is told things, the
/// day taken as today and the working year of the company database.
struct KontekstGenerisanja {
  Connection& konekcija;
  StopePoGodinama& stope;
  TekuciObracun& tekuci;
  const Podesavanja& podesavanja;
  PitanjaKorisniku& pitanja;
  QDate danas;
  QString radnaGodina;  ///< gRadnaGodina, "YYYY"; empty when none was chosen
};

/// Writes the lines of the saved run header `brojObracuna`: takes the rates of
/// the run's year (made by `UcitajStope` on the first ask; when the load
/// fails, told by it, no line is made, kObracunBezStopa is told and the
/// result is false), then makes one line of Obracun for every active
/// employee from the employee, the header and the rates (working-time share,
/// rates of the employee's IOPPD payment basis, starting pay by coefficient,
/// agreed net or agreed gross, length of service), calculates it with
/// `ObracunajRadnika` and writes all lines in one transaction, together with
/// the employment start of employees who had none.
///
/// Every numeric column of a new line starts at 0. The year's rate set is
/// not changed.
///
/// On any failure (a database error, an empty number in the header or in an
/// employee, a failing conversion) nothing of the batch is stored, the header
/// stays, "Greska kod upisa radnika u obracun " with the error number, a space
/// and the description (naming the employee) is shown with OK through
/// `pitanja`, and the result is false; when the lines could not be written
/// because another workstation has written lines of the same run, the message
/// is kObracunNapravljenDrugde instead. Warnings of the line calculation are
/// appended to `upozorenja` when given. `napredak`, when given, is told the
/// lines written of the run's active employees, a hundredth of them at a
/// time, and its Stop is read then: a stopped generation stores nothing,
/// tells nothing, returns false and sets `prekinuto`.
bool NapraviObracunRadnika(const KontekstGenerisanja& kontekst, int brojObracuna, QStringList* upozorenja = nullptr,
                           Napredak* napredak = nullptr, bool* prekinuto = nullptr);

/// Makes the lines of the employees `radnici` (codes) of run `brojObracuna`
/// again, as the generation makes them from the employee's card now, in
/// place of the stored ones and in one transaction: what was entered on them
/// by hand is lost. An employee no longer active keeps his line. Failures are
/// told and returned as by NapraviObracunRadnika; nothing changes then.
bool NapraviLinijePonovo(const KontekstGenerisanja& kontekst, int brojObracuna, const QStringList& radnici,
                         QStringList* upozorenja = nullptr);

/// The net each of the employees `radnici` (codes) of run `brojObracuna`
/// would be paid were his line made again by NapraviLinijePonovo, by code:
/// the lines are made inside a transaction that is then rolled back, so
/// nothing stored changes. An employee no longer active keeps the net of his
/// line. nullopt on a failure, told as by NapraviObracunRadnika.
std::optional<std::map<QString, Money>> NetoLinijaPonovo(const KontekstGenerisanja& kontekst, int brojObracuna,
                                                         const QStringList& radnici);

}  // namespace orsek
