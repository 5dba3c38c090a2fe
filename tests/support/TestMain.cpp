// Shared main of every test program: a QApplication on the offscreen platform,
// a private home folder, and system messages recorded instead of shown.
#include "dialogs/UgradnjaProzora.h"
#include "support/DatabaseTest.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A modal window that no test answers would hang the run: after half a minute
// it is closed and the test fails.
void watchForForgottenWindows(QTimer& timer) {
  static QWidget* seen = nullptr;
  static int seconds = 0;
  QObject::connect(&timer, &QTimer::timeout, [] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal != seen) {
      seen = modal;
      seconds = 0;
      return;
    }
    if (++seconds >= 30) {
      QStringList tekst;
      for (const QLabel* natpis : modal->findChildren<QLabel*>()) tekst << natpis->text();
      ADD_FAILURE() << "a modal window was left open: " << modal->windowTitle().toStdString() << ": "
                    << tekst.join(u'|').toStdString();
      modal->close();
      seen = nullptr;
      seconds = 0;
    }
  });
  timer.start(1000);
}

// Databases a test made on the server outside a DatabaseTest go when the
// test has ended, its fixture and connections gone with it.
class DropTestDatabases : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { orsek::test::dropTestDatabases(); }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("ORSEK_HOME", home.path().toUtf8());
  QApplication app(argc, argv);
  orsek::UgradiProzore();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new DropTestDatabases);
  orsek::test::installRecordingMessageHandler();
  QTimer watchdog;
  watchForForgottenWindows(watchdog);
  const int result = RUN_ALL_TESTS();
  orsek::test::shutDownSharedServices();
  return result;
}
