/*
 * Checks how the monthly surtax return is built, stored and recomputed. OtvoriDB shows the month's
 * row of Prirez if there is one and otherwise computes and stores it, from the IOPPD report rows
 * when its last argument is true and from the payroll runs when it is false. Tests therefore
 * insert their source data before opening. The open row is then read or edited through rsPrirez,
 * UpisPrireza saves such edits, and ObracunPrireza replaces the stored figures with fresh ones.
 */
#include "RadniciTestPomoc.h"
#include "foundation/Firma.h"
#include "foundation/Statement.h"
#include "masterdata/PrijavaPrireza.h"

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

Money m(const char* t) {
  return *Money::parse(QString::fromLatin1(t));
}

TEST(PrijavaPrireza, BasisGivesTheKindAndBudvaGivesItsOwnReport) {
  // Bases 63 to 66 have kinds of their own; the neighbour 67 shows that the range ends there and
  // falls back to LicnaPrimanja.
  const std::pair<int, VrstaPrihoda> osnovi[] = {{1, VrstaPrihoda::LicnaPrimanja},
                                                 {4, VrstaPrihoda::LicnaPrimanja},
                                                 {47, VrstaPrihoda::LicnaPrimanja},
                                                 {63, VrstaPrihoda::SamostalnaDelatnost},
                                                 {64, VrstaPrihoda::SamostalnaDelatnost},
                                                 {65, VrstaPrihoda::Imovina},
                                                 {66, VrstaPrihoda::Kapital},
                                                 {67, VrstaPrihoda::LicnaPrimanja}};
  for (const auto& [osnov, vrsta] : osnovi) EXPECT_EQ(VrstaPrihodaOsnova(osnov), vrsta) << osnov;
  // The match is on the beginning of the name and ignores case, so "budvanska rivijera" counts.
  // The name is not trimmed: a leading space is enough to give the general report.
  const std::pair<const char*, const char*> opstine[] = {
      {"Budva", "PRIREZBD"}, {"BUDVA", "PRIREZBD"}, {"budvanska rivijera", "PRIREZBD"},
      {"Bar", "PRIREZ"},     {"", "PRIREZ"},        {" Budva", "PRIREZ"}};
  for (const auto& [opstina, izvestaj] : opstine)
    EXPECT_EQ(ImeObrascaPrireza(QString::fromLatin1(opstina)), QString::fromLatin1(izvestaj)) << opstina;
}

class PrijavaPrirezaBaza : public MaticniPodaciTest {
 protected:
  void SetUp() override {
    MaticniPodaciTest::SetUp();
    if (HasFatalFailure()) return;
    for (int osnov : {4, 47, 63, 64, 65, 66})
      izvrsi(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis) VALUES (?, ?)"), {osnov, QStringLiteral("osnov")});
    // The header that the rows from ioppd() refer to by ZaglavljeID 1; a test that needs other
    // headers deletes it first.
    izvrsi(QStringLiteral("INSERT INTO IOPDobr (ZaglavljeID, Mjesec, Godina) VALUES (1, '06', '2025')"));
  }
  /// One IOPPD row of June 2025 for a basis with its tax and surtax (null: no surtax).
  void ioppd(const QString& radnik, int osnov, const char* porez, const char* prirez) {
    izvrsi(QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, Porez, Prirez) "
                          "VALUES (1, '2025', '06', ?, ?, ?, ?)"),
           {radnik, osnov, m(porez).toSqlValue(), prirez == nullptr ? QVariant() : m(prirez).toSqlValue()});
  }
  /// A run paid out in June 2025 with lines of a status, tax and tax already paid.
  void obracun(int broj, const char* mesec, std::vector<std::tuple<int, const char*, const char*>> linije) {
    // The pay-out month is fixed and only the accrual month varies, so a run with "05" shows that
    // selection goes by pay-out.
    izvrsi(QStringLiteral(
               "INSERT INTO Obracun0 (Broj, Godina, Mesec, UGodini, UMesecu) VALUES (?, '2025', ?, '2025', '06')"),
           {broj, QString::fromLatin1(mesec)});
    int i = 0;
    for (const auto& [status, porez, uplacen] : linije) {
      izvrsi(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Status, Porez, UPlacenPorez) VALUES (?, ?, ?, ?, ?)"),
             {broj, QStringLiteral("%1").arg(++i, 4, 10, QLatin1Char('0')), status,
              porez == nullptr ? QVariant() : m(porez).toSqlValue(),
              uplacen == nullptr ? QVariant() : m(uplacen).toSqlValue()});
    }
  }
  PodaciFirmePrireza firma() {
    PodaciFirmePrireza f;
    // Longer than the 50 characters the Firma column holds, to test that the name is cut and the
    // row still stored.
    f.firma = QString(80, u'F');
    f.pib = QStringLiteral("02345678");
    f.ovlRadnik = QStringLiteral("Jovan Jovanović");
    f.regBroj = QStringLiteral("30/31-00001-1");
    return f;
  }
  // Reads the open row, not the table; where the stored figure matters, the tests query the
  // database instead.
  Money kolona(PrijavaPrireza& p, const char* ime) { return p.rsPrirez().money(QString::fromLatin1(ime)); }
};

