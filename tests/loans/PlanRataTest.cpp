/*
 * Tests how a loan is split into instalments: the rounding of one instalment, the month shown with
 * its year, and the plan kept in the database. The fixture writes a loan by SQL, opens the loan
 * list and the instalments on it, and hands both recordsets and the changed flag to FormirajRate.
 * The outcome is read back from the tables by plan() and dug(). A test that changes Kredit or Rate
 * by SQL reopens the recordset concerned before it forms the plan again.
 */
#include "loans/PlanRata.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "loans/ListaKredita.h"
#include "support/kompanija/PraznaKompanija.h"

namespace orsek {
namespace {

// The text has to parse as an amount, since the result is dereferenced at once.
Money m(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}

TEST(RataKredita, DividesToCentsHalfToEven) {
  const struct {
    const char* iznos;
    int broj;
    const char* rata;
  } slucajevi[] = {
      {"1000", 4, "250"},  {"1000", 3, "333.33"}, {"2000", 3, "666.67"},
      {"0.05", 2, "0.02"}, {"0.15", 2, "0.08"},   {"-1000", 3, "-333.33"},
  };
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.iznos);
    EXPECT_EQ(RataKredita(m(s.iznos), s.broj), m(s.rata));
  }
  EXPECT_FALSE(RataKredita(m("1000"), 0).has_value()) << "no instalments leave the amount as it was";
}

// Instalment 1 falls in the loan's own month, so instalment 15 of a loan from 11.2024 is 14 months
// later, in 01.2026. The year is added only when the stored month agrees with that count: "05" for
// instalment 3, where 01 is due, stays bare, as does a month without a loan date.
TEST(MesecRateSaGodinom, ShowsTheYearTheInstalmentFallsIn) {
  const QDate novembar(2024, 11, 15);
  const struct {
    QDate datum;
    int rata;
    const char* mesec;
    const char* prikaz;
  } slucajevi[] = {
      {novembar, 1, "11", "11.2024"},  {novembar, 2, "12", "12.2024"}, {novembar, 3, "01", "01.2025"},
      {novembar, 15, "01", "01.2026"}, {novembar, 3, "05", "05"},      {QDate(), 1, "11", "11"},
      {novembar, 1, "", ""},
  };
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.rata);
    EXPECT_EQ(MesecRateSaGodinom(s.datum, s.rata, QString::fromLatin1(s.mesec)), QString::fromLatin1(s.prikaz));
  }
}

class PlanRata : public test::PraznaKompanijaTest {
 protected:
  void SetUp() override {
    PraznaKompanijaTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before db() is used.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(
        db().execute(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime) VALUES ('0001', 'Petrovic', 'Ana')")));
  }

  /// A loan of `iznos` in `broj` instalments of `rata` from a date; its list
  /// positioned on it and its instalments open.
  void kredit(const char* iznos, int broj, const char* rata, QDate datum) {
    ASSERT_TRUE(db().execute(
        QStringLiteral(
            "INSERT INTO Kredit (Radnik, Kreditor, Iznos, BrojRata, Rata, Datum) VALUES ('0001', '001', ?, ?, ?, ?)"),
        {QVariant::fromValue(m(iznos)), broj, QVariant::fromValue(m(rata)), datum}));
    otvori();
  }
  void otvori() {
    ASSERT_TRUE(OtvoriKredite(krediti, db(), {}, {}));
    // The tests work on the loan just inserted, which is expected last in the list; the other
    // helpers take its number from this position.
    krediti.moveLast();
    ASSERT_TRUE(OtvoriRate(rate, db(), krediti.integer(u"Kredit")));
  }
  QStringList plan() {
    QStringList redovi;
    Recordset r;
    // A recordset of its own leaves the position of the shared one alone and shows what the
    // database holds.
    EXPECT_TRUE(OtvoriRate(r, db(), krediti.integer(u"Kredit")));
    for (; !r.eof(); r.moveNext())
      redovi << QStringLiteral("%1 %2 %3 %4")
                    .arg(r.text(u"Rata"), r.text(u"Mesec"), r.money(u"Iznos").toPlainText(),
                         r.money(u"Uplata").toPlainText());
    return redovi;
  }
  QString dug() {
    Recordset k;
    EXPECT_TRUE(k.open(db(), QStringLiteral("SELECT Ostatak, Zatvoren FROM Kredit WHERE Kredit = ?"),
                       {krediti.integer(u"Kredit")}));
    return k.money(u"Ostatak").toPlainText() +
           (k.value(u"Zatvoren").toBool() ? QStringLiteral(" zatvoren") : QString());
  }
  void plati(int rata, const char* iznos) {
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Rate SET Uplata = ? WHERE Kredit = ? AND Rata = ?"),
                             {QVariant::fromValue(m(iznos)), krediti.integer(u"Kredit"), rata}));
    // Stands for an edit of the instalments; a successful FormirajRate is expected to clear it.
    izmenjene = true;
    ASSERT_TRUE(OtvoriRate(rate, db(), krediti.integer(u"Kredit")));
    ASSERT_TRUE(FormirajRate(krediti, rate, izmenjene));
    EXPECT_FALSE(izmenjene);
  }

  Recordset krediti;
  Recordset rate;
  bool izmenjene = false;
};

