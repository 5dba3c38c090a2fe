#pragma once

// A sorting layer between a flat table model and its views that costs
// nothing while the rows stand in the model's own order: a row shown is the
// model's row, and no row is held. Sorted by a column, it holds the model's
// row at each place shown (and the place of each row); an order that comes
// out as the model's own is held as none again. Rows keep their order as the
// model changes, as a QSortFilterProxyModel sorting as the model changes keeps
// them: an edited row moves where the order puts it, a new row goes where it
// belongs, rows read anew are sorted anew, and the views' current cell and
// selection follow their rows.

#include <QAbstractProxyModel>

#include <vector>

namespace orsek {

class PoredakRedova : public QAbstractProxyModel {
  Q_OBJECT

 public:
  explicit PoredakRedova(QObject* parent = nullptr);

  /// Shows `model`'s rows in its own order.
  void setSourceModel(QAbstractItemModel* model) override;
  /// Sorts the rows by column `kolona`, rows of an equal value in the order
  /// they stood in; -1 shows the model's own order again. The views are
  /// told of a new layout even when no row moves; the order already asked
  /// changes nothing.
  void sort(int kolona, Qt::SortOrder smer = Qt::AscendingOrder) override;
  /// The column sorted by, -1 for the model's own order.
  int sortColumn() const { return m_kolona; }
  Qt::SortOrder sortOrder() const { return m_smer; }
  /// The model's row at each place shown; empty while every row stands at
  /// its own place.
  const std::vector<int>& redosled() const { return m_redosled; }
  /// The model below while every row stands at its own place (row n here is
  /// row n there, and so is every column), else null.
  const QAbstractItemModel* istiRedovi() const { return m_drzi ? nullptr : sourceModel(); }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  /// The model's own captions: of its columns always, of its rows while
  /// they stand at their own places; else those of the row shown there.
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  QModelIndex mapToSource(const QModelIndex& prikazan) const override;
  QModelIndex mapFromSource(const QModelIndex& izvor) const override;

 protected:
  /// Whether the model's row `levo` goes before row `desno` by the sorted column.
  virtual bool manji(int levo, int desno) const = 0;
  /// The rows are to be sorted by column `kolona` (-1 for none): the model
  /// is sorted now or was read anew.
  virtual void pripremi(int /*kolona*/) {}
  /// The model's rows [prvi, poslednji] changed their value of the sorted column.
  virtual void promenjeni(int /*prvi*/, int /*poslednji*/) {}
  /// The model's rows [prvi, poslednji] came while sorted (the rows after
  /// them moved down), or went (the rows after them moved up).
  virtual void dodati(int /*prvi*/, int /*poslednji*/) {}
  virtual void uklonjeni(int /*prvi*/, int /*poslednji*/) {}

 private:
  /// The place shown of the model's row `red`, and back.
  int mesto(int red) const;
  int redNaMestu(int mesto) const;
  /// Takes `redosled` as the order shown, telling the views of the new
  /// layout with their current cells and selections kept on their rows.
  void preuredi(std::vector<int> redosled);
  /// Holds `redosled` as the order shown (none when it is the model's own).
  void postavi(std::vector<int> redosled);
  /// The rows `redovi`, ordered by the sorted column (rows of an equal value
  /// as they stand).
  std::vector<int> sortirani(std::vector<int> redovi) const;
  /// The model's rows in its own order.
  std::vector<int> sopstveni() const;
  /// Whether row `a` stands before row `b` in the order asked.
  bool ispred(int a, int b) const;
  /// The model read anew: its rows sorted again by the column sorted by.
  void izvorResetovan();
  /// Holds the model's own order as an order of its own, for rows to come
  /// or go among it.
  void drziRedosled();
  /// The place of each row held from place `od` on.
  void obnoviMesta(int od);
  /// The model's rows [prvi, poslednji] are to come, have come, are to go
  /// and have gone: in the model's own order at their own places, sorted
  /// where the order puts them.
  void redoviDolaze(const QModelIndex& roditelj, int prvi, int poslednji);
  void redoviDosli(const QModelIndex& roditelj, int prvi, int poslednji);
  void redoviOdlaze(const QModelIndex& roditelj, int prvi, int poslednji);
  void redoviOtisli(const QModelIndex& roditelj, int prvi, int poslednji);
  /// Cells of the model changed: rows whose value of the sorted column no
  /// longer stands between their neighbours' move, then the cells are told
  /// at the places they stand.
  void izvorPromenjen(const QModelIndex& od, const QModelIndex& do_, const QList<int>& uloge);

  int m_kolona = -1;
  Qt::SortOrder m_smer = Qt::AscendingOrder;
  // Whether an order is held: the model's row at each place, and the place
  // of each of the model's rows; none in the model's own order.
  bool m_drzi = false;
  std::vector<int> m_redosled;
  std::vector<int> m_mesta;
  std::vector<QMetaObject::Connection> m_veze;
};

}  // namespace orsek
