#pragma once

// The helper a table window puts beside one grid: the filter bar (filtering
// the rows, or finding the first matching one), sorting by the current column,
// deleting the selected rows, the "Tabela" popup menu, printing the grid
// through the report window and exporting it to Excel, Calc or HTML.

#include "foundation/PitanjaKorisniku.h"
#include "presentation/grid/UslovFiltera.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTableView>

#include <functional>
#include <memory>

class QAbstractButton;
class QMenu;
class QTableView;
class QWidget;

namespace orsek {

class FilterZaglavlje;
class Recordset;
class TabelaModel;
class TabelaProxy;
struct TabelaZaIzvoz;
struct IshodIzvoza;

class clsGrid : public QObject {
  Q_OBJECT
 public:
  /// A helper that tells and asks through `pitanja`, the answers of the
  /// window whose grid it serves (they outlive it).
  explicit clsGrid(QObject* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());
  ~clsGrid() override;

  /// The answers it tells and asks through.
  PitanjaKorisniku& pitanja() const { return m_pitanja; }

  /// False: the filter bar filters the rows; true: it finds the first matching row.
  bool bTrazi = false;
  /// The recordset the grid shows; set by the creator before the grid is
  /// attached, else taken from the grid's model when it is attached.
  Recordset* rsGrid = nullptr;

  /// The conditions of the filter bar in readable form ("[Iznos] >= 12.5 AND
  /// [Ime] LIKE 'Pe*'"); empty for none, "0" after a failed build. For
  /// display and logs only: the filter itself never goes through text.
  QString FilterStr();

  QTableView* grdTabela() const { return m_grid; }
  /// Attaches the helper to a grid (null lets go of the grid). Puts a filter
  /// header on the grid when it has a plain one (the filter bar hidden, the
  /// columns kept as they were laid out), a sorting/filtering proxy over its
  /// model when it shows a TabelaModel directly, and the "Tabela" menu on its
  /// right button (DajMeniTabela); nothing else on the grid changes.
  void setGrdTabela(QTableView* mGrid);

  /// Applies the filter bar: filters the rows (or, in find mode, moves to the
  /// first matching row). A number column holding text that is no number is
  /// reported as "clsGrid.PostEvent" (logged only) and the previous filter
  /// stays. Empty filter
  /// cells remove the filter.
  void FilterChange();
  void MoveFirst();
  void MoveLast();
  /// Deletes the selected rows (the current row when none is selected) after
  /// asking "Brisanje zapisa iz tabele", all in one transaction: either every
  /// row goes or none does (a failure is reported and the rows stay shown).
  /// Nothing happens when the grid does not allow deleting.
  void Delete();
  /// Shows or hides the filter bar; hiding keeps the filter and the texts.
  void FilterBar();
  /// Sorts the rows by the grid's current column, "ASC" or "DESC".
  void Sort(const QString& sAscDesc);
  /// Prints the grid (preview on the screen): landscape for more than 7
  /// columns, hidden ones counted, else portrait.
  void Stampa(const QString& sNaslov);

  /// Asks for a file name and writes the grid there as an HTML table.
  void ExportUHtml();
  /// The exports below write a new file in the report folder, open it when
  /// the desktop can and tell the user where it is; a failure is reported.
  /// Exports to an Excel workbook with the older column-format rules.
  void ExportUExcelSSS(const QString& sNaslov);
  /// Exports to an Excel workbook; when no program for workbooks is
  /// installed, to a Calc spreadsheet (ExportUooCalc).
  void ExportUExcel(const QString& sNaslov);
  /// Exports to a Calc (OpenDocument) spreadsheet.
  void ExportUooCalc(const QString& sNaslov);
  /// Prints a grid as a table: through the print given to setStampa(), else
  /// through a new self-deleting report window's PrintTable, which tells and
  /// asks through this helper's answers.
  void gStampaGrida(QTableView& Tabela, const QString& Naslov, bool Ekran, int Orjentacija,
                    const QString& sOpisDokumenta);

  /// A table print (grid, title, preview on screen, orientation 1 landscape
  /// or 0 portrait, description).
  using StampaTabele = std::function<void(QTableView&, const QString&, bool, int, const QString&)>;
  /// Prints this helper's grids elsewhere than in the report window; empty
  /// gives the report window back.
  void setStampa(StampaTabele stampa) { m_stampa = std::move(stampa); }

