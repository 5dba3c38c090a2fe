#pragma once

// The other workstation of the tests of two people on one company: the
// program's main window in a process of its own on the same database,
// following commands line by line (tests/app/child/RadnoMestoDete.cpp).

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#ifndef ORSEK_RADNO_MESTO_DETE
#error "ORSEK_RADNO_MESTO_DETE must name the child program (tests/app/CMakeLists.txt)"
#endif

namespace orsek::test {

class DrugoRadnoMesto {
 public:
  explicit DrugoRadnoMesto(const QString& connectionString) {
    m_proces.setProcessChannelMode(QProcess::SeparateChannels);
    m_proces.start(QStringLiteral(ORSEK_RADNO_MESTO_DETE), {connectionString});
    EXPECT_TRUE(m_proces.waitForStarted(30000));
  }
  ~DrugoRadnoMesto() {
    naredi(QStringLiteral("kraj"));
    m_proces.closeWriteChannel();
    if (!m_proces.waitForFinished(60000)) m_proces.kill();
    EXPECT_EQ(m_proces.exitCode(), 0) << m_proces.readAllStandardError().toStdString();
  }
  DrugoRadnoMesto(const DrugoRadnoMesto&) = delete;
  DrugoRadnoMesto& operator=(const DrugoRadnoMesto&) = delete;

  /// Gives a command without waiting for its answer.
  void naredi(const QString& naredba) {
    m_proces.write((naredba + u'\n').toUtf8());
    m_proces.waitForBytesWritten(10000);
  }
  /// The next line the other workstation tells; empty when none comes in time.
  QString odgovor(int ms = 120000) {
    while (!m_proces.canReadLine()) {
      if (!m_proces.waitForReadyRead(ms)) {
        ADD_FAILURE() << "no answer: " << m_proces.readAllStandardError().toStdString();
        return {};
      }
    }
    return QString::fromUtf8(m_proces.readLine()).trimmed();
  }
  /// Gives a command and waits for its answer.
  QString posalji(const QString& naredba) {
    naredi(naredba);
    return odgovor();
  }

 private:
  QProcess m_proces;
};

}  // namespace orsek::test
