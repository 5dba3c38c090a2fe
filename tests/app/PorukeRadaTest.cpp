// What the demo's main window says after work that writes files or changes
// the whole database: where the file is, that the work is done and what it
// made, with a busy indicator while it runs.
#include "../presentation/IzvozTestPomoc.h"
#include "GlavniProzorTestPomoc.h"
#include "app/DemoFirma.h"
#include "app/frmMain.h"
#include "foundation/MsgBoxYu.h"
#include "foundation/Paths.h"
#include "presentation/ProgramZaFajl.h"
#include "presentation/clsGrid.h"
#include "support/ModalWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

const QFileDevice::Permissions kSamoVlasnik =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

// The text of the program's next message box; the box is closed with OK.
void procitajPoruku(QString& tekst) {
  whenModalShown<MsgBoxYu>([&tekst](MsgBoxYu& box) {
    auto* prompt = box.findChild<QLabel*>(QStringLiteral("lblPrompt"));
    ASSERT_NE(prompt, nullptr);
    tekst = prompt->text();
    box.findChildren<QPushButton*>().at(0)->click();
  });
}

// The desktop's program associations come from a folder of the test's own,
// so that what this machine has installed does not matter.
class XdgFolderi {
 public:
  XdgFolderi() {
    for (const char* v : kPromenljive) {
      m_stare.push_back(qgetenv(v));
      qputenv(v, m_folder.path().toUtf8());
    }
  }
  ~XdgFolderi() {
    for (size_t i = 0; i < std::size(kPromenljive); ++i) qputenv(kPromenljive[i], m_stare[i]);
  }
  /// Registers a desktop program for the media type `vrsta`.
  void registruj(const QString& vrsta) {
    QDir(m_folder.path()).mkpath(QStringLiteral("applications"));
    const QString folder = m_folder.path() + QStringLiteral("/applications/");
    QFile cache(folder + QStringLiteral("mimeinfo.cache"));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write(("[MIME Cache]\n" + vrsta + "=tabele.desktop;\n").toUtf8());
    QFile program(folder + QStringLiteral("tabele.desktop"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("[Desktop Entry]\nType=Application\nName=Tabele\nExec=tabele %f\n");
  }

 private:
  static constexpr const char* kPromenljive[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME",
                                                 "XDG_CONFIG_DIRS"};
  QTemporaryDir m_folder;
  std::vector<QByteArray> m_stare;
};

class PorukeRada : public KomandeProzora {
 protected:
  void SetUp() override {
    KomandeProzora::SetUp();
    if (HasFatalFailure()) return;
    QString greska;
    ASSERT_TRUE(NapuniDemoFirmu(db(), m_podesavanja, &greska)) << greska.toStdString();
  }
  void TearDown() override {
    gGrid.reset();
    KomandeProzora::TearDown();
  }

  frmMain& prikazanProzor() {
    frmMain& f = ucitajProzor();
    f.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    return f;
  }
};

// The grid the user clicked goes out from "Tabela / Excel" as a workbook when
// a program for workbooks is installed and as a Calc spreadsheet when none is;
// either way the user is told where the file is, the file is the owner's
// alone and the amount columns keep the grid's own two decimals.
TEST_P(PorukeRada, GridExportSaysWhereItsFileIsAndFallsBackToCalcWithoutASpreadsheetProgram) {
  struct Slucaj {
    bool programZaXlsx;
    const char* ekstenzija;
  };
  for (const Slucaj& s : {Slucaj{false, "ods"}, Slucaj{true, "xlsx"}}) {
    SCOPED_TRACE(s.ekstenzija);
    XdgFolderi xdg;
    if (s.programZaXlsx) xdg.registruj(kVrstaXlsx);
    if (!m_prozor) prikazanProzor();
    m_prozor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_prozor.get()));
    gGrid.reset();
    auto* grid = m_prozor->findChild<QTableView*>(QStringLiteral("gridRadnici"));
    ASSERT_NE(grid, nullptr);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    ASSERT_TRUE(grid->hasFocus());

    QString poruka;
    procitajPoruku(poruka);
    komanda("Excel");
    const QString prefiks = QStringLiteral("Tabela je snimljena u fajl ");
    ASSERT_TRUE(poruka.startsWith(prefiks)) << poruka.toStdString();
    const QString putanja = poruka.mid(prefiks.size());
    EXPECT_EQ(QFileInfo(putanja).suffix(), QLatin1String(s.ekstenzija));
    EXPECT_TRUE(putanja.startsWith(reportFolder())) << putanja.toStdString();
    ASSERT_TRUE(QFileInfo::exists(putanja));
    EXPECT_EQ(QFileInfo(putanja).permissions(), kSamoVlasnik);
    const QMap<QString, CelijaLista> celije =
        s.programZaXlsx ? ProcitajXlsx(putanja) : ProcitajOds(putanja);
    // The caption row is 5 in a workbook and 6 in a Calc sheet; the first row of data follows it.
    const int naslovi = s.programZaXlsx ? 5 : 6;
    QString neto;
    for (int k = 0; k < 10 && neto.isEmpty(); ++k)
      if (celije.value(Adresa(k, naslovi)).tekst == u"Neto") neto = Adresa(k, naslovi + 1);
    ASSERT_FALSE(neto.isEmpty());
    EXPECT_EQ(celije.value(neto).format, QStringLiteral("0.00")) << neto.toStdString();
    QFile::remove(putanja);
  }
}

ORSEK_ON_EVERY_DATABASE(PorukeRada);

}  // namespace
}  // namespace orsek::test
