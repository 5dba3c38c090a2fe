// The filter bar stands under the captions, however tall they are.
#include "presentation/grid/FilterZaglavlje.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace orsek {
namespace {

TEST(FilterZaglavlje, TheShownFilterBarStandsUnderTheCaptionsAsTheyChange) {
  QStandardItemModel model(3, 4);
  QTableView grid;
  auto* zaglavlje = new FilterZaglavlje(grid);
  grid.setModel(&model);
  grid.show();
  zaglavlje->prikaziFiltere(true);
  QApplication::processEvents();
  // The caption grows to three lines while the bar is already shown, so the header must drop the
  // height it had before.
  model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Bruto\nzarada\nza mesec"));
  QApplication::processEvents();
  // A plain header over the same model gives the height of the captions alone. If that were 50 and
  // a field 20, the filter header should ask for 70 and its field stand at 50.
  QHeaderView svez(Qt::Horizontal);
  svez.setModel(&model);
  const int naslovi = svez.sizeHint().height();
  const QLineEdit* polje = zaglavlje->polje(1);
  ASSERT_NE(polje, nullptr);
  EXPECT_EQ(zaglavlje->sizeHint().height(), naslovi + polje->sizeHint().height());
  grid.setColumnWidth(1, 90);
  EXPECT_EQ(polje->y(), naslovi) << "the cells move down under the taller captions";
}

}  // namespace
}  // namespace orsek
