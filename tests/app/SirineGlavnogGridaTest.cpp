// The main window's lines grid after a generation: every column shows its
// caption and its values whole, in both parts of the grid.

#include "GlavniProzorTestPomoc.h"
#include "app/frmMain.h"
#include "support/SeceneKolone.h"

#include <QPushButton>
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

ORSEK_ON_EVERY_DATABASE(SirineGlavnogGrida);

}  // namespace
}  // namespace orsek::test
