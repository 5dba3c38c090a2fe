/*
 * Checks how a payroll's contribution rows become the lines of a ledger order and how that order
 * is posted. StavkeNaloga builds the lines from Doprinosi in the payroll database and from
 * PodaciNaloga; KnjiziNalog then writes them to a second database, the ledger. The fixture seeds
 * both, with amounts that differ so that a result shows which row and column it came from. Posting
 * is tested as one unit: balanced, repeatable under the same number, and without a trace when it
 * fails.
 */
#include "payments/KnjizenjeObracuna.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "support/Knjigovodstvo.h"
#include "support/kompanija/PraznaKompanija.h"

namespace orsek {
namespace {

// The text must be a valid amount, since the parse result is dereferenced without a check.
Money m(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}

// Puts a line into one string, so that a whole order compares as a list: number, account, debit,
// credit, document, change, as in "1 5200 700.00 0.00 Neto Plata 01 1".
QString tekst(const StavkaNaloga& s) {
  return QStringLiteral("%1 %2 %3 %4 %5 %6")
      .arg(s.redBroj)
      .arg(s.konto, s.duguje.toPlainText(), s.potrazuje.toPlainText(), s.dokument)
      .arg(s.promena);
}

class Knjizenje : public test::PraznaKompanijaTest {
 protected:
  void SetUp() override {
    PraznaKompanijaTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // seeding would go on against a half-made company.
    if (HasFatalFailure()) return;
    // The recapitulation's rows as it leaves them for a run of January.
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Doprinosi")));
    // Row 999 has an amount of 500 but a base of 480, so a net taken from the wrong column shows.
    // Row 102 is zero and must give no lines, and code 101 stands under two municipalities, which
    // must stay separate lines.
    ASSERT_TRUE(
        db().execute(QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Iznos, bOsnovica, k4, k2) VALUES "
                                    "('000', '101', 100, 0, '5210', '4610'), ('000', '999', 500, 480, '5200', '4500'), "
                                    "('000', '102', 0, 0, '5211', '4611'), ('170', '101', 20, 0, '5210', '4610')")));
    QString greska;
    // The ledger is a database of its own, of the same kind as the payroll's; dropping its tables
    // in a test leaves db() untouched.
    const QString knjige = test::newDatabase(kind(), folder(), greska);
    ASSERT_FALSE(knjige.isEmpty()) << greska.toStdString();
    m_knjige = std::make_unique<Connection>(knjige);
    ASSERT_TRUE(m_knjige->open());
    ASSERT_TRUE(test::napraviDnevnik(*m_knjige));
    m_nalog.broj = QStringLiteral("110131");
    m_nalog.datum = QDate(2024, 1, 31);
    m_nalog.mesec = QStringLiteral("01");
    m_nalog.kontoDuguje = QStringLiteral("5200");
    m_nalog.kontoPotrazuje = QStringLiteral("4500");
  }
  // EXPECT does not end the function, so a failed build falls back to an empty list instead of
  // dereferencing a missing value.
  QStringList stavke() {
    QString greska;
    const auto s = StavkeNaloga(db(), m_nalog, greska);
    EXPECT_TRUE(s.has_value()) << greska.toStdString();
    QStringList t;
    for (const StavkaNaloga& x : s.value_or(std::vector<StavkaNaloga>{})) t << tekst(x);
    return t;
  }
  QStringList dnevnik() { return test::tableRows(*m_knjige, {QStringLiteral("tPrometBr"), QStringLiteral("tpromet")}); }
  // Builds the lines anew on every call, so changes to m_nalog count. When the lines cannot be
  // built it returns before razlog is set; a filled razlog therefore comes from the posting
  // itself.
  bool knjizi(QString* razlog = nullptr) {
    QString greska;
    const auto s = StavkeNaloga(db(), m_nalog, greska);
    if (!s) return false;
    const bool ok = KnjiziNalog(*m_knjige, m_nalog, *s, greska);
    if (razlog != nullptr) *razlog = greska;
    return ok;
  }
  // A query that yields no value gives -1, which no COUNT can return, so it is not mistaken for an
  // empty table.
  int broj(const QString& sql) { return m_knjige->scalar(sql).value_or(QVariant(-1)).toInt(); }

  std::unique_ptr<Connection> m_knjige;
  PodaciNaloga m_nalog;
};

TEST_P(Knjizenje, LinesFollowWhereTheRecapitulationWorksFrom) {
  m_nalog.neto = m("700");
  EXPECT_EQ(stavke(), (QStringList{"1 5200 700.00 0.00 Neto Plata 01 1", "2 4500 0.00 700.00 Neto Plata 01 1",
                                   "3 5210 100.00 0.00 Plata 01 11", "4 4610 0.00 100.00 Plata 01 11",
                                   "5 5210 20.00 0.00 Plata 01 11", "6 4610 0.00 20.00 Plata 01 11"}))
      << "from the lines: the net from the box, the 999 rows left out";

  m_nalog.neto = Money();
  EXPECT_EQ(stavke().first(), QStringLiteral("3 5210 100.00 0.00 Plata 01 11")) << "a zero net uses up lines 1 and 2";

  // The net box is still zero here, so the 480 can only come from the 999 row. Its lines now stand
  // at that row's place among the others, and all lines carry change 7 instead of 1 and 11.
  m_nalog.izIOPPDa = true;
  m_nalog.promena = 7;
  EXPECT_EQ(stavke(), (QStringList{"1 5210 100.00 0.00 Plata 01 7", "2 4610 0.00 100.00 Plata 01 7",
                                   "3 5200 480.00 0.00 Neto Plata 01 7", "4 4500 0.00 480.00 Neto Plata 01 7",
                                   "5 5210 20.00 0.00 Plata 01 7", "6 4610 0.00 20.00 Plata 01 7"}))
      << "from the IOPPD report: the net from the 999 rows' base";

  // One row without an account fails the whole build; leaving that row out would give an order
  // that lacks its 20.00.
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Doprinosi SET k2 = NULL WHERE Opstina = '170'")));
  QString greska;
  EXPECT_FALSE(StavkeNaloga(db(), m_nalog, greska)) << "a row without an account";
  EXPECT_FALSE(greska.isEmpty());
}

