// The yes/no columns of the register and the loans on the demo company: what
// their grids paint and what an edit typed into them stores, the same on
// every database whatever type the database keeps them in.
#include "GlavniProzorTestPomoc.h"
#include "calculation/TabeleObracuna.h"
#include "foundation/ProzoriTemelja.h"
#include "foundation/SqlTipovi.h"
#include "foundation/SystemMessage.h"
#include "loans/TabeleKredita.h"
#include "loans/prozori/frmKrediti.h"
#include "masterdata/prozori/frmRadnici.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/TabelaProxy.h"
#include "support/ModalWindow.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

/// What the grid paints in a cell: its delegate's text of the model's value.
QString naslikano(const QTableView& grid, const QModelIndex& i) {
  const QVariant v = i.data(Qt::DisplayRole);
  if (auto* d = qobject_cast<QStyledItemDelegate*>(grid.itemDelegateForIndex(i)))
    return d->displayText(v, grid.locale());
  return v.toString();
}

/// The recordset model under a grid and the source row of a row of the grid.
const TabelaModel& tabela(const QTableView& grid) {
  if (auto* p = qobject_cast<const TabelaProxy*>(grid.model())) return *p->tabela();
  return *qobject_cast<const TabelaModel*>(grid.model());
}
int izvorniRed(const QTableView& grid, int red) {
  const QModelIndex i = grid.model()->index(red, 0);
  if (auto* p = qobject_cast<const TabelaProxy*>(grid.model())) return p->mapToSource(i).row();
  return i.row();
}

int kolonaPolja(const TabelaModel& m, const QString& polje) {
  for (int c = 0; c < m.columnCount(); ++c)
    if (m.polje(c).compare(polje, Qt::CaseInsensitive) == 0) return c;
  return -1;
}

/// A grid of a window and the table its rows come from.
struct GridTabele {
  const char* ime;
  QString (*definicija)(DbKind);
  const char* tabela;
  const char* kljuc;
  /// Opens the window on the main window and hands its grid to the check.
  std::function<void(frmMain&, const std::function<void(QTableView&)>&)> otvori;
};

class LogickeKoloneDemoa : public KomandeNaDemou {
 protected:
  void SetUp() override {
    KomandeNaDemou::SetUp();
    if (HasFatalFailure()) return;
    // One open and one repaid loan, so that the loans show both words.
    const QString radnik = procitaj(db(), QStringLiteral("SELECT MIN(Radnik) FROM Radnik")).toString();
    for (const bool zatvoren : {false, true}) {
      ASSERT_TRUE(db().execute(
          QStringLiteral(
              "INSERT INTO Kredit (Kredit, Kreditor, Radnik, BrojRata, Datum, Iznos, Ostatak, Rata, Zatvoren) "
              "VALUES (?, '001', ?, 2, ?, 1000, ?, 500, %1)")
              .arg(LogickaVrednostSql(kind(), zatvoren)),
          {zatvoren ? 2 : 1, radnik, QDate(2024, 11, 15), zatvoren ? 0 : 1000}))
          << db().lastErrorText().toStdString();
    }
  }

  /// Whether the stored value of a yes/no field of the row with this key is "yes".
  bool sacuvano(const GridTabele& g, const QString& polje, const QVariant& kljuc) {
    const QVariant v = procitaj(
        baza(),
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(polje, QLatin1String(g.tabela), QLatin1String(g.kljuc)),
        {kljuc});
    EXPECT_FALSE(v.isNull()) << polje.toStdString();
    return v.toBool();
  }

