/*
 * Holds the footer texts in a one-row model that takes its column count, widths and hidden flags
 * from the grid. obrisi() must run after the grid's columns are settled: postavi() ignores a
 * column beyond the copied count, and tekst() answers an empty string there.
 */
#include "annual/prozori/PodnozjeGrida.h"

#include <QHeaderView>
#include <QStandardItemModel>

namespace orsek {

PodnozjeGrida::PodnozjeGrida(QTableView* grid, QWidget* parent)
    : PodnozjeTabele(grid, parent), m_grid(grid), m_model(new QStandardItemModel(1, 0, this)) {
  setObjectName(QStringLiteral("podnozje"));
  setModel(m_model);
}

void PodnozjeGrida::obrisi() {
  // clear() also drops the columns, so both counts are set again.
  m_model->clear();
  const int kolona = m_grid->model() != nullptr ? m_grid->model()->columnCount() : 0;
  m_model->setRowCount(1);
  m_model->setColumnCount(kolona);
  for (int c = 0; c < kolona; ++c) {
    setColumnHidden(c, m_grid->isColumnHidden(c));
    setColumnWidth(c, m_grid->columnWidth(c));
  }
}

void PodnozjeGrida::postavi(int kolona, const QString& tekst) {
  if (kolona < 0 || kolona >= m_model->columnCount()) return;
  auto* s = new QStandardItem(tekst);
  s->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_model->setItem(0, kolona, s);
}

QString PodnozjeGrida::tekst(int kolona) const {
  const QStandardItem* s = kolona >= 0 && kolona < m_model->columnCount() ? m_model->item(0, kolona) : nullptr;
  return s != nullptr ? s->text() : QString();
}

}  // namespace orsek
