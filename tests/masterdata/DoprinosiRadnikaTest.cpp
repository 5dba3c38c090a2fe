/*
 * Exercises the employer-contribution window and its payroll-wide rate correction over a test
 * database, and the reading of typed rates without one. The fixture seeds four runs and six
 * payroll lines. The two window cases open it on employee 0001 and pay-out year 2025, call its
 * methods and read the Obracun columns back by SQL, so stored results are checked and not just
 * what is shown. The last case takes the window's own SELECT and inspects how SQLite would run it.
 */
#include "RadniciTestPomoc.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "masterdata/DoprinosiRadnika.h"
#include "masterdata/prozori/frmDoprRadnik.h"
#include "support/SkriptaPitanja.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

// The parse result is dereferenced unchecked, so callers must pass a well-formed literal with a
// decimal point.
Money m(const char* t) {
  return *Money::parse(QString::fromLatin1(t));
}

TEST(DoprinosiRadnika, RatesAreReadWithACommaOrAPoint) {
  EXPECT_EQ(CitajStopu(QStringLiteral("8,5")), m("8.5"));
  EXPECT_EQ(CitajStopu(QStringLiteral(" 8.5 ")), m("8.5"));
  // A percent sign is not stripped and a null string is not read as zero, so a bad entry can be
  // told from a rate of 0.
  EXPECT_FALSE(CitajStopu(QStringLiteral("8,5%")));
  EXPECT_FALSE(CitajStopu(QString()));
}

class DoprinosiRadnikaBaza : public MaticniPodaciTest {
 protected:
  void SetUp() override {
    MaticniPodaciTest::SetUp();
    // A fatal assertion in the base set-up only returns from that function, so without this check
    // the inserts would run on a half-prepared database.
    if (HasFatalFailure()) return;
    radnik("0001");
    // Runs: accrual December 2024 paid in January 2025, January and July 2025,
    // and a second payment of January 2025.
    run(1, "2024", "12", "2025", "01");
    run(2, "2025", "01", "2025", "02");
    run(3, "2025", "07", "2025", "08");
    run(4, "2025", "01", "2025", "02");
    line(1, "0001", 1, "1000");
    line(2, "0001", 1, "1000.10");
    line(3, "0001", 1, "999.99");
    // The last three lines each miss one condition of the rate correction: status 2, status 0, and
    // a gross of zero.
    line(4, "0001", 2, "500");
    line(3, "0002", 0, "800");
    line(3, "0003", 1, "0");
  }
  // The first year and month are the accrual, the second the pay-out. Run 1 has 2024/12 and
  // 2025/01, so a filter on the wrong pair gives a different count.
  void run(int broj, const char* g, const char* mes, const char* ug, const char* um) {
    izvrsi(QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec, UGodini, UMesecu) VALUES (?, ?, ?, ?, ?)"),
           {broj, QString::fromLatin1(g), QString::fromLatin1(mes), QString::fromLatin1(ug), QString::fromLatin1(um)});
  }
  // The employer amount columns are left out of the insert, so a non-zero amount found there later
  // was computed by the window.
  void line(int broj, const char* radnik, int status, const char* bruto) {
    izvrsi(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Status, Bruto, PIO, PioIznos, PIO_posl, Zdravstvo_posl, "
                          "Nezaposleni_posl) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {broj, QString::fromLatin1(radnik), status, m(bruto).toSqlValue(), m("10").toSqlValue(),
            m("100").toSqlValue(), m("5.5").toSqlValue(), m("2.3").toSqlValue(), m("0.5").toSqlValue()});
  }
  Money polje(const char* kolona, int broj, const char* radnik) {
    // The column name is spliced in because an SQL parameter can stand only for a value; the keys
    // are bound.
    return iznos(
        QStringLiteral("SELECT %1 FROM Obracun WHERE Broj = ? AND Radnik = ?").arg(QString::fromLatin1(kolona)),
        {broj, QString::fromLatin1(radnik)});
  }
};

TEST_P(DoprinosiRadnikaBaza, TheWindowListsThePayOutYearWithTotalsAndRecomputesItsEmployerAmounts) {
  frmDoprRadnik f(baza());
  f.Pripremi(QStringLiteral("0001"), QStringLiteral("2025"));
  EXPECT_EQ(f.lblRadnik()->text(), QStringLiteral("Prezime0001 Ime"));
  EXPECT_EQ(f.rsDoprinosi().recordCount(), 4) << "December paid in January and both January payments count";
  // 1000 + 1000.10 + 999.99 + 500 = 3500.09, with the status 2 line included.
  EXPECT_EQ(f.zbir(1), QStringLiteral("3.500,09"));
  EXPECT_EQ(f.zbir(2), QStringLiteral("40,00")) << "rates are summed like amounts";
  f.IzracunajDoprinosePoslodavca();
  EXPECT_EQ(polje("Pio_posl_izn", 2, "0001"), m("55.01")) << "1000.10 x 5.5 % = 55.0055";
  // 999.99 x 2.3 % = 22.99977, rounded to the cent.
  EXPECT_EQ(polje("Zdravstvo_posl_izn", 3, "0001"), m("23.00"));
  EXPECT_EQ(polje("Nezaposleni_posl_izn", 1, "0001"), Money::fromUnits(5));
  EXPECT_EQ(polje("Pio_posl_izn", 3, "0002"), Money()) << "another employee's line stays";

  f.txtRadnik()->setText(QStringLiteral("9999"));
  EXPECT_EQ(f.lblRadnik()->text(), QStringLiteral("???"));
  // Spliced into the SQL, this text would match an employee and show a name; the question marks
  // show it is compared as one plain value.
  f.txtRadnik()->setText(QStringLiteral("0001' OR '1'='1"));
  EXPECT_EQ(f.lblRadnik()->text(), QStringLiteral("???"));
  f.txtGodina()->setText(QStringLiteral("2030"));
  // The known employee is put back first, so the empty list comes from the year alone, and a total
  // over no rows must read as zero.
  f.txtRadnik()->setText(QStringLiteral("0001"));
  f.PrikaziDoprinose();
  EXPECT_EQ(f.rsDoprinosi().recordCount(), 0);
  EXPECT_EQ(f.zbir(13), QStringLiteral("0,00"));
}

