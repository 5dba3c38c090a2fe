// The cards window offscreen: the copy asks first, the views show the year's
// cards with their totals, "Karton radnika" asks for a code or takes the row
// the user stands on, and the grid prints under its caption.
#include "M4TestPomoc.h"
#include "annual/prozori/frmKarton.h"
#include "calculation/StanjeObracuna.h"
#include "foundation/Poruka.h"
#include "support/PitanjaProzora.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

// Each test puts rows into the tables with SQL, clicks the window's buttons by their object names
// and reads the outcome from the recordset, the caption and the footers. PitanjaProzora records
// each question and gives the preset answer, so a click returns without a user, and a print hook
// notes the caption instead of printing. The steps inside a test depend on their order: the view
// one click leaves, and the row selected in it, are the input of the next click.
class frmKartonTest : public M4Baza {};

TEST_P(frmKartonTest, TheViewsShowTheYearsCardsWithTheirTotals) {
  radnik("0001", "Petrović", "Ana", "1111111111111");
  radnik("0002", "Jovanović", "Bojan", "2222222222222");
  for (const char* r : {"0001", "0002"})
    izvrsi(QStringLiteral("INSERT INTO Karton (Radnik, god, mes, sati, iznos, bruto, BolovanjeSati, Bolovanje) "
                          "VALUES (?, '2024', '03', 160, 500, 700, 8, 50)"),
           {QString::fromLatin1(r)});
  // Only 0002 has a second month, so a total over everybody differs from one employee's: gross is
  // 700 + 700 + 800 = 2.200,00 for the year, net is 500 + 600 = 1.100,00 for 0002.
  izvrsi(
      QStringLiteral("INSERT INTO Karton (Radnik, god, mes, sati, iznos, bruto) VALUES ('0002', '2024', '04', 168, "
                     "600, 800)"));
  PitanjaProzora pitanja(vbNo);
  frmKarton w(db(), nullptr, pitanja);
  QString stampano;
  w.stampaTabele = [&](QTableView&, const QString& naslov) { stampano = naslov; };
  EXPECT_EQ(w.txtGod()->text(), QString::number(QDate::currentDate().year()));
  // The window is not shown in this test, so isVisible() would be false for any child;
  // isVisibleTo() asks whether the grid would appear together with the window.
  EXPECT_FALSE(w.grid()->isVisibleTo(&w));

  // "Prepis" answered No changes nothing.
  QTest::mouseClick(w.dugme(QStringLiteral("cmdKarton3")), Qt::LeftButton);
  ASSERT_EQ(pitanja.pitanja().size(), 1u);
  EXPECT_EQ(pitanja.opisi()[0], QStringLiteral("Prepis podataka iz obracuna u kartone radnika|Podaci za M4|"));
  EXPECT_EQ(pitanja.pitanja()[0].stil, vbYesNo);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Karton")).toInt(), 3);

  // The box starts on the current year while the cards are of 2024, so the year has to be typed
  // before a view is asked for.
  w.txtGod()->setText(QStringLiteral("2024"));
  QTest::mouseClick(w.dugme(QStringLiteral("cmdKarton0")), Qt::LeftButton);
  EXPECT_TRUE(w.grid()->isVisibleTo(&w));
  EXPECT_EQ(w.naslovGrida(), QStringLiteral("Kartoni svih radnika za 2024 godinu"));
  EXPECT_EQ(w.kartoni().recordCount(), 3);
  EXPECT_EQ(w.podnozje(QStringLiteral("Bruto")), QStringLiteral("2.200,00"));
  EXPECT_EQ(w.podnozje(QStringLiteral("BolovanjeBruto")), QStringLiteral("100,00"));

  QTest::mouseClick(w.dugme(QStringLiteral("cmdKarton2")), Qt::LeftButton);
  EXPECT_EQ(w.kartoni().recordCount(), 2) << "one row per employee";

  // "Karton radnika" takes the employee of the row the user stands on.
  w.grid()->setCurrentIndex(w.grid()->model()->index(1, 0));
  // Row 1 is 0002 because the summary follows the codes; by surname Jovanović would stand before
  // Petrović. The code box is still empty here, so the click has to take the code from the row and
  // write it into the box.
  QTest::mouseClick(w.dugme(QStringLiteral("cmdKarton1")), Qt::LeftButton);
  EXPECT_EQ(w.txtRadnik()->text(), QStringLiteral("0002"));
  EXPECT_EQ(w.kartoni().recordCount(), 2);
  EXPECT_EQ(w.naslovGrida(), QStringLiteral("Karton radnika Jovanović Bojan za 2024 godinu"));
  EXPECT_EQ(w.podnozje(QStringLiteral("Neto")), QStringLiteral("1.100,00"));
  QTest::mouseClick(w.dugme(QStringLiteral("cmdStampa")), Qt::LeftButton);
  EXPECT_EQ(stampano, w.naslovGrida());

  // Without a view and a code there is no employee to show.
  frmKarton prazan(db(), nullptr, pitanja);
  // The recorder is shared with the first window, so its earlier question is dropped before the
  // whole list is compared.
  pitanja.zaboravi();
  QTest::mouseClick(prazan.dugme(QStringLiteral("cmdKarton1")), Qt::LeftButton);
  EXPECT_EQ(pitanja.opisi(), QStringList{QStringLiteral("Morate uneti sifru radnika za koga Vam treba karton||")});
  EXPECT_FALSE(prazan.grid()->isVisibleTo(&prazan));
}

