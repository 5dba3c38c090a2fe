// Every command works on the run on screen, whatever another window did
// meanwhile: the IOPPD window filled for the month before, the forms' window
// and the surtax return leave the close and the payment orders writing what
// they write without them. And the close can be given up at its questions.

#include "GlavniProzorTestPomoc.h"
#include "app/ZivotniTokObracuna.h"
#include "app/frmMain.h"
#include "calculation/Stope.h"
#include "dialogs/MsgBoxYu.h"
#include "forms/ZakljucenjeObracuna.h"
#include "forms/prozori/frmObrazac.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/Recordset.h"
#include "ioppd/prozori/frmIOPD.h"
#include "masterdata/prozori/frmPrirez.h"
#include "payments/prozori/frmVirman.h"
#include "recap/RekapitulacijaDoprinosa.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class ObracunNaEkranuTest : public KomandeNaDemou {
 protected:
  void SetUp() override {
    KomandeNaDemou::SetUp();
    if (HasFatalFailure()) return;
    frmMain& f = ucitajProzor();
    if (f.podaci().stanje().zakljucen) komanda("&2. Zakljuci obracun");
    ASSERT_FALSE(f.podaci().stanje().zakljucen);
    Recordset rs;
    ASSERT_TRUE(rs.open(baza(), QStringLiteral("SELECT * FROM Obracun0 WHERE Broj = ?"), {f.broj()}));
    m_broj = f.broj();
    m_godina = rs.text(u"Godina").trimmed();
    m_mesec = rs.text(u"Mesec").trimmed();
    m_uGodini = rs.text(u"UGodini").trimmed();
    m_uMesecu = rs.text(u"UMesecu").trimmed();
    Recordset firma;
    ASSERT_TRUE(firma.open(baza(), QStringLiteral("SELECT * FROM Firma")));
    UcitajFirmu(&firma);
    // Orders that have their accounts, so that nothing is asked about them.
    izvrsi(QStringLiteral("UPDATE Doprinosi SET ziro_rac = '820-0000000030000-74'"));
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<frmVirman*>(w) != nullptr) w->close();
    QApplication::processEvents();
    KomandeNaDemou::TearDown();
  }

  void izvrsi(const QString& sql, const QVariantList& p = {}) {
    ASSERT_TRUE(baza().execute(sql, p)) << sql.toStdString() << ": " << baza().lastErrorText().toStdString();
  }
  /// The rows of `sql`, each as one text, sorted.
  QStringList redovi(const QString& sql, const QVariantList& p = {}) {
    Recordset rs;
    EXPECT_TRUE(rs.open(baza(), sql, p)) << sql.toStdString() << ": " << baza().lastErrorText().toStdString();
    QStringList r;
    for (; !rs.eof(); rs.moveNext()) {
      QString red;
      for (int i = 0; i < rs.fieldCount(); ++i) red += u'|' + rs.value(i).toString();
      r << red;
    }
    r.sort();
    return r;
  }
  /// What a close of the run writes: its month's IOPPD rows, the OPD1 row of
  /// its pay-out month, its OZ row, UZ and the recapitulation.
  QStringList zakljucenjeUpisalo() {
    return QStringList{QStringLiteral("IOPPD")} +
           redovi(QStringLiteral("SELECT * FROM IOPPD WHERE Godina = ? AND Mjesec = ?"), {m_godina, m_mesec}) +
           QStringList{QStringLiteral("OPD1")} +
           redovi(QStringLiteral("SELECT * FROM OPD1 WHERE Godina = ? AND Mesec = ?"), {m_uGodini, m_uMesecu}) +
           QStringList{QStringLiteral("Rekgod")} +
           redovi(QStringLiteral("SELECT * FROM Rekgod WHERE Godina = ? AND Mesec = ?"), {m_godina, m_mesec}) +
           QStringList{QStringLiteral("UZ")} + redovi(QStringLiteral("SELECT * FROM UZ")) +
           QStringList{QStringLiteral("Rekap")} + redovi(QStringLiteral("SELECT * FROM Rekap")) +
           QStringList{QStringLiteral("Doprinosi")} + redovi(QStringLiteral("SELECT * FROM Doprinosi"));
  }
  /// Takes away what a close of the run wrote, and opens the run again.
  void ponistiZakljucenje() {
    komanda("&2. Zakljuci obracun");
    ASSERT_FALSE(m_prozor->podaci().stanje().zakljucen);
    izvrsi(QStringLiteral("DELETE FROM IOPPD WHERE Godina = ? AND Mjesec = ?"), {m_godina, m_mesec});
    izvrsi(QStringLiteral("DELETE FROM OPD1 WHERE Godina = ? AND Mesec = ?"), {m_uGodini, m_uMesecu});
    izvrsi(QStringLiteral("DELETE FROM Rekgod WHERE Godina = ? AND Mesec = ?"), {m_godina, m_mesec});
    izvrsi(QStringLiteral("DELETE FROM Rekap"));
    izvrsi(QStringLiteral("UPDATE Doprinosi SET Iznos = 0"));
  }
  /// The close through its menu item: the month's report is filled, and a
  /// month of several runs takes this run alone.
  void zakljuci() {
    m_pitanja.obrisi();
    m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuniIOPPD), vbYes);
    m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePonovoPopuniIOPPD), vbYes);
    m_pitanja.odgovoriNa(QString::fromLatin1(kPitanjeJednaIliZbirno), vbYes);
    komanda("&2. Zakljuci obracun");
    ASSERT_TRUE(m_prozor->podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();
  }
  /// The IOPPD window opened from the reports menu, filled for the month
  /// before the run's and closed.
  void ioppdMesecPre() {
    const QDate pre = QDate(m_godina.toInt(), m_mesec.toInt(), 1).addMonths(-1);
    bool popunjen = false;
    whenModalShown<frmIOPD>([&](frmIOPD& w) {
      for (auto [polje, tekst] : {std::pair{w.txtGodina(), QString::number(pre.year())},
                                  std::pair{w.txtMesec(), QStringLiteral("%1").arg(pre.month(), 2, 10, QChar(u'0'))}}) {
        polje->setFocus();
        polje->selectAll();
        QTest::keyClicks(polje, tekst);
        QTest::keyClick(polje, Qt::Key_Tab);
      }
      m_pitanja.odgovori(vbYes);
      QTest::mouseClick(w.dugme(QStringLiteral("cmdPopuni")), Qt::LeftButton);
      popunjen = w.podaci().redovi.recordCount() > 0;
      QTest::mouseClick(w.dugme(QStringLiteral("cmdIzlaz")), Qt::LeftButton);
    });
    m_pitanja.obrisi();
    komanda("&4. Obrazac IOPPD");
    EXPECT_TRUE(popunjen) << m_pitanja.tekstovi().join(u'\n').toStdString();
  }
  /// The orders of the run on screen, "Pojedinačno", as they are stored.
  QStringList virmani() {
    m_prozor->pripremiVirman = [](frmVirman&) {};
    m_pitanja.obrisi();
    m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuniIOPPD), vbYes);
    m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePonovoPopuniIOPPD), vbYes);
    m_pitanja.odgovori(vbYes);
    m_pitanja.odgovori(vbNo);
    komanda("&2. Virmani");
    return redovi(
        QStringLiteral("SELECT Iznos, ziro, sifra1, naz1, naz2, opis1, opis2, s_poziv2, sifra22 FROM Virman"));
  }

  int m_broj = 0;
  QString m_godina, m_mesec, m_uGodini, m_uMesecu;
};

