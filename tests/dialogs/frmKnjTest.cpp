/*
 * Drives the company and year chooser as a user would, with clicks and keys, and checks both its
 * widgets and the globals it leaves behind. Each test first registers an act with `kadSePrikaze`
 * and only then opens the window, because opening it blocks until the act has closed it. Values
 * inside the act are checked while the chooser is up; the result fields and globals are checked
 * after it returns. The static hooks and `g...` globals are shared state, so the tests set the
 * ones they depend on before opening.
 */
#include "dialogs/frmKnj.h"
#include "support/ModalWindow.h"
#include "support/OdgovoriPorukom.h"

#include "foundation/OtvoriKnj.h"

#include "../foundation/SistemskaBazaFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

namespace orsek {
namespace {

using test::lokalno;
using test::str;

// Runs `akcija` on the chooser once it is shown modally. The act must close
// it; a chooser left open fails the test and is closed, so no test can hang.
void kadSePrikaze(std::function<void(frmKnj&)> akcija) {
  test::whenModalShown<frmKnj>(std::move(akcija));
}

// EXPECT_NE does not leave the function, so a wrong object name is reported by `ime` before the
// caller gets the null pointer.
template <typename T>
T* deo(frmKnj& prozor, const char* ime) {
  T* w = prozor.findChild<T*>(QLatin1String(ime));
  EXPECT_NE(w, nullptr) << ime;
  return w;
}

QTableView* grid(frmKnj& p) {
  return deo<QTableView>(p, "grid");
}
QLineEdit* sifra(frmKnj& p) {
  return deo<QLineEdit>(p, "txtKnjigovodstvo");
}
QLineEdit* godina(frmKnj& p) {
  return deo<QLineEdit>(p, "txtGodina");
}
QPushButton* dugme(frmKnj& p, const char* ime) {
  return deo<QPushButton>(p, ime);
}

// The codes the grid shows, top to bottom.
std::string redovi(frmKnj& p) {
  QStringList sifre;
  QAbstractItemModel* model = grid(p)->model();
  for (int red = 0; red < model->rowCount(); ++red) sifre << model->index(red, 0).data().toString();
  return str(sifre.join(u','));
}

// The click goes to the viewport, which is the widget that receives a table view's mouse events
// and whose coordinates `visualRect` uses. `red` counts the rows shown at that moment, so the same
// number can mean another company once a filter changes.
void kliknutiRed(frmKnj& p, int red) {
  QTableView* g = grid(p);
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(red, 1)).center());
}

// Selecting first makes the typed digits replace the year already there instead of being added to
// it.
void upisatiGodinu(frmKnj& p, const char* g) {
  godina(p)->selectAll();
  QTest::keyClicks(godina(p), QLatin1String(g));
}

class frmKnjTest : public test::SistemskaBazaTest {
 protected:
  // The base sets up the database before the companies go in. 002 is the inactive one, so the
  // default grid holds two rows and the full grid three.
  void SetUp() override {
    SistemskaBazaTest::SetUp();
    napraviFirme({{"001", "Prva", "Bar", "/p/prva.db"},
                  {"002", "Neaktivna", "Kotor", "/p/druga.db", false},
                  {"003", "Treća", "Tivat", "/p/treca.db"}});
    gSysKonekcijaString = connectionString();
  }
  // `strKnj` is the code of the company to preselect. The call returns only when the chooser is
  // closed, so the act must be registered earlier.
  void prikazi(const QString& strKnj) {
    m_prozor.Prikaz(QStringLiteral("SELECT * FROM Firma ORDER BY Sifra"), {}, strKnj);
  }
  frmKnj m_prozor;
};

