/*
 * Adapts the shared table model to form rows: key columns lose their edit flag, head counts get a
 * count format, and the rest is left to TabelaModel. A free function pushes a half-typed cell into
 * its grid's model, for windows about to print or close.
 */
#include "forms/prozori/ModelObrasca.h"

#include "foundation/FormatPrograma.h"
#include "foundation/Money.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>

namespace orsek {

ModelObrasca::ModelObrasca(QStringList kljuc, QObject* parent, PitanjaKorisniku& pitanja)
    : TabelaModel(parent, pitanja), m_kljuc(std::move(kljuc)) {}

Qt::ItemFlags ModelObrasca::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = TabelaModel::flags(index);
  if (index.isValid() && m_kljuc.contains(polje(index.column()), Qt::CaseInsensitive)) f &= ~Qt::ItemIsEditable;
  return f;
}

QVariant ModelObrasca::data(const QModelIndex& index, int role) const {
  if (role == Qt::DisplayRole && index.isValid() &&
      polje(index.column()).startsWith(u"brradnika", Qt::CaseInsensitive)) {
    // A value that is no amount falls through to the base text.
    if (const std::optional<Money> broj = Money::fromVariant(vrednost(index.row(), index.column())))
      return FormatPrograma::iznosBezNula(*broj);
  }
  return TabelaModel::data(index, role);
}

void UpisiZapocetuIzmenu(QAbstractItemView* grid, QWidget* editor) {
  if (grid == nullptr || editor == nullptr || !grid->viewport()->isAncestorOf(editor)) return;
  QAbstractItemDelegate* d = grid->itemDelegate();
  // Commit comes first, because closing the editor gives up what it holds.
  emit d->commitData(editor);
  emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

}  // namespace orsek
