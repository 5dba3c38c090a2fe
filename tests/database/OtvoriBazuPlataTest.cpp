/*
 * Exercises the choice and opening of the payroll working database, from the chooser or file
 * dialog to the open connection and the stored name. GlobaliIzbora gives each test a private home
 * folder and resets the globals, which hold the state shared with the program. Test databases
 * carry their own name in a table Oznaka, so radnaBaza can tell which one the working connection
 * is really on. Chooser actions are registered with whenModalShown before OtvoriBazuPlata is
 * called, because that call blocks while the window is up. A refused choice must leave connection
 * and stored name as they were.
 */
#include "database/ListaBaza.h"
#include "database/PraznaBaza.h"
#include "database/prozori/OdrzavanjeBaza.h"
#include "database/prozori/OtvoriBazuPlata.h"
#include "database/prozori/frmOtvoriPl.h"
#include "support/DatabaseTest.h"
#include "support/ModalWindow.h"
#include "support/NeispravneBaze.h"
#include "support/SkriptaPitanja.h"
#include "support/TestEnvironment.h"

#include "foundation/Globals.h"
#include "foundation/Settings.h"
#include "foundation/SqlDialect.h"
#include "support/BezPitanja.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orsek {
namespace {

std::string str(const QString& tekst) {
  return tekst.toStdString();
}

// A key that was never written reads as an empty text, which the tests take to mean that nothing
// was stored.
QString lokalno(const char* sekcija, const char* kljuc) {
  return LokalIni(QStringLiteral("GET"), QLatin1String(sekcija), QLatin1String(kljuc));
}

// Every global the database choice touches, put back, and a private home
// folder (per-workstation settings, error log) for one test.
class GlobaliIzbora {
 public:
  // The old ORSEK_HOME is saved in the initializer, before the body replaces it. The variable
  // points to the private folder before vrati and the window setup run, so settings they might
  // touch are not the user's.
  GlobaliIzbora() : m_staraKuca(qgetenv("ORSEK_HOME")) {
    qputenv("ORSEK_HOME", m_kuca.path().toUtf8());
    vrati();
    UgradiProzoreBaza();
  }
  // The body runs before the members are destroyed, so the working connection is closed before the
  // temporary folder with its databases is deleted.
  ~GlobaliIzbora() {
    vrati();
    qputenv("ORSEK_HOME", m_staraKuca);
  }
  QString kuca() const { return m_kuca.path(); }

 private:
  // Runs at both ends of a test: the first call gives a known start, the second leaves nothing for
  // the next test. Resetting naNovi matters because a test may store a lambda there that captures
  // its own fixture.
  static void vrati() {
    ZatvoriKonekciju(gKonekcija);
    gImeBaze.clear();
    gPutBaze.clear();
    gKonekcijaString.clear();
    // 1 is the value expected after an SQLite database is opened.
    gTipKonekcije = 1;
    frmOtvoriPl::naNovi = nullptr;
    test::clearRecordedMessages();
  }
  // Deleted with its content when the object goes, including settings, log and databases made
  // under it.
  QTemporaryDir m_kuca;
  QByteArray m_staraKuca;
};

// An SQLite company database that knows its own name.
void napraviBazu(const QString& putanja, const QString& oznaka) {
  // The builder adds the company tables, without which the opening is refused; Oznaka comes on top
  // only to recognise the file. A failed ASSERT ends this function but not the calling test.
  Connection c(QStringLiteral("Provider=SQLite;Data Source=") + putanja);
  ASSERT_TRUE(c.open(OpenMode::CreateIfMissing)) << str(c.lastErrorText());
  ASSERT_TRUE(NapraviPraznuBazu(c, test::BezPitanja())) << str(c.lastErrorText());
  ASSERT_TRUE(c.execute(QStringLiteral("CREATE TABLE Oznaka (Ime VARCHAR(20))")));
  ASSERT_TRUE(c.execute(QStringLiteral("INSERT INTO Oznaka VALUES (?)"), {oznaka}));
}

// The name of the database the working connection is on.
std::string radnaBaza() {
  // Asks the connection itself and not gImeBaze, so a name changed without a real reopening is
  // noticed. The texts in brackets tell a closed connection from a database without the mark.
  if (!gKonekcija || !gKonekcija->isOpen()) return "(zatvorena)";
  const auto ime = gKonekcija->scalar(QStringLiteral("SELECT Ime FROM Oznaka"));
  return ime ? str(ime->toString()) : "(bez oznake)";
}

// Buttons are found by object name: cmdDugme0 opens the selected entry, cmdDugme1 cancels and
// cmdDugme2 goes to the file dialog.
void kliknuti(frmOtvoriPl& p, const char* dugme) {
  QPushButton* d = p.findChild<QPushButton*>(QLatin1String(dugme));
  ASSERT_NE(d, nullptr) << dugme;
  d->click();
}

// The name must be listed exactly once; a missing or doubled entry fails here instead of leading
// to a wrong choice later.
void izabratiStavku(frmOtvoriPl& p, const QString& naziv) {
  QListWidget* lista = p.findChild<QListWidget*>(QStringLiteral("List1"));
  const auto nadjene = lista->findItems(naziv, Qt::MatchExactly);
  ASSERT_EQ(nadjene.size(), 1) << str(naziv);
  lista->setCurrentItem(nadjene.front());
}

// Keeps the order shown in the window, so comparing the joined text checks sorting as well as
// content.
QStringList stavke(frmOtvoriPl& p) {
  QStringList s;
  QListWidget* lista = p.findChild<QListWidget*>(QStringLiteral("List1"));
  for (int i = 0; i < lista->count(); ++i) s << lista->item(i)->text();
  return s;
}

// An empty text means that no entry is selected.
QString izabrana(frmOtvoriPl& p) {
  const auto s = p.findChild<QListWidget*>(QStringLiteral("List1"))->selectedItems();
  return s.isEmpty() ? QString() : s.front()->text();
}

// A data folder with three company databases, a damaged one and a stray file,
// with "plata.db" open as the working database.
class OtvoriBazuPlataTest : public ::testing::Test {
 protected:
  using Vrsta = test::Izreceno::Vrsta;

