// The annual fill of OPD23 from the payroll runs, the year's totals and the
// upgrade of an older table, on both engines.
#include "OPD23TestPomoc.h"

#include "forms/GodisnjaPopuna.h"
#include "foundation/SqlDialect.h"
#include "support/IspisTabele.h"
#include "support/PrekidNaKoraku.h"

namespace orsek::test {
namespace {

class GodisnjaPopunaTest : public OPD23Test {
 protected:
  void SetUp() override {
    OPD23Test::SetUp();
    napuniPlate();
  }

  void popuni(const char* godina) {
    QString greska;
    ASSERT_EQ(PopuniOPD23(db(), QString::fromLatin1(godina), greska), KrajRada::Zavrsen) << greska.toStdString();
  }
};

TEST_P(GodisnjaPopunaTest, ClosedRunsFillThePaidColumnsOpenRunsOnlyTheAccrued) {
  popuni("2024");
  const struct {
    const char* radnik;
    const char* kolona;
    const char* ocekivano;
  } slucajevi[] = {
      // Run 1 is closed, run 3 open: only run 1 is paid.
      {"0001", "Bruto", "1000"},
      {"0001", "Neto", "700"},
      {"0001", "UPorez", "90"},
      {"0001", "RadnikPIO", "150"},
      {"0001", "PPIO", "55"},  // the missing amount at the line's own rate
      {"0001", "PIO", "205"},
      {"0001", "RZdravstvo", "86"},
      {"0001", "PZdravstvo", "23"},
      {"0001", "Zdravstvo", "109"},
      {"0001", "RNezaposleni", "5"},
      {"0001", "PNezaposleni", "5"},
      {"0001", "Nezaposleni", "10"},
      // Accrued in 2024: runs 1, 2 (paid in 2025) and 3 (open).
      {"0001", "UBruto", "2600"},
      {"0001", "UPio", "533"},  // 150 + 165 + 75 + 55 + 60.5 + 27.5
      // Status 3: counted, its employer pension not completed.
      {"0002", "Bruto", "2000"},
      {"0002", "PPIO", "0"},
      {"0002", "UBruto", "2000"},
  };
  for (const auto& s : slucajevi)
    EXPECT_EQ(iznos("2024", s.radnik, s.kolona), *Money::parse(QString::fromLatin1(s.ocekivano)))
        << s.radnik << " " << s.kolona;

  Recordset rs;
  ASSERT_TRUE(OtvoriGodinuOPD23(db(), rs, QStringLiteral("2024")));
  ASSERT_EQ(rs.recordCount(), 2);
  EXPECT_EQ(rs.text(u"Radnik"), QStringLiteral("0001"));
  EXPECT_EQ(rs.text(u"ImeiPrezime"), QStringLiteral("Petrović Ana"));
  EXPECT_EQ(rs.text(u"JMBG"), QStringLiteral("1234567890123"));
  EXPECT_EQ(kaoDatum(rs.value(u"PeriodOd")), QDate(2024, 1, 1));
  // Run 3's period ends in 2025; the row's period ends with the year.
  EXPECT_EQ(kaoDatum(rs.value(u"PeriodDo")), QDate(2024, 12, 31));
  rs.moveNext();
  EXPECT_EQ(kaoDatum(rs.value(u"PeriodDo")), QDate(2024, 1, 31));

  // The fill reads the runs and never writes them.
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Pio_posl_izn = 0")), 2);
  // Other years stay; the employee no longer paid in 2024 loses the row.
  EXPECT_EQ(iznos("2023", "0009", "Bruto"), Money::fromUnits(1));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM OPD23 WHERE Radnik = '0009'")), 1);
}

TEST_P(GodisnjaPopunaTest, ADecemberRunPaidInJanuaryCountsAsPaidInTheNextYear) {
  popuni("2025");
  popuni("2025");  // a second fill gives the same rows
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM OPD23 WHERE Godina = '2025'")), 1);
  EXPECT_EQ(iznos("2025", "0001", "Bruto"), Money::fromUnits(1100));
  // Nothing was accrued in 2025: the accrued gross is what was paid in it.
  EXPECT_EQ(iznos("2025", "0001", "UBruto"), Money::fromUnits(1100));
  EXPECT_EQ(iznos("2025", "0001", "PPIO"), *Money::parse(u"60.5"));
  const std::optional<ZbiroviOPD23> z = SaberiGodinuOPD23(db(), QStringLiteral("2025"));
  ASSERT_TRUE(z.has_value());
  // The totals in the grid's order: UBruto, UPio, Neto, Bruto, ...
  EXPECT_EQ((*z)[0], Money::fromUnits(1100));
  EXPECT_EQ((*z)[2], Money::fromUnits(770));
  EXPECT_EQ((*z)[3], Money::fromUnits(1100));
}

TEST_P(GodisnjaPopunaTest, AFailingFillLeavesTheTableAndTheRunsAsTheyWere) {
  if (kind() == DbKind::Server) {
    izvrsi(
        QStringLiteral("CREATE FUNCTION opd23_kvar() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'kvar'; END $$ "
                       "LANGUAGE plpgsql"));
    izvrsi(
        QStringLiteral("CREATE TRIGGER opd23_kvar BEFORE INSERT ON OPD23 FOR EACH ROW EXECUTE FUNCTION opd23_kvar()"));
  } else {
    izvrsi(QStringLiteral("CREATE TRIGGER opd23_kvar BEFORE INSERT ON OPD23 BEGIN SELECT RAISE(ABORT, 'kvar'); END"));
  }
  QString greska;
  EXPECT_EQ(PopuniOPD23(db(), QStringLiteral("2024"), greska), KrajRada::Neuspeh);
  EXPECT_TRUE(greska.contains(QStringLiteral("kvar"))) << greska.toStdString();
  // The deletion of the year's rows went back with the rest.
  EXPECT_EQ(iznos("2024", "0009", "Bruto"), Money::fromUnits(2));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM OPD23")), 2);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Pio_posl_izn = 0")), 2);
}

