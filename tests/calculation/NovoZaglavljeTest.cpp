/*
 * Checks how the header of a new payroll run is proposed and then stored. Working on a real
 * Obracun0 table, one call derives number, period and amounts from the row with the highest Broj,
 * or from starting defaults when the table is empty, and a second call writes the result. A failed
 * proposal comes back as an empty optional plus one message in the question script, whose record
 * the tests inspect. The start earnings, which also supply a header's meal allowance, are tested
 * on their own without a database.
 */
#include "StopeBazaPomoc.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/Podesavanja.h"
#include "calculation/TabeleObracuna.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "support/DatabaseTest.h"

#include <QDate>

namespace orsek {
namespace {

using test::DatabaseTest;
using test::StrogaSkripta;

Money iznos(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}

// The factors applied to 90 are 0.6 for 54, 0.65 for 58.5 and 0.7 for 63; the dates lie on both
// sides of each change.
TEST(StartnaZarada, FactorByTheStartOfThePeriod) {
  struct Slucaj {
    QDate datum;
    const char* ocekivano;
  };
  const Slucaj slucajevi[] = {
      {QDate(2011, 7, 1), "54"},
      {QDate(2011, 12, 31), "54"},
      {QDate(2012, 1, 1), "58.5"},
      {QDate(2012, 6, 30), "58.5"},
      {QDate(2012, 7, 1), "63"},
      {QDate(2030, 1, 1), "63"},
      // Before July 2011 the program has always taken the factor of 2012 on.
      {QDate(2011, 6, 30), "63"},
      {QDate(2011, 1, 1), "63"},
  };
  for (const Slucaj& s : slucajevi) {
    EXPECT_EQ(StartnaZarada(Money::fromUnits(90), s.datum), iznos(s.ocekivano))
        << s.datum.toString(Qt::ISODate).toStdString();
  }
  EXPECT_EQ(StartnaZarada(iznos("100.01"), QDate(2011, 8, 1)), iznos("60.006"))
      << "four decimals, no rounding to cents";
}

class NovoZaglavljeBaza : public DatabaseTest {
 protected:
  void SetUp() override {
    // The base class goes first, since db() and kind() are used right after it to create the table
    // in the dialect of the database under test.
    DatabaseTest::SetUp();
    ASSERT_TRUE(db().execute(SqlTabeleObracun0(kind()))) << db().lastErrorText().toStdString();
    // Makes the pay-out month follow today's date; with it off, the pay-out month is that of the
    // run.
    m_podesavanja.gKumulativ3 = true;
  }

  std::optional<NovoZaglavlje> novo(const QDate& danas) {
    return NoviObracunZaglavlje({db(), m_podesavanja, danas, m_pitanja});
  }

  // A null QVariant for godina or mesec stores an empty column, which the error cases rely on. On
  // failure the ASSERT ends only this helper, not the calling test.
  void dodajPrethodni(int broj, const QVariant& godina, const QVariant& mesec, const char* osnovica,
                      const char* minimalac, int fond) {
    ASSERT_TRUE(db().execute(
        QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec, Osnovica, Minimalac, Fond) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {broj, godina, mesec, QVariant::fromValue(iznos(osnovica)), QVariant::fromValue(iznos(minimalac)), fond}))
        << db().lastErrorText().toStdString();
  }

