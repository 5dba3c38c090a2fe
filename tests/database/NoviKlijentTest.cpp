/*
 * Drives the adding of a client and the editing of its record against a real system database, then
 * checks what ended up in the rows and on disk. A test scripts the user's answers in
 * m_pitanjaOdrzavanja and replaces the company-data window through m_susedi.podaciFirme before it
 * calls the code. Afterwards broj reads the system database, while vrednostIz opens the client's
 * own file on a separate connection. Recorded messages pile up across calls in one test, so
 * zaboravi has to come before a call whose messages are compared as a whole.
 */
#include "OdrzavanjeBazaTestPomoc.h"
#include "database/NoviKlijent.h"
#include "database/PodaciKlijenta.h"
#include "database/prozori/frmKorisnici.h"
#include "foundation/OtvoriKnj.h"
#include "support/ModFajla.h"
#include "support/ModalWindow.h"
#include "support/StarijiRaspored.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class NoviKlijentTest : public OdrzavanjeBazaTest {
 protected:
  // The base SetUp runs first because it sets the connection string and the executable name. The
  // trailing false makes ARH inactive, and the 2014 test counts on exactly these two companies.
  void SetUp() override {
    OdrzavanjeBazaTest::SetUp();
    napraviFirme({{"001", "Prva", "Bar", "/p/prva.db"}, {"ARH", "Arhivirana", "Kotor", "/p/arh.db", false}});
  }
  // The result is compared as text with the Baza and BazaOrsek columns, so it has to be spelled
  // exactly as the program stores the path.
  QString putanja(const char* fajl) const { return QDir(podaci()).filePath(QString::fromUtf8(fajl)); }
};

TEST_P(NoviKlijentTest, ANewClientGetsItsRowsAndItsOwnDatabaseWithItsCompanyData) {
  // Takes the place of the company-data window. Ucitaj succeeding here shows that the Firma row
  // already exists when the window is called. A failed ASSERT leaves only the lambda, so the test
  // itself goes on.
  m_susedi.podaciFirme = [this](const QString& sifra, const QString& godina, bool novi) {
    EXPECT_TRUE(novi);
    EXPECT_EQ(str(godina), "2024");
    PodaciKlijenta k;
    ASSERT_TRUE(k.Ucitaj(db(), sifra));
    EXPECT_EQ(str(k.vrednost(QStringLiteral("Firma")).toString()), ".") << "a placeholder until the name is typed";
    // The doubled spaces and angle brackets are deliberate: "Nova  <Firma>   d.o.o." is expected
    // back below as "Nova Firma d.o.o.".
    k.postavi(QStringLiteral("Firma"), QStringLiteral("Nova  <Firma>   d.o.o."));
    k.postavi(QStringLiteral("PIB"), QStringLiteral("02999999"));
    ASSERT_TRUE(k.Sacuvaj(db()));
  };
  // A single Yes is queued; a question asked after it is used up gets No.
  m_pitanjaOdrzavanja.odgovori({vbYes});
  ASSERT_TRUE(NoviKorisnikDugme(db(), QStringLiteral("A12"), QStringLiteral("2024"), m_pitanjaOdrzavanja, m_susedi))
      << str(poruke().join(u'\n'));
  EXPECT_EQ(str(poruke().value(0)), "Otvaranje novog knjigovodstva u tekućoj godini: 2024");

  const QString fajl = putanja("2024/A122024.db");
  EXPECT_TRUE(QFileInfo(fajl).isFile());
  // Read and write for the owner, nothing for the group or others.
  EXPECT_EQ(modFajla(fajl), 0600);
  // The path has to be the same in Firma and in Godine, since the two rows lead to one file.
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Firma WHERE Sifra = ? AND Baza = ? AND Aktivno = ?"),
                 {QStringLiteral("A12"), fajl, true}),
            1);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Sifra = ? AND Godina = ? AND Baza = ?"),
                 {QStringLiteral("A12"), QStringLiteral("2024"), fajl}),
            1);
  // A failed open or query gives no value; value_or turns that into an empty text, so the
  // comparison fails instead of reading an empty optional.
  EXPECT_EQ(str(vrednostIz(fajl, QStringLiteral("SELECT Firma || '/' || Sifra || '/' || PIB FROM Firma"))
                    .value_or(QVariant())
                    .toString()),
            "Nova Firma d.o.o./A12/02999999")
      << "the name cleaned, the company data in the client's database";
  // Only whether the query runs matters: it gives a value when the table Obracun0 exists, however
  // many rows it holds.
  EXPECT_TRUE(vrednostIz(fajl, QStringLiteral("SELECT COUNT(*) FROM Obracun0")).has_value()) << "a payroll database";

  m_pitanjaOdrzavanja.zaboravi();
  // The year is new but the code is taken, and the code alone decides. The count at the end shows
  // that no 2025 row was added for A12.
  EXPECT_FALSE(NoviKorisnik(db(), QStringLiteral("A12"), QStringLiteral("2025"), m_pitanjaOdrzavanja, m_susedi));
  EXPECT_EQ(str(poruke().join(u'|')), "Šifra knjigovodstva već postoji");
  m_pitanjaOdrzavanja.zaboravi();
  EXPECT_FALSE(NoviKorisnik(db(), QStringLiteral("arh"), QStringLiteral("2025"), m_pitanjaOdrzavanja, m_susedi));
  EXPECT_EQ(str(poruke().join(u'|')),
            "Ova Šifra knjigovodstva već postoji ali je knjigovodstvo trenutno neaktivno. Pozovite VRK za aktiviranje "
            "Arhiviranih knjigovodstava")
      << "an archived client's code, in another letter case";
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Sifra = ?"), {QStringLiteral("A12")}), 1);
}