TEST_P(frmKnjTest, PicksACompanyAndAnOpenYear) {
  dodajGodinu(QStringLiteral("003"), QStringLiteral("2024"), QStringLiteral("/p/treca-2024.db"),
              QStringLiteral("User ID=ana"));
  // A working year different from the current one shows that the year field starts from today's
  // date and not from this global.
  gRadnaGodina = QStringLiteral("2020");
  kadSePrikaze([](frmKnj& p) {
    EXPECT_EQ(str(p.windowTitle()), "Izbor korisnika");
    EXPECT_EQ(redovi(p), "001,003") << "only the active companies";
    EXPECT_EQ(str(sifra(p)->text()), "001") << "the company asked for";
    EXPECT_EQ(str(godina(p)->text()), str(QString::number(QDate::currentDate().year())));
    // Row 1 is 003 here, because the inactive 002 is not in the grid.
    kliknutiRed(p, 1);
    EXPECT_EQ(str(sifra(p)->text()), "003");
    upisatiGodinu(p, "2024");
    QTest::mouseClick(dugme(p, "cmdIzbor"), Qt::LeftButton);
  });
  prikazi(QStringLiteral("001"));
  EXPECT_TRUE(m_prozor.OK);
  EXPECT_EQ(str(m_prozor.Knjigovodstvo), "003");
  EXPECT_EQ(str(m_prozor.Godina), "2024");
  // The connection text stored with the year's row comes back unchanged; a year without one gives
  // an empty text.
  EXPECT_EQ(str(m_prozor.KonekcijaGod), "User ID=ana");
  EXPECT_EQ(str(gRadnaGodina), "2024");
  EXPECT_EQ(str(gImeBaze), "/p/treca-2024.db");
  EXPECT_EQ(str(gNazivKnjige), "Treća - Tivat 003 / 2024");
  EXPECT_FALSE(gSysKonekcija);
}

TEST_P(frmKnjTest, ShowsEveryCompanyWhenAskedAndTakes2002WithoutAYear) {
  kadSePrikaze([](frmKnj& p) {
    deo<QCheckBox>(p, "chkSve")->click();
    EXPECT_EQ(redovi(p), "001,002,003");
    EXPECT_EQ(str(sifra(p)->text()), "003") << "the chosen company stays chosen";
    // With all companies shown, row 1 is now 002, the inactive one. No year was added for it, so
    // accepting 2002 has to fall back on the database path of the company itself.
    kliknutiRed(p, 1);
    upisatiGodinu(p, "2002");
    QTest::mouseClick(dugme(p, "cmdIzbor"), Qt::LeftButton);
  });
  prikazi(QStringLiteral("003"));
  EXPECT_TRUE(m_prozor.OK);
  EXPECT_EQ(str(m_prozor.Knjigovodstvo), "002");
  EXPECT_EQ(str(gImeBaze), "/p/druga.db") << "the company's own database";
  EXPECT_EQ(str(m_prozor.KonekcijaGod), "");
}

TEST_P(frmKnjTest, AYearNotOpenKeepsTheChooserAndCancelPutsEverythingBack) {
  // The last argument marks the year as closed. The row for 2030 exists, yet the chooser must
  // treat it like a year that is not open.
  dodajGodinu(QStringLiteral("001"), QStringLiteral("2030"), QStringLiteral("/p/x.db"), {}, false);
  // These values occur nowhere else in the test data, so finding them again after the cancel
  // proves they were kept or restored.
  gFirmaSifra = QStringLiteral("X9");
  gRadnaGodina = QStringLiteral("2019");
  gImeBaze = QStringLiteral("/p/radna.db");
  kadSePrikaze([](frmKnj& p) {
    upisatiGodinu(p, "2030");
    QTest::mouseClick(dugme(p, "cmdIzbor"), Qt::LeftButton);
    EXPECT_TRUE(p.isVisible()) << "the chooser stays open: that year is closed";
    // A failed ASSERT leaves only this lambda, with the chooser still open; `kadSePrikaze` then
    // closes it, so `Prikaz` still returns.
    ASSERT_EQ(test::recordedMessages().size(), 1u);
    EXPECT_EQ(str(test::recordedMessages()[0].text),
              "Godina nije otvorena, pritisnite dugme Otvori Godinu za kreiranje nove Baze podataka za godinu 2030");
    EXPECT_FALSE(dugme(p, "cmdGodina")->isEnabled()) << "nothing behind the button yet";
    QTest::mouseClick(dugme(p, "cmdOdustani"), Qt::LeftButton);
  });
  prikazi({});
  EXPECT_FALSE(m_prozor.OK);
  EXPECT_EQ(str(gFirmaSifra), "X9");
  EXPECT_EQ(str(gRadnaGodina), "2019");
  EXPECT_EQ(str(gImeBaze), "/p/radna.db") << "a year not found changes no database";
  EXPECT_FALSE(gSysKonekcija);
}

