// Long work started from the main window can be stopped from its progress
// bar: the Stop pressed while the bar stands between its ends leaves every
// table as it was, and the user reads one sentence saying so, with no error
// box and nothing in the error log. Run again to its end, the work gives the
// figures it gives without a Stop.
#include "DugmePrekida.h"
#include "KomandeMeseca.h"
#include "annual/PopunaM4.h"
#include "app/ZivotniTokObracuna.h"
#include "database/Arhiviranje.h"
#include "database/prozori/frmBackup.h"
#include "dialogs/MsgBoxYu.h"
#include "dialogs/RadUToku.h"
#include "forms/ZakljucenjeObracuna.h"
#include "forms/prozori/frmOPD23.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/PrekidRada.h"
#include "foundation/RadnaBaza.h"
#include "ioppd/PopuniIOPPD.h"
#include "ioppd/prozori/frmIOPD.h"
#include "payments/VirmaniObracuna.h"
#include "support/IspisTabele.h"
#include "support/ModalWindow.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

class PrekidDugogRada : public KomandeMeseca<KomandeNaDemou> {
 protected:
  /// Runs `komanda` and presses Stop on its progress bar the first time the
  /// bar stands between its ends (unless `pritisni` is false); whether it
  /// was pressed. The message boxes the work shows are read into m_poruke
  /// and closed.
  bool prekini(const std::function<void()>& komanda, bool pritisni = true) {
    bool pritisnut = !pritisni;
    QTimer sat;
    QObject::connect(&sat, &QTimer::timeout, [&] {
      // A message box the work ends with is read and closed with its first button.
      if (auto* box = qobject_cast<MsgBoxYu*>(QApplication::activeModalWidget()); box != nullptr && box->isVisible()) {
        if (auto* prompt = box->findChild<QLabel*>(u"lblPrompt"_s)) m_poruke << prompt->text();
        box->findChildren<QPushButton*>().at(0)->click();
      }
      if (pritisnut) return;
      pritisnut =
          KlikniPrekid([](const QProgressDialog& bar) { return bar.value() > 0 && bar.value() < bar.maximum(); });
    });
    sat.start(0);
    komanda();
    return pritisnut && pritisni;
  }

  /// The IOPPD window from the reports menu, filling the month of the run on
  /// screen; its answers and messages go to the main window's.
  void popuniIOPPD() {
    whenModalShown<frmIOPD>([&](frmIOPD& w) {
      m_pitanja.dodajOdgovor(vbYes);
      QTest::mouseClick(w.dugme(u"cmdPopuni"_s), Qt::LeftButton);
      QTest::mouseClick(w.dugme(u"cmdIzlaz"_s), Qt::LeftButton);
    });
    komanda("&4. Obrazac IOPPD");
  }

  /// The OPD2/OPD3 window from the menu filling 2024; its question is
  /// answered and its messages told through the main window's answers. Any
  /// message of it beyond the stop's sentence goes to `poruke`.
  void popuniOPD23(QStringList& poruke) {
    m_prozor->prikazOPD23 = [this](frmOPD23& w, const QString& obrazac) {
      m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuneOPD23), vbYes);
      w.Pripremi(obrazac);
      w.txtGodina()->setText(u"2024"_s);
      w.UcitajGodinu();
      w.cmdPopuni_Click();
    };
    komanda("&8. Obrazac OPD3");
    for (const PitanjeProzora& p : m_pitanja.pitanja())
      if ((p.stil & 7) != vbYesNo && !p.tekst.contains(u"prekinut"_s)) poruke << p.tekst;
  }

  /// The M4 window from the menu: a year without rows (the year before this
  /// one) is filled as the window shows it. The window is closed again.
  void otvoriM4() {
    stavkaMenija(*m_prozor, u"&M4 iz IOPPD obrasca"_s)->trigger();
    for (frmM4* m4 : m_prozor->findChildren<frmM4*>()) m4->close();
  }

  /// The texts of the program's message boxes closed while a command ran.
  QStringList m_poruke;
};

