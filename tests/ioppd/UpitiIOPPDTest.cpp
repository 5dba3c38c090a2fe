#include "ioppd/UpitiIOPPD.h"

#include "database/PodaciOFirmi.h"
#include "support/kompanija/PraznaKompanija.h"

namespace orsek {
namespace {

class UpitiIOPPD : public test::PraznaKompanijaTest {
 protected:
  int zaglavlja() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM IOPDobr")).value_or(QVariant()).toInt(); }
};

// A new header takes the company's row; without one nothing is added and the
// cause stays on the connection for the window's report, past the rollback.
TEST_P(UpitiIOPPD, ANewHeaderNeedsTheCompanyRowAndOtherwiseAddsNothing) {
  ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Firma")));
  EXPECT_FALSE(NovoZaglavljeIOPPD(db(), QStringLiteral("2025"), QStringLiteral("03")).has_value());
  EXPECT_EQ(db().lastErrorText(), QStringLiteral("Nema podataka o firmi."));
  EXPECT_EQ(zaglavlja(), 0);

  PodaciOFirmi firma(db());
  ASSERT_TRUE(firma.otvori()) << db().lastErrorText().toStdString();
  const std::optional<int> id = NovoZaglavljeIOPPD(db(), QStringLiteral("2025"), QStringLiteral("03"));
  ASSERT_TRUE(id.has_value()) << db().lastErrorText().toStdString();
  EXPECT_EQ(zaglavlja(), 1);
  const auto broj = db().scalar(
      QStringLiteral("SELECT Broj FROM IOPDobr WHERE ZaglavljeID = ? AND Godina = '2025' AND Mjesec = '03'"), {*id});
  ASSERT_TRUE(broj.has_value());
  EXPECT_EQ(broj->toInt(), -2) << "a header added by hand, of no run";
}

ORSEK_ON_EVERY_DATABASE(UpitiIOPPD);

}  // namespace
}  // namespace orsek
