// The payment orders from the demo company: "&2. Virmani" on the last run,
// the payment-order window, and the e-banking file of its orders.

#include "GlavniProzorTestPomoc.h"
#include "app/DemoFirma.h"
#include "app/frmMain.h"
#include "foundation/Firma.h"
#include "foundation/Money.h"
#include "foundation/Paths.h"
#include "foundation/Recordset.h"
#include "masterdata/prozori/frmRadnici.h"
#include "masterdata/prozori/frmRadnik1.h"
#include "payments/IzvozNalogaXml.h"
#include "payments/VirmaniObracuna.h"
#include "payments/prozori/frmVirman.h"
#include "recap/RekapitulacijaDoprinosa.h"
#include "support/Kucanje.h"
#include "support/ModalWindow.h"
#include "support/SeceneKolone.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class VirmaniNaDemou : public ProzorNaDemou {
 protected:
  void SetUp() override {
    ProzorNaDemou::SetUp();
    if (HasFatalFailure()) return;
    m_broj = vrednost(QStringLiteral("SELECT MAX(Broj) FROM Obracun0")).toInt();
    Recordset firma;
    ASSERT_TRUE(firma.open(db(), QStringLiteral("SELECT * FROM Firma")));
    UcitajFirmu(&firma);
  }

  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<frmVirman*>(w) != nullptr) w->close();
    QApplication::processEvents();
    qputenv("ORSEK_HOME", m_staraKuca);
    ProzorNaDemou::TearDown();
  }

  /// Runs a command of the main window through its menu item.
  void komanda(frmMain& f, const QString& meni, const QString& stavka) {
    for (QAction* m : f.menuBar()->actions()) {
      if (m->text() != meni) continue;
      for (QAction* a : m->menu()->actions()) {
        if (a->text() != stavka) continue;
        ASSERT_TRUE(a->isEnabled()) << stavka.toStdString();
        a->trigger();
        return;
      }
    }
    FAIL() << "no menu item " << stavka.toStdString();
  }

  /// "&2. Virmani" from the menu, the run's orders made anew one per payee
  /// with the month's IOPPD report filled first; the orders' window.
  frmVirman* virmaniObracuna(frmMain& f) {
    frmVirman* prozor = nullptr;
    f.pripremiVirman = [&prozor](frmVirman& v) { prozor = &v; };
    m_pitanja.dodajOdgovor(vbYes);  // "Upis obracuna u virmane"
    m_pitanja.dodajOdgovor(vbNo);   // "Pojedinačno"
    m_pitanja.dodajOdgovor(vbYes);  // the month's IOPPD report is filled from the run first
    komanda(f, QStringLiteral("Iz&vestaji"), QStringLiteral("&2. Virmani"));
    f.pripremiVirman = nullptr;
    return prozor;
  }

  /// The working connection while the window holds the database.
  Connection& k() { return *gKonekcija; }

  QVariant jedna(const QString& sql, const QVariantList& p = {}) {
    const std::optional<QVariant> v = k().scalar(sql, p);
    EXPECT_TRUE(v.has_value()) << sql.toStdString() << ": " << k().lastErrorText().toStdString();
    return v.value_or(QVariant());
  }

  Money zbir(const QString& sql, const QVariantList& p = {}) {
    Recordset rs;
    EXPECT_TRUE(rs.open(k(), sql, p)) << k().lastErrorText().toStdString();
    Money s;
    for (; !rs.eof(); rs.moveNext()) s += rs.money(u"Iznos");
    return s;
  }

  int m_broj = 0;
  QByteArray m_staraKuca = qgetenv("ORSEK_HOME");
  QTemporaryDir m_kuca;
};

