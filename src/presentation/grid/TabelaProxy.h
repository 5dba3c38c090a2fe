#pragma once

// The sorting and filtering layer between a grid's model and its view. The
// filter is a set of conditions made from the grid's filter cells; a model
// that reads its rows in pages gets the conditions and the order as a query of
// its own, so that rows not yet read are filtered and sorted too.

#include "presentation/grid/UslovFiltera.h"

#include <QPointer>
#include <QSortFilterProxyModel>

class QAbstractItemView;

namespace orsek {

class TabelaModel;

class TabelaProxy : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit TabelaProxy(QObject* parent = nullptr);

  /// The model below (the source model as a TabelaModel), or null.
  TabelaModel* tabela() const;

  /// Shows only the rows that meet every condition (an empty set shows all).
  /// False when a paged model could not read its rows with them.
  bool postaviUslove(const UsloviFiltera& uslovi);
  const UsloviFiltera& uslovi() const { return m_uslovi; }

  /// The first row from the top, in the order shown, that meets every
  /// condition; a paged model reads further pages until one is found or the
  /// rows end. -1 when none does.
  int prviKojiIspunjava(const UsloviFiltera& uslovi);

  /// The model below when the proxy shows its rows as they are (neither
  /// sorted nor filtered), so that row n here is row n there and shows what
  /// it shows there; otherwise null.
  const TabelaModel* istiRedovi() const;

  void setSourceModel(QAbstractItemModel* model) override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  // How the rows stand, worked out on the first cell asked for after the
  // sort, the filter, the model or its rows and columns changed, rather than
  // for every cell a grid paints.
  struct Raspored {
    bool odredjen = false;
    // The model when its rows stand here as they are, otherwise null.
    const TabelaModel* isti = nullptr;
    // Then the top-level indexes as the general machinery makes them (what
    // they carry inside, and how many rows and columns there are), so that an
    // index is made at once; null until the first one is asked for.
    void* vrh = nullptr;
    int redova = 0;
    int kolona = 0;
  };
  const Raspored& raspored() const;
  void zaboraviRaspored() { m_raspored = {}; }
  bool ispunjava(int sourceRow, const UsloviFiltera& uslovi) const;

  UsloviFiltera m_uslovi;
  // The model below as a TabelaModel, found once when it is set rather than
  // for every cell the grid asks for; null when it is of another kind or gone.
  QPointer<TabelaModel> m_tabela;
  QMetaObject::Connection m_nestanakTabele;
  mutable Raspored m_raspored;
};

/// The proxy of a grid: its model when that is a TabelaProxy; when the grid
/// shows a TabelaModel directly, a new proxy is put between them (owned by
/// the grid). Null for a grid over any other model.
TabelaProxy* proxyTabele(QAbstractItemView& grid);

}  // namespace orsek
