// Numbers no payroll holds, typed as a new user types them into the employee
// card, the register, the contribution rates and the tax scale, reached
// through the main window's menu on the program's blank company: each is
// refused in words naming the field, and the box or cell, the window and the
// database keep what they held. The card's "X" then one "&Upis" saves the
// card as typed; a weekly-hours value stored before the card refused it
// makes no line of a negative fund.
#include "KomandeMeseca.h"
#include "foundation/SqlDialect.h"
#include "masterdata/prozori/frmDopr.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/frmTabele.h"
#include "support/ModalWindow.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

/// A box or cell, the values it refuses and a value it takes.
struct BrojPolja {
  const char* polje;  ///< the field (the card's box by its column, a grid's cell by its field)
  const char* naziv;  ///< the caption the refusal names
  std::vector<const char*> odbijeni;
  const char* prihvacen = nullptr;  ///< typed and then stored (nullptr: none tried)
  const char* sacuvan = nullptr;    ///< what the database then holds, as a number
};

class BrojeviRadnika : public KomandeMeseca<KomandeProzora> {
 protected:
  QString poruke() const { return m_pitanja.tekstovi().join(u'\n'); }
  /// Replaces what a box holds by `tekst`, as typed (an empty text empties it).
  static void zameni(QLineEdit* box, const QString& tekst) {
    ASSERT_NE(box, nullptr);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, tekst);
  }

  /// The employee's row as text, to compare before and after.
  QString radnik(const char* sifra) {
    Recordset rs;
    EXPECT_TRUE(rs.open(baza(), u"SELECT * FROM Radnik WHERE Radnik = ?"_s, {QString::fromLatin1(sifra)}));
    QStringList v;
    for (int i = 0; !rs.eof() && i < rs.fieldCount(); ++i) v << rs.value(i).toString();
    return v.join(u'|');
  }
  /// Every row of a table as text.
  QString tabela(const char* ime) {
    Recordset rs;
    EXPECT_TRUE(rs.open(baza(), u"SELECT * FROM %1 ORDER BY 1, 2"_s.arg(QLatin1String(ime))));
    QStringList t;
    for (; !rs.eof(); rs.moveNext()) {
      QStringList v;
      for (int i = 0; i < rs.fieldCount(); ++i) v << rs.value(i).toString();
      t << v.join(u'|');
    }
    return t.join(u'\n');
  }
  Money broj(const QString& sql) { return Money::fromVariant(procitaj(baza(), sql)).value_or(Money::fromUnits(-999)); }

  /// A refusal of `uneto` in the field named `naziv`: one message, naming
  /// the field, saying it was left as it was, with no error number.
  void proveriOdbijanje(const char* naziv, const QString& uneto) {
    SCOPED_TRACE(uneto.toStdString());
    const QStringList t = m_pitanja.tekstovi();
    ASSERT_EQ(t.size(), 1) << poruke().toStdString();
    EXPECT_TRUE(t[0].contains(u"\"%1\""_s.arg(QString::fromUtf8(naziv)))) << t[0].toStdString();
    EXPECT_TRUE(t[0].contains(u"kakvo je bilo"_s)) << t[0].toStdString();
    EXPECT_FALSE(t[0].contains(u"Greska"_s, Qt::CaseInsensitive)) << t[0].toStdString();
    m_pitanja.obrisi();
  }

  /// The column of `grid` showing field `polje`; -1 when none.
  static int kolona(QTableView& grid, const char* polje) {
    auto* model = qobject_cast<TabelaModel*>(qobject_cast<QAbstractProxyModel*>(grid.model())->sourceModel());
    for (int k = 0; model != nullptr && k < model->columnCount(); ++k)
      if (model->polje(k).compare(QLatin1String(polje), Qt::CaseInsensitive) == 0) return k;
    return -1;
  }

  /// Types `tekst` into the first row's cell of `kolona` as the user does
  /// (the cell's editor, everything replaced) and ends it with `taster`.
  static void uCeliju(QTableView& grid, int kolona, const QString& tekst, Qt::Key taster) {
    const QModelIndex celija = grid.model()->index(0, kolona);
    grid.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.window()));
    grid.setFocus();
    grid.setCurrentIndex(celija);
    grid.edit(celija);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->selectAll();
    editor->insert(tekst);
    QTest::keyClick(editor, taster);
    QCoreApplication::processEvents();
  }

  /// Walks the grid's cells of `polja` with every refused value, ended by
  /// Enter, by Tab and by Esc: the cell, the table `tabelaBaze` and the
  /// window stay as they were, and Enter and Tab are told in words naming
  /// the field. The value each takes is then stored.
  void obidji(QTableView& grid, const char* tabelaBaze, const std::vector<BrojPolja>& polja) {
    for (const BrojPolja& p : polja) {
      SCOPED_TRACE(p.polje);
      const int k = kolona(grid, p.polje);
      ASSERT_GE(k, 0);
      const QVariant bilo = grid.model()->index(0, k).data();
      const QString bazaPre = tabela(tabelaBaze);
      m_pitanja.obrisi();
      for (const char* uneto : p.odbijeni) {
        for (const Qt::Key taster : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Escape}) {
          SCOPED_TRACE(taster);
          uCeliju(grid, k, QString::fromUtf8(uneto), taster);
          if (taster == Qt::Key_Escape)
            EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << poruke().toStdString();
          else
            proveriOdbijanje(p.naziv, QString::fromUtf8(uneto));
          ASSERT_TRUE(grid.window()->isVisible());
          EXPECT_EQ(grid.model()->index(0, k).data(), bilo);
          EXPECT_EQ(tabela(tabelaBaze), bazaPre);
        }
      }
      if (p.prihvacen == nullptr) continue;
      uCeliju(grid, k, QString::fromUtf8(p.prihvacen), Qt::Key_Return);
      EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << poruke().toStdString();
      EXPECT_EQ(broj(u"SELECT %1 FROM %2"_s.arg(QLatin1String(p.polje), QLatin1String(tabelaBaze))),
                *Money::parse(QString::fromLatin1(p.sacuvan)));
    }
  }

  void SetUp() override {
    KomandeMeseca<KomandeProzora>::SetUp();
    if (HasFatalFailure()) return;
    radnici(1);
    izvrsi(
        u"UPDATE Radnik SET Koeficijent = 1.5, Plata = 1500, NetoPlata = 0, StartniOsnovProcenat = 0, "
        u"NedeljnoRadnoVreme = 20, staz_god = 3, staz_mes = 4, staz_dan = 5, DatumRodjenja = ?, "
        u"DatumZaposlenja = ?, DatumDo = ?"_s,
        {QDate(1980, 1, 1), QDate(2015, 1, 1), QDate(2020, 5, 31)});
    prikaziProzorNaBazi();
  }
};

