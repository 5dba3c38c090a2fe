// Every command works on the run on screen, whatever another window did
// meanwhile: the IOPPD window filled for the month before, the forms' window
// and the surtax return leave the close, the payment orders and the posting
// writing what they write without them. And the close can be given up at its
// questions.

#include "GlavniProzorTestPomoc.h"
#include "PorukeNaEkranu.h"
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
#include "payments/prozori/frmKnjizi.h"
#include "payments/prozori/frmVirman.h"
#include "recap/RekapitulacijaDoprinosa.h"
#include "support/ModalWindow.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class ObracunNaEkranuTest : public KnjizenjeNaDemou {
 protected:
  void SetUp() override {
    KnjizenjeNaDemou::SetUp();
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
    KnjizenjeNaDemou::TearDown();
  }

  void izvrsi(const QString& sql, const QVariantList& p = {}) {
    ASSERT_TRUE(baza().execute(sql, p)) << sql.toStdString() << ": " << baza().lastErrorText().toStdString();
  }
  /// The rows of `sql`, each as one text, sorted.
  QStringList redovi(const QString& sql, const QVariantList& p = {}) { return redovi(baza(), sql, p); }
  QStringList redovi(Connection& k, const QString& sql, const QVariantList& p = {}) {
    Recordset rs;
    EXPECT_TRUE(rs.open(k, sql, p)) << sql.toStdString() << ": " << k.lastErrorText().toStdString();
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
      m_pitanja.dodajOdgovor(vbYes);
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
    m_pitanja.dodajOdgovor(vbYes);
    m_pitanja.dodajOdgovor(vbNo);
    komanda("&2. Virmani");
    return redovi(
        QStringLiteral("SELECT Iznos, ziro, sifra1, naz1, naz2, opis1, opis2, s_poziv2, sifra22 FROM Virman"));
  }

  /// A window that works on a month other than the run's, opened through
  /// its menu item and closed.
  struct DrugiProzor {
    const char* prozor;
    std::function<void()> radi;
  };
  std::vector<DrugiProzor> drugiProzori() {
    return {
        {"IOPPD", [this] { ioppdMesecPre(); }},
        {"OPD1",
         [this] {
           m_prozor->prikazObrasca = [](frmObrazac&) {};
           komanda("&5. Obrazac OPD1");
         }},
        {"Prirez",
         [this] {
           m_prozor->prikazPrireza = [](frmPrirez& p) {
             // The return of another month.
             ASSERT_TRUE(p.Otvori(QStringLiteral("2020"), QStringLiteral("01"), QVariant(), true));
           };
           komanda("&9. Prirez na porez");
         }},
    };
  }
  /// The main window's run, and the one it publishes, are still the run on screen.
  void ostaoNaSvomObracunu() {
    EXPECT_EQ(m_prozor->broj(), m_broj);
    EXPECT_EQ(gTekuci.gTekuciBroj, m_broj);
    EXPECT_EQ(gTekuci.gTekuciUMesecu.trimmed(), m_uMesecu);
  }

  /// The run on screen posted through its menu item into the company's
  /// books (an order posted before is replaced): the order's number, date
  /// and net as the window shows them, then the order as the books hold it.
  QStringList knjizenje() {
    QStringList nalog{QStringLiteral("nalog")};
    whenModalShown<frmKnjizi>([&](frmKnjizi& w) {
      for (int i : {1, 2, 5}) nalog << w.Text1(i)->text();
      EXPECT_TRUE(w.cmdKnjizi()->isEnabled());
      QTest::mouseClick(w.cmdKnjizi(), Qt::LeftButton);
    });
    m_pitanja.obrisi();
    m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuniIOPPD), vbYes);
    m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePonovoPopuniIOPPD), vbYes);
    m_pitanja.odgovoriNa(QStringLiteral("Nalog br. "), vbYes);
    komanda("Knjizi obracun u &finansijsko");
    EXPECT_TRUE(m_pitanja.tekstovi().contains(QStringLiteral("Obracun proknjizen u nalog br.") + nalog.value(1)))
        << m_pitanja.tekstovi().join(u'\n').toStdString();
    Connection knjige(QStringLiteral("Provider=SQLite;Data Source=") + m_knjige);
    EXPECT_TRUE(knjige.open());
    QStringList procitano = nalog;
    for (const char* tabela : {"tPrometBr", "tpromet"}) {
      const QString t = QString::fromLatin1(tabela);
      for (const QString& red : redovi(knjige, QStringLiteral("SELECT * FROM %1").arg(t))) procitano << t + red;
    }
    return procitano;
  }

  int m_broj = 0;
  QString m_godina, m_mesec, m_uGodini, m_uMesecu;
  QString m_knjige;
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

