// The strict script of answers: a question nobody scripted fails the test.
#include "support/StrogaSkripta.h"

#include "foundation/Poruka.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace orsek::test {
namespace {

// A question beyond the scripted answers fails the test that meets it, and
// is answered No; a box with OK alone is acknowledged and takes no answer.
TEST(StrogaSkripta, AnUnscriptedQuestionFailsTheTest) {
  StrogaSkripta skripta({vbYes});
  EXPECT_EQ(skripta.pitaj(QStringLiteral("samo OK"), vbOKOnly + vbInformation), vbOK);
  EXPECT_EQ(skripta.pitaj(QStringLiteral("prvo"), vbYesNo), vbYes);
  int odgovor = -1;
  EXPECT_NONFATAL_FAILURE(odgovor = skripta.pitaj(QStringLiteral("niko ga nije predvideo"), vbYesNo),
                          "unexpected question: niko ga nije predvideo");
  EXPECT_EQ(odgovor, vbNo);
  EXPECT_EQ(skripta.tekstovi(),
            (QStringList{QStringLiteral("samo OK"), QStringLiteral("prvo"), QStringLiteral("niko ga nije predvideo")}));
}

}  // namespace
}  // namespace orsek::test
