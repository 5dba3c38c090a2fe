#include "NadogradnjaTestPomoc.h"
#include "database/Nadogradnja.h"
#include "database/NadogradnjaDoprinosa.h"
#include "foundation/SqlDialect.h"
#include "support/NeispravneBaze.h"
#include "support/TestEnvironment.h"

#include "database/PraznaBaza.h"

#include <QTemporaryDir>

namespace orsek {
namespace {

using test::iznosM;
using test::iznosV;

class Nadogradnja : public test::StaraBaza {
 protected:
  /// An old database with master rows, run headers and lines of the years of
  /// changed rates, and IOPPD rows.
  void napraviStaruBazu() {
    napraviMaticneTabele();
    napraviStareTabeleObracuna();
    radnik("0001");
    radnik("0002");
    doprinos("003", "001", "9");
    doprinos("003", "101", "15");
    doprinos("003", "201", "5.5");
    doprinos("007", "001", "9");
    doprinos("150", "201", "6");
    doprinos("204", "001", "9", "BRUTO2", "520-2-22", "30", "2411", "5211");
    izvrsi(QStringLiteral("INSERT INTO DoprinosiSifre (Doprinos, Naziv) VALUES ('001', 'Porez'), ('101', 'PIO')"));
    izvrsi(
        QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, KontirId) VALUES (1, 'Zarada', '003'), "
                       "(2, 'Dopunski rad', NULL), (99, 'Ostalo', NULL)"));
    izvrsi(QStringLiteral("INSERT INTO IOPDobr (ZaglavljeID, Godina, Mjesec) VALUES (1, '2010', '01')"));
    izvrsi(
        QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, OsnovID, Radnik) VALUES "
                       "(1, '2010', '01', 1, '0001'), (1, '2010', '01', 2, '0001'), (1, '2010', '01', 99, '0002')"));
    zaglavlje(1, "2004", "05", QDate(2004, 6, 3));
    zaglavlje(2, "2004", "07");
    zaglavlje(3, "2004", "11");
    zaglavlje(4, "2004", "12");
    zaglavlje(5, "2008", "02");
    zaglavlje(6, "2008", "03");
    zaglavlje(7, "20x8", "13");
    linija(1, "0001", "1000");
    linija(2, "0001", "1000");
    linija(3, "0001", "1000.55");
    linija(4, "0002", "1234.5");
    linija(5, "0001", "1000");
    linija(6, "0001", "0");
    linija(7, "0001", "1000");
  }

  Recordset red(const QString& sql, const QVariantList& p = {}) {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), sql, p)) << db().lastErrorText().toStdString();
    EXPECT_FALSE(rs.eof()) << sql.toStdString();
    return rs;
  }

  bool naServeru() const { return kind() == DbKind::Server; }
};