// The IOPPD window set to a month of several runs, none of them the run on
// screen, has no run to fill from: it says so and the report stays as it was,
// where the run on screen used to be written into that month's report.
TEST_P(ObracunNaEkranuTest, TheIOPPDWindowRefusesAMonthOfSeveralRunsNoneOfThemOnScreen) {
  const QDate pre = QDate(m_godina.toInt(), m_mesec.toInt(), 1).addMonths(-1);
  const QVariantList mesecPre{QString::number(pre.year()), QStringLiteral("%1").arg(pre.month(), 2, 10, QChar(u'0'))};
  // An earlier run becomes a second run of the month before.
  const int drugi =
      procitaj(baza(), QStringLiteral("SELECT MIN(Broj) FROM Obracun0 WHERE Godina <> ? OR Mesec <> ?"), mesecPre)
          .toInt();
  izvrsi(QStringLiteral("UPDATE Obracun0 SET Godina = ?, Mesec = ? WHERE Broj = ?"), mesecPre + QVariantList{drugi});
  ASSERT_EQ(procitaj(baza(), QStringLiteral("SELECT COUNT(*) FROM Obracun0 WHERE Godina = ? AND Mesec = ?"), mesecPre)
                .toInt(),
            2);
  const QStringList izvestaj = redovi(QStringLiteral("SELECT * FROM IOPPD"));
  test::clearRecordedMessages();
  ASSERT_NO_FATAL_FAILURE(ioppdMesecPre());
  EXPECT_EQ(redovi(QStringLiteral("SELECT * FROM IOPPD")), izvestaj);
  QStringList receno;
  for (const RecordedMessage& p : test::recordedMessages()) receno << p.text;
  EXPECT_EQ(receno.filter(QStringLiteral("ima više obračuna")).size(), 1) << receno.join(u'\n').toStdString();
  ASSERT_NO_FATAL_FAILURE(ostaoNaSvomObracunu());
}

