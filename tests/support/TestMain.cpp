// Shared main of every test program: a QApplication on the offscreen platform,
// a private home folder, and system messages recorded instead of shown.
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("ORSEK_HOME", home.path().toUtf8());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  orsek::test::installRecordingMessageHandler();
  const int result = RUN_ALL_TESTS();
  orsek::test::shutDownSharedServices();
  return result;
}