  /// Every yes/no column of the grid paints "Da" or "Ne" as its stored
  /// value says, and typing the other word into the first row's cell stores it.
  void proveri(QTableView& grid, const GridTabele& g) {
    const TabelaModel& m = tabela(grid);
    const QStringList polja = LogickaPolja(g.definicija);
    const int kljucnaKolona = kolonaPolja(m, QLatin1String(g.kljuc));
    ASSERT_GE(kljucnaKolona, 0);
    int redova = grid.model()->rowCount();
    if (m.redNovog() >= 0) --redova;
    ASSERT_GT(redova, 0);
    int proverenih = 0;
    QSet<QString> reci;
    for (const QString& polje : polja) {
      const int c = kolonaPolja(m, polje);
      if (c < 0 || grid.isColumnHidden(c)) continue;
      ++proverenih;
      for (int r = 0; r < redova; ++r) {
        const QVariant kljuc = m.vrednost(izvorniRed(grid, r), kljucnaKolona);
        const QString tekst = naslikano(grid, grid.model()->index(r, c));
        EXPECT_EQ(tekst, sacuvano(g, polje, kljuc) ? u"Da"_qs : u"Ne"_qs)
            << g.ime << " " << polje.toStdString() << " of " << kljuc.toString().toStdString();
        reci << tekst;
      }
    }
    EXPECT_GT(proverenih, 0) << g.ime << " shows no yes/no column";

    const int c = kolonaPolja(m, polja.value(0));
    ASSERT_GE(c, 0);
    const QVariant kljuc = m.vrednost(izvorniRed(grid, 0), kljucnaKolona);
    const bool bilo = sacuvano(g, polja.value(0), kljuc);
    const QModelIndex celija = grid.model()->index(0, c);
    grid.scrollTo(celija);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(celija).center());
    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
      if (e->isVisible() && e->geometry().contains(grid.visualRect(celija).center())) editor = e;
    ASSERT_NE(editor, nullptr) << g.ime << ": no editor opened";
    EXPECT_EQ(editor->text(), bilo ? u"Da"_qs : u"Ne"_qs);
    editor->selectAll();
    QTest::keyClicks(editor, bilo ? u"Ne"_qs : u"Da"_qs);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the delegate commits the editor's text queued
    EXPECT_EQ(sacuvano(g, polja.value(0), kljuc), !bilo) << g.ime << ": the edit was not stored";
    EXPECT_EQ(naslikano(grid, grid.model()->index(0, c)), bilo ? u"Ne"_qs : u"Da"_qs);
  }
};

TEST_P(LogickeKoloneDemoa, YesNoColumnsShowDaOrNeAndStoreWhatIsTyped) {
  const GridTabele gridovi[] = {
      {"register", &SqlTabeleRadnik, "Radnik", "Radnik",
       [](frmMain& f, const std::function<void(QTableView&)>& proveri) {
         f.prikazRadnika = [&](frmRadnici& r) {
           r.show();
           proveri(*r.grid());
         };
         QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("cmdRadnik")), Qt::LeftButton);
       }},
      {"loans", &SqlTabeleKredit, "Kredit", "Kredit",
       [](frmMain& f, const std::function<void(QTableView&)>& proveri) {
         whenModalShown<frmKrediti>([&](frmKrediti& w) {
           proveri(*w.grdKrediti());
           w.close();
         });
         nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&7. Krediti"))->trigger();
       }},
  };
  frmMain& f = ucitajProzor();
  for (const GridTabele& g : gridovi) {
    SCOPED_TRACE(g.ime);
    bool provereno = false;
    g.otvori(f, [&](QTableView& grid) {
      proveri(grid, g);
      provereno = true;
    });
    EXPECT_TRUE(provereno) << g.ime << " was not shown";
  }
}

/// One entry typed into a yes/no cell and what the field holds after it:
/// the value taken, or (none) the entry refused and the earlier value kept.
struct UnosDaNe {
  const char* tekst;
  std::optional<bool> uzeto;
};

/// The cell's editor opened with F2, its text replaced by `tekst` and
/// confirmed with Enter, as the user types.
void otkucaj(QTableView& grid, const QModelIndex& celija, const QString& tekst) {
  grid.setFocus();
  grid.scrollTo(celija);
  grid.setCurrentIndex(celija);
  QTest::keyClick(&grid, Qt::Key_F2);
  QWidget* editor = nullptr;
  for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
    if (e->isVisible() && e->geometry().contains(grid.visualRect(celija).center())) editor = e;
  ASSERT_NE(editor, nullptr) << "the cell opens for typing";
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClicks(editor, tekst);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate commits the editor's text queued
}

