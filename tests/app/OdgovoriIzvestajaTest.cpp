// The answers the main window is handed reach the report windows its windows
// open, and the grids inside them: what they tell comes to the same answers,
// and the program shows no box of its own.
#include "../presentation/report/IzvestajTestPomoc.h"
#include "GlavniProzorTestPomoc.h"
#include "app/RekapitulacijaProzora.h"
#include "app/frmMain.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "presentation/grid/clsGrid.h"
#include "presentation/grid/frmBrows.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/frmIzvestaji.h"
#include "recap/RekapitulacijaDoprinosa.h"
#include "support/ModalWindow.h"
#include "support/SvojePoruke.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

const QString kSnimljenaTabela = QStringLiteral("Tabela je snimljena u fajl ");

// The report window shown on the screen, if one is.
frmIzvestaji* prikazanIzvestaj() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<frmIzvestaji*>(w); f != nullptr && f->isVisible()) return f;
  return nullptr;
}

class OdgovoriIzvestaja : public KomandeNaDemou {
 protected:
  void TearDown() override {
    ZatvoriProzoreIzvestaja();
    gGrid.reset();
    if (!m_stariPutBaze.isNull()) gPutBaze = m_stariPutBaze;
    KomandeNaDemou::TearDown();
  }

  /// The main window on the demo, its report definitions in a folder of the test's own.
  frmMain& prozor() {
    m_stariPutBaze = gPutBaze;
    gPutBaze = m_folder.path();
    EXPECT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
    frmMain& f = ucitajProzor();
    f.rekapitulacija().pauza = 0;
    f.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    return f;
  }

  QTemporaryDir m_folder;
  QString m_stariPutBaze;
};

// The recapitulation from the reports menu shows its report; Ctrl+E there
// opens its rows as a table, and Ctrl+E in the table writes them to a
// spreadsheet. The notice naming the file comes to the answers handed to
// the main window, as an information box, and the file is there.
TEST_P(OdgovoriIzvestaja, ATableExportedFromTheRecapitulationsReportTellsTheMainWindowsAnswers) {
  prozor();
  m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuniIOPPD), vbYes);
  SvojePoruke svoje;
  komanda("&1. Rekapitulacija");
  frmIzvestaji* izvestaj = prikazanIzvestaj();
  ASSERT_NE(izvestaj, nullptr) << m_pitanja.tekstovi().join(u'\n').toStdString();
  aktiviraj(*izvestaj);
  m_pitanja.obrisi();

  bool izvezeno = false;
  whenModalShown<frmBrows>([&izvezeno](frmBrows& tabela) {
    ASSERT_GT(tabela.findChild<QTableView*>(QStringLiteral("Browse"))->model()->rowCount(), 0);
    QTest::keyClick(&tabela, Qt::Key_E, Qt::ControlModifier);
    izvezeno = true;
    tabela.close();
  });
  QTest::keyClick(izvestaj, Qt::Key_E, Qt::ControlModifier);
  ASSERT_TRUE(izvezeno) << "Ctrl+E opens the report's rows as a table";

  EXPECT_EQ(svoje.broj(), 0) << "the program showed a box of its own";
  QString putanja;
  for (const Izreceno& i : m_pitanja.pitanja())
    if (i.tekst.startsWith(kSnimljenaTabela)) {
      EXPECT_EQ(i.stil, vbInformation);
      putanja = i.tekst.mid(kSnimljenaTabela.size());
    }
  ASSERT_FALSE(putanja.isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(QFileInfo::exists(putanja)) << putanja.toStdString();
  QFile::remove(putanja);
}

ORSEK_ON_EVERY_DATABASE(OdgovoriIzvestaja);

}  // namespace
}  // namespace orsek::test
