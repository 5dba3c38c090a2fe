// The main window's lines grid after a generation: every column shows its
// caption and its values whole, in both parts of the grid.

#include "GlavniProzorTestPomoc.h"
#include "MaliEkran.h"
#include "app/frmMain.h"
#include "foundation/Transaction.h"
#include "support/SeceneKolone.h"

#include <QFontDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class SirineGlavnogGrida : public KomandeProzora {
 protected:
  /// The month's run, made with the button as the user makes it: the
  /// header, then its lines.
  void noviObracun(frmMain& f) {
    QPushButton* novi = f.findChild<QPushButton*>(QStringLiteral("cmdNovi"));
    QTest::mouseClick(novi, Qt::LeftButton);
    QTest::mouseClick(novi, Qt::LeftButton);
    ASSERT_GT(f.broj(), 0) << m_pitanja.tekstovi().join(u'\n').toStdString();
  }
  /// The shown columns of a grid narrower than their caption in the header's font.
  static QStringList uzeOdNaslova(const QTableView& grid) {
    QStringList uze;
    const QFontMetrics mera(grid.horizontalHeader()->font());
    for (int c = 0; c < grid.model()->columnCount(); ++c) {
      const QString naslov = grid.model()->headerData(c, Qt::Horizontal).toString();
      if (!grid.isColumnHidden(c) && grid.columnWidth(c) < mera.horizontalAdvance(naslov)) uze << naslov;
    }
    return uze;
  }
};

TEST_P(SirineGlavnogGrida, AfterAGenerationEveryColumnShowsItsCaptionAndValuesWhole) {
  radnici(3);
  frmMain& f = prikaziProzorNaBazi();
  noviObracun(f);
  if (HasFatalFailure()) return;
  for (const char* deo : {"gridRadnici", "grid"}) {
    auto* grid = f.findChild<QTableView*>(QString::fromLatin1(deo));
    ASSERT_NE(grid, nullptr) << deo;
    ASSERT_GT(grid->model()->rowCount(), 0) << deo;
    EXPECT_EQ(SeceneKolone(*grid), QStringList()) << deo;
  }
}

// On a laptop's screen of 1366 by 768 the window opens maximised on a company
// without runs; the run made then fills the grid, whose columns (the
// employee part's "Bruto Zarada" among them) show their captions whole.
TEST_P(SirineGlavnogGrida, OnASmallScreenAGridFilledAfterTheWindowOpenedEmptyShowsEveryCaptionWhole) {
  if (!naMalomEkranu()) {
    ponoviNaMalomEkranu();
    return;
  }
  radnici(3);
  frmMain& f = prikaziProzorNaBazi();
  f.prikazi();
  QApplication::processEvents();
  noviObracun(f);
  if (HasFatalFailure()) return;
  QApplication::processEvents();
  for (const char* deo : {"gridRadnici", "grid"}) {
    auto* grid = f.findChild<QTableView*>(QString::fromLatin1(deo));
    ASSERT_GT(grid->model()->rowCount(), 0) << deo;
    EXPECT_EQ(SeceneKolone(*grid), QStringList()) << deo;
    EXPECT_EQ(uzeOdNaslova(*grid), QStringList()) << deo;
  }
}

// A run of more lines than numeric employee codes of four characters allow
// (some codes have a letter): line numbers of five digits and large totals,
// yet the employee part shows every column whole ("Bruto Zarada" last), as do
// both footers of totals.
TEST_P(SirineGlavnogGrida, WithTenThousandLinesEveryColumnAndTotalShowsWhole) {
  constexpr int kLinija = 10007;
  {
    Transaction t(db());
    radnici(9999);
    izvrsi(
        QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, Opstina, Aktivan, Status, Koeficijent, "
                       "NedeljnoRadnoVreme, DatumZaposlenja) SELECT 'A' || SUBSTR(Radnik, 2), Prezime, Ime, "
                       "Opstina, Aktivan, Status, Koeficijent, NedeljnoRadnoVreme, DatumZaposlenja FROM Radnik "
                       "WHERE Radnik <= '0008'"));
    ASSERT_TRUE(t.commit());
  }
  frmMain& f = prikaziProzorNaBazi();
  noviObracun(f);
  if (HasFatalFailure()) return;
  QApplication::processEvents();
  for (const char* deo : {"gridRadnici", "grid"}) {
    auto* grid = f.findChild<QTableView*>(QString::fromLatin1(deo));
    ASSERT_EQ(grid->model()->rowCount(), kLinija) << deo;
    EXPECT_EQ(SeceneKolone(*grid), QStringList()) << deo;
    EXPECT_EQ(uzeOdNaslova(*grid), QStringList()) << deo;
    auto* zbirovi = f.findChild<QTableView*>(QString::fromLatin1(deo) + QStringLiteral("Zbirovi"));
    ASSERT_NE(zbirovi, nullptr) << deo;
    EXPECT_EQ(SeceneKolone(*zbirovi), QStringList()) << deo;
  }
  // The employee part is as wide as its columns: none of them lies beyond its edge.
  auto* radnici = f.findChild<QTableView*>(QStringLiteral("gridRadnici"));
  const QHeaderView* kolone = radnici->horizontalHeader();
  int poslednja = -1;
  for (int v = kolone->count() - 1; v >= 0 && poslednja < 0; --v)
    if (!kolone->isSectionHidden(kolone->logicalIndex(v))) poslednja = kolone->logicalIndex(v);
  EXPECT_EQ(radnici->model()->headerData(poslednja, Qt::Horizontal).toString(), QStringLiteral("Bruto Zarada"));
  EXPECT_LE(radnici->columnViewportPosition(poslednja) + radnici->columnWidth(poslednja), radnici->viewport()->width());
  EXPECT_FALSE(radnici->horizontalScrollBar()->isVisible());
}

