// Numbers a payroll cannot hold, typed as a tired accountant types them: an
// emptied cell, a negative amount, a million millions, leave beyond the
// month's fund. Each is refused in words, and the cell and the database keep
// what they held; an emptied hours cell means 0 hours and says so.
#include "GlavniProzorTestPomoc.h"
#include "app/UnosPoRadniku.h"
#include "calculation/IznosiIzSati.h"
#include "dialogs/MsgBoxYu.h"
#include "foundation/FormatPrograma.h"
#include "foundation/UnosBroja.h"
#include "masterdata/prozori/frmDopr.h"
#include "masterdata/prozori/frmRadnici.h"
#include "payments/prozori/frmVirman.h"
#include "presentation/grid/TabelaModel.h"
#include "support/ModalWindow.h"
#include "support/StrogaSkripta.h"

#include <QAbstractProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

/// The column of a window's grid that shows field `polje`; -1 when none.
int kolonaPolja(QTableView& grid, const QString& polje) {
  auto* proxy = qobject_cast<QAbstractProxyModel*>(grid.model());
  auto* model = qobject_cast<TabelaModel*>(proxy != nullptr ? proxy->sourceModel() : grid.model());
  if (model == nullptr) return -1;
  for (int k = 0; k < model->columnCount(); ++k)
    if (model->polje(k).compare(polje, Qt::CaseInsensitive) == 0) return k;
  return -1;
}

/// Types `tekst` into the first row's cell of column `kolona` as the user
/// does (the cell's editor, everything replaced, Enter); the words of the message that
/// refuses it, answered with its first button, when one is `ocekivana`.
QString upisiUCeliju(QTableView& grid, int kolona, const QString& tekst, bool ocekivana) {
  const QModelIndex celija = grid.model()->index(0, kolona);
  // Back from the last message.
  grid.window()->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(grid.window()));
  grid.scrollTo(celija);
  grid.setCurrentIndex(celija);
  grid.setFocus();
  // As a double click or a key the grid edits on opens it.
  grid.edit(celija);
  QLineEdit* editor = nullptr;
  for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) editor = e;
  EXPECT_NE(editor, nullptr);
  if (editor == nullptr) return {};
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Delete);
  QTest::keyClicks(editor, tekst);
  // Enter may hand the text over at once (as Tab) or at the next turn of
  // the event loop: the message is watched for before either.
  QString poruka;
  if (ocekivana) {
    whenModalShown<MsgBoxYu>([&poruka](MsgBoxYu& box) {
      for (const QLabel* l : box.findChildren<QLabel*>()) poruka += l->text();
      box.findChildren<QPushButton*>().at(0)->click();
    });
  }
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  return poruka;
}

class NemoguciBrojeviTest : public ProzorNaBazi {
 protected:
  Money broj(const QString& sql) { return Money::fromVariant(vrednost(sql)).value_or(Money::fromUnits(-999)); }
  Connection& baza() { return gKonekcija ? *gKonekcija : db(); }
  Money satiLinije(const char* polje) {
    const std::optional<QVariant> v =
        baza().scalar(u"SELECT %1 FROM Obracun WHERE Broj = 1 AND Radnik = '0001'"_s.arg(QLatin1String(polje)));
    EXPECT_TRUE(v.has_value()) << polje;
    // A column the line never had a value in holds no hours.
    return Money::fromVariant(v.value_or(QVariant())).value_or(Money());
  }
};

/// A number cell of a window's grid: the window, its grid, the field, the
/// query of the stored value and what the cell then takes.
struct BrojUGridu {
  const char* ime;
  std::function<std::unique_ptr<QWidget>(NemoguciBrojeviTest&, Connection&, const Podesavanja&)> otvori;
  const char* grid;
  const char* polje;
  const char* upit;
  std::vector<const char*> odbijeni;
  const char* prihvacen;
};

