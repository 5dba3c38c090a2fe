/*
 * Tests the window that posts a payroll run to the ledger: one contribution of 40 is put in the
 * company database, the window gets a run, an environment and scripted answers, and the tests
 * check the order it previews and the lines it posts. The environment decides the case. Its
 * default source of the system database returns null, which means no books; knjigovodstvo() must
 * run before the window is built to supply them, and before uKnjigama() can read them. A preview
 * fills Nalog in the company database, while posting shows up in tpromet and tPrometBr in the
 * books.
 */
#include "payments/prozori/frmKnjizi.h"

#include "../presentation/report/IzvestajTestPomoc.h"
#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/Poruka.h"
#include "foundation/Settings.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/frmIzvestaji.h"
#include "support/Knjigovodstvo.h"
#include "support/PitanjaProzora.h"
#include "support/kompanija/PraznaKompanija.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace orsek {
namespace {

class frmKnjiziTest : public test::PraznaKompanijaTest {
 protected:
  void SetUp() override {
    PraznaKompanijaTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so the failure is looked for
    // here before the database is used.
    if (HasFatalFailure()) return;
    m_stariPutBaze = gPutBaze;
    gPutBaze = folder();
    ASSERT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Doprinosi SET Iznos = 0")));
    // After the zeroing above this is the one contribution with an amount, so the accounts 5210
    // and 4610 in the printed order can only come from here.
    ASSERT_TRUE(
        db().execute(QStringLiteral("UPDATE Doprinosi SET Iznos = 40, k4 = '5210', k2 = '4610' WHERE "
                                    "Opstina = '170' AND Doprinos = '101'")));
    m_obracun = {1, QStringLiteral("2024"), QStringLiteral("01"), QDate(2024, 1, 31), false, QStringLiteral("07")};
    m_okruzenje.sistemska = [] { return std::unique_ptr<Connection>(); };
  }
  void TearDown() override {
    // A preview opens the report as a top-level window that can outlive the test body, so it is
    // closed before the base class's TearDown.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<frmIzvestaji*>(w)) f->close();
    QApplication::processEvents();
    gPutBaze = m_stariPutBaze;
    PraznaKompanijaTest::TearDown();
  }

  /// The books of company 07 for 2024 in a database file, named by a
  /// system database of the same kind of file.
  void knjigovodstvo() {
    m_knjige = QDir(folder()).filePath(QStringLiteral("knjige.db"));
    Connection k(QStringLiteral("Provider=SQLite;Data Source=") + m_knjige);
    ASSERT_TRUE(k.open(OpenMode::CreateIfMissing));
    ASSERT_TRUE(test::napraviDnevnik(k));
    const QString sistem = QDir(folder()).filePath(QStringLiteral("sistem.db"));
    {
      Connection s(QStringLiteral("Provider=SQLite;Data Source=") + sistem);
      ASSERT_TRUE(s.open(OpenMode::CreateIfMissing));
      ASSERT_TRUE(test::napraviSistemskuBazu(s, QStringLiteral("07"), QStringLiteral("Klijent"), QStringLiteral("2024"),
                                             m_knjige));
    }
    // The path is captured by value because the window calls this after the function has returned.
    // A file that does not open gives null, the same answer as the default in SetUp().
    m_okruzenje.sistemska = [sistem] {
      auto s = std::make_unique<Connection>(QStringLiteral("Provider=SQLite;Data Source=") + sistem);
      return s->open() ? std::move(s) : nullptr;
    };
  }
  int uKnjigama(const QString& sql) {
    Connection k(QStringLiteral("Provider=SQLite;Data Source=") + m_knjige);
    EXPECT_TRUE(k.open());
    // A query without a result gives -1, so it cannot pass where 0 lines are expected.
    return k.scalar(sql).value_or(QVariant(-1)).toInt();
  }

  QString m_stariPutBaze;
  QString m_knjige;
  ObracunZaKnjizenje m_obracun;
  OkruzenjeKnjizenja m_okruzenje;
  /// The window's answers: every question answered `m_pitanja.odgovor`.
  test::PitanjaProzora m_pitanja{vbNo};
};

// Without books anywhere the order can still be previewed and printed.
TEST_P(frmKnjiziTest, WithoutBooksTheOrderIsPreviewedButNotPosted) {
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec) VALUES (1, '2024', '01')")));
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Radnik (Radnik) VALUES ('0001')")));
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Neto) VALUES (1, '0001', 600)")));
  QPointer<frmIzvestaji> izvestaj;
  m_okruzenje.izvestaj = [&izvestaj] { return izvestaj = frmIzvestaji::novi(); };
  frmKnjizi w(db(), m_obracun, m_okruzenje, nullptr, m_pitanja);
  EXPECT_EQ(w.lblFirma()->text(), QStringLiteral("??? Ne postoji knjigovodstvo !!!"));
  EXPECT_FALSE(w.cmdKnjizi()->isEnabled());
  // The number ends in 0131, the month and day of the run's date, 31 January.
  EXPECT_EQ(w.Text1(1)->text(), QStringLiteral("110131"));
  EXPECT_EQ(w.Text1(5)->text(), QStringLiteral("600,00"));
  EXPECT_EQ(w.Text1(3)->text(), QStringLiteral("5200"));
  // The location of the books shows on a double click on the window.
  EXPECT_TRUE(w.Text1(0)->isHidden());
  QTest::mouseDClick(&w, Qt::LeftButton);
  EXPECT_FALSE(w.Text1(0)->isHidden());

  w.cmdPrev_Click();
  // Four lines for two amounts: the net pay of 600 and the contribution of 40, each on a debit and
  // a credit side.
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Nalog")).value_or(QVariant()).toInt(), 4);
  // The sum over an empty table would be null and also read as 0, so this check means something
  // only together with the count above.
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(Duguje) - SUM(Potrazuje) FROM Nalog")).value_or(QVariant()).toInt(),
            0);
  ASSERT_FALSE(izvestaj.isNull());
  EXPECT_TRUE(izvestaj->bUcitan);
  const QString pdf = QDir(folder()).filePath(QStringLiteral("nalog.pdf"));
  QString greska;
  ASSERT_TRUE(izvestaj->snimiPdf(pdf, {}, greska)) << greska.toStdString();
  const QString tekst = test::tekstPdfa(pdf);
  for (const char* deo : {"Nalog za knjiženje br.110131", "5210", "4610", "600,00"})
    EXPECT_TRUE(tekst.contains(QString::fromUtf8(deo))) << deo << "\n" << tekst.toStdString();

  // A second preview starts the table anew.
  w.cmdPrev_Click();
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Nalog")).value_or(QVariant()).toInt(), 4);
}