  // The private home already exists here, since m_globali is built with the fixture. The databases
  // are made before the working connection is opened on one of them.
  void SetUp() override {
    m_podaci = m_globali.kuca() + QStringLiteral("/podaci");
    ASSERT_TRUE(QDir().mkpath(m_podaci));
    napraviBazu(fajl("plata.db"), QStringLiteral("plata"));
    napraviBazu(fajl("a.db"), QStringLiteral("a"));
    napraviBazu(fajl("Beta.db"), QStringLiteral("beta"));
    QFile ostecena(fajl("ostecena.db"));
    ASSERT_TRUE(ostecena.open(QIODevice::WriteOnly));
    // 4096 equal bytes have no SQLite header, so the file has the right extension but cannot be
    // read as a database.
    ostecena.write(QByteArray(4096, 'x'));
    ostecena.close();
    QFile beleske(fajl("beleske.txt"));
    ASSERT_TRUE(beleske.open(QIODevice::WriteOnly));
    beleske.close();

    // The working state is set by hand and not through OtvoriBazuPlata, so ImeBazePlata stays
    // unstored and ostalaJeStara can expect it empty.
    gPutBaze = m_podaci;
    gImeBaze = fajl("plata.db");
    gKonekcija = std::make_unique<Connection>(KonekcijaBazePlata(gImeBaze));
    ASSERT_TRUE(gKonekcija->open());
    // Counts the reloads of the settings: one for a successful opening, none for a refused one.
    m_prozori.ucitajPodesavanja = [this] { ++m_ucitavanja; };
    // The program's own chooser, its file dialog and what it tells answered
    // by the script.
    m_pitanja.izborBaze(
        [this](const QString& folder, bool imenovana) { return IzborBazePlata(folder, imenovana, m_pitanja); });
    // The address of a fixture member is handed over, so the script stays valid for the whole
    // test.
    m_prozori.pitanja = &m_pitanja;
  }

  // Joined with a plain slash, because the result is compared as text with gImeBaze and the stored
  // setting.
  QString fajl(const char* ime) const { return m_podaci + QLatin1Char('/') + QLatin1String(ime); }

  /// How often the file dialog was shown, and the folder it last started in.
  int dijaloga() const { return m_pitanja.broj(Vrsta::Fajl); }
  // With no dialog shown the index is -1, for which value gives an empty text.
  QString folderDijaloga() const { return m_pitanja.tekstovi(Vrsta::Fajl).value(dijaloga() - 1); }
  /// What the user was shown: the script's, and nothing in the program's
  /// own message box.
  QStringList prikazano() const {
    // The streamed part is evaluated only when the check fails, so front is not reached on an
    // empty list.
    EXPECT_TRUE(test::recordedMessages().empty()) << str(test::recordedMessages().front().text);
    return m_pitanja.prikazano();
  }