// Under the sibling program's executable name the client's database is the
// sibling's own to make: the client gets its rows and its path, and no
// payroll database is copied there; under this program's name it is.
TEST_P(NoviKlijentTest, TheExecutableNameDecidesWhoMakesTheNewClientsDatabase) {
  // The cases run against one system database, so each needs a code of its own; a repeated one
  // would be refused as already existing.
  struct Slucaj {
    const char* izvrsni;
    const char* sifra;
    bool bazaNapravljena;
  };
  for (const Slucaj& s : {Slucaj{"TALMERA", "T01", false}, Slucaj{"ORSEK", "O01", true}}) {
    SCOPED_TRACE(s.izvrsni);
    // SetUp sets this global to ORSEK before a test and TearDown clears it, so the loop need not
    // put it back.
    gImeIzvrsnogFajla = QString::fromLatin1(s.izvrsni);
    // The window changes nothing here, so the client is made with the data the program gave it.
    m_susedi.podaciFirme = [](const QString&, const QString&, bool) {};
    m_pitanjaOdrzavanja.odgovori({vbYes});
    m_pitanjaOdrzavanja.zaboravi();
    const QString sifra = QString::fromLatin1(s.sifra);
    ASSERT_TRUE(NoviKorisnikDugme(db(), sifra, QStringLiteral("2024"), m_pitanjaOdrzavanja, m_susedi))
        << str(poruke().join(u'\n'));
    // Year folder, then code and year run together: T01 in 2024 gives 2024/T012024.db.
    const QString fajl = putanja("2024/") + sifra + QStringLiteral("2024.db");
    EXPECT_EQ(QFileInfo(fajl).isFile(), s.bazaNapravljena);
    // The path is expected for T01 too, although no file was made there.
    EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Firma WHERE Sifra = ? AND Baza = ?"), {sifra, fajl}), 1);
    EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Sifra = ? AND Godina = ? AND Baza = ?"),
                   {sifra, QStringLiteral("2024"), fajl}),
              1);
  }
}

