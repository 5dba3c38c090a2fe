#include "dialogs/DijalogSlanja.h"

#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "support/ModalWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

// The program's answers ask for a file to send with their save dialog,
// which opens in the report folder under the program's home with the
// suggested name, not in the folder the program was started from; a full
// path stays where it points.
TEST(DijalogSlanjaTest, ASuggestedNameOpensInTheReportFolder) {
  QDir::setCurrent(QDir::tempPath());
  struct Slucaj {
    QString predlog;
    QString folder;
  };
  for (const Slucaj& s : {Slucaj{QStringLiteral("OPD3"), reportFolder()},
                          Slucaj{QDir::tempPath() + QStringLiteral("/IOPPD.csv"), QDir::tempPath()}}) {
    SCOPED_TRACE(s.predlog.toStdString());
    QString folder, naslov;
    bool snimanje = false;
    whenModalShown<QFileDialog>([&](QFileDialog& d) {
      folder = d.directory().absolutePath();
      naslov = d.windowTitle();
      snimanje = d.acceptMode() == QFileDialog::AcceptSave;
      d.reject();
    });
    EXPECT_TRUE(FajlZaSlanje(PorukomPrograma(), s.predlog).isEmpty());
    EXPECT_EQ(folder, QDir(s.folder).absolutePath());
    EXPECT_EQ(naslov, QStringLiteral("Snimanje podataka za slanje"));
    EXPECT_TRUE(snimanje);
  }
}

// A name the dialog proposes or the user types always comes back with the
// extension of the kind chosen, also when it ends in a company's "d.o.o.",
// so the next list of that kind shows the file; a name that has one of the
// two extensions keeps it.
TEST(DijalogSlanjaTest, TheChosenNameAlwaysHasItsExtension) {
  struct Slucaj {
    QString filter;
    QString kucano;  ///< typed over the proposed name; empty keeps it
    QString ime;
  };
  const QString predlog = QStringLiteral("IOPPD - 2025-05 - Demo d.o.o.");
  const QString excel = QStringLiteral("Excel fajl (*.xls)");
  for (const Slucaj& s : {Slucaj{{}, {}, QStringLiteral("IOPPD - 2025-05 - Demo d.o.o.csv")},
                          Slucaj{excel, {}, QStringLiteral("IOPPD - 2025-05 - Demo d.o.o.xls")},
                          Slucaj{{}, QStringLiteral("OPD3"), QStringLiteral("OPD3.csv")},
                          Slucaj{excel, QStringLiteral("OPD3 v1.2"), QStringLiteral("OPD3 v1.2.xls")},
                          Slucaj{{}, QStringLiteral("IOPPD.XLS"), QStringLiteral("IOPPD.XLS")}}) {
    SCOPED_TRACE(s.ime.toStdString());
    whenModalShown<QFileDialog>([&s](QFileDialog& d) {
      if (!s.filter.isEmpty()) d.selectNameFilter(s.filter);
      auto* ime = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(ime, nullptr);
      if (!s.kucano.isEmpty()) {
        ime->selectAll();
        QTest::keyClicks(ime, s.kucano);
      }
      QTest::keyClick(ime, Qt::Key_Return);
    });
    const QString izabran = FajlZaSlanje(PorukomPrograma(), predlog);
    EXPECT_EQ(QFileInfo(izabran).fileName(), s.ime);
    if (s.ime.endsWith(QLatin1String(".csv"))) {
      EXPECT_TRUE(QDir::match(QStringLiteral("*.csv"), QFileInfo(izabran).fileName()))
          << "the next *.csv list shows it";
    }
  }
}

}  // namespace
}  // namespace orsek::test
