/*
 * Shows a flat model's rows in sorted order by keeping two tables that are each other's inverse:
 * the model's row at each place, and the place of each of the model's rows. While m_drzi is false
 * both are empty and places and rows are the same numbers. Mapping, counting and headings all go
 * through that switch. The model's signals drive the rest: a reset sorts anew, rows that come or
 * go are spliced into the held order run by run, and changed cells move their rows only when the
 * order is broken. A subclass gives the comparison (manji) and is told through hooks before its
 * comparison is used on new or changed rows.
 */
#include "presentation/grid/PoredakRedova.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>

namespace orsek {

PoredakRedova::PoredakRedova(QObject* parent) : QAbstractProxyModel(parent) {}

void PoredakRedova::setSourceModel(QAbstractItemModel* model) {
  beginResetModel();
  // The model shown before must no longer drive this one, so its connections go before the new
  // model is taken.
  for (const QMetaObject::Connection& veza : m_veze) disconnect(veza);
  m_veze.clear();
  QAbstractProxyModel::setSourceModel(model);
  postavi({});
  if (model != nullptr) {
    // The model read anew, and columns that come or go or rows laid out
    // anew, are sorted anew.
    const auto pocni = [this] { beginResetModel(); };
    const auto zavrsi = [this] {
      izvorResetovan();
      endResetModel();
    };
    m_veze = {
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, pocni),
        connect(model, &QAbstractItemModel::modelReset, this, zavrsi),
        connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this, pocni),
        connect(model, &QAbstractItemModel::columnsInserted, this, zavrsi),
        connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, pocni),
        connect(model, &QAbstractItemModel::columnsRemoved, this, zavrsi),
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, pocni),
        connect(model, &QAbstractItemModel::layoutChanged, this, zavrsi),
        connect(model, &QAbstractItemModel::dataChanged, this, &PoredakRedova::izvorPromenjen),
        connect(model, &QAbstractItemModel::headerDataChanged, this,
                [this](Qt::Orientation smer, int prvi, int poslednji) {
                  // A row's heading may stand anywhere once sorted.
                  if (smer == Qt::Vertical && m_drzi) {
                    prvi = 0;
                    poslednji = rowCount() - 1;
                  }
                  if (prvi <= poslednji) emit headerDataChanged(smer, prvi, poslednji);
                }),
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, &PoredakRedova::redoviDolaze),
        connect(model, &QAbstractItemModel::rowsInserted, this, &PoredakRedova::redoviDosli),
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &PoredakRedova::redoviOdlaze),
        connect(model, &QAbstractItemModel::rowsRemoved, this, &PoredakRedova::redoviOtisli),
    };
    izvorResetovan();
  }
  endResetModel();
}

// While the model inserts or removes, its own row count changes at a moment of its choosing; with
// an order held, rowCount() follows m_redosled and so agrees with what the views have been told so
// far. The model's own order is its own inverse, hence one list serves both tables.
void PoredakRedova::drziRedosled() {
  if (m_drzi) return;
  m_redosled = sopstveni();
  m_mesta = m_redosled;
  m_drzi = true;
}

// Places before `od` must already be right: a splice at `od` shifts only the rows from there on.
void PoredakRedova::obnoviMesta(int od) {
  for (size_t m = static_cast<size_t>(od); m < m_redosled.size(); ++m)
    m_mesta[static_cast<size_t>(m_redosled[m])] = static_cast<int>(m);
}

void PoredakRedova::redoviDolaze(const QModelIndex& roditelj, int prvi, int poslednji) {
  if (roditelj.isValid()) return;
  // In the model's own order rows come at their own places; sorted, the
  // rows shown stay as they stand until the new ones are placed.
  if (m_kolona < 0)
    beginInsertRows({}, prvi, poslednji);
  else
    drziRedosled();
}

