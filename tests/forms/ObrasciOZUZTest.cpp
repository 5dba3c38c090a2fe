// The statistical forms: the coefficient groups of Koef filled from the run
// (OZ), and the run's figures beside the previous month's kept in Rekgod and
// written to the single UZ row.
#include "ObrasciTestPomoc.h"

#include "forms/ObrasciOZUZ.h"
#include "foundation/Transaction.h"

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

// Fixture for PopuniOZ and PopuniUZ: SetUp lays down the workplaces, employees and groups that
// stay fixed, run() adds a run and makes it current, and uz() reads the written row back.
// Employees reach a group through their workplace's koef_zak, so each case needs run() before it
// builds a form.
class ObrasciOZUZTest : public ObrasciTest {
 protected:
  void SetUp() override {
    ObrasciTest::SetUp();
    // Workplaces of coefficients 1 and 2, and a third of 0.
    for (const auto& [mesto, koef] : {std::pair{"X01", "1"}, std::pair{"X02", "2"}, std::pair{"X03", "0"}})
      izvrsi(QStringLiteral("INSERT INTO RadnaMesta (RadnoMesto, Naziv, koef_zak) VALUES (?, 'M', ?)"),
             {QString::fromLatin1(mesto), iznosV(koef)});
    // One employee for each case: two share coefficient 1, one has 2, one has no workplace (bound
    // as NULL) and one sits at coefficient 0.
    const std::pair<const char*, const char*> radnici[] = {
        {"0001", "X01"}, {"0002", "X01"}, {"0003", "X02"}, {"0004", nullptr}, {"0005", "X03"}};
    for (const auto& [radnik, mesto] : radnici)
      izvrsi(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, RadnoMesto) VALUES (?, 'P', 'I', ?)"),
             {QString::fromLatin1(radnik), mesto ? QVariant(QString::fromLatin1(mesto)) : QVariant()});
    // The counts and amounts start at 9 so that a stale value shows. Group C matches no workplace
    // and must therefore drop to 0, not merely be left alone.
    izvrsi(
        QStringLiteral("INSERT INTO Koef (Grupa, koefic, brrad, izn) VALUES ('A', 1, 9, 9), ('B', 2, 9, 9), "
                       "('C', 5, 9, 9)"));
  }

  // `faktor` scales the net pays alone. Coefficients and the header's base of 100 stay put, so a
  // run with factor 2 doubles the net figures but keeps the first figure at 350.
  void run(int broj, const char* godina, const char* mesec, int faktor = 1) {
    zaglavlje(broj, godina, mesec);
    // Net pays; the employee without a workplace and the one of coefficient 0
    // enter only the smallest and largest net; a net of 0 enters nothing.
    const QByteArray n = QByteArray::number(faktor);
    // LinijaObrasca holds bare pointers, so these arrays must own the texts until linije() has
    // inserted them.
    const QByteArray neto[] = {QByteArray::number(600 * faktor), QByteArray::number(400 * faktor),
                               QByteArray::number(900 * faktor), QByteArray::number(100 * faktor),
                               QByteArray::number(2000 * faktor)};
    const char* radnici[] = {"0001", "0002", "0003", "0004", "0005"};
    for (int i = 0; i < 5; ++i) linije(broj, {{radnici[i], 1, "0", "0", "9", neto[i].constData()}});
    // The line's own Koeficijent differs from the workplace's 2 on purpose: employee 0003 still
    // counts in group B, but the amount expected there is 1.5 × 100 = 150.
    izvrsi(QStringLiteral("UPDATE Obracun SET Koeficijent = 1.5 WHERE Broj = ? AND Radnik = '0003'"), {broj});
    izvrsi(QStringLiteral("UPDATE Obracun SET Koeficijent = 1 WHERE Broj = ? AND Radnik IN ('0001', '0002')"), {broj});
  }

  // Returns the figures in pairs, the current month at even indexes and the month before at the
  // following odd ones. The checks below rely on that order.
  std::vector<Money> uz() {
    Recordset rs;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM UZ")));
    EXPECT_EQ(rs.recordCount(), 1);
    std::vector<Money> v;
    for (const char* k :
         {"AOP1", "AOP1p", "AOP3", "AOP3p", "AOP9", "AOP9p", "AOP10", "AOP10p", "AOP15", "AOP15p", "AOP16", "AOP16p"})
      v.push_back(rs.money(QString::fromLatin1(k)));
    return v;
  }
};

TEST_P(ObrasciOZUZTest, EachCoefficientGroupTakesItsLinesAndTheRunLeavesItsFiveFigures) {
  run(1, "2024", "03");
  // A net of 0 must not become the smallest net, which stays 100 from employee 0004.
  izvrsi(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Status, Neto) VALUES (1, '0009', 1, 0)"));
  const std::optional<SumeOZ> oz = PopuniOZ(kontekst());
  ASSERT_TRUE(oz) << db().lastErrorText().toStdString();
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Grupa, brrad, izn FROM Koef ORDER BY Grupa")));
  // Group A gets (1 + 1) × 100 = 200 from employees 0001 and 0002. The rows are compared in step
  // with the query, so this list must keep the order of Grupa.
  const std::tuple<const char*, int, const char*> ocekivano[] = {{"A", 2, "200"}, {"B", 1, "150"}, {"C", 0, "0"}};
  for (const auto& [grupa, broj, izn] : ocekivano) {
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.text(u"Grupa"), QString::fromLatin1(grupa));
    EXPECT_EQ(rs.integer(u"brrad"), broj) << grupa;
    EXPECT_EQ(rs.money(u"izn"), iznos(izn)) << grupa;
    rs.moveNext();
  }
  EXPECT_EQ(oz->osnovica, iznos("100"));
  // In order: 200 + 150 = 350 over the groups, 600 + 400 + 900 = 1900 net, 3 employees, then the
  // smallest and largest net, which also take in employees 0004 and 0005.
  EXPECT_EQ(oz->brojke, (BrojkeOZ{iznos("350"), iznos("1900"), 3, iznos("100"), iznos("2000")}));
  // Twice for the same run: the same figures.
  EXPECT_EQ(PopuniOZ(kontekst()), oz);
}

