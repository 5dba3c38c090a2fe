#include "presentation/DijalogSlanja.h"

#include "foundation/Paths.h"
#include "support/ModalWindow.h"

#include <QDir>
#include <QFileDialog>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

// The dialog for a file to send opens in the report folder under the
// program's home with the suggested name, not in the folder the program was
// started from; a full path stays where it points.
TEST(DijalogSlanjaTest, ASuggestedNameOpensInTheReportFolder) {
  QDir::setCurrent(QDir::tempPath());
  struct Slucaj {
    QString predlog;
    QString folder;
  };
  for (const Slucaj& s : {Slucaj{QStringLiteral("OPD3"), reportFolder()},
                          Slucaj{QDir::tempPath() + QStringLiteral("/IOPPD.csv"), QDir::tempPath()}}) {
    SCOPED_TRACE(s.predlog.toStdString());
    QString folder;
    whenModalShown<QFileDialog>([&folder](QFileDialog& d) {
      folder = d.directory().absolutePath();
      d.reject();
    });
    EXPECT_TRUE(IzborFajlaZaSlanje(nullptr, s.predlog).isEmpty());
    EXPECT_EQ(folder, QDir(s.folder).absolutePath());
  }
}

}  // namespace
}  // namespace orsek::test
