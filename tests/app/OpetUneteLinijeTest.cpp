// Runs generated for employees of every kind, part-timers of 8 hours a week
// (whose funds of hours have a fraction) and an employee with start earnings
// of his own, one of them in a month whose base was raised while its start
// earnings were not: every line adds up to the cent, and each line's own
// hours typed back through the lines grid and through the entry window change
// nothing that is stored.
#include "GlavniProzorTestPomoc.h"
#include "app/frmMain.h"
#include "app/frmNeto.h"
#include "calculation/ObracunajRadnika.h"
#include "foundation/Recordset.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

// The hours columns of the lines grid.
constexpr const char* kSatiGrida[] = {"RedovanRadSati",    "GodisnjiSati",  "PraznikSati", "BolovanjeDo60Sati",
                                      "BolovanjeOd60Sati", "PorodiljeSati", "VanRadaSati"};

// The amounts a line stores.
constexpr const char16_t* kIznosi[] = {
    u"Osnovica",        u"RedovanRad",         u"Godisnji",           u"Praznik",
    u"BolovanjeDo60",   u"BolovanjeOd60",      u"Porodilje",          u"DodatakPraznik",
    u"DodatakRadNocu",  u"DodatakRadNedeljom", u"DodatakPrekovremeni", u"BrutoTopliObrok",
    u"BrutoRegres",     u"UpravniOdbor",       u"BrutoPutniTroskovi", u"BrutoTelefon",
    u"Naknade",         u"Dodaci",             u"Ucinak",             u"RazlikaDoMinimalca",
    u"StazIznos",       u"Ukupno",             u"Bruto",              u"PorezFiksno",
    u"OsnovicaPorez2",  u"Porez2",             u"Porez",              u"UPlacenPorez",
    u"PioIznos",        u"ZdravstvoIznos",     u"NezaposleniIznos",   u"Doprinosi",
    u"Pio_posl_izn",    u"Zdravstvo_posl_izn", u"Nezaposleni_posl_izn", u"FondRada_izn",
    u"Neto"};

class OpetUneteLinije : public KomandeProzora {
 protected:
  void SetUp() override {
    KomandeProzora::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(upisiRadnikeSvihVrsta(db(), 20)) << db().lastErrorText().toStdString();
    if (vrednost(u"SELECT COUNT(*) FROM IOPPDOsnov"_s).toInt() == 0) {
      ASSERT_TRUE(upisiOsnoveIsplate(db())) << db().lastErrorText().toStdString();
    }
    struct Radnik {
      const char* sifra;
      int sati;
      const char *koeficijent, *netoPlata, *startniProcenat;
    };
    // Part-timers by coefficient and by agreed net, and start earnings of 60 % of the base.
    for (const Radnik& r : {Radnik{"0900", 8, "1.5", "0", "0"}, Radnik{"0901", 8, "1", "300", "0"},
                            Radnik{"0902", 40, "2", "0", "60"}}) {
      izvrsi(u"INSERT INTO Radnik (Radnik, Prezime, Ime, Opstina, Aktivan, Status, Koeficijent, Plata, NetoPlata, "
             u"NedeljnoRadnoVreme, StartniOsnovProcenat, StazObracunaj, staz_god, staz_mes, staz_dan, "
             u"DatumZaposlenja) VALUES (?, 'Prezime', 'Ime', '003', ?, 1, ?, 0, ?, ?, ?, ?, 2, 0, 0, ?)"_s,
             {QString::fromLatin1(r.sifra), true, Money::parse(QString::fromLatin1(r.koeficijent))->toSqlValue(),
              Money::parse(QString::fromLatin1(r.netoPlata))->toSqlValue(), r.sati,
              Money::parse(QString::fromLatin1(r.startniProcenat))->toSqlValue(), false, QDate(2015, 3, 1)});
    }
    obracun(zaglavlje(1, "2021", "03"));
    obracun(zaglavlje(2, "2024", "03"));
    // The base raised to 100; the month's start earnings stay 63.
    NovoZaglavlje povisena = zaglavlje(3, "2024", "04");
    povisena.Osnovica = Money::fromUnits(100);
    obracun(povisena);
  }

