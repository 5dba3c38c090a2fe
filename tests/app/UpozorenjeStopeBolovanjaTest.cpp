// A sick-leave line calculated while its group has no employer rate: the
// contribution is charged at 0, and the user is told so by every command that
// calculates it (the lines grid, the per-employee entry, the correction to
// the minimum wage); with the rates there, nothing is said.
#include "GlavniProzorTestPomoc.h"
#include "app/LinijeObracunaModel.h"
#include "app/UnosPoRadniku.h"
#include "app/frmMain.h"

#include <QMenuBar>

#include <gtest/gtest.h>

#include <memory>

namespace orsek::test {
namespace {

class UpozorenjeStopeBolovanja : public ProzorNaBazi {
 protected:
  void SetUp() override {
    ProzorNaBazi::SetUp();
    tekuciObracunMaja(2);
  }

  /// The employer rates of sick leave up to 60 days: none, or 201 and 202.
  /// Written through the window's connection once it has taken the test's.
  void stopeGrupe150(bool ima) {
    Connection& k = gKonekcija ? *gKonekcija : db();
    ASSERT_TRUE(k.execute(QStringLiteral("DELETE FROM Doprinosi WHERE Opstina = '150' AND Doprinos IN ('201', '202')")))
        << k.lastErrorText().toStdString();
    if (ima) {
      ASSERT_TRUE(
          k.execute(QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa) VALUES ('150', '201', 5.5), "
                                   "('150', '202', 2.3)")))
          << k.lastErrorText().toStdString();
    }
  }

  /// The one message said, or empty when none; more than one fails.
  QString poruka() {
    const QStringList t = m_pitanja.tekstovi();
    EXPECT_LE(t.size(), 1) << t.join(u'\n').toStdString();
    m_pitanja.obrisi();
    return t.value(0);
  }

  static void ocekuj(const QString& poruka, bool upozorenje) {
    if (!upozorenje) {
      EXPECT_TRUE(poruka.isEmpty()) << poruka.toStdString();
      return;
    }
    EXPECT_TRUE(poruka.contains(QStringLiteral("0001"))) << poruka.toStdString();
    EXPECT_TRUE(poruka.contains(QStringLiteral("150"))) << poruka.toStdString();
    EXPECT_TRUE(poruka.contains(QStringLiteral("201"))) << poruka.toStdString();
  }
};

TEST_P(UpozorenjeStopeBolovanja, TheGridAndTheEntryWindowSayWhenASickLeaveRateIsMissing) {
  for (const bool ima : {false, true}) {
    SCOPED_TRACE(ima ? "with the rates" : "without them");
    stopeGrupe150(ima);
    LinijeObracunaModel linije(okruzenje());
    ASSERT_TRUE(linije.otvori(db(), 1, 1)) << db().lastErrorText().toStdString();
    m_pitanja.obrisi();

    // Sick hours typed into the lines grid.
    ASSERT_TRUE(linije.setData(linije.index(0, kolonaLinija("BolovanjeDo60Sati")), QStringLiteral("16"), Qt::EditRole));
    ocekuj(poruka(), !ima);
    EXPECT_GT(Money::fromVariant(vrednost(QStringLiteral("SELECT BolovanjeDo60 FROM Obracun WHERE Radnik = '0001'")))
                  .value_or(Money()),
              Money());

    // The same line in the per-employee entry: more sick hours, then a gross typed.
    linije.rsObracun().moveFirst();
    UnosPoRadniku unos(linije.rsObracun(), KontekstUnosa{m_podesavanja, stope(), m_tekuci, false, &m_pitanja});
    ASSERT_TRUE(unos.izmeniSate(3, QStringLiteral("24")));
    ocekuj(poruka(), !ima);
    ASSERT_TRUE(unos.izmeniIznos(0, QStringLiteral("900")));
    ocekuj(poruka(), !ima);
    ASSERT_TRUE(unos.Upis());
    izvrsi(QStringLiteral("UPDATE Obracun SET BolovanjeDo60Sati = 0, BolovanjeDo60 = 0"));
  }
}

TEST_P(UpozorenjeStopeBolovanja, TheCorrectionToTheMinimumSaysItOnce) {
  // The first employee's line below the minimum wage, with sick leave.
  izvrsi(
      QStringLiteral("UPDATE Obracun SET RedovanRad = 100, BolovanjeDo60Sati = 16, BolovanjeDo60 = 100 "
                     "WHERE Radnik = '0001'"));
  frmMain& f = ucitajProzor();
  // Taken away after the window opened: opening gives an older database the
  // leave groups' rows it lacks.
  stopeGrupe150(false);
  m_pitanja.obrisi();
  m_pitanja.dodajOdgovor(vbYes);  // "Upis razlike do minimalca u obracun"
  QAction* korekcija = nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&6. Korekcija do minimalca"));
  ASSERT_NE(korekcija, nullptr);
  korekcija->trigger();
  const QStringList t = m_pitanja.tekstovi();
  ASSERT_FALSE(t.isEmpty());
  const QString upozorenje = t.last();
  ocekuj(upozorenje, true);
  EXPECT_EQ(upozorenje.count(QStringLiteral("0001")), 2) << "each warning once: 201 and 202 of employee 0001";
}

ORSEK_ON_EVERY_DATABASE(UpozorenjeStopeBolovanja);

}  // namespace
}  // namespace orsek::test
