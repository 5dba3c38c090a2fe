// One script handed to the main window answers the windows its menu commands
// open, and the windows those open in turn: the employee register and its
// card, the surtax return, the OPD2/OPD3 window and its contributions window,
// the cards window, the M4 window, the options and the payment orders' window.
// None of them shows a message box of its own.
#include "GlavniProzorTestPomoc.h"
#include "annual/prozori/frmKarton.h"
#include "annual/prozori/frmM4.h"
#include "app/frmMain.h"
#include "app/frmOpcijePl.h"
#include "forms/prozori/frmOPD23.h"
#include "foundation/Poruka.h"
#include "masterdata/prozori/frmDoprRadnik.h"
#include "masterdata/prozori/frmPrirez.h"
#include "masterdata/prozori/frmRadnici.h"
#include "masterdata/prozori/frmRadnik1.h"
#include "payments/VirmaniObracuna.h"
#include "payments/prozori/frmVirman.h"
#include "recap/RekapitulacijaDoprinosa.h"
#include "support/ModalWindow.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class JednaSkriptaProzora : public KomandeNaDemou {
 protected:
  /// Clicks the button `ime` of window `w` where the script, not a message
  /// box, is to answer what the click asks.
  static void klikni(QWidget& w, const char* ime) {
    auto* dugme = w.findChild<QPushButton*>(QString::fromLatin1(ime));
    ASSERT_NE(dugme, nullptr) << ime;
    NoModalWindow bezPoruke;
    QTest::mouseClick(dugme, Qt::LeftButton);
  }
  /// Whether the script was asked a question that starts with `pocetak`
  /// under `naslov`.
  bool pitano(const QString& pocetak, const QString& naslov = QString()) const {
    for (const PitanjeProzora& p : m_pitanja.pitanja())
      if (p.tekst.startsWith(pocetak) && (naslov.isEmpty() || p.naslov == naslov)) return true;
    return false;
  }
};

TEST_P(JednaSkriptaProzora, TheWindowsOfTheMenuAndTheWindowsTheyOpenAskThroughTheMainWindowsScript) {
  // An employee who left once and is hired again: his card asks about the
  // old leaving date.
  const QString radnik = procitaj(db(), QStringLiteral("SELECT MIN(Radnik) FROM Radnik")).toString().trimmed();
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Radnik SET DatumZaposlenja = ?, DatumDo = ? WHERE Radnik = ?"),
                           {QDate(2019, 1, 1), QDate(2020, 1, 31), radnik}));
  prikaziProzorNaBazi();
  m_pitanja.obrisi();

  // The register: the minimum wage asks first, and No leaves the pay; the
  // card it opens asks about the leaving date, and Yes clears it.
  m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePonovoZaposlen).section(QStringLiteral("%1"), 0, 0), vbYes);
  whenModalShown<frmRadnici>([&](frmRadnici& registar) {
    klikni(registar, "cmdMinimalac");
    QTest::keyClicks(registar.Text1(), radnik);
    whenModalShown<frmRadnik1>([&](frmRadnik1& karta) {
      QLineEdit* zaposlen = karta.polje(QStringLiteral("DatumZaposlenja"));
      zaposlen->selectAll();
      QTest::keyClicks(zaposlen, QStringLiteral("01.02.2021"));
      klikni(karta, "cmdUpis");
    });
    QTest::mouseClick(registar.findChild<QPushButton*>(QStringLiteral("cmdModifikuj")), Qt::LeftButton);
    klikni(registar, "cmdIzlaz");
  });
  komanda("&1. Radnici");
  EXPECT_TRUE(pitano(QStringLiteral("Promena Minimalne zarade"), QStringLiteral("Evropa Sad 2")))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(pitano(QStringLiteral("Radnik je ponovo zaposlen 01.02.2021")))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(procitaj(baza(), QStringLiteral("SELECT DatumDo FROM Radnik WHERE Radnik = ?"), {radnik}).isNull());

  // The surtax return asks whether to save what was typed; Yes saves it.
  m_pitanja.odgovoriNa(QStringLiteral("Snimi izmene"), vbYes);
  whenModalShown<frmPrirez>([&](frmPrirez& prirez) {
    QLineEdit* adresa = prirez.polje(QStringLiteral("AdresaRadnika"));
    adresa->selectAll();
    QTest::keyClicks(adresa, QStringLiteral("Obala 3"));
    klikni(prirez, "cmdPr1");
  });
  komanda("&9. Prirez na porez");
  EXPECT_TRUE(pitano(QStringLiteral("Snimi izmene"), QStringLiteral("Obrazac PRIREZ")));
  EXPECT_EQ(procitaj(baza(), QStringLiteral("SELECT COUNT(*) FROM Prirez WHERE AdresaRadnika = 'Obala 3'")).toInt(), 1);

  // OPD3 asks before its fill, and Yes fills the year; the contributions
  // window of a row asks before it corrects the rates, and No corrects none.
  m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuneOPD23), vbYes);
  int redova = 0;
  whenModalShown<frmOPD23>([&](frmOPD23& opd) {
    opd.txtGodina()->selectAll();
    QTest::keyClicks(opd.txtGodina(), QStringLiteral("2024"));
    // The fill shows its busy bar: no message box is watched for here.
    QTest::mouseClick(opd.findChild<QPushButton*>(QStringLiteral("cmdPopuni")), Qt::LeftButton);
    redova = opd.rsOPD23().recordCount();
    opd.idiNaRed(0);
    whenModalShown<frmDoprRadnik>([&](frmDoprRadnik& doprinosi) {
      klikni(doprinosi, "cmdPiop");
      doprinosi.reject();
    });
    QTest::mouseClick(opd.findChild<QPushButton*>(QStringLiteral("cmdDopr")), Qt::LeftButton);
    klikni(opd, "cmdIzlaz");
  });
  komanda("&8. Obrazac OPD3");
  EXPECT_GT(redova, 0) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(pitano(QString::fromUtf8(kPitanjePopuneOPD23), QStringLiteral("Obrasci OPD2 - OPD3")));
  EXPECT_TRUE(pitano(QStringLiteral("Upis stopa doprinosa na teret poslodavca")))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(m_pitanja.greske().empty());
}