// The orders' amount, the register's gross pay and the contribution table's
// rate refuse what no payroll holds; the cell and the database keep the old
// value, and a sound value is taken.
TEST_P(NemoguciBrojeviTest, OrdersRegisterAndRatesRefuseEmptyNegativeAndAbsurdNumbersInWords) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "05"));
  izvrsi(u"UPDATE Radnik SET Plata = 900 WHERE Radnik = '0001'"_s);
  izvrsi(u"INSERT INTO Virman (ok, Iznos, naz1) VALUES (?, 10, 'Nalog')"_s, {true});
  const std::vector<BrojUGridu> slucajevi = {
      {"orders' amount",
       [](NemoguciBrojeviTest&, Connection& k, const Podesavanja&) -> std::unique_ptr<QWidget> {
         auto w = std::make_unique<frmVirman>(k);
         EXPECT_TRUE(w->ucitaj());
         w->izaberiTab(0);
         return w;
       },
       "grid",
       "Iznos",
       "SELECT Iznos FROM Virman",
       {"", "-5", "1000000000000"},
       "12,5"},
      {"register's gross pay",
       [](NemoguciBrojeviTest&, Connection& k, const Podesavanja& p) -> std::unique_ptr<QWidget> {
         auto w = std::make_unique<frmRadnici>(k, p);
         EXPECT_TRUE(w->ucitan());
         return w;
       },
       "grdRadnici",
       "Plata",
       "SELECT Plata FROM Radnik WHERE Radnik = '0001'",
       {"", "-5", "1000000000000"},
       "1000"},
      {"contribution rate",
       [](NemoguciBrojeviTest&, Connection& k, const Podesavanja&) -> std::unique_ptr<QWidget> {
         auto w = std::make_unique<frmDopr>(k);
         EXPECT_TRUE(w->ucitaj());
         return w;
       },
       "grdDoprinosi",
       "Stopa",
       nullptr,
       {"", "-5", "100,5", "1000000000000"},
       "15"},
  };
  for (const BrojUGridu& s : slucajevi) {
    SCOPED_TRACE(s.ime);
    std::unique_ptr<QWidget> prozor = s.otvori(*this, db(), m_podesavanja);
    prozor->setAttribute(Qt::WA_DeleteOnClose, false);
    prozor->show();
    prozor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prozor.get()));
    auto* grid = prozor->findChild<QTableView*>(QString::fromLatin1(s.grid));
    ASSERT_NE(grid, nullptr);
    const int kolona = kolonaPolja(*grid, QString::fromLatin1(s.polje));
    ASSERT_GE(kolona, 0);
    // The stored value of the first row as the grid shows it.
    QString upit = s.upit != nullptr ? QString::fromLatin1(s.upit) : QString();
    if (upit.isEmpty()) {
      auto* proxy = qobject_cast<QAbstractProxyModel*>(grid->model());
      const auto* model = qobject_cast<const TabelaModel*>(proxy->sourceModel());
      const QModelIndex prvi = proxy->mapToSource(proxy->index(0, 0));
      const QString opstina = model->vrednost(prvi.row(), kolonaPolja(*grid, u"Opstina"_s)).toString();
      const QString doprinos = model->vrednost(prvi.row(), kolonaPolja(*grid, u"Doprinos"_s)).toString();
      upit = u"SELECT Stopa FROM Doprinosi WHERE Opstina = '%1' AND Doprinos = '%2'"_s.arg(opstina, doprinos);
    }
    const Money staro = broj(upit);
    const QString prikaz = grid->model()->index(0, kolona).data().toString();
    for (const char* tekst : s.odbijeni) {
      SCOPED_TRACE(tekst);
      const QString poruka = upisiUCeliju(*grid, kolona, QString::fromLatin1(tekst), true);
      EXPECT_FALSE(poruka.isEmpty());
      EXPECT_FALSE(poruka.contains(u"Greska br"_s)) << poruka.toStdString();
      EXPECT_EQ(grid->model()->index(0, kolona).data().toString(), prikaz);
      EXPECT_EQ(broj(upit), staro);
    }
    EXPECT_TRUE(upisiUCeliju(*grid, kolona, QString::fromLatin1(s.prihvacen), false).isEmpty());
    EXPECT_EQ(broj(upit), *FormatPrograma::procitajIznos(QString::fromLatin1(s.prihvacen)));
    prozor->close();
  }
}