TEST_P(ObracunNaEkranuTest, TheOrdersAfterWindowsWorkedOnAnotherMonthAreThoseOfTheRunOnScreen) {
  const QStringList bezProzora = virmani();
  ASSERT_FALSE(bezProzora.isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  for (const DrugiProzor& p : drugiProzori()) {
    SCOPED_TRACE(p.prozor);
    izvrsi(QStringLiteral("DELETE FROM Virman"));
    izvrsi(QStringLiteral("UPDATE Doprinosi SET Iznos = 0"));
    ASSERT_NO_FATAL_FAILURE(p.radi());
    ASSERT_NO_FATAL_FAILURE(ostaoNaSvomObracunu());
    EXPECT_EQ(virmani(), bezProzora);
  }
}

TEST_P(ObracunNaEkranuTest, ThePostingAfterWindowsWorkedOnAnotherMonthIsThatOfTheRunOnScreen) {
  m_knjige = knjigovodstvo(m_godina);
  ASSERT_FALSE(m_knjige.isEmpty());
  const QStringList bezProzora = knjizenje();
  // The order's lines are there: a posting of nothing would compare equal too.
  ASSERT_GT(bezProzora.filter(QStringLiteral("tpromet|")).size(), 2) << bezProzora.join(u'\n').toStdString();
  for (const DrugiProzor& p : drugiProzori()) {
    SCOPED_TRACE(p.prozor);
    // What the recapitulation wrote for the last posting is taken away.
    izvrsi(QStringLiteral("UPDATE Doprinosi SET Iznos = 0"));
    ASSERT_NO_FATAL_FAILURE(p.radi());
    ASSERT_NO_FATAL_FAILURE(ostaoNaSvomObracunu());
    EXPECT_EQ(knjizenje(), bezProzora);
  }
}

TEST_P(ObracunNaEkranuTest, EscOrTheCloseBoxAtAnyOfTheClosesQuestionsLeavesTheRunOpen) {
  // The questions a close asks last come first: each case adds what brings
  // its question up before those of the cases above it.
  struct Slucaj {
    const char* pitanje;
    std::function<void()> pripremi;
    QString pocetak;
    /// The questions asked before it, answered "Da" with its letter key.
    QStringList pre;
  };
  const QString jednaIliZbirno = QString::fromLatin1(kPitanjeJednaIliZbirno);
  const QString popuniIOPPD = QString::fromUtf8(kPitanjePopuniIOPPD);
  const Slucaj slucajevi[] = {
      // The run before is paid out in the same month.
      {"Jedna / Zbirno",
       [&] {
         izvrsi(QStringLiteral("UPDATE Obracun0 SET UGodini = ?, UMesecu = ? WHERE Broj = "
                               "(SELECT MAX(Broj) FROM Obracun0 WHERE Broj < ?)"),
                {m_uGodini, m_uMesecu, m_broj});
       },
       jednaIliZbirno,
       {popuniIOPPD}},
      // The month's report is not filled yet.
      {"IOPPD",
       [&] {
         izvrsi(QStringLiteral("DELETE FROM IOPPD WHERE Godina = ? AND Mjesec = ?"), {m_godina, m_mesec});
       },
       popuniIOPPD,
       {}},
      // A pay-out month before the run's own.
      {"pay-out month",
       [&] {
         izvrsi(QStringLiteral("UPDATE Obracun0 SET UGodini = ?, UMesecu = '01' WHERE Broj = ?"),
                {QString::number(m_godina.toInt() - 1), m_broj});
         komanda("&9. Osveži obračune");
       },
       QStringLiteral("Mjesec isplate 01/%1 je prije mjeseca obračuna").arg(m_godina.toInt() - 1),
       {}},
      // An employee's hire date changed after the run was made.
      {"dates",
       [&] {
         const QString radnik =
             procitaj(baza(), QStringLiteral("SELECT MIN(Radnik) FROM Obracun WHERE Broj = ?"), {m_broj}).toString();
         izvrsi(QStringLiteral("UPDATE Radnik SET DatumZaposlenja = ? WHERE Radnik = ?"),
                {QDate(m_godina.toInt(), m_mesec.toInt(), 15), radnik});
       },
       QString::fromUtf8(kPitanjeLinijeVanKartice).section(u':', 0, 0),
       {}},
  };
  const std::pair<const char*, PorukeNaEkranu::Odgovor> odustajanja[] = {
      {"Esc", PorukeNaEkranu::taster(Qt::Key_Escape)}, {"close box", PorukeNaEkranu::zatvori()}};
  // The questions go to the program's own message boxes.
  m_prozor->postaviPitanja(nullptr);
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.pitanje);
    ASSERT_NO_FATAL_FAILURE(s.pripremi());
    for (const auto& [kako, odustani] : odustajanja) {
      SCOPED_TRACE(kako);
      PorukeNaEkranu poruke;
      for (const QString& pre : s.pre) poruke.zatim(pre, PorukeNaEkranu::taster(Qt::Key_D));
      poruke.zatim(s.pocetak, odustani);
      poruke.pokreni();
      komanda("&2. Zakljuci obracun");
      EXPECT_TRUE(poruke.prosle()) << poruke.vidjene().join(u'\n').toStdString();
      EXPECT_FALSE(m_prozor->podaci().stanje().zakljucen);
      EXPECT_FALSE(
          Ukljuceno(procitaj(baza(), QStringLiteral("SELECT Zakljucen FROM Obracun0 WHERE Broj = ?"), {m_broj})));
    }
  }
}

ORSEK_ON_EVERY_DATABASE(ObracunNaEkranuTest);

}  // namespace
}  // namespace orsek::test
