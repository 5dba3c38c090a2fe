/*
 * Checks the window hooks in both situations a program can be in. This process has a GUI
 * application and must find every listed hook filled; a separate child program creates only a
 * QCoreApplication and must get by without windows. The child reports through its exit code,
 * standard output and standard error, which the second test reads after it has ended.
 */
#include "dialogs/UgradnjaProzora.h"
#include "foundation/ProzoriTemelja.h"

#include <QProcess>

#include <gtest/gtest.h>

#ifndef ORSEK_BEZ_PROZORA_DETE
#error "ORSEK_BEZ_PROZORA_DETE must name the child program (tests/dialogs/CMakeLists.txt)"
#endif

namespace orsek {
namespace {

TEST(UgradnjaProzora, AProgramWithWindowsGetsThemFromItsMain) {
  // The tests' main puts the windows in place as the program's main does.
  const ProzoriTemelja& prozori = DostupniProzori();
  // One combined check: a failure does not tell which hook is empty. A new hook has to be added to
  // this condition to be covered.
  EXPECT_TRUE(prozori.pitanje && prozori.poruka && prozori.cekanje && prozori.napredakSaPrekidom &&
              prozori.izborKnjige && prozori.unosTeksta && prozori.izborFajla && prozori.izborFoldera &&
              prozori.prijava);
}

TEST(UgradnjaProzora, WithoutAGuiApplicationEveryHookTakesItsSafeDefault) {
  QProcess dete;
  dete.setProgram(QStringLiteral(ORSEK_BEZ_PROZORA_DETE));
  QProcessEnvironment okruzenje = QProcessEnvironment::systemEnvironment();
  // With the platform choice and both display variables gone, the child cannot lean on the desktop
  // or on the settings of the test run.
  okruzenje.remove(QStringLiteral("QT_QPA_PLATFORM"));
  okruzenje.remove(QStringLiteral("DISPLAY"));
  okruzenje.remove(QStringLiteral("WAYLAND_DISPLAY"));
  dete.setProcessEnvironment(okruzenje);
  dete.start();
  // Also false when the child could not be started. The later checks would mean nothing then,
  // hence the ASSERT.
  ASSERT_TRUE(dete.waitForFinished(120000));
  const QString greske = QString::fromUtf8(dete.readAllStandardError());
  // Checked before the exit code, which is only meaningful after a normal exit.
  EXPECT_EQ(dete.exitStatus(), QProcess::NormalExit) << greske.toStdString();
  EXPECT_EQ(dete.exitCode(), 0) << greske.toStdString();
  EXPECT_EQ(QString::fromUtf8(dete.readAllStandardOutput()).trimmed(), QStringLiteral("odgovor=0 unos=0"))
      << "a question is answered by no button, and nothing is typed";
  EXPECT_TRUE(greske.contains(QStringLiteral("Nastaviti?")) && greske.contains(QStringLiteral("Gotovo.")))
      << "what the user would have read goes to standard error: " << greske.toStdString();
}

}  // namespace
}  // namespace orsek