// The card's number boxes: every value no payroll holds, left by Enter or
// by Tab, is refused in words naming the box, the box shows the stored
// value again and keeps the focus, and the card saves nothing of it.
TEST_P(BrojeviRadnika, TheCardRefusesEveryImpossibleNumberInWordsAndKeepsTheBoxAndTheRow) {
  const std::vector<const char*> iznos = {"", "   ", "-5", "1e12", "1000000000000", "abc"};
  const std::vector<BrojPolja> polja = {
      {"Koeficijent", "Koeficijent", iznos},
      {"Plata", "Bruto", iznos},
      {"NetoPlata", "Neto", iznos},
      {"StartniOsnovProcenat", "Startni osnov %", {"", "-5", "100,5", "70.000", "1e12", "abc"}},
      // The boxes of two digits take the first two of what is typed.
      {"staz_god", "Prethodni staz GG", {"", "  ", "-5", "1e12", "abc"}},
      {"staz_mes", "Prethodni staz MM", {"", "-5", "abc"}},
      {"staz_dan", "Prethodni staz DD", {"", "-5", "abc"}},
      {"NedeljnoRadnoVreme", "Nedeljno radno vrijeme sati", {"", "  ", "-5", "0", "70.000", "1e12", "abc"}},
  };
  const QString bilo = radnik("0001");
  bool otvorena = false;
  uredi("0001", [&](frmRadnik1& karta) {
    karta.show();
    karta.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&karta));
    otvorena = true;
    m_pitanja.obrisi();
    for (const BrojPolja& p : polja) {
      SCOPED_TRACE(p.polje);
      QLineEdit* box = karta.polje(QString::fromLatin1(p.polje));
      ASSERT_NE(box, nullptr);
      const QString prikaz = box->text();
      for (const char* uneto : p.odbijeni)
        for (const Qt::Key taster : {Qt::Key_Return, Qt::Key_Tab}) {
          SCOPED_TRACE(taster);
          box->setFocus();
          zameni(box, QString::fromUtf8(uneto));
          QTest::keyClick(box, taster);
          QCoreApplication::processEvents();
          proveriOdbijanje(p.naziv, QString::fromUtf8(uneto));
          EXPECT_EQ(box->text(), prikaz);
          EXPECT_EQ(QApplication::focusWidget(), box);
          ASSERT_TRUE(karta.isVisible());
        }
    }
  });
  ASSERT_TRUE(otvorena);
  // "&Upis" found nothing to save.
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << poruke().toStdString();
  EXPECT_EQ(radnik("0001"), bilo);

  // Esc gives the card up: what was typed is neither told nor saved.
  for (const BrojPolja& p : polja) {
    SCOPED_TRACE(p.polje);
    bool zatvorena = false;
    uredi("0001", [&](frmRadnik1& karta) {
      karta.show();
      karta.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&karta));
      QLineEdit* box = karta.polje(QString::fromLatin1(p.polje));
      box->setFocus();
      zameni(box, u"-5"_s);
      QTest::keyClick(box, Qt::Key_Escape);
      QCoreApplication::processEvents();
      zatvorena = !karta.isVisible();
    });
    EXPECT_TRUE(zatvorena);
    EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << poruke().toStdString();
    EXPECT_EQ(radnik("0001"), bilo);
  }

  // A value refused as a click on "&Upis" leaves its box keeps the card open
  // on the box and saves nothing, the values taken before it neither.
  uredi("0001", [&](frmRadnik1& karta) {
    karta.show();
    karta.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&karta));
    QLineEdit* koeficijent = karta.polje(u"Koeficijent"_s);
    koeficijent->setFocus();
    zameni(koeficijent, u"2,5"_s);
    QTest::keyClick(koeficijent, Qt::Key_Tab);
    QLineEdit* sati = karta.polje(u"NedeljnoRadnoVreme"_s);
    sati->setFocus();
    zameni(sati, u"-5"_s);
    QTest::mouseClick(karta.findChild<QPushButton*>(u"cmdUpis"_s), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(karta.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), sati);
    proveriOdbijanje("Nedeljno radno vrijeme sati", u"-5"_s);
    EXPECT_EQ(radnik("0001"), bilo);
    QTest::mouseClick(karta.findChild<QPushButton*>(u"cmdOdustani"_s), Qt::LeftButton);
  });
  EXPECT_EQ(radnik("0001"), bilo);

  // The same by "&Upis" on a card never shown, its boxes handed over by the click.
  uredi("0001", [this](frmRadnik1& karta) {
    zameni(karta.polje(u"Koeficijent"_s), u"2,5"_s);
    zameni(karta.polje(u"Plata"_s), QString());
  });
  proveriOdbijanje("Bruto", QString());
  EXPECT_EQ(radnik("0001"), bilo);

  // Sound values are saved as typed: a whole gross, a part-time week, a
  // start base in percent, years of earlier service.
  uredi("0001", {{"Koeficijent", "2,5"},
                 {"Plata", "70.000"},
                 {"StartniOsnovProcenat", "90"},
                 {"NedeljnoRadnoVreme", "30"},
                 {"staz_god", "0"}});
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << poruke().toStdString();
  EXPECT_EQ(broj(u"SELECT Koeficijent FROM Radnik"_s), *Money::parse(u"2.5"));
  EXPECT_EQ(broj(u"SELECT Plata FROM Radnik"_s), Money::fromUnits(70000));
  EXPECT_EQ(broj(u"SELECT StartniOsnovProcenat FROM Radnik"_s), Money::fromUnits(90));
  EXPECT_EQ(broj(u"SELECT NedeljnoRadnoVreme FROM Radnik"_s), Money::fromUnits(30));
  EXPECT_EQ(broj(u"SELECT staz_god FROM Radnik"_s), Money());
}

