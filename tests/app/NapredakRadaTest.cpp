// Long work started from a window shows how far it has come and keeps the
// window answering: the bar over the window moves step by step while the
// builder works, and the event loop runs in between (a timer fires).
#include "GlavniProzorTestPomoc.h"
#include "app/DemoFirma.h"
#include "app/frmMain.h"
#include "ioppd/frmIOPD.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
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
  /// Runs `komanda` with a timer that looks at the busy bar whenever the
  /// event loop gets to run.
  std::vector<Pogled> prati(const std::function<void()>& komanda) {
    std::vector<Pogled> pogledi;
    QTimer sat;
    QObject::connect(&sat, &QTimer::timeout, [&] {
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
};

TEST_P(NapredakRada, LongWorkMovesItsBarStepByStepAndTheWindowAnswersMeanwhile) {
  frmMain& f = ucitajProzor();
  f.show();
  struct Slucaj {
    const char* naziv;
    std::function<void()> komanda;
    const char* opis;  ///< what the bar says while the builder works
  };
  const std::vector<Slucaj> slucajevi{
      {"IOPPD fill",
       [&] {
         whenModalShown<frmIOPD>([&](frmIOPD& w) {
           m_pitanja.odgovori(vbYes);
           QTest::mouseClick(w.dugme(u"cmdPopuni"_s), Qt::LeftButton);
           QTest::mouseClick(w.dugme(u"cmdIzlaz"_s), Qt::LeftButton);
         });
         stavkaMenija(f, u"&4. Obrazac IOPPD"_s)->trigger();
       },
       "Upis redova obrasca IOPPD"},
      {"closing the run",
       [&] { QTest::mouseClick(f.findChild<QPushButton*>(u"cmdZakljuci"_s), Qt::LeftButton); },
       "Zaključivanje obračuna: rekapitulacija doprinosa"},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.naziv);
    const std::vector<Pogled> pogledi = prati(s.komanda);
    // The steps seen while the work was under way, in the order shown.
    std::vector<int> koraci;
    std::set<QString> opisi;
    for (const Pogled& p : pogledi) {
      if (p.najvise <= 0) continue;
      opisi.insert(p.opis);
      if (p.vrednost > 0 && p.vrednost < p.najvise && (koraci.empty() || koraci.back() != p.vrednost))
        koraci.push_back(p.vrednost);
    }
    EXPECT_GE(koraci.size(), 2u) << "the bar moved while the work went on, and the window answered meanwhile";
    EXPECT_TRUE(std::is_sorted(koraci.begin(), koraci.end())) << "the bar only moves forward";
    EXPECT_TRUE(opisi.count(QString::fromUtf8(s.opis))) << s.opis;
  }
  EXPECT_TRUE(m_pitanja.tekstovi().filter(u"zaključen"_s, Qt::CaseInsensitive).size() +
                  m_pitanja.tekstovi().filter(u"zakljucen"_s, Qt::CaseInsensitive).size() >
              0)
      << m_pitanja.tekstovi().join(u'\n').toStdString();
}

ORSEK_ON_EVERY_DATABASE(NapredakRada);

}  // namespace
}  // namespace orsek::test