TEST_P(NoviKlijentTest, CodesAndYearsAreCheckedAndNothingIsLeftOfAFailedCopy) {
  // Code and year both become parts of a file path, so separators and dots are tried in each of
  // them.
  struct Slucaj {
    const char* sifra;
    const char* godina;
  };
  // The last code has 21 letters and is refused for its length. The others fail on a path, a
  // space, an empty code, a two-digit year, a letter in the year and a path in the year.
  for (const Slucaj c : {Slucaj{"../x", "2024"}, Slucaj{"a b", "2024"}, Slucaj{"", "2024"}, Slucaj{"A1", "24"},
                         Slucaj{"A1", "20x4"}, Slucaj{"A1", "../2024"}, Slucaj{"ABCDEFGHIJKLMNOPQRSTU", "2024"}}) {
    m_pitanjaOdrzavanja.zaboravi();
    EXPECT_FALSE(
        NoviKorisnik(db(), QString::fromUtf8(c.sifra), QString::fromUtf8(c.godina), m_pitanjaOdrzavanja, m_susedi))
        << c.sifra << c.godina;
    // Exactly one message for each refusal, which is why the record is emptied at the start of
    // every pass.
    EXPECT_EQ(poruke().size(), 1) << c.sifra << c.godina;
  }
  // An existing file is never replaced.
  QDir().mkpath(putanja("2024"));
  // Code B2 and year 2024 give this name, so the file stands just where the new client's database
  // would go.
  QFile postojeci(putanja("2024/B22024.db"));
  ASSERT_TRUE(postojeci.open(QIODevice::WriteOnly));
  postojeci.write("tudji podaci");
  postojeci.close();
  EXPECT_FALSE(NoviKorisnik(db(), QStringLiteral("B2"), QStringLiteral("2024"), m_pitanjaOdrzavanja, m_susedi));
  QFile procitan(putanja("2024/B22024.db"));
  ASSERT_TRUE(procitan.open(QIODevice::ReadOnly));
  EXPECT_EQ(procitan.readAll(), QByteArray("tudji podaci"));
  // A year folder that cannot be made: the rows written before are removed again.
  QFile zauzet(putanja("2030"));
  ASSERT_TRUE(zauzet.open(QIODevice::WriteOnly));
  zauzet.close();
  EXPECT_FALSE(NoviKorisnik(db(), QStringLiteral("C3"), QStringLiteral("2030"), m_pitanjaOdrzavanja, m_susedi));
  // Covers both failures: neither the occupied file name nor the impossible folder leaves a row.
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Firma WHERE Sifra IN ('B2', 'C3')")), 0);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Sifra IN ('B2', 'C3')")), 0);
}

TEST_P(NoviKlijentTest, ThePayrollBlankOfTheDataFolderGivesTheClientAPayrollDatabase) {
  // The blank has to be in the data folder before the client is made, as the payroll database
  // comes from it.
  napraviBazuPlata(putanja("Orsek/PlataBlanko.db"));
  m_susedi.podaciFirme = [this](const QString& sifra, const QString&, bool) {
    PodaciKlijenta k;
    ASSERT_TRUE(k.Ucitaj(db(), sifra));
    k.postavi(QStringLiteral("Firma"), QStringLiteral("Zlatar \"Dukat\" <Bar>"));
    ASSERT_TRUE(k.Sacuvaj(db()));
  };
  // Yes accepts the payroll database. No text is scripted for the input box, so it keeps the
  // proposed file name.
  m_pitanjaOdrzavanja.odgovori({vbYes});
  ASSERT_TRUE(NoviKorisnik(db(), QStringLiteral("7"), QStringLiteral("2024"), m_pitanjaOdrzavanja, m_susedi));
  // The proposal is the cleaned company name, an underscore and the code: Zlatar "Dukat" <Bar>
  // with code 7 gives Zlatar Dukat Bar_7.
  EXPECT_EQ(str(m_pitanjaOdrzavanja.predlozi().value(0)), "Zlatar Dukat Bar_7") << "no quotes, no angle brackets";
  const QString plata = putanja("Orsek/Zlatar Dukat Bar_7.db");
  EXPECT_TRUE(QFileInfo(plata).isFile());
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Firma WHERE Sifra = '7' AND BazaOrsek = ?"), {plata}), 1);
  EXPECT_EQ(str(vrednostIz(plata, QStringLiteral("SELECT Sifra FROM Firma")).value_or(QVariant()).toString()), "7");

  // Declining the payroll question makes none.
  m_pitanjaOdrzavanja.odgovori({vbNo});
  ASSERT_TRUE(NoviKorisnik(db(), QStringLiteral("8"), QStringLiteral("2024"), m_pitanjaOdrzavanja, m_susedi));
  // The column must hold an empty text: in SQL a NULL would not match the comparison and the count
  // would be 0.
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Firma WHERE Sifra = '8' AND BazaOrsek = ''")), 1);
}

TEST_P(NoviKlijentTest, ASystemDatabaseWithoutYearsGetsTheYear2014ForEveryCompany) {
  // Without the table, the upgrade has to build it from the companies in Firma.
  ASSERT_TRUE(db().execute(QStringLiteral("DROP TABLE Godine")));
  ASSERT_TRUE(NadogradiSistemskuBazu(db())) << str(db().lastErrorText());
  // Two rows means that the archived ARH gets an active year as well.
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE Godina = '2014' AND Aktivno = ?"), {true}), 2);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine g JOIN Firma f ON f.Id = g.FirmaId AND f.Baza = g.Baza")),
            2);
  ASSERT_TRUE(KreirajGodine(db()));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Godine")), 2) << "an existing table is left as it is";
}

