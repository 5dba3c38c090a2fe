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

TabelaProxy::TabelaProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

TabelaModel* TabelaProxy::tabela() const {
  return m_tabela.data();
}

void TabelaProxy::setSourceModel(QAbstractItemModel* model) {
  m_tabela = qobject_cast<TabelaModel*>(model);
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

const TabelaModel* TabelaProxy::istiRedovi() const {
  const TabelaModel* model = tabela();
  if (model == nullptr || sortColumn() >= 0 || sortOrder() != Qt::AscendingOrder) return nullptr;
  // filterAcceptsRow() lets every row through then; nothing else filters.
  return model->jeUpit() || m_uslovi.empty() ? model : nullptr;
}

// A grid asks for every cell it paints: when the rows stand as the model has
// them, a cell is read from the model at once rather than mapped through the
// general machinery first.
QVariant TabelaProxy::data(const QModelIndex& index, int role) const {
  if (index.model() == this) {
    if (const TabelaModel* model = istiRedovi()) return model->podatak(index.row(), index.column(), role);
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
