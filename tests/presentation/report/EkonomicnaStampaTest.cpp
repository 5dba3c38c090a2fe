/*
 * Checks the choice of a coarse resolution for economical printing, and the object that sets it on
 * a QPrinter for as long as it lives and gives the old one back when destroyed.
 */
#include "presentation/report/EkonomicnaStampa.h"

#include <QPrinter>

#include <gtest/gtest.h>

namespace orsek {
namespace {

TEST(EkonomicnaStampa, AFinePrinterPrintsAtItsCoarsestResolution) {
  struct Slucaj {
    int rezolucija;
    QList<int> ponudjene;
    int ocekivana;
  };
  // With 75, 600 and 1200 offered, 1200 drops to 75; with only 300 and 600 offered, 600 drops to
  // 150.
  const Slucaj slucajevi[] = {
      {1200, {}, 150},         // no list: the coarse default
      {600, {300, 600}, 150},  // nothing offered below the default
      {1200, {75, 600, 1200}, 75},
      {150, {75, 150}, 150},  // not above 150: the printer's own
      {96, {}, 96},
  };
  for (const Slucaj& s : slucajevi)
    EXPECT_EQ(RezolucijaEkonomicneStampe(s.rezolucija, s.ponudjene), s.ocekivana) << s.rezolucija;
}

TEST(EkonomicnaStampa, ThePrinterGetsItsOwnResolutionBackAfterTheJob) {
  QPrinter stampac(QPrinter::HighResolution);
  stampac.setOutputFormat(QPrinter::PdfFormat);
  const int svoja = stampac.resolution();
  // At 150 or below the resolution would stay as it is, and the checks below could not show a
  // change.
  ASSERT_GT(svoja, 150);
  {
    const EkonomicnaStampa bez(stampac, false);
    EXPECT_EQ(stampac.resolution(), svoja) << "without economy nothing changes";
  }
  {
    const EkonomicnaStampa eko(stampac, true);
    EXPECT_EQ(stampac.resolution(), 150);
  }
  EXPECT_EQ(stampac.resolution(), svoja);
}

}  // namespace
}  // namespace orsek