  Podesavanja m_podesavanja;
  StrogaSkripta m_pitanja;
};

// With no earlier row the period is the month before today, so 10 May 2024 gives April, and both
// amounts start at 90. The meal allowance is 90 × 0.7 = 63.
TEST_P(NovoZaglavljeBaza, TheFirstRunTakesTheStartingDefaultsAndIsWrittenAsItIs) {
  m_podesavanja.gStazDodaj = true;
  const std::optional<NovoZaglavlje> z = novo(QDate(2024, 5, 10));
  ASSERT_TRUE(z);
  EXPECT_EQ(z->Broj, 1);
  EXPECT_EQ(z->Godina, "2024");
  EXPECT_EQ(z->Mesec, "04");
  EXPECT_EQ(z->Od, QDate(2024, 4, 1));
  EXPECT_EQ(z->Do, QDate(2024, 4, 30));
  EXPECT_EQ(z->Fond, 176);
  EXPECT_EQ(z->Rad, 176);
  EXPECT_EQ(z->Osnovica, Money::fromUnits(90));
  EXPECT_EQ(z->Minimalac, Money::fromUnits(90));
  EXPECT_EQ(z->TopliObrok, Money::fromUnits(63));
  EXPECT_TRUE(z->BrutoOsnov);
  EXPECT_EQ(z->UGodini, "2024");
  EXPECT_EQ(z->UMesecu, "05");
  EXPECT_EQ(z->Datum, QDate(2024, 5, 10));
  EXPECT_EQ(z->DatumIsplate, QDate(2024, 5, 10));
  EXPECT_EQ(z->Isplata, 1);
  EXPECT_EQ(z->Praznik, 0);
  EXPECT_EQ(z->Regres, Money());
  EXPECT_EQ(z->Akontacija, Money());
  EXPECT_FALSE(z->Zakljucen);
  EXPECT_TRUE(z->StazDodajOsnov);
  EXPECT_TRUE(m_pitanja.pitanja().empty());

  ASSERT_TRUE(UpisiNovoZaglavlje(db(), *z)) << db().lastErrorText().toStdString();
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Obracun0")));
  // One row, because proposing a header writes nothing; only the explicit write call does.
  ASSERT_EQ(rs.recordCount(), 1);
  EXPECT_EQ(rs.integer(u"Broj"), 1);
  EXPECT_EQ(rs.text(u"Godina"), "2024");
  EXPECT_EQ(rs.text(u"Mesec"), "04");
  EXPECT_EQ(kaoDatum(rs.value(u"Od")), QDate(2024, 4, 1));
  EXPECT_EQ(kaoDatum(rs.value(u"Do")), QDate(2024, 4, 30));
  EXPECT_EQ(kaoDatum(rs.value(u"DatumIsplate")), QDate(2024, 5, 10));
  EXPECT_EQ(rs.text(u"UMesecu"), "05");
  EXPECT_EQ(rs.money(u"TopliObrok"), Money::fromUnits(63));
  EXPECT_EQ(rs.money(u"Osnovica"), Money::fromUnits(90));
  EXPECT_EQ(rs.integer(u"Fond"), 176);
  EXPECT_EQ(rs.integer(u"Isplata"), 1);
  EXPECT_TRUE(rs.value(u"BrutoOsnov").toBool());
  EXPECT_TRUE(rs.value(u"StazDodajOsnov").toBool());
  EXPECT_FALSE(rs.value(u"Zakljucen").toBool());

  // The next one follows it, and its number cannot be written twice.
  const std::optional<NovoZaglavlje> sledece = novo(QDate(2024, 5, 10));
  ASSERT_TRUE(sledece);
  EXPECT_EQ(sledece->Broj, 2);
  // The period now continues from the stored April, so it becomes May although today's date has
  // not changed.
  EXPECT_EQ(sledece->Mesec, "05");
  EXPECT_FALSE(UpisiNovoZaglavlje(db(), *z));
}

TEST_P(NovoZaglavljeBaza, PayOutMonthAndTheFirstRunOfJanuary) {
  m_podesavanja.gKumulativ3 = false;
  std::optional<NovoZaglavlje> z = novo(QDate(2024, 5, 10));
  ASSERT_TRUE(z);
  EXPECT_EQ(z->UGodini, "2024");
  EXPECT_EQ(z->UMesecu, "04");
  EXPECT_FALSE(z->StazDodajOsnov);

  m_podesavanja.gKumulativ3 = true;
  // Stepping back a month from 15 January would land in December 2023, so a first run in January
  // keeps the current month.
  z = novo(QDate(2024, 1, 15));
  ASSERT_TRUE(z);
  EXPECT_EQ(z->Godina, "2024") << "January of this year, not December of the last";
  EXPECT_EQ(z->Mesec, "01");
  EXPECT_EQ(z->Od, QDate(2024, 1, 1));
  EXPECT_EQ(z->Do, QDate(2024, 1, 31));
  EXPECT_EQ(z->UMesecu, "01");
}

// Today's date only fills the pay-out month. The period is the month after the previous header's,
// so 2023/12 becomes 2024/01, and the one after 2024/01 ends on the leap day.
TEST_P(NovoZaglavljeBaza, ALaterRunFollowsTheHeaderWithTheHighestNumber) {
  struct Slucaj {
    const char* godina;
    const char* mesec;
    const char* osnovica;
    const char* minimalac;
    // expected
    const char* novaGodina;
    const char* noviMesec;
    QDate od;
    QDate doDana;
    const char* novaOsnovica;
    const char* noviMinimalac;
    const char* topliObrok;
    bool brutoOsnov;
  };
  // The base rules go by the new period: December 2010 with 80 and 80 becomes January 2011 with 90
  // and 90, while May 2010 keeps its 80 and 70. From 2011 the minimum alone decides, so a base of
  // 80 beside a minimum of 90 stays 80.
  const Slucaj slucajevi[] = {
      {"2023", "12", "500", "450", "2024", "01", QDate(2024, 1, 1), QDate(2024, 1, 31), "500", "450", "63", true},
      {"2024", "01", "500", "450", "2024", "02", QDate(2024, 2, 1), QDate(2024, 2, 29), "500", "450", "63", true},
      {"2024", "11", "500", "450", "2024", "12", QDate(2024, 12, 1), QDate(2024, 12, 31), "500", "450", "63", true},
      // Before 2011: no start earnings, not gross-based, a base below 90 is kept.
      {"2010", "05", "80", "70", "2010", "06", QDate(2010, 6, 1), QDate(2010, 6, 30), "80", "70", "0", false},
      {"2010", "12", "80", "80", "2011", "01", QDate(2011, 1, 1), QDate(2011, 1, 31), "90", "90", "63", true},
      {"2011", "06", "90", "90", "2011", "07", QDate(2011, 7, 1), QDate(2011, 7, 31), "90", "90", "54", true},
      {"2011", "12", "90", "90", "2012", "01", QDate(2012, 1, 1), QDate(2012, 1, 31), "90", "90", "58.5", true},
      // From 2011 a minimum below 90 lifts both to 90; otherwise both stay.
      {"2015", "03", "120", "80", "2015", "04", QDate(2015, 4, 1), QDate(2015, 4, 30), "90", "90", "63", true},
      {"2015", "03", "120", "95", "2015", "04", QDate(2015, 4, 1), QDate(2015, 4, 30), "120", "95", "63", true},
      {"2015", "03", "80", "90", "2015", "04", QDate(2015, 4, 1), QDate(2015, 4, 30), "80", "90", "63", true},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(std::string(s.godina) + "/" + s.mesec + " osnovica " + s.osnovica + " minimalac " + s.minimalac);
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Obracun0")));
    // A run with a lower number but a later period does not count.
    dodajPrethodni(3, "2030", "06", "999", "999", 150);
    dodajPrethodni(7, s.godina, s.mesec, s.osnovica, s.minimalac, 168);
    const std::optional<NovoZaglavlje> z = novo(QDate(2024, 5, 10));
    ASSERT_TRUE(z);
    EXPECT_EQ(z->Broj, 8);
    EXPECT_EQ(z->Godina, s.novaGodina);
    EXPECT_EQ(z->Mesec, s.noviMesec);
    EXPECT_EQ(z->Od, s.od);
    EXPECT_EQ(z->Do, s.doDana);
    EXPECT_EQ(z->Osnovica, iznos(s.novaOsnovica));
    EXPECT_EQ(z->Minimalac, iznos(s.noviMinimalac));
    // Worked out from a fixed 90, not from the header's base: with a base of 120 and a minimum of
    // 95 it is still 90 × 0.7 = 63.
    EXPECT_EQ(z->TopliObrok, iznos(s.topliObrok));
    EXPECT_EQ(z->BrutoOsnov, s.brutoOsnov);
    EXPECT_EQ(z->Fond, 168);
    EXPECT_EQ(z->Rad, 168);
    EXPECT_EQ(z->UGodini, "2024");
    EXPECT_EQ(z->UMesecu, "05");
  }
  EXPECT_TRUE(m_pitanja.pitanja().empty());
}

// Month 12 makes the bad year matter, since the next period needs the year plus one. A null month
// is reported as 94, but a null year as 13.
TEST_P(NovoZaglavljeBaza, AFaultyPreviousHeaderOrDatabaseIsReportedWithItsNumber) {
  struct Slucaj {
    QVariant godina;
    QVariant mesec;
    const char* pocetak;
  };
  const Slucaj slucajevi[] = {
      {QStringLiteral("2024"), QVariant(), "Greska br. 94\n"},
      {QStringLiteral("2024"), QStringLiteral("ab"), "Greska br. 13\n"},
      {QStringLiteral("20x4"), QStringLiteral("12"), "Greska br. 13\n"},  // no next year
      {QVariant(), QStringLiteral("05"), "Greska br. 13\n"},              // no period date
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.godina.toString().toStdString() + "/" + s.mesec.toString().toStdString());
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Obracun0")));
    dodajPrethodni(4, s.godina, s.mesec, "90", "90", 176);
    // A fresh script per case keeps earlier messages out of the count of one.
    StrogaSkripta pitanja;
    EXPECT_FALSE(NoviObracunZaglavlje({db(), m_podesavanja, QDate(2024, 5, 10), pitanja}));
    ASSERT_EQ(pitanja.pitanja().size(), 1u);
    EXPECT_TRUE(pitanja.tekstovi().front().startsWith(QLatin1String(s.pocetak)))
        << pitanja.tekstovi().front().toStdString();
    EXPECT_EQ(pitanja.pitanja().front().stil, vbOKOnly);
  }

  // Comes last, because the table is gone afterwards. The expected number is the one the database
  // reports for the failed query, so it is not fixed here.
  ASSERT_TRUE(db().execute(QStringLiteral("DROP TABLE Obracun0")));
  StrogaSkripta pitanja;
  EXPECT_FALSE(NoviObracunZaglavlje({db(), m_podesavanja, QDate(2024, 5, 10), pitanja}));
  ASSERT_EQ(pitanja.pitanja().size(), 1u);
  EXPECT_TRUE(pitanja.tekstovi().front().startsWith(QStringLiteral("Greska br. %1\n").arg(db().lastErrorNumber())));
  EXPECT_FALSE(db().lastErrorText().isEmpty());
}

// TEST_P bodies need an instantiation to run; this supplies it for the fixture above.
ORSEK_ON_EVERY_DATABASE(NovoZaglavljeBaza);

}  // namespace
}  // namespace orsek