// The last of 1,100 lines, far below the first screen, with the widest name
// of the run: once the grid is scrolled down to it, every column of both
// parts shows it whole, and the employee part is as wide as its columns.
TEST_P(SirineGlavnogGrida, ALineFarDownWidensTheColumnsOnceScrolledIntoSight) {
  constexpr int kLinija = 1100;
  {
    Transaction t(db());
    radnici(kLinija);
    ASSERT_TRUE(t.commit());
  }
  const QString poslednji = procitaj(db(), QStringLiteral("SELECT MAX(Radnik) FROM Radnik")).toString();
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Radnik SET Prezime = ? WHERE Radnik = ?"),
                           {QStringLiteral("Wwojislavljevic-Mrkw"), poslednji}))
      << db().lastErrorText().toStdString();
  frmMain& f = prikaziProzorNaBazi();
  noviObracun(f);
  if (HasFatalFailure()) return;
  auto* linije = f.findChild<QTableView*>(QStringLiteral("grid"));
  ASSERT_EQ(linije->model()->rowCount(), kLinija);
  linije->setFocus();
  QTest::keyClick(linije, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  const int red = linije->currentIndex().row();
  ASSERT_EQ(red, kLinija - 1);
  const int sredina = linije->visualRect(linije->currentIndex()).center().y();
  ASSERT_TRUE(sredina > 0 && sredina < linije->viewport()->height()) << "the last line is not in sight";
  for (const char* deo : {"gridRadnici", "grid"}) {
    auto* grid = f.findChild<QTableView*>(QString::fromLatin1(deo));
    EXPECT_EQ(SeceneKolone(*grid), QStringList()) << deo;
  }
  auto* radnici = f.findChild<QTableView*>(QStringLiteral("gridRadnici"));
  int sirina = 0;
  for (int c = 0; c < radnici->model()->columnCount(); ++c)
    if (!radnici->isColumnHidden(c)) sirina += radnici->columnWidth(c);
  EXPECT_LE(sirina, radnici->viewport()->width());
  EXPECT_FALSE(radnici->horizontalScrollBar()->isVisible());
}

// The window sized as on a laptop's screen of 1366 by 768 and on one of
// 1920 by 1080, with long names in the run: the employee part shows its last
// column, "Bruto Zarada", whole beside the calculation part, which starts
// after it.
TEST_P(SirineGlavnogGrida, AtTheCommonWindowSizesTheEmployeePartShowsBrutoZaradaWhole) {
  radnici(3);
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Radnik SET Prezime = ? WHERE Radnik = '0002'"),
                           {QStringLiteral("Wwojislavljevic-Mrkw")}))
      << db().lastErrorText().toStdString();
  frmMain& f = prikaziProzorNaBazi();
  noviObracun(f);
  if (HasFatalFailure()) return;
  auto* radnici = f.findChild<QTableView*>(QStringLiteral("gridRadnici"));
  auto* obracun = f.findChild<QTableView*>(QStringLiteral("grid"));
  int bruto = -1;
  for (int c = 0; c < radnici->model()->columnCount(); ++c)
    if (!radnici->isColumnHidden(c) &&
        radnici->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Bruto Zarada"))
      bruto = c;
  ASSERT_GE(bruto, 0);
  for (const QSize velicina : {QSize(1366, 768), QSize(1920, 1080)}) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(velicina.width()).arg(velicina.height()).toStdString());
    f.showNormal();
    f.resize(velicina);
    QApplication::processEvents();
    EXPECT_LE(radnici->columnViewportPosition(bruto) + radnici->columnWidth(bruto), radnici->viewport()->width());
    EXPECT_EQ(radnici->horizontalScrollBar()->value(), 0);
    EXPECT_FALSE(radnici->horizontalScrollBar()->isVisible());
    EXPECT_EQ(SeceneKolone(*radnici), QStringList());
    // The calculation part starts where the employee part ends, not over it.
    const int krajRadnika = radnici->mapTo(&f, QPoint(radnici->width(), 0)).x();
    EXPECT_LE(krajRadnika, obracun->mapTo(&f, QPoint(0, 0)).x());
  }
}

// A larger font chosen with F11 on the lines grid goes to both parts, and
// every caption and value still shows whole in it.
TEST_P(SirineGlavnogGrida, ALargerFontChosenWithF11KeepsEveryColumnWhole) {
  radnici(3);
  frmMain& f = prikaziProzorNaBazi();
  noviObracun(f);
  if (HasFatalFailure()) return;
  auto* linije = f.findChild<QTableView*>(QStringLiteral("grid"));
  QFont veci = linije->font();
  veci.setPointSize(veci.pointSize() + 8);
  veci.setBold(true);
  bool izabran = false;
  QTimer::singleShot(0, [&] {
    auto* dijalog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
    if (dijalog == nullptr) return;
    dijalog->setCurrentFont(veci);
    dijalog->accept();
    izabran = true;
  });
  linije->setFocus();
  QTest::keyClick(linije, Qt::Key_F11);
  ASSERT_TRUE(izabran);
  QApplication::processEvents();
  for (const char* deo : {"gridRadnici", "grid"}) {
    auto* grid = f.findChild<QTableView*>(QString::fromLatin1(deo));
    EXPECT_EQ(grid->font().pointSize(), veci.pointSize()) << deo;
    EXPECT_EQ(SeceneKolone(*grid), QStringList()) << deo;
    EXPECT_EQ(uzeOdNaslova(*grid), QStringList()) << deo;
  }
}

ORSEK_ON_EVERY_DATABASE(SirineGlavnogGrida);

}  // namespace
}  // namespace orsek::test
