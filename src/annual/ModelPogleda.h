#pragma once

// A grid model over a recordset whose columns are named fields: a field the
// recordset lacks gives an empty column, so that every view of a window keeps
// its columns in their places. Edits are saved into the recordset's table at
// once when the model allows them.

#include <QAbstractTableModel>
#include <QStringList>

namespace orsek {

class Recordset;

class ModelPogleda : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ModelPogleda(QObject* parent = nullptr);

  /// Shows `rs` (not owned) under these fields and captions; with `izmena`
  /// the cells of fields the recordset has can be changed.
  void postavi(Recordset* rs, const QStringList& polja, const QStringList& naslovi, bool izmena);
  /// Lets go of the recordset (before it is closed or reopened).
  void odvezi();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 private:
  Recordset* m_rs = nullptr;
  QStringList m_polja, m_naslovi;
  QList<int> m_izvor;
  bool m_izmena = false;
};

}  // namespace orsek
