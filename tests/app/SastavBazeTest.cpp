#include "app/SastavBaze.h"
#include "calculation/NapraviObracunRadnika.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/ObracunTestPomoc.h"
#include "calculation/StopeBazaPomoc.h"
#include "calculation/StopePoGodinama.h"
#include "database/PraznaBaza.h"
#include "database/TabeleBaze.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/SqlTipovi.h"
#include "support/BezPitanja.h"
#include "support/SkriptaPitanja.h"
#include "support/TestEnvironment.h"
#include "support/kompanija/PraznaKompanija.h"

#include <QDate>

namespace orsek {
namespace {

using test::iznos;

// The tables that the libraries above the database library bring.
const QStringList kRegistrovane{QStringLiteral("IOPPDOsnov"), QStringLiteral("IOPDobr"), QStringLiteral("IOPPD"),
                                QStringLiteral("OPD1"),       QStringLiteral("Rekgod"),  QStringLiteral("UZ"),
                                QStringLiteral("OPD23"),      QStringLiteral("OPDN1"),   QStringLiteral("Karton"),
                                QStringLiteral("M4"),         QStringLiteral("Virman")};

/// The columns and rows of every table of the blank database that exists.
QStringList sadrzaj(Connection& k) {
  QStringList tabele;
  QStringList kolone;
  for (const TabelaBaze& t : TabelePrazneBaze()) {
    if (!PostojiTabela(t.ime, &k)) continue;
    tabele << t.ime;
    kolone << t.ime + u':' + tableColumns(k, t.ime).join(u',');
  }
  return kolone + test::tableRows(k, tabele);
}

class SastavBaze : public test::PraznaKompanijaTest {
 protected:
  int broj(const QString& sql) { return db().scalar(sql).value_or(QVariant()).toInt(); }
};

TEST_P(SastavBaze, TheBlankCompanyDatabaseHoldsTheTablesOfEveryLibrary) {
  RegistrujTabeleKompanije();  // a second registration adds nothing
  QStringList imena;
  for (const TabelaBaze& t : TabelePrazneBaze()) imena << t.ime.toLower();
  for (const QString& ime : kRegistrovane) {
    EXPECT_EQ(imena.count(ime.toLower()), 1) << ime.toStdString();
    EXPECT_TRUE(PostojiTabela(ime, &db())) << ime.toStdString();
  }
  for (const TabelaBaze& t : TabelePrazneBaze()) EXPECT_TRUE(PostojiTabela(t.ime, &db())) << t.ime.toStdString();

  // The default payment bases, with the rates that go with the blank
  // database's contribution rates (employee pension 10 %, unemployment 0.5 %,
  // no health, no employer pension); the pay bases are taxed by the scale.
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM IOPPDOsnov ORDER BY OsnovID")));
  QList<int> osnovi;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    osnovi << rs.integer(u"OsnovID");
    if (rs.integer(u"OsnovID") > 11) continue;
    EXPECT_EQ(rs.money(u"PIO") + rs.money(u"Zdravstvo") + rs.money(u"Nezaposleni"), iznos("0.105"));
    EXPECT_EQ(rs.money(u"PIO_posl"), Money());
    EXPECT_EQ(rs.money(u"Porez"), iznos("0.09"));
    EXPECT_EQ(rs.money(u"Prirez"), iznos("0.13"));
    EXPECT_TRUE(rs.value(u"Skaliran").toBool());
  }
  EXPECT_EQ(osnovi, (QList<int>{1, 2, 6, 7, 8, 11, 42, 82, 97}));

  // Orders are numbered by the database and take the default currency.
  izvrsi(QStringLiteral("INSERT INTO Virman (naz1, Iznos) VALUES (?, ?)"),
         {QStringLiteral("Poreska uprava"), QVariant::fromValue(iznos("12.5"))});
  izvrsi(QStringLiteral("INSERT INTO Virman (naz1, Iznos) VALUES (?, ?)"),
         {QStringLiteral("Fond PIO"), QVariant::fromValue(iznos("7"))});
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM Virman")), 2);
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT Valuta FROM Virman WHERE naz1 = 'Fond PIO'"))->toString(), u"EUR");
  // One card row per employee, year and month.
  izvrsi(QStringLiteral("INSERT INTO Karton (Radnik, god, mes, sati) VALUES ('0001', '2025', '03', 168)"));
  EXPECT_FALSE(db().execute(QStringLiteral("INSERT INTO Karton (Radnik, god, mes) VALUES ('0001', '2025', '03')")));
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Karton WHERE BolovanjeSati = 0 AND Bolovanje = 0")), 1);
}

// A run generated on the database the program makes, with an employee of the
// supplementary-work basis first: the agreed net of the next employee is
// grossed up with the same rates as without that employee.
TEST_P(SastavBaze, ARunIsGeneratedOnTheBlankCompanyDatabase) {
  auto radnik = [&](const char* sifra, int status, const char* koeficijent, const char* neto) {
    izvrsi(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, Opstina, Status, Koeficijent, NetoPlata, "
                          "DatumZaposlenja) VALUES (?, 'Radnik', 'Test', '003', ?, ?, ?, ?)"),
           {QString::fromLatin1(sifra), status, QVariant::fromValue(iznos(koeficijent)),
            QVariant::fromValue(iznos(neto)), QDate(2024, 1, 1)});
  };
  radnik("0001", 8, "1.5", "0");
  radnik("0002", 1, "1", "800");
  radnik("0003", 1, "2", "0");

