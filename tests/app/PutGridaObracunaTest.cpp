// The run grid as a new user works it on the program's blank company: every
// number a line cannot hold, typed into every editable cell and left with
// Enter, Tab or Esc, is refused in the program's words naming the cell and
// leaves the cell, the line and the window as they were; "Stimulans %" set
// back to 0 takes its bonus away; the totals row shows the run's sums after
// every command that leaves the run on screen; and a bonus run's line that
// pays nothing shows no tax.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "OdustanakOdBaze.h"
#include "app/LinijeObracunaModel.h"
#include "app/RekapitulacijaProzora.h"
#include "app/frmMain.h"
#include "app/frmNeto.h"
#include "foundation/Globals.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/frmIzvestaji.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;

namespace orsek::test {
namespace {

class PutGridaObracuna : public KomandeMeseca<KomandeProzora> {
 protected:
  /// Employees on an agreed gross of 1,400, which pays tax, paid into their
  /// own accounts, and the window
  /// on the company, shown as the program starts it, with the first run of
  /// December 2025 made.
  frmMain& prviObracun(int radnika) {
    radnici(radnika);
    izvrsi(u"UPDATE Radnik SET Plata = ?, Koeficijent = ?"_s,
           {Money::fromUnits(1400).toSqlValue(), Money::fromUnits(1).toSqlValue()});
    racuniZaVirmane();
    m_podesavanja.gKumulativ3 = true;
    frmMain& f = prikaziProzorNaBazi();
    noviObracun(f, QDate(2025, 12, 10));
    EXPECT_EQ(f.broj(), 1) << poruke().toStdString();
    return f;
  }
  QTableView& grid(frmMain& f) { return *f.findChild<QTableView*>(u"grid"_s); }
  /// Every stored field of an employee's line of run `broj`, as text.
  QString stanjeLinije(int broj, const char* radnik) {
    Recordset rs;
    EXPECT_TRUE(
        rs.open(baza(), u"SELECT * FROM Obracun WHERE Broj = ? AND Radnik = ?"_s, {broj, QString::fromLatin1(radnik)}));
    QStringList t;
    for (int i = 0; !rs.eof() && i < rs.fieldCount(); ++i) t << rs.fieldName(i) + u'=' + rs.value(i).toString();
    return t.join(u'|');
  }
  QString poruke() const { return m_pitanja.tekstovi().join(u'\n'); }
};

// The columns whose value the line calculation works out itself, over
// whatever was typed: a number typed there may be taken back without a word.
const std::set<QString> kIzracunate{u"Naknade"_s,          u"Ukupno"_s,    u"StazIznos"_s,      u"Granica"_s,
                                    u"PorezFiksno"_s,      u"Porez"_s,     u"PIOIznos"_s,       u"ZdravstvoIznos"_s,
                                    u"NezaposleniIznos"_s, u"Doprinosi"_s, u"BrutoTopliObrok"_s};
// Amounts that may stand below 0: those the calculation works out and the
// incentive, which a cut of pay makes negative.
const std::set<QString> kIspodNule{u"Naknade"_s,     u"Ukupno"_s, u"StazIznos"_s,       u"Granica"_s,
                                   u"PorezFiksno"_s, u"Porez"_s,  u"PIOIznos"_s,        u"ZdravstvoIznos"_s,
                                   u"Doprinosi"_s,   u"Ucinak"_s, u"NezaposleniIznos"_s};

TEST_P(PutGridaObracuna, EveryNumberALineCannotHoldIsRefusedInWordsNamingItsCell) {
  frmMain& f = prviObracun(1);
  ASSERT_FALSE(HasFailure());
  QTableView& g = grid(f);
  QAbstractItemModel& model = *g.model();
  const QString vrednosti[] = {QString(), u"   "_s, u"-5"_s, u"0"_s, u"1e12"_s, u"70000"_s, u"abc"_s};
  int obidjenih = 0;
  for (int kolona = 0; kolona < model.columnCount(); ++kolona) {
    const QModelIndex celija = model.index(0, kolona);
    const KolonaLinije& k = KoloneLinija()[static_cast<size_t>(kolona)];
    if (g.isColumnHidden(kolona) || !(model.flags(celija) & Qt::ItemIsEditable)) continue;
    if (!(celija.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight)) continue;  // text and yes/no
    ++obidjenih;
    const QString polje = QString::fromLatin1(k.polje);
    const QString naslov = QString::fromUtf8(k.naslov).trimmed();
    const bool sati = polje.endsWith(u"Sati"_s);
    const bool stopa =
        QStringList{u"StazProcenat"_s, u"StopaPoreza"_s, u"PIO"_s, u"Zdravstvo"_s, u"Nezaposleni"_s, u"UcinakPr"_s}
            .contains(polje);
    for (const QString& vrednost : vrednosti)
      for (const Qt::Key taster : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Escape}) {
        SCOPED_TRACE(QStringLiteral("%1 \"%2\" key %3").arg(naslov, vrednost).arg(taster).toStdString());
        const QString linijaPre = stanjeLinije(1, "0001");
        const QVariant celijaPre = celija.data();
        m_pitanja.obrisi();
        aktiviraj(f);
        g.setFocus();
        g.setCurrentIndex(celija);
        g.edit(celija);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor != nullptr && editor != &g && g.isAncestorOf(editor));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, vrednost);
        QTest::keyClick(editor, taster);
        QApplication::processEvents();
        if (QWidget* jos = QApplication::focusWidget(); jos != nullptr && g.viewport()->isAncestorOf(jos))
          QTest::keyClick(jos, Qt::Key_Escape);
        const QString linijaPosle = stanjeLinije(1, "0001");
        const QStringList recima = m_pitanja.tekstovi();
        EXPECT_TRUE(m_pitanja.greske().empty()) << poruke().toStdString();
        EXPECT_FALSE(poruke().contains(u"Greska br"_s, Qt::CaseInsensitive)) << poruke().toStdString();
        EXPECT_TRUE(f.isVisible());
        if (taster == Qt::Key_Escape) {
          EXPECT_EQ(linijaPosle, linijaPre);
          EXPECT_TRUE(recima.isEmpty()) << poruke().toStdString();
          continue;
        }
        // Whatever is told names the cell.
        const QString tekst = recima.join(u'\n');
        if (!recima.isEmpty()) EXPECT_TRUE(tekst.contains(naslov)) << tekst.toStdString();
        if (tekst.contains(u"kakvo je bilo"_s) || tekst.contains(u"nije upisan"_s)) {
          // Refused: the line and the cell keep what they held, and the
          // window stands on the cell.
          EXPECT_EQ(linijaPosle, linijaPre);
          EXPECT_EQ(celija.data(), celijaPre);
          EXPECT_EQ(g.currentIndex(), celija);
          continue;
        }
        // Taken (or worked out again, or the cell held it already): only
        // what a line holds.
        const bool prazno = vrednost.trimmed().isEmpty();
        const bool uzeto = vrednost == u"0"_s || (prazno && sati) || kIzracunate.count(polje) > 0 ||
                           (vrednost == u"-5"_s && kIspodNule.count(polje) > 0) ||
                           (vrednost == u"70000"_s && !sati && !stopa);
        EXPECT_TRUE(uzeto) << "taken: " << linijaPosle.toStdString() << "\n" << poruke().toStdString();
      }
  }
  EXPECT_GT(obidjenih, 40);
  // Nothing a payroll cannot hold was stored.
  EXPECT_EQ(iznos(u"SELECT COUNT(*) FROM Obracun WHERE UcinakPr < 0 OR UcinakPr > 100 OR StazProcenat > 100 OR "
                  "PIO > 100 OR RedovanRad < 0 OR Godisnji < 0 OR Osnovica < 0 OR Obustave < 0 OR Sindikat < 0 OR "
                  "TopliObrok < 0 OR NetoPutniTroskovi < 0 OR Telefon < 0 OR UpravniOdbor < 0 OR "
                  "RazlikaDoMinimalca < 0 OR RedovanRadSati < 0 OR RedovanRadSati > 744"_s),
            Money());
}

