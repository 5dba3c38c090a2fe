/*
 * Keeps the key columns of a form grid read-only, matched by field name in any letter case, and
 * writes a cell edit still in progress to the model.
 */
#include "forms/ModelObrasca.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>

namespace orsek {

ModelObrasca::ModelObrasca(QStringList kljuc, QObject* parent) : TabelaModel(parent), m_kljuc(std::move(kljuc)) {}

Qt::ItemFlags ModelObrasca::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = TabelaModel::flags(index);
  if (index.isValid() && m_kljuc.contains(polje(index.column()), Qt::CaseInsensitive)) f &= ~Qt::ItemIsEditable;
  return f;
}

void UpisiZapocetuIzmenu(QAbstractItemView* grid) {
  QWidget* editor = QApplication::focusWidget();
  // Acts only when the focused widget lies inside this grid's viewport; an editor elsewhere is
  // left alone.
  if (grid == nullptr || editor == nullptr || !grid->viewport()->isAncestorOf(editor)) return;
  QAbstractItemDelegate* d = grid->itemDelegate();
  // Commit comes before close, as closing alone would drop the typed text.
  emit d->commitData(editor);
  emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

}  // namespace orsek