TEST_P(ObracunNaEkranuTest, TheCloseAfterTheIOPPDWindowFilledTheMonthBeforeWritesWhatItWritesWithoutIt) {
  ASSERT_NO_FATAL_FAILURE(zakljuci());
  const QStringList bezProzora = zakljucenjeUpisalo();
  ASSERT_GT(redovi(QStringLiteral("SELECT * FROM IOPPD WHERE Godina = ? AND Mjesec = ?"), {m_godina, m_mesec}).size(),
            0);
  ASSERT_NO_FATAL_FAILURE(ponistiZakljucenje());

  ASSERT_NO_FATAL_FAILURE(ioppdMesecPre());
  // The main window's run is still the one on screen.
  EXPECT_EQ(m_prozor->broj(), m_broj);
  EXPECT_EQ(gTekuci.gTekuciBroj, m_broj);
  ASSERT_NO_FATAL_FAILURE(zakljuci());
  EXPECT_EQ(zakljucenjeUpisalo(), bezProzora);
  // The message names the run closed and what was made for it.
  EXPECT_TRUE(m_pitanja.tekstovi().contains(
      PorukaZakljucenja(m_mesec, m_godina, m_uMesecu, m_uGodini,
                        {QStringLiteral("obrazac IOPPD"), QStringLiteral("rekapitulacija doprinosa"),
                         QStringLiteral("obrazac OZ"), QStringLiteral("obrazac UZ"), QStringLiteral("obrazac OPD1")})))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
}