TEST_P(DoprinosiRadnikaBaza, RateCorrectionAsksTakesACommaAndRunsPayrollWide) {
  // The refusal's OK box, then No and Yes to the question.
  SkriptaPitanja pitanja({vbOK, vbNo, vbYes});
  frmDoprRadnik f(baza(), nullptr, pitanja);
  f.Pripremi(QStringLiteral("0001"), QStringLiteral("2025"));
  // A rate that is no number is refused before anything is asked.
  f.txtPio()->setText(QStringLiteral("8,5%"));
  f.txtMes()->setText(QStringLiteral("7"));
  f.cmdPiop_Click();
  ASSERT_EQ(pitanja.tekstovi(),
            QStringList{QStringLiteral("Stope doprinosa moraju biti brojevi (na primer 8,5 ili 8.5)")});
  EXPECT_EQ(polje("PIO_posl", 3, "0001"), m("5.5"));

  f.txtPio()->setText(QStringLiteral("8,5"));
  f.cmdPiop_Click();
  // Fatal, because the next line indexes the second text.
  ASSERT_EQ(pitanja.tekstovi().size(), 2);
  EXPECT_TRUE(pitanja.tekstovi()[1].startsWith(QStringLiteral("Upis stopa doprinosa na teret poslodavca (PIO 8,50%")))
      << pitanja.tekstovi()[1].toStdString();
  EXPECT_EQ(polje("PIO_posl", 3, "0001"), m("5.5")) << "No changes nothing";
  f.cmdPiop_Click();
  // July 2025 on, status 1, by accrual month: run 3 only.
  EXPECT_EQ(polje("PIO_posl", 3, "0001"), m("8.5"));
  // The seeded health rate was 2.3, so the correction writes this rate too and not just the
  // pension rate that was typed.
  EXPECT_EQ(polje("Zdravstvo_posl", 3, "0001"), m("5.5"));
  EXPECT_EQ(polje("Pio_posl_izn", 3, "0001"), m("85.00")) << "999.99 x 8.5 % = 84.99915";
  EXPECT_EQ(polje("PIO_posl", 2, "0001"), m("5.5"));
  EXPECT_EQ(polje("Pio_posl_izn", 2, "0001"), m("55.01")) << "every line's amounts are recomputed";
  // New hires, inactive lines and lines without gross lose their employer rates everywhere.
  EXPECT_EQ(polje("PIO_posl", 4, "0001"), Money());
  EXPECT_EQ(polje("PIO_posl", 3, "0002"), Money());
  EXPECT_EQ(polje("Nezaposleni_posl", 3, "0003"), Money());
}

TEST_P(DoprinosiRadnikaBaza, TheYearsLinesAreFoundByTheirRunsNotThroughEveryLineOfTheCompany) {
  if (kind() == DbKind::Server) GTEST_SKIP() << "the server plans by the table's statistics";
  // SQLite's plan of the window's read: the employee's line of each run of
  // the year is looked up by its key, the lines are never read through.
  Recordset plan;
  // The plan is asked for the very statement the window uses, with the year bound before the
  // employee.
  ASSERT_TRUE(plan.open(baza(), QStringLiteral("EXPLAIN QUERY PLAN ") + SqlDoprinosaRadnika(),
                        {QStringLiteral("2025"), QStringLiteral("0001")}))
      << baza().lastErrorText().toStdString();
  QStringList koraci;
  for (; !plan.eof(); plan.moveNext()) koraci << plan.text(u"detail");
  // The space or line end after the name matters: without it the pattern would also catch a scan
  // of Obracun0, which is allowed.
  EXPECT_TRUE(koraci.filter(QRegularExpression(QStringLiteral("^SCAN Obracun( |$)"))).isEmpty())
      << koraci.join(u'\n').toStdString();
  // Both key columns must be matched by equality; a search by Broj alone would still walk through
  // a run's lines.
  EXPECT_FALSE(
      koraci.filter(QRegularExpression(QStringLiteral("^SEARCH Obracun .*\\(Broj=\\? AND Radnik=\\?\\)"))).isEmpty())
      << koraci.join(u'\n').toStdString();
}

ORSEK_ON_EVERY_DATABASE(DoprinosiRadnikaBaza);

}  // namespace
}  // namespace orsek::test