// Hired again: the new hire date typed, "X" beside the leaving date, one
// "&Upis" saves both as typed; "X" and "&Odustani" leave the leaving date
// stored.
TEST_P(BrojeviRadnika, TheCardsXThenOneUpisSavesTheRehireAsTyped) {
  const auto x = [](frmRadnik1& karta) {
    QTest::mouseClick(karta.findChild<QPushButton*>(u"cmdX"_s), Qt::LeftButton);
    EXPECT_TRUE(karta.polje(u"DatumDo"_s)->text().isEmpty());
  };
  // "X" writes nothing of itself: the card given up keeps the leaving date.
  uredi("0001", [&](frmRadnik1& karta) {
    x(karta);
    QTest::mouseClick(karta.findChild<QPushButton*>(u"cmdOdustani"_s), Qt::LeftButton);
  });
  EXPECT_EQ(kaoDatum(procitaj(baza(), u"SELECT DatumDo FROM Radnik"_s)), QDate(2020, 5, 31));

  m_pitanja.obrisi();
  uredi("0001", [&](frmRadnik1& karta) {
    QLineEdit* zaposlen = karta.polje(u"DatumZaposlenja"_s);
    zaposlen->selectAll();
    QTest::keyClicks(zaposlen, u"01.02.2025"_s);
    x(karta);
  });
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << poruke().toStdString();
  EXPECT_EQ(kaoDatum(procitaj(baza(), u"SELECT DatumZaposlenja FROM Radnik"_s)), QDate(2025, 2, 1));
  EXPECT_TRUE(procitaj(baza(), u"SELECT DatumDo FROM Radnik"_s).isNull());
}