// Places the new rows only now, since their values can be compared only once the model holds them.
// Example, ascending: rows 0, 1, 2 with values 10, 30, 20 are held as {0, 2, 1}. A new row 1 of
// value 20 first turns that into {0, 3, 2}, then goes in after the equal row 3, giving {0, 3, 1,
// 2}.
void PoredakRedova::redoviDosli(const QModelIndex& roditelj, int prvi, int poslednji) {
  if (roditelj.isValid()) return;
  if (m_kolona < 0) return endInsertRows();
  const int broj = poslednji - prvi + 1;
  // The rows shown stay as they stood, under their new numbers.
  for (int& red : m_redosled)
    if (red >= prvi) red += broj;
  // Sized for the model's new count; the new rows have no place (-1) until they are inserted
  // below.
  m_mesta.assign(static_cast<size_t>(sourceModel()->rowCount()), -1);
  obnoviMesta(0);
  // Told before the first comparison below, so that a subclass holding something per row can make
  // room for the new rows.
  dodati(prvi, poslednji);
  // Sorted among themselves, the new rows go after the rows of an equal
  // value; each run of them that stands together is told at its place.
  const auto poredak = [this](int a, int b) { return ispred(a, b); };
  std::vector<int> novi(static_cast<size_t>(broj));
  std::iota(novi.begin(), novi.end(), prvi);
  std::stable_sort(novi.begin(), novi.end(), poredak);
  // The new rows are sorted, so none can belong before the run just inserted, and each search
  // starts after it.
  size_t od = 0;
  for (size_t k = 0; k < novi.size();) {
    const size_t na = static_cast<size_t>(
        std::upper_bound(m_redosled.begin() + static_cast<ptrdiff_t>(od), m_redosled.end(), novi[k], poredak) -
        m_redosled.begin());
    // The run grows while the next new row goes strictly before the row now at `na`; an equal one
    // must wait for its own search. With 10, 20 shown and 15, 17, 20, 30 new, 15 and 17 are told
    // as places 1 to 2, then 20 and 30 as places 4 to 5.
    size_t kraj = k + 1;
    while (kraj < novi.size() && (na == m_redosled.size() || ispred(novi[kraj], m_redosled[na]))) ++kraj;
    beginInsertRows({}, static_cast<int>(na), static_cast<int>(na + kraj - k - 1));
    m_redosled.insert(m_redosled.begin() + static_cast<ptrdiff_t>(na), novi.begin() + static_cast<ptrdiff_t>(k),
                      novi.begin() + static_cast<ptrdiff_t>(kraj));
    obnoviMesta(static_cast<int>(na));
    endInsertRows();
    od = na + kraj - k;
    k = kraj;
  }
  // The finished order may be the model's own, in which case it is let go. Nothing is told, as
  // every place still shows the same row.
  postavi(std::exchange(m_redosled, {}));
}

// Takes the rows out of the order while the model still has them. The rows left keep their old
// numbers, which are still the right ones for reading the model, until redoviOtisli() lowers them.
void PoredakRedova::redoviOdlaze(const QModelIndex& roditelj, int prvi, int poslednji) {
  if (roditelj.isValid()) return;
  if (m_kolona < 0) return beginRemoveRows({}, prvi, poslednji);
  // Each run of places the rows leave is told, from the bottom.
  drziRedosled();
  std::vector<int> mesta;
  for (int red = prvi; red <= poslednji; ++red) mesta.push_back(mesto(red));
  std::sort(mesta.begin(), mesta.end(), std::greater<>());
  // Places are in falling order, so a removal never shifts the runs still to come. Places 5, 4, 2
  // are told as 4 to 5, then 2.
  for (size_t k = 0; k < mesta.size();) {
    size_t kraj = k + 1;
    while (kraj < mesta.size() && mesta[kraj] == mesta[kraj - 1] - 1) ++kraj;
    const int gore = mesta[kraj - 1];
    beginRemoveRows({}, gore, mesta[k]);
    m_redosled.erase(m_redosled.begin() + gore, m_redosled.begin() + mesta[k] + 1);
    obnoviMesta(gore);
    endRemoveRows();
    k = kraj;
  }
}

void PoredakRedova::redoviOtisli(const QModelIndex& roditelj, int prvi, int poslednji) {
  if (roditelj.isValid()) return;
  if (m_kolona < 0) return endRemoveRows();
  const int broj = poslednji - prvi + 1;
  // Only the numbers of rows after the removed ones change; the removed rows themselves left the
  // order in redoviOdlaze().
  for (int& red : m_redosled)
    if (red > poslednji) red -= broj;
  uklonjeni(prvi, poslednji);
  postavi(std::exchange(m_redosled, {}));
}

