#pragma once

// Filling the month's IOPPD report from a payroll run.

#include "calculation/PeriodRada.h"
#include "foundation/Napredak.h"
#include "ioppd/NapuniInvalide.h"
#include "ioppd/RedIOPPD.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace orsek {

class Connection;
class PitanjaKorisniku;
struct Podesavanja;
struct Stope;

/// What the fill works with.
struct KontekstPopune {
  Connection& konekcija;
  /// The rate set of the run's year: work fund, surtax, tax scale.
  const Stope& stope;
  /// Sick-leave percentages, the old sick-leave split, the basis of part-time
  /// pay, the average gross of the levy.
  const Podesavanja& podesavanja;
  /// The run the caller works on (its own copy's number). The fill takes
  /// the month's only run; of a month with several runs it takes this one,
  /// which must be one of them. A server's own fill gets this run.
  int broj;
  PitanjaKorisniku& pitanja;
  /// Told the rows written, when set.
  Napredak* napredak = nullptr;
};

/// The lines of a run as the fill reads them.
struct LinijaIOPPD {
  QString Radnik, JMBG, Prezime, Ime;
  bool URegistru = false;  ///< the employee is in the register
  int Status = 1;
  int NedeljnoRadnoVreme = 40;
  QVariant DatumZaposlenja, DatumDo;
  /// The days of the month the line was made for, when it holds them.
  std::optional<PeriodRada> Zaposlen;
  Money Fond, Bruto, BrutoPutniTroskovi, NetoPutniTroskovi, BolovanjeDo60Sati, BolovanjeOd60Sati, PorodiljeSati,
      BolovanjeDo60, BolovanjeOd60, Porodilje, BrutoTopliObrok, StazIznos, Porez, Porez2, OsnovicaPorez2, PioIznos,
      ZdravstvoIznos, NezaposleniIznos, Pio_posl_izn, Zdravstvo_posl_izn, Nezaposleni_posl_izn, Neto, UPlacenPorez;
  /// The taxable pay of the month's earlier runs the line was taxed on top of.
  Money KumulativPre;
};

/// The run a fill works on: its number, year, month, period and fund of hours.
struct ObracunIOPPD {
  int Broj = 0;
  QString Godina, Mesec;
  QVariant Od, Do;
  Money Fond;
};

/// The outcome of a fill that wrote the report.
struct RezultatPopune {
  int zaglavljeId = -1;    ///< the month's header (TekuceZaglavljeID)
  LevyInvalida invalidi;   ///< the levy written into the header
  int broj = -1;           ///< the run filled
  bool prekinuta = false;  ///< stopped by the user while the rows were written: nothing changed
};

/// The name of the fill's work in the sentence that tells it was stopped.
inline constexpr const char* kPopunjavanjeIOPPD = "Popunjavanje obrasca IOPPD";

/// Fills the IOPPD report of `godina` (four digits) and `mesec` ("01" to
/// "12") from the month's run (see `KontekstPopune::broj`; a month of
/// several runs the caller's run is not one of is refused, since its rows
/// would go into another month's report). With `pitaj` the user confirms
/// first; a No
/// changes nothing. The run is read in one query; then, in one transaction,
/// the month's header is found or made from the run and the company, the
/// run is tied to it, the rows of an earlier fill of the same run are
/// replaced by the run's rows (rows of other runs and rows typed in stay),
/// the levy and the basis-97 rows are written, and the report is completed
/// (DovrsiIOPPD): from 2022 the tax and surtax of the scaled bases stand on
/// the basis-97 rows alone. Whoever fills the month, the report is the same,
/// and a recapitulation after it finds nothing to put right. A PostgreSQL database
/// with a function IOPPDPopuni(run number) of its own gets the whole fill
/// of the selected run handed to it instead. A failure leaves the
/// report as it was and is handed to `kt.pitanja` ("Prepis podataka nije
/// uspeo, desila se greska: "), unless a command's transaction holds the
/// connection: the cause is then left on it for the command to tell once it
/// has rolled back. Nullopt then, and when the user declined. The Stop of
/// `kt.napredak`, read as each line is read, as each row is written, between
/// the last steps and inside their long statements, ends the fill and undoes
/// its transaction: the result then has `prekinuta` set and nothing is told.
std::optional<RezultatPopune> PopuniIOPPD(const KontekstPopune& kt, const QString& godina, const QString& mesec,
                                          bool pitaj);

/// Hands the fill's failure on `k` (its text `tekst`) to `pitanja` as the
/// fill hands its own, and clears it: for a caller whose transaction held the
/// fill and has rolled back.
void PrijaviNeuspehPopune(PitanjaKorisniku& pitanja, Connection& k, const QString& tekst);

}  // namespace orsek
