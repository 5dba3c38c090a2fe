// Long work started from a window shows how far it has come and keeps the
// window answering: the bar over the window moves step by step while the
// builder works, and the event loop runs in between (a timer fires).
#include "GlavniProzorTestPomoc.h"
#include "annual/prozori/frmM4.h"
#include "app/DemoFirma.h"
#include "app/frmMain.h"
#include "database/prozori/frmBackup.h"
#include "dialogs/MsgBoxYu.h"
#include "forms/prozori/frmOPD23.h"
#include "foundation/Globals.h"
#include "foundation/RadnaBaza.h"
#include "ioppd/prozori/frmIOPD.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

/// What the busy bar showed each time the event loop ran while it was up.
struct Pogled {
  int vrednost;
  int najvise;
  QString opis;
};

class NapredakRada : public KomandeNaDemou {
 protected:
  void SetUp() override {
    KomandeNaDemou::SetUp();
    m_prozori = gProzoriRadneBaze;
  }
  void TearDown() override {
    gProzoriRadneBaze = m_prozori;
    gPutBaze.clear();
    gImeIzvrsnogFajla.clear();
    KomandeNaDemou::TearDown();
  }

  /// Runs `komanda` with a timer that looks at the busy bar whenever the
  /// event loop gets to run, and closes with its first button any message
  /// box the work ends with (its text goes to m_poruke).
  std::vector<Pogled> prati(const std::function<void()>& komanda) {
    std::vector<Pogled> pogledi;
    QTimer sat;
    QObject::connect(&sat, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<MsgBoxYu*>(QApplication::activeModalWidget()); box != nullptr && box->isVisible()) {
        if (auto* prompt = box->findChild<QLabel*>(u"lblPrompt"_s)) m_poruke << prompt->text();
        box->findChildren<QPushButton*>().at(0)->click();
      }
      for (QWidget* w : QApplication::allWidgets()) {
        auto* bar = qobject_cast<QProgressDialog*>(w);
        if (bar != nullptr && bar->objectName() == u"dlgRadUToku"_s && bar->isVisible())
          pogledi.push_back({bar->value(), bar->maximum(), bar->labelText()});
      }
    });
    sat.start(0);
    komanda();
    return pogledi;
  }

  ProzoriRadneBaze m_prozori;
  QStringList m_poruke;
};

