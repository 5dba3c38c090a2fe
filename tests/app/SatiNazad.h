#pragma once

// Lines of a run typed back as the user types them: each hours cell of the
// lines grid, each hours box of the per-employee entry window, and what every
// stored line must hold (whole cents, parts that add up to its gross, a net
// that is its gross less the tax and the contributions).

#include "GlavniProzorTestPomoc.h"
#include "app/frmMain.h"
#include "app/frmNeto.h"
#include "foundation/Recordset.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <string_view>

#include <gtest/gtest.h>

namespace orsek::test {

using namespace Qt::StringLiterals;

// The hours columns of the lines grid.
inline constexpr const char* kSatiGrida[] = {"RedovanRadSati",    "GodisnjiSati",  "PraznikSati", "BolovanjeDo60Sati",
                                             "BolovanjeOd60Sati", "PorodiljeSati", "VanRadaSati"};

// The amounts a line stores.
inline constexpr const char16_t* kIznosi[] = {u"Osnovica",
                                              u"RedovanRad",
                                              u"Godisnji",
                                              u"Praznik",
                                              u"BolovanjeDo60",
                                              u"BolovanjeOd60",
                                              u"Porodilje",
                                              u"DodatakPraznik",
                                              u"DodatakRadNocu",
                                              u"DodatakRadNedeljom",
                                              u"DodatakPrekovremeni",
                                              u"BrutoTopliObrok",
                                              u"BrutoRegres",
                                              u"UpravniOdbor",
                                              u"BrutoPutniTroskovi",
                                              u"BrutoTelefon",
                                              u"Naknade",
                                              u"Dodaci",
                                              u"Ucinak",
                                              u"RazlikaDoMinimalca",
                                              u"StazIznos",
                                              u"Ukupno",
                                              u"Bruto",
                                              u"PorezFiksno",
                                              u"OsnovicaPorez2",
                                              u"Porez2",
                                              u"Porez",
                                              u"UPlacenPorez",
                                              u"PioIznos",
                                              u"ZdravstvoIznos",
                                              u"NezaposleniIznos",
                                              u"Doprinosi",
                                              u"Pio_posl_izn",
                                              u"Zdravstvo_posl_izn",
                                              u"Nezaposleni_posl_izn",
                                              u"FondRada_izn",
                                              u"Neto"};

/// The main window's commands, with every line of the current run typed back.
class SatiNazad : public KomandeProzora {
 protected:
  QStringList linije() { return tableRows(baza(), {u"Obracun"_s}); }

  /// The main window loaded on the test's company and shown with the
  /// keyboard; its lines grid, or nullptr when it has none.
  QTableView* prikaziGrid() {
    frmMain& f = ucitajProzor();
    f.prikazi();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    return f.findChild<QTableView*>(u"grid"_s);
  }

  /// Every amount of every line is whole cents, the parts of the gross add
  /// up to it, and the gross less the tax and the contributions is the net.
  void lineAddUp() {
    Recordset rs;
    ASSERT_TRUE(rs.open(baza(), u"SELECT * FROM Obracun ORDER BY Broj, Radnik"_s));
    ASSERT_FALSE(rs.eof());
    for (; !rs.eof(); rs.moveNext()) {
      const std::string linija =
          QStringLiteral("run %1, employee %2").arg(rs.integer(u"Broj")).arg(rs.text(u"Radnik")).toStdString();
      for (const char16_t* kolona : kIznosi) {
        // The base pays nothing itself: an agreed gross's may keep the
        // fraction of a cent that splits it exactly.
        if (std::u16string_view(kolona) == u"Osnovica") continue;
        EXPECT_EQ(rs.money(kolona).rounded(2), rs.money(kolona))
            << linija << ": " << QString::fromUtf16(kolona).toStdString() << " "
            << rs.money(kolona).toSqlText().toStdString();
      }
      Money delovi = rs.money(u"Naknade") + rs.money(u"Dodaci") + rs.money(u"Ucinak") + rs.money(u"StazIznos");
      for (const char16_t* deo :
           {u"RedovanRad", u"Godisnji", u"Praznik", u"BolovanjeDo60", u"BolovanjeOd60", u"Porodilje"})
        delovi += rs.money(deo);
      if (rs.money(u"RazlikaDoMinimalca") > Money()) delovi += rs.money(u"RazlikaDoMinimalca");
      EXPECT_EQ(delovi, rs.money(u"Bruto")) << linija;
      EXPECT_EQ(rs.money(u"Bruto") - rs.money(u"Porez") - rs.money(u"Doprinosi"), rs.money(u"Neto")) << linija;
    }
  }

  /// The editor of the grid's current cell, opened with F2 as the user opens it.
  static QWidget* otvoriEditor(QTableView& grid) {
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    return editor != nullptr && editor != &grid && grid.isAncestorOf(editor) ? editor : nullptr;
  }

  /// Each hours cell of every line of the window's run, typed again as its
  /// editor offers it and confirmed with Enter.
  void hoursThroughTheGrid(QTableView& grid) {
    QAbstractItemModel& model = *grid.model();
    for (int red = 0; red < model.rowCount(); ++red) {
      for (const char* polje : kSatiGrida) {
        const QModelIndex celija = model.index(red, kolonaLinija(polje));
        grid.scrollTo(celija);
        grid.setCurrentIndex(celija);
        const QString sati = celija.data(Qt::EditRole).toString();
        QWidget* editor = otvoriEditor(grid);
        ASSERT_NE(editor, nullptr) << polje;
        upisi(editor, sati);
        QTest::keyClick(editor, Qt::Key_Return);
      }
    }
  }

  /// The entry window opened on the first line; every hours box of every
  /// line typed again as it shows, then paged on; left with Esc.
  void hoursThroughTheEntryWindow(frmMain& f, QTableView& grid) {
    const int brojLinija = grid.model()->rowCount();
    grid.setCurrentIndex(grid.model()->index(0, kolonaLinija("GodisnjiSati")));
    int prikazano = 0;
    whenModalShown<frmNeto>([&](frmNeto& w) {
      aktiviraj(w);
      auto* prvo = w.findChild<QLineEdit*>(u"txtSati1"_s);
      for (int red = 0; red < brojLinija; ++red) {
        for (int i = 1; i <= 10; ++i) {
          auto* sati = w.findChild<QLineEdit*>(u"txtSati%1"_s.arg(i));
          sati->setFocus();
          upisi(sati, sati->text());
          QTest::keyClick(sati, Qt::Key_Tab);
        }
        ++prikazano;
        prvo->setFocus();
        QTest::keyClick(prvo, Qt::Key_PageDown);
      }
      QTest::keyClick(prvo, Qt::Key_Escape);
    });
    QTest::mouseClick(f.findChild<QPushButton*>(u"cmdMove2"_s), Qt::LeftButton);
    EXPECT_EQ(prikazano, brojLinija);
  }
};

}  // namespace orsek::test