void PoredakRedova::sort(int kolona, Qt::SortOrder smer) {
  // Sorted as asked already: the order is kept as the rows change.
  if (kolona == m_kolona && smer == m_smer) return;
  // Rows of an equal value keep the order they stood in.
  std::vector<int> redovi = m_drzi ? m_redosled : sopstveni();
  // Column, direction and the subclass's preparation must all be in place before sortirani(),
  // which compares by them. For -1 it returns an empty order, which postavi() takes as the model's
  // own.
  m_kolona = kolona;
  m_smer = smer;
  pripremi(m_kolona);
  preuredi(sortirani(std::move(redovi)));
}

QModelIndex PoredakRedova::index(int row, int column, const QModelIndex& parent) const {
  // The range check also turns the -1 that mesto() gives for a row without a place into an invalid
  // index.
  if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return {};
  return createIndex(row, column);
}

QModelIndex PoredakRedova::parent(const QModelIndex&) const {
  return {};
}

int PoredakRedova::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || sourceModel() == nullptr) return 0;
  // The held size, not the model's count: the two differ between the model's change and the moment
  // the views are told of it.
  return m_drzi ? static_cast<int>(m_redosled.size()) : sourceModel()->rowCount();
}

int PoredakRedova::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || sourceModel() == nullptr) return 0;
  return sourceModel()->columnCount();
}

