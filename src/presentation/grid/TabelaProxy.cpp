#include "presentation/grid/TabelaProxy.h"

#include "foundation/Abeceda.h"
#include "foundation/SqlDialect.h"
#include "presentation/grid/TabelaModel.h"

#include <QAbstractItemView>

namespace orsek {
namespace {

// Nulls first, numbers by value, dates by date, text by the alphabet of names,
// as the query of a paged grid orders it.
int uporedi(const QVariant& a, const QVariant& b, VrstaKolone vrsta) {
  const bool aNull = !a.isValid() || a.isNull();
  const bool bNull = !b.isValid() || b.isNull();
  if (aNull || bNull) return aNull == bNull ? 0 : (aNull ? -1 : 1);
  if (vrsta == VrstaKolone::Broj) {
    const auto ma = Money::fromVariant(a);
    const auto mb = Money::fromVariant(b);
    if (ma && mb) return *ma < *mb ? -1 : (*mb < *ma ? 1 : 0);
  }
  if (vrsta == VrstaKolone::Datum) {
    const auto da = kaoDatum(a);
    const auto db = kaoDatum(b);
    if (da && db) {
      if (*da != *db) return *da < *db ? -1 : 1;
      const QDateTime ta = a.toDateTime();
      const QDateTime tb = b.toDateTime();
      return ta < tb ? -1 : (tb < ta ? 1 : 0);
    }
  }
  return UporediPoAbecedi(a.toString(), b.toString());
}

}  // namespace

TabelaProxy::TabelaProxy(QObject* parent) : QSortFilterProxyModel(parent) {
  // Every change of the rows or columns shown is announced before and after
  // it: the layout is forgotten on both, before any view (connected later)
  // asks for a cell.
  const auto zaboravljaNa = [this](auto... signali) {
    (connect(this, signali, this, [this] { zaboraviRaspored(); }), ...);
  };
  zaboravljaNa(&QAbstractItemModel::modelAboutToBeReset, &QAbstractItemModel::modelReset,
               &QAbstractItemModel::layoutAboutToBeChanged, &QAbstractItemModel::layoutChanged,
               &QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsInserted,
               &QAbstractItemModel::rowsAboutToBeRemoved, &QAbstractItemModel::rowsRemoved,
               &QAbstractItemModel::rowsAboutToBeMoved, &QAbstractItemModel::rowsMoved,
               &QAbstractItemModel::columnsAboutToBeInserted, &QAbstractItemModel::columnsInserted,
               &QAbstractItemModel::columnsAboutToBeRemoved, &QAbstractItemModel::columnsRemoved,
               &QAbstractItemModel::columnsAboutToBeMoved, &QAbstractItemModel::columnsMoved);
}

TabelaModel* TabelaProxy::tabela() const {
  return m_tabela.data();
}

void TabelaProxy::setSourceModel(QAbstractItemModel* model) {
  m_tabela = qobject_cast<TabelaModel*>(model);
  zaboraviRaspored();
  // A model that goes away takes the proxy's mapping with it, unannounced.
  disconnect(m_nestanakTabele);
  if (model != nullptr) m_nestanakTabele = connect(model, &QObject::destroyed, this, [this] { zaboraviRaspored(); });
  QSortFilterProxyModel::setSourceModel(model);
}

bool TabelaProxy::postaviUslove(const UsloviFiltera& uslovi) {
  TabelaModel* model = tabela();
  if (model != nullptr && model->jeUpit()) {
    if (!model->postaviUpit(uslovi, sortColumn(), sortOrder())) return false;
    m_uslovi = uslovi;
    return true;
  }
  m_uslovi = uslovi;
  // A filter that keeps every row changes no row and announces nothing.
  zaboraviRaspored();
  invalidateFilter();
  return true;
}

bool TabelaProxy::ispunjava(int sourceRow, const UsloviFiltera& uslovi) const {
  const TabelaModel* model = tabela();
  if (model == nullptr) return true;
  for (const UslovFiltera& u : uslovi) {
    if (!u.ispunjava(model->vrednost(sourceRow, u.kolona))) return false;
  }
  return true;
}

bool TabelaProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (sourceParent.isValid()) return false;
  const TabelaModel* model = tabela();
  if (model == nullptr || model->jeUpit() || m_uslovi.empty()) return true;
  // The line for a new row stays under the rows, whatever they show.
  if (sourceRow == model->redNovog()) return true;
  return ispunjava(sourceRow, m_uslovi);
}