  Podesavanja podesavanja = test::podrazumevanaPodesavanja();
  StopePoGodinama stope;
  TekuciObracun tekuci = test::obracun("2025", "03");
  test::StrogaSkripta pitanja;
  // Each run of a month of its own: a later run of the same month would not
  // pay the agreed net again.
  auto generisi = [&](int brojObracuna) {
    const int mesec = 2 + brojObracuna;
    NovoZaglavlje z = test::zaglavljeMaj2024();
    z.Broj = brojObracuna;
    z.Godina = z.UGodini = QStringLiteral("2025");
    z.Mesec = QStringLiteral("%1").arg(mesec, 2, 10, QLatin1Char('0'));
    z.UMesecu = QStringLiteral("%1").arg(mesec + 1, 2, 10, QLatin1Char('0'));
    z.Od = QDate(2025, mesec, 1);
    z.Do = z.Od.addMonths(1).addDays(-1);
    z.Datum = z.DatumIsplate = QDate(2025, 4, 10);
    z.Osnovica = z.Minimalac = Money::fromUnits(600);
    EXPECT_TRUE(UpisiNovoZaglavlje(db(), z)) << db().lastErrorText().toStdString();
    KontekstGenerisanja kt{db(), stope, tekuci, podesavanja, pitanja, QDate(2025, 4, 10), QStringLiteral("2025")};
    QStringList upozorenja;
    EXPECT_TRUE(NapraviObracunRadnika(kt, brojObracuna, &upozorenja)) << pitanja.tekstovi().join(u'\n').toStdString();
  };

  generisi(1);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = 1 AND Bruto > 0 AND Neto > 0")), 3);
  EXPECT_TRUE(pitanja.pitanja().empty()) << pitanja.tekstovi().join(u'\n').toStdString();

  izvrsi(QStringLiteral("UPDATE Radnik SET Aktivan = %1 WHERE Radnik = '0001'").arg(LogickaVrednostSql(kind(), false)));
  generisi(2);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = 2")), 2);
  const auto bruto = [&](int brojObracuna) {
    Recordset rs;
    EXPECT_TRUE(
        rs.open(db(), QStringLiteral("SELECT Bruto FROM Obracun WHERE Broj = ? AND Radnik = '0002'"), {brojObracuna}));
    return rs.eof() ? Money() : rs.money(u"Bruto");
  };
  EXPECT_GT(bruto(1), Money());
  EXPECT_EQ(bruto(1), bruto(2));
}

TEST_P(SastavBaze, AnOlderCompanyDatabaseGetsTheMissingTablesOnce) {
  // As a database made before these tables came with it: without them, and
  // with a municipality the user removed.
  for (const char* ime : {"IOPPD", "IOPDobr", "IOPPDOsnov", "Karton", "Virman", "Koef"})
    izvrsi(QStringLiteral("DROP TABLE ") + ime);
  izvrsi(QStringLiteral("DELETE FROM Opstine WHERE Opstina = '025'"));

  ASSERT_TRUE(DodajNedostajuceTabele(db(), {}, test::BezPitanja())) << db().lastErrorText().toStdString();
  for (const char* ime : {"IOPPD", "IOPDobr", "IOPPDOsnov", "Karton", "Virman", "Koef"})
    EXPECT_TRUE(PostojiTabela(QLatin1String(ime), &db())) << ime;
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM IOPPDOsnov")), 9) << "a new table gets its rows";
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Opstine WHERE Opstina = '025'")), 0)
      << "a table that was there keeps its rows as they are";

  // A basis the user changed stays as it is on the next opening.
  izvrsi(QStringLiteral("DELETE FROM IOPPDOsnov WHERE OsnovID = 2"));
  const QStringList pre = sadrzaj(db());
  ASSERT_TRUE(DodajNedostajuceTabele(db(), {}, test::BezPitanja())) << db().lastErrorText().toStdString();
  EXPECT_EQ(sadrzaj(db()), pre);
}

TEST_P(SastavBaze, ATableThatCannotBeMadeLeavesTheDatabaseAsItWas) {
  izvrsi(QStringLiteral("DROP TABLE IOPPD"));
  izvrsi(QStringLiteral("DROP TABLE IOPPDOsnov"));
  izvrsi(QStringLiteral("DROP TABLE Virman"));
  // An index holds the name of the table, which both engines then refuse.
  izvrsi(QStringLiteral("CREATE INDEX Virman ON Opstine (Naziv)"));
  test::SkriptaPitanja pitanja;

  EXPECT_FALSE(DodajNedostajuceTabele(db(), {}, pitanja));
  EXPECT_FALSE(PostojiTabela(QStringLiteral("IOPPDOsnov"), &db())) << "the table made before the failure is gone";
  EXPECT_FALSE(PostojiTabela(QStringLiteral("Virman"), &db()));
  ASSERT_FALSE(pitanja.tekstovi().isEmpty()) << "the failure is reported";
  EXPECT_TRUE(pitanja.tekstovi().back().contains(u"Virman", Qt::CaseInsensitive))
      << pitanja.tekstovi().back().toStdString();
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Opstine")), 26) << "the connection works on";
}

ORSEK_ON_EVERY_DATABASE(SastavBaze);

}  // namespace
}  // namespace orsek
