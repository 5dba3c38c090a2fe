// The payment orders of a small company made on the blank company database,
// made from the main window's menu and stopped from their bar at each of
// their steps in turn: from the first, told before anything is read, to the
// digest of the lines the orders were made from. Each Stop leaves every table as it
// was and is told in one sentence, without an error box; made to their end
// afterwards, the orders are those made before.
#include "DugmePrekida.h"
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/frmMain.h"
#include "dialogs/RadUToku.h"
#include "foundation/PrekidRada.h"
#include "foundation/Recordset.h"
#include "payments/FormirajVirmane.h"
#include "payments/VirmaniObracuna.h"
#include "support/IspisTabele.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

class PrekidVirmana : public KomandeMeseca<KomandeProzora> {
 protected:
  /// "&2. Virmani" from the menu with Stop pressed on its bar once the bar
  /// tells the step `korak`; whether it was pressed.
  bool virmaniDoKoraka(const QString& korak) {
    bool pritisnut = false;
    QTimer sat;
    QObject::connect(&sat, &QTimer::timeout, [&] {
      if (!pritisnut) pritisnut = KlikniPrekid([&](const QProgressDialog& bar) { return bar.labelText() == korak; });
    });
    sat.start(0);
    virmani(vbNo);
    return pritisnut;
  }

  /// The orders as they are written, but the number each row gets.
  QString virmaniIspis() {
    Recordset rs;
    EXPECT_TRUE(rs.open(baza(), u"SELECT ziro, Iznos, naz1, opis1, opis2 FROM Virman ORDER BY ID"_s));
    QStringList redovi;
    for (; !rs.eof(); rs.moveNext())
      redovi << QStringList{rs.text(u"ziro"), rs.text(u"Iznos"), rs.text(u"naz1"), rs.text(u"opis1"), rs.text(u"opis2")}
                    .join(u'|');
    return redovi.join(u'\n');
  }

  RadnaGodinaPrograma m_radnaGodina{QStringLiteral("2025")};
};

TEST_P(PrekidVirmana, AStopAtEachStepOfTheOrdersLeavesEveryTableAsItWas) {
  radnici(4);
  izvrsi(u"UPDATE Radnik SET JMBG = '020298071' || Radnik, DatumZaposlenja = ?"_s, {QDate(2015, 1, 1)});
  racuniZaVirmane();
  frmMain& f = prozorMeseca();
  noviObracun(f, QDate(2025, 12, 10));
  ASSERT_EQ(f.broj(), 1);
  // Made once to their end: the recapitulation they start with, a command of
  // its own, has its rows, and there are orders to keep.
  virmani(vbNo);
  const QString napravljeni = virmaniIspis();
  ASSERT_TRUE(napravljeni.contains(u"510-000000000004-10"_s)) << napravljeni.toStdString();
  const QString pre = ispisBaze(baza());

  const QString koraci[] = {QString::fromUtf8(kPripremaVirmana),
                            u"Rekapitulacija obračuna"_s,
                            u"Čitanje linija obračuna"_s,
                            u"Provera računa za virmane"_s,
                            u"Brisanje ranijih virmana"_s,
                            u"Virmani doprinosa i poreza"_s,
                            u"Virmani neto zarada"_s,
                            u"Virmani za tekuće račune radnika"_s,
                            u"Otisak linija obračuna"_s};
  for (const QString& korak : koraci) {
    SCOPED_TRACE(korak.toStdString());
    clearRecordedMessages();
    EXPECT_TRUE(virmaniDoKoraka(korak)) << "the bar told the step with its Stop";
    EXPECT_EQ(m_pitanja.tekstovi().filter(u"prekinut"_s),
              QStringList{PorukaPrekida(QString::fromUtf8(kPravljenjeVirmana))});
    EXPECT_TRUE(m_pitanja.greske().empty());
    EXPECT_TRUE(recordedMessages().empty()) << "no error box, nothing in the error log";
    EXPECT_EQ(ispisBaze(baza()), pre);
  }
  virmani(vbNo);
  EXPECT_EQ(virmaniIspis(), napravljeni);
}

ORSEK_ON_EVERY_DATABASE(PrekidVirmana);

}  // namespace
}  // namespace orsek::test