TEST_P(NapredakRada, LongWorkMovesItsBarStepByStepAndTheWindowAnswersMeanwhile) {
  // As the program starts it: the backup reads the database's name and connection.
  frmMain& f = prikaziProzorNaBazi();
  struct Slucaj {
    const char* naziv;
    std::function<void()> komanda;
    QString opis;   ///< what the bar says while the builder works (a pattern of its start)
    size_t koraka;  ///< the fewest steps the bar shows between its ends
  };
  gProzoriRadneBaze.arhiviranje = [](PitanjaKorisniku&) { PrikaziArhiviranje(); };
  gProzoriRadneBaze.arhiviranjeServera = [](PitanjaKorisniku&) { ArhivirajRadniServer(); };
  QPushButton* novi = f.findChild<QPushButton*>(u"cmdNovi"_s);
  // Types the year into a form's year box as the user does.
  auto godina = [](QLineEdit* polje) {
    QTest::keyClick(polje, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(polje, u"2024"_s);
  };
  auto backup = [&](bool sveBaze) {
    return [&, sveBaze] {
      if (kind() != DbKind::Server) {
        whenModalShown<frmBackup>([sveBaze](frmBackup& b) {
          b.findChild<QRadioButton*>(u"optLokalni"_s)->setChecked(true);
          b.findChild<QCheckBox*>(u"chkSve"_s)->setChecked(sveBaze);
          QTest::mouseClick(b.findChild<QPushButton*>(u"cmdSnimi"_s), Qt::LeftButton);
        });
      }
      komanda("&Snimanje podataka");
    };
  };
  // The day archive (of whatever day the backup runs) names the file being packed into it.
  const QString dnevna = uR"(Arhiviranje podataka: pakovanje arhiv\d\d-\d\d\.zip: )"_s;
  std::vector<Slucaj> slucajevi{
      {"IOPPD fill",
       [&] {
         whenModalShown<frmIOPD>([&](frmIOPD& w) {
           m_pitanja.dodajOdgovor(vbYes);
           QTest::mouseClick(w.dugme(u"cmdPopuni"_s), Qt::LeftButton);
           QTest::mouseClick(w.dugme(u"cmdIzlaz"_s), Qt::LeftButton);
         });
         stavkaMenija(f, u"&4. Obrazac IOPPD"_s)->trigger();
       },
       "Upis redova obrasca IOPPD", 2},
      {"closing the run", [&] { QTest::mouseClick(f.findChild<QPushButton*>(u"cmdZakljuci"_s), Qt::LeftButton); },
       "Zaključivanje obračuna: rekapitulacija doprinosa", 2},
      // The header of the next month first, then its lines, line by line.
      {"generating the next run",
       [&] {
         QTest::mouseClick(novi, Qt::LeftButton);
         QTest::mouseClick(novi, Qt::LeftButton);
       },
       "Pravljenje obračuna: upis linija radnika", 2},
      // A database file is copied, then packed into the day archive and the
      // user's archive; the server's dump is one step, its packing into the
      // day archive the next, and the bar moves on while that one file is packed.
      {"backup", backup(false),
       kind() != DbKind::Server
           ? dnevna + QRegularExpression::escape(QFileInfo(gImeBaze).completeBaseName() + u"_Kopija.db"_s)
           : dnevna,
       2},
      {"M4 fill",
       [&] {
         stavkaMenija(f, u"&M4 iz IOPPD obrasca"_s)->trigger();
         frmM4* m4 = f.findChild<frmM4*>();
         ASSERT_NE(m4, nullptr);
         m_pitanja.odgovoriNa(u"Popunjavanje podataka za M4 obrazac"_s, vbYes);
         godina(m4->txtGodina());
         QTest::mouseClick(m4->dugme(u"cmdPopuni"_s), Qt::LeftButton);
         m4->close();
       },
       u"Upis obrasca M4"_s, 1},
      // One statement fills the year: the bar stands on the rows cleared, then on that statement.
      {"OPD2/OPD3 fill",
       [&] {
         whenModalShown<frmOPD23>([&](frmOPD23& w) {
           m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuneOPD23), vbYes);
           godina(w.txtGodina());
           QTest::mouseClick(w.findChild<QPushButton*>(u"cmdPopuni"_s), Qt::LeftButton);
           QTest::mouseClick(w.findChild<QPushButton*>(u"cmdIzlaz"_s), Qt::LeftButton);
         });
         stavkaMenija(f, u"&8. Obrazac OPD3"_s)->trigger();
       },
       u"Prepis obračuna godine 2024"_s, 1},
  };
  // Every database of the folder into the day archive alone: one archive,
  // whose files the bar follows one by one.
  if (kind() != DbKind::Server)
    slucajevi.push_back({"backup of all databases into one archive", backup(true), dnevna, 2});
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.naziv);
    const std::vector<Pogled> pogledi = prati(s.komanda);
    // The steps seen while the work was under way, in the order shown.
    std::vector<int> koraci;
    std::set<QString> opisi;
    bool pocetak = false;
    bool kraj = false;
    // A command may run the work more than once (a window that fills as it
    // opens, then again on its button): each run starts the bar from 0.
    bool napred = true;
    int poslednji = 0;
    for (const Pogled& p : pogledi) {
      if (p.najvise <= 0) continue;
      opisi.insert(p.opis);
      pocetak = pocetak || p.vrednost == 0;
      kraj = kraj || p.vrednost == p.najvise;
      if (p.vrednost == 0) poslednji = 0;
      if (p.vrednost > 0 && p.vrednost < p.najvise && (koraci.empty() || koraci.back() != p.vrednost)) {
        koraci.push_back(p.vrednost);
        napred = napred && p.vrednost >= poslednji;
        poslednji = p.vrednost;
      }
    }
    EXPECT_TRUE(pocetak && kraj) << "the bar showed where the work began and that it ended";
    EXPECT_GE(koraci.size(), s.koraka) << "the bar moved while the work went on, and the window answered meanwhile";
    EXPECT_TRUE(napred) << "the bar only moves forward";
    EXPECT_TRUE(std::any_of(opisi.begin(), opisi.end(),
                            [&](const QString& o) { return QRegularExpression(u'^' + s.opis).match(o).hasMatch(); }))
        << s.opis.toStdString() << " among " << QStringList(opisi.begin(), opisi.end()).join(u'|').toStdString();
  }
  EXPECT_EQ(m_poruke.filter(u"Arhiviranje podataka je završeno"_s).size(), kind() != DbKind::Server ? 2 : 1)
      << m_poruke.join(u'\n').toStdString();
  EXPECT_TRUE(m_pitanja.tekstovi().filter(u"zaključen"_s, Qt::CaseInsensitive).size() +
                  m_pitanja.tekstovi().filter(u"zakljucen"_s, Qt::CaseInsensitive).size() >
              0)
      << m_pitanja.tekstovi().join(u'\n').toStdString();
}

ORSEK_ON_EVERY_DATABASE(NapredakRada);

}  // namespace
}  // namespace orsek::test
