/*
 * Drives the company data window against a real database and checks what ends up in the Firma
 * table, in the global company fields and in the questions shown. Each window test prepares the
 * table, registers a handler with whenModalShown and then calls exec, which blocks while the
 * handler types and clicks; the database is checked once it returns, or inside the handler when
 * the moment matters. The window works on the global connection, while the fixture reads and
 * alters the same database through its own. The copying tests add a second database as the system
 * register. One test bypasses the window and checks the widening of the code column directly.
 */
#include "database/PodaciOFirmi.h"
#include "database/prozori/frmFirma.h"
#include "support/DatabaseTest.h"
#include "support/Kucanje.h"
#include "support/ModalWindow.h"
#include "support/PitanjaProzora.h"
#include "support/RedosledTaba.h"
#include "support/TestEnvironment.h"

#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/SqlDialect.h"

#include "database/DuzineKolona.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek {
namespace {

std::string str(const QString& tekst) {
  return tekst.toStdString();
}

// The window names its fields txtFirma0, txtFirma1 and so on; the tests rely on 0 being the name,
// 9 the database, 10 the town, 11 the code and 12 a field three characters wide.
QLineEdit* polje(frmFirma& p, int i) {
  return p.findChild<QLineEdit*>(QStringLiteral("txtFirma%1").arg(i));
}
QPushButton* dugme(frmFirma& p, const char* ime) {
  return p.findChild<QPushButton*>(QLatin1String(ime));
}
// Typing goes over the selected old text, so the field ends up with just the new value. Taking the
// focus also matters: moving it away later is what makes the window look up a code.
void upisati(QLineEdit* polje, const QString& tekst) {
  polje->setFocus();
  polje->selectAll();
  QTest::keyClicks(polje, tekst);
}

// The payroll database as the working connection with its own Firma row, and
// a second database of the same kind as the system database.
class frmFirmaTest : public test::DatabaseTest {
 protected:
  // Opens a second connection to the fixture's database as the global one and gives the globals
  // known values, so a test can tell what the window itself has set.
  void SetUp() override {
    DatabaseTest::SetUp();
    m_staraKuca = qgetenv("ORSEK_HOME");
    qputenv("ORSEK_HOME", m_kuca.path().toUtf8());
    test::clearRecordedMessages();
    gKonekcija = std::make_unique<Connection>(connectionString());
    ASSERT_TRUE(gKonekcija->open());
    // The copying tests expect this path in the register's BazaOrsek column.
    gImeBaze = QStringLiteral("/podaci/plata.db");
    gFirmaNaziv.clear();
    frmFirma::naPomoc = nullptr;
  }
  // The global connections are closed before the base fixture tears down, and the globals are
  // emptied so that nothing leaks into the next test.
  void TearDown() override {
    ZatvoriKonekciju(gKonekcija);
    ZatvoriKonekciju(gSysKonekcija);
    gSysKonekcijaString.clear();
    gImeBaze.clear();
    gFirmaNaziv.clear();
    gFirmaSifra.clear();
    gFirmaMesto.clear();
    gFirmaPIB.clear();
    gNazivKnjige.clear();
    test::clearRecordedMessages();
    qputenv("ORSEK_HOME", m_staraKuca);
    DatabaseTest::TearDown();
  }

  // Uses the program's own table definition and swaps just the type of the code column, so a test
  // can start from an older, narrower table.
  void napraviFirmu(const QString& sifraTip = QStringLiteral("VARCHAR(20)")) {
    QString sql = SqlTabeleFirma(kind());
    sql.replace(QStringLiteral("Sifra VARCHAR(20)"), QStringLiteral("Sifra ") + sifraTip);
    ASSERT_TRUE(db().execute(sql)) << str(db().lastErrorText());
  }
  // Id is fixed at 7 and the town at Bar; later checks rely on both, for instance that copying
  // leaves the Id alone.
  void dodajRed(const char* sifra, const char* naziv, const char* pib) {
    ASSERT_TRUE(
        db().execute(QStringLiteral("INSERT INTO Firma (Id, Sifra, Firma, Mesto, PIB) VALUES (7, ?, ?, 'Bar', ?)"),
                     {QLatin1String(sifra), QLatin1String(naziv), QLatin1String(pib)}))
        << str(db().lastErrorText());
  }
  // Reads from the first row. A failed query gives a marker text that cannot be mistaken for an
  // empty column.
  QString kolona(const char* ime) {
    const auto v = db().scalar(QStringLiteral("SELECT %1 FROM Firma").arg(QLatin1String(ime)));
    return v ? v->toString() : QStringLiteral("(greska)");
  }
  // A failed query gives -1, which differs from the 0 of an empty table.
  int redova() {
    const auto v = db().scalar(QStringLiteral("SELECT COUNT(*) FROM Firma"));
    return v ? v->toInt() : -1;
  }