// A percentage of the incentive gives its own amount, and 0 gives none: the
// line is back where it was.
TEST_P(PutGridaObracuna, StimulansBackToZeroTakesItsBonusAway) {
  frmMain& f = prviObracun(1);
  ASSERT_FALSE(HasFailure());
  const Money bruto = linija("Bruto", 1, "0001");
  upisiUGrid(grid(f), "0001", "UcinakPr", "10");
  const Money deset = linija("Ucinak", 1, "0001");
  EXPECT_GT(deset, Money());
  upisiUGrid(grid(f), "0001", "UcinakPr", "20");
  EXPECT_EQ(linija("Ucinak", 1, "0001"), deset + deset);
  upisiUGrid(grid(f), "0001", "UcinakPr", "0");
  EXPECT_EQ(linija("Ucinak", 1, "0001"), Money());
  EXPECT_EQ(linija("Bruto", 1, "0001"), bruto);
  // A typed amount stands beside no percentage.
  upisiUGrid(grid(f), "0001", "Ucinak", "80");
  EXPECT_EQ(linija("Bruto", 1, "0001"), bruto + Money::fromUnits(80));
  EXPECT_TRUE(m_pitanja.greske().empty()) << poruke().toStdString();
}

// The totals row, once summed, shows the run's sums after the entry
// window left with Esc, the orders, F12 given up and the close.
TEST_P(PutGridaObracuna, TheTotalsRowShowsTheRunsSumsAfterEveryCommandThatKeepsTheRun) {
  frmMain& f = prviObracun(2);
  ASSERT_FALSE(HasFailure());
  auto* zbirovi = f.findChild<QTableView*>(u"gridZbirovi"_s);
  ASSERT_NE(zbirovi, nullptr);
  const int bruto = kolonaLinija("Bruto");
  const auto proveri = [&](const char* posle) {
    SCOPED_TRACE(posle);
    const Money zbir = iznos(u"SELECT SUM(Bruto) FROM Obracun WHERE Broj = 1"_s);
    ASSERT_GT(zbir, Money());
    EXPECT_EQ(zbirovi->model()->index(0, bruto).data().toString(),
              f.podaci().linije().tekstVrednosti(QVariant::fromValue(zbir), bruto));
  };
  QTest::mouseClick(f.findChild<QPushButton*>(u"cmdSum"_s), Qt::LeftButton);
  proveri("the sum");

  uProzoruRadnika(f, "0001", [](frmNeto& prozor) { QTest::keyClick(&prozor, Qt::Key_Escape); });
  proveri("the entry window's Esc");

  virmani(kNaciniVirmana[0].odgovor);
  proveri("the orders");

  {
    // The recapitulation printed from the report definitions the program ships.
    QTemporaryDir definicije;
    const QString bio = gPutBaze;
    gPutBaze = definicije.path();
    ASSERT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
    QPointer<frmIzvestaji> izvestaj;
    f.rekapitulacija().pauza = 0;
    f.rekapitulacija().noviIzvestaj = [&izvestaj] { return izvestaj = frmIzvestaji::novi(); };
    m_pitanja.dodajOdgovor(vbYes);
    komanda("&1. Rekapitulacija");
    EXPECT_TRUE(izvestaj && izvestaj->isVisible()) << poruke().toStdString();
    if (izvestaj) izvestaj->close();
    f.rekapitulacija().noviIzvestaj = nullptr;
    gPutBaze = bio;
  }
  proveri("the recapitulation");

  OdustaniOdDrugeBaze(f);
  EXPECT_EQ(f.broj(), 1);
  proveri("F12 given up");

  zakljuci(f);
  proveri("the close");
  EXPECT_TRUE(m_pitanja.greske().empty()) << poruke().toStdString();
}