TEST_P(Knjizenje, PostsOneBalancedOrderAndPostingAgainReplacesIt) {
  EXPECT_EQ(BrojNaloga(QStringLiteral("11"), QDate(2024, 1, 31)), QStringLiteral("110131"));
  m_nalog.neto = m("700");
  QString razlog;
  ASSERT_TRUE(knjizi(&razlog)) << razlog.toStdString();
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM tPrometBr WHERE Nalog = '110131' AND Vrsta = 11")), 1);
  // Six lines: two for the net and two each for the rows of 100 and 20; the zero row adds none.
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM tpromet WHERE Nalog = '110131' AND protokol = 1110000001 AND "
                                "opis = 'Obračun' AND rj = ''")),
            6);
  // HAVING lets the group through only if debits equal credits, here 820 on each side, so the
  // count of 6 also proves the balance.
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM tpromet WHERE Nalog = '110131' GROUP BY Nalog HAVING "
                                "SUM(duguje) = SUM(potrazuje)")),
            6);
  const QStringList prvi = dnevnik();

  // Same order number, another net: lines that were added instead of replaced would make 12, and
  // the old 700 would remain beside the 650.
  m_nalog.neto = m("650");
  ASSERT_TRUE(knjizi(&razlog)) << razlog.toStdString();
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM tPrometBr")), 1);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM tpromet")), 6) << "one set of lines";
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM tpromet WHERE duguje = 650")), 1);
  EXPECT_NE(dnevnik(), prvi);
}

// A posting that cannot be made whole leaves the ledger as it was.
TEST_P(Knjizenje, AFailedPostingLeavesTheLedgerUnchanged) {
  m_nalog.neto = m("700");
  ASSERT_TRUE(knjizi());
  const QStringList pre = dnevnik();

  // d and p balance at 10, while krivo credits only 9. The set d, p, d, p balances too, at 20, so
  // it passes on sums and can fail only on its repeated line numbers.
  const StavkaNaloga d{1, QStringLiteral("5200"), QStringLiteral("x"), 1, m("10"), Money()};
  const StavkaNaloga p{2, QStringLiteral("4500"), QStringLiteral("x"), 1, Money(), m("10")};
  const StavkaNaloga krivo{2, QStringLiteral("4500"), QStringLiteral("x"), 1, Money(), m("9")};
  const struct {
    const char* opis;
    const char* broj;
    std::vector<StavkaNaloga> stavke;
  } slucajevi[] = {
      {"debits and credits differ", "110131", {d, krivo}},
      {"a line cannot be written (two lines of one number)", "110131", {d, p, d, p}},
      {"an order number that does not begin with a number", "AB0131", {d, p}},
  };
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    PodaciNaloga n = m_nalog;
    // The first two cases reuse the number already posted, so a failed attempt must also leave in
    // place the lines it was to replace.
    n.broj = QString::fromLatin1(s.broj);
    QString greska;
    EXPECT_FALSE(KnjiziNalog(*m_knjige, n, s.stavke, greska));
    EXPECT_FALSE(greska.isEmpty());
    EXPECT_EQ(dnevnik(), pre);
  }

  // Comes last because it destroys the journal. The order's header in tPrometBr must outlive the
  // failure, although its lines have nowhere to go.
  ASSERT_TRUE(m_knjige->execute(QStringLiteral("DROP TABLE tpromet")));
  ASSERT_TRUE(m_knjige->execute(QStringLiteral("CREATE TABLE tpromet (Nalog VARCHAR(10), RedBroj INTEGER)")));
  QString greska;
  EXPECT_FALSE(knjizi(&greska)) << "a journal without the columns the posting writes";
  EXPECT_TRUE(greska.contains(QStringLiteral("kolona"))) << greska.toStdString();
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM tPrometBr")), 1);
}

// The number still begins with digits, so it is accepted. The second posting has to find the first
// one by that same number, or the counts would double; 4 lines are the two non-zero contribution
// rows, as no net is set.
TEST_P(Knjizenje, AnApostropheInTheOrderNumberHarmsNothing) {
  m_nalog.broj = QStringLiteral("11'31");
  QString razlog;
  ASSERT_TRUE(knjizi(&razlog)) << razlog.toStdString();
  ASSERT_TRUE(knjizi(&razlog)) << razlog.toStdString();
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM tpromet WHERE Nalog = '11''31'")), 4);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM tPrometBr WHERE Nalog = '11''31'")), 1);
}

TEST_P(Knjizenje, TheNetComesFromTheIoppdRowsWhenTheyHoldAny) {
  EXPECT_EQ(NetoObracuna(db(), 1, true), Money()) << "no rows at all";
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec) VALUES (1, '2024', '01')")));
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Radnik (Radnik) VALUES ('0001')")));
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Neto) VALUES (1, '0001', 812.5)")));
  // Asked for the report's net, it falls back to the payroll line's 812.5 as long as the report
  // has no rows, and so equals the result with false.
  EXPECT_EQ(NetoObracuna(db(), 1, true), m("812.5")) << "no IOPPD rows: the lines";
  EXPECT_EQ(NetoObracuna(db(), 1, false), m("812.5"));
}

ORSEK_ON_EVERY_DATABASE(Knjizenje);

}  // namespace
}  // namespace orsek