TEST_P(PrijavaPrirezaBaza, FromTheIoppdReportSurtaxIsRoundedPerBasisAndKindsAreSeparate) {
  ioppd(QStringLiteral("0001"), 1, "10.05", "1.31");
  ioppd(QStringLiteral("0002"), 4, "10.05", "1.31");
  ioppd(QStringLiteral("0003"), 47, "7.00", "0");      // no surtax: not counted at all
  ioppd(QStringLiteral("0004"), 47, "5.00", nullptr);  // neither
  ioppd(QStringLiteral("0005"), 63, "100", "13");
  ioppd(QStringLiteral("0006"), 64, "50", "6.5");
  ioppd(QStringLiteral("0007"), 65, "20", "2.6");
  PrijavaPrireza p(baza());
  ASSERT_TRUE(p.OtvoriDB(QStringLiteral("2025"), QStringLiteral("06"), QStringLiteral("1"), firma(), true))
      << baza().lastErrorText().toStdString();
  // 10.05 + 10.05. The 7.00 and 5.00 rows are left out of the tax as well, because their surtax is
  // zero or null.
  EXPECT_EQ(kolona(p, "IznosPoreza"), m("20.10"));
  // 13 % of the total would be 2.613 and give 2.61, a cent less than the sum of the rows' own
  // surtax.
  EXPECT_EQ(kolona(p, "Iznos"), m("2.62")) << "1.31 + 1.31, not Round(20.10 x 13 %)";
  EXPECT_EQ(kolona(p, "Stopa"), Money::fromUnits(13));
  // Bases 63 and 64 share one pair of columns: 100 + 50 of tax, and 13 + 6.5 of surtax.
  EXPECT_EQ(kolona(p, "IznosPoreza2"), Money::fromUnits(150));
  EXPECT_EQ(kolona(p, "Iznos2"), m("19.50"));
  EXPECT_EQ(kolona(p, "IznosPoreza3"), Money::fromUnits(20));
  EXPECT_EQ(kolona(p, "Iznos3"), m("2.60"));
  // Basis 66 has no rows here, and an empty kind must read as zero.
  EXPECT_EQ(kolona(p, "IznosPoreza4"), Money());
  EXPECT_EQ(kolona(p, "Iznos4"), Money());
  // Stored: the company name cut to its column, the first row's payment number.
  Recordset rs;
  ASSERT_TRUE(rs.open(baza(), QStringLiteral("SELECT * FROM Prirez")));
  ASSERT_EQ(rs.recordCount(), 1);
  EXPECT_EQ(rs.text(u"Firma"), QString(50, u'F'));
  EXPECT_EQ(rs.text(u"Isplata"), QStringLiteral("1"));
  EXPECT_EQ(rs.money(u"Iznos"), m("2.62"));
  EXPECT_TRUE(rs.text(u"RegBroj").isEmpty()) << "the first row leaves the VAT number empty";
}