TEST_P(ObracunNaEkranuTest, TheOrdersAfterWindowsWorkedOnAnotherMonthAreThoseOfTheRunOnScreen) {
  const QStringList bezProzora = virmani();
  ASSERT_FALSE(bezProzora.isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  struct Slucaj {
    const char* prozor;
    std::function<void()> radi;
  };
  const Slucaj slucajevi[] = {
      {"IOPPD", [&] { ioppdMesecPre(); }},
      {"OPD1",
       [&] {
         m_prozor->prikazObrasca = [](frmObrazac&) {};
         komanda("&5. Obrazac OPD1");
       }},
      {"Prirez",
       [&] {
         m_prozor->prikazPrireza = [](frmPrirez& p) {
           // The return of another month.
           ASSERT_TRUE(p.Otvori(QStringLiteral("2020"), QStringLiteral("01"), QVariant(), true));
         };
         komanda("&9. Prirez na porez");
       }},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.prozor);
    izvrsi(QStringLiteral("DELETE FROM Virman"));
    izvrsi(QStringLiteral("UPDATE Doprinosi SET Iznos = 0"));
    ASSERT_NO_FATAL_FAILURE(s.radi());
    EXPECT_EQ(m_prozor->broj(), m_broj);
    EXPECT_EQ(gTekuci.gTekuciBroj, m_broj);
    EXPECT_EQ(gTekuci.gTekuciUMesecu.trimmed(), m_uMesecu);
    EXPECT_EQ(virmani(), bezProzora);
  }
}

TEST_P(ObracunNaEkranuTest, EscAtTheClosesQuestionsLeavesTheRunOpen) {
  // What Esc or the close box give: Odustani on the questions with that
  // button, No on the Yes/No ones.
  struct Slucaj {
    const char* pitanje;
    std::function<void()> pripremi;
    QString pocetak;
    int esc;
  };
  const Slucaj slucajevi[] = {
      // The month's report is not filled yet.
      {"IOPPD",
       [&] {
         izvrsi(QStringLiteral("DELETE FROM IOPPD WHERE Godina = ? AND Mjesec = ?"), {m_godina, m_mesec});
       },
       QString::fromUtf8(kPitanjePopuniIOPPD), vbCancel},
      // A pay-out month before the run's own.
      {"pay-out month",
       [&] {
         izvrsi(QStringLiteral("UPDATE Obracun0 SET UGodini = ?, UMesecu = '01' WHERE Broj = ?"),
                {QString::number(m_godina.toInt() - 1), m_broj});
         komanda("&9. Osveži obračune");
       },
       QStringLiteral("Mjesec isplate 01/%1 je prije mjeseca obračuna").arg(m_godina.toInt() - 1), vbNo},
      // An employee's hire date changed after the run was made.
      {"dates",
       [&] {
         const QString radnik =
             procitaj(baza(), QStringLiteral("SELECT MIN(Radnik) FROM Obracun WHERE Broj = ?"), {m_broj}).toString();
         izvrsi(QStringLiteral("UPDATE Radnik SET DatumZaposlenja = ? WHERE Radnik = ?"),
                {QDate(m_godina.toInt(), m_mesec.toInt(), 15), radnik});
       },
       QString::fromUtf8(kPitanjeLinijeVanKartice).section(u':', 0, 0), vbNo},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.pitanje);
    ASSERT_NO_FATAL_FAILURE(s.pripremi());
    m_pitanja.obrisi();
    m_pitanja.odgovoriNa(s.pocetak, s.esc);
    komanda("&2. Zakljuci obracun");
    const QStringList pitano = m_pitanja.tekstovi();
    ASSERT_FALSE(pitano.isEmpty());
    EXPECT_TRUE(pitano.first().startsWith(s.pocetak)) << pitano.first().toStdString();
    EXPECT_FALSE(m_prozor->podaci().stanje().zakljucen);
    EXPECT_FALSE(
        Ukljuceno(procitaj(baza(), QStringLiteral("SELECT Zakljucen FROM Obracun0 WHERE Broj = ?"), {m_broj})));
  }
}

ORSEK_ON_EVERY_DATABASE(ObracunNaEkranuTest);

}  // namespace
}  // namespace orsek::test
