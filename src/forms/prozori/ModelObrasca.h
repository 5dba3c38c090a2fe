#pragma once

// The grid data of a form's table: the recordset's cells are edited and
// written at once, except the columns that key the row (year and month).

#include "presentation/grid/TabelaModel.h"

#include <QStringList>

class QAbstractItemView;
class QWidget;

namespace orsek {

class ModelObrasca : public TabelaModel {
 public:
  /// `kljuc`: the fields that cannot be edited (any letter case).
  explicit ModelObrasca(QStringList kljuc, QObject* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  /// A head count shows as a count: "3", or "7,5" for an average.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  QStringList m_kljuc;
};

/// Writes the cell the user is still typing in `grid` into its model:
/// `editor`, the widget that has the focus, when it is the grid's editor.
void UpisiZapocetuIzmenu(QAbstractItemView* grid, QWidget* editor);

}  // namespace orsek
