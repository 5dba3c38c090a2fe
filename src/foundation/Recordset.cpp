/*
 * Keeps a set of rows in memory and lets a caller walk, search, filter, sort and edit them. Rows
 * stay in the store in their own order; the view is a list of store row numbers that the filter
 * and sort rebuild, and the position counts along that view. Names become column numbers through a
 * small hash table, so that table must be built after the field list is final. An edit works on a
 * buffer beside the store, which reads of the current record see first.
 */
#include "foundation/Recordset.h"
#include "foundation/RecordsetPomoc.h"

#include <algorithm>

namespace orsek {

using recordset::compareValues;

namespace {

// A hash of a field name that ignores letter case, so that a name in any case
// finds its slot without folding a copy of it.
size_t foldedHash(QStringView name) {
  // Names that sameName calls equal must hash alike here, or a lookup would start at the wrong
  // slot and miss the field.
  size_t h = 1469598103934665603ULL;
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    const char16_t folded = u < 128 ? (u >= 'A' && u <= 'Z' ? u + 32 : u) : c.toCaseFolded().unicode();
    h = (h ^ folded) * 1099511628211ULL;
  }
  return h;
}

// Two field names equal without regard to case; ASCII letters are folded
// here, anything else by Qt's comparison.
bool sameName(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode();
    char16_t y = b[i].unicode();
    if (x == y) continue;
    if (x >= 128 || y >= 128) return a.compare(b, Qt::CaseInsensitive) == 0;
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

}  // namespace

QVariant RecordView::value(QStringView field) const {
  return value(m_recordset.fieldIndex(field));
}

QVariant RecordView::value(int column) const {
  if (column < 0 || column >= m_recordset.fieldCount()) return {};
  return m_recordset.m_store.value(m_row, column);
}

// The filter and sort go too, since a sort made from keys holds column numbers that mean nothing
// for another field list.
void Recordset::close() {
  m_open = false;
  m_fields.clear();
  m_sourceColumns.clear();
  m_fieldSlots.clear();
  m_store.reset(0);
  m_ids.clear();
  m_view.clear();
  m_position = 0;
  m_filter = nullptr;
  m_sort = nullptr;
  m_editMode = EditMode::None;
  m_editBuffer = {};
  m_addedHere.clear();
}

QString Recordset::fieldName(int column) const {
  if (column < 0 || column >= fieldCount()) return {};
  return m_fields[static_cast<size_t>(column)].name;
}

void Recordset::indexFields() {
  // The size is a power of two, so that size - 1 works as a mask, and at least twice the field
  // count, so an empty slot always ends a probe: 5 fields give 16 slots.
  size_t size = 8;
  while (size < m_fields.size() * 2) size *= 2;
  m_fieldSlots.assign(size, 0);
  for (int i = 0; i < fieldCount(); ++i) {
    // Of two fields with one name the first is found, as a scan would find it.
    if (fieldIndex(m_fields[static_cast<size_t>(i)].name) >= 0) continue;
    size_t slot = foldedHash(m_fields[static_cast<size_t>(i)].name) & (size - 1);
    while (m_fieldSlots[slot] != 0) slot = (slot + 1) & (size - 1);
    // Slots hold the column plus one, because 0 marks an empty slot.
    m_fieldSlots[slot] = i + 1;
  }
}

// Drops the fields not asked for and records where each kept one stood: keeping the first and
// third of three gives source columns 0 and 2. Without a list of names, the fields stay as they
// are and the source columns stay empty. The list must hold lower-case names, as the lookup is
// made with one.
void Recordset::selectKeptFields() {
  m_sourceColumns.clear();
  m_keptNameRepeated = false;
  if (!m_keptNames) return;
  std::vector<Field> kept;
  QSet<QString> taken;
  for (int i = 0; i < fieldCount(); ++i) {
    const QString name = m_fields[static_cast<size_t>(i)].name.toLower();
    if (!m_keptNames->contains(name)) continue;
    if (taken.contains(name)) {
      m_keptNameRepeated = true;
      continue;
    }
    taken.insert(name);
    kept.push_back(std::move(m_fields[static_cast<size_t>(i)]));
    m_sourceColumns.push_back(i);
  }
  m_fields = std::move(kept);
}

int Recordset::fieldIndex(QStringView name) const {
  if (m_fieldSlots.empty()) return -1;
  const size_t mask = m_fieldSlots.size() - 1;
  // Probing starts at the name's hash and wraps at the end of the table; the first empty slot
  // proves the name absent.
  for (size_t slot = foldedHash(name) & mask; m_fieldSlots[slot] != 0; slot = (slot + 1) & mask) {
    const int column = m_fieldSlots[slot] - 1;
    if (sameName(m_fields[static_cast<size_t>(column)].name, name)) return column;
  }
  return -1;
}

// The filter and sort read stored rows, not the edit buffer. Rows that compare equal keep their
// store order, and the position returns to the first record.
void Recordset::rebuildView() {
  m_view.clear();
  for (int i = 0; i < static_cast<int>(m_ids.size()); ++i) {
    if (!m_filter || m_filter(RecordView(*this, i))) m_view.push_back(i);
  }
  if (m_sort) {
    std::stable_sort(m_view.begin(), m_view.end(),
                     [this](int a, int b) { return m_sort(RecordView(*this, a), RecordView(*this, b)); });
  }
  m_position = 0;
}

void Recordset::moveFirst() {
  m_position = 0;
}
void Recordset::moveLast() {
  m_position = m_view.empty() ? 0 : recordCount() - 1;
}
void Recordset::moveNext() {
  if (m_position < recordCount()) ++m_position;
}
// The position may fall to -1, one before the first record, just as moveNext may reach the record
// count, one past the last.
void Recordset::movePrevious() {
  if (m_position >= 0) --m_position;
}

bool Recordset::moveTo(int position) {
  if (position < 0 || position >= recordCount()) return false;
  m_position = position;
  return true;
}

int Recordset::currentIndex() const {
  if (bof() || eof()) return -1;
  return m_view[static_cast<size_t>(m_position)];
}

// The mark is the row's id, not its position, so it still finds the row after a new sort; -1 means
// no current record.
Recordset::Bookmark Recordset::bookmark() const {
  const int index = currentIndex();
  return index < 0 ? -1 : m_ids[static_cast<size_t>(index)];
}

bool Recordset::gotoBookmark(Bookmark mark) {
  for (int i = 0; i < recordCount(); ++i) {
    if (m_ids[static_cast<size_t>(m_view[static_cast<size_t>(i)])] == mark) {
      m_position = i;
      return true;
    }
  }
  return false;
}

QVariant Recordset::value(int column) const {
  if (column < 0 || column >= fieldCount()) return {};
  if (m_editMode != EditMode::None) return m_editBuffer.values.value(column);
  const int index = currentIndex();
  return index < 0 ? QVariant() : m_store.value(index, column);
}

QVariant Recordset::value(QStringView field) const {
  return value(fieldIndex(field));
}

QVariant Recordset::valueAt(int position, int column) const {
  if (position < 0 || position >= recordCount() || column < 0 || column >= fieldCount()) return {};
  // A record being added has no place in the view, so the buffer stands in only for an existing
  // record under edit.
  if (m_editMode == EditMode::InProgress && position == m_position) return m_editBuffer.values.value(column);
  return m_store.value(m_view[static_cast<size_t>(position)], column);
}

// With fromCurrent the search includes the current record, so to find the next match the caller
// must move on first. A failed search leaves the position past the last record.
bool Recordset::find(const Predicate& predicate, bool fromCurrent) {
  const int start = fromCurrent ? std::max(m_position, 0) : 0;
  for (int i = start; i < recordCount(); ++i) {
    if (predicate(RecordView(*this, m_view[static_cast<size_t>(i)]))) {
      m_position = i;
      return true;
    }
  }
  m_position = recordCount();
  return false;
}

void Recordset::setFilter(Predicate predicate) {
  m_filter = std::move(predicate);
  rebuildView();
}

void Recordset::clearFilter() {
  m_filter = nullptr;
  rebuildView();
}

void Recordset::sort(const std::vector<SortKey>& keys) {
  std::vector<std::pair<int, bool>> columns;
  for (const SortKey& key : keys) {
    const int column = fieldIndex(key.field);
    if (column >= 0) columns.emplace_back(column, key.descending);
  }
  if (columns.empty()) {
    clearSort();
    return;
  }
  // The first key that differs decides; for a descending key the comparison is turned round.
  // Unknown field names were dropped above, and if none is left the sort is cleared.
  sort([this, columns](const RecordView& a, const RecordView& b) {
    for (const auto& [column, descending] : columns) {
      const int c = compareValues(a.value(column), b.value(column), fieldType(column));
      if (c != 0) return descending ? c > 0 : c < 0;
    }
    return false;
  });
}

void Recordset::sort(std::function<bool(const RecordView&, const RecordView&)> before) {
  // The bookmark is taken before the rebuild, which resets the position, so the same record stays
  // current.
  const Bookmark mark = bookmark();
  m_sort = std::move(before);
  rebuildView();
  if (mark >= 0) gotoBookmark(mark);
}

void Recordset::clearSort() {
  m_sort = nullptr;
  rebuildView();
}

void Recordset::addNew() {
  m_editMode = EditMode::Add;
  m_editBuffer = Row{};
  // Each value starts as a null of its field's type, giving setValue a place for every column.
  for (const Field& field : m_fields) m_editBuffer.values.append(QVariant(field.type));
}

bool Recordset::setValue(QStringView field, const QVariant& value) {
  const int column = fieldIndex(field);
  if (column < 0) return false;
  if (m_editMode == EditMode::None) {
    const int index = currentIndex();
    if (index < 0) return false;
    // The first change copies the whole stored row, so columns not set keep their values; later
    // changes go to the same buffer.
    m_editBuffer = storedRow(index);
    m_editMode = EditMode::InProgress;
  }
  m_editBuffer.values[column] = forColumn(column, value);
  return true;
}

void Recordset::cancelUpdate() {
  m_editMode = EditMode::None;
  m_editBuffer = {};
}

}  // namespace orsek
