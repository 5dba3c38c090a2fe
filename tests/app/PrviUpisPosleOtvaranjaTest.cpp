// The first save after a company file is opened waits for the check of the
// file's pages: its bar tells how many pages are read of how many, and its
// Stop ends the wait without the save, the file as it was, in the sentence
// of a stopped command. The check goes on, and a save made again goes in
// once it is over. A server database has no such check: the save goes in.
#include "GlavniProzorTestPomoc.h"
#include "ProcitanePoruke.h"
#include "dialogs/RadUToku.h"
#include "foundation/BazaKompanije.h"
#include "foundation/Connection.h"
#include "foundation/StrazaUpisa.h"
#include "presentation/grid/NesacuvaneCelije.h"
#include "support/NeispravneBaze.h"

#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

class PrviUpisPosleOtvaranja : public KomandeProzora {
 protected:
  /// What the bar of the wait showed when its Stop was pressed.
  struct PritisnutStop {
    int procitano = 0;
    int ukupno = 0;
    QString natpis;
  };

  /// Runs `komanda` and presses Stop on the wait's bar once the bar shows
  /// pages read; what the bar showed then, nullopt when no bar came.
  static std::optional<PritisnutStop> prekiniCekanje(const std::function<void()>& komanda) {
    std::optional<PritisnutStop> pritisnut;
    QTimer sat;
    QObject::connect(&sat, &QTimer::timeout, [&] {
      if (pritisnut) return;
      for (QWidget* w : QApplication::allWidgets()) {
        auto* bar = qobject_cast<QProgressDialog*>(w);
        if (bar == nullptr || bar->objectName() != u"dlgRadUToku"_s || !bar->isVisible() || bar->value() <= 0) continue;
        for (QPushButton* dugme : bar->findChildren<QPushButton*>()) {
          if (dugme->text() != kDugmePrekida) continue;
          pritisnut = PritisnutStop{bar->value(), bar->maximum(), bar->labelText()};
          QTest::mouseClick(dugme, Qt::LeftButton);
          return;
        }
      }
    });
    sat.start(0);
    komanda();
    return pritisnut;
  }

  Money satiGodisnjeg() { return linija("GodisnjiSati", 1, "0001"); }
};

TEST_P(PrviUpisPosleOtvaranja, TheFirstSaveShowsThePagesReadAndItsStopWritesNothing) {
  radnici(3);
  obracun(zaglavlje(1, "2024", "05"));
  const bool fajl = kind() == DbKind::Embedded;
  const QString baza = fajl ? ConnectionString(connectionString()).dataSource() : QString();
  // The company opened as start-up opens it: on a file, its pages are read
  // beside the work, held here after their first piece.
  std::optional<ZadrzavanjeProvere> zadrzana;
  if (fajl) zadrzana.emplace(ZadrzavanjeProvere::Mesto::PosleDelaStrana);
  ProveraFajla provera = ProveraFajla::Nikakva;
  ASSERT_EQ(ProveriBazuKompanije(db(), &provera).toStdString(), "");
  EXPECT_EQ(provera, fajl ? ProveraFajla::Ogranicena : ProveraFajla::Nikakva);
  if (fajl) zadrzana->sacekajZadrzanu();
  auto* g = prikaziProzorNaBazi().findChild<QTableView*>(u"grid"_s);
  ASSERT_NE(g, nullptr);
  const QByteArray pre = fajl ? procitajFajl(baza) : QByteArray();

  m_pitanja.obrisi();
  const std::optional<PritisnutStop> stop = prekiniCekanje([&] { upisiUGrid(*g, "0001", "GodisnjiSati", "16"); });
  if (!fajl) {
    EXPECT_FALSE(stop) << "no check of a file, no wait";
    EXPECT_EQ(satiGodisnjeg(), Money::fromUnits(16));
    EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
    return;
  }
  ASSERT_TRUE(stop) << "the save waited with the bar and its Stop";
  EXPECT_GT(stop->procitano, 0);
  EXPECT_LT(stop->procitano, stop->ukupno) << "pages read, of the file's pages";
  EXPECT_TRUE(stop->natpis.contains(u"Pregledano strana: %1 od %2."_s.arg(stop->procitano).arg(stop->ukupno)))
      << stop->natpis.toStdString();
  bezIzvestajaOGresci(procitanePoruke(m_pitanja));
  EXPECT_EQ(m_pitanja.tekstovi(), QStringList{PorukaNesacuvaneVrednosti(u"16"_s, PorukaPrekinutogUpisa())});
  EXPECT_EQ(PorukaPrekinutogUpisa(), u"Upisivanje je prekinuto. Podaci su ostali kakvi su bili."_s);
  EXPECT_EQ(procitajFajl(baza), pre) << "nothing was written";
  EXPECT_EQ(satiGodisnjeg(), Money());
  EXPECT_TRUE(ProveraStranaTraje(baza)) << "the check goes on";

  // The check let go: the value typed, saved again (F2, Enter), goes in
  // once the check has found the file sound.
  zadrzana->pusti();
  m_pitanja.obrisi();
  celijaGrida(*g, "0001", "GodisnjiSati");
  QTest::keyClick(g, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), u"16"_s);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(satiGodisnjeg(), Money::fromUnits(16));
  const std::optional<NalazStrana> nalaz = NalazStranaFajla(baza, false);
  ASSERT_TRUE(nalaz);
  EXPECT_EQ(nalaz->stanje, NalazStrana::Stanje::Ispravan);
}

ORSEK_ON_EVERY_DATABASE(PrviUpisPosleOtvaranja);

}  // namespace
}  // namespace orsek::test