TEST_P(PrekidDugogRada, AStopMidwayLeavesEveryTableAsItWasAndSaysSoInOneSentence) {
  prozorMeseca();
  struct Slucaj {
    const char* naziv;
    std::function<void(QStringList& poruke)> komanda;
    QString recenica;
  };
  const Slucaj slucajevi[] = {
      {"IOPPD fill", [&](QStringList&) { popuniIOPPD(); }, PorukaPrekida(QString::fromUtf8(kPopunjavanjeIOPPD))},
      {"OPD2/OPD3 fill", [&](QStringList& poruke) { popuniOPD23(poruke); },
       PorukaPrekida(u"Popunjavanje obrazaca OPD2 i OPD3"_s)},
      {"M4 fill", [&](QStringList&) { otvoriM4(); }, PorukaPrekida(kPopunjavanjeM4)},
      {"payment orders", [&](QStringList&) { virmani(vbNo); }, PorukaPrekida(QString::fromUtf8(kPravljenjeVirmana))},
      // The header of the next month and its lines: the header goes with them.
      {"generating the next run",
       [&](QStringList&) {
         QPushButton* novi = m_prozor->findChild<QPushButton*>(u"cmdNovi"_s);
         QTest::mouseClick(novi, Qt::LeftButton);
         QTest::mouseClick(novi, Qt::LeftButton);
       },
       PorukaPrekida(QString::fromUtf8(kPravljenjeObracuna))},
      {"closing the run",
       [&](QStringList&) {
         m_pitanja.dodajOdgovor(vbYes);
         komanda("&2. Zakljuci obracun");
       },
       PorukaPrekida(QString::fromUtf8(kNaslovZakljucenja))},
  };
  // The orders made once to their end: the recapitulation they start with,
  // a command of its own, has written its rows, and there are orders to keep.
  virmani(vbNo);
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.naziv);
    const QString pre = ispisBaze(baza());
    ASSERT_FALSE(pre.isEmpty());
    m_pitanja.obrisi();
    clearRecordedMessages();
    QStringList poruke;
    m_poruke.clear();
    EXPECT_TRUE(prekini([&] { s.komanda(poruke); })) << "the bar stood between its ends with its Stop";
    poruke << m_poruke << m_pitanja.tekstovi().filter(u"prekinut"_s);
    EXPECT_EQ(poruke, QStringList{s.recenica});
    EXPECT_TRUE(m_pitanja.greske().empty());
    EXPECT_TRUE(recordedMessages().empty()) << "no error box, nothing in the error log";
    EXPECT_EQ(ispisBaze(baza()), pre);
  }
  // Filled to its end after the Stop, the report holds what a fill without
  // a Stop writes: the same rows as the fill after it.
  const int broj = m_prozor->podaci().obracun().gTekuciBroj;
  popuniIOPPD();
  const QStringList redovi = redoviIOPPD(broj);
  ASSERT_FALSE(redovi.isEmpty());
  popuniIOPPD();
  EXPECT_EQ(redoviIOPPD(broj), redovi);
  // Closed to its end after the Stop, the run is closed with its forms.
  m_pitanja.obrisi();
  zakljuci(*m_prozor);
  EXPECT_EQ(m_pitanja.tekstovi().filter(u"je zaključen"_s).size(), 1) << m_pitanja.tekstovi().join(u'\n').toStdString();
}

// The backup from the main window as the program starts it: a Stop while it
// packs leaves no new archive beside the earlier one, and says so.
TEST_P(PrekidDugogRada, AStoppedBackupLeavesTheEarlierArchiveAndSaysSo) {
  const ProzoriRadneBaze prozori = gProzoriRadneBaze;
  const auto vrati = qScopeGuard([&] {
    gProzoriRadneBaze = prozori;
    gPutBaze.clear();
    gImeIzvrsnogFajla.clear();
  });
  prikaziProzorNaBazi();
  gProzoriRadneBaze.arhiviranje = [](PitanjaKorisniku&) { PrikaziArhiviranje(); };
  gProzoriRadneBaze.arhiviranjeServera = [](PitanjaKorisniku&) { ArhivirajRadniServer(); };
  const auto snimi = [&] {
    if (kind() != DbKind::Server) {
      whenModalShown<frmBackup>([](frmBackup& b) {
        b.findChild<QRadioButton*>(u"optLokalni"_s)->setChecked(true);
        QTest::mouseClick(b.findChild<QPushButton*>(u"cmdSnimi"_s), Qt::LeftButton);
      });
    }
    komanda("&Snimanje podataka");
  };
  m_poruke.clear();
  prekini(snimi, false);
  ASSERT_EQ(m_poruke.filter(u"Arhiviranje podataka je završeno"_s).size(), 1) << m_poruke.join(u'\n').toStdString();
  const QString dnevna = DnevnaArhiva(QDate::currentDate());
  QFile f(dnevna);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray ranija = f.readAll();
  f.close();
  const QStringList fajlovi = QDir(FolderArhive()).entryList(QDir::Files | QDir::Hidden);

  m_poruke.clear();
  clearRecordedMessages();
  EXPECT_TRUE(prekini(snimi)) << "the bar stood between its ends with its Stop";
  EXPECT_EQ(m_poruke, QStringList{kArhiviranjePrekinuto});
  EXPECT_TRUE(recordedMessages().empty()) << "no error box, nothing in the error log";
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), ranija);
  EXPECT_EQ(QDir(FolderArhive()).entryList(QDir::Files | QDir::Hidden), fajlovi);
}

ORSEK_ON_EVERY_DATABASE(PrekidDugogRada);

}  // namespace
}  // namespace orsek::test
