// The rates a command works by are the rates stored at that moment, through
// the main window on the blank company database: a rate saved in the
// contributions window while it stays open beside the run, or changed by
// another workstation, is the rate of the next run made, of the lines made
// again at the close and of what the close fills in.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/ZivotniTokObracuna.h"
#include "calculation/UcitajStope.h"
#include "masterdata/prozori/frmDopr.h"
#include "presentation/grid/TabelaModel.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace orsek::test {
namespace {

class StopeIzBaze : public KomandeMeseca<KomandeProzora> {
 protected:
  /// Types `stopa` into the rate cell of the row of group `opstina` and code
  /// `doprinos` of the open contributions window, as the user does (the
  /// cell's editor, Enter).
  void upisiStopu(frmDopr& dopr, const char* opstina, const char* doprinos, const char* stopa) {
    QTableView& grid = *dopr.grid();
    auto* proxy = qobject_cast<QAbstractProxyModel*>(grid.model());
    auto* model = qobject_cast<TabelaModel*>(proxy != nullptr ? proxy->sourceModel() : grid.model());
    ASSERT_NE(model, nullptr);
    const auto kolona = [model](const char* polje) {
      for (int k = 0; k < model->columnCount(); ++k)
        if (model->polje(k).compare(QLatin1String(polje), Qt::CaseInsensitive) == 0) return k;
      return -1;
    };
    QModelIndex celija;
    for (int r = 0; r < grid.model()->rowCount() && !celija.isValid(); ++r) {
      const QModelIndex red = proxy != nullptr ? proxy->mapToSource(proxy->index(r, 0)) : grid.model()->index(r, 0);
      if (model->vrednost(red.row(), kolona("Opstina")).toString().trimmed() == QLatin1String(opstina) &&
          model->vrednost(red.row(), kolona("Doprinos")).toString().trimmed() == QLatin1String(doprinos))
        celija = grid.model()->index(r, kolona("Stopa"));
    }
    ASSERT_TRUE(celija.isValid()) << opstina << '/' << doprinos;
    grid.scrollTo(celija);
    grid.setCurrentIndex(celija);
    QTest::keyClick(&grid, Qt::Key_F2);
    // The cell's editor, whichever window the desktop has active.
    const QList<QLineEdit*> editori = grid.viewport()->findChildren<QLineEdit*>();
    const auto otvoren = std::find_if(editori.begin(), editori.end(), [](QLineEdit* e) { return e->isVisible(); });
    ASSERT_NE(otvoren, editori.end()) << opstina << '/' << doprinos;
    QLineEdit* editor = *otvoren;
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromLatin1(stopa));
    QTest::keyClick(editor, Qt::Key_Return);
    // The closed editor goes, so that the next cell's is the only one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  Money stopa(const char* doprinos) {
    return iznos(QStringLiteral("SELECT Stopa FROM Doprinosi WHERE Opstina = '003' AND Doprinos = ?"),
                 {QString::fromLatin1(doprinos)});
  }
  int brojLinija(int broj) {
    return procitaj(baza(), QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = ?"), {broj}).toInt();
  }

  /// Every line of run `broj` carries the pension rate `pio` on its gross.
  void linijePoStopi(int broj, const Money& pio) {
    ASSERT_EQ(brojLinija(broj), 2) << m_pitanja.tekstovi().join(u'\n').toStdString();
    for (const char* radnik : {"0001", "0002"}) {
      SCOPED_TRACE(radnik);
      EXPECT_EQ(linija("PIO", broj, radnik), pio);
      EXPECT_EQ(linija("PioIznos", broj, radnik), linija("Bruto", broj, radnik).percent(pio).rounded(2));
    }
  }

  /// The close of run `broj` filled its report with the surtax `prirez`: of
  /// every row that carries a tax, that share of it.
  void prirezIzvestaja(int broj, const Money& prirez) {
    Recordset rs;
    ASSERT_TRUE(rs.open(baza(),
                        QStringLiteral("SELECT Radnik, OsnovID, Porez, Prirez FROM IOPPD WHERE Broj = ? AND "
                                       "Porez <> 0 ORDER BY Radnik, OsnovID"),
                        {broj}));
    ASSERT_FALSE(rs.eof()) << "the run's pay carries a tax";
    for (; !rs.eof(); rs.moveNext())
      EXPECT_EQ(rs.money(u"Prirez"), rs.money(u"Porez").percent(prirez).rounded(2))
          << rs.text(u"Radnik").toStdString() << " " << rs.integer(u"OsnovID");
  }

  void setUpZarade() {
    radnici(2);
    // A pay above the tax-free part, so that the report carries a tax.
    izvrsi(QStringLiteral("UPDATE Radnik SET Koeficijent = 10"));
  }
};

// The window stays open (it is not modal) while runs are made and closed:
// what is saved in it is the rate of every command from then on.
TEST_P(StopeIzBaze, ARateSavedInTheOpenContributionsWindowIsTheNextRunsAndItsClosesRate) {
  setUpZarade();
  frmMain& f = prozorMeseca();
  stavkaMenija(f, QStringLiteral("&3. Doprinosi"))->trigger();
  frmDopr* dopr = f.findChild<frmDopr*>();
  ASSERT_NE(dopr, nullptr);
  ASSERT_TRUE(dopr->isVisible());

  noviObracun(f, QDate(2025, 3, 10));
  linijePoStopi(1, Money::fromUnits(10));

  // Saved beside the open run: its close fills the report by the surtax
  // stored now, and the next run is made by the pension rate stored now.
  upisiStopu(*dopr, "003", "101", "12");
  upisiStopu(*dopr, "003", "507", "15");
  ASSERT_EQ(stopa("101"), Money::fromUnits(12)) << m_pitanja.tekstovi().join(u'\n').toStdString();
  ASSERT_EQ(stopa("507"), Money::fromUnits(15));
  ASSERT_TRUE(dopr->isVisible()) << "the window is still open";

  zakljuci(f);
  prirezIzvestaja(1, Money::fromUnits(15));
  noviObracun(f, QDate(2025, 4, 10));
  linijePoStopi(2, Money::fromUnits(12));
  EXPECT_FALSE(m_pitanja.tekstovi().contains(kStopeNisuUcitane));

  // The close's recapitulation wrote the groups' amounts into the window's
  // rows; coming back to the window reads them again, so a rate typed now is
  // saved, not refused as changed by another computer.
  QEvent aktiviran(QEvent::WindowActivate);
  QApplication::sendEvent(dopr, &aktiviran);
  m_pitanja.obrisi();
  upisiStopu(*dopr, "003", "101", "11");
  EXPECT_EQ(stopa("101"), Money::fromUnits(11)) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  zakljuci(f);
  noviObracun(f, QDate(2025, 5, 10));
  linijePoStopi(3, Money::fromUnits(11));
  dopr->close();
}

// Another workstation changes the rates while this one has the run on
// screen: the lines the close makes again, the report it fills and the next
// run are made by the rates it stored.
TEST_P(StopeIzBaze, ARateChangedByAnotherWorkstationIsTheNextCommandsRate) {
  setUpZarade();
  frmMain& f = prozorMeseca();
  noviObracun(f, QDate(2025, 3, 10));
  linijePoStopi(1, Money::fromUnits(10));

  Connection drugi(connectionString());
  ASSERT_TRUE(drugi.open()) << drugi.lastErrorText().toStdString();
  for (const char* sql : {"UPDATE Doprinosi SET Stopa = 12 WHERE Opstina = '003' AND Doprinos = '101'",
                          "UPDATE Doprinosi SET Stopa = 15 WHERE Opstina = '003' AND Doprinos = '507'"})
    ASSERT_TRUE(drugi.execute(QString::fromLatin1(sql))) << sql << ": " << drugi.lastErrorText().toStdString();
  ASSERT_TRUE(drugi.execute(QStringLiteral("UPDATE Radnik SET DatumZaposlenja = ? WHERE Radnik = '0001'"),
                            {QDate(2025, 2, 15)}));

  // The close makes 0001's line again, by its card and the rates stored now;
  // 0002's line stays as it was made.
  m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjeLinijeVanKartice).section(u':', 0, 0), vbYes);
  zakljuci(f);
  EXPECT_TRUE(m_pitanja.tekstovi().join(u'\n').contains(QStringLiteral("ponovo naprave")))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(linija("PIO", 1, "0001"), Money::fromUnits(12));
  EXPECT_EQ(linija("PioIznos", 1, "0001"), linija("Bruto", 1, "0001").percent(Money::fromUnits(12)).rounded(2));
  EXPECT_EQ(linija("PIO", 1, "0002"), Money::fromUnits(10));
  prirezIzvestaja(1, Money::fromUnits(15));

  ASSERT_TRUE(
      drugi.execute(QStringLiteral("UPDATE Doprinosi SET Stopa = 11 WHERE Opstina = '003' AND Doprinos = '101'")));
  noviObracun(f, QDate(2025, 4, 10));
  linijePoStopi(2, Money::fromUnits(11));
  EXPECT_FALSE(m_pitanja.tekstovi().contains(kStopeNisuUcitane));
}

ORSEK_ON_EVERY_DATABASE(StopeIzBaze);

}  // namespace
}  // namespace orsek::test
