// A new company's first month at the desk, through the main window as a new
// user works it: the run made, the payees' accounts typed in the
// contributions window on the municipality's rows alone, the bank typed into
// the bank table, the run's payment orders, and the surtax return looked at
// and left.

#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/frmMain.h"
#include "masterdata/prozori/frmDopr.h"
#include "masterdata/prozori/frmPrirez.h"
#include "presentation/grid/frmTabele.h"
#include "support/Kucanje.h"
#include "support/ModalWindow.h"
#include "support/SeceneKolone.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

/// The payee account typed for a contribution code: a sound account of its own.
QString racunDoprinosa(const QString& sifra) {
  return u"820-0000000000"_s + sifra + u"-22"_s;
}

class PutZaStolom : public KomandeMeseca<KomandeProzora> {
 protected:
  /// Two employees paid into their accounts at bank 510, one of them on a
  /// gross of 1,400, whose tax above the threshold the program keeps in a
  /// group of its own.
  void kompanija() {
    radnici(2);
    izvrsi(u"UPDATE Radnik SET Plata = ?, Koeficijent = ? WHERE Radnik = '0001'"_s,
           {Money::fromUnits(1400).toSqlValue(), Money::fromUnits(1).toSqlValue()});
    izvrsi(u"UPDATE Radnik SET NacinIsplate = '5', Banka = '510', TekuciRacun = '510-00000000' || Radnik || '-10'"_s);
  }

  /// "&3. Doprinosi" from the menu: an account typed into the "Žiro račun"
  /// cell of every row of the municipality 003, and the window closed.
  void racuniOpstine() {
    komanda("&3. Doprinosi");
    frmDopr* dopr = m_prozor->findChild<frmDopr*>();
    ASSERT_NE(dopr, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dopr));
    auto* grid = dopr->findChild<QTableView*>(u"grdDoprinosi"_s);
    ASSERT_NE(grid, nullptr);
    const QAbstractItemModel& m = *grid->model();
    int ziro = -1;
    for (int c = 0; c < m.columnCount(); ++c)
      if (m.headerData(c, Qt::Horizontal).toString() == u"Žiro račun"_s) ziro = c;
    ASSERT_GE(ziro, 0);
    int otkucano = 0;
    for (int red = 0; red < m.rowCount(); ++red) {
      if (m.index(red, 0).data().toString().trimmed() != u"003"_s) continue;
      UkucajUCeliju(*grid, m.index(red, ziro), racunDoprinosa(m.index(red, 1).data().toString().trimmed()));
      ++otkucano;
    }
    EXPECT_GT(otkucano, 0);
    // What was typed shows whole at once, not only once the window is opened again.
    EXPECT_EQ(SeceneKolone(*grid), QStringList());
    EXPECT_EQ(
        jedna(u"SELECT COUNT(*) FROM Doprinosi WHERE Opstina = '003' AND ziro_rac LIKE '820-0000000000%'"_s).toInt(),
        otkucano);
    dopr->close();
    QApplication::processEvents();
  }

  /// "&Banke" from the menu: bank 510 typed into the empty table as a new
  /// row, cell after cell with Enter.
  void bankaUTabeli() {
    bool prikazan = false;
    whenModalShown<frmTabele>([&](frmTabele& w) {
      prikazan = true;
      // The find label speaks as every other find label of the program does.
      EXPECT_EQ(w.Label1()->text(), u"Traži Banka"_s);
      QTableView* grid = w.grid();
      QTest::mouseClick(w.cmdNovi(), Qt::LeftButton);
      for (const QString& tekst :
           {u"510"_s, u"Crnogorska komercijalna banka AD"_s, u"Podgorica"_s, u"510-0000000000111-22"_s}) {
        QWidget* fokus = QApplication::focusWidget();
        if (fokus == nullptr || !grid->viewport()->isAncestorOf(fokus)) {
          QTest::keyClick(grid, tekst.at(0).toLatin1());
          QTest::keyClicks(QApplication::focusWidget(), tekst.mid(1));
        } else {
          QTest::keyClicks(fokus, tekst);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      }
      QApplication::processEvents();
      EXPECT_EQ(jedna(u"SELECT Naziv FROM Banke WHERE Banka = '510'"_s).toString(),
                u"Crnogorska komercijalna banka AD"_s);
      EXPECT_EQ(SeceneKolone(*grid), QStringList());
      w.reject();
    });
    komanda("&Banke");
    EXPECT_TRUE(prikazan);
  }

  QVariant jedna(const QString& sql, const QVariantList& p = {}) { return procitaj(baza(), sql, p); }
};