TEST_P(frmKartonTest, OpensAtItsOwnSizeOnTheRunsYearAndKeepsTheViewAfterTheCopy) {
  radnik("0001", "Petrović", "Ana", "1111111111111");
  obracun(1, "2023", "05", 176);
  linija(1, "0001", 176);
  izvrsi(QStringLiteral("UPDATE Obracun SET Neto = 500, Bruto = 700 WHERE Broj = 1"));
  izvrsi(
      QStringLiteral("INSERT INTO Karton (Radnik, god, mes, sati, iznos, bruto) VALUES ('0001', '2023', '04', 168, "
                     "400, 600)"));
  const TekuciObracun bio = gTekuci;
  // The window takes its year from this global while it is constructed. The old value goes back
  // right after that, before the first assertion that could leave the test early and pass 2023 on
  // to other tests.
  gTekuci.gTekucaGodina = QStringLiteral("2023");
  PitanjaProzora pitanja(vbNo);
  frmKarton w(db(), nullptr, pitanja);
  gTekuci = bio;
  w.show();
  // The positions checked below are real only once the window is shown and laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_FALSE(w.isMaximized());
  EXPECT_EQ(w.txtGod()->text(), QStringLiteral("2023"));
  // The controls stay at the top, with or without the grid below them.
  const auto vrhDugmeta = [&] { return w.dugme(QStringLiteral("cmdKarton0"))->mapTo(&w, QPoint()).y(); };
  EXPECT_LT(vrhDugmeta(), 40);

  QTest::mouseClick(w.dugme(QStringLiteral("cmdKarton0")), Qt::LeftButton);
  EXPECT_EQ(w.kartoni().recordCount(), 1);
  // The window keeps using the same recorder, so a new answer set here applies to the next click
  // without building another window.
  pitanja.odgovor = vbYes;
  QTest::mouseClick(w.dugme(QStringLiteral("cmdKarton3")), Qt::LeftButton);
  EXPECT_EQ(pitanja.tekstovi().last(), QStringLiteral("Zavrsen prepis podataka"));
  EXPECT_TRUE(w.grid()->isVisible());
  EXPECT_EQ(w.naslovGrida(), QStringLiteral("Kartoni svih radnika za 2023 godinu"));
  // April was there before and May comes from the run: 600 + 700 = 1.300,00. The user asks for no
  // view again, so the copy itself has to refresh the one on screen.
  EXPECT_EQ(w.kartoni().recordCount(), 2) << "the copied month is in the view";
  EXPECT_EQ(w.podnozje(QStringLiteral("Bruto")), QStringLiteral("1.300,00"));
  EXPECT_LT(vrhDugmeta(), 40);
  EXPECT_GT(w.grid()->geometry().bottom(), w.height() / 2) << "the grid takes the room below the controls";
}

ORSEK_ON_EVERY_DATABASE(frmKartonTest);

}  // namespace
}  // namespace orsek::test