TEST_P(PlanRata, FirstInstalmentFallsInTheLoansMonthAndTheYearWraps) {
  kredit("1000", 4, "250", QDate(2024, 11, 20));
  ASSERT_TRUE(FormirajRate(krediti, rate, izmenjene));
  // November, December, then 01 and 02: the stored month carries no year.
  EXPECT_EQ(plan(), (QStringList{"1 11 250.00 0.00", "2 12 250.00 0.00", "3 01 250.00 0.00", "4 02 250.00 0.00"}));
  EXPECT_EQ(dug(), QStringLiteral("1000.00"));
  EXPECT_EQ(krediti.money(u"Ostatak"), m("1000")) << "the list shows the new debt";
  EXPECT_FALSE(izmenjene);

  // Forming again adds nothing.
  ASSERT_TRUE(OtvoriRate(rate, db(), krediti.integer(u"Kredit")));
  ASSERT_TRUE(FormirajRate(krediti, rate, izmenjene));
  EXPECT_EQ(plan().size(), 4);
}

TEST_P(PlanRata, PaymentsCloseAndReopenTheLoan) {
  kredit("1000", 3, "333.33", QDate(2024, 3, 1));
  ASSERT_TRUE(FormirajRate(krediti, rate, izmenjene));
  for (int i = 1; i <= 3; ++i) plati(i, "333.33");
  // Three payments of 333.33 make 999.99 of the 1000.
  EXPECT_EQ(dug(), QStringLiteral("0.01")) << "the rounding cent stays owed";
  plati(3, "333.34");
  // 333.33 + 333.33 + 333.34 = 1000.00, so nothing is owed and the loan closes; lowering the last
  // payment to 300 leaves 33.34 and opens it again.
  EXPECT_EQ(dug(), QStringLiteral("0.00 zatvoren"));
  plati(3, "300");
  EXPECT_EQ(dug(), QStringLiteral("33.34"));
}

TEST_P(PlanRata, MoreInstalmentsFollowTheLastOneFewerRemoveNothing) {
  kredit("1000", 3, "333.33", QDate(2024, 11, 5));
  ASSERT_TRUE(FormirajRate(krediti, rate, izmenjene));
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Kredit SET BrojRata = 5, Rata = 200")));
  // Rereads the loan, so that FormirajRate sees the new number and amount of instalments.
  otvori();
  ASSERT_TRUE(FormirajRate(krediti, rate, izmenjene));
  // The three existing instalments keep 333.33; only 4 and 5 take the new 200, and their months go
  // on from 01.
  EXPECT_EQ(plan(), (QStringList{"1 11 333.33 0.00", "2 12 333.33 0.00", "3 01 333.33 0.00", "4 02 200.00 0.00",
                                 "5 03 200.00 0.00"}));
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Kredit SET BrojRata = 2")));
  otvori();
  ASSERT_TRUE(FormirajRate(krediti, rate, izmenjene));
  EXPECT_EQ(plan().size(), 5);
}

// A plan that cannot be formed leaves the loan as it was: no instalment of
// the attempt remains.
TEST_P(PlanRata, FailureLeavesNothingHalfDone) {
  kredit("1000", 2, "500", QDate(2024, 1, 5));
  ASSERT_TRUE(FormirajRate(krediti, rate, izmenjene));
  // With no valid month in the last instalment, instalments 3 and 4 have nothing to continue from.
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Rate SET Mesec = 'xx' WHERE Rata = 2")));
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Kredit SET BrojRata = 4, Iznos = 2000")));
  otvori();
  EXPECT_FALSE(FormirajRate(krediti, rate, izmenjene));
  EXPECT_EQ(plan().size(), 2);
  EXPECT_EQ(rate.recordCount(), 2) << "the list shows what the database holds";
  // The debt is still that of the first plan, though Iznos is already 2000.
  EXPECT_EQ(dug(), QStringLiteral("1000.00"));

  // A loan without a date has no month to start from.
  kredit("600", 2, "300", QDate());
  EXPECT_FALSE(FormirajRate(krediti, rate, izmenjene));
  EXPECT_TRUE(plan().isEmpty());
}

ORSEK_ON_EVERY_DATABASE(PlanRata);

}  // namespace
}  // namespace orsek
