// Rates that did not load and amounts no payroll has, through the program's
// own windows on the blank company database: the rate window's import
// refuses a rate row without its rate, or under a code the code list lacks;
// rates that do not load make no run; a percentage or amount beyond what a
// line holds, typed into the lines grid, is refused in words and the line
// keeps what its calculation carried.
#include "GlavniProzorTestPomoc.h"
#include "app/PreracunLinije.h"
#include "app/frmMain.h"
#include "calculation/NapraviObracunRadnika.h"
#include "calculation/ObracunajRadnika.h"
#include "calculation/UcitajStope.h"
#include "foundation/Poruka.h"
#include "masterdata/prozori/frmDopr.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/UnosBroja.h"

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class PutStopa : public KomandeProzora {
 protected:
  Money vrednost(const QString& sql, const QVariantList& p = {}) {
    return Money::fromVariant(procitaj(baza(), sql, p)).value_or(Money::fromUnits(-1));
  }
  int brojLinija() { return procitaj(baza(), QStringLiteral("SELECT COUNT(*) FROM Obracun")).toInt(); }
  QString poruke() const { return m_pitanja.tekstovi().join(u'\n'); }
  /// The lines grid of a new run of one employee, made in the shown main
  /// window; nullptr when the run or its grid is missing.
  QTableView* gridJednogRadnika() {
    radnici(1);
    frmMain& f = prikaziProzorNaBazi();
    f.zivotniTok().danas = [] { return QDate(2025, 3, 10); };
    komanda("&1. Novi Obracun");
    komanda("&1. Novi Obracun");
    EXPECT_EQ(brojLinija(), 1) << poruke().toStdString();
    return brojLinija() == 1 ? f.findChild<QTableView*>(QStringLiteral("grid")) : nullptr;
  }
};

TEST_P(PutStopa, AnImportWithoutARateChangesNothingAndTheRunIsMadeByTheRatesInForce) {
  radnici(2);
  frmMain& f = ucitajProzor();
  f.zivotniTok().danas = [] { return QDate(2025, 3, 10); };
  const Money pio = vrednost(QStringLiteral("SELECT Stopa FROM Doprinosi WHERE Opstina = '003' AND Doprinos = '101'"));
  ASSERT_GT(pio, Money());

  stavkaMenija(f, QStringLiteral("&3. Doprinosi"))->trigger();
  frmDopr* dopr = f.findChild<frmDopr*>();
  ASSERT_NE(dopr, nullptr);
  QTemporaryDir folder;
  m_pitanja.obrisi();
  // The export and the two imports below take the folder.
  m_pitanja.folderi({folder.path(), folder.path(), folder.path()});
  QTest::mouseClick(dopr->findChild<QPushButton*>(QStringLiteral("cmdExport")), Qt::LeftButton);
  ASSERT_EQ(m_pitanja.pitanja().size(), 1u) << poruke().toStdString();
  EXPECT_EQ(m_pitanja.pitanja()[0].stil, vbOKOnly + vbInformation);
  QFile fajl(folder.filePath(QStringLiteral("Doprinosi.xml")));
  ASSERT_TRUE(fajl.open(QIODevice::ReadOnly));
  const QString izvorni = QString::fromUtf8(fajl.readAll());
  fajl.close();
  // The pension row of the municipality, once without its rate and once
  // under a code the code file does not hold.
  const QRegularExpression red(QStringLiteral("<z:row [^>]*Opstina=\"003\" [^>]*Doprinos=\"101\"[^>]*/>"));
  const QRegularExpressionMatch nadjen = red.match(izvorni);
  ASSERT_TRUE(nadjen.hasMatch()) << izvorni.left(2000).toStdString();
  QString bezStope = nadjen.captured();
  bezStope.remove(QRegularExpression(QStringLiteral("\\bStopa=\"[^\"]*\"")));
  QString tudjaSifra = nadjen.captured();
  tudjaSifra.replace(QStringLiteral("Doprinos=\"101\""), QStringLiteral("Doprinos=\"777\""));
  struct Slucaj {
    QString red;
    const char* uPoruci;
  };
  for (const Slucaj& s : {Slucaj{bezStope, "nema vrednosti u koloni Stopa"},
                          Slucaj{tudjaSifra, "doprinos 777 nije u šifarniku doprinosa"}}) {
    SCOPED_TRACE(s.uPoruci);
    QString xml = izvorni;
    xml.replace(nadjen.capturedStart(), nadjen.capturedLength(), s.red);
    ASSERT_TRUE(fajl.open(QIODevice::WriteOnly | QIODevice::Truncate));
    fajl.write(xml.toUtf8());
    fajl.close();
    m_pitanja.obrisi();
    QTest::mouseClick(dopr->findChild<QPushButton*>(QStringLiteral("cmdImport")), Qt::LeftButton);
    ASSERT_EQ(m_pitanja.pitanja().size(), 1u) << poruke().toStdString();
    const PitanjeProzora odbijen = m_pitanja.pitanja()[0];
    EXPECT_TRUE(odbijen.tekst.contains(QString::fromUtf8(s.uPoruci))) << odbijen.tekst.toStdString();
    EXPECT_FALSE(odbijen.tekst.contains(QStringLiteral("uspjesan"))) << odbijen.tekst.toStdString();
    EXPECT_EQ(odbijen.stil, vbOKOnly + vbCritical);
    EXPECT_EQ(vrednost(QStringLiteral("SELECT Stopa FROM Doprinosi WHERE Opstina = '003' AND Doprinos = '101'")), pio);
  }
  dopr->close();

  // The run takes the pension rate the company still has.
  komanda("&1. Novi Obracun");
  komanda("&1. Novi Obracun");
  ASSERT_EQ(brojLinija(), 2) << poruke().toStdString();
  EXPECT_EQ(vrednost(QStringLiteral("SELECT MIN(PIO) FROM Obracun")), pio);
}

