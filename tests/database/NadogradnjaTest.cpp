#include "NadogradnjaTestPomoc.h"
#include "database/Nadogradnja.h"
#include "database/NadogradnjaDoprinosa.h"
#include "foundation/SqlDialect.h"
#include "support/NeispravneBaze.h"
#include "support/TestEnvironment.h"

#include "database/PraznaBaza.h"
#include "support/BezPitanja.h"
#include "support/SkriptaPitanja.h"

#include <QTemporaryDir>

namespace orsek {
namespace {

using test::iznosM;
using test::iznosV;

class Nadogradnja : public test::StaraBaza {
 protected:
  bool naServeru() const { return kind() == DbKind::Server; }
};

TEST_P(Nadogradnja, EmployerRatesFollowTheRunPeriodAndTheLineStatus) {
  napraviMaticneTabele();
  napraviStareTabeleObracuna(true);
  struct Slucaj {
    const char *godina, *mesec;
    QVariant status;
    const char *bruto, *pio, *zdr, *nez;
    const char *pioIzn, *zdrIzn, *nezIzn;
  };
  const Slucaj slucajevi[] = {
      {"2004", "05", 1, "1000", "15", "8.5", "1", "150", "85", "10"},  // before the changes
      {"2004", "06", 1, "1000", "10.8", "6.5", "1", "108", "65", "10"},
      {"2004", "11", 5, "1000", "9.6", "6", "1", "96", "60", "10"},
      {"2008", "01", 8, "1000", "9", "5.5", "1", "90", "55", "10"},
      {"2009", "03", 1, "1000", "15", "8.5", "1", "150", "85", "10"},  // later years keep the employee rates
      {"2008", "03", 2, "1000", "0", "0", "0", "0", "0", "0"},         // new hire
      {"2004", "07", 0, "1000", "0", "0", "0", "0", "0", "0"},         // inactive
      {"2004", "05", QVariant(), "1234.5", "15", "8.5", "1", "185.18", "104.93", "12.34"},  // half to even
  };
  int broj = 0;
  for (const Slucaj& s : slucajevi) {
    ++broj;
    zaglavlje(broj, s.godina, s.mesec);
    linija(broj, "0001", s.bruto);
    izvrsi(QStringLiteral("UPDATE Obracun SET Status = ? WHERE Broj = ?"), {s.status, broj});
  }
  ASSERT_TRUE(NadogradiDoprinosePoslodavca(db(), test::BezPitanja()));

  broj = 0;
  for (const Slucaj& s : slucajevi) {
    ++broj;
    Recordset rs = red(QStringLiteral("SELECT * FROM Obracun WHERE Broj = ?"), {broj});
    EXPECT_EQ(rs.money(u"PIO_posl"), iznosM(s.pio)) << broj;
    EXPECT_EQ(rs.money(u"Zdravstvo_posl"), iznosM(s.zdr)) << broj;
    EXPECT_EQ(rs.money(u"Nezaposleni_posl"), iznosM(s.nez)) << broj;
    EXPECT_EQ(rs.money(u"Pio_posl_izn"), iznosM(s.pioIzn)) << broj;
    EXPECT_EQ(rs.money(u"Zdravstvo_posl_izn"), iznosM(s.zdrIzn)) << broj;
    EXPECT_EQ(rs.money(u"Nezaposleni_posl_izn"), iznosM(s.nezIzn)) << broj;
  }
}

TEST_P(Nadogradnja, AFailedUpgradeLeavesNoTraceAndIsReported) {
  napraviStaruBazu();
  struct Slucaj {
    const char* ime;
    bool (*nadogradi)(Connection&, PitanjaKorisniku&);
    const char* tabela;
    const char* dogadjaj;
  };
  const Slucaj slucajevi[] = {
      {"NadogradiPeriodObracuna", &NadogradiPeriodObracuna, "Obracun0", "UPDATE"},
      {"NadogradiStatus", &NadogradiStatus, "Doprinosi", "INSERT"},  // the rows of group 170, after the columns
      {"NadogradiDoprinosePoslodavca", &NadogradiDoprinosePoslodavca, "Obracun", "UPDATE"},
      {"NadogradiFondRada", &NadogradiFondRada, "Obracun", "UPDATE"},
      {"NadogradiDatumIsplate", &NadogradiDatumIsplate, "Obracun", "UPDATE"},
      {"NadogradiDoprinos204", &NadogradiDoprinos204, "DoprinosiSifre", "INSERT"},
      {"NadogradiDoprinos506", &NadogradiDoprinos506, "Doprinosi", "INSERT"},
      {"NadogradiKontirId", &NadogradiKontirId, "IOPPD", "UPDATE"},
  };
  const QStringList pre = dump();
  for (const Slucaj& s : slucajevi) {
    odbij(QString::fromLatin1(s.tabela), QString::fromLatin1(s.dogadjaj));
    test::SkriptaPitanja pitanja;
    EXPECT_FALSE(s.nadogradi(db(), pitanja)) << s.ime;
    const QStringList izreceno = pitanja.tekstovi();
    ASSERT_EQ(izreceno.size(), 1) << s.ime;
    EXPECT_TRUE(izreceno[0].contains(QStringLiteral("<%1>").arg(QLatin1String(s.ime))))
        << s.ime << ": " << izreceno[0].toStdString();
    izvrsi(naServeru() ? QStringLiteral("DROP TRIGGER odbij ON %1").arg(QLatin1String(s.tabela))
                       : QStringLiteral("DROP TRIGGER odbij"));
    EXPECT_EQ(dump(), pre) << s.ime;
  }
}

TEST_P(Nadogradnja, OnlyTheMissingColumnsAreAddedAndFilled) {
  napraviMaticneTabele();
  napraviStareTabeleObracuna(true);
  zaglavlje(1, "2010", "03");
  linija(1, "0001", "1000");
  izvrsi(QStringLiteral("ALTER TABLE Obracun ADD COLUMN PutniTroskoviDana NUMERIC(19,4)"));
  izvrsi(QStringLiteral("UPDATE Obracun SET PutniTroskoviDana = 3, Status = 2"));

  ASSERT_TRUE(NadogradiPutneTroskove(db(), test::BezPitanja()));
  ASSERT_TRUE(NadogradiStatus(db(), test::BezPitanja()));
  Recordset rs = red(QStringLiteral("SELECT * FROM Obracun"));
  EXPECT_EQ(rs.money(u"PutniTroskoviDana"), iznosM("3")) << "data of a column already there are kept";
  EXPECT_EQ(rs.money(u"BrutoPutniTroskovi"), Money());
  EXPECT_EQ(rs.integer(u"Status"), 2);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Opstina = '170'")).toInt(), 0)
      << "group 170 comes only with the run lines' status";
  EXPECT_TRUE(ima("Radnik", "Status"));
}

// The days a line was made for come to the lines of an older database
// empty: no line of it was made with them, and its report dates it as before.
TEST_P(Nadogradnja, TheLinesDaysComeEmptyToTheLinesPresent) {
  napraviMaticneTabele();
  napraviStareTabeleObracuna(true);
  zaglavlje(1, "2010", "03");
  linija(1, "0001", "1000");
  for (int puta = 1; puta <= 2; ++puta) ASSERT_TRUE(NadogradiPeriodLinije(db(), test::BezPitanja())) << "pass " << puta;
  EXPECT_TRUE(ima("Obracun", "ZaposlenOd"));
  EXPECT_TRUE(ima("Obracun", "ZaposlenDo"));
  EXPECT_EQ(
      vrednost(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE ZaposlenOd IS NULL AND ZaposlenDo IS NULL")).toInt(),
      1);
}

// Sunday-work hours added by their old upgrade as whole numbers take a
// fraction of an hour once upgraded, and keep the hours they held.
TEST_P(Nadogradnja, SundayHoursTakeAFraction) {
  napraviMaticneTabele();
  napraviStareTabeleObracuna(true);
  zaglavlje(1, "2010", "03");
  linija(1, "0001", "1000");
  linija(1, "0002", "1000");
  ASSERT_TRUE(NadogradiRadNedeljom(db(), test::BezPitanja()));
  izvrsi(QStringLiteral("UPDATE Obracun SET SatiRadNedeljom = 16"));

  for (int puta = 1; puta <= 2; ++puta)
    ASSERT_TRUE(NadogradiSateRadaNedeljom(db(), test::BezPitanja())) << "pass " << puta;
  izvrsi(QStringLiteral("UPDATE Obracun SET SatiRadNedeljom = ? WHERE Radnik = '0002'"), {iznosV("7.5")});
  EXPECT_EQ(red(QStringLiteral("SELECT SatiRadNedeljom FROM Obracun WHERE Radnik = '0001'")).money(u"SatiRadNedeljom"),
            iznosM("16"));
  EXPECT_EQ(red(QStringLiteral("SELECT SatiRadNedeljom FROM Obracun WHERE Radnik = '0002'")).money(u"SatiRadNedeljom"),
            iznosM("7.5"));
}

ORSEK_ON_EVERY_DATABASE(Nadogradnja);

// A file whose catalogue cannot be read is no database without tables: the
// upgrades fail on it one by one and leave it as it was.
TEST(NadogradnjaNecitljiveBaze, AnUnreadableFileFailsEveryUpgrade) {
  const QTemporaryDir folder;
  const QString ispravna = folder.filePath(QStringLiteral("ispravna.db"));
  {
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + ispravna);
    ASSERT_TRUE(c.open(OpenMode::CreateIfMissing));
    ASSERT_TRUE(NapraviPraznuBazu(c, test::BezPitanja())) << c.lastErrorText().toStdString();
  }
  const QString fajl = folder.filePath(QStringLiteral("firma.db"));
  for (const test::NeispravnaBaza& slucaj : test::neispravneBaze()) {
    SCOPED_TRACE(slucaj.opis);
    QFile::remove(fajl);
    ASSERT_TRUE(slucaj.napravi(fajl, ispravna));
    const QByteArray pre = test::procitajFajl(fajl);
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + fajl);
    ASSERT_TRUE(c.open());
    if (ProveraTabele(QStringLiteral("Obracun"), &c).has_value()) continue;  // readable: nothing to fail on
    for (auto* nadogradi : {&NadogradiObracunTopliObrok, &NadogradiStatus, &NadogradiPeriodObracuna, &NadogradiFondRada,
                            &NadogradiDatumIsplate, &NadogradiDoprinos506, &NadogradiKontirId, &NadogradiPeriodLinije})
      EXPECT_FALSE(nadogradi(c, test::BezPitanja()));
    EXPECT_FALSE(DodajNedostajuceTabele(c, {}, test::BezPitanja()));
    c.close();
    EXPECT_TRUE(test::procitajFajl(fajl) == pre);
  }
}

}  // namespace
}  // namespace orsek
