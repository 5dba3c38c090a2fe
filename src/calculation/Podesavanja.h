#pragma once

#include "foundation/Money.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace orsek {

class Connection;
struct TekuciObracun;

/// The program options, kept in the shared settings of the data folder
/// (vrk.ini) and loaded by `UcitajPodesavanja`. The program holds one and
/// passes it to whatever calculates; nobody else reads the settings keys.
/// Each member carries the settings section and key it comes from. Values
/// before the first load are those a fresh program run starts with.
struct Podesavanja {
  // OPD1 forms
  bool gKumulativ1 = false;  ///< OPD1 / Kumulativ1 (true when missing)
  bool gKumulativ2 = false;  ///< OPD1 / Kumulativ2 (true when missing)
  /// OPD1 / Kumulativ3 (true when missing): a new run is paid out in today's month and year.
  bool gKumulativ3 = false;
  bool gSkalaFiksna = false;     ///< OPD1 / SkalaFiksna (true when missing)
  bool gPorezOdbiNovim = false;  ///< OPD1 / PorezOdbiNovim (true when missing)
  bool gUkljuciOPDN1 = false;    ///< OPD1 / UkljuciOPDN1 (false when missing)
  bool gStvarnoNeto = false;     ///< OPD1 / StvarnoNeto (true when missing)
  QString gOdGodina;             ///< OPD1 / OdGodina ("2004" when missing)
  QString gOdMesec;              ///< OPD1 / OdMesec ("01" when missing)

  /// Krizni / PorezKrizniOdbiOdNeta (false when missing).
  bool gPorezKrizniOdbiOdNeta = false;

  // IOPPD report
  bool gRekapitulacijaIzIOPPDa = true;  ///< IOPPD / RekapitulacijaIzIOPPDa (true when missing)
  bool gIoppdDozvoliIzmene = false;     ///< IOPPD / IoppdDozvoliIzmene
  bool gIoppdPopuniStari = false;       ///< IOPPD / IoppdPopuniStari
  /// IOPPD / OsnovIdStatus9: the payment basis of status-9 employees (1 when missing).
  std::int16_t gOsnovIdStatus9 = 1;

  // Length of service
  bool gRadio = false;        ///< STAZ / Radio
  bool gStazNaBruto = false;  ///< STAZ / StazNaBruto
  /// STAZ / Zaokruzenje: rounding of the years of service, 0 to 3.
  std::int16_t gZaokruzenje = 0;
  bool gZapocetaGodina = false;  ///< STAZ / ZapocetaGodina: a started year counts (true when missing)
  /// STAZ / DoKrajaTekucegMeseca: service counted to the end of the run's month (true when missing).
  bool gDoKrajaTekucegMeseca = false;
  /// STAZ / StazDodaj: the length-of-service amount is part of the base.
  bool gStazDodaj = false;

  bool gStimulansNaNeto = false;       ///< STIMULANS / StimulansNaNeto
  bool gStartniOsnovUkljucen = false;  ///< OSNOVICA / StartniOsnovUkljucenUOsnovicu

  // Percentages (PROCENTI), whole numbers; 100 when missing.
  std::int16_t gProcBolDo60 = 0;    ///< sick leave up to 60 days
  std::int16_t gProcBolOd60 = 0;    ///< sick leave over 60 days
  std::int16_t gProcPraznik = 0;    ///< work on a holiday
  std::int16_t gProcRadNocu = 0;    ///< night work
  std::int16_t gProcDezurstvo = 0;  ///< Sunday work (on call)
  std::int16_t gProcPrekovr = 0;    ///< overtime
  std::int16_t gProcPrinudni = 0;   ///< forced leave (shown in the options only)
  std::int16_t gProcPlaceno = 0;    ///< paid leave (shown in the options only)

  // Amounts
  Money gProsecanBrutoPrGod = Money::fromUnits(766);  ///< PROCENTI / ProsecanBrutoPrGod
  /// PROCENTI / OsnovicaBrutoKrizni: the crisis-tax threshold of runs until 2021 (0 = none).
  Money gOsnovicaBrutoKrizni = Money::fromUnits(766);
  Money gMinimalac = Money::fromRaw(5325400);             ///< Minimalac / Minimalac (532.54)
  Money gMinimalacEvropa2 = Money::fromRaw(6703900);      ///< Minimalac / MinimalacEvropa2 (670.39)
  Money gMinimalacEvropa2Visa = Money::fromRaw(9155300);  ///< Minimalac / MinimalacEvropa2Visa (915.53)
};

/// Loads the options from the shared settings of the data folder (vrk.ini in
/// gPutBaze) into `podesavanja`, writing the default of a missing key back
/// where the program keeps one, and sets the current run's
/// gTekuciStazDodajOsnov from gStazDodaj. A missing or empty key takes its
/// default; a value that does not convert leaves the option as it was (or at
/// its default, for the amounts). Keys already stored are never overwritten.
/// Settings failures are not reported here (the store answers with defaults).
void UcitajPodesavanjaOpcije(Podesavanja& podesavanja, TekuciObracun& tekuci);

/// The company name of a new company database until the employer data are entered.
inline const QString kNazivNoveFirme = QStringLiteral("Naziv firme");

/// What the windows do when the company record has been loaded. Empty hooks
/// do nothing (a program without its main window yet, the tests).
struct ProzoriPodesavanja {
  /// Gets the main window's caption, "Orsek - " and the company name.
  std::function<void(const QString& naslov)> naslovGlavnogProzora;
  /// Opens the employer data window modally; called when the company name is
  /// still the placeholder "Naziv firme" of a new company database.
  std::function<void()> podaciOFirmi;
};

/// `UcitajPodesavanjaOpcije`, then the company record of the payroll database
/// (`UcitajFirmuIzBaze`); when that succeeded, the main window's caption and,
/// for a new company, the employer data window through `prozori`. Returns
/// true when the company record was loaded.
bool UcitajPodesavanja(Podesavanja& podesavanja, TekuciObracun& tekuci, Connection& konekcija,
                       const ProzoriPodesavanja& prozori = {});

/// Loads the company globals from the first row of table Firma of the payroll
/// database: those of UcitajFirmu and gFirmaOpstina, gFirmaDirektor,
/// gFirmaPIBRadnika, gFirmaBanka, gFirmaBanka2 and gFirmaZiroRacun2 (a null
/// column gives empty text). A table from an older version first gets its
/// missing columns in one transaction: Opstina from the company's place,
/// Direktor and PIBRadnika from the newest OPD1 return (empty without one).
/// False, without a message, when anything fails (no table, no row, a refused
/// change); the globals read before the failure keep their values.
bool UcitajFirmuIzBaze(Connection& konekcija);

}  // namespace orsek