// Every line that withheld tax counts, a working pensioner's (status 5) too;
// a new hire's (status 2) tax counts as paid, so his line adds nothing.
TEST_P(PrijavaPrirezaBaza, FromTheRunsEveryTaxedLineCountsLessTheTaxPaidAndOtherKindsStay) {
  // With the run below, the lines add 100 - 40, 50.50, 300 - 300, 80 and 20 - 20, which is 190.50.
  // A null in either column drops the line, so the 10 with no paid tax recorded adds nothing.
  obracun(1, "05", {{1, "100", "40"}, {1, "50.50", "0"}, {2, "300", "300"}, {5, "80", "0"}, {1, nullptr, "0"}});
  obracun(2, "06", {{1, "20", "20.00"}, {1, "10", nullptr}});
  // Changed for each municipality at once, so the expected rate does not depend on which row is
  // read.
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = 15 WHERE Doprinos = '507'"));
  PrijavaPrireza p(baza());
  ASSERT_TRUE(p.OtvoriDB(QStringLiteral("2025"), QStringLiteral("06"), QVariant(), firma(), false));
  EXPECT_EQ(kolona(p, "IznosPoreza"), m("190.50"));
  EXPECT_EQ(kolona(p, "Stopa"), Money::fromUnits(15));
  EXPECT_EQ(kolona(p, "Iznos"), m("28.58")) << "190.50 x 15 % = 28.575, half to even";
  // A stored month is shown as stored; only a recomputation changes it.
  izvrsi(QStringLiteral("UPDATE Obracun SET Porez = 0, UPlacenPorez = 0"));
  // With the source columns now zero, a return that recomputed on opening would show 0 instead of
  // 190.50.
  PrijavaPrireza opet(baza());
  ASSERT_TRUE(opet.OtvoriDB(QStringLiteral("2025"), QStringLiteral("06"), QVariant(), firma(), false));
  EXPECT_EQ(kolona(opet, "IznosPoreza"), m("190.50"));
  opet.rsPrirez().setValue(u"IznosPoreza2", QVariant::fromValue(Money::fromUnits(9)));
  // The typed 9 is saved before the recomputation, which must then leave this pair alone.
  ASSERT_TRUE(opet.UpisPrireza());
  ASSERT_TRUE(opet.ObracunPrireza(false));
  EXPECT_EQ(kolona(opet, "IznosPoreza"), Money());
  EXPECT_EQ(kolona(opet, "IznosPoreza2"), Money::fromUnits(9)) << "the runs write the personal-income pair only";
  // UpisPrireza is not called after ObracunPrireza, so a zero in the table shows that the
  // recomputation stores its own result.
  EXPECT_EQ(iznos(QStringLiteral("SELECT IznosPoreza FROM Prirez")), Money());
}

TEST_P(PrijavaPrirezaBaza, FromTheIoppdReportAPayOutMonthCarriesTheRunsPaidOutInIt) {
  // November's run paid out in December, December's in January: each report
  // is kept under its accrual month. A pension row added to November's report
  // goes out with November's run; a report made by hand for December stands
  // for its own month.
  izvrsi(QStringLiteral("DELETE FROM IOPDobr"));
  izvrsi(
      QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec, UGodini, UMesecu) VALUES "
                     "(11, '2025', '11', '2025', '12'), (12, '2025', '12', '2026', '01')"));
  // Broj ties a header to its run; -2 matches none of the runs, so that report can only go by its
  // own month.
  izvrsi(
      QStringLiteral("INSERT INTO IOPDobr (ZaglavljeID, Godina, Mjesec, Broj) VALUES "
                     "(1, '2025', '11', 11), (2, '2025', '12', 12), (3, '2025', '12', -2)"));
  // The second row has Broj 0 although its header belongs to run 11. It must follow the header
  // into December and not be lost for want of a run.
  const struct {
    int zaglavlje, broj, osnov;
    const char *porez, *prirez;
  } redovi[] = {{1, 11, 1, "275.28", "35.79"},
                {1, 0, 4, "10.00", "1.30"},
                {2, 12, 1, "288.85", "37.55"},
                {3, -2, 65, "20.00", "2.60"}};
  // Year and month are copied from the header by the SELECT, so a row cannot disagree with the
  // report it belongs to.
  for (const auto& r : redovi)
    izvrsi(QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, Porez, Prirez, Broj) "
                          "SELECT ZaglavljeID, Godina, Mjesec, '0001', ?, ?, ?, ? FROM IOPDobr WHERE ZaglavljeID = ?"),
           {r.osnov, m(r.porez).toSqlValue(), m(r.prirez).toSqlValue(), r.broj, r.zaglavlje});
  // November is expected to be empty even though a report is kept under it, because its run was
  // paid out in December. The last entry checks the same shift across the end of a year.
  const struct {
    const char *godina, *mesec, *porez, *prirez, *porez3;
  } meseci[] = {{"2025", "11", "0", "0", "0"},
                {"2025", "12", "285.28", "37.09", "20.00"},  // 35.79 + 1.30; the report made by hand
                {"2026", "01", "288.85", "37.55", "0"}};
  for (const auto& mesec : meseci) {
    SCOPED_TRACE(std::string(mesec.godina) + "/" + mesec.mesec);
    PrijavaPrireza p(baza());
    ASSERT_TRUE(
        p.OtvoriDB(QString::fromLatin1(mesec.godina), QString::fromLatin1(mesec.mesec), QVariant(), firma(), true))
        << baza().lastErrorText().toStdString();
    EXPECT_EQ(kolona(p, "IznosPoreza"), m(mesec.porez));
    EXPECT_EQ(kolona(p, "Iznos"), m(mesec.prirez));
    EXPECT_EQ(kolona(p, "IznosPoreza3"), m(mesec.porez3));
  }
}