  /// The grid as the exporters take it: title, visible and hidden columns with
  /// their captions, widths and field kinds, and the rows as the grid shows them.
  TabelaZaIzvoz tabelaZaIzvoz(const QString& sNaslov) const;

 private:
  /// Builds the conditions of the filter bar; false when a cell is refused.
  bool FormirajFilter(UsloviFiltera& uslovi);
  void UkloniFilter();
  using Izvoznik = IshodIzvoza (*)(const TabelaZaIzvoz&, const QString&, bool);
  /// Writes the grid with `izvoznik` to a new file of the report folder and
  /// says where it is; reports a failure as `procedura`.
  void izvezi(const QString& sNaslov, const QString& ekstenzija, Izvoznik izvoznik, const QString& procedura,
              const QString& uvodGreske);
  TabelaProxy* proxy() const;
  TabelaModel* model() const;

  PitanjaKorisniku& m_pitanja;
  QPointer<QTableView> m_grid;
  QPointer<FilterZaglavlje> m_zaglavlje;
  QString m_filterStr;
  StampaTabele m_stampa;
};

/// The program-wide grid helper (the "Tabela" popup menu and the table
/// browser's commands make it anew).
inline std::unique_ptr<clsGrid> gGrid;

/// Puts a new helper in gGrid on the grid, telling and asking through
/// `pitanja`, and toggles its filter bar, in find mode when `bTrazi` is set.
/// Without a recordset, only a table grid is attached; for any other control
/// the new helper stays unattached.
void GridFilterTrazi(bool bTrazi, QWidget* mGrid, Recordset* rsGrid, PitanjaKorisniku& pitanja = PorukomPrograma());
/// Whether the shared helper serves `grid` and its filter bar finds rather
/// than filters: for a grid that reads its filter cells itself.
bool GridUTrazenju(const QTableView& grid);
/// GridFilterTrazi in find mode; always false.
bool GridTrazi(QWidget* mGrid, Recordset* rsGrid, PitanjaKorisniku& pitanja = PorukomPrograma());
/// Sizes every column of the grid to its contents when it has a model.
void GridPrilagodiKolone(QTableView& grid);
/// Widens every shown column that is narrower than its caption or its widest
/// value, so that nothing is cut; a column wider than that keeps its width.
/// The values are those of the first 2,000 rows.
void GridRasiriKolone(QTableView& grid);
/// GridRasiriKolone over the values of the first `najviseRedova` rows only.
void GridRasiriKolone(QTableView& grid, int najviseRedova);
/// GridRasiriKolone over the values of the rows [prviRed, prviRed +
/// redova) only (rows past the model's last are none).
void GridRasiriKolone(QTableView& grid, int prviRed, int redova);

/// Keeps the grid's columns as wide as its rows as typed: each row the model
/// changes or adds widens them as the opening's fitting did for every row
/// (GridRasiriKolone over those rows), so that a typed value is not shown cut
/// until the window is opened again.
void GridRasiriZaUnetim(QTableView& grid);

/// The label of a window's find box over the column `kolona`: "Traži "
/// and the column's caption.
QString NatpisTrazenja(const QString& kolona);

/// What the "Excel" export writes on this machine, for the captions of its
/// commands: "Excel" when a program for workbooks is installed, else
/// "Calc (.ods)", the spreadsheet it writes then.
QString NazivTabelarnogIzvoza();
/// Puts into a button's caption and tool tip, for the word "Excel", what the
/// export writes on this machine (NazivTabelarnogIzvoza).
void NatpisiIzvoz(QAbstractButton& dugme);

/// Fills the "Tabela" popup menu: "Excel", "Filter" (Ctrl+F), "Traži"
/// (Ctrl+L), a separator, "Sortiraj", "Sortiraj unazad". The commands act on
/// `grid`, or when that is null on the table grid that has the focus when the
/// command runs (nothing happens when no grid has it); gGrid is made for that
/// grid, telling and asking through `pitanja`, when it is empty or serves
/// another grid (one serving that grid keeps its own). The main window adds
/// the menu to its own and hands its answers.
void PopuniMeniTabela(QMenu& meni, QTableView* grid = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());

/// Gives the grid the "Tabela" menu on its right button for good, acting on
/// that grid (PopuniMeniTabela) whichever grid gGrid serves meanwhile, with
/// `pitanja`, the answers of the grid's window. Giving it twice gives it once.
void DajMeniTabela(QTableView& grid, PitanjaKorisniku& pitanja = PorukomPrograma());

}  // namespace orsek
