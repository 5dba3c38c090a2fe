#pragma once

// The column header of a grid with a filter bar: under each caption a cell in
// which the user types what the column's rows must hold. The header only
// reports which column changed and to what; the grid helper decides what the
// text means.

#include "presentation/grid/MerenoZaglavlje.h"

#include <QList>
#include <QString>

class QLineEdit;
class QTableView;

namespace orsek {

class FilterZaglavlje : public MerenoZaglavlje {
  Q_OBJECT
 public:
  /// Becomes the grid's horizontal header, the filter bar hidden.
  explicit FilterZaglavlje(QTableView& grid);

  /// The grid's filter header, put in place when the grid has a plain one.
  static FilterZaglavlje* zaGrid(QTableView& grid);

  /// Shows or hides the filter bar; the texts stay as they are.
  void prikaziFiltere(bool prikazi);
  bool filteriPrikazani() const { return m_prikazani; }

  /// The text of a column's filter cell (empty for a column without one).
  QString tekst(int kolona) const;
  /// Puts a text into a column's filter cell and reports it like typing.
  void postaviTekst(int kolona, const QString& tekst);
  /// Empties every filter cell without reporting each one.
  void obrisiSve();
  /// The filter cell of a column (made when first asked for), or null for
  /// no column.
  QLineEdit* polje(int kolona) const;
  /// Puts the cursor in the filter cell of `kolona`, or of the first shown
  /// column when that one is not shown, ready for typing over its text.
  void uPolje(int kolona);

  /// The captions' size with the filter bar's cells under them when shown.
  QSize sizeHint() const override;

 signals:
  /// The text of a column's filter cell has changed.
  void filterPromenjen(int kolona, const QString& tekst);
  /// The filter bar was shown or hidden.
  void filteriPrikazaniPromenjeni(bool prikazani);

 protected:
  void updateGeometries() override;

 private:
  void napraviPolja();
  QLineEdit* napraviPolje(int kolona);
  void rasporedi();

  /// One slot per column; null until its cell is made.
  QList<QLineEdit*> m_polja;
  bool m_prikazani = false;
};

}  // namespace orsek