// The orders' detail form saves an order's amount only as a payroll holds
// it: an emptied, negative or absurd amount is told and nothing is saved.
TEST_P(NemoguciBrojeviTest, AnOrdersDetailFormRefusesAnAmountNoPayrollHolds) {
  izvrsi(u"INSERT INTO Virman (ok, Iznos, naz1) VALUES (?, 10, 'Nalog')"_s, {true});
  StrogaSkripta pitanja;
  frmVirman prozor(db(), nullptr, pitanja);
  ASSERT_TRUE(prozor.ucitaj());
  prozor.show();
  prozor.izaberiTab(1);
  auto* iznos = prozor.findChild<QLineEdit*>(u"txtVirman_Iznos"_s);
  ASSERT_NE(iznos, nullptr);
  for (const char* tekst : {"", "-5", "1000000000000"}) {
    SCOPED_TRACE(tekst);
    pitanja.zaboravi();
    iznos->setText(QString::fromLatin1(tekst));
    iznos->setModified(true);
    EXPECT_FALSE(prozor.upisi());
    EXPECT_EQ(pitanja.tekstovi().size(), 1);
    prozor.odustani();
    EXPECT_EQ(broj(u"SELECT Iznos FROM Virman"_s), Money::fromUnits(10));
  }
  iznos->setText(u"12,50"_s);
  iznos->setModified(true);
  EXPECT_TRUE(prozor.upisi());
  EXPECT_EQ(broj(u"SELECT Iznos FROM Virman"_s), *Money::parse(u"12.5"_s));
}

// The run grid: an emptied hours cell is 0 hours, said in words; hours
// below 0, beyond a month's or, with the rest of the line's leave and
// absence, beyond the line's fund are refused in words, and the line keeps
// its hours and its regular work. Overtime is paid on top of the fund.
TEST_P(NemoguciBrojeviTest, RunGridHoursEmptyMeanZeroAndLeaveBeyondTheFundIsRefused) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "05"));
  // The month's holiday is worked: the fund is the line's to fill.
  izvrsi(u"UPDATE Obracun SET PraznikSati = 0"_s);
  frmMain& f = prikaziProzorNaBazi();
  auto* g = f.findChild<QTableView*>(u"grid"_s);
  ASSERT_NE(g, nullptr);
  const Money fond = satiLinije("Fond");
  ASSERT_GT(fond, Money());

  m_pitanja.obrisi();
  upisiUGrid(*g, "0001", "GodisnjiSati", "16");
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(satiLinije("GodisnjiSati"), Money::fromUnits(16));
  // Emptied as the user empties a cell.
  ASSERT_TRUE(celijaGrida(*g, "0001", "GodisnjiSati").isValid());
  QTest::keyClick(g, Qt::Key_F2);
  ASSERT_NE(QApplication::focusWidget(), g);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(
      m_pitanja.tekstovi(),
      QStringList{ProcitajUnetBroj(QString(), VrstaBroja::Sati, u"Godisnji Sati"_s, Money::fromUnits(16)).poruka});
  EXPECT_EQ(satiLinije("GodisnjiSati"), Money());
  EXPECT_EQ(satiLinije("RedovanRadSati"), fond);

  upisiUGrid(*g, "0001", "GodisnjiSati", "100");
  ASSERT_EQ(satiLinije("GodisnjiSati"), Money::fromUnits(100));
  const Money redovan = satiLinije("RedovanRadSati");
  const Money redovanIznos = satiLinije("RedovanRad");
  const QString preko = FormatPrograma::iznosBezNula(fond - Money::fromUnits(99));
  struct Slucaj {
    const char* polje;
    QString tekst;
    QString poruka;
  };
  const Slucaj odbijeni[] = {
      {"BolovanjeDo60Sati", preko, PorukaSatiPrekoFonda(fond + Money::fromUnits(1), fond)},
      {"VanRadaSati", preko, PorukaSatiPrekoFonda(fond + Money::fromUnits(1), fond)},
      {"GodisnjiSati", u"1000"_s, ProcitajUnetBroj(u"1000"_s, VrstaBroja::Sati, u"Godisnji Sati"_s).poruka},
      {"PraznikSati", u"-5"_s, ProcitajUnetBroj(u"-5"_s, VrstaBroja::Sati, u"Praznik Sati"_s).poruka},
  };
  for (const Slucaj& s : odbijeni) {
    SCOPED_TRACE(s.polje);
    m_pitanja.obrisi();
    upisiUGrid(*g, "0001", s.polje, s.tekst.toLatin1().constData());
    EXPECT_EQ(m_pitanja.tekstovi(), QStringList{s.poruka});
    EXPECT_EQ(satiLinije(s.polje), s.polje == std::string_view("GodisnjiSati") ? Money::fromUnits(100) : Money());
    EXPECT_EQ(satiLinije("RedovanRadSati"), redovan);
    EXPECT_EQ(satiLinije("RedovanRad"), redovanIznos);
  }
  // Exactly the fund is taken: regular work goes to 0, never below.
  upisiUGrid(*g, "0001", "BolovanjeDo60Sati",
             FormatPrograma::iznosBezNula(fond - Money::fromUnits(100)).toLatin1().constData());
  EXPECT_EQ(satiLinije("RedovanRadSati"), Money());
}

