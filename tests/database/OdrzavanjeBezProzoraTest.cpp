#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orsek {
namespace {

// A program without windows that has the shared windows in place (the demo
// maker) runs the upkeep with the program's own answers and gets each
// question's default instead of an abort: the new company's input box is
// cancelled and nothing is made, the new client's question gets no button,
// and a failure is logged.
TEST(OdrzavanjeBezProzora, TheUpkeepAskedWithoutWindowsTakesTheDefaultAnswersInsteadOfAnAbort) {
  QTemporaryDir kuca;
  ASSERT_TRUE(kuca.isValid());
  QProcess dete;
  QProcessEnvironment okruzenje = QProcessEnvironment::systemEnvironment();
  okruzenje.insert(QStringLiteral("ORSEK_HOME"), kuca.path());
  dete.setProcessEnvironment(okruzenje);
  dete.setWorkingDirectory(kuca.path());
  dete.start(QStringLiteral(ORSEK_PITANJA_BEZ_PROZORA_DETE), {});
  ASSERT_TRUE(dete.waitForFinished(60000));
  EXPECT_EQ(dete.exitStatus(), QProcess::NormalExit) << dete.readAllStandardError().toStdString();
  EXPECT_EQ(dete.exitCode(), 0);
  const QStringList linije = QString::fromUtf8(dete.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(linije, (QStringList{QStringLiteral("novi korisnik: ne"), QStringLiteral("novi klijent: ne"),
                                 QStringLiteral("prazna baza: ne"), QStringLiteral("program: ne ne ne ne ne 0"),
                                 QStringLiteral("gotovo")}));
  EXPECT_EQ(QDir(kuca.path()).entryList({QStringLiteral("*.db")}, QDir::Files), QStringList())
      << "no database was made";
  QFile log(QDir(kuca.path()).filePath(QStringLiteral("Greske.log")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "the failure is logged";
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Proc:NapraviPraznuBazu")));
}

}  // namespace
}  // namespace orsek