TEST_P(Nadogradnja, AnOldDatabaseGetsEveryColumnAndRowWithTheValuesOfItsRows) {
  napraviStaruBazu();
  test::clearRecordedMessages();
  ASSERT_TRUE(NadogradiBazuObracuna(db())) << db().lastErrorText().toStdString();
  EXPECT_TRUE(test::recordedMessages().empty());

  struct Kolone {
    const char* tabela;
    std::vector<const char*> imena;
  };
  for (const Kolone& k :
       {Kolone{"Obracun", {"BrutoTopliObrok",    "BrutoRegres",          "UpravniOdbor",      "Status",
                           "Pio_posl",           "Pio_posl_izn",         "Zdravstvo_posl",    "Zdravstvo_posl_izn",
                           "Nezaposleni_posl",   "Nezaposleni_posl_izn", "PutniTroskoviDana", "PutniTroskoviCena",
                           "TopliObrokDani",     "BrutoPutniTroskovi",   "NetoPutniTroskovi", "FondRada",
                           "FondRada_izn",       "BrutoTelefon",         "Telefon",           "SatiRadNedeljom",
                           "DodatakRadNedeljom", "RazlikaDoMinimalca",   "Sindikat"}},
        Kolone{"Obracun0", {"Od", "Do", "UMesecu", "UGodini", "BrutoOsnov", "ZaglavljeID", "DatumIsplate"}},
        Kolone{"Radnik", {"Status", "DatumDo"}}, Kolone{"IOPPD", {"KontirId"}}}) {
    for (const char* ime : k.imena) EXPECT_TRUE(ima(k.tabela, ime)) << k.tabela << "." << ime;
  }

  // Run headers: period of the month, pay-out month and year, pay-out date.
  struct Zaglavlje {
    int broj;
    QDate od, doDana;
    const char *umesecu, *ugodini;
  };
  for (const Zaglavlje& z :
       {Zaglavlje{1, {2004, 5, 1}, {2004, 5, 31}, "05", "2004"},
        Zaglavlje{4, {2004, 12, 1}, {2004, 12, 31}, "12", "2004"},
        Zaglavlje{5, {2008, 2, 1}, {2008, 2, 29}, "02", "2008"}, Zaglavlje{7, {}, {}, "13", "20x8"}}) {
    Recordset rs = red(QStringLiteral("SELECT * FROM Obracun0 WHERE Broj = ?"), {z.broj});
    EXPECT_EQ(kaoDatum(rs.value(u"Od")).value_or(QDate()), z.od) << z.broj;
    EXPECT_EQ(kaoDatum(rs.value(u"Do")).value_or(QDate()), z.doDana) << z.broj;
    EXPECT_EQ(rs.text(u"UMesecu"), QLatin1String(z.umesecu)) << z.broj;
    EXPECT_EQ(rs.text(u"UGodini"), QLatin1String(z.ugodini)) << z.broj;
    EXPECT_EQ(rs.integer(u"ZaglavljeID"), 0);
    EXPECT_EQ(rs.integer(u"BrutoOsnov"), 0);
  }
  EXPECT_EQ(kaoDatum(vrednost(QStringLiteral("SELECT DatumIsplate FROM Obracun0 WHERE Broj = 1"))), QDate(2004, 6, 3));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Radnik WHERE Status = 1 AND DatumDo IS NULL")).toInt(), 2);

  // Run lines: employer rates by the run's period, amounts rounded half to even.
  struct Linija {
    int broj;
    const char *pio, *zdr, *nez, *pioIzn, *zdrIzn, *nezIzn;
  };
  for (const Linija& l :
       {Linija{1, "15", "8.5", "1", "150", "85", "10"},  // May 2004: the employee rates
        Linija{2, "10.8", "6.5", "1", "108", "65", "10"}, Linija{3, "9.6", "6", "1", "96.05", "60.03", "10.01"},
        Linija{4, "9.6", "6", "1", "118.51", "74.07", "12.34"}, Linija{5, "9", "5.5", "1", "90", "55", "10"},
        Linija{6, "0", "0", "0", "0", "0", "0"},  // no gross
        Linija{7, "15", "8.5", "1", "150", "85", "10"}}) {
    Recordset rs = red(QStringLiteral("SELECT * FROM Obracun WHERE Broj = ?"), {l.broj});
    EXPECT_EQ(rs.money(u"PIO_posl"), iznosM(l.pio)) << l.broj;
    EXPECT_EQ(rs.money(u"Zdravstvo_posl"), iznosM(l.zdr)) << l.broj;
    EXPECT_EQ(rs.money(u"Nezaposleni_posl"), iznosM(l.nez)) << l.broj;
    EXPECT_EQ(rs.money(u"Pio_posl_izn"), iznosM(l.pioIzn)) << l.broj;
    EXPECT_EQ(rs.money(u"Zdravstvo_posl_izn"), iznosM(l.zdrIzn)) << l.broj;
    EXPECT_EQ(rs.money(u"Nezaposleni_posl_izn"), iznosM(l.nezIzn)) << l.broj;
    EXPECT_EQ(rs.integer(u"Status"), 1);
    for (const char16_t* nula : {u"BrutoTopliObrok", u"BrutoRegres", u"UpravniOdbor", u"PutniTroskoviDana",
                                 u"TopliObrokDani", u"NetoPutniTroskovi", u"FondRada", u"FondRada_izn", u"BrutoTelefon",
                                 u"Telefon", u"SatiRadNedeljom", u"RazlikaDoMinimalca", u"Sindikat"}) {
      EXPECT_FALSE(rs.isNull(nula)) << QStringView(nula).toString().toStdString();
      EXPECT_EQ(rs.money(nula), Money()) << QStringView(nula).toString().toStdString();
    }
  }

  // Contribution codes: 506 once, 204 for every income-tax group, group 170 as
  // a copy of the first group, crisis tax of group 204; on the embedded kind
  // the work fund brought the common payee account.
  const QString zajednicki = QStringLiteral("820-30000-74");
  auto ziro = [&](const char* izvorni) { return naServeru() ? QString::fromLatin1(izvorni) : zajednicki; };
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Naziv FROM DoprinosiSifre WHERE Doprinos = '506'")).toString(),
            QStringLiteral("Fond za zapošljavanje invalida"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Naziv FROM DoprinosiSifre WHERE Doprinos = '204'")).toString(),
            QStringLiteral("Fond rada"));
  struct Doprinos {
    const char *opstina, *sifra, *stopa, *osnovica, *ziro, *k2, *k4;
  };
  for (const Doprinos& d :
       {Doprinos{"003", "506", "1", "FIXNO", "820-83141-22", "537511", "762191"},
        Doprinos{"003", "204", "0.2", "BRUTO2", "", "5380", "7621"},
        Doprinos{"007", "204", "0.2", "BRUTO2", "", "5380", "7621"},
        Doprinos{"204", "204", "0.2", "BRUTO2", "", "5380", "7621"},
        Doprinos{"204", "006", "2", "BRUTO2", "", "2411", "5211"}, Doprinos{"170", "001", "9", "", "", "2410", "5210"},
        Doprinos{"170", "101", "15", "", "", "2410", "5210"}, Doprinos{"170", "201", "5.5", "", "", "2410", "5210"},
        Doprinos{"170", "204", "0.2", "", "", "5380", "7621"},
        Doprinos{"170", "506", "1", "", "820-83141-22", "537511", "762191"}}) {
    Recordset rs = red(QStringLiteral("SELECT * FROM Doprinosi WHERE Opstina = ? AND Doprinos = ?"),
                       {QString::fromLatin1(d.opstina), QString::fromLatin1(d.sifra)});
    const std::string kljuc = std::string(d.opstina) + "/" + d.sifra;
    EXPECT_EQ(rs.money(u"Stopa"), iznosM(d.stopa)) << kljuc;
    EXPECT_EQ(rs.text(u"Osnovica"), QLatin1String(d.osnovica)) << kljuc;
    EXPECT_EQ(rs.text(u"k2"), QLatin1String(d.k2)) << kljuc;
    EXPECT_EQ(rs.text(u"k4"), QLatin1String(d.k4)) << kljuc;
    if (*d.ziro != '\0') {
      EXPECT_EQ(rs.text(u"ziro_rac"), QLatin1String(d.ziro)) << kljuc;
    }
  }
  EXPECT_EQ(
      vrednost(QStringLiteral("SELECT ziro_rac FROM Doprinosi WHERE Opstina = '007' AND Doprinos = '204'")).toString(),
      ziro("820-84111-22"));
  EXPECT_EQ(
      vrednost(QStringLiteral("SELECT ziro_rac FROM Doprinosi WHERE Opstina = '170' AND Doprinos = '001'")).toString(),
      ziro("510-1-11"));
  EXPECT_EQ(
      vrednost(QStringLiteral("SELECT ziro_rac FROM Doprinosi WHERE Opstina = '204' AND Doprinos = '006'")).toString(),
      ziro("520-2-22"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Doprinos = '506'")).toInt(), 2)
      << "one for the first municipality, one copied into group 170";
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Opstina = '170'")).toInt(), 5);
  EXPECT_TRUE(vrednost(QStringLiteral("SELECT Iznos FROM Doprinosi WHERE Opstina = '170' AND Doprinos = '101'"))
                  .toString()
                  .toDouble() == 0.0);

  // IOPPD rows: the group of their payment basis, empty when it has none.
  EXPECT_EQ(vrednost(QStringLiteral("SELECT KontirId FROM IOPPD WHERE OsnovID = 1")).toString(), QStringLiteral("003"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE KontirId IS NULL")).toInt(), 2);
}

TEST_P(Nadogradnja, ASecondOpeningOfAnUpgradedDatabaseChangesNothing) {
  napraviStaruBazu();
  ASSERT_TRUE(NadogradiBazuObracuna(db()));
  const QStringList posle = dump();
  test::clearRecordedMessages();

  ASSERT_TRUE(NadogradiBazuObracuna(db()));
  EXPECT_EQ(dump(), posle);
  // Each upgrade probes for itself, even when called outside the sequence.
  for (auto* nadogradi : {&NadogradiObracunTopliObrok, &NadogradiStatus, &NadogradiDoprinosePoslodavca,
                          &NadogradiPeriodObracuna, &NadogradiPutneTroskove, &NadogradiFondRada, &NadogradiTelefon,
                          &NadogradiRadNedeljom, &NadogradiDatumIsplate, &NadogradiKontirId}) {
    EXPECT_TRUE(nadogradi(db()));
  }
  EXPECT_EQ(dump(), posle);
  EXPECT_TRUE(test::recordedMessages().empty());
}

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
  ASSERT_TRUE(NadogradiDoprinosePoslodavca(db()));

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
    bool (*nadogradi)(Connection&);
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
    test::clearRecordedMessages();
    EXPECT_FALSE(s.nadogradi(db())) << s.ime;
    ASSERT_EQ(test::recordedMessages().size(), 1u) << s.ime;
    EXPECT_TRUE(test::recordedMessages()[0].text.contains(QStringLiteral("<%1>").arg(QLatin1String(s.ime))))
        << s.ime << ": " << test::recordedMessages()[0].text.toStdString();
    izvrsi(naServeru() ? QStringLiteral("DROP TRIGGER odbij ON %1").arg(QLatin1String(s.tabela))
                       : QStringLiteral("DROP TRIGGER odbij"));
    EXPECT_EQ(dump(), pre) << s.ime;
  }

  // The sequence keeps the upgrades made before the failure and stops there.
  odbij(QStringLiteral("Obracun"), QStringLiteral("UPDATE"));
  test::clearRecordedMessages();
  EXPECT_FALSE(NadogradiBazuObracuna(db()));
  ASSERT_EQ(test::recordedMessages().size(), 1u);
  EXPECT_TRUE(test::recordedMessages()[0].text.contains(QStringLiteral("<NadogradiDatumIsplate>")));
  EXPECT_TRUE(ima("Obracun0", "Od"));
  EXPECT_FALSE(ima("Obracun0", "DatumIsplate"));
  EXPECT_FALSE(ima("Obracun", "Status"));
  EXPECT_FALSE(ima("Obracun", "BrutoTopliObrok"));
  EXPECT_FALSE(ima("Radnik", "Status"));
  izvrsi(naServeru() ? QStringLiteral("DROP TRIGGER odbij ON Obracun") : QStringLiteral("DROP TRIGGER odbij"));
  EXPECT_TRUE(NadogradiBazuObracuna(db()));
  EXPECT_TRUE(ima("Obracun", "Pio_posl_izn"));
}

TEST_P(Nadogradnja, OnlyTheMissingColumnsAreAddedAndFilled) {
  napraviMaticneTabele();
  napraviStareTabeleObracuna(true);
  zaglavlje(1, "2010", "03");
  linija(1, "0001", "1000");
  izvrsi(QStringLiteral("ALTER TABLE Obracun ADD COLUMN PutniTroskoviDana NUMERIC(19,4)"));
  izvrsi(QStringLiteral("UPDATE Obracun SET PutniTroskoviDana = 3, Status = 2"));

  ASSERT_TRUE(NadogradiPutneTroskove(db()));
  ASSERT_TRUE(NadogradiStatus(db()));
  Recordset rs = red(QStringLiteral("SELECT * FROM Obracun"));
  EXPECT_EQ(rs.money(u"PutniTroskoviDana"), iznosM("3")) << "data of a column already there are kept";
  EXPECT_EQ(rs.money(u"BrutoPutniTroskovi"), Money());
  EXPECT_EQ(rs.integer(u"Status"), 2);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Opstina = '170'")).toInt(), 0)
      << "group 170 comes only with the run lines' status";
  EXPECT_TRUE(ima("Radnik", "Status"));
}

TEST_P(Nadogradnja, ContributionCodesWithoutTheGroupsTheyNeed) {
  // Only group 204 has an income-tax row, and no run tables exist yet.
  napraviMaticneTabele();
  doprinos("204", "001", "9");
  ASSERT_TRUE(NadogradiBazuObracuna(db()));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Doprinosi WHERE Doprinos = '506'")).toInt(), 0);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Naziv FROM DoprinosiSifre WHERE Doprinos = '506'")).toString(),
            QStringLiteral("Fond za zapošljavanje invalida"));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT Opstina FROM Doprinosi WHERE Doprinos = '204'")).toString(),
            QStringLiteral("204"));
  EXPECT_FALSE(vrednost(QStringLiteral("SELECT 1 FROM Doprinosi WHERE Doprinos = '006'")).isValid());

  // Code 506 has still no row, so it is due at every opening: it changes nothing.
  const QStringList posle = dump();
  test::clearRecordedMessages();
  ASSERT_TRUE(NadogradiBazuObracuna(db()));
  EXPECT_EQ(dump(), posle);
  EXPECT_TRUE(test::recordedMessages().empty());
}

