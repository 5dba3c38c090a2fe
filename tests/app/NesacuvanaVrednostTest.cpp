// A value typed into the run grid whose save fails (another workstation holds
// the run, the file was found damaged) is told in words and stays typed in
// its cell, marked as not saved, until a save of the cell goes through or
// the user drops it with Esc; the database holds only what was saved.
#include "GlavniProzorTestPomoc.h"
#include "NetaknutaCelija.h"
#include "foundation/BazaKompanije.h"
#include "foundation/Connection.h"
#include "foundation/StrazaUpisa.h"
#include "foundation/Transaction.h"
#include "presentation/grid/NesacuvaneCelije.h"

#include <QColor>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

class NesacuvanaVrednostTest : public ProzorNaBazi {
 protected:
  /// The annual-leave hours of employee 0001's line as `k` reads them.
  static Money satiGodisnjeg(Connection& k) {
    const std::optional<QVariant> v =
        k.scalar(u"SELECT GodisnjiSati FROM Obracun WHERE Broj = 1 AND Radnik = '0001'"_s);
    EXPECT_TRUE(v.has_value()) << k.lastErrorText().toStdString();
    return Money::fromVariant(v.value_or(QVariant())).value_or(Money());
  }

  /// The main window on a run of one employee, its grid shown; the grid.
  QTableView& grid() {
    radnici(1);
    obracun(zaglavlje(1, "2024", "05"));
    frmMain& f = prikaziProzorNaBazi();
    auto* g = f.findChild<QTableView*>(u"grid"_s);
    EXPECT_NE(g, nullptr);
    return *g;
  }

  /// Another workstation holding run 1 as a write of its own does, until
  /// `pusti` is called: the grid's save waits its bounded time and fails.
  class DrugiDrzi {
   public:
    explicit DrugiDrzi(NesacuvanaVrednostTest& test) : m_veza(test.connectionString()) {
      EXPECT_TRUE(m_veza.open()) << m_veza.lastErrorText().toStdString();
      m_drzi = std::make_unique<Transaction>(m_veza, TransactionLock::AtBegin);
      EXPECT_TRUE(m_drzi->isActive()) << m_veza.lastErrorText().toStdString();
      EXPECT_TRUE(m_veza.execute(u"SELECT Broj FROM Obracun0 WHERE Broj = 1"_s +
                                 (test.kind() == DbKind::Server ? u" FOR UPDATE"_s : QString())))
          << m_veza.lastErrorText().toStdString();
    }
    void pusti() { m_drzi.reset(); }
    Connection& veza() { return m_veza; }

   private:
    Connection m_veza;
    std::unique_ptr<Transaction> m_drzi;
  };

  /// Checks that the cell shows `tekst` typed and not saved: in red, with
  /// the tooltip that says so, and `tekst` in its editor.
  static void ocekujNesacuvano(const QModelIndex& celija, const QString& tekst) {
    EXPECT_EQ(celija.data().toString(), tekst);
    EXPECT_EQ(celija.data(Qt::EditRole).toString(), tekst);
    EXPECT_EQ(celija.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(celija.data(Qt::ToolTipRole).toString(), QString::fromUtf8(kNesacuvanaCelija));
  }
  static void ocekujSacuvano(const QModelIndex& celija, const QString& tekst) {
    EXPECT_EQ(celija.data().toString(), tekst);
    EXPECT_FALSE(celija.data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(celija.data(Qt::ToolTipRole).isValid());
  }
};

// The value refused while another workstation held the run stays typed and
// marked, also after the row was read again; F2 and Enter save it once the
// other let go. A second refused value is dropped by Esc, and the cell shows
// the stored value again.
TEST_P(NesacuvanaVrednostTest, AValueWhoseSaveFailsStaysTypedUntilSavedAgainOrDroppedWithEsc) {
  QTableView& g = grid();
  {
    DrugiDrzi drugi(*this);
    m_pitanja.obrisi();
    upisiUGrid(g, "0001", "GodisnjiSati", "16");
    EXPECT_EQ(m_pitanja.tekstovi(), QStringList{PorukaNesacuvaneVrednosti(u"16"_s, QString::fromUtf8(kPodaciZauzeti))});
    QTest::qWait(0);  // the row is read again after the message
    ocekujNesacuvano(celijaGrida(g, "0001", "GodisnjiSati"), u"16"_s);
    EXPECT_EQ(satiGodisnjeg(drugi.veza()), Money());
  }
  // Saved again once the other let go: the editor starts from the typed value.
  m_pitanja.obrisi();
  celijaGrida(g, "0001", "GodisnjiSati");
  QTest::keyClick(&g, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), u"16"_s);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(satiGodisnjeg(*gKonekcija), Money::fromUnits(16));
  ocekujSacuvano(celijaGrida(g, "0001", "GodisnjiSati"), u"16"_s);

  {
    DrugiDrzi drugi(*this);
    upisiUGrid(g, "0001", "GodisnjiSati", "24");
    QTest::qWait(0);
    ocekujNesacuvano(celijaGrida(g, "0001", "GodisnjiSati"), u"24"_s);
  }
  m_pitanja.obrisi();
  celijaGrida(g, "0001", "GodisnjiSati");
  QTest::keyClick(&g, Qt::Key_Escape);
  ocekujSacuvano(celijaGrida(g, "0001", "GodisnjiSati"), u"16"_s);
  EXPECT_EQ(satiGodisnjeg(*gKonekcija), Money::fromUnits(16));
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
}

// A cell the user opened and closed without typing ("0,00" in "Granica")
// writes nothing: while no write can go through it is
// neither reported as not saved nor marked, and the stored value stays.
TEST_P(NesacuvanaVrednostTest, ACellClosedAsItWasOpenedWritesNothing) {
  QTableView& g = grid();
  const QString prikazano = celijaGrida(g, "0001", "Granica").data().toString();
  DrugiDrzi drugi(*this);
  for (int puta = 0; puta < 2; ++puta) {
    SCOPED_TRACE(puta);
    m_pitanja.obrisi();
    EXPECT_EQ(otvoriIZatvoriCeliju(g, "0001", "Granica"), prikazano);
    EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
    ocekujSacuvano(celijaGrida(g, "0001", "Granica"), prikazano);
  }
}

ORSEK_ON_EVERY_DATABASE(NesacuvanaVrednostTest);

}  // namespace
}  // namespace orsek::test
