#include "IOPPDTestPomoc.h"
#include "ioppd/frmIOPPDOsnov.h"
#include "presentation/TabelaModel.h"
#include "support/ModalWindow.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

namespace orsek {
namespace {

class frmIOPPDOsnovTest : public test::IOPPDBaza {
 protected:
  /// Moves the grid to the row of a basis.
  static void naOsnov(frmIOPPDOsnov& f, int osnov) {
    QAbstractItemModel* m = f.grid()->model();
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, 0).data(Qt::EditRole).toInt() == osnov) f.grid()->setCurrentIndex(m->index(r, 0));
  }
};

TEST_P(frmIOPPDOsnovTest, TheEditorShowsTheBasesAndGivesABasisWithoutAGroupItsContributionRows) {
  izvrsi(QStringLiteral("UPDATE IOPPDOsnov SET Skaliran = ?"), {false});
  frmIOPPDOsnov f(db(), m_pitanja);
  test::whenModalShown<frmIOPPDOsnov>([this](frmIOPPDOsnov& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Osnovi za obračun"));
    QAbstractItemModel* m = f.grid()->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Šifra Osnova"));
    EXPECT_EQ(m->headerData(8, Qt::Horizontal).toString(), QStringLiteral("Poslodavac Pio"));
    EXPECT_EQ(m->rowCount(), 9);
    // Nothing changes until changes are allowed.
    EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    f.chkIzmene()->setChecked(true);
    EXPECT_TRUE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);

    naOsnov(f, 1);
    EXPECT_FALSE(f.cmdPrepisUDopr()->isEnabled()) << "basis 1 has its group";
    naOsnov(f, 2);
    EXPECT_TRUE(f.cmdPrepisUDopr()->isEnabled());
    m_pitanja.odgovori = {vbYes};
    f.cmdPrepisUDopr()->click();
    EXPECT_EQ(vrednost(QStringLiteral("SELECT KontirId FROM IOPPDOsnov WHERE OsnovID = 2")).toString(),
              QStringLiteral("202"));
    EXPECT_GT(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Opstina = '202'")).toInt(), 0);
    EXPECT_TRUE(m_pitanja.tekstovi.contains(QStringLiteral("Završeno ")));
    naOsnov(f, 2);
    EXPECT_FALSE(f.cmdPrepisUDopr()->isEnabled());
    QTest::keyClick(&f, Qt::Key_Escape);
  });
  f.Prikaz(nullptr, 2025);
  // From 2022 the pay bases were marked scaled when the editor opened.
  EXPECT_TRUE(vrednost(QStringLiteral("SELECT Skaliran FROM IOPPDOsnov WHERE OsnovID = 6")).toBool());
  EXPECT_FALSE(vrednost(QStringLiteral("SELECT Skaliran FROM IOPPDOsnov WHERE OsnovID = 42")).toBool());
}

ORSEK_ON_EVERY_DATABASE(frmIOPPDOsnovTest);

}  // namespace
}  // namespace orsek