  /// The working database stays plata.db and nothing is stored.
  void ostalaJeStara() {
    // Looks at the connection, the global name, the stored name and the reload counter, since a
    // half-done switch could change one without the others.
    EXPECT_EQ(radnaBaza(), "plata");
    EXPECT_EQ(str(gImeBaze), str(fajl("plata.db")));
    EXPECT_EQ(str(lokalno("OrsekBaza", "ImeBazePlata")), "");
    EXPECT_EQ(m_ucitavanja, 0);
  }

  // Declared first, so the private home is there before the other members and goes after them.
  GlobaliIzbora m_globali;
  ProzoriBazePlata m_prozori;
  QString m_podaci;
  int m_ucitavanja = 0;
  test::SkriptaPitanja m_pitanja;
};

TEST_F(OtvoriBazuPlataTest, ChooserListsTheFolderAndOpensTheChosenDatabase) {
  test::whenModalShown<frmOtvoriPl>([this](frmOtvoriPl& p) {
    EXPECT_EQ(str(p.windowTitle()), "Izbor radne baze podataka");
    EXPECT_EQ(str(p.findChild<QLineEdit*>(QStringLiteral("txtPutanja"))->text()), str(m_podaci));
    // Sorting ignores case, which puts Beta.db second. The text file is left out, but the damaged
    // database is listed: the list does not depend on whether a file can be opened.
    EXPECT_EQ(str(stavke(p).join(u',')), "a.db,Beta.db,ostecena.db,plata.db");
    // "a.db" and "plata.db" both occur in the working path; the later one is selected.
    EXPECT_EQ(str(izabrana(p)), "plata.db");
    izabratiStavku(p, QStringLiteral("Beta.db"));
    kliknuti(p, "cmdDugme0");
  });
  ASSERT_TRUE(OtvoriBazuPlata(m_prozori));
  EXPECT_EQ(radnaBaza(), "beta");
  EXPECT_EQ(str(gImeBaze), str(fajl("Beta.db")));
  EXPECT_EQ(str(lokalno("OrsekBaza", "ImeBazePlata")), str(fajl("Beta.db")));
  // The stored connection text ends with a semicolon after the path.
  EXPECT_EQ(str(gKonekcijaString), str(QStringLiteral("Provider=SQLite;Data Source=") + fajl("Beta.db") + u';'));
  EXPECT_EQ(gTipKonekcije, 1);
  EXPECT_EQ(str(gPutBaze), str(m_podaci));
  // The settings belong to the database, so a successful change loads them once.
  EXPECT_EQ(m_ucitavanja, 1);
  EXPECT_EQ(dijaloga(), 0);
  EXPECT_TRUE(prikazano().isEmpty());
}

// The blank database and the system databases are no companies: the chooser
// leaves them out. "&Novi" makes a company, which the chooser takes as its
// choice: it closes and the new company is the working database.
TEST_F(OtvoriBazuPlataTest, OnlyCompaniesAreListedAndANewCompanyIsOpenedAtOnce) {
  // These are complete company databases with the usual tables, so their content cannot be what
  // keeps them off the list.
  for (const char* ime : {"PlataBlanko.db", "sistem.db", "VRKSys.db"}) napraviBazu(fajl(ime), QLatin1String(ime));
  LokalIni(QStringLiteral("WRITE"), QStringLiteral("Vrk ProBaza"), QStringLiteral("SisBaza"),
           QStringLiteral("Provider=SQLite;Data Source=") + fajl("VRKSys.db"));
  // Plays the making of a company: it returns the path of a finished database, which the chooser
  // then opens. The hook is static and captures this fixture; GlobaliIzbora clears it at the end.
  frmOtvoriPl::naNovi = [this]() -> std::optional<QString> {
    napraviBazu(fajl("nova.db"), QStringLiteral("nova"));
    return fajl("nova.db");
  };
  test::whenModalShown<frmOtvoriPl>([](frmOtvoriPl& p) {
    EXPECT_EQ(str(stavke(p).join(u',')), "a.db,Beta.db,ostecena.db,plata.db");
    QTest::mouseClick(p.findChild<QPushButton*>(QStringLiteral("cmdNovi")), Qt::LeftButton);
  });
  ASSERT_TRUE(OtvoriBazuPlata(m_prozori));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the chooser closed";
  EXPECT_EQ(radnaBaza(), "nova");
  EXPECT_EQ(str(gImeBaze), str(fajl("nova.db")));
  EXPECT_EQ(m_ucitavanja, 1);
}

TEST_F(OtvoriBazuPlataTest, CancelOrNoEntryOrCloseBoxKeepTheDatabase) {
  struct Slucaj {
    const char* opis;
    // Runs inside the open window and has to end it, or OtvoriBazuPlata would not return.
    std::function<void(frmOtvoriPl&)> akcija;
  };
  const Slucaj slucajevi[] = {
      {"Odustani", [](frmOtvoriPl& p) { kliknuti(p, "cmdDugme1"); }},
      {"Esc", [](frmOtvoriPl& p) { QTest::keyClick(&p, Qt::Key_Escape); }},
      {"Otvori without an entry",
       [](frmOtvoriPl& p) {
         // With the selection cleared, the open button has nothing to open and counts as a cancel.
         p.findChild<QListWidget*>(QStringLiteral("List1"))->clearSelection();
         kliknuti(p, "cmdDugme0");
       }},
      {"close box on the selected entry", [](frmOtvoriPl& p) { p.close(); }},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    // The counter runs on across the cases, so it starts at zero for each to expect exactly one
    // reload.
    m_ucitavanja = 0;
    test::whenModalShown<frmOtvoriPl>(s.akcija);
    // Leaving the chooser is no failure while a working name is set: that database is opened again
    // and the call returns true.
    ASSERT_TRUE(OtvoriBazuPlata(m_prozori));
    // Opened again on a new connection, and stored for the next start.
    EXPECT_EQ(radnaBaza(), "plata");
    // SetUp stored nothing, so after the first case this value can only come from the reopening.
    EXPECT_EQ(str(lokalno("OrsekBaza", "ImeBazePlata")), str(fajl("plata.db")));
    EXPECT_EQ(m_ucitavanja, 1);
    EXPECT_EQ(dijaloga(), 0);
  }
}

TEST_F(OtvoriBazuPlataTest, DamagedFileSaysWhyAndKeepsTheCurrentDatabase) {
  test::whenModalShown<frmOtvoriPl>([](frmOtvoriPl& p) {
    izabratiStavku(p, QStringLiteral("ostecena.db"));
    kliknuti(p, "cmdDugme0");
  });
  EXPECT_FALSE(OtvoriBazuPlata(m_prozori));
  ostalaJeStara();
  const QStringList poruke = prikazano();
  ASSERT_EQ(poruke.size(), 1) << str(poruke.join(u'\n'));
  EXPECT_TRUE(poruke.front().contains(QLatin1String("nije ispravna baza podataka"))) << str(poruke.front());
  EXPECT_TRUE(poruke.front().contains(QLatin1String("not a database"))) << "the database's own words";
  // The failure also goes to the error log, which lies in the private home.
  EXPECT_TRUE(QFile(m_globali.kuca() + QStringLiteral("/Greske.log")).exists());
}

// A file that opens but is no sound company database is refused with the
// reason: nothing of it is kept, nothing is written into it.
TEST_F(OtvoriBazuPlataTest, AFileThatIsNoCompanyDatabaseIsRefusedUntouched) {
  // Lies outside the data folder, so a refused file can also be seen to leave gPutBaze alone.
  const QTemporaryDir drugde;
  for (const test::NeispravnaBaza& slucaj : test::neispravneBaze()) {
    SCOPED_TRACE(slucaj.opis);
    // The program's own messages and the script's are separate records. Both are emptied for each
    // case, or the single message expected below would be joined by earlier ones.
    test::clearRecordedMessages();
    m_pitanja.zaboravi();
    const QString putanja = drugde.filePath(QStringLiteral("firma.db"));
    // Every case uses the same file name, so the previous case's file must go first.
    QFile::remove(putanja);
    // The case gets the target path and the sound a.db, from which it can derive its broken file.
    ASSERT_TRUE(slucaj.napravi(putanja, fajl("a.db")));
    // Taken before the opening, so the comparison below covers the whole content and not just the
    // tables.
    const QByteArray pre = test::procitajFajl(putanja);
    m_pitanja.fajlovi({putanja});
    test::whenModalShown<frmOtvoriPl>([](frmOtvoriPl& p) { kliknuti(p, "cmdDugme2"); });
    EXPECT_FALSE(OtvoriBazuPlata(m_prozori));
    ostalaJeStara();
    EXPECT_EQ(str(gPutBaze), str(m_podaci));
    const QStringList poruke = prikazano();
    ASSERT_EQ(poruke.size(), 1) << str(poruke.join(u'\n'));
    EXPECT_TRUE(poruke.front().contains(QDir::toNativeSeparators(putanja))) << str(poruke.front());
    // Comparing inside EXPECT_TRUE keeps the bytes of both files out of the failure text.
    EXPECT_TRUE(test::procitajFajl(putanja) == pre) << "the file was written to";
    // Hidden files are listed too, so a journal or other side file left beside the database would
    // be found.
    EXPECT_EQ(QDir(drugde.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("firma.db")});
  }
}

TEST_F(OtvoriBazuPlataTest, ExplorerOpensTheFilePickedInTheDialog) {
  const QTemporaryDir drugde;
  napraviBazu(drugde.filePath(QStringLiteral("drugde.db")), QStringLiteral("drugde"));
  const QString izabran = drugde.filePath(QStringLiteral("drugde.db"));
  // The file is queued before the chooser opens; its button then gets this path in place of a real
  // dialog.
  m_pitanja.fajlovi({izabran});
  test::whenModalShown<frmOtvoriPl>([](frmOtvoriPl& p) { kliknuti(p, "cmdDugme2"); });
  ASSERT_TRUE(OtvoriBazuPlata(m_prozori));
  EXPECT_EQ(radnaBaza(), "drugde");
  EXPECT_EQ(str(folderDijaloga()), str(m_podaci));
  EXPECT_EQ(str(gImeBaze), str(izabran));
  // A file picked anywhere leaves no data folder, and the stored one is not touched.
  EXPECT_EQ(str(gPutBaze), "");
  EXPECT_EQ(str(lokalno("BazaOrsek", "PutBazeOrsek")), "");
}

TEST_F(OtvoriBazuPlataTest, WithoutANameTheDialogOpensAtOnce) {
  // With no connection and no name there is nothing to fall back on, so the choice starts directly
  // with the file dialog.
  ZatvoriKonekciju(gKonekcija);
  gImeBaze.clear();
  gPutBaze.clear();
  m_pitanja.fajlovi({fajl("a.db")});
  // No chooser is expected; one shown anyway fails the test and is closed.
  const test::NoModalWindow strazar;
  ASSERT_TRUE(OtvoriBazuPlata(m_prozori));
  EXPECT_EQ(dijaloga(), 1);
  EXPECT_EQ(str(folderDijaloga()), str(m_globali.kuca())) << "an empty data folder means the home folder";
  EXPECT_EQ(radnaBaza(), "a");
}

TEST_F(OtvoriBazuPlataTest, CancelledOrMissingFileKeepsTheCurrentDatabase) {
  struct Slucaj {
    const char* opis;
    // No value stands for a dialog the user cancelled; a path stands for a picked file, whether it
    // exists or not.
    std::optional<QString> odgovor;
    const char* poruka;  // nullptr: no message
  };
  const Slucaj slucajevi[] = {
      {"cancelled dialog", std::nullopt, nullptr},
      {"missing file", m_podaci + QStringLiteral("/nema.db"), "ne postoji"},
      {"missing folder", m_podaci + QStringLiteral("/nema/plata.db"), "ne postoji"},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    test::clearRecordedMessages();
    m_pitanja.zaboravi();
    m_pitanja.fajlovi({s.odgovor});
    test::whenModalShown<frmOtvoriPl>([](frmOtvoriPl& p) { kliknuti(p, "cmdDugme2"); });
    // Unlike a cancelled chooser, a cancelled file dialog makes the call return false, though the
    // old database stays open.
    EXPECT_FALSE(OtvoriBazuPlata(m_prozori));
    ostalaJeStara();
    EXPECT_EQ(str(gPutBaze), str(m_podaci));
    EXPECT_EQ(dijaloga(), 1);
    const QStringList poruke = prikazano();
    if (s.poruka == nullptr) {
      EXPECT_TRUE(poruke.isEmpty()) << str(poruke.join(u'\n'));
    } else {
      ASSERT_EQ(poruke.size(), 1) << str(poruke.join(u'\n'));
      EXPECT_TRUE(poruke.front().contains(QLatin1String(s.poruka))) << str(poruke.front());
      // A missing path is never made into an empty database.
      EXPECT_FALSE(QFile::exists(*s.odgovor));
    }
  }
}

TEST_F(OtvoriBazuPlataTest, PathBoxChangesTheListedFolder) {
  const QTemporaryDir prazan;
  const QString drugi = m_globali.kuca() + QStringLiteral("/drugi");
  ASSERT_TRUE(QDir().mkpath(drugi));
  napraviBazu(drugi + QStringLiteral("/druga.db"), QStringLiteral("druga"));
  test::whenModalShown<frmOtvoriPl>([&](frmOtvoriPl& p) {
    auto* putanja = p.findChild<QLineEdit*>(QStringLiteral("txtPutanja"));
    auto* trazi = p.findChild<QLineEdit*>(QStringLiteral("txtTrazi"));
    // A folder without databases keeps the focus in the box and changes nothing.
    putanja->setFocus();
    // Selecting the old text first makes the typed path replace it instead of being added to it.
    putanja->selectAll();
    QTest::keyClicks(putanja, prazan.path());
    // The typed path is taken when the box loses the focus, so moving to the find box sets off the
    // check.
    trazi->setFocus();
    // Lets pending events run, so that the focus handed back to the path box has arrived before it
    // is checked.
    QTest::qWait(20);
    EXPECT_TRUE(putanja->hasFocus());
    EXPECT_EQ(stavke(p).size(), 4);
    EXPECT_EQ(str(gPutBaze), str(m_podaci));
    // A folder with databases is listed at once and becomes the data folder.
    putanja->selectAll();
    QTest::keyClicks(putanja, drugi);
    // No wait follows: the new list has to be there as soon as the focus has moved.
    trazi->setFocus();
    EXPECT_EQ(str(stavke(p).join(u',')), "druga.db");
    izabratiStavku(p, QStringLiteral("druga.db"));
    kliknuti(p, "cmdDugme0");
  });
  ASSERT_TRUE(OtvoriBazuPlata(m_prozori));
  EXPECT_EQ(radnaBaza(), "druga");
  EXPECT_EQ(str(gPutBaze), str(drugi));
  // A folder typed in the path box is stored for later, in contrast to a file picked in the
  // dialog, which leaves this setting empty.
  EXPECT_EQ(str(lokalno("BazaOrsek", "PutBazeOrsek")), str(drugi));
}

TEST_F(OtvoriBazuPlataTest, FindBoxNarrowsTheList) {
  test::whenModalShown<frmOtvoriPl>([](frmOtvoriPl& p) {
    auto* trazi = p.findChild<QLineEdit*>(QStringLiteral("txtTrazi"));
    auto* dugme = p.findChild<QPushButton*>(QStringLiteral("btnTrazi"));
    EXPECT_FALSE(dugme->isVisible());
    // Typed in capitals but found in Beta.db; none of the other three names contains these
    // letters.
    QTest::keyClicks(trazi, QStringLiteral("BE"));
    EXPECT_EQ(str(stavke(p).join(u',')), "Beta.db") << "without regard to case";
    // Characters such as % and * could act as wildcards and match everything. Taken literally they
    // occur in no name, so the list is empty.
    trazi->setText(QStringLiteral("'%*["));
    EXPECT_TRUE(stavke(p).isEmpty()) << "special characters are plain text";
    trazi->clear();
    EXPECT_EQ(stavke(p).size(), 4);
    // With automatic search off, only the button rebuilds the list.
    p.findChild<QCheckBox*>(QStringLiteral("chkAutoTrazi"))->setChecked(false);
    EXPECT_TRUE(dugme->isVisible());
    // Found in the middle of a name: Beta.db and plata.db both contain it, while a.db and
    // ostecena.db do not.
    trazi->setText(QStringLiteral("ta.d"));
    // Still the full list: with automatic search off, the changed text has no effect until the
    // button is clicked.
    EXPECT_EQ(stavke(p).size(), 4);
    dugme->click();
    EXPECT_EQ(str(stavke(p).join(u',')), "Beta.db,plata.db");
    // Ends the modal window; the cancel reopens plata.db, so the call below returns true.
    kliknuti(p, "cmdDugme1");
  });
  EXPECT_TRUE(OtvoriBazuPlata(m_prozori));
}

TEST(ListaBazaTest, SelectsTheLastEntryInTheWorkingPath) {
  const QTemporaryDir folder;
  // Empty files are enough, because the list is built from names. X.DB shows that the extension is
  // matched without regard to case, and z.txt that others are left out.
  for (const char* ime : {"a.db", "Plata.db", "X.DB", "z.txt"}) {
    QFile f(folder.filePath(QLatin1String(ime)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ListaBaza lista;
  lista.popuni(folder.path());
  EXPECT_EQ(str(lista.nazivi().join(u',')), "a.db,Plata.db,X.DB");
  const struct {
    const char* imeBaze;
    int izabrani;
  } slucajevi[] = {{"/data/Plata.db", 1}, {"/data/plata.db", 0}, {"/data/x.db", -1}, {"", -1}};
  // The match is case-sensitive and the last one wins. "/data/Plata.db" contains both a.db and
  // Plata.db, giving 1; "/data/plata.db" contains only a.db, giving 0; "/data/x.db" does not match
  // X.DB, giving -1. An empty path also gives -1.
  for (const auto& s : slucajevi) EXPECT_EQ(lista.izabrani(QLatin1String(s.imeBaze)), s.izabrani) << s.imeBaze;
  // The names read are kept until the list is emptied.
  QFile(folder.filePath(QStringLiteral("a.db"))).remove();
  lista.popuni(folder.path());
  EXPECT_EQ(lista.nazivi().size(), 3);
  lista.isprazni();
  lista.popuni(folder.path());
  EXPECT_EQ(str(lista.nazivi().join(u',')), "Plata.db,X.DB");
}

TEST(KonekcijaBazePlataTest, PrefixByNameAndSetting) {
  // Gives the test private settings, so the prefix written below does not reach the user's own.
  GlobaliIzbora globali;
  const QString server = QStringLiteral("Provider=PostgreSQL;Data Source=db1,5432;User ID=ana;Initial Catalog=");
  const struct {
    const char* ime;
    // The stored beginning of a server connection text, to which the name is added; empty means
    // that no server is set.
    QString prefiks;
    const char* ocekivano;
  } slucajevi[] = {
      {"/p/plata.db", {}, "Provider=SQLite;Data Source=/p/plata.db;"},
      {"/p/PLATA.DB", server, "Provider=SQLite;Data Source=/p/PLATA.DB;"},
      {"plata", {}, "Provider=SQLite;Data Source=plata;"},
      {"plata", server, "Provider=PostgreSQL;Data Source=db1,5432;User ID=ana;Initial Catalog=plata;"},
      // A ';' in the name stays inside its value.
      {"/p/a;User ID=x.db", {}, "Provider=SQLite;Data Source=\"/p/a;User ID=x.db\";"},
      {"plata;User ID=postgres", server,
       "Provider=PostgreSQL;Data Source=db1,5432;User ID=ana;Initial Catalog=\"plata;User ID=postgres\";"},
  };
  for (const auto& s : slucajevi) {
    // A name ending in .db, in either case, is an SQLite file even when a server prefix is stored.
    // Other names go to the server if there is a prefix and count as a file if there is none.
    if (s.prefiks.isEmpty()) {
      // The single space stands for no prefix. It is written every time, because a prefix from an
      // earlier case would otherwise still be stored.
      LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("KonekcijaOrsek"),
               QStringLiteral(" "));
    } else {
      LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("KonekcijaOrsek"), s.prefiks);
    }
    // A value with a semicolon comes out in quotes, so "plata;User ID=postgres" remains one
    // catalog name and cannot add a second User ID.
    EXPECT_EQ(str(KonekcijaBazePlata(QLatin1String(s.ime))), s.ocekivano) << s.ime;
  }
}

// The stored database of either kind: an SQLite file, or a server catalog
// reached through the per-workstation prefix.
class OtvoriBazuPlataPoVrstiTest : public test::DatabaseTest {
 protected:
  // The test's own database gets the company tables and the mark "radna" first. The globals are
  // reset afterwards, before the prefix is written to the private settings.
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_TRUE(NapraviPraznuBazu(db(), test::BezPitanja())) << str(db().lastErrorText());
    ASSERT_TRUE(db().execute(QStringLiteral("CREATE TABLE Oznaka (Ime VARCHAR(20))")));
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Oznaka VALUES ('radna')")));
    m_globali = std::make_unique<GlobaliIzbora>();
    ConnectionString cs(connectionString());
    if (kind() == DbKind::Server) {
      m_ime = cs.catalog();
      // The catalog is taken out and its key put back at the very end without a value, so adding a
      // name completes the text: with the name x it ends in "Initial Catalog=x;".
      cs.remove(QStringLiteral("Initial Catalog"));
      LokalIni(QStringLiteral("WRITE"), QStringLiteral("OrsekBaza"), QStringLiteral("KonekcijaOrsek"),
               cs.toString() + QStringLiteral(";Initial Catalog="));
      // A name for which no database was made, one for each kind: a catalog on the same server, or
      // a file in the test folder.
      m_nema = m_ime + QStringLiteral("_nema");
    } else {
      m_ime = cs.dataSource();
      m_nema = folder() + QStringLiteral("/nema.db");
    }
    gPutBaze = folder();
  }
  void TearDown() override {
    // Closes the working connection before the base class clears up the database it is on.
    m_globali.reset();
    DatabaseTest::TearDown();
  }
  std::unique_ptr<GlobaliIzbora> m_globali;
  QString m_ime;
  QString m_nema;
};

TEST_P(OtvoriBazuPlataPoVrstiTest, StoredNameOpensOnANewConnection) {
  // No connection is open at this point, so the one checked below can only come from the name.
  gImeBaze = m_ime;
  test::whenModalShown<frmOtvoriPl>([](frmOtvoriPl& p) { kliknuti(p, "cmdDugme1"); });
  // Called without windows of its own, so failures land in the recorded messages and not in a
  // script.
  ASSERT_TRUE(OtvoriBazuPlata()) << str(test::recordedMessages().empty() ? QString()
                                                                         : test::recordedMessages().front().text);
  EXPECT_EQ(radnaBaza(), "radna");
  // The global holds the DbKind as a number, so it has to follow the kind the test runs on.
  EXPECT_EQ(gTipKonekcije, static_cast<int>(kind()));
  EXPECT_EQ(str(lokalno("OrsekBaza", "ImeBazePlata")), str(m_ime));
  // The text kept in the global must not carry the password, whatever letter case the key is in.
  EXPECT_FALSE(gKonekcijaString.contains(QLatin1String("Password"), Qt::CaseInsensitive));
}

TEST_P(OtvoriBazuPlataPoVrstiTest, StoredNameThatDoesNotOpenKeepsTheCurrentDatabase) {
  gImeBaze = m_ime;
  gKonekcija = std::make_unique<Connection>(KonekcijaBazePlata(m_ime));
  ASSERT_TRUE(gKonekcija->open());
  // The connection stays on the good database while the name already points to the absent one.
  // Cancelling the chooser then tries that name, which has to fail without closing the connection.
  gImeBaze = m_nema;
  test::whenModalShown<frmOtvoriPl>([](frmOtvoriPl& p) { kliknuti(p, "cmdDugme1"); });
  EXPECT_FALSE(OtvoriBazuPlata());
  EXPECT_EQ(radnaBaza(), "radna");
  EXPECT_EQ(str(gImeBaze), str(m_nema)) << "the name is left as the caller had it";
  EXPECT_EQ(str(lokalno("OrsekBaza", "ImeBazePlata")), "");
  ASSERT_EQ(test::recordedMessages().size(), 1u);
  // The wording differs between the two kinds, so only its presence is checked.
  EXPECT_FALSE(test::recordedMessages().front().text.isEmpty());
  // Only an SQLite name is a path; opening must not have created the file.
  if (kind() == DbKind::Embedded) {
    EXPECT_FALSE(QFile::exists(m_nema));
  }
}

// On either kind a database without the company's tables is refused, and the
// working database stays.
TEST_P(OtvoriBazuPlataPoVrstiTest, ADatabaseWithoutTheCompanyTablesIsRefused) {
  QString greska;
  // An empty connection text means the database could not be made, with the reason left in greska.
  const ConnectionString strana(test::newDatabase(kind(), folder(), greska));
  ASSERT_FALSE(strana.toString().isEmpty()) << str(greska);
  {
    // Closed at the end of the block, so the program later meets the database without another
    // connection from the test.
    Connection c(strana.toString());
    ASSERT_TRUE(c.open(OpenMode::CreateIfMissing));
    // One unrelated table makes this a valid database that is still no company.
    ASSERT_TRUE(c.execute(QStringLiteral("CREATE TABLE Beleske (Tekst VARCHAR(100))")));
  }
  gImeBaze = m_ime;
  gKonekcija = std::make_unique<Connection>(KonekcijaBazePlata(m_ime));
  ASSERT_TRUE(gKonekcija->open());
  // gImeBaze takes a catalog name on a server and a file path for SQLite; the stored prefix
  // supplies the rest for the server.
  gImeBaze = kind() == DbKind::Server ? strana.catalog() : strana.dataSource();
  test::whenModalShown<frmOtvoriPl>([](frmOtvoriPl& p) { kliknuti(p, "cmdDugme1"); });
  EXPECT_FALSE(OtvoriBazuPlata());
  EXPECT_EQ(radnaBaza(), "radna");
  EXPECT_EQ(str(lokalno("OrsekBaza", "ImeBazePlata")), "");
  ASSERT_EQ(test::recordedMessages().size(), 1u);
  // The refusal names a table the database lacks, so the user can tell what is wrong with it.
  EXPECT_TRUE(test::recordedMessages().front().text.contains(QLatin1String("Obracun0")))
      << str(test::recordedMessages().front().text);
  Connection c(strana.toString());
  ASSERT_TRUE(c.open());
  // Checked on a new connection, after the refusal: the company tables were not added to the
  // foreign database.
  EXPECT_EQ(PostojiTabela(QStringLiteral("Firma"), &c), false) << "nothing was made in it";
}

// Runs the TEST_P cases above for the database kinds; the TEST_F and TEST cases are not multiplied
// by it.
ORSEK_ON_EVERY_DATABASE(OtvoriBazuPlataPoVrstiTest);

}  // namespace
}  // namespace orsek