TEST_P(frmKnjiziTest, PostingAgainAsksFirstAndAnUnknownChangeCodePostsNothing) {
  knjigovodstvo();
  {
    frmKnjizi w(db(), m_obracun, m_okruzenje, nullptr, m_pitanja);
    EXPECT_EQ(w.lblFirma()->text(), QStringLiteral("Klijent"));
    ASSERT_TRUE(w.cmdKnjizi_Click()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  }
  EXPECT_TRUE(m_pitanja.tekstovi().contains(QStringLiteral("Obracun proknjizen u nalog br.110131")));
  // No net pay is entered in this test, so only the contribution is posted: two lines instead of
  // four.
  EXPECT_EQ(uKnjigama(QStringLiteral("SELECT COUNT(*) FROM tpromet")), 2);

  ASSERT_TRUE(
      db().execute(QStringLiteral("UPDATE Doprinosi SET Iznos = 50 WHERE Opstina = '170' AND Doprinos = '101'")));
  // No has to come first: it must find the books still holding 40. Yes then puts 50 in its place,
  // and the total stays at two lines because the old ones are replaced, not added to.
  for (const int odgovor : {vbNo, vbYes}) {
    m_pitanja.odgovor = odgovor;
    m_pitanja.zaboravi();
    frmKnjizi w(db(), m_obracun, m_okruzenje, nullptr, m_pitanja);
    EXPECT_EQ(w.cmdKnjizi_Click(), odgovor == vbYes);
    ASSERT_FALSE(m_pitanja.pitanja().empty());
    EXPECT_TRUE(m_pitanja.pitanja()[0].tekst.startsWith(QStringLiteral("Nalog br. 110131 je vec knjizen")));
    EXPECT_EQ(m_pitanja.pitanja()[0].stil, vbQuestion + vbYesNo);
    EXPECT_EQ(uKnjigama(QStringLiteral("SELECT COUNT(*) FROM tpromet WHERE duguje = 50")), odgovor == vbYes ? 1 : 0);
    EXPECT_EQ(uKnjigama(QStringLiteral("SELECT COUNT(*) FROM tpromet")), 2);
  }

  // The change code is read while the window is being built, as the message is already there after
  // the constructor. Each new value therefore needs a new window.
  IniVrk(QStringLiteral("WRITE"), QStringLiteral("Konta"), QStringLiteral("Promena"), QStringLiteral("x"));
  m_pitanja.zaboravi();
  frmKnjizi w(db(), m_obracun, m_okruzenje, nullptr, m_pitanja);
  ASSERT_EQ(m_pitanja.pitanja().size(), 1u);
  EXPECT_EQ(m_pitanja.pitanja()[0].tekst,
            QStringLiteral("Šifra promene u podešavanjima (Konta, Promena) nije broj: x"));
  EXPECT_EQ(m_pitanja.pitanja()[0].stil, vbOKOnly + vbCritical);
  EXPECT_FALSE(w.cmdKnjizi()->isEnabled());
  // A direct call goes past the disabled button, so the method has to refuse by itself.
  EXPECT_FALSE(w.cmdKnjizi_Click());
  IniVrk(QStringLiteral("WRITE"), QStringLiteral("Konta"), QStringLiteral("Promena"), QStringLiteral("7"));
  frmKnjizi sedam(db(), m_obracun, m_okruzenje, nullptr, m_pitanja);
  // The change code leads the order number: 7 followed by 0131, where the earlier orders had 11
  // followed by 0131.
  EXPECT_EQ(sedam.Text1(1)->text(), QStringLiteral("70131"));
  ASSERT_TRUE(sedam.cmdKnjizi_Click());
  EXPECT_EQ(uKnjigama(QStringLiteral("SELECT COUNT(*) FROM tPrometBr WHERE Nalog = '70131' AND Vrsta = 70")), 1);
  EXPECT_EQ(uKnjigama(QStringLiteral("SELECT COUNT(*) FROM tpromet WHERE Nalog = '70131' AND promena = 7")), 2);
}

// A TEST_P body runs only for a fixture that is instantiated, so this line must name the fixture
// above.
ORSEK_ON_EVERY_DATABASE(frmKnjiziTest);

}  // namespace
}  // namespace orsek