TEST_P(frmKnjTest, AdministrationButtonsFollowTheSwitchAndTheirHooks) {
  // Without the table, the year lookup can work only if the chooser creates it first, which the
  // last check confirms.
  ASSERT_TRUE(db().execute(QStringLiteral("DROP TABLE Godine")));
  int godina = 0;
  int podaci = 0;
  std::string izabrana;
  struct Slucaj {
    bool admin;
    bool kuke;
  };
  // The cases are hidden buttons with hooks, visible buttons without hooks, and both together.
  // Only the third can run a hook by a click, which is why both counters must end at 1.
  for (const Slucaj c : {Slucaj{false, true}, Slucaj{true, false}, Slucaj{true, true}}) {
    gAdminDugmad = c.admin;
    frmKnj::naOtvoriGodinu = c.kuke ? frmKnj::DugmeAdministracije([&](frmKnj&) { ++godina; }) : nullptr;
    frmKnj::naPodaciFirme =
        c.kuke ? frmKnj::DugmeAdministracije([&](frmKnj& p) { ++podaci, izabrana = str(p.izbor().sifra()); }) : nullptr;
    frmKnj::naNoviKorisnik = nullptr;
    kadSePrikaze([c](frmKnj& p) {
      for (const char* ime : {"cmdGodina", "cmdNoviKorisnik", "cmdPodaciFirme"})
        EXPECT_EQ(dugme(p, ime)->isVisible(), c.admin) << ime;
      EXPECT_FALSE(dugme(p, "cmdNoviKorisnik")->isEnabled()) << "no hook, no action";
      EXPECT_FALSE(dugme(p, "cmdGodina")->isEnabled()) << "until a year is found missing";
      // Enabling follows the hook alone: in the first case the button is hidden and still enabled.
      EXPECT_EQ(dugme(p, "cmdPodaciFirme")->isEnabled(), c.kuke);
      // No row for 2031 exists, so the pick fails and the chooser stays open. That failure is what
      // enables `cmdGodina`, provided it has a hook.
      upisatiGodinu(p, "2031");
      QTest::mouseClick(dugme(p, "cmdIzbor"), Qt::LeftButton);
      EXPECT_EQ(dugme(p, "cmdGodina")->isEnabled(), c.kuke);
      if (c.admin) {
        // In the case without hooks these clicks land on disabled buttons and must change nothing.
        QTest::mouseClick(dugme(p, "cmdGodina"), Qt::LeftButton);
        QTest::mouseClick(dugme(p, "cmdPodaciFirme"), Qt::LeftButton);
      }
      p.reject();
    });
    prikazi(QStringLiteral("003"));
    // Every pass records a message for the missing year; clearing keeps one pass from adding to
    // the next.
    test::clearRecordedMessages();
  }
  EXPECT_EQ(godina, 1);
  EXPECT_EQ(podaci, 1);
  EXPECT_EQ(izabrana, "003") << "the hook sees the chooser's company";
  EXPECT_TRUE(PostojiTabela(QStringLiteral("Godine"), &db())) << "the chooser makes the table of years it looks in";
}