TEST_P(NoviKlijentTest, TheRecordWindowSavesOnlyChangesAndCopiesThemIntoTheYearsDatabase) {
  // The year's database has an older Firma, without the court registration and later columns.
  const QString fajl = putanja("2024/prva.db");
  QDir().mkpath(putanja("2024"));
  {
    // The connection lives only in this block, so the file is closed again before the record
    // window works on it.
    Connection godina(QStringLiteral("Provider=SQLite;Data Source=") + fajl);
    ASSERT_TRUE(godina.open(OpenMode::CreateIfMissing));
    ASSERT_TRUE(napraviStarijiRaspored(
        godina, SqlTabeleFirma(DbKind::Embedded), QStringLiteral("Firma"),
        {QStringLiteral("Id"), QStringLiteral("Sifra"), QStringLiteral("Firma"), QStringLiteral("Mesto")}));
    // Id 5 and the name Stara are marks: they show later whether this row was changed in place and
    // when.
    ASSERT_TRUE(godina.execute(
        QStringLiteral("INSERT INTO Firma (Id, Sifra, Firma, Mesto) VALUES (5, '001', 'Stara', 'Bar')")));
  }
  // Ties the file to company 001 and year 2024, the pair passed to UrediPodatkeFirme.
  dodajGodinu(QStringLiteral("001"), QStringLiteral("2024"), fajl);
  const QStringList pre = tableRows(db(), {QStringLiteral("Firma")});

  // Has to be set up before UrediPodatkeFirme, which does not return until the modal window is
  // closed.
  whenModalShown<frmKorisnici>([](frmKorisnici& p) {
    EXPECT_EQ(str(p.findChild<QLineEdit*>(QStringLiteral("txtFirma"))->text()), "Prva");
    EXPECT_FALSE(p.findChild<QLineEdit*>(QStringLiteral("txtSifra"))->isEnabled()) << "the code stays";
    p.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
  });
  UrediPodatkeFirme(QStringLiteral("001"), QStringLiteral("2024"));
  EXPECT_EQ(tableRows(db(), {QStringLiteral("Firma")}), pre) << "nothing changed, nothing written";
  // Stara already differs from Prva in the system database; OK without an edit does not level the
  // two.
  EXPECT_EQ(str(vrednostIz(fajl, QStringLiteral("SELECT Firma FROM Firma")).value_or(QVariant()).toString()), "Stara");

  whenModalShown<frmKorisnici>([](frmKorisnici& p) {
    p.findChild<QLineEdit*>(QStringLiteral("txtFirma"))->setText(QStringLiteral("Prva  Nova"));
    p.findChild<QLineEdit*>(QStringLiteral("txtRegistracija"))->setText(QStringLiteral("5-123"));
    p.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
  });
  UrediPodatkeFirme(QStringLiteral("001"), QStringLiteral("2024"));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Firma WHERE Firma = 'Prva Nova' AND Registracija = '5-123'")), 1);
  // Joining with a NULL gives NULL in SQL, so an unfilled Registracija would empty the whole text.
  // The 5 and Bar prove that the old row survived.
  EXPECT_EQ(str(vrednostIz(fajl, QStringLiteral("SELECT Id || '/' || Firma || '/' || Registracija || '/' || Mesto FROM "
                                                "Firma"))
                    .value_or(QVariant())
                    .toString()),
            "5/Prva Nova/5-123/Bar")
      << "the older table keeps its row and gets the new columns";
}

// Runs of spaces shrink to one, so four between A and B leave a single space. The apostrophe, ?, *
// and angle brackets go in either mode, while double quotes go only when bezNavodnika is true.
TEST(OcistiNazivFirme, CleansAsTheNameIsStored) {
  struct Slucaj {
    const char* naziv;
    bool bezNavodnika;
    const char* ocekivano;
  };
  for (const Slucaj c :
       {Slucaj{"Prva  Druga   Treca", false, "Prva Druga Treca"}, Slucaj{"A    B", false, "A B"},
        Slucaj{"O'Neil? *d.o.o.*", false, "ONeil d.o.o."}, Slucaj{"\"Dukat\" <Bar>", false, "\"Dukat\" Bar"},
        Slucaj{"\"Dukat\" <Bar>", true, "Dukat Bar"}}) {
    EXPECT_EQ(str(OcistiNazivFirme(QString::fromUtf8(c.naziv), c.bezNavodnika)), c.ocekivano) << c.naziv;
  }
}

// Instantiates the TEST_P cases for the database kinds; OcistiNazivFirme is a plain TEST and needs
// no database.
ORSEK_ON_EVERY_DATABASE(NoviKlijentTest);

}  // namespace
}  // namespace orsek::test
