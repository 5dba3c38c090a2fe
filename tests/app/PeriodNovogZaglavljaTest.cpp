// The period of a new run's header in the main window, typed as the user
// types it: the period the program filled follows the month and year typed
// into the header, a period the user typed stays, and the run is stored with
// the period the header shows.
#include "GlavniProzorTestPomoc.h"
#include "app/PoljaZaglavlja.h"
#include "app/ZivotniTokObracuna.h"
#include "app/frmMain.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace orsek::test {
namespace {

class PeriodNovogZaglavljaTest : public ProzorNaBazi {
 protected:
  /// The window on a database whose last run is of October 2026, with a new header being entered.
  void noviObracun() {
    radnici(2);
    obracun(zaglavlje(1, "2026", "10"));
    prikaziProzorNaBazi();
    QTest::mouseClick(m_prozor->findChild<QPushButton*>(u"cmdNovi"_s), Qt::LeftButton);
    ASSERT_EQ(m_prozor->rs0().editMode(), EditMode::Add);
    ASSERT_EQ(period(), u"01.11.2026 - 30.11.2026"_s);
  }
  QLineEdit* polje(int indeks) { return m_prozor->findChild<QLineEdit*>(u"txtObr%1"_s.arg(indeks)); }
  /// Types into a header box and leaves it with Tab.
  void otkucaj(int indeks, const QString& tekst) {
    QLineEdit* p = polje(indeks);
    p->setFocus();
    upisi(p, tekst);
    QTest::keyClick(p, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), p) << indeks;
  }
  /// The period as the header shows it.
  QString period() { return polje(polje::Od)->text() + u" - "_s + polje(polje::Do)->text(); }
};

TEST_P(PeriodNovogZaglavljaTest, TheProgramsPeriodFollowsTheMonthAndYearTypedAndIsStored) {
  noviObracun();
  struct Korak {
    int polje;
    const char* tekst;
    const char* period;
  };
  for (const Korak& k :
       {Korak{polje::Mesec, "10", "01.10.2026 - 31.10.2026"}, Korak{polje::Godina, "2027", "01.10.2027 - 31.10.2027"},
        Korak{polje::Mesec, "2", "01.02.2027 - 28.02.2027"}, Korak{polje::Godina, "2028", "01.02.2028 - 29.02.2028"},
        Korak{polje::Mesec, "12", "01.12.2028 - 31.12.2028"}}) {
    otkucaj(k.polje, QString::fromLatin1(k.tekst));
    EXPECT_EQ(period(), QString::fromLatin1(k.period)) << k.tekst;
  }
  // The run is stored with the period its header shows; December 2028 is
  // paid out today, before its month, which the user is asked about first.
  m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjeUpisIsplataPreObracuna).section(u"%1"_s, 0, 0), vbYes);
  QTest::mouseClick(m_prozor->findChild<QPushButton*>(u"cmdNovi"_s), Qt::LeftButton);
  ASSERT_EQ(m_prozor->rs0().editMode(), EditMode::None) << m_pitanja.tekstovi().join(u'\n').toStdString();
  Recordset upisan;
  ASSERT_TRUE(upisan.open(*gKonekcija, u"SELECT * FROM Obracun0 WHERE Broj = 2"_s));
  ASSERT_EQ(upisan.recordCount(), 1);
  EXPECT_EQ(kaoDatum(upisan.value(u"Od")), QDate(2028, 12, 1));
  EXPECT_EQ(kaoDatum(upisan.value(u"Do")), QDate(2028, 12, 31));
  EXPECT_EQ(upisan.text(u"Mesec"), u"12"_s);
}

TEST_P(PeriodNovogZaglavljaTest, APeriodTheUserTypedStaysWhenTheMonthOrYearChanges) {
  noviObracun();
  otkucaj(polje::Od, u"15.11.2026"_s);
  otkucaj(polje::Mesec, u"10"_s);
  otkucaj(polje::Godina, u"2027"_s);
  EXPECT_EQ(period(), u"15.11.2026 - 30.11.2026"_s);

  // An end the user typed is the user's period too.
  QTest::keyClick(polje(polje::Godina), Qt::Key_Escape);
  QTest::mouseClick(m_prozor->findChild<QPushButton*>(u"cmdNovi"_s), Qt::LeftButton);
  otkucaj(polje::Do, u"20.11.2026"_s);
  otkucaj(polje::Mesec, u"12"_s);
  EXPECT_EQ(period(), u"01.11.2026 - 20.11.2026"_s);
}

// A stored header keeps its period when its month is changed.
TEST_P(PeriodNovogZaglavljaTest, AStoredHeaderKeepsItsPeriod) {
  radnici(1);
  obracun(zaglavlje(1, "2026", "10"));
  prikaziProzorNaBazi();
  otkucaj(polje::Mesec, u"09"_s);
  EXPECT_EQ(polje(polje::Mesec)->text(), u"09"_s);
  EXPECT_EQ(period(), u"01.10.2026 - 31.10.2026"_s);
  QTest::keyClick(polje(polje::Godina), Qt::Key_Escape);
}

ORSEK_ON_EVERY_DATABASE(PeriodNovogZaglavljaTest);

}  // namespace
}  // namespace orsek::test