  QStringList linije() { return tableRows(baza(), {u"Obracun"_s}); }

  /// Every amount of every line is whole cents, the parts of the gross add
  /// up to it, and the gross less the tax and the contributions is the net.
  void lineAddUp() {
    Recordset rs;
    ASSERT_TRUE(rs.open(baza(), u"SELECT * FROM Obracun ORDER BY Broj, Radnik"_s));
    ASSERT_FALSE(rs.eof());
    for (; !rs.eof(); rs.moveNext()) {
      const std::string linija = QStringLiteral("run %1, employee %2").arg(rs.integer(u"Broj")).arg(rs.text(u"Radnik")).toStdString();
      for (const char16_t* kolona : kIznosi)
        EXPECT_EQ(rs.money(kolona).rounded(2), rs.money(kolona))
            << linija << ": " << QString::fromUtf16(kolona).toStdString() << " " << rs.money(kolona).toSqlText().toStdString();
      Money delovi = rs.money(u"Naknade") + rs.money(u"Dodaci") + rs.money(u"Ucinak") + rs.money(u"StazIznos");
      for (const char16_t* deo : {u"RedovanRad", u"Godisnji", u"Praznik", u"BolovanjeDo60", u"BolovanjeOd60",
                                  u"Porodilje"})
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

TEST_P(OpetUneteLinije, EveryLineAddsUpAndItsOwnHoursTypedBackChangeNothing) {
  lineAddUp();
  const QStringList pre = linije();

  frmMain& f = ucitajProzor();
  f.prikazi();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  auto* grid = f.findChild<QTableView*>(u"grid"_s);
  ASSERT_NE(grid, nullptr);

  // The part-timer's days of leave and hours off work with a fraction, typed
  // in the grid of the raised month; what they change is the new standing.
  ASSERT_EQ(f.broj(), 3);
  int partTimer = 0;
  while (grid->model()->index(partTimer, kolonaLinija("Radnik")).data().toString().trimmed() != u"0900"_s)
    ASSERT_LT(++partTimer, grid->model()->rowCount());
  for (const auto& [polje, sati] : {std::pair{"GodisnjiSati", "12,5"}, std::pair{"VanRadaSati", "2,5"}}) {
    grid->setCurrentIndex(grid->model()->index(partTimer, kolonaLinija(polje)));
    QWidget* editor = otvoriEditor(*grid);
    ASSERT_NE(editor, nullptr) << polje;
    upisi(editor, QString::fromLatin1(sati));
    QTest::keyClick(editor, Qt::Key_Return);
  }
  EXPECT_EQ(Money::fromVariant(procitaj(baza(), u"SELECT GodisnjiSati FROM Obracun WHERE Broj = 3 AND Radnik = '0900'"_s)),
            Money::parse(u"12.5"));
  const QStringList posleUnosa = linije();
  ASSERT_NE(posleUnosa, pre);
  lineAddUp();

  for (int broj = 3; broj >= 1; --broj) {
    SCOPED_TRACE(broj);
    // The main window has the keyboard back once the entry window closed.
    aktiviraj(f);
    if (broj < 3) QTest::mouseClick(f.findChild<QPushButton*>(u"cmdMove0"_s), Qt::LeftButton);
    ASSERT_EQ(f.broj(), broj);
    hoursThroughTheGrid(*grid);
    const QStringList posleGrida = linije();
    for (int i = 0; i < posleUnosa.size(); ++i) ASSERT_EQ(posleGrida.value(i), posleUnosa[i]) << "grid";
    hoursThroughTheEntryWindow(f, *grid);
    const QStringList posleProzora = linije();
    for (int i = 0; i < posleUnosa.size(); ++i) ASSERT_EQ(posleProzora.value(i), posleUnosa[i]) << "entry window";
  }
}

ORSEK_ON_EVERY_DATABASE(OpetUneteLinije);

}  // namespace
}  // namespace orsek::test
