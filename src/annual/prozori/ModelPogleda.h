#pragma once

// A grid model over a recordset whose columns are named fields: a field the
// recordset lacks gives an empty column, so that every view of a window keeps
// its columns in their places. Edits are saved into the recordset's table at
// once when the model allows them; a save that fails is reported to the
// answers of the window that owns the model.

#include "foundation/PitanjaKorisniku.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace orsek {

class Recordset;

class ModelPogleda : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ModelPogleda(QObject* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());

  /// How a column is shown: the caption, the decimals of an amount (-1: the
  /// value as it comes), whether its cells can be changed and whether it
  /// holds dates.
  struct Kolona {
    QString polje, naslov;
    int decimala = -1;
    bool izmena = false;
    bool datum = false;  ///< shown as the regional short date
  };

  /// Shows `rs` (not owned) in these columns; a column can be changed only
  /// when the recordset has its field.
  void postavi(Recordset* rs, const QList<Kolona>& kolone);
  /// Lets go of the recordset (before it is closed or reopened).
  void odvezi();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 private:
  PitanjaKorisniku& m_pitanja;
  Recordset* m_rs = nullptr;
  QList<Kolona> m_kolone;
  QList<int> m_izvor;
};

}  // namespace orsek