TEST_P(GodisnjaPopunaTest, AStopAtAnyStepLeavesTheTableAsItWas) {
  const QString pre = ispisBaze(db());
  // Before the old rows go, and before the new ones come.
  for (int korak = 1; korak <= 2; ++korak) {
    SCOPED_TRACE(korak);
    PrekidNaKoraku prekid(korak);
    QString greska;
    EXPECT_EQ(PopuniOPD23(db(), QStringLiteral("2024"), greska, &prekid), KrajRada::Prekinut);
    EXPECT_EQ(prekid.javljeno(), korak);
    EXPECT_TRUE(greska.isEmpty()) << greska.toStdString();
    EXPECT_EQ(ispisBaze(db()), pre);
  }
  QString greska;
  PrekidNaKoraku bezPrekida;
  EXPECT_EQ(PopuniOPD23(db(), QStringLiteral("2024"), greska, &bezPrekida), KrajRada::Zavrsen);
  EXPECT_NE(ispisBaze(db()), pre);
}

// A large register is copied part by part of its employees: any size of
// part gives the rows one part gives, also for lines of employees who are no
// longer in the register, before and after every code there (the open ends),
// and a Stop between any two parts leaves the table as it was.
TEST_P(GodisnjaPopunaTest, APartByPartFillGivesTheRowsOfOneAndStopsBetweenParts) {
  radnik("0005", "Marković", "Ivan", "3234567890123");
  linija(1, {"0005", 1, "800", "80", "0", "120", "64", "0", "4", "5.5", "44", "18.4", "4", "560"});
  // Lines whose employees have left the register: one before its first code, one after its last.
  linija(1, {"0000", 1, "300", "30", "0", "45", "24", "0", "1.5", "5.5", "16.5", "6.9", "1.5", "210"});
  linija(3, {"0009", 1, "400", "40", "0", "60", "32", "0", "2", "5.5", "22", "9.2", "2", "280"});
  const QString pre = ispisBaze(db());
  popuni("2024");
  const QString jednimDelom = ispisTabele(db(), QStringLiteral("OPD23"), QStringLiteral("Godina, Radnik"));
  ASSERT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM OPD23 WHERE Godina = '2024'")), 5);
  for (int radnika : {1, 2, 3}) {
    SCOPED_TRACE(radnika);
    const std::optional<std::vector<DeoGodisnjePopune>> delovi = DeloviGodisnjePopune(db(), radnika);
    ASSERT_TRUE(delovi.has_value());
    EXPECT_EQ(delovi->size(), static_cast<std::size_t>((3 + radnika - 1) / radnika));
    QString greska;
    ASSERT_EQ(PopuniOPD23(db(), QStringLiteral("2024"), greska, nullptr, radnika), KrajRada::Zavrsen)
        << greska.toStdString();
    EXPECT_EQ(ispisTabele(db(), QStringLiteral("OPD23"), QStringLiteral("Godina, Radnik")), jednimDelom);
  }
  // A part of one employee: the old rows go, then three parts come.
  izvrsi(QStringLiteral("DELETE FROM OPD23 WHERE Godina = '2024'"));
  izvrsi(QStringLiteral("INSERT INTO OPD23 (Godina, Radnik, Bruto) VALUES ('2024', '0009', 2)"));
  ASSERT_EQ(ispisBaze(db()), pre);
  for (int korak = 1; korak <= 4; ++korak) {
    SCOPED_TRACE(korak);
    PrekidNaKoraku prekid(korak);
    QString greska;
    EXPECT_EQ(PopuniOPD23(db(), QStringLiteral("2024"), greska, &prekid, 1), KrajRada::Prekinut);
    EXPECT_EQ(prekid.javljeno(), korak);
    EXPECT_EQ(ispisBaze(db()), pre);
  }
}

