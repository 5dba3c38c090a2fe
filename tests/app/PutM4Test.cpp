// The demo company's way to its M4 form: the reports menu opens the M4
// window, the year 2024 is filled from the IOPPD reports the program made for
// the demo's closed runs, and each employee's row carries the year's sums of
// his IOPPD rows. The IOPPD window's "M4" opens the same window over it, and
// the cards window copies the runs into the cards. A run whose period begins
// in the previous December counts in its year's form from 1 January.
#include "GlavniProzorTestPomoc.h"
#include "annual/prozori/frmKarton.h"
#include "annual/prozori/frmM4.h"
#include "app/DemoFirma.h"
#include "app/PoljaZaglavlja.h"
#include "foundation/FormatPrograma.h"
#include "foundation/Globals.h"
#include "foundation/Poruka.h"
#include "foundation/SqlDialect.h"
#include "ioppd/prozori/frmIOPD.h"
#include "support/ModalWindow.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using PutM4NaDemou = ProzorNaDemou;

TEST_P(PutM4NaDemou, TheYearsFormHasOneRowPerEmployeeWithTheSumsOfHisIOPPDRows) {
  frmMain& f = ucitajProzor();
  Connection& k = *gKonekcija;
  ASSERT_GT(k.scalar(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Godina = '2024'"))->toInt(), 0)
      << "the demo fills IOPPD for its closed runs of 2024";
  QAction* komanda = stavkaMenija(f, QStringLiteral("&M4 iz IOPPD obrasca"));
  ASSERT_NE(komanda, nullptr);
  ASSERT_TRUE(komanda->isEnabled());
  komanda->trigger();
  QList<frmM4*> prozori = f.findChildren<frmM4*>();
  ASSERT_EQ(prozori.size(), 1);
  frmM4& m4 = *prozori[0];
  EXPECT_TRUE(m4.isVisible()) << "it stays open beside the main window";
  EXPECT_EQ(m4.txtGodina()->text(), QString::number(QDate::currentDate().year() - 1));
  m4.txtGodina()->setText(QStringLiteral("2024"));
  m4.PrikaziPodatkeM4();

  const int radnika = k.scalar(QStringLiteral("SELECT COUNT(DISTINCT Radnik) FROM IOPPD WHERE Godina = '2024' AND "
                                              "(PIO <> 0 OR PPIO <> 0) AND OsnovID <> 48"))
                          ->toInt();
  ASSERT_GT(radnika, 0);
  Recordset& rs = m4.rsM4();
  ASSERT_EQ(rs.recordCount(), radnika);
  EXPECT_EQ(k.scalar(QStringLiteral("SELECT COUNT(*) FROM M4 WHERE Godina = '2024'"))->toInt(), radnika);
  Money ukupno;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    const QString radnik = rs.text(u"Radnik");
    Recordset zbir;
    ASSERT_TRUE(zbir.open(k,
                          QStringLiteral("SELECT SUM(Bruto) AS Bruto, SUM(PIO + PPIO) AS Doprinos, COUNT(DISTINCT PIB) "
                                         "AS Pibova FROM IOPPD WHERE Godina = '2024' AND Radnik = ? AND (PIO <> 0 OR "
                                         "PPIO <> 0) AND OsnovID <> 48"),
                          {radnik}));
    EXPECT_EQ(zbir.integer(u"Pibova"), 1) << radnik.toStdString();
    const Money naknade = rs.isNull(u"BrutoNaknade") ? Money() : rs.money(u"BrutoNaknade");
    const Money doprinosNaknada = rs.isNull(u"DoprinosNaknada") ? Money() : rs.money(u"DoprinosNaknada");
    EXPECT_EQ(rs.money(u"Bruto") + naknade, zbir.money(u"Bruto")) << radnik.toStdString();
    EXPECT_EQ(rs.money(u"Doprinos") + doprinosNaknada, zbir.money(u"Doprinos")) << radnik.toStdString();
    EXPECT_GE(rs.integer(u"Meseci"), 0);
    EXPECT_LE(rs.integer(u"Meseci"), 12);
    ukupno += rs.money(u"Bruto");
  }
  EXPECT_EQ(m4.podnozje(9), FormatPrograma::iznos(ukupno));
  m4.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(f.findChildren<frmM4*>().isEmpty()) << "a closed window goes";

  // The IOPPD window's "M4" opens a further M4 window over it.
  int otvoreno = 0;
  whenModalShown<frmIOPD>([&](frmIOPD& w) {
    EXPECT_EQ(w.dugme(QStringLiteral("cmdM4"))->toolTip(),
              QStringLiteral("Pregled i štampa tabela za M4 obrazac - podaci iz IOPPD-a"));
    QTest::mouseClick(w.dugme(QStringLiteral("cmdM4")), Qt::LeftButton);
    for (frmM4* p : w.findChildren<frmM4*>()) {
      ++otvoreno;
      EXPECT_TRUE(p->isVisible());
      p->close();
    }
    QTest::mouseClick(w.dugme(QStringLiteral("cmdIzlaz")), Qt::LeftButton);
  });
  m_pitanja.dodajOdgovor(vbNo);
  stavkaMenija(f, QStringLiteral("&4. Obrazac IOPPD"))->trigger();
  EXPECT_EQ(otvoreno, 1);
}

TEST_P(PutM4NaDemou, TheCardsWindowCopiesTheRunsIntoTheCards) {
  frmMain& f = ucitajProzor();
  Connection& k = *gKonekcija;
  QAction* komanda = stavkaMenija(f, QStringLiteral("&9. Karton radnika (M4)"));
  ASSERT_NE(komanda, nullptr);
  ASSERT_TRUE(komanda->isEnabled());
  m_pitanja.obrisi();
  m_pitanja.odgovoriNa(QStringLiteral("Prepis podataka iz obracuna u kartone radnika"), vbYes);
  whenModalShown<frmKarton>([&](frmKarton& w) {
    QTest::mouseClick(w.dugme(QStringLiteral("cmdKarton3")), Qt::LeftButton);
    w.txtGod()->setText(QStringLiteral("2024"));
    QTest::mouseClick(w.dugme(QStringLiteral("cmdKarton2")), Qt::LeftButton);
    EXPECT_TRUE(w.grid()->isVisible());
    EXPECT_EQ(w.naslovGrida(), QStringLiteral("M4 za sve radnike za 2024 godinu"));
    const std::optional<QVariant> bruto =
        k.scalar(QStringLiteral("SELECT SUM(o.Bruto) FROM Obracun o INNER JOIN Obracun0 z ON z.Broj = o.Broj WHERE "
                                "z.Godina = '2024'"));
    ASSERT_TRUE(bruto);
    EXPECT_EQ(w.podnozje(QStringLiteral("Bruto")), FormatPrograma::iznos(*Money::fromVariant(*bruto)));
    QTest::mouseClick(w.dugme(QStringLiteral("cmdIzlaz")), Qt::LeftButton);
  });
  komanda->trigger();
  const QStringList poruke = m_pitanja.tekstovi();
  ASSERT_GE(poruke.size(), 2);
  EXPECT_EQ(poruke.last(), QStringLiteral("Zavrsen prepis podataka"));
  EXPECT_GT(k.scalar(QStringLiteral("SELECT COUNT(*) FROM Karton WHERE god = '2024'"))->toInt(), 0);
}

// A company whose pay period runs from the middle of the month: the demo's
// January 2025 run is re-opened, its period typed from 15 December 2024,
// saved and its IOPPD report filled again through the IOPPD window. The M4
// of 2025 then counts every employee's insured time from 1 January, never
// 0 months for a period that began in December.
TEST_P(PutM4NaDemou, TheYearsFormCountsAPeriodBegunInDecemberFromTheFirstOfJanuary) {
  frmMain& f = ucitajProzor();
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  Connection& k = *gKonekcija;
  QPushButton* nazad = f.findChild<QPushButton*>(QStringLiteral("cmdMove0"));
  ASSERT_NE(nazad, nullptr);
  for (int i = 0; i < 5 && f.rs0().text(u"Mesec") != u"01"; ++i) QTest::mouseClick(nazad, Qt::LeftButton);
  ASSERT_EQ(f.rs0().text(u"Godina"), QStringLiteral("2025"));
  ASSERT_EQ(f.rs0().text(u"Mesec"), QStringLiteral("01"));
  const int januar = f.broj();
  QAction* zakljuci = stavkaMenija(f, QStringLiteral("&2. Zakljuci obracun"));
  ASSERT_NE(zakljuci, nullptr);
  zakljuci->trigger();
  ASSERT_FALSE(f.podaci().stanje().zakljucen) << "the closed run is re-opened";

  QLineEdit* od = f.findChild<QLineEdit*>(QStringLiteral("txtObr%1").arg(polje::Od));
  ASSERT_NE(od, nullptr);
  od->setFocus();
  od->selectAll();
  QTest::keyClicks(od, QStringLiteral("15.12.2024"));
  QTest::keyClick(od, Qt::Key_Return);
  QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("cmdNovi")), Qt::LeftButton);
  ASSERT_EQ(kaoDatum(*k.scalar(QStringLiteral("SELECT Od FROM Obracun0 WHERE Broj = ?"), {januar})),
            QDate(2024, 12, 15));

  whenModalShown<frmIOPD>([&](frmIOPD& w) {
    QTest::mouseClick(w.dugme(QStringLiteral("cmdPopuni")), Qt::LeftButton);
    QTest::mouseClick(w.dugme(QStringLiteral("cmdIzlaz")), Qt::LeftButton);
  });
  m_pitanja.dodajOdgovor(vbYes);
  stavkaMenija(f, QStringLiteral("&4. Obrazac IOPPD"))->trigger();
  ASSERT_GT(k.scalar(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Godina = '2025' AND Mjesec = '01' AND "
                                    "PeriodOd < ?"),
                     {QDate(2025, 1, 1)})
                ->toInt(),
            0)
      << "the January report begins in December";

  stavkaMenija(f, QStringLiteral("&M4 iz IOPPD obrasca"))->trigger();
  QList<frmM4*> prozori = f.findChildren<frmM4*>();
  ASSERT_EQ(prozori.size(), 1);
  frmM4& m4 = *prozori[0];
  m_pitanja.odgovoriNa(QStringLiteral("Popunjavanje podataka za M4 obrazac"), vbYes);
  m4.txtGodina()->selectAll();
  QTest::keyClicks(m4.txtGodina(), QStringLiteral("2025"));
  QTest::mouseClick(m4.dugme(QStringLiteral("cmdPopuni")), Qt::LeftButton);

  Recordset rs;
  ASSERT_TRUE(rs.open(k, QStringLiteral("SELECT Radnik, PeriodOd, PeriodDo, MeseciUk, DanaUk FROM M4 "
                                        "WHERE Godina = '2025' ORDER BY Radnik")));
  ASSERT_GT(rs.recordCount(), 10);
  for (; !rs.eof(); rs.moveNext()) {
    const std::string radnik = rs.text(u"Radnik").toStdString();
    const std::optional<QDate> kraj = kaoDatum(rs.value(u"PeriodDo"));
    ASSERT_TRUE(kraj) << radnik;
    EXPECT_EQ(kaoDatum(rs.value(u"PeriodOd")), QDate(2025, 1, 1)) << radnik;
    // Each employee's reports run from January to the end of a month, the
    // leaver's to his last day.
    const bool krajMeseca = kraj->day() == kraj->daysInMonth();
    EXPECT_EQ(rs.integer(u"MeseciUk"), krajMeseca ? kraj->month() : kraj->month() - 1) << radnik;
    EXPECT_EQ(rs.integer(u"DanaUk"), krajMeseca ? 0 : kraj->day()) << radnik;
  }
}

ORSEK_ON_EVERY_DATABASE(PutM4NaDemou);

}  // namespace
}  // namespace orsek::test
