// The main window's lines grid after a generation: every column shows its
// caption and its values whole, in both parts of the grid.

#include "GlavniProzorTestPomoc.h"
#include "app/frmMain.h"
#include "foundation/Transaction.h"
#include "support/SeceneKolone.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using SirineGlavnogGrida = KomandeProzora;

TEST_P(SirineGlavnogGrida, AfterAGenerationEveryColumnShowsItsCaptionAndValuesWhole) {
  radnici(3);
  frmMain& f = prikaziProzorNaBazi();
  // The month's run, made with the button as the user makes it: the header,
  // then its lines.
  QPushButton* novi = f.findChild<QPushButton*>(QStringLiteral("cmdNovi"));
  QTest::mouseClick(novi, Qt::LeftButton);
  QTest::mouseClick(novi, Qt::LeftButton);
  ASSERT_GT(f.broj(), 0) << m_pitanja.tekstovi().join(u'\n').toStdString();
  for (const char* deo : {"gridRadnici", "grid"}) {
    auto* grid = f.findChild<QTableView*>(QString::fromLatin1(deo));
    ASSERT_NE(grid, nullptr) << deo;
    ASSERT_GT(grid->model()->rowCount(), 0) << deo;
    EXPECT_EQ(SeceneKolone(*grid), QStringList()) << deo;
  }
}

// A run of as many lines as employee codes of four characters allow: wide
// line numbers and large totals, yet the employee part shows every column
// whole ("Bruto Zarada" last), as do both footers of totals.
TEST_P(SirineGlavnogGrida, WithTenThousandLinesEveryColumnAndTotalShowsWhole) {
  {
    Transaction t(db());
    radnici(9999);
    ASSERT_TRUE(t.commit());
  }
  frmMain& f = prikaziProzorNaBazi();
  QPushButton* novi = f.findChild<QPushButton*>(QStringLiteral("cmdNovi"));
  QTest::mouseClick(novi, Qt::LeftButton);
  QTest::mouseClick(novi, Qt::LeftButton);
  ASSERT_GT(f.broj(), 0) << m_pitanja.tekstovi().join(u'\n').toStdString();
  QApplication::processEvents();
  for (const char* deo : {"gridRadnici", "grid"}) {
    auto* grid = f.findChild<QTableView*>(QString::fromLatin1(deo));
    ASSERT_EQ(grid->model()->rowCount(), 9999) << deo;
    EXPECT_EQ(SeceneKolone(*grid), QStringList()) << deo;
    auto* zbirovi = f.findChild<QTableView*>(QString::fromLatin1(deo) + QStringLiteral("Zbirovi"));
    ASSERT_NE(zbirovi, nullptr) << deo;
    EXPECT_EQ(SeceneKolone(*zbirovi), QStringList()) << deo;
  }
  // The employee part is as wide as its columns: none of them lies beyond its edge.
  auto* radnici = f.findChild<QTableView*>(QStringLiteral("gridRadnici"));
  const QHeaderView* kolone = radnici->horizontalHeader();
  int poslednja = -1;
  for (int v = kolone->count() - 1; v >= 0 && poslednja < 0; --v)
    if (!kolone->isSectionHidden(kolone->logicalIndex(v))) poslednja = kolone->logicalIndex(v);
  EXPECT_EQ(radnici->model()->headerData(poslednja, Qt::Horizontal).toString(), QStringLiteral("Bruto Zarada"));
  EXPECT_LE(radnici->columnViewportPosition(poslednja) + radnici->columnWidth(poslednja), radnici->viewport()->width());
  EXPECT_FALSE(radnici->horizontalScrollBar()->isVisible());
}

ORSEK_ON_EVERY_DATABASE(SirineGlavnogGrida);

}  // namespace
}  // namespace orsek::test