TEST_P(VirmaniNaDemou, OrdersOfTheLastRunAddUpToTheRecapitulationAndTheNetAndGoToTheBank) {
  frmMain& f = ucitajProzor();
  // The payment accounts of the contribution rows, as the accountant keeps
  // them; the amounts come from the recapitulation the orders run first.
  ASSERT_TRUE(k().execute(QStringLiteral(
      "UPDATE Doprinosi SET ziro_rac = '820-0000000001111-22' WHERE ziro_rac IS NULL OR ziro_rac = ''")));
  // The orders recapitulate the run first: its question about the month's report is asked.
  frmVirman* prozor = virmaniObracuna(f);
  EXPECT_TRUE(m_pitanja.tekstovi().contains(QString::fromUtf8(kPitanjePopuniIOPPD)) ||
              m_pitanja.tekstovi().contains(QString::fromUtf8(kPitanjePonovoPopuniIOPPD)))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  ASSERT_NE(prozor, nullptr);
  EXPECT_TRUE(prozor->isVisible());
  EXPECT_FALSE(prozor->isModal());

  const Money doprinosi = zbir(QStringLiteral("SELECT Iznos FROM Doprinosi"));
  const Money neto =
      zbir(QStringLiteral("SELECT Neto - Sindikat - Obustave AS Iznos FROM Obracun WHERE Broj = ?"), {m_broj});
  EXPECT_FALSE(doprinosi.isZero());
  EXPECT_EQ(zbir(QStringLiteral("SELECT Iznos FROM Virman WHERE sifra1 <> '151'")), doprinosi);
  EXPECT_EQ(zbir(QStringLiteral("SELECT Iznos FROM Virman WHERE sifra1 = '151'")), neto);
  const int linija =
      jedna(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = ? AND Neto <> 0"), {m_broj}).toInt();
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM Virman WHERE sifra1 = '151'")).toInt(), linija)
      << "every demo employee is paid into an own account";
  EXPECT_EQ(prozor->rs().recordCount(), jedna(QStringLiteral("SELECT COUNT(*) FROM Virman")).toInt());
  // The orders' columns, the date among them, show their captions and values
  // whole once the user opens the grid's pane (the window opens on the detail).
  auto* grid = prozor->findChild<QTableView*>(QStringLiteral("grid"));
  ASSERT_NE(grid, nullptr);
  QTabBar* trake = prozor->findChild<QTabWidget*>(QStringLiteral("tbsOpcije"))->tabBar();
  QTest::mouseClick(trake, Qt::LeftButton, {}, trake->tabRect(0).center());
  ASSERT_EQ(trake->currentIndex(), 0);
  EXPECT_EQ(SeceneKolone(*grid), QStringList());

  // The e-banking file of these orders, from a sample pattern.
  qputenv("ORSEK_HOME", m_kuca.path().toUtf8());
  QFile::copy(QStringLiteral(ORSEK_TEST_PAYMENTS_DIR "/pmtorderrq.tmpl"), joinPath(m_kuca.path(), "pmtorderrq.tmpl"));
  const QString izlaz = joinPath(m_kuca.path(), QStringLiteral("Nalozi demo"));
  // The window asks through the main window's answers: the file's name
  // typed, and Yes to exporting the others should some order be refused.
  m_pitanja.obrisi();
  m_pitanja.dodajUnos(izlaz);
  m_pitanja.odgovoriNa(QStringLiteral("Ovi obeleženi nalozi se ne mogu izvesti"), vbYes);
  prozor->IzvozNalogaXml();
  const QStringList poruke = m_pitanja.tekstovi();
  EXPECT_EQ(m_pitanja.tekstovi(Izreceno::Vrsta::Unos),
            QStringList{QStringLiteral("Unesite tačnu pitanju fajla za izvoz naloga")});
  ASSERT_TRUE(QFile::exists(izlaz + QStringLiteral(".xml"))) << poruke.join(u'\n').toStdString();
  EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), izlaz + QStringLiteral(".xml")}),
            0);
  EXPECT_TRUE(poruke.last().contains(QStringLiteral("Izvezeno %1 naloga").arg(prozor->rs().recordCount())))
      << poruke.join(u'\n').toStdString();
}

