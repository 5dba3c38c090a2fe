#pragma once

// The lines grid of the main window: two parts over one lines model that
// scroll their rows together, the locked employee part on the left and the
// calculation part on the right, each with a one-line footer of the column
// sums under it.

#include "foundation/PitanjaKorisniku.h"
#include "presentation/grid/UslovFiltera.h"

#include <QWidget>

#include <vector>

class QModelIndex;
class QTableView;

namespace orsek {

class LinijeObracunaModel;
class PoredakRedova;

class GridObracuna : public QWidget {
  Q_OBJECT

 public:
  /// The grid of `model`; its table menu and filter tell and ask through
  /// `pitanja`, the main window's answers.
  explicit GridObracuna(LinijeObracunaModel& model, QWidget* parent = nullptr,
                        PitanjaKorisniku& pitanja = PorukomPrograma());

  /// The calculation part: the grid that takes edits, focus and the font.
  QTableView& grid() { return *m_obracun; }
  /// The locked employee part.
  QTableView& radnici() { return *m_radnici; }
  QTableView& zbiroviObracuna() { return *m_zbiroviObracuna; }
  /// Gives the employee part and the footers the grid's font.
  void prenesiFont();
  /// What the filter cells of both parts hold, taken as the table menu's
  /// helper takes them: while it finds on either part, the grid goes to the
  /// first line shown that meets them, else they become the lines' filter.
  void filterPromenjen();
  /// The order both parts show the lines in (sorted by the table menu).
  PoredakRedova& poredak() { return *m_poredak; }
  /// The line (its recordset position) a cell of either part shows; -1 for none.
  int redLinije(const QModelIndex& prikazan) const;
  /// The cell of the calculation part that shows a line's column.
  QModelIndex prikazLinije(int red, int kolona) const;

 signals:
  /// A click on a column heading of either part.
  void naslovKliknut(int kolona);

 private:
  QTableView* napraviDeo(const QString& ime, const QString& naslov, bool prvi, QTableView*& zbirovi);
  /// The conditions of one part's filter cells; false when a cell is refused.
  bool usloviDela(QTableView& deo, UsloviFiltera& uslovi) const;
  /// Shows only the lines that meet the last filter, in both parts alike;
  /// without one every line shows.
  void primeniFilter();
  /// Makes the first line shown that meets `uslovi` the current one of
  /// `deo`; none leaves the grid where it stood.
  void nadji(QTableView& deo, const UsloviFiltera& uslovi);
  /// Tells the lines model the order the lines are shown in.
  void javiRedosled();
  /// Widens the columns of both parts for the lines of a screen from the
  /// top and those in sight, as for lines shown anew.
  void izmeriIznova();
  /// Widens the columns of both parts for the lines in sight that have not
  /// widened them yet: a column fits every line shown since the lines were
  /// read, and only those lines are measured.
  void rasiriPrikazane();
  /// Widens the columns of both parts for the lines shown [prvi, kraj).
  void rasiri(int prvi, int kraj);
  bool eventFilter(QObject* objekat, QEvent* dogadjaj) override;

  LinijeObracunaModel& m_model;
  PitanjaKorisniku& m_pitanja;
  PoredakRedova* m_poredak = nullptr;
  // The last filter the cells gave (finding leaves it as it is), and whether a
  // row may be hidden by it: without one nothing is to show again.
  UsloviFiltera m_uslovi;
  bool m_filtrirano = false;
  // By line shown: whether its values have widened the columns.
  std::vector<bool> m_izmereni;
  QTableView* m_radnici = nullptr;
  QTableView* m_obracun = nullptr;
  QTableView* m_zbiroviRadnika = nullptr;
  QTableView* m_zbiroviObracuna = nullptr;
};

}  // namespace orsek