// The run's lines lie after every closed month's: the server finds them by
// the run's key, not by scanning the months before from the table's start.
TEST_P(ObrasciOZUZTest, TheRunsLinesAreFoundByItsKeyHoweverManyMonthsLieBeforeIt) {
  if (kind() != DbKind::Server) GTEST_SKIP() << "the server counts the tables a transaction scanned";
  const char* meseci[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"};
  for (int broj = 2; broj <= 13; ++broj) zaglavlje(broj, "2023", meseci[broj - 2]);
  izvrsi(
      QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Status, Neto, Bruto, Ukupno, Doprinosi, Porez) "
                     "SELECT b, lpad(i::text, 4, '0'), 1, 1000, 1500, 1500, 300, 200 "
                     "FROM generate_series(2, 13) b, generate_series(1, 9000) i"));
  // Comes after the loop because the header made last is the current run, and PopuniOZ must work
  // on run 1.
  run(1, "2024", "03");
  // Another 9000 lines make the run itself large. Their keys run from A000 to I999, so they cannot
  // collide with 0001 to 0005, and their net of 0 leaves the expected figures as in the test
  // above.
  izvrsi(
      QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Status, Neto, Bruto, Ukupno, Doprinosi, Porez) "
                     "SELECT 1, chr(65 + i / 1000) || lpad((i % 1000)::text, 3, '0'), 1, 0, 1500, 1500, 300, 200 "
                     "FROM generate_series(0, 8999) i"));
  // Refreshes the planner's statistics after the bulk inserts, so that the plan is chosen from the
  // table's real size.
  izvrsi(QStringLiteral("ANALYZE Obracun"));
  // The scan count is kept per transaction, so both readings and the build between them must share
  // this one.
  Transaction t(db());
  ASSERT_TRUE(t.isActive());
  const int pre = wholeTableScans("obracun");
  const std::optional<SumeOZ> oz = PopuniOZ(kontekst());
  ASSERT_TRUE(oz) << db().lastErrorText().toStdString();
  EXPECT_EQ(wholeTableScans("obracun"), pre);
  EXPECT_EQ(oz->brojke, (BrojkeOZ{iznos("350"), iznos("1900"), 3, iznos("100"), iznos("2000")}));
}

TEST_P(ObrasciOZUZTest, UZComparesWithTheMonthBeforeAndJanuaryWithDecemberOfTheYearBefore) {
  // The first month ever: the month before takes this run's figures.
  run(1, "2023", "12");
  ASSERT_TRUE(PopuniUZ(kontekst())) << db().lastErrorText().toStdString();
  const std::vector<Money> prvi = uz();
  for (size_t i = 0; i < prvi.size(); i += 2) EXPECT_EQ(prvi[i], prvi[i + 1]) << i;
  // The missing November is stored too, as a row of its own in Rekgod.
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Rekgod WHERE godina = '2023' AND mesec = '11'")).toInt(), 1);

  // January compares with December; a figure of 0 in December shows the current one.
  izvrsi(QStringLiteral("UPDATE Rekgod SET min = 0 WHERE godina = '2023' AND mesec = '12'"));
  // Factor 2 makes January's nets differ from December's, so swapped columns would show.
  run(2, "2024", "01", 2);
  ASSERT_TRUE(PopuniUZ(kontekst()));
  const std::vector<Money> v = uz();
  // The total net reads 3800 against December's 1900. The smallest net shows 200 twice: December's
  // was set to 0, so January's own figure stands in for it.
  EXPECT_EQ(v, (std::vector<Money>{iznos("350"), iznos("350"), iznos("3800"), iznos("1900"), iznos("3"), iznos("3"),
                                   iznos("3"), iznos("3"), iznos("200"), iznos("200"), iznos("4000"), iznos("2000")}));
  // November and December 2023 and January 2024. January reuses December's row instead of adding
  // another.
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Rekgod")).toInt(), 3);
  // The same run again: the same rows.
  ASSERT_TRUE(PopuniUZ(kontekst()));
  EXPECT_EQ(uz(), v);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Rekgod")).toInt(), 3);
}

TEST_P(ObrasciOZUZTest, ThePreviousMonthOfEachMonth) {
  // Covers the turn of the year and the padding: month 10 gives "09" with two digits, and year
  // 0100 gives "0099" with four.
  const std::tuple<const char*, const char*, const char*, const char*> slucajevi[] = {{"2024", "01", "2023", "12"},
                                                                                      {"2024", "03", "2024", "02"},
                                                                                      {"2024", "10", "2024", "09"},
                                                                                      {"0100", "01", "0099", "12"}};
  for (const auto& [g, m, pg, pm] : slucajevi) {
    const MesecObracuna p = PrethodniMesec(QString::fromLatin1(g), QString::fromLatin1(m));
    EXPECT_EQ(p.godina, QString::fromLatin1(pg));
    EXPECT_EQ(p.mesec, QString::fromLatin1(pm));
  }
}

ORSEK_ON_EVERY_DATABASE(ObrasciOZUZTest);

}  // namespace
}  // namespace orsek::test