TEST_P(VirmaniNaDemou, CancelInTheQuestionHowKeepsTheOrdersThereAre) {
  izvrsi(QStringLiteral("INSERT INTO Virman (ok, Iznos, naz1) VALUES (?, 10, 'staro')"), {true});
  frmMain& f = ucitajProzor();
  f.pripremiVirman = [](frmVirman&) {};
  m_pitanja.dodajOdgovor(vbYes);
  m_pitanja.dodajOdgovor(vbCancel);
  f.mnuIzv_Click(1);
  EXPECT_EQ(jedna(QStringLiteral("SELECT naz1 FROM Virman")).toString(), QStringLiteral("staro"));
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM Virman")).toInt(), 1);
}

// The orders' grid, "1. Tabela": a "Za štampu" cell emptied and committed by
// Enter is refused, whichever key answers the refusal and with Enter pressed
// once more on the grid; the window stays and the order keeps its mark.
TEST_P(VirmaniNaDemou, AnEmptiedPrintMarkIsRefusedAndKeptWhicheverKeyAnswersTheRefusal) {
  frmMain& f = prikaziProzorNaBazi();
  frmVirman* prozor = virmaniObracuna(f);
  ASSERT_NE(prozor, nullptr);
  // The orders' window asks through the main window's answers: from here on
  // they are the program's own message box, which the keys answer.
  f.postaviPitanja(&PorukomPrograma());
  QPointer<frmVirman> ziv(prozor);
  aktiviraj(*prozor);
  // The tab "1. Tabela", clicked.
  auto* tabovi = prozor->findChild<QTabWidget*>(QStringLiteral("tbsOpcije"));
  ASSERT_NE(tabovi, nullptr);
  QTest::mouseClick(tabovi->tabBar(), Qt::LeftButton, {}, tabovi->tabBar()->tabRect(0).center());
  auto* grid = prozor->findChild<QTableView*>(QStringLiteral("grid"));
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->isVisible());
  QAbstractItemModel& model = *grid->model();
  ASSERT_GT(model.rowCount(), 0);
  const int ok = prozor->rs().fieldIndex(u"ok");
  const auto celija = [&model, ok] { return model.index(0, ok); };
  const QVariant staro = celija().data();
  const QString upit = QStringLiteral("SELECT ok FROM Virman WHERE ID = ?");
  const QVariant id = model.index(0, prozor->rs().fieldIndex(u"ID")).data();
  const QVariant staroUBazi = jedna(upit, {id});

  for (const Qt::Key odgovor : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab}) {
    SCOPED_TRACE(QKeySequence(odgovor).toString().toStdString());
    aktiviraj(*prozor);
    grid->setFocus();
    grid->setCurrentIndex(celija());
    QTest::keyClick(grid, Qt::Key_F2);
    QPointer<QWidget> editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != grid && grid->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    // The refusal is answered with the key by the user's hand; a key that
    // leaves it open (Tab) is followed by Esc.
    QString poruka;
    QTimer odgovarac;
    odgovarac.setInterval(10);
    QObject::connect(&odgovarac, &QTimer::timeout, [&] {
      QPointer<QWidget> w = QApplication::activeModalWidget();
      if (w == nullptr || !w->isVisible()) return;
      odgovarac.stop();
      for (const QLabel* l : w->findChildren<QLabel*>()) poruka += l->text();
      QWidget* fokus = QApplication::focusWidget();
      QTest::keyClick(fokus != nullptr && w->isAncestorOf(fokus) ? fokus : w.data(), odgovor);
      if (w && w->isVisible()) QTest::keyClick(w, Qt::Key_Escape);
      EXPECT_TRUE(!w || !w->isVisible());
    });
    odgovarac.start();
    // Press and release go where the focus is, as a keyboard's do.
    QTest::keyPress(editor, Qt::Key_Return);
    QTest::keyRelease(editor ? editor.data() : QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(poruka.contains(QStringLiteral("Polje Da/Ne ne može ostati prazno"))) << poruka.toStdString();
    ASSERT_TRUE(ziv);
    // Enter once more, where the window left the keyboard.
    aktiviraj(*prozor);
    QWidget* fokus = QApplication::focusWidget();
    ASSERT_TRUE(fokus != nullptr && prozor->isAncestorOf(fokus));
    QTest::keyClick(fokus, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(ziv);
    EXPECT_TRUE(prozor->isVisible());
    EXPECT_EQ(celija().data(), staro);
    EXPECT_EQ(jedna(upit, {id}), staroUBazi);
  }
}

ORSEK_ON_EVERY_DATABASE(VirmaniNaDemou);

/// A new company made from the blank database: its employees typed into the
/// card through the register, its run made with the main window's button.
class VirmaniNoveFirme : public KomandeProzora {
 protected:
  /// Types employees into the card, one after the other, "&Novi" in the
  /// register for each; `banka` goes into the bank box. The card's refusals
  /// are told through the main window's answers, which forget what came before.
  void unesiRadnike(frmMain& f, const QStringList& prezimena, const QString& banka) {
    m_pitanja.obrisi();
    f.prikazRadnika = [&](frmRadnici& r) {
      for (const QString& prezime : prezimena) {
        whenModalShown<frmRadnik1>([&](frmRadnik1& e) {
          for (const auto& [kolona, tekst] : {std::pair{"Prezime", prezime},
                                              {"Ime", QStringLiteral("Ana")},
                                              {"Plata", QStringLiteral("1500")},
                                              {"NacinIsplate", QStringLiteral("2")},
                                              {"Banka", banka}}) {
            QLineEdit* box = e.polje(QString::fromLatin1(kolona));
            box->setFocus();
            box->selectAll();
            Kucaj(box, tekst);
            QTest::keyClick(box, Qt::Key_Return);
          }
          QTest::mouseClick(e.findChild<QPushButton*>(QStringLiteral("cmdUpis")), Qt::LeftButton);
        });
        QTest::mouseClick(r.findChild<QPushButton*>(QStringLiteral("cmdNovi")), Qt::LeftButton);
      }
    };
    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("cmdRadnik")), Qt::LeftButton);
  }
  /// "&2. Virmani", answered Yes, then "Zbirno", Yes to filling the month's
  /// IOPPD report, then `naPitanje` to the question about what lacks; the
  /// orders' window is closed again.
  void virmani(int naPitanje) {
    m_prozor->pripremiVirman = [](frmVirman&) {};
    m_pitanja.obrisi();
    m_pitanja.odgovoriNa(QString::fromUtf8(kUpozorenjeBezRacuna).trimmed(), naPitanje);
    // The month's report is filled from the run, so that the recapitulation has its amounts.
    m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuniIOPPD), vbYes);
    m_pitanja.dodajOdgovor(vbYes);
    m_pitanja.dodajOdgovor(vbYes);
    komanda("&2. Virmani");
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<frmVirman*>(w) != nullptr) w->close();
  }
  QVariant jedna(const QString& sql, const QVariantList& p = {}) { return procitaj(baza(), sql, p); }
  void izvrsi(const QString& sql) { ASSERT_TRUE(baza().execute(sql)) << baza().lastErrorText().toStdString(); }
};