bool PoredakRedova::hasChildren(const QModelIndex& parent) const {
  return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

QVariant PoredakRedova::headerData(int section, Qt::Orientation orientation, int role) const {
  // A header asks for every role of every section it weighs or paints:
  // where the section is the model's own, it is asked without an index and
  // its mapping.
  if (sourceModel() != nullptr && (orientation == Qt::Horizontal || !m_drzi))
    return sourceModel()->headerData(section, orientation, role);
  return QAbstractProxyModel::headerData(section, orientation, role);
}

QModelIndex PoredakRedova::mapToSource(const QModelIndex& prikazan) const {
  if (!prikazan.isValid() || prikazan.model() != this || sourceModel() == nullptr) return {};
  return sourceModel()->index(redNaMestu(prikazan.row()), prikazan.column());
}

QModelIndex PoredakRedova::mapFromSource(const QModelIndex& izvor) const {
  if (!izvor.isValid() || izvor.model() != sourceModel()) return {};
  return index(mesto(izvor.row()), izvor.column());
}

int PoredakRedova::mesto(int red) const {
  if (!m_drzi) return red;
  return red >= 0 && red < static_cast<int>(m_mesta.size()) ? m_mesta[static_cast<size_t>(red)] : -1;
}

int PoredakRedova::redNaMestu(int mesto) const {
  if (!m_drzi) return mesto;
  return mesto >= 0 && mesto < static_cast<int>(m_redosled.size()) ? m_redosled[static_cast<size_t>(mesto)] : -1;
}

bool PoredakRedova::ispred(int a, int b) const {
  // Descending swaps the arguments instead of negating the answer, so equal rows are before each
  // other in neither direction and stable sorting keeps their order.
  return m_smer == Qt::AscendingOrder ? manji(a, b) : manji(b, a);
}

std::vector<int> PoredakRedova::sopstveni() const {
  std::vector<int> redovi(static_cast<size_t>(sourceModel() != nullptr ? sourceModel()->rowCount() : 0));
  std::iota(redovi.begin(), redovi.end(), 0);
  return redovi;
}

std::vector<int> PoredakRedova::sortirani(std::vector<int> redovi) const {
  if (m_kolona < 0 || m_kolona >= columnCount()) return {};
  std::stable_sort(redovi.begin(), redovi.end(), [this](int a, int b) { return ispred(a, b); });
  return redovi;
}

// Takes a permutation of 0 to n-1, or an empty list for the model's own order, and builds the
// inverse: {2, 0, 1} gives the places {1, 2, 0}. It emits nothing, so a caller that moves rows
// must announce it around the call.
void PoredakRedova::postavi(std::vector<int> redosled) {
  bool sopstveni = true;
  for (size_t m = 0; sopstveni && m < redosled.size(); ++m) sopstveni = redosled[m] == static_cast<int>(m);
  if (sopstveni) redosled.clear();
  m_drzi = !sopstveni;
  m_redosled = std::move(redosled);
  m_mesta.assign(m_redosled.size(), 0);
  for (size_t m = 0; m < m_redosled.size(); ++m) m_mesta[static_cast<size_t>(m_redosled[m])] = static_cast<int>(m);
}

void PoredakRedova::preuredi(std::vector<int> redosled) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The views' cells (current, selected, hidden rows) stay on their rows.
  const QModelIndexList stari = persistentIndexList();
  // The rows are read through the old order, before postavi() replaces it, and turned back into
  // places through the new one. A cell at place 1 showing row 2 moves to place 0 when the new
  // order is {2, 0, 1}.
  std::vector<int> redovi;
  redovi.reserve(static_cast<size_t>(stari.size()));
  for (const QModelIndex& i : stari) redovi.push_back(redNaMestu(i.row()));
  postavi(std::move(redosled));
  QModelIndexList novi;
  novi.reserve(stari.size());
  for (qsizetype k = 0; k < stari.size(); ++k) novi << index(mesto(redovi[static_cast<size_t>(k)]), stari[k].column());
  changePersistentIndexList(stari, novi);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Emits nothing, so it must run between beginResetModel() and endResetModel(). Equal rows come out
// in the model's order, since the earlier order no longer fits the rows read anew.
void PoredakRedova::izvorResetovan() {
  postavi({});
  if (m_kolona < 0) return;
  pripremi(m_kolona);
  postavi(sortirani(sopstveni()));
}

void PoredakRedova::izvorPromenjen(const QModelIndex& od, const QModelIndex& do_, const QList<int>& uloge) {
  if (!od.isValid() || !do_.isValid() || od.parent().isValid()) return;
  const int prvi = od.row();
  const int poslednji = do_.row();
  if (m_kolona >= od.column() && m_kolona <= do_.column()) {
    // Told before any comparison, so that a subclass can renew what it holds for these rows.
    promenjeni(prvi, poslednji);
    // A changed row moves only when it no longer stands between its neighbours.
    const int redova = rowCount();
    bool pomera = false;
    // Unchanged rows are still in order among themselves, so any break touches a changed row and
    // looking at both its neighbours finds it. In 10, 20, 30, the 20 edited to 30 stays, while
    // edited to 35 it moves.
    for (int red = prvi; !pomera && red <= poslednji; ++red) {
      const int m = mesto(red);
      pomera = (m > 0 && ispred(red, redNaMestu(m - 1))) || (m + 1 < redova && ispred(redNaMestu(m + 1), red));
    }
    if (pomera) {
      // The changed rows, sorted among themselves in the model's order, go
      // after the unchanged rows of an equal value.
      std::vector<int> ostali;
      // Without the changed rows the rest is still sorted, as std::merge requires; on a tie it
      // takes from its first range, which puts the changed rows last.
      ostali.reserve(static_cast<size_t>(redova));
      for (int m = 0; m < redova; ++m) {
        const int red = redNaMestu(m);
        if (red < prvi || red > poslednji) ostali.push_back(red);
      }
      std::vector<int> promenjeni(static_cast<size_t>(poslednji - prvi + 1));
      std::iota(promenjeni.begin(), promenjeni.end(), prvi);
      const auto poredak = [this](int a, int b) { return ispred(a, b); };
      std::stable_sort(promenjeni.begin(), promenjeni.end(), poredak);
      std::vector<int> redosled;
      redosled.reserve(static_cast<size_t>(redova));
      std::merge(ostali.begin(), ostali.end(), promenjeni.begin(), promenjeni.end(), std::back_inserter(redosled),
                 poredak);
      preuredi(std::move(redosled));
    }
  }
  // Asked only after a possible move, which may have begun or ended the holding of an order; the
  // cells are told at their new places.
  if (!m_drzi) {
    emit dataChanged(index(prvi, od.column()), index(poslednji, do_.column()), uloge);
    return;
  }
  // The changed rows by their places, told as runs of places.
  std::vector<int> mesta;
  mesta.reserve(static_cast<size_t>(poslednji - prvi + 1));
  for (int red = prvi; red <= poslednji; ++red) mesta.push_back(mesto(red));
  std::sort(mesta.begin(), mesta.end());
  // Rows next to each other in the model may stand apart here: places 3, 4, 7 are told as 3 to 4,
  // then 7.
  for (size_t pocetak = 0; pocetak < mesta.size();) {
    size_t kraj = pocetak + 1;
    while (kraj < mesta.size() && mesta[kraj] == mesta[kraj - 1] + 1) ++kraj;
    emit dataChanged(index(mesta[pocetak], od.column()), index(mesta[kraj - 1], do_.column()), uloge);
    pocetak = kraj;
  }
}

}  // namespace orsek
