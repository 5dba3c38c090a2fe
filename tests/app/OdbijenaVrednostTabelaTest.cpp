// The loans window and a code table opened from the main window's menus
// tell a value their grid refuses through the answers the main window hands
// them: typed by real keys, the refusal comes to the main window's script and
// no message box of the program's own comes up.
#include "GlavniProzorTestPomoc.h"
#include "app/frmMain.h"
#include "foundation/Poruka.h"
#include "foundation/ProzoriTemelja.h"
#include "loans/prozori/frmKrediti.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/frmTabele.h"
#include "support/Kucanje.h"
#include "support/ModalWindow.h"
#include "support/SvojePoruke.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

namespace orsek::test {
namespace {

class OdbijenaVrednostTabela : public KomandeNaDemou {
 protected:
  static void otkucaj(QTableView& grid, int red, int kolona, const QString& tekst) {
    UkucajUCeliju(grid, grid.model()->index(red, kolona), tekst);
  }
  /// The notices of a refused value the script was told, as their texts.
  QStringList odbijeno() const {
    QStringList t;
    for (const PitanjeProzora& p : m_pitanja.pitanja())
      if (p.stil == vbOKOnly + vbExclamation) t << p.tekst;
    return t;
  }
};

TEST_P(OdbijenaVrednostTabela, TheLoansGridAndACodeTableTellARefusedValueThroughTheMainWindowsScript) {
  const SvojePoruke svoje;
  prikaziProzorNaBazi();
  m_pitanja.obrisi();
  clearRecordedMessages();

  // More instalments than the column holds: refused in words, nothing stored.
  const QString upitKredita = QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(SUM(BrojRata), 0) FROM Kredit");
  const QString kreditiPre = procitaj(baza(), upitKredita).toString();
  bool prikazan = false;
  whenModalShown<frmKrediti>([&](frmKrediti& w) {
    prikazan = true;
    otkucaj(*w.grdKrediti(), 0, frmKrediti::BrojRata, QStringLiteral("40000"));
    w.close();
  });
  komanda("&7. Krediti");
  ASSERT_TRUE(prikazan);
  ASSERT_EQ(odbijeno().size(), 1) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(odbijeno()[0].contains(QStringLiteral("32.767"))) << odbijeno()[0].toStdString();
  EXPECT_EQ(procitaj(baza(), upitKredita).toString(), kreditiPre);

  // A number of workers in letters, in the grades' code table.
  m_pitanja.obrisi();
  const QString upitKoeficijenata = QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(SUM(brrad), 0) FROM Koef");
  const QString pre = procitaj(baza(), upitKoeficijenata).toString();
  prikazan = false;
  whenModalShown<frmTabele>([&](frmTabele& w) {
    prikazan = true;
    QTableView& grid = *w.grid();
    int brrad = -1;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
      if (w.model()->polje(c).compare(QStringLiteral("brrad"), Qt::CaseInsensitive) == 0) brrad = c;
    ASSERT_GE(brrad, 0);
    otkucaj(grid, 0, brrad, QStringLiteral("pet"));
    w.reject();
  });
  komanda("&6. Koeficijenti po strukama");
  ASSERT_TRUE(prikazan);
  ASSERT_EQ(odbijeno().size(), 1) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(odbijeno()[0].contains(QStringLiteral("pet"))) << odbijeno()[0].toStdString();
  EXPECT_EQ(procitaj(baza(), upitKoeficijenata).toString(), pre);

  EXPECT_TRUE(m_pitanja.greske().empty());
  EXPECT_EQ(svoje.broj(), 0);
  EXPECT_TRUE(recordedMessages().empty()) << recordedMessages().front().text.toStdString();
}

ORSEK_ON_EVERY_DATABASE(OdbijenaVrednostTabela);

}  // namespace
}  // namespace orsek::test
