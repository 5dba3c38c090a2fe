// The footer of totals under a grid keeps each total under its column while
// the grid scrolls sideways, with or without the grid's line numbers and
// vertical scroll bar, scrolling by columns or by pixels.
#include "presentation/grid/PodnozjeTabele.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace orsek {
namespace {

struct Slucaj {
  bool brojevi;  // the grid shows its line numbers
  int redova;    // enough rows for a vertical scroll bar, or not
  QAbstractItemView::ScrollMode pomeranje;
};

class PodnozjeTabeleTest : public ::testing::TestWithParam<Slucaj> {};

/// Where a column begins in the window, in the grid and in its footer.
int levaIvica(const QTableView& v, int kolona, const QWidget& prozor) {
  return v.viewport()->mapTo(&prozor, QPoint(v.columnViewportPosition(kolona), 0)).x();
}

TEST_P(PodnozjeTabeleTest, EachTotalStaysUnderItsColumnWhereverTheGridScrolls) {
  const Slucaj s = GetParam();
  QWidget prozor;
  QStandardItemModel redovi(s.redova, 24);
  QStandardItemModel zbirovi(1, 24);
  for (int c = 0; c < 24; ++c) zbirovi.setItem(0, c, new QStandardItem(QString::number(c)));
  auto* grid = new QTableView(&prozor);
  grid->setModel(&redovi);
  grid->verticalHeader()->setVisible(s.brojevi);
  grid->setHorizontalScrollMode(s.pomeranje);
  for (int c = 0; c < 24; ++c) grid->setColumnWidth(c, 60 + 7 * (c % 5));
  QTableView* podnozje = NapraviPodnozje(grid, &zbirovi, &prozor);
  for (int c = 0; c < 24; ++c) podnozje->setColumnWidth(c, grid->columnWidth(c));
  auto* raspored = new QVBoxLayout(&prozor);
  raspored->addWidget(grid, 1);
  raspored->addWidget(podnozje);
  prozor.resize(520, 300);
  prozor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&prozor));
  EXPECT_EQ(grid->verticalScrollBar()->isVisible(), s.redova > 20);

  QScrollBar* traka = grid->horizontalScrollBar();
  ASSERT_GT(traka->maximum(), 0);
  for (const int vrednost : {0, traka->maximum() / 2, traka->maximum()}) {
    traka->setValue(vrednost);
    QApplication::processEvents();
    EXPECT_EQ(podnozje->viewport()->width(), grid->viewport()->width()) << vrednost;
    for (int c = 0; c < 24; ++c) {
      if (grid->columnViewportPosition(c) + grid->columnWidth(c) <= 0 ||
          grid->columnViewportPosition(c) >= grid->viewport()->width())
        continue;
      EXPECT_EQ(levaIvica(*podnozje, c, prozor), levaIvica(*grid, c, prozor)) << "column " << c << " at " << vrednost;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, PodnozjeTabeleTest,
                         ::testing::Values(Slucaj{true, 200, QAbstractItemView::ScrollPerItem},
                                           Slucaj{false, 200, QAbstractItemView::ScrollPerItem},
                                           Slucaj{true, 200, QAbstractItemView::ScrollPerPixel},
                                           Slucaj{true, 3, QAbstractItemView::ScrollPerItem},
                                           Slucaj{false, 3, QAbstractItemView::ScrollPerPixel}));

}  // namespace
}  // namespace orsek