TEST_P(GodisnjaPopunaTest, AYearThatIsNotFourDigitsIsRefused) {
  for (const char* godina : {"24", "2024'", "20245", "", "2O24"}) {
    QString greska;
    EXPECT_EQ(PopuniOPD23(db(), QString::fromLatin1(godina), greska), KrajRada::Neuspeh) << godina;
    Recordset rs;
    EXPECT_FALSE(OtvoriGodinuOPD23(db(), rs, QString::fromLatin1(godina))) << godina;
  }
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM OPD23")), 2);
}

TEST_P(GodisnjaPopunaTest, AMissingOrOlderTableIsBroughtUpToItsColumns) {
  // An older table: the one of the blank database without its last five columns.
  for (const char* kolona : {"PPIO", "PZdravstvo", "PNezaposleni", "Neto", "UPio"})
    izvrsi(QStringLiteral("ALTER TABLE OPD23 DROP COLUMN %1").arg(QLatin1String(kolona)));
  ASSERT_TRUE(PripremiTabeluOPD23(db())) << db().lastErrorText().toStdString();
  ASSERT_TRUE(PripremiTabeluOPD23(db())) << "a second time finds nothing to add";
  EXPECT_EQ(iznos("2023", "0009", "Bruto"), Money::fromUnits(1));
  popuni("2024");
  EXPECT_EQ(iznos("2024", "0001", "PPIO"), Money::fromUnits(55));

  izvrsi(QStringLiteral("DROP TABLE OPD23"));
  popuni("2024");
  EXPECT_EQ(iznos("2024", "0001", "Neto"), Money::fromUnits(700));
  EXPECT_TRUE(PostojiTabela(QStringLiteral("OPD23"), &db()));
}

ORSEK_ON_EVERY_DATABASE(GodisnjaPopunaTest);

}  // namespace
}  // namespace orsek::test
