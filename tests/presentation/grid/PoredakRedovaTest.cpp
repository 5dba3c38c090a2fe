#include "PoredakPoVrednosti.h"
#include "presentation/grid/PoredakRedova.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orsek {
namespace {

/// Rows of two number columns, changed as the lines model changes its
/// lines: a column of many rows told as one change, the rows read anew.
class Brojevi : public QStandardItemModel {
 public:
  explicit Brojevi(const std::vector<std::pair<int, int>>& redovi) : QStandardItemModel(0, 2) {
    for (auto [a, b] : redovi) appendRow(red(a, b));
  }
  static QList<QStandardItem*> red(int a, int b) {
    QList<QStandardItem*> stavke{new QStandardItem, new QStandardItem};
    stavke[0]->setData(a, Qt::DisplayRole);
    stavke[1]->setData(b, Qt::DisplayRole);
    return stavke;
  }
  void promeni(int kolona, int prvi, const std::vector<int>& vrednosti) {
    blockSignals(true);
    for (size_t k = 0; k < vrednosti.size(); ++k)
      item(prvi + static_cast<int>(k), kolona)->setData(vrednosti[k], Qt::DisplayRole);
    blockSignals(false);
    emit dataChanged(index(prvi, kolona), index(prvi + static_cast<int>(vrednosti.size()) - 1, kolona));
  }
  void procitajIznova(const std::vector<std::pair<int, int>>& redovi) {
    beginResetModel();
    blockSignals(true);
    removeRows(0, rowCount());
    for (auto [a, b] : redovi) appendRow(red(a, b));
    blockSignals(false);
    endResetModel();
  }
};

/// Sorts by the numbers, as a QSortFilterProxyModel compares them.
using PoredakBrojeva = test::PoredakPoVrednosti<int>;

/// The model's row at each place a layer shows.
std::vector<int> redosled(const QAbstractProxyModel& sloj) {
  std::vector<int> redovi;
  for (int m = 0; m < sloj.rowCount(); ++m) redovi.push_back(sloj.mapToSource(sloj.index(m, 0)).row());
  return redovi;
}

int redIzvora(const QAbstractProxyModel& sloj, const QPersistentModelIndex& i) {
  return sloj.mapToSource(i).row();
}

// The layer shows the rows in the order a QSortFilterProxyModel sorting as
// the model changes shows them, step by step, keeps the cells the views hold
// on their rows and tells a new layout when, and only when, that one does.
TEST(PoredakRedova, KeepsTheOrderASortingProxyKeepsAsTheRowsChange) {
  Brojevi model({{5, 1}, {3, 2}, {5, 2}, {1, 1}, {7, 3}, {3, 1}, {2, 3}, {5, 2}});
  PoredakBrojeva poredak;
  poredak.setSourceModel(&model);
  QAbstractItemModelTester proveraPoretka(&poredak, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSortFilterProxyModel uzor;
  uzor.setSourceModel(&model);
  QSignalSpy rasporedPoretka(&poredak, &QAbstractItemModel::layoutChanged);
  QSignalSpy rasporedUzora(&uzor, &QAbstractItemModel::layoutChanged);
  // Cells a view holds (the current one, a selection), on the model's rows 4 and 6.
  const QPersistentModelIndex tekuci(poredak.index(4, 1));
  const QPersistentModelIndex izabran(poredak.index(6, 0));
  const QPersistentModelIndex tekuciUzora(uzor.index(4, 1));
  const QPersistentModelIndex izabranUzora(uzor.index(6, 0));

  struct Korak {
    const char* opis;
    std::function<void()> uradi;
    bool sopstveni;  // the order shown is the model's own: nothing held
  };
  const auto sortiraj = [&](int kolona, Qt::SortOrder smer) {
    return [&, kolona, smer] {
      poredak.sort(kolona, smer);
      uzor.sort(kolona, smer);
    };
  };
  const std::vector<Korak> koraci = {
      {"unsorted, an edit", [&] { model.promeni(1, 2, {4}); }, true},
      {"unsorted, a row comes", [&] { model.insertRow(3, Brojevi::red(6, 2)); }, true},
      {"unsorted, a row goes", [&] { model.removeRows(3, 1); }, true},
      {"sorted by the first column", sortiraj(0, Qt::AscendingOrder), false},
      {"the same order asked again", sortiraj(0, Qt::AscendingOrder), false},
      {"by the second, descending: equal values as they stood", sortiraj(1, Qt::DescendingOrder), false},
      {"an edit moves its row to the top", [&] { model.promeni(1, 3, {9}); }, false},
      {"an edit that leaves its row between its neighbours", [&] { model.promeni(1, 6, {3}); }, false},
      {"an edit to a value others have: after them", [&] { model.promeni(1, 0, {2}); }, false},
      {"an edit of another column", [&] { model.promeni(0, 1, {8}); }, false},
      {"many rows at once",
       [&] {
         model.promeni(1, 2, {1, 3, 1, 3, 1});
       },
       false},
      {"a row comes among equal values", [&] { model.insertRow(2, Brojevi::red(4, 3)); }, false},
      {"a row comes at the end", [&] { model.appendRow(Brojevi::red(0, 9)); }, false},
      {"rows go", [&] { model.removeRows(1, 3); }, false},
      {"the rows read anew are sorted anew",
       [&] {
         model.procitajIznova({{1, 1}, {2, 2}, {3, 2}, {4, 1}, {5, 3}});
       },
       false},
      {"ascending", sortiraj(1, Qt::AscendingOrder), false},
      {"by a column in the model's own order", sortiraj(0, Qt::AscendingOrder), true},
      {"an edit there moves a row", [&] { model.promeni(0, 0, {6}); }, false},
      {"back to the model's own order", sortiraj(-1, Qt::AscendingOrder), true},
  };
  for (const Korak& k : koraci) {
    SCOPED_TRACE(k.opis);
    k.uradi();
    EXPECT_EQ(redosled(poredak), redosled(uzor));
    EXPECT_EQ(poredak.redosled().empty(), k.sopstveni);
    EXPECT_EQ(poredak.istiRedovi() == &model, k.sopstveni) << "the model below stands for the layer in its own order";
    EXPECT_EQ(rasporedPoretka.count(), rasporedUzora.count());
    EXPECT_EQ(redIzvora(poredak, tekuci), redIzvora(uzor, tekuciUzora));
    EXPECT_EQ(redIzvora(poredak, izabran), redIzvora(uzor, izabranUzora));
    EXPECT_EQ(tekuci.column(), tekuciUzora.column());
    for (const Qt::Orientation strana : {Qt::Horizontal, Qt::Vertical}) {
      const int broj = strana == Qt::Horizontal ? uzor.columnCount() : uzor.rowCount();
      for (int s = 0; s < broj; ++s)
        EXPECT_EQ(poredak.headerData(s, strana), uzor.headerData(s, strana)) << "the caption of section " << s;
    }
  }
}

}  // namespace
}  // namespace orsek