// A rate the database holds empty (an older database, a hand-made row) does
// not load: the new run gets no lines until it is mended, and the lines are
// then made by the mended rate.
TEST_P(PutStopa, RatesThatDidNotLoadMakeNoRun) {
  radnici(2);
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Stopa = NULL WHERE Doprinos = '101'"));
  frmMain& f = ucitajProzor();
  f.zivotniTok().danas = [] { return QDate(2025, 3, 10); };
  EXPECT_TRUE(m_pitanja.tekstovi().contains(kStopeNisuUcitane)) << poruke().toStdString();

  m_pitanja.obrisi();
  komanda("&1. Novi Obracun");
  komanda("&1. Novi Obracun");
  EXPECT_EQ(brojLinija(), 0);
  EXPECT_TRUE(m_pitanja.tekstovi().contains(kObracunBezStopa)) << poruke().toStdString();

  // Mended, the run is made again and its lines carry the rate.
  ASSERT_TRUE(baza().execute(QStringLiteral("UPDATE Doprinosi SET Stopa = 10 WHERE Doprinos = '101'")));
  m_pitanja.dodajOdgovor(vbYes);
  komanda("&3. Brisi obracun");
  komanda("&1. Novi Obracun");
  komanda("&1. Novi Obracun");
  ASSERT_EQ(brojLinija(), 2) << poruke().toStdString();
  EXPECT_EQ(vrednost(QStringLiteral("SELECT MIN(PIO) FROM Obracun")), Money::fromUnits(10));
  EXPECT_GT(vrednost(QStringLiteral("SELECT MIN(PioIznos) FROM Obracun")), Money());
}

