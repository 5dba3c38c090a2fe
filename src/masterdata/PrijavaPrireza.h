#pragma once

// The monthly municipal surtax return behind its window: the month's row of
// `Prirez` is opened (made and computed the first time), the tax of the month
// comes from the payroll runs or from the IOPPD report, and the surtax is the
// rate of contribution code 507 on it. No window is needed for any of it.

#include "foundation/Money.h"
#include "foundation/Recordset.h"

#include <QString>
#include <QVariant>

namespace orsek {

class Connection;

/// The employer's data a new month's return starts with.
struct PodaciFirmePrireza {
  QString firma, adresa, mesto, telefon, pib, regBroj, sifraDelatnosti, ovlRadnik, pibRadnika, telRadnika;
};

/// The company record as the program holds it (gFirma...).
PodaciFirmePrireza PodaciFirmeIzPrograma();

/// The four kinds of income of the return, by their pair of columns.
enum class VrstaPrihoda { LicnaPrimanja = 0, SamostalnaDelatnost = 1, Imovina = 2, Kapital = 3 };

/// The kind of an IOPPD payment basis: 63 and 64 self-employment, 65
/// property, 66 capital, every other basis personal income.
VrstaPrihoda VrstaPrihodaOsnova(int osnov);

/// The tax and surtax columns of a kind ("IznosPoreza"/"Iznos", "IznosPoreza2"/"Iznos2", ...).
QString KolonaPoreza(VrstaPrihoda vrsta);
QString KolonaPrireza(VrstaPrihoda vrsta);

/// The report a company prints its return with: "PRIREZBD" when the first
/// five letters of its municipality are "BUDVA" in any letter case, else "PRIREZ".
QString ImeObrascaPrireza(const QString& opstinaFirme);

/// The surtax rate in percent: the first non-zero rate of code 507 in
/// Doprinosi, 13 when there is none (or it cannot be read).
Money StopaPrirezaProcenat(Connection& konekcija);

/// The return of one pay-out month.
class PrijavaPrireza {
 public:
  explicit PrijavaPrireza(Connection& konekcija);

  /// Prepares the database (the old surtax code 002 becomes 507; a database
  /// without the table gets it with its 507 rows, in one transaction; an
  /// older table gets the columns of the kinds 2 to 4) and opens the row of
  /// `godina`/`mesec`. A month without a row gets one with `firma`'s data
  /// (and `isplata` when the table had no row at all), computed at once. A
  /// month with a row is shown as stored. False on failure, with the reason
  /// on the connection.
  bool OtvoriDB(const QString& godina, const QString& mesec, const QVariant& isplata, const PodaciFirmePrireza& firma,
                bool izIOPPDa);

  /// Computes the month's tax, rate and surtax into the row and saves it:
  /// from the IOPPD report (the rows of the runs paid out in the month, and
  /// rows outside a run by their header's run or month) every kind is reset
  /// and the surtax rounded to the cent per payment basis; from the runs only
  /// the personal-income pair is written (tax less tax already paid of the
  /// lines of status 1), and a
  /// month without such lines changes nothing. Always the month opened,
  /// whatever its fields were edited to. False on failure (the row as before).
  bool ObracunPrireza(bool izIOPPDa);

  /// Saves pending edits of the row; true when there were none.
  bool UpisPrireza();
  /// Drops pending edits of the row.
  void OdbaciIzmene();
  bool imaIzmena() const { return m_rs.editMode() != EditMode::None; }

  /// The month's row (open after a successful OtvoriDB).
  Recordset& rsPrirez() { return m_rs; }

 private:
  bool PromeniStaruSifru();
  bool KreirajTabeluPrirez();
  bool DodajDoprinosPrireza();
  bool DodajKoloneVrsta();
  bool otvoriMesec();
  bool NoviMesecPrireza(const QVariant& isplata, const PodaciFirmePrireza& firma);

  Connection& m_konekcija;
  Recordset m_rs;
  QString m_godina;
  QString m_mesec;
};

}  // namespace orsek
