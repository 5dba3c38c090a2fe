#include "database/PitanjaOdrzavanja.h"
#include "database/prozori/ProzoriOdrzavanja.h"
#include "foundation/ErrorReport.h"
#include "foundation/Poruka.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace orsek {
namespace {

// The upkeep below the windows shows nothing by itself: a question without
// a handler gets no button, an input box is cancelled, a notice is dropped.
// Only a failure still reaches the program's error report, so none is lost.
TEST(PitanjaOdrzavanja, WithoutHandlersNothingIsShownAndAFailureIsStillReported) {
  const PitanjaOdrzavanja bez;
  test::clearRecordedMessages();
  EXPECT_EQ(bez.pitaj(QStringLiteral("Da li?"), vbYesNo + vbQuestion, QStringLiteral("Naslov")), 0);
  EXPECT_EQ(bez.unesi(QStringLiteral("Naziv"), QStringLiteral("Naslov"), QStringLiteral("predlog")), QString());
  bez.obavesti(MessageIcon::Exclamation, QStringLiteral("Naslov"), QStringLiteral("Obaveštenje"));
  EXPECT_TRUE(test::recordedMessages().empty());

  bez.prijavi(greskaPostupka(QStringLiteral("frmKnj.Proba"), 7, QStringLiteral("kvar baze"), false, true));
  ASSERT_EQ(test::recordedMessages().size(), 1u);
  EXPECT_TRUE(test::recordedMessages().front().text.contains(QStringLiteral("kvar baze")));
  test::clearRecordedMessages();
}

// A program without windows that has the shared windows in place (the demo
// maker) asks through the upkeep's windows and gets the safe answers: the
// input box is cancelled and the question gets no button, where building
// the box without a GUI application used to abort the program.
TEST(PitanjaOdrzavanja, AProgramWithoutWindowsGetsTheSafeAnswersInsteadOfAnAbort) {
  QProcess dete;
  dete.start(QStringLiteral(ORSEK_PITANJA_BEZ_PROZORA_DETE), {});
  ASSERT_TRUE(dete.waitForFinished(60000));
  EXPECT_EQ(dete.exitStatus(), QProcess::NormalExit) << dete.readAllStandardError().toStdString();
  EXPECT_EQ(dete.exitCode(), 0);
  const QStringList linije = QString::fromUtf8(dete.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(linije, (QStringList{QStringLiteral("unos: []"), QStringLiteral("pitanje: 0"),
                                 QStringLiteral("program: ne ne ne ne 0"), QStringLiteral("gotovo")}));
}

// The windows fill only what the caller left empty: a caller's own answer
// stays its own, and each empty hook gets a window.
TEST(PitanjaOdrzavanja, TheUpkeepWindowsFillOnlyTheEmptyHooks) {
  PitanjaOdrzavanja dato;
  int pitano = 0;
  dato.poruka = [&pitano](const QString&, int, const QString&) {
    ++pitano;
    return vbYes;
  };
  const PitanjaOdrzavanja popunjena = SaProzorimaOdrzavanja(dato);
  EXPECT_EQ(popunjena.pitaj(QStringLiteral("Da li?"), vbYesNo, QString()), vbYes);
  EXPECT_EQ(pitano, 1);
  EXPECT_TRUE(popunjena.unos);
  EXPECT_TRUE(popunjena.greska);
  EXPECT_TRUE(popunjena.obavestenje);
  EXPECT_NE(popunjena.napredak, nullptr);
  EXPECT_FALSE(popunjena.podaciFirme) << "only the start-up joins the master-record window";
  EXPECT_FALSE(popunjena.naslovGlavnogProzora);
}

}  // namespace
}  // namespace orsek