TEST_P(PutZaStolom, AccountsTypedOnTheMunicipalityPayTheProgramsOwnGroupsAndTheReturnClosesWithoutAsking) {
  kompanija();
  frmMain& f = prozorMeseca();
  noviObracun(f, QDate(2025, 12, 10));
  ASSERT_GT(f.broj(), 0) << m_pitanja.tekstovi().join(u'\n').toStdString();

  racuniOpstine();
  if (HasFatalFailure()) return;
  // The group of the tax above the threshold was made before the accounts
  // were typed, and holds none of its own.
  ASSERT_EQ(jedna(u"SELECT COUNT(*) FROM Doprinosi WHERE Opstina = '297' AND Doprinos IN ('001', '507') AND "
                  "COALESCE(ziro_rac, '') = ''"_s)
                .toInt(),
            2);
  bankaUTabeli();
  if (HasFatalFailure()) return;

  // The orders: nothing is named as lacking an account, and the tax and the
  // surtax of group 297 go to the accounts typed on the municipality.
  virmani(vbNo);
  for (const QString& t : m_pitanja.tekstovi()) EXPECT_FALSE(t.contains(u"račun primaoca"_s)) << t.toStdString();
  ASSERT_GT(iznos(u"SELECT Iznos FROM Doprinosi WHERE Opstina = '297' AND Doprinos = '001'"_s), Money())
      << "the run's tax above the threshold stands in group 297";
  for (const char* sifra : {"001", "507"}) {
    const QString racun = racunDoprinosa(QString::fromLatin1(sifra));
    EXPECT_GE(
        iznos(u"SELECT SUM(Iznos) FROM Virman WHERE ziro = ?"_s, {racun}),
        iznos(u"SELECT Iznos FROM Doprinosi WHERE Opstina = '297' AND Doprinos = ?"_s, {QString::fromLatin1(sifra)}))
        << sifra;
  }
  EXPECT_EQ(jedna(u"SELECT COUNT(*) FROM Virman WHERE ziro IS NULL OR ziro = ''"_s).toInt(), 0);

  // The surtax return looked at and left with "Izlaz": nothing was changed,
  // so nothing is asked; a field typed back to what it showed changes nothing
  // either. A changed one is asked about.
  for (const char* upisano : {static_cast<const char*>(nullptr), "isto", "Obala 3"}) {
    SCOPED_TRACE(upisano == nullptr ? "nothing typed" : upisano);
    m_pitanja.obrisi();
    bool prikazan = false;
    whenModalShown<frmPrirez>([&](frmPrirez& p) {
      prikazan = true;
      if (upisano != nullptr) {
        QLineEdit* adresa = p.polje(u"AdresaRadnika"_s);
        const QString bilo = adresa->text();
        adresa->setFocus();
        adresa->selectAll();
        Kucaj(adresa, qstrcmp(upisano, "isto") == 0 ? bilo + u"x"_s : QString::fromLatin1(upisano));
        if (qstrcmp(upisano, "isto") == 0) QTest::keyClick(adresa, Qt::Key_Backspace);
      }
      QTest::mouseClick(p.findChild<QPushButton*>(u"cmdPr1"_s), Qt::LeftButton);
    });
    komanda("&9. Prirez na porez");
    ASSERT_TRUE(prikazan);
    bool pitano = false;
    for (const QString& t : m_pitanja.tekstovi()) pitano = pitano || t.contains(u"Snimi izmene"_s);
    EXPECT_EQ(pitano, upisano != nullptr && qstrcmp(upisano, "Obala 3") == 0)
        << m_pitanja.tekstovi().join(u'\n').toStdString();
  }
}

ORSEK_ON_EVERY_DATABASE(PutZaStolom);

}  // namespace
}  // namespace orsek::test
