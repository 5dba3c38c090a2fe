#include "IOPPDTestPomoc.h"
#include "ioppd/NapuniInvalide.h"

#include <gtest/gtest.h>

namespace orsek {
namespace {

using test::m;

TEST(IzracunajInvalide, TheRateAndBaseFollowTheHeadcountBands) {
  struct Slucaj {
    int n;
    const char *godina, *mesec, *stopa, *iznos;
  };
  const Slucaj slucajevi[] = {
      {10, "2025", "03", "0", "0"},       {11, "2025", "03", "5", "38.30"},   {20, "2025", "03", "20", "153.20"},
      {50, "2025", "03", "20", "153.20"}, {51, "2025", "03", "20", "459.60"}, {70, "2025", "03", "20", "612.80"},
      {90, "2025", "03", "20", "766"},    {4, "2011", "07", "1", "7.66"},     {5, "2011", "08", "5", "38.30"},
      {50, "2011", "07", "20", "306.40"}, {70, "2010", "12", "20", "612.80"}, {90, "2011", "07", "20", "612.80"},
      {4, "2011", "09", "0", "0"},
  };
  for (const Slucaj& s : slucajevi) {
    const LevyInvalida l =
        IzracunajInvalide(s.n, QString::fromLatin1(s.godina), QString::fromLatin1(s.mesec), m("766"));
    EXPECT_EQ(l.stopa, m(s.stopa)) << s.n << " " << s.godina << "/" << s.mesec;
    EXPECT_EQ(l.iznos, m(s.iznos)) << s.n << " " << s.godina << "/" << s.mesec;
  }
}

class NapuniInvalideTest : public test::IOPPDBaza {};

TEST_P(NapuniInvalideTest, TheHeaderGetsTheLevyOfTheRunsLinesWithAGross) {
  obracun(1, 2025, 3);
  for (int i = 0; i < 12; ++i) {
    const QByteArray sifra = QByteArray::number(1000 + i);
    linija(1, sifra.constData(), {{"Bruto", i == 0 ? "0" : "800"}}, i % 3);
  }
  izvrsi(QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec) VALUES ('2025', '03')"));
  const int z = vrednost(QStringLiteral("SELECT ZaglavljeID FROM IOPDobr")).toInt();
  const std::optional<LevyInvalida> l = NapuniInvalide(db(), z, 1, m("766"));
  ASSERT_TRUE(l.has_value()) << db().lastErrorText().toStdString();
  EXPECT_EQ(vrednost(QStringLiteral("SELECT UkupanBrojZaposlenih FROM IOPDobr")).toInt(), 11);
  EXPECT_EQ(iznos(QStringLiteral("SELECT Iznos FROM IOPDobr")), m("38.30"));
  EXPECT_EQ(iznos(QStringLiteral("SELECT Stopa FROM IOPDobr")), m("5"));
  EXPECT_EQ(iznos(QStringLiteral("SELECT Osnovica FROM IOPDobr")), m("766"));

  // A negative rate changes nothing; no rate row at all, or no header, fails.
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = -1 WHERE Doprinos = '506'"));
  izvrsi(QStringLiteral("UPDATE IOPDobr SET Iznos = 1"));
  ASSERT_TRUE(NapuniInvalide(db(), z, 1, m("766")).has_value());
  EXPECT_EQ(iznos(QStringLiteral("SELECT Iznos FROM IOPDobr")), m("1"));
  EXPECT_FALSE(NapuniInvalide(db(), z + 1, 1, m("766")).has_value());
  izvrsi(QStringLiteral("DELETE FROM Doprinosi WHERE Doprinos = '506'"));
  EXPECT_FALSE(NapuniInvalide(db(), z, 1, m("766")).has_value());
}

ORSEK_ON_EVERY_DATABASE(NapuniInvalideTest);

}  // namespace
}  // namespace orsek