// Da, Ne, 1 and 0 go into a yes/no cell of the employee register and of the
// run lines ("Staž Obr.") on either database; anything else, an emptied cell
// included, is refused in words (never with the bug report) and the field
// keeps its value, which is never left empty nor a third number.
TEST_P(LogickeKoloneDemoa, YesNoCellsTakeDaNeOneOrZeroAndRefuseTheRestInWords) {
  const UnosDaNe unosi[] = {{"1", true}, {"0", false}, {"da", true}, {" NE ", false}, {"2", {}},   {"-1", {}},
                            {"", {}},    {"Da", true}, {"true", {}}, {"x", {}},       {"0", false}};
  QStringList poruke;
  QStringList izvestaji;
  const auto staroPitanje = gProzoriTemelja().pitanje;
  gProzoriTemelja().pitanje = [&poruke](const QString& tekst, int, const QString&, const QString&) {
    poruke << tekst;
    return vbOK;
  };
  setSystemMessageHandler([&izvestaji](MessageIcon, const QString&, const QString& tekst) { izvestaji << tekst; });
  const auto vrati = qScopeGuard([&staroPitanje] {
    gProzoriTemelja().pitanje = staroPitanje;
    installRecordingMessageHandler();
  });

  // Types every entry into the cell and checks the stored field, what the
  // grid shows and what the user was told after each.
  const auto proveri = [&](QTableView& grid, const QModelIndex& celija, const QString& upit,
                           const QVariantList& kljuc) {
    for (const UnosDaNe& u : unosi) {
      SCOPED_TRACE(std::string("typed \"") + u.tekst + "\"");
      const QVariant pre = procitaj(baza(), upit, kljuc);
      poruke.clear();
      m_pitanja.obrisi();
      otkucaj(grid, celija, QString::fromLatin1(u.tekst));
      const QVariant posle = procitaj(baza(), upit, kljuc);
      ASSERT_FALSE(posle.isNull()) << "the field was left empty";
      EXPECT_TRUE(posle.toInt() == 0 || posle.toInt() == 1) << posle.toString().toStdString();
      EXPECT_EQ(posle.toBool(), u.uzeto.value_or(pre.toBool()));
      EXPECT_EQ(grid.model()->data(celija).toString(), posle.toBool() ? u"Da"_qs : u"Ne"_qs);
      const QStringList receno = poruke + m_pitanja.tekstovi();
      if (u.uzeto) {
        EXPECT_TRUE(receno.isEmpty()) << receno.join(u'\n').toStdString();
      } else {
        ASSERT_EQ(receno.size(), 1) << receno.join(u'\n').toStdString();
        EXPECT_TRUE(receno[0].contains(u"upišite Da, Ne, 1 ili 0"_qs)) << receno[0].toStdString();
      }
      EXPECT_TRUE(izvestaji.isEmpty()) << izvestaji.join(u'\n').toStdString();
    }
  };

  frmMain& f = prikaziProzorNaBazi();
  bool registar = false;
  f.prikazRadnika = [&](frmRadnici& r) {
    r.show();
    aktiviraj(r);
    QTableView& grid = *r.grid();
    const int kolona = kolonaPolja(tabela(grid), u"StazObracunaj"_qs);
    ASSERT_GE(kolona, 0);
    const QModelIndex celija = grid.model()->index(0, kolona);
    const QString radnik = grid.model()->index(0, kolonaPolja(tabela(grid), u"Radnik"_qs)).data().toString();
    proveri(grid, celija, u"SELECT StazObracunaj FROM Radnik WHERE Radnik = ?"_qs, {radnik});
    registar = true;
    r.close();
  };
  QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("cmdRadnik")), Qt::LeftButton);
  EXPECT_TRUE(registar) << "the register was not shown";

  aktiviraj(f);
  auto* linije = f.findChild<QTableView*>(QStringLiteral("grid"));
  ASSERT_NE(linije, nullptr);
  ASSERT_GT(linije->model()->rowCount(), 0);
  const QModelIndex celija = linije->model()->index(0, kolonaLinija("StazObracunaj"));
  ASSERT_TRUE(celija.flags() & Qt::ItemIsEditable) << "the demo's last run is open";
  const QVariantList kljuc{linije->model()->index(0, kolonaLinija("Broj")).data().toInt(),
                           linije->model()->index(0, kolonaLinija("Radnik")).data().toString()};
  proveri(*linije, celija, u"SELECT StazObracunaj FROM Obracun WHERE Broj = ? AND Radnik = ?"_qs, kljuc);
}

ORSEK_ON_EVERY_DATABASE(LogickeKoloneDemoa);

}  // namespace
}  // namespace orsek::test