TEST_P(JednaSkriptaProzora, TheCardsTheM4AndTheOptionsAskThroughTheMainWindowsScript) {
  prikaziProzorNaBazi();
  m_pitanja.obrisi();

  // The cards window asks before it copies the runs; the script's No copies
  // nothing.
  const int kartona = procitaj(baza(), QStringLiteral("SELECT COUNT(*) FROM Karton")).toInt();
  whenModalShown<frmKarton>([&](frmKarton& kartoni) {
    klikni(kartoni, "cmdKarton3");
    klikni(kartoni, "cmdIzlaz");
  });
  komanda("&9. Karton radnika (M4)");
  EXPECT_TRUE(pitano(QStringLiteral("Prepis podataka iz obracuna u kartone radnika"), QStringLiteral("Podaci za M4")))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(procitaj(baza(), QStringLiteral("SELECT COUNT(*) FROM Karton")).toInt(), kartona);

  // The M4 window stays open beside the main window and asks before its
  // fill; Yes fills the year.
  komanda("&M4 iz IOPPD obrasca");
  frmM4* m4 = m_prozor->findChild<frmM4*>();
  ASSERT_NE(m4, nullptr);
  m_pitanja.odgovoriNa(QStringLiteral("Popunjavanje podataka za M4 obrazac"), vbYes);
  m4->txtGodina()->selectAll();
  QTest::keyClicks(m4->txtGodina(), QStringLiteral("2024"));
  QTest::mouseClick(m4->dugme(QStringLiteral("cmdPopuni")), Qt::LeftButton);
  EXPECT_TRUE(pitano(QStringLiteral("Popunjavanje podataka za M4 obrazac")))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_GT(procitaj(baza(), QStringLiteral("SELECT COUNT(*) FROM M4 WHERE Godina = '2024'")).toInt(), 0);
  m4->close();

  // The options refuse a percentage that is not a number, told through the
  // script, and stay open.
  whenModalShown<frmOpcijePl>([&](frmOpcijePl& opcije) {
    auto* procenat = opcije.findChild<QLineEdit*>(QStringLiteral("txtProc3"));
    ASSERT_NE(procenat, nullptr);
    procenat->selectAll();
    QTest::keyClicks(procenat, QStringLiteral("x"));
    klikni(opcije, "cmdOK");
    EXPECT_TRUE(opcije.isVisible());
    klikni(opcije, "cmdCancel");
  });
  komanda("&Opcije programa ...");
  bool odbijeno = false;
  for (const PitanjeProzora& p : m_pitanja.pitanja())
    odbijeno |= p.tekst.contains(QStringLiteral("nije broj")) && p.stil == vbOKOnly + vbExclamation;
  EXPECT_TRUE(odbijeno) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(m_pitanja.greske().empty());
}

// "&2. Virmani" warns of the payees without an account before it makes the
// orders, and the orders' window it opens asks before it deletes an order:
// the main window's script answers both, Yes making the others and Yes
// deleting the one.
TEST_P(JednaSkriptaProzora, ThePaymentOrdersAndTheirWindowAskThroughTheMainWindowsScript) {
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Doprinosi SET ziro_rac = NULL WHERE Doprinos <> '999'")));
  prikaziProzorNaBazi();
  m_pitanja.obrisi();
  frmVirman* virmani = nullptr;
  m_prozor->pripremiVirman = [&virmani](frmVirman& v) { virmani = &v; };
  m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjeUpisVirmana), vbYes);
  m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjeNacinVirmana), vbNo);
  m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuniIOPPD), vbYes);
  m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePonovoPopuniIOPPD), vbYes);
  const QString bezRacuna = QString::fromUtf8(kUpozorenjeBezRacuna).trimmed();
  m_pitanja.odgovoriNa(bezRacuna, vbYes);
  komanda("&2. Virmani");
  m_prozor->pripremiVirman = nullptr;
  EXPECT_TRUE(pitano(bezRacuna, QStringLiteral("Virmani"))) << m_pitanja.tekstovi().join(u'\n').toStdString();
  ASSERT_NE(virmani, nullptr);
  const QString upit = QStringLiteral("SELECT COUNT(*) FROM Virman");
  const int naloga = procitaj(baza(), upit).toInt();
  ASSERT_GT(naloga, 0) << m_pitanja.tekstovi().join(u'\n').toStdString();

  m_pitanja.odgovoriNa(QStringLiteral("Brisanje virmana?"), vbYes);
  auto* brisi = virmani->findChild<QPushButton*>(QStringLiteral("navBriši"));
  ASSERT_NE(brisi, nullptr);
  {
    NoModalWindow bezPoruke;
    QTest::mouseClick(brisi, Qt::LeftButton);
  }
  EXPECT_TRUE(pitano(QStringLiteral("Brisanje virmana?"), QStringLiteral("Virmani")))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(procitaj(baza(), upit).toInt(), naloga - 1);
  EXPECT_TRUE(m_pitanja.greske().empty());
  virmani->close();
}

ORSEK_ON_EVERY_DATABASE(JednaSkriptaProzora);

}  // namespace
}  // namespace orsek::test