// The register's number cells refuse what no payroll holds in words naming
// the column, by Enter and by Tab; Esc drops the typing; a sound value is
// stored.
TEST_P(BrojeviRadnika, TheRegisterRefusesEveryImpossibleNumberInWordsAndKeepsTheCellAndTheRow) {
  const std::vector<BrojPolja> polja = {
      {"Koeficijent", "Koeficijent", {"", "  ", "-5", "1000000000000", "abc"}, "2,5", "2.5"},
      {"Status", "Status", {"", "-5", "70000", "1,5", "abc"}, "2", "2"},
      {"staz_god", "Staz God", {"", "-5", "70000", "1,5"}, "7", "7"},
      {"NedeljnoRadnoVreme",
       "Nedeljno Radno Vrijeme",
       {"", "-5", "0", "61", "70000", "1000000000000", "37,5", "abc"},
       "30",
       "30"},
  };
  bool otvoren = false;
  m_prozor->prikazRadnika = [&](frmRadnici& registar) {
    registar.show();
    otvoren = true;
    auto* grid = registar.findChild<QTableView*>(u"grdRadnici"_s);
    ASSERT_NE(grid, nullptr);
    obidji(*grid, "Radnik", polja);
  };
  komanda("&1. Radnici");
  m_prozor->prikazRadnika = nullptr;
  EXPECT_TRUE(otvoren);
}