ORSEK_ON_EVERY_DATABASE(Nadogradnja);

// A file whose catalogue cannot be read is no database without tables: the
// upgrades fail on it, one by one and as a sequence, and leave it as it was.
TEST(NadogradnjaNecitljiveBaze, AnUnreadableFileFailsEveryUpgrade) {
  const QTemporaryDir folder;
  const QString ispravna = folder.filePath(QStringLiteral("ispravna.db"));
  {
    Connection c(QStringLiteral("Provider=SQLite;Data Source=") + ispravna);
    ASSERT_TRUE(c.open(OpenMode::CreateIfMissing));
    ASSERT_TRUE(NapraviPraznuBazu(c)) << c.lastErrorText().toStdString();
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
    EXPECT_FALSE(NadogradiBazuObracuna(c));
    for (auto* nadogradi : {&NadogradiObracunTopliObrok, &NadogradiStatus, &NadogradiPeriodObracuna,
                            &NadogradiFondRada, &NadogradiDatumIsplate, &NadogradiDoprinos506, &NadogradiKontirId})
      EXPECT_FALSE(nadogradi(c));
    EXPECT_FALSE(DodajNedostajuceTabele(c));
    c.close();
    EXPECT_TRUE(test::procitajFajl(fajl) == pre);
  }
}

}  // namespace
}  // namespace orsek