TEST_P(VirmaniNoveFirme, OrdersOfANewCompanyNameWhatLacksAnAccountFirstAndHaveAccountsOnceItIsEntered) {
  frmMain& f = prikaziProzorNaBazi();
  // The bank of the card is refused in words while the bank table does not have it.
  unesiRadnike(f, {QStringLiteral("Đukanović"), QStringLiteral("Šćepanović")}, QStringLiteral("510"));
  ASSERT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM Radnik")).toInt(), 2);
  const QStringList poruke = m_pitanja.tekstovi();
  ASSERT_EQ(poruke.size(), 2) << poruke.join(u'\n').toStdString();
  EXPECT_TRUE(poruke[0].contains(QStringLiteral("Banka \"510\" nije u šifarniku banaka"))) << poruke[0].toStdString();
  EXPECT_TRUE(poruke[0].contains(QStringLiteral("Matični podaci → Banke")));
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM Radnik WHERE Banka = '510'")).toInt(), 0);

  // The month's run, made with the button as the user makes it.
  QPushButton* novi = f.findChild<QPushButton*>(QStringLiteral("cmdNovi"));
  QTest::mouseClick(novi, Qt::LeftButton);
  QTest::mouseClick(novi, Qt::LeftButton);
  ASSERT_GT(f.broj(), 0) << m_pitanja.tekstovi().join(u'\n').toStdString();
  ASSERT_GT(jedna(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = ? AND Neto <> 0"), {f.broj()}).toInt(), 0);

  // Before any order is made the user reads what lacks and where it goes; No makes none.
  virmani(vbNo);
  QString upozorenje;
  for (const QString& t : m_pitanja.tekstovi())
    if (t.startsWith(QStringLiteral("Ovi virmani ne bi imali račun primaoca"))) upozorenje = t;
  ASSERT_FALSE(upozorenje.isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(upozorenje.contains(QStringLiteral("nema žiro račun primaoca (Matični podaci → Doprinosi, grupa ")))
      << upozorenje.toStdString();
  for (const char* ime : {"Đukanović Ana: nema banku (Matični podaci → Radnici)",
                          "Šćepanović Ana: nema banku (Matični podaci → Radnici)"})
    EXPECT_TRUE(upozorenje.contains(QString::fromUtf8(ime))) << ime << "\n" << upozorenje.toStdString();
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM Virman")).toInt(), 0);

  // The accounts entered where the message says: the bank and the payees in
  // their tables, the bank chosen in each card from the bank list.
  izvrsi(
      QStringLiteral("INSERT INTO Banke (Banka, Naziv, Mesto, ZiroRacun) VALUES ('510', 'CKB', 'Podgorica', "
                     "'510-0000000000111-22')"));
  izvrsi(QStringLiteral("UPDATE Doprinosi SET ziro_rac = '820-0000000030000-74'"));
  f.prikazRadnika = [&](frmRadnici& r) {
    for (int red = 0; red < 2; ++red) {
      whenModalShown<frmRadnik1>([&](frmRadnik1& e) {
        QComboBox* banke = e.lista(QStringLiteral("Banka"));
        ASSERT_NE(banke, nullptr);
        ASSERT_EQ(banke->count(), 1);
        EXPECT_TRUE(banke->itemText(0).startsWith(QStringLiteral("510 CKB")));
        banke->setFocus();
        QTest::keyClick(banke, Qt::Key_Down);
        EXPECT_EQ(e.polje(QStringLiteral("Banka"))->text(), QStringLiteral("510"));
        QTest::mouseClick(e.findChild<QPushButton*>(QStringLiteral("cmdUpis")), Qt::LeftButton);
      });
      r.grid()->setCurrentIndex(r.grid()->model()->index(red, 1));
      QTest::mouseClick(r.findChild<QPushButton*>(QStringLiteral("cmdModifikuj")), Qt::LeftButton);
    }
  };
  QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("cmdRadnik")), Qt::LeftButton);
  ASSERT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM Radnik WHERE Banka = '510'")).toInt(), 2);

  // A net-pay row (999) left with an amount and no account makes no order and
  // is not named: the orders' recapitulation keeps its net in the base alone.
  izvrsi(QStringLiteral("UPDATE Doprinosi SET ziro_rac = NULL, Iznos = 100 WHERE Doprinos = '999'"));
  virmani(vbYes);
  for (const QString& t : m_pitanja.tekstovi())
    EXPECT_FALSE(t.contains(QStringLiteral("račun primaoca"))) << t.toStdString();
  EXPECT_GT(jedna(QStringLiteral("SELECT COUNT(*) FROM Virman WHERE sifra1 <> '151'")).toInt(), 0);
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM Virman WHERE sifra1 = '151'")).toInt(), 1)
      << "one order for the bank's list";
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM Virman WHERE ziro IS NULL OR ziro = ''")).toInt(), 0);
}

ORSEK_ON_EVERY_DATABASE(VirmaniNoveFirme);

}  // namespace
}  // namespace orsek::test