// The contribution rates and the tax scale: a rate beyond 0 to 100 says a
// rate's own bounds, an amount below 0 or beyond the largest is refused.
TEST_P(BrojeviRadnika, TheRatesAndTheTaxScaleRefuseImpossibleRatesAndAmountsInWords) {
  komanda("&3. Doprinosi");
  frmDopr* dopr = m_prozor->findChild<frmDopr*>();
  ASSERT_NE(dopr, nullptr);
  auto* stope = dopr->findChild<QTableView*>(u"grdDoprinosi"_s);
  ASSERT_NE(stope, nullptr);
  // A million millions is a rate beyond its bounds, told as a rate's.
  uCeliju(*stope, kolona(*stope, "Stopa"), u"1000000000000"_s, Qt::Key_Return);
  EXPECT_TRUE(poruke().contains(u"Polje \"Stopa\" prima stopu u procentima, od 0 do 100 (upisano 1000000000000)"_s))
      << poruke().toStdString();
  m_pitanja.obrisi();
  obidji(*stope, "Doprinosi",
         {{"Stopa", "Stopa", {"", "-5", "100,5", "1e12", "abc"}}, {"Iznos", "Iznos", {"-5", "1000000000000"}}});
  dopr->close();

  bool otvorena = false;
  whenModalShown<frmTabele>([&](frmTabele& skala) {
    otvorena = true;
    obidji(*skala.grid(), "PorezGodisnji",
           {{"Oslobodjen", "Neoporezivi iznos", {"", "-5", "1000000000000", "abc"}, "750", "750"},
            {"OslobodjenClan", "Neoporezivo po članu", {"-5"}},
            {"DonjaGranica", "Donja granica", {"-5"}},
            {"Stopa3", "Stopa 3 (%)", {"-5", "100,5", "1000000000000"}, "16", "16"}});
    skala.reject();
  });
  komanda("&4. Skala poreza");
  EXPECT_TRUE(otvorena);
}

// A weekly-hours value stored before the card refused it: the new run says
// so in words, naming the employee, and pays no line of a fund below 0.
TEST_P(BrojeviRadnika, ARunRefusesAStoredWeekOfHoursNoContractGivesInWords) {
  ASSERT_TRUE(baza().execute(u"UPDATE Radnik SET NedeljnoRadnoVreme = -5, DatumDo = NULL"_s));
  m_prozor->zivotniTok().danas = [] { return QDate(2025, 3, 10); };
  komanda("&1. Novi Obracun");
  komanda("&1. Novi Obracun");
  EXPECT_TRUE(
      poruke().contains(u"Radnik 0001 ima upisano nedeljno radno vrijeme -5 sati, a ugovor daje od 1 do 60 sati"_s))
      << poruke().toStdString();
  EXPECT_FALSE(poruke().contains(u"Greska"_s, Qt::CaseInsensitive)) << poruke().toStdString();
  EXPECT_EQ(procitaj(baza(), u"SELECT COUNT(*) FROM Obracun WHERE Fond < 0 OR Bruto < 0"_s).toInt(), 0);
}

// The same value stored after the run was made: the close names it in
// words and stays open, the line paid as it was, never made again of it.
TEST_P(BrojeviRadnika, TheCloseTellsAStoredWeekOfHoursNoContractGivesAndKeepsTheLine) {
  ASSERT_TRUE(baza().execute(u"UPDATE Radnik SET DatumDo = NULL"_s));
  m_prozor->zivotniTok().danas = [] { return QDate(2025, 3, 10); };
  komanda("&1. Novi Obracun");
  komanda("&1. Novi Obracun");
  ASSERT_EQ(m_prozor->broj(), 1) << poruke().toStdString();
  const Money neto = linija("Neto", 1, "0001");
  ASSERT_GT(neto, Money());
  ASSERT_TRUE(baza().execute(u"UPDATE Radnik SET NedeljnoRadnoVreme = -5"_s));
  m_pitanja.obrisi();
  m_pitanja.dodajOdgovor(vbYes);
  komanda("&2. Zakljuci obracun");
  EXPECT_TRUE(poruke().contains(u"Radnik 0001 ima upisano nedeljno radno vrijeme -5 sati"_s)) << poruke().toStdString();
  EXPECT_FALSE(m_prozor->podaci().stanje().zakljucen);
  EXPECT_EQ(linija("Neto", 1, "0001"), neto);
}

ORSEK_ON_EVERY_DATABASE(BrojeviRadnika);

}  // namespace
}  // namespace orsek::test
