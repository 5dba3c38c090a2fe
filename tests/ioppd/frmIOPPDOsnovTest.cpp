#include "IOPPDTestPomoc.h"
#include "ioppd/OsnoviIsplate.h"
#include "ioppd/prozori/frmIOPPDOsnov.h"
#include "presentation/grid/TabelaModel.h"
#include "support/ModalWindow.h"

#include <QCheckBox>
#include <QFile>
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
  /// The exchange file with one basis 1 of these attributes.
  static void pisiOsnov(const QByteArray& atributi) {
    QFile f(PutanjaOsnovaIsplate());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(R"(<xml xmlns:z='#RowsetSchema'><rs:data xmlns:rs='urn:schemas-microsoft-com:rowset'>
  <z:row OsnovID='1' Opis='Zarada' Osnovica='1' )" +
            atributi + R"(/>
</rs:data></xml>)");
  }
  QString porezOsnova1() {
    return Money::fromVariant(vrednost(QStringLiteral("SELECT Porez FROM IOPPDOsnov WHERE OsnovID = 1")))
        .value_or(Money())
        .toSqlText();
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
    m_pitanja.odgovori({vbYes});
    f.cmdPrepisUDopr()->click();
    EXPECT_EQ(vrednost(QStringLiteral("SELECT KontirId FROM IOPPDOsnov WHERE OsnovID = 2")).toString(),
              QStringLiteral("202"));
    EXPECT_GT(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Opstina = '202'")).toInt(), 0);
    EXPECT_TRUE(m_pitanja.tekstovi(Vrsta::Pitanje).contains(QStringLiteral("Završeno ")));
    naOsnov(f, 2);
    EXPECT_FALSE(f.cmdPrepisUDopr()->isEnabled());
    QTest::keyClick(&f, Qt::Key_Escape);
  });
  f.Prikaz(nullptr, 2025);
  // From 2022 the pay bases were marked scaled when the editor opened.
  EXPECT_TRUE(vrednost(QStringLiteral("SELECT Skaliran FROM IOPPDOsnov WHERE OsnovID = 6")).toBool());
  EXPECT_FALSE(vrednost(QStringLiteral("SELECT Skaliran FROM IOPPDOsnov WHERE OsnovID = 42")).toBool());
}

// "Import" of an exchange file whose tax was typed as a percent (9 for 9 %):
// the window says which file, row, column and value, and no rate changes;
// the file mended, the same button imports it.
TEST_P(frmIOPPDOsnovTest, ImportRefusesARateOutOfItsRangeAndSaysWhere) {
  const auto pisi = [](const char* porez) { pisiOsnov(QByteArray("Porez='") + porez + "' PIO='0.15' Prirez='0.13'"); };
  const auto porez = [this] { return porezOsnova1(); };
  const QString pre = porez();
  frmIOPPDOsnov f(db(), m_pitanja);
  test::whenModalShown<frmIOPPDOsnov>([&](frmIOPPDOsnov& f) {
    auto* uvoz = f.findChild<QPushButton*>(QStringLiteral("cmdImport"));
    ASSERT_NE(uvoz, nullptr);
    pisi("9");
    QTest::mouseClick(uvoz, Qt::LeftButton);
    ASSERT_FALSE(m_pitanja.tekstovi(Vrsta::Pitanje).isEmpty());
    EXPECT_EQ(m_pitanja.tekstovi(Vrsta::Pitanje).last(),
              QStringLiteral("Uvoz šifarnika osnova isplate nije uspeo: fajl IOPPDOsnov.xml, red 1: stopa \"9\" u "
                             "koloni Porez nije između 0 i 1 (stopa se piše kao udio: 0,15 je 15 %)"));
    EXPECT_EQ(porez(), pre);
    pisi("0.1");
    m_pitanja.zaboravi();
    QTest::mouseClick(uvoz, Qt::LeftButton);
    EXPECT_TRUE(m_pitanja.tekstovi(Vrsta::Pitanje).isEmpty())
        << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();
    EXPECT_EQ(porez(), QStringLiteral("0.1000"));
    QTest::keyClick(&f, Qt::Key_Escape);
  });
  f.Prikaz(nullptr, 2025);
  QFile::remove(PutanjaOsnovaIsplate());
}

// "Import" of a file whose basis lacks its tax or its pension rate: the
// window names the row and the column, and no rate changes.
TEST_P(frmIOPPDOsnovTest, ImportRefusesABasisWithoutItsTaxOrPensionRate) {
  const QString pre = porezOsnova1();
  frmIOPPDOsnov f(db(), m_pitanja);
  test::whenModalShown<frmIOPPDOsnov>([&](frmIOPPDOsnov& f) {
    auto* uvoz = f.findChild<QPushButton*>(QStringLiteral("cmdImport"));
    ASSERT_NE(uvoz, nullptr);
    const struct {
      const char* atributi;
      const char* kolona;
    } slucajevi[] = {{"PIO='0.15' Prirez='0.13'", "Porez"}, {"Porez='0.2' Prirez='0.13'", "PIO"}};
    for (const auto& s : slucajevi) {
      SCOPED_TRACE(s.kolona);
      pisiOsnov(s.atributi);
      m_pitanja.zaboravi();
      QTest::mouseClick(uvoz, Qt::LeftButton);
      ASSERT_FALSE(m_pitanja.tekstovi(Vrsta::Pitanje).isEmpty());
      EXPECT_EQ(m_pitanja.tekstovi(Vrsta::Pitanje).last(),
                QStringLiteral("Uvoz šifarnika osnova isplate nije uspeo: fajl IOPPDOsnov.xml, red 1: nema vrednosti "
                               "u koloni ") +
                    QLatin1String(s.kolona));
      EXPECT_EQ(porezOsnova1(), pre);
    }
    QTest::keyClick(&f, Qt::Key_Escape);
  });
  f.Prikaz(nullptr, 2025);
  QFile::remove(PutanjaOsnovaIsplate());
}

// Bases that cannot be read: the failure goes to the window's answers, and
// the window does not open on an empty grid.
TEST_P(frmIOPPDOsnovTest, BasesThatCannotBeReadAreReportedThroughTheWindowsAnswers) {
  ASSERT_NO_FATAL_FAILURE(izvrsi(QStringLiteral("ALTER TABLE IOPPDOsnov RENAME TO IOPPDOsnovStari")));
  frmIOPPDOsnov f(db(), m_pitanja);
  test::NoModalWindow bezProzora;
  f.Prikaz(nullptr, 2025);
  const QStringList greske = m_pitanja.tekstovi(Vrsta::Greska);
  ASSERT_EQ(greske.size(), 1);
  EXPECT_TRUE(greske[0].contains(QStringLiteral("frmIOPPDOsnov"))) << greske[0].toStdString();
  EXPECT_TRUE(m_pitanja.tekstovi(Vrsta::Pitanje).isEmpty());
  EXPECT_TRUE(m_pitanja.tekstovi(Vrsta::Obavestenje).isEmpty());
}

ORSEK_ON_EVERY_DATABASE(frmIOPPDOsnovTest);

}  // namespace
}  // namespace orsek