// The entry window by employee takes leave up to the fund and overtime on
// top of it, and refuses in words what would take the fund below 0.
TEST_P(NemoguciBrojeviTest, TheEntryWindowRefusesLeaveBeyondTheFundButNotOvertime) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "05"));
  izvrsi(u"UPDATE Obracun SET PraznikSati = 0"_s);
  frmMain& f = ucitajProzor();
  const std::shared_ptr<const Stope> stope = f.stopeTekuceg();
  UnosPoRadniku unos(f.podaci().linije().rsObracun(), KontekstUnosa{gPodesavanja, *stope, gTekuci, false, &m_pitanja});
  const Money fond = satiLinije("Fond");
  constexpr int godisnji = 1, bolovanje = 3, prekovremeni = 9;
  m_pitanja.obrisi();
  EXPECT_TRUE(unos.izmeniSate(godisnji, u"100"_s));
  const QString preko = FormatPrograma::iznosBezNula(fond - Money::fromUnits(99));
  const QString bilo = unos.tekstSati(bolovanje);
  EXPECT_FALSE(unos.izmeniSate(bolovanje, preko));
  EXPECT_EQ(m_pitanja.tekstovi(), QStringList{PorukaSatiPrekoFonda(fond + Money::fromUnits(1), fond)});
  EXPECT_EQ(unos.tekstSati(bolovanje), bilo);
  m_pitanja.obrisi();
  EXPECT_FALSE(unos.izmeniSate(godisnji, u"-5"_s));
  EXPECT_EQ(m_pitanja.tekstovi().size(), 1);
  EXPECT_TRUE(unos.izmeniSate(bolovanje, FormatPrograma::iznosBezNula(fond - Money::fromUnits(100))));
  EXPECT_TRUE(unos.izmeniSate(prekovremeni, u"40"_s));
  unos.zavrsi();
  EXPECT_EQ(satiLinije("GodisnjiSati"), Money::fromUnits(100));
  EXPECT_EQ(satiLinije("SatiPrekovremeni"), Money::fromUnits(40));
  EXPECT_EQ(satiLinije("RedovanRadSati"), Money());
}

ORSEK_ON_EVERY_DATABASE(NemoguciBrojeviTest);

}  // namespace
}  // namespace orsek::test
