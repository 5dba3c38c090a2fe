// Runs generated for employees of every kind, part-timers of 8 hours a week
// (whose funds of hours have a fraction) and an employee with start earnings
// of his own, one of them in a month whose base was raised while its start
// earnings were not: every line adds up to the cent, and each line's own
// hours typed back through the lines grid and through the entry window change
// nothing that is stored.
#include "SatiNazad.h"
#include "calculation/ObracunajRadnika.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

class OpetUneteLinije : public SatiNazad {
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
    for (const Radnik& r :
         {Radnik{"0900", 8, "1.5", "0", "0"}, Radnik{"0901", 8, "1", "300", "0"}, Radnik{"0902", 40, "2", "0", "60"}}) {
      izvrsi(
          u"INSERT INTO Radnik (Radnik, Prezime, Ime, Opstina, Aktivan, Status, Koeficijent, Plata, NetoPlata, "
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
};

TEST_P(OpetUneteLinije, EveryLineAddsUpAndItsOwnHoursTypedBackChangeNothing) {
  lineAddUp();
  const QStringList pre = linije();

  QTableView* grid = prikaziGrid();
  ASSERT_NE(grid, nullptr);
  frmMain& f = *m_prozor;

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
  EXPECT_EQ(
      Money::fromVariant(procitaj(baza(), u"SELECT GodisnjiSati FROM Obracun WHERE Broj = 3 AND Radnik = '0900'"_s)),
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
