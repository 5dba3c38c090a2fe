/*
 * Feeds a table view from a borrowed recordset. Binding resolves each column's field name to a
 * position once, and reading, editability and saving all rest on that mapping, where -1 marks a
 * column with no source. The recordset must be released through odvezi before it is closed.
 */
#include "annual/prozori/ModelPogleda.h"
#include "foundation/FormatPrograma.h"

#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"

#include <QDate>
#include <QLocale>

namespace orsek {

ModelPogleda::ModelPogleda(QObject* parent, PitanjaKorisniku& pitanja)
    : QAbstractTableModel(parent), m_pitanja(pitanja) {}

void ModelPogleda::postavi(Recordset* rs, const QList<Kolona>& kolone) {
  beginResetModel();
  m_rs = rs;
  m_kolone = kolone;
  m_izvor.clear();
  // Keeps m_izvor parallel to m_kolone: one entry per column, even without a recordset.
  for (const Kolona& k : kolone) m_izvor << (rs != nullptr ? rs->fieldIndex(k.polje) : -1);
  endResetModel();
}

// The columns and captions stay while the rows drop to 0; the -1 entries also make every cell
// empty and read-only.
void ModelPogleda::odvezi() {
  beginResetModel();
  m_rs = nullptr;
  m_izvor.fill(-1);
  endResetModel();
}

int ModelPogleda::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || m_rs == nullptr || !m_rs->isOpen() ? 0 : m_rs->recordCount();
}

int ModelPogleda::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_kolone.size());
}

QVariant ModelPogleda::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || m_rs == nullptr || m_izvor.value(index.column(), -1) < 0) return {};
  const QVariant v = RecordView(*m_rs, index.row()).value(m_izvor[index.column()]);
  if (role == Qt::EditRole) return v;
  // Alignment goes by position, not by type: columns from index 7 on are right-aligned, so
  // reordering the columns changes it.
  if (role == Qt::TextAlignmentRole)
    return index.column() >= 7 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  if (role != Qt::DisplayRole || v.isNull()) return {};
  if (m_kolone[index.column()].datum) {
    // A value that doesn't read as a date falls through to the amount and text forms below.
    if (const std::optional<QDate> d = kaoDatum(v)) return FormatPrograma::datum(*d);
  }
  const int decimala = m_kolone[index.column()].decimala;
  if (decimala >= 0) {
    if (const std::optional<Money> m = Money::fromVariant(v)) return FormatPrograma::iznos(*m, decimala);
  }
  return FormatPrograma::tekst(v);
}

QVariant ModelPogleda::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_kolone.size())
    return m_kolone[section].naslov;
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ModelPogleda::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && m_kolone[index.column()].izmena && m_izvor.value(index.column(), -1) >= 0)
    f |= Qt::ItemIsEditable;
  return f;
}

bool ModelPogleda::setData(const QModelIndex& index, const QVariant& value, int role) {
  // The editable flag also guards the pointer: it needs a source of 0 or more, which only a bound
  // recordset gives.
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !m_rs->moveTo(index.row())) return false;
  if (!m_rs->setValue(m_kolone[index.column()].polje, value) || !m_rs->update()) {
    // Drops the pending change, so that a failed edit isn't left on the record.
    m_rs->cancelUpdate();
    if (Connection* k = m_rs->connection()) m_pitanja.prijavi(greskaBaze(QStringLiteral("Upis izmene"), *k));
    return false;
  }
  emit dataChanged(index, index);
  return true;
}

}  // namespace orsek