// Typed into the lines grid: a value beyond what a line holds, or one whose
// line would come to such an amount, is refused in words and nothing of it
// is stored; a sound one is calculated and stored.
TEST_P(PutStopa, APercentageNoPayrollHasIsRefusedInTheGrid) {
  QTableView* grid = gridJednogRadnika();
  ASSERT_NE(grid, nullptr);
  const QString linija = QStringLiteral("SELECT %1 FROM Obracun WHERE Radnik = '0001'");
  const Money bruto = vrednost(linija.arg(u"Bruto"));
  ASSERT_GT(bruto, Money());

  struct Slucaj {
    const char* uneto;
    QString poruka;  ///< empty: stored
  };
  const auto odbijen = [](const char* uneto) {
    return ProcitajUnetBroj(QString::fromLatin1(uneto), VrstaBroja::Stopa, QStringLiteral("Stimulans %")).poruka;
  };
  // A percentage is one of 0 to 100.
  const Slucaj slucajevi[] = {
      {"99999999999,99", odbijen("99999999999,99")},
      {"12345678901234", odbijen("12345678901234")},
      {"99999999", odbijen("99999999")},
      {"100,01", odbijen("100,01")},
      {"-5", odbijen("-5")},
      {"10", QString()},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.uneto);
    m_pitanja.obrisi();
    const QModelIndex celija = grid->model()->index(0, kolonaLinija("UcinakPr"));
    grid->scrollTo(celija);
    grid->setCurrentIndex(celija);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor != nullptr && grid->isAncestorOf(editor));
    upisi(editor, QString::fromLatin1(s.uneto));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    if (s.poruka.isEmpty()) {
      EXPECT_EQ(vrednost(linija.arg(u"UcinakPr")), Money::fromUnits(10));
      EXPECT_GT(vrednost(linija.arg(u"Bruto")), bruto);
      continue;
    }
    EXPECT_TRUE(m_pitanja.tekstovi().contains(s.poruka)) << poruke().toStdString();
    EXPECT_EQ(vrednost(linija.arg(u"UcinakPr")), Money());
    EXPECT_EQ(vrednost(linija.arg(u"Bruto")), bruto);
  }
}

// A deduction typed into the lines grid that takes more than the line's net
// is refused in words and not stored; one the net covers is stored, and the
// two deductions together are held to the net.
TEST_P(PutStopa, ADeductionAboveWhatTheLinePaysIsRefusedInTheGrid) {
  QTableView* grid = gridJednogRadnika();
  ASSERT_NE(grid, nullptr);
  const QString linija = QStringLiteral("SELECT %1 FROM Obracun WHERE Radnik = '0001'");
  const Money neto = vrednost(linija.arg(u"Neto"));
  ASSERT_GT(neto, Money::fromUnits(20));
  const Money iznad = neto - Money::fromUnits(10) + *Money::parse(u"0.01");
  const QByteArray iznadTekst = iznad.toPlainText(2).toLatin1();
  struct Slucaj {
    const char* polje;
    QByteArray uneto;
    Money obustave, sindikat;  ///< what the line then holds
    bool odbijeno;
  };
  const Slucaj slucajevi[] = {
      {"Obustave", "99999999,99", Money(), Money(), true},
      {"Obustave", "10", Money::fromUnits(10), Money(), false},
      // Beside the 10 already deducted, one cent more than the net leaves.
      {"Sindikat", iznadTekst, Money::fromUnits(10), Money(), true},
      {"Sindikat", "5", Money::fromUnits(10), Money::fromUnits(5), false},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.uneto.toStdString());
    m_pitanja.obrisi();
    upisiUGrid(*grid, "0001", s.polje, s.uneto.constData());
    QApplication::processEvents();
    EXPECT_EQ(vrednost(linija.arg(u"Obustave")), s.obustave);
    EXPECT_EQ(vrednost(linija.arg(u"Sindikat")), s.sindikat);
    EXPECT_EQ(vrednost(linija.arg(u"Neto")), neto);
    const bool recima = m_pitanja.tekstovi().size() == 1 &&
                        m_pitanja.tekstovi().front().startsWith(QLatin1String(s.polje)) &&
                        m_pitanja.tekstovi().front().contains(QStringLiteral("nije upisan"));
    EXPECT_EQ(recima, s.odbijeno) << poruke().toStdString();
  }
}

ORSEK_ON_EVERY_DATABASE(PutStopa);

}  // namespace
}  // namespace orsek::test
