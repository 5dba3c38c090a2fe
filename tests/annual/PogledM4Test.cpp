// The views of the M4 window and their year totals.
#include "M4TestPomoc.h"
#include "annual/PogledM4.h"
#include "annual/PopunaM4.h"

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class PogledM4Test : public M4Baza {
 protected:
  std::map<int, Money> zbirovi(VarijantaM4 v, PogledM4 p, const QString& radnik, Recordset& rs) {
    const UpitM4 u = UpitPogledaM4(v, p, QStringLiteral("2024"), radnik);
    EXPECT_TRUE(rs.open(db(), u.sql, u.parametri)) << db().lastErrorText().toStdString();
    const std::optional<std::map<int, Money>> z = ZbiroviM4(db(), v, p, QStringLiteral("2024"), radnik, rs);
    EXPECT_TRUE(z.has_value()) << db().lastErrorText().toStdString();
    return z.value_or(std::map<int, Money>{});
  }
};

TEST_P(PogledM4Test, TheFootersFollowTheRulesOfEachView) {
  godina2024();
  ASSERT_TRUE(PopuniM4(db(), QStringLiteral("2024")).uspeh);
  Recordset rs;
  // By month: basis 97 adds its tax but no gross, basis 48 nothing; the levy
  // is the sum of the months shown.
  std::map<int, Money> z = zbirovi(VarijantaM4::IOPPD, PogledM4::PoMjesecima, {}, rs);
  EXPECT_EQ(rs.recordCount(), 2);
  EXPECT_EQ(z[9], novac("4700"));
  EXPECT_EQ(z[10], novac("300"));
  EXPECT_EQ(z[11], novac("470"));
  EXPECT_EQ(z[14], novac("15"));
  EXPECT_EQ(z[18], novac("19.75"));
  // The older window counts both bases everywhere.
  z = zbirovi(VarijantaM4::OPD3, PogledM4::PoMjesecima, {}, rs);
  EXPECT_EQ(z[9], novac("5500"));
  EXPECT_EQ(z[11], novac("520"));
  // By employee: only rows with an employee pension contribution.
  z = zbirovi(VarijantaM4::IOPPD, PogledM4::PoRadnicima, {}, rs);
  EXPECT_EQ(rs.recordCount(), 3);
  EXPECT_EQ(z[9], novac("4700"));
  EXPECT_EQ(z[18], Money());
  // One employee by month.
  z = zbirovi(VarijantaM4::IOPPD, PogledM4::RadnikPoMjesecima, QStringLiteral("0002"), rs);
  EXPECT_EQ(rs.recordCount(), 2);
  EXPECT_EQ(z[9], novac("1500"));
  rs.moveFirst();
  EXPECT_EQ(rs.money(u"KorekcijaStaza"), novac("0.5")) << "the hours ratio in decimals";
  // The form: only gross, contribution and the two compensations.
  z = zbirovi(VarijantaM4::IOPPD, PogledM4::M4Obrazac, {}, rs);
  EXPECT_EQ(rs.recordCount(), 3);
  EXPECT_EQ(z.size(), 4u);
  EXPECT_EQ(z[9], novac("4000"));
  EXPECT_EQ(z[11], novac("410"));
  EXPECT_EQ(z[12], novac("700"));
  EXPECT_EQ(z[13], novac("75"));
  // A year without rows leaves every footer empty.
  const UpitM4 prazno = UpitPogledaM4(VarijantaM4::IOPPD, PogledM4::PoMjesecima, QStringLiteral("2023"), {});
  ASSERT_TRUE(rs.open(db(), prazno.sql, prazno.parametri));
  EXPECT_TRUE(ZbiroviM4(db(), VarijantaM4::IOPPD, PogledM4::PoMjesecima, QStringLiteral("2023"), {}, rs)->empty());
}

// A month that two runs paid: the employee's month is one row with the
// report rows of both runs counted once each, whatever name each run wrote,
// so the rows add up to the footer.
TEST_P(PogledM4Test, OneEmployeeByMonthShowsAMonthOfTwoRunsOnceAndAddsUpToItsFooter) {
  godina2024();
  obracun(3, "2024", "03", 176);
  linija(3, "0002", 176);
  // The second run's row under the name the first wrote, then under another.
  for (const char* ime : {"Jovanović Bojan", "Jovanović  Bojan"}) {
    SCOPED_TRACE(ime);
    izvrsi(QStringLiteral("DELETE FROM IOPPD WHERE Radnik = '0002' AND OsnovID = 6"));
    red(1, "2024", "03", "0002", 6, "2222222222222", ime, QDate(2024, 3, 1), QDate(2024, 3, 31), "250", "0", "25", "0");
    Recordset rs;
    const std::map<int, Money> z = zbirovi(VarijantaM4::IOPPD, PogledM4::RadnikPoMjesecima, QStringLiteral("0002"), rs);
    ASSERT_EQ(rs.recordCount(), 2);
    Money bruto, pio;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
      bruto += rs.money(u"Bruto");
      pio += rs.money(u"PIO");
    }
    EXPECT_EQ(bruto, novac("1750"));
    EXPECT_EQ(bruto, z.at(9));
    EXPECT_EQ(pio, z.at(11));
    rs.moveFirst();
    EXPECT_EQ(rs.text(u"Mjesec"), QStringLiteral("03"));
    EXPECT_EQ(rs.money(u"KorekcijaStaza"), novac("1")) << "the larger hours ratio of the month's runs";
  }
}

TEST(KoloneM4, EachViewShowsItsColumns) {
  EXPECT_TRUE(KolonaVidljiva(PogledM4::M4Obrazac, 7, false));
  EXPECT_FALSE(KolonaVidljiva(PogledM4::M4Obrazac, 20, false));
  EXPECT_TRUE(KolonaVidljiva(PogledM4::M4Obrazac, 20, true));
  EXPECT_FALSE(KolonaVidljiva(PogledM4::PoMjesecima, 3, false));
  EXPECT_FALSE(KolonaVidljiva(PogledM4::PoRadnicima, 10, false));
  EXPECT_TRUE(KolonaVidljiva(PogledM4::PoRadnicima, 14, false));
  EXPECT_EQ(QString::fromLatin1(KolonaPogleda(PogledM4::M4Obrazac, 12).polje), QStringLiteral("BrutoNaknade"));
  EXPECT_EQ(QString::fromLatin1(KolonaPogleda(PogledM4::PoMjesecima, 12).polje), QStringLiteral("Zdravstvo"));
}

ORSEK_ON_EVERY_DATABASE(PogledM4Test);

}  // namespace
}  // namespace orsek::test