TEST_P(frmKnjTest, TypedCodesFiltersAndTheYearsListFollowTheCompany) {
  dodajGodinu(QStringLiteral("001"), QStringLiteral("2023"), QStringLiteral("/p/p23.db"));
  dodajGodinu(QStringLiteral("001"), QStringLiteral("2025"), QStringLiteral("/p/p25.db"));
  dodajGodinu(QStringLiteral("001"), QStringLiteral("2024"), QStringLiteral("/p/p24.db"), {}, false);
  // The name holds both LIKE wildcards, so the filter cases below can tell a literal `%` or `_`
  // from a pattern.
  ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Firma (Id, Sifra, Firma, Aktivno) VALUES (9, 'AB7', ?, ?)"),
                           {QStringLiteral("50%_Popust"), true}));
  gAdminDugmad = true;
  frmKnj::naNoviKorisnik = [](frmKnj&) {};
  frmKnj::naPodaciFirme = [](frmKnj&) {};
  kadSePrikaze([](frmKnj& p) {
    auto* godine = deo<QListWidget>(p, "lstGodine");
    auto godineTekst = [godine] {
      QStringList g;
      for (int i = 0; i < godine->count(); ++i) g << godine->item(i)->text();
      return str(g.join(u','));
    };
    // The years were inserted as 2023, 2025, 2024: the order must come from sorting, and 2024 is
    // left out because it is closed.
    EXPECT_EQ(godineTekst(), "2025,2023") << "the open years, the newest first";
    sifra(p)->clear();
    QTest::keyClicks(sifra(p), QStringLiteral("ab"));
    EXPECT_EQ(str(p.izbor().sifra()), "AB7") << "a code is found by its beginning, in any letter case";
    EXPECT_TRUE(dugme(p, "cmdIzbor")->isEnabled());
    EXPECT_FALSE(dugme(p, "cmdNoviKorisnik")->isEnabled());
    EXPECT_TRUE(dugme(p, "cmdPodaciFirme")->isEnabled());
    // Typing "ab" selected AB7. The next key gives ABX and not AB7X, so the completed "7" is
    // replaced by what is typed.
    QTest::keyClicks(sifra(p), QStringLiteral("X"));
    EXPECT_EQ(str(p.sifraKnjige()), "ABX");
    EXPECT_FALSE(dugme(p, "cmdIzbor")->isEnabled()) << "no company has that code";
    EXPECT_TRUE(dugme(p, "cmdNoviKorisnik")->isEnabled());
    EXPECT_FALSE(dugme(p, "cmdPodaciFirme")->isEnabled());
    // An unknown code has no years, so the list must not keep those of the company shown before.
    EXPECT_EQ(godine->count(), 0);

    struct Slucaj {
      const char* filter;
      const char* redovi;
    };
    // The filter looks for the text inside the company name, ignoring case: "0%_p" finds
    // "50%_Popust" from its second character. `%` and `_` match only themselves, `*` finds
    // nothing, and an empty filter brings back every active company.
    for (const Slucaj c : {Slucaj{"PRV", "001"}, Slucaj{"%", "AB7"}, Slucaj{"_", "AB7"}, Slucaj{"0%_p", "AB7"},
                           Slucaj{"ć", "003"}, Slucaj{"*", ""}, Slucaj{"", "001,003,AB7"}}) {
      auto* filter = deo<QLineEdit>(p, "txtFilter");
      const QString tekst = QString::fromUtf8(c.filter);
      // `setText` emits `textChanged` but not `textEdited`, so the signal of a user's edit has to
      // be raised by hand.
      filter->setText(tekst);
      emit filter->textEdited(tekst);  // as typed, letters beyond ASCII included
      EXPECT_EQ(redovi(p), c.redovi) << c.filter;
    }
    // Up goes to the earlier year, 2024 to 2023. A text that is not a number, such as "20x4", must
    // survive the arrow keys untouched.
    godina(p)->setText(QStringLiteral("2024"));
    QTest::keyClick(godina(p), Qt::Key_Up);
    EXPECT_EQ(str(godina(p)->text()), "2023");
    godina(p)->setText(QStringLiteral("20x4"));
    QTest::keyClick(godina(p), Qt::Key_Down);
    EXPECT_EQ(str(godina(p)->text()), "20x4");
    p.reject();
  });
  prikazi(QStringLiteral("001"));
}

// `OtvoriKnj` opens a chooser of its own, not `m_prozor`. The act still reaches it, because it
// waits for a modal window of the type `frmKnj`.
TEST_P(frmKnjTest, OtvoriKnjRecordsWhatWasChosenInTheWindow) {
  postaviSistemskuBazu();
  dodajGodinu(QStringLiteral("001"), QStringLiteral("2025"), QStringLiteral("/p/prva-2025.db"));
  kadSePrikaze([](frmKnj& p) {
    kliknutiRed(p, 0);
    upisatiGodinu(p, "2025");
    QTest::mouseClick(dugme(p, "cmdIzbor"), Qt::LeftButton);
  });
  ASSERT_TRUE(OtvoriKnj(true));
  // `lokalno` reads the choice back by key, which shows it was recorded and not only put into
  // globals.
  EXPECT_EQ(str(lokalno(QStringLiteral("Knj"))), "001");
  EXPECT_EQ(str(lokalno(QStringLiteral("Godina"))), "2025");
  EXPECT_EQ(str(lokalno(QStringLiteral("ImeBaze"))), "/p/prva-2025.db");
  EXPECT_EQ(str(lokalno(QStringLiteral("TipKonekcije"))), "JET");
  EXPECT_EQ(str(gNazivKnjige), "Prva - Bar 001 / 2025");
}

// TEST_P bodies run only once the suite is instantiated, so this line has to stay for any of the
// tests above to execute.
ORSEK_ON_EVERY_DATABASE(frmKnjTest);

}  // namespace
}  // namespace orsek