TEST_P(PrijavaPrirezaBaza, RateIs13WithoutANonZero507AndTheOldCode002Becomes507) {
  obracun(1, "06", {{1, "100", "0"}});
  // What remains is one rate row under the old code, with rate 0. Opening must rename it and still
  // not use its zero, so the rate falls back to 13 and 100 of tax gives 13 of surtax.
  izvrsi(QStringLiteral("DELETE FROM Doprinosi WHERE Doprinos = '507'"));
  izvrsi(QStringLiteral("UPDATE DoprinosiSifre SET Doprinos = '002' WHERE Doprinos = '507'"));
  izvrsi(QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa) VALUES ('003', '002', 0)"));
  PrijavaPrireza p(baza());
  ASSERT_TRUE(p.OtvoriDB(QStringLiteral("2025"), QStringLiteral("06"), QVariant(), firma(), false));
  EXPECT_EQ(kolona(p, "Stopa"), Money::fromUnits(13));
  EXPECT_EQ(kolona(p, "Iznos"), Money::fromUnits(13));
  // The three counts show a rename in both tables: nothing is left under 002 and no second 507 row
  // appears beside it.
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Doprinos = '002'")).toInt(), 0);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Doprinos = '507'")).toInt(), 1);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM DoprinosiSifre WHERE Doprinos = '507'")).toInt(), 1);
}

TEST_P(PrijavaPrirezaBaza, LaterMonthsTakeTheAuthorisedAddressOfTheLatestAndOneRowPerMonth) {
  PrijavaPrireza p(baza());
  ASSERT_TRUE(p.OtvoriDB(QStringLiteral("2025"), QStringLiteral("05"), QStringLiteral("2"), firma(), false));
  p.rsPrirez().setValue(u"AdresaRadnika", QStringLiteral("Njegoševa 1"));
  // Must come before June is opened, since June takes the address from the latest stored row and
  // not from this object.
  ASSERT_TRUE(p.UpisPrireza());
  PrijavaPrireza jun(baza());
  ASSERT_TRUE(jun.OtvoriDB(QStringLiteral("2025"), QStringLiteral("06"), QStringLiteral("1"), firma(), false));
  EXPECT_EQ(jun.rsPrirez().text(u"AdresaRadnika"), QStringLiteral("Njegoševa 1"));
  // A later row is filled differently from the first one: the payment number stays empty although
  // "1" was passed, and the VAT number is filled in.
  EXPECT_TRUE(jun.rsPrirez().text(u"Isplata").isEmpty());
  EXPECT_EQ(jun.rsPrirez().text(u"RegBroj"), QStringLiteral("30/31-00001-1"));
  // The table refuses a second row of a month.
  EXPECT_FALSE(baza().execute(QStringLiteral("INSERT INTO Prirez (ID, Godina, Mesec) VALUES (99, '2025', '06')")));
}

TEST_P(PrijavaPrirezaBaza, ADatabaseWithoutTheTableGetsItWithSurtaxRowsForEveryTaxGroup) {
  izvrsi(QStringLiteral("DROP TABLE Prirez"));
  // One group loses its surtax row, so the checks can tell whether opening adds what is missing.
  izvrsi(QStringLiteral("DELETE FROM Doprinosi WHERE Doprinos = '507' AND Opstina = '170'"));
  PrijavaPrireza p(baza());
  ASSERT_TRUE(p.OtvoriDB(QStringLiteral("2025"), QStringLiteral("06"), QVariant(), firma(), true))
      << baza().lastErrorText().toStdString();
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Prirez")).toInt(), 1);
  // Equal counts mean that the deleted row was put back and that groups which already had one did
  // not get a second.
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Doprinos = '001'")).toInt(),
            vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Doprinos = '507'")).toInt());
  // The added row must carry a payment account and not just the code.
  EXPECT_EQ(
      vrednost(QStringLiteral("SELECT ziro_rac FROM Doprinosi WHERE Doprinos = '507' AND Opstina = '170'")).toString(),
      QStringLiteral("55700-840-9-8009"));
}

ORSEK_ON_EVERY_DATABASE(PrijavaPrirezaBaza);

}  // namespace
}  // namespace orsek::test
