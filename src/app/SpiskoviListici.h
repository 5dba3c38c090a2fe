#pragma once

// The pay lists and payslips of the current run (the reports menu's submenu
// "&3. Spiskovi / listići"): what each item prints, over which rows, under
// which title and condition line, and the queries behind the payslips and
// the bank list. Everything the user types (a bank code, a range of
// employees) is checked first and reaches SQL only as a bound value.

#include "foundation/Money.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/UslovIzvestaja.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <utility>

namespace orsek {

class Connection;
class Recordset;
class frmIzvestaji;
struct NaredbaIzvestaja;

/// The report-definition file the run's reports are printed from.
inline constexpr const char* kPlata = "Plata.xml";

/// The items of the submenu, in menu order.
namespace spisak {
enum Stavka : int {
  PlatniSpisak = 0,
  SpisakTopliObrok = 1,
  SpisakBanke = 2,
  IsplatniListici = 3,
  SkraceniListici = 4,
  SpisakSindikat = 5,
  PlatniSpisakIOPPD = 6,
  SpisakBankeExcel = 7,
};
}  // namespace spisak
inline constexpr int kBrojStavkiSpiska = 8;

/// The captions of the submenu's items, in menu order.
const char* NatpisStavkeSpiska(int indeks);

/// The run header an item prints for.
struct ZaglavljeSpiska {
  int broj = 0;
  QString godina;
  QString mesec;
  bool stazDodajOsnov = false;  ///< the run's service amount is part of its base
};

/// Where a report item takes its rows from.
enum class IzvorSpiska {
  Linije,  ///< the run's lines that pay something (UpitLinijaSpiska)
  Upit,    ///< the payslip query
  Filter,  ///< the report's own query narrowed by a bound condition
};

/// What a report item prints.
struct OpisSpiska {
  QString naslov;
  QString izvestaj;
  QString uslov;  ///< the condition line under the title
  IzvorSpiska izvor = IzvorSpiska::Linije;
};

/// The report item `indeks` (0 to 6) for `zaglavlje`; `stazDodaj` (the
/// program option) chooses the short payslip with the service columns.
/// Nullopt for any other index.
std::optional<OpisSpiska> OpisStavkeSpiska(int indeks, const ZaglavljeSpiska& zaglavlje, bool stazDodaj);

/// "za mesec " (or `uvod`), the month's name, " ", the year and " godine";
/// a month outside 1 to 12 gives no name.
QString UslovSpiska(const QString& uvod, const QString& mesec, const QString& godina);

/// A query with its bound values.
struct UpitSpiska {
  QString sql;
  QVariantList parametri;
};

/// A range of employee codes, both ends included.
using OpsegRadnika = std::pair<QString, QString>;

/// An employee code as typed: letters and digits, at most the column's four
/// characters. A bank code: the same, at most six.
bool IspravnaSifraRadnika(const QString& sifra);
bool IspravnaSifraBanke(const QString& sifra);

/// The payslip query of run `broj`, its base column by the run's own flag,
/// narrowed to `opseg` when given (an empty "to" code takes the "from" code).
/// Nullopt with the reason in `greska` when a code is not a valid one.
std::optional<UpitSpiska> UpitListica(const ZaglavljeSpiska& zaglavlje, const std::optional<OpsegRadnika>& opseg,
                                      QString* greska = nullptr);

/// The rows of the lists printed from the run's lines ("&1. Platni spisak"
/// and the others of IzvorSpiska::Linije): the run's lines of run `broj`
/// with the columns the main window's lines have, those that pay something
/// alone, by employee.
UpitSpiska UpitLinijaSpiska(int broj);

/// A statement of the run's lines by employee (the payslips', the lists') as
/// the report reads it: in runs of employees after the last one read, so
/// that no read holds the database long.
NaredbaIzvestaja LinijeUDelovima(const UpitSpiska& upit);

/// The bank list of run `broj`: of one bank (also an employee whose bank has
/// no row in Banke) or, for an empty code, of all the banks Banke knows.
/// Nullopt with the reason in `greska` when the code is not a valid one.
std::optional<UpitSpiska> UpitBanke(int broj, const QString& banka, QString* greska = nullptr);

/// The surtax rate of the payslips as a fraction: the non-zero rate of code
/// '507' of group '297', else of any group, else 13 %.
Money StopaPrireza(Connection& konekcija);
/// The surtax rate as the payslip prints it: a percentage ("13 %", "15,5 %").
QString StopaPrirezaZaListic(Money stopa);

/// The IOPPD header made from run `broj`; nullopt when there is none (or no
/// IOPPD table yet).
std::optional<QVariant> ZaglavljeIOPPD(Connection& konekcija, int broj);

/// The rows of a list printed by its own query from run `broj`'s lines (the
/// bank list): those of run `broj` whose employee's line pays something.
/// The empty line of a month without a day of employment is on no list.
UslovIzvestaja UslovSpiskaObracuna(int broj);
/// The rows of the pay list of IOPPD header `zaglavlje`: those of the header
/// but of an employee whose lines on its runs all pay nothing.
UslovIzvestaja UslovSpiskaIOPPD(const QVariant& zaglavlje);

/// Runs the submenu's items for the main window. Its failures and refused
/// inputs are told through the answers it is given; the windows it opens are
/// hooks with the program's windows as defaults; tests put their own in.
class SpiskoviListici {
 public:
  explicit SpiskoviListici(PitanjaKorisniku& pitanja = PorukomPrograma());
  // The table browser it shows asks through this very object's answers.
  SpiskoviListici(const SpiskoviListici&) = delete;
  SpiskoviListici& operator=(const SpiskoviListici&) = delete;

  /// Item `indeks` over the current header of `rs0`, proposing the employee
  /// `radnik` (the current line's); every report reads its rows from the
  /// database as it lays its pages out. Without a current header it only
  /// writes the guard's status text.
  void mnuSpis_Click(int indeks, Connection& konekcija, Recordset& rs0, const QString& radnik, bool stazDodaj);

  /// The status line.
  std::function<void(const QString&)> status;
  /// A new report window (it deletes itself when it closes).
  std::function<frmIzvestaji*()> noviIzvestaj;
  /// The employee-range dialog for the year and proposed employee: the
  /// range after OK, nullopt after any other answer.
  std::function<std::optional<OpsegRadnika>(const QString& godina, const QString& radnik)> izborRadnika;
  /// Shows a recordset in the table browser, modal, asking through the
  /// answers the lists were given.
  std::function<void(Recordset&, const QString&)> prikaziTabelu;

 private:
  PitanjaKorisniku& m_pitanja;
};

}  // namespace orsek
