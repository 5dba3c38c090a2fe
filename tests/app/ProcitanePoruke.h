#pragma once

// What the user read during a command of the main window: the window's
// notices (not its questions) and the system's messages, and the check that
// none of them is the error report meant for the program's own faults.

#include "GlavniProzorTestPomoc.h"
#include "support/TestEnvironment.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace orsek::test {

/// Every message the user read since the script and the recorded messages
/// were cleared, each as "title: text".
inline QStringList procitanePoruke(const SkriptaProzora& pitanja) {
  QStringList t;
  for (const PitanjeProzora& p : pitanja.pitanja())
    if ((p.stil & 7) != vbYesNo && (p.stil & 7) != vbYesNoCancel) t << p.naslov + QStringLiteral(": ") + p.tekst;
  for (const RecordedMessage& m : recordedMessages()) t << m.title + QStringLiteral(": ") + m.text;
  return t;
}

/// Fails for a message that a failure whose cause lies outside the program
/// must never show: the error report's box, its request to report a fault,
/// an error number, the words of SQLite, of the server's client or of its
/// backup tool.
inline void bezIzvestajaOGresci(const QStringList& poruke) {
  for (const QString& p : poruke) {
    for (const char* zabranjeno :
         {"Izvestaj o gresci", "prijavite gresku", "Greska br", "-2147467259", "malformed", "Connection refused",
          "Is the server running", "does not support SSL", "password authentication failed", "pg_dump"})
      EXPECT_FALSE(p.contains(QString::fromLatin1(zabranjeno))) << p.toStdString();
  }
}

}  // namespace orsek::test