// A bonus run of the month pays one person a bonus and the other nothing:
// the line that pays nothing shows no tax at all, the bonus's line the
// month's tax less what the first run paid.
TEST_P(PutGridaObracuna, ABonusRunsLineThatPaysNothingShowsNoTax) {
  frmMain& f = prviObracun(2);
  ASSERT_FALSE(HasFailure());
  zakljuci(f);
  kasnijiObracun(f, QDate(2025, 12, 10));
  ASSERT_EQ(f.broj(), 2);
  upisiUGrid(grid(f), "0001", "Ucinak", "150");
  ASSERT_GT(linija("Porez", 1, "0002"), Money()) << "the first run paid tax";
  EXPECT_EQ(linija("Ukupno", 2, "0002"), Money());
  EXPECT_EQ(linija("Porez", 2, "0002"), Money());
  EXPECT_EQ(linija("PorezFiksno", 2, "0002"), Money());
  EXPECT_EQ(celijaGrida(grid(f), "0002", "PorezFiksno").data().toString(), u"0,00"_s);
  EXPECT_EQ(linija("Porez", 2, "0001"),
            porezMeseca2025(linija("Ukupno", 1, "0001") + linija("Ukupno", 2, "0001")) - linija("Porez", 1, "0001"));
}

ORSEK_ON_EVERY_DATABASE(PutGridaObracuna);

}  // namespace
}  // namespace orsek::test