bool TabelaProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const TabelaModel* model = tabela();
  if (model == nullptr) return QSortFilterProxyModel::lessThan(left, right);
  // Descending order compares the other way round; the new-row line stays last.
  const int novi = model->redNovog();
  const bool unazad = sortOrder() == Qt::DescendingOrder;
  if (left.row() == novi) return unazad;
  if (right.row() == novi) return !unazad;
  const VrstaKolone vrsta = vrstaKolone(model->tipPolja(left.column()));
  return uporedi(model->vrednost(left.row(), left.column()), model->vrednost(right.row(), right.column()), vrsta) < 0;
}

const TabelaProxy::Raspored& TabelaProxy::raspored() const {
  if (m_raspored.odredjen) return m_raspored;
  m_raspored.odredjen = true;
  const TabelaModel* model = tabela();
  if (model == nullptr || sortColumn() >= 0 || sortOrder() != Qt::AscendingOrder) return m_raspored;
  // filterAcceptsRow() lets every row through then; nothing else filters.
  if (model->jeUpit() || m_uslovi.empty()) m_raspored.isti = model;
  return m_raspored;
}

const TabelaModel* TabelaProxy::istiRedovi() const {
  return raspored().isti;
}

// A grid asks for an index of every cell it paints: when the rows stand as
// the model has them, row n here is row n there, and the index is made as
// the general machinery would make it, without looking up its mapping.
QModelIndex TabelaProxy::index(int row, int column, const QModelIndex& parent) const {
  const Raspored& r = raspored();
  if (r.isti != nullptr && !parent.isValid()) {
    if (r.vrh == nullptr) {
      const QModelIndex prvi = QSortFilterProxyModel::index(0, 0);
      if (prvi.isValid()) {
        m_raspored.vrh = prvi.internalPointer();
        m_raspored.redova = QSortFilterProxyModel::rowCount();
        m_raspored.kolona = QSortFilterProxyModel::columnCount();
      }
    }
    if (r.vrh != nullptr && row >= 0 && column >= 0 && row < r.redova && column < r.kolona)
      return createIndex(row, column, r.vrh);
  }
  return QSortFilterProxyModel::index(row, column, parent);
}

// A cell of rows that stand as the model has them is read from the model at
// once rather than mapped through the general machinery first.
QVariant TabelaProxy::data(const QModelIndex& index, int role) const {
  if (index.model() == this) {
    if (const TabelaModel* model = raspored().isti) return model->podatak(index.row(), index.column(), role);
  }
  return QSortFilterProxyModel::data(index, role);
}

void TabelaProxy::sort(int column, Qt::SortOrder order) {
  TabelaModel* model = tabela();
  if (model != nullptr && model->jeUpit()) {
    // The query sorts; the proxy keeps the rows in the order they come.
    QSortFilterProxyModel::sort(-1, order);
    model->postaviUpit(m_uslovi, column, order);
    return;
  }
  QSortFilterProxyModel::sort(column, order);
  zaboraviRaspored();
}

int TabelaProxy::prviKojiIspunjava(const UsloviFiltera& uslovi) {
  TabelaModel* model = tabela();
  if (model == nullptr) return -1;
  int red = 0;
  for (;;) {
    for (; red < rowCount(); ++red) {
      const int izvor = mapToSource(index(red, 0)).row();
      if (izvor != model->redNovog() && ispunjava(izvor, uslovi)) return red;
    }
    if (!canFetchMore({})) return -1;
    fetchMore({});
  }
}

TabelaProxy* proxyTabele(QAbstractItemView& grid) {
  if (auto* proxy = qobject_cast<TabelaProxy*>(grid.model())) return proxy;
  auto* model = qobject_cast<TabelaModel*>(grid.model());
  if (model == nullptr) return nullptr;
  auto* proxy = new TabelaProxy(&grid);
  proxy->setSourceModel(model);
  grid.setModel(proxy);
  return proxy;
}

}  // namespace orsek