  /// A system database with companies 001 (twice when `dupla`) and 002.
  void napraviSistemsku() {
    QString greska;
    gSysKonekcijaString = test::newDatabase(kind(), m_sistemska.path(), greska);
    ASSERT_FALSE(gSysKonekcijaString.isEmpty()) << str(greska);
    m_sys = std::make_unique<Connection>(gSysKonekcijaString);
    ASSERT_TRUE(m_sys->open());
    ASSERT_TRUE(m_sys->execute(SqlTabeleFirma(kind())));
    const QString unos = QStringLiteral(
        "INSERT INTO Firma (Id, Sifra, Firma, Mesto, PIB, MaticniBroj, Baza) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // Code 001 stands once, so it can be copied; 002 stands twice below, so it names no single
    // company.
    ASSERT_TRUE(m_sys->execute(unos, {41, "001", "Sistemska doo", "Kotor", "02001001", "111", "/knj/001.db"}));
    ASSERT_TRUE(m_sys->execute(unos, {42, "002", "Druga", "Tivat", "", "", ""}));
    ASSERT_TRUE(m_sys->execute(unos, {43, "002", "Druga bis", "Tivat", "", "", ""}));
  }
  // Leaving out Id 43 gives one row for each code, although 002 is entered twice.
  QString bazaOrsek(const char* sifra) {
    const auto v = m_sys->scalar(QStringLiteral("SELECT BazaOrsek FROM Firma WHERE Sifra = ? AND Id <> 43"),
                                 {QLatin1String(sifra)});
    return v ? v->toString() : QStringLiteral("(greska)");
  }

  QTemporaryDir m_kuca;
  QTemporaryDir m_sistemska;
  QByteArray m_staraKuca;
  // Answers No unless a test changes it, so a copy cannot happen by accident.
  test::PitanjaProzora m_pitanja{vbNo};
  std::unique_ptr<Connection> m_sys;
};

TEST_P(frmFirmaTest, NarrowCodeIsWidenedKeepingValues) {
  // A column of 8 is widened to 20, while one of 10 is wide enough and must keep its width.
  const struct {
    const char* tip;
    int sirina;
  } slucajevi[] = {{"VARCHAR(8) NOT NULL", 20}, {"VARCHAR(10) NOT NULL", 10}};
  for (const auto& s : slucajevi) {
    SCOPED_TRACE(s.tip);
    // The result is not checked, since the table need not exist before the first case.
    db().execute(QStringLiteral("DROP TABLE Firma"));
    napraviFirmu(QLatin1String(s.tip));
    // Eight characters fill the narrow column completely, so a value cut during the widening would
    // show.
    dodajRed("12345678", "Firma doo", "");
    // An index added by hand shows whether the widening preserves more than the columns and rows.
    ASSERT_TRUE(db().execute(QStringLiteral("CREATE INDEX IX_FirmaPIB ON Firma (PIB)")));
    ASSERT_TRUE(ProsiriSifruFirme(db())) << str(db().lastErrorText());
    EXPECT_EQ(DuzineTekstKolona(db(), QStringLiteral("Firma")).value(QStringLiteral("sifra")), s.sirina);
    EXPECT_EQ(str(kolona("Sifra")), "12345678");
    EXPECT_EQ(str(kolona("Firma")), "Firma doo");
    EXPECT_EQ(str(kolona("Mesto")), "Bar");
    // Fails if the widening leaves the data under another table name.
    EXPECT_TRUE(PostojiTabela(QStringLiteral("Firma"), &db()));
    // The key and the index still hold.
    EXPECT_FALSE(db().execute(QStringLiteral("INSERT INTO Firma (Id, Sifra) VALUES (7, 'x')")));
    // Writes a code of exactly the expected width: twenty nines in the first case, ten in the
    // second.
    EXPECT_TRUE(db().execute(QStringLiteral("INSERT INTO Firma (Id, Sifra) VALUES (8, ?)"), {QString(s.sirina, u'9')}))
        << "the full width fits";
    // sqlite_master is SQLite's own catalogue, so the index can be looked up this way only there.
    if (kind() == DbKind::Embedded) {
      EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'IX_FirmaPIB'"))->toInt(),
                1);
    }
  }
}

TEST_P(frmFirmaTest, EmptyTableGetsOneBlankRowOnce) {
  napraviFirmu();
  // The first opening meets an empty table and adds the row; the second must find it and add
  // nothing, hence a count of 1 after two openings.
  for (int otvaranje = 0; otvaranje < 2; ++otvaranje) {
    test::whenModalShown<frmFirma>([](frmFirma& p) { dugme(p, "cmdStop")->click(); });
    frmFirma prozor(nullptr, m_pitanja);
    prozor.exec();
  }
  EXPECT_EQ(redova(), 1);
  // The blank row holds a single space as the name, not an empty text.
  EXPECT_EQ(str(kolona("Firma")), " ");
  EXPECT_TRUE(test::recordedMessages().empty());
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << str(m_pitanja.tekstovi().join(u'\n'));
}

TEST_P(frmFirmaTest, SaveWritesTheRowAndReloadsTheCompany) {
  napraviFirmu();
  dodajRed("001", "Stara", "02001001");
  test::whenModalShown<frmFirma>([](frmFirma& p) {
    EXPECT_EQ(str(p.windowTitle()), "Osnovni podaci o poslodavcu - firma");
    EXPECT_EQ(str(polje(p, 0)->text()), "Stara");
    EXPECT_EQ(str(p.findChild<QLabel*>(QStringLiteral("Label1"))->text()), "001");
    // Typing is limited to what the columns hold, 150 characters for the name and 3 for field 12,
    // so a value is stopped in the field and not by the database.
    EXPECT_EQ(polje(p, 0)->maxLength(), 150);
    EXPECT_EQ(polje(p, 12)->maxLength(), 3);
    // This test prepares no system database, so there is nothing to copy from.
    EXPECT_FALSE(dugme(p, "cmdPrepis")->isEnabled());
    upisati(polje(p, 0), QStringLiteral("Nova d.o.o."));
    upisati(polje(p, 10), QStringLiteral("Budva"));
    dugme(p, "cmdOK")->click();
  });
  frmFirma prozor(nullptr, m_pitanja);
  prozor.exec();
  EXPECT_EQ(str(kolona("Firma")), "Nova d.o.o.");
  EXPECT_EQ(str(kolona("Mesto")), "Budva");
  // SetUp emptied this global, so the new name can only come from the reload after saving.
  EXPECT_EQ(str(gFirmaNaziv), "Nova d.o.o.");
  EXPECT_EQ(str(gFirmaMesto), "Budva");
  EXPECT_TRUE(test::recordedMessages().empty());
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << str(m_pitanja.tekstovi().join(u'\n'));
}

TEST_P(frmFirmaTest, TabFollowsTheScreenSoTheFormTypedInOrderFillsEachColumn) {
  napraviFirmu();
  dodajRed("001", "", "");
  // The fields from the top of the window, with the value typed into each.
  const std::pair<const char*, const char*> redom[] = {
      {"Firma", "Nova d.o.o."},  {"Sifra", "001"},      {"SifraPoslovnice", "12"},
      {"Mesto", "Nikšić"},       {"Opstina", "Nikšić"}, {"Adresa", "Njegoševa 1"},
      {"ZiroRacun", "510-1-11"}, {"Banka", "CKB"},      {"ZiroRacun2", "530-2-22"},
      {"Banka2", "NLB"},         {"Direktor", "Petar"}, {"PIBRadnika", "1203985"},
      {"Telefon", "040111"},     {"Fax", "040222"},     {"PIB", "02001001"},
      {"MaticniBroj", "0200"},   {"RegBroj", "5-123"},  {"SifraDelatnosti", "6920"},
      {"email", "a@b.me"},
  };
  test::whenModalShown<frmFirma>([&redom](frmFirma& p) {
    // Tab moves the focus only in an active window, so the test waits for activation before the
    // first key.
    p.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    EXPECT_EQ(test::KoraciProtivEkrana(p), QStringList());
    polje(p, 0)->setFocus();
    // Each value goes into whichever field has the focus, not into one found by name. If Tab went
    // from the name to the town, 001 would land in Mesto and the column check at the end would
    // fail.
    for (const auto& [ime, tekst] : redom) {
      auto* u = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      // An ASSERT inside the handler leaves just the handler, not the test.
      ASSERT_NE(u, nullptr) << ime;
      u->selectAll();
      test::Kucaj(u, QString::fromUtf8(tekst));
      QTest::keyClick(u, Qt::Key_Tab);
    }
    dugme(p, "cmdOK")->click();
  });
  frmFirma prozor(nullptr, m_pitanja);
  prozor.exec();
  for (const auto& [ime, tekst] : redom) EXPECT_EQ(kolona(ime).toStdString(), tekst) << ime;
}

TEST_P(frmFirmaTest, CancelEscAndCloseBoxDiscardTheTyping) {
  napraviFirmu();
  dodajRed("001", "Stara", "02001001");
  // The three ways out without saving: the button, the Esc key and the window's close box.
  const std::function<void(frmFirma&)> zatvaranja[] = {
      [](frmFirma& p) { dugme(p, "cmdStop")->click(); },
      [](frmFirma& p) { QTest::keyClick(&p, Qt::Key_Escape); },
      [](frmFirma& p) { p.close(); },
  };
  for (const auto& zatvori : zatvaranja) {
    test::whenModalShown<frmFirma>([&zatvori](frmFirma& p) {
      upisati(polje(p, 0), QStringLiteral("Izmenjena"));
      zatvori(p);
    });
    frmFirma prozor(nullptr, m_pitanja);
    prozor.exec();
    EXPECT_EQ(str(kolona("Firma")), "Stara");
  }
  // The globals are reloaded on saving, so after cancelling they must still be empty.
  EXPECT_EQ(str(gFirmaNaziv), "");
}

TEST_P(frmFirmaTest, SaveFailureKeepsTheWindowOpenWithTheEdit) {
  napraviFirmu();
  dodajRed("001", "Stara", "02001001");
  test::whenModalShown<frmFirma>([this](frmFirma& p) {
    upisati(polje(p, 0), QStringLiteral("Nova"));
    // Another user removes the row meanwhile: the write finds nothing to change.
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Firma")));
    dugme(p, "cmdOK")->click();
    EXPECT_TRUE(p.isVisible());
    ASSERT_EQ(m_pitanja.tekstovi().size(), 1);
    EXPECT_TRUE(m_pitanja.tekstovi().front().startsWith(QLatin1String("Nepravilan upis podataka firme, ")));
    // The window stayed open after the failed save, so without this click exec would not return.
    dugme(p, "cmdStop")->click();
  });
  frmFirma prozor(nullptr, m_pitanja);
  prozor.exec();
  EXPECT_EQ(str(gFirmaNaziv), "");
}

TEST_P(frmFirmaTest, PrepisCopiesTheSystemRowAndRecordsThisDatabase) {
  napraviFirmu();
  dodajRed("001", "Stara", "02001001");  // a long PIB: leaving the code asks nothing
  napraviSistemsku();
  test::whenModalShown<frmFirma>([this](frmFirma& p) {
    upisati(polje(p, 11), QStringLiteral("00'1"));
    // Moving the focus off the code field triggers the lookup that enables or disables the copy
    // button.
    polje(p, 0)->setFocus();
    EXPECT_FALSE(dugme(p, "cmdPrepis")->isEnabled()) << "a code with a quote is only a value";
    upisati(polje(p, 11), QStringLiteral("002"));
    polje(p, 0)->setFocus();
    EXPECT_FALSE(dugme(p, "cmdPrepis")->isEnabled()) << "two companies have that code";
    upisati(polje(p, 11), QStringLiteral("001"));
    polje(p, 0)->setFocus();
    ASSERT_TRUE(dugme(p, "cmdPrepis")->isEnabled());
    // Switched to Yes just before the click, so this copy is the one question that gets it.
    m_pitanja.odgovor = vbYes;
    dugme(p, "cmdPrepis")->click();
    EXPECT_EQ(str(polje(p, 0)->text()), "Sistemska doo");
    EXPECT_EQ(str(polje(p, 10)->text()), "Kotor");
    // Field 9 takes the Baza value of the system row, while this database's own path goes the
    // other way, into BazaOrsek.
    EXPECT_EQ(str(polje(p, 9)->text()), "/knj/001.db");
    // The register knows this database at once, whatever becomes of the edit.
    EXPECT_EQ(str(bazaOrsek("001")), "/podaci/plata.db");
    dugme(p, "cmdOK")->click();
  });
  frmFirma prozor(nullptr, m_pitanja);
  prozor.exec();
  EXPECT_EQ(str(kolona("Firma")), "Sistemska doo");
  EXPECT_EQ(str(kolona("MaticniBroj")), "111");
  // The system row has Id 41; copying that as well would change the key of the local row.
  EXPECT_EQ(str(kolona("Id")), "7") << "Id is never copied";
  EXPECT_EQ(str(gFirmaNaziv), "Sistemska doo");
  EXPECT_TRUE(test::recordedMessages().empty());
  // The exact list proves a single question was asked: leaving the code field three times raised
  // none, as the tax number was long enough.
  EXPECT_EQ(m_pitanja.opisi(), QStringList{QStringLiteral("Prepis podataka o firmi iz programa VrkPro|Prepis|")});
  EXPECT_EQ(m_pitanja.pitanja().front().stil, vbYesNo + vbQuestion);
}

TEST_P(frmFirmaTest, CopyOfferedForAShortPibAndCancelKeepsTheRow) {
  napraviFirmu();
  dodajRed("", "Stara", "");
  napraviSistemsku();
  test::whenModalShown<frmFirma>([this](frmFirma& p) {
    upisati(polje(p, 11), QStringLiteral("001"));
    // The answer has to be set before the focus moves, because the question comes up during that
    // very call.
    m_pitanja.odgovor = vbYes;
    polje(p, 0)->setFocus();  // leaving the code asks, as the PIB is short
    EXPECT_EQ(str(polje(p, 0)->text()), "Sistemska doo");
    EXPECT_EQ(str(bazaOrsek("001")), "/podaci/plata.db");
    dugme(p, "cmdStop")->click();
  });
  frmFirma prozor(nullptr, m_pitanja);
  prozor.exec();
  // Cancelling drops the copied values from the local row, even though the register was already
  // updated when the copy was accepted.
  EXPECT_EQ(str(kolona("Firma")), "Stara");
  EXPECT_EQ(str(kolona("Sifra")), "");
}

TEST_P(frmFirmaTest, CopyAnsweredNoChangesNothing) {
  napraviFirmu();
  dodajRed("", "Stara", "");
  napraviSistemsku();
  test::whenModalShown<frmFirma>([this](frmFirma& p) {
    upisati(polje(p, 11), QStringLiteral("001"));
    m_pitanja.odgovor = vbNo;
    polje(p, 0)->setFocus();
    EXPECT_EQ(str(polje(p, 0)->text()), "Stara");
    // Refusing the offer does not withdraw it: the user can still copy with the button.
    EXPECT_TRUE(dugme(p, "cmdPrepis")->isEnabled());
    EXPECT_EQ(str(bazaOrsek("001")), "");
    dugme(p, "cmdStop")->click();
  });
  frmFirma prozor(nullptr, m_pitanja);
  prozor.exec();
}

TEST_P(frmFirmaTest, OpeningFailureIsReportedAndSaveCloses) {
  // No table Firma at all.
  test::whenModalShown<frmFirma>([](frmFirma& p) {
    EXPECT_FALSE(polje(p, 0)->isEnabled());
    // With no table the save cannot succeed, yet the window must close here, unlike after a failed
    // save of a loaded row; otherwise exec would hang.
    dugme(p, "cmdOK")->click();
  });
  frmFirma prozor(nullptr, m_pitanja);
  prozor.exec();
  // One message comes from the opening and one from the save. The count is asserted because the
  // checks below index both.
  ASSERT_EQ(m_pitanja.tekstovi().size(), 2);
  EXPECT_EQ(str(m_pitanja.tekstovi()[0]), "Greska kod otvaranja maticnih podataka firme");
  EXPECT_TRUE(m_pitanja.tekstovi()[1].startsWith(QLatin1String("Nepravilan upis podataka firme, ")));
  EXPECT_EQ(m_pitanja.pitanja()[1].stil, vbOKOnly);
  EXPECT_TRUE(test::recordedMessages().empty()) << "no message box of its own";
}

// Parameterised tests run only once they are instantiated, which this line does for the fixture.
ORSEK_ON_EVERY_DATABASE(frmFirmaTest);

}  // namespace
}  // namespace orsek
