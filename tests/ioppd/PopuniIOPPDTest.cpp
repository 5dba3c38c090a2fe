#include "IOPPDTestPomoc.h"
#include "foundation/Transaction.h"
#include "ioppd/PopuniIOPPD.h"
#include "ioppd/PreracunajOsnovId97.h"
#include "ioppd/UpitiIOPPD.h"
#include "recap/DovrsenjeIOPPD.h"
#include "support/IspisTabele.h"
#include "support/PrekidNaKoraku.h"
#include "support/TestEnvironment.h"

namespace orsek {
namespace {

using test::m;

class PopuniIOPPDTest : public test::IOPPDBaza {
 protected:
  std::optional<RezultatPopune> popuni(const char* godina, const char* mesec) {
    const KontekstPopune kt{db(), m_stope, m_podesavanja, m_tekuci.gTekuciBroj, m_pitanja};
    return PopuniIOPPD(kt, QString::fromLatin1(godina), QString::fromLatin1(mesec), true);
  }
  /// Every row of the report as text, to compare the month before and after.
  QStringList redovi() {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM IOPPD ORDER BY ZaglavljeID, Radnik, OsnovID")));
    QStringList t;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
      QStringList v;
      for (int i = 0; i < rs.fieldCount(); ++i) v << rs.value(i).toString();
      t << v.join(u'|');
    }
    t << vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPDobr")).toString();
    return t;
  }
  /// Two runs of March 2025, each with a line of its own employee.
  void dvaObracunaMeseca() {
    radnik("0001");
    radnik("0002");
    obracun(1, 2025, 3);
    obracun(2, 2025, 3);
    linijaPlate(1, "0001");
    linijaPlate(2, "0002");
  }
  /// A line of 1000 with contributions and tax of the rates in force.
  void linijaPlate(int broj, const char* radnik, std::map<std::string, const char*> vise = {}, int status = 1) {
    std::map<std::string, const char*> iznosi{
        {"Fond", "176"},     {"Bruto", "1000"},         {"Porez", "27"},
        {"PioIznos", "100"}, {"NezaposleniIznos", "5"}, {"Nezaposleni_posl_izn", "5"},
        {"Neto", "868"}};
    for (const auto& [k, v] : vise) iznosi[k] = v;
    linija(broj, radnik, iznosi, status);
  }
};

TEST_P(PopuniIOPPDTest, SickLeaveSplitsTheLineByWeightedHoursAndTheRowsAddUpToTheLine) {
  radnik("0001");
  obracun(1, 2025, 3);
  linijaPlate(1, "0001", {{"BolovanjeDo60Sati", "16"}});
  struct Slucaj {
    std::int16_t procenat;
    const char *bolovanje, *plata;
  };
  for (const Slucaj& s : {Slucaj{100, "90.91", "909.09"}, Slucaj{90, "82.57", "917.43"}}) {
    m_podesavanja.gProcBolDo60 = s.procenat;
    const std::optional<RezultatPopune> r = popuni("2025", "03");
    ASSERT_TRUE(r.has_value()) << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();
    EXPECT_EQ(r->broj, 1) << "the month's only run";
    EXPECT_EQ(red("0001", 6).money(u"Bruto"), m(s.bolovanje)) << s.procenat;
    EXPECT_EQ(red("0001", 1).money(u"Bruto"), m(s.plata)) << s.procenat;
    EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE OsnovID <> 97")).toInt(), 2)
        << "a refill replaces its rows";
    // Each row keeps its share of the line's tax as calculated (PorezObr).
    for (const char* kolona : {"Bruto", "PorezObr", "PIO", "Nezaposleni", "PNezaposleni", "Neto"}) {
      EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(%1) FROM IOPPD WHERE OsnovID <> 97").arg(QLatin1String(kolona))),
                iznos(QStringLiteral("SELECT SUM(%1) FROM Obracun")
                          .arg(kolona == std::string("PIO")            ? QStringLiteral("PioIznos")
                               : kolona == std::string("PorezObr")     ? QStringLiteral("Porez")
                               : kolona == std::string("Nezaposleni")  ? QStringLiteral("NezaposleniIznos")
                               : kolona == std::string("PNezaposleni") ? QStringLiteral("Nezaposleni_posl_izn")
                                                                       : QLatin1String(kolona))))
          << kolona;
    }
    // The tax and the surtax at the municipality's rate are the line's, once:
    // on the basis-97 row that carries the scale. The work fund at the run's rate.
    EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Porez) FROM IOPPD")), m("27"));
    EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Prirez) FROM IOPPD")), m("3.51"));
    EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(PFondRada) FROM IOPPD WHERE OsnovID <> 97")), m("2"));
  }
  // The header: the run tied to it, the levy of one employee.
  const int z = vrednost(QStringLiteral("SELECT ZaglavljeID FROM IOPDobr")).toInt();
  EXPECT_EQ(vrednost(QStringLiteral("SELECT ZaglavljeID FROM Obracun0 WHERE Broj = 1")).toInt(), z);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT UkupanBrojZaposlenih FROM IOPDobr")).toInt(), 1);
}

// A run whose rows are more than the fill keeps together in one block
// writes each row once, with the amounts of its line: 2,100 lines with sick
// leave give 4,200 rows.
TEST_P(PopuniIOPPDTest, ARunOfThousandsOfLinesWritesEachLinesRowsOnce) {
  obracun(1, 2025, 3);
  const int linija = 2100;
  const QString sifra =
      kind() == DbKind::Server ? QStringLiteral("lpad(i::text, 4, '0')") : QStringLiteral("substr('000' || i, -4, 4)");
  izvrsi(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Status, Fond, Bruto, Porez, PioIznos, NezaposleniIznos, "
                        "Nezaposleni_posl_izn, Neto, BolovanjeDo60Sati) "
                        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "SELECT 1, %2, 1, 176, 1000, 27, 100, 5, 5, 868, 16 FROM n")
             .arg(linija - 1)
             .arg(sifra));
  ASSERT_TRUE(popuni("2025", "03").has_value()) << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD")).toInt(), 2 * linija);
  struct Osnov {
    int osnov;
    const char* bruto;
  };
  for (const Osnov& o : {Osnov{1, "909.09"}, Osnov{6, "90.91"}}) {
    const QVariantList p{o.osnov};
    EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(DISTINCT Radnik) FROM IOPPD WHERE OsnovID = ?"), p).toInt(), linija)
        << o.osnov;
    EXPECT_EQ(iznos(QStringLiteral("SELECT MIN(Bruto) FROM IOPPD WHERE OsnovID = ?"), p), m(o.bruto)) << o.osnov;
    EXPECT_EQ(iznos(QStringLiteral("SELECT MAX(Bruto) FROM IOPPD WHERE OsnovID = ?"), p), m(o.bruto)) << o.osnov;
  }
  EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Neto) FROM IOPPD")),
            iznos(QStringLiteral("SELECT SUM(Neto) FROM Obracun")));
}

// A share is the line's amount times the row's gross over the line's gross,
// worked exactly and rounded once to cents: 879.31 × 37 / 176 = 184.8549...
// is 184.85 and 27 × 55.37 / 1000 = 1.49499 is 1.49, where four decimals on
// the way gave 184.86 and 1.50. The surtax follows the row's tax, and the pay
// row keeps the rest of the line. (A month before the scale of 2022, whose
// rows keep their tax and surtax.)
TEST_P(PopuniIOPPDTest, EachShareIsRoundedOnceFromTheLinesAmounts) {
  obracun(1, 2021, 3);
  radnik("0001");
  linijaPlate(1, "0001", {{"Bruto", "1014.06"}, {"Neto", "879.31"}, {"BolovanjeDo60Sati", "37"}});
  radnik("0002");
  linijaPlate(1, "0002", {{"BrutoPutniTroskovi", "55.37"}, {"NetoPutniTroskovi", "48.06"}});
  ASSERT_TRUE(popuni("2021", "03").has_value()) << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();
  struct Slucaj {
    const char* radnik;
    int osnov;
    const char16_t* kolona;
    const char* iznos;
  } const slucajevi[] = {
      {"0001", 6, u"Neto", "184.85"}, {"0001", 1, u"Neto", "694.46"},  {"0002", 11, u"Porez", "1.49"},
      {"0002", 1, u"Porez", "25.51"}, {"0002", 11, u"Prirez", "0.19"}, {"0002", 1, u"Prirez", "3.32"},
  };
  for (const Slucaj& s : slucajevi)
    EXPECT_EQ(red(s.radnik, s.osnov).money(s.kolona), m(s.iznos))
        << s.radnik << " " << s.osnov << " " << QString::fromUtf16(s.kolona).toStdString();
}

TEST_P(PopuniIOPPDTest, HoursThatLeaveNothingToDivideByGiveNoSickLeaveRowAndAWarning) {
  radnik("0001");
  obracun(1, 2025, 3);
  // The whole fund on sick leave paid at 0 %.
  linijaPlate(1, "0001", {{"Fond", "16"}, {"BolovanjeDo60Sati", "16"}});
  m_podesavanja.gProcBolDo60 = 0;
  ASSERT_TRUE(popuni("2025", "03").has_value());
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE OsnovID = 6")).toInt(), 0);
  EXPECT_EQ(red("0001", 1).money(u"Bruto"), m("1000"));
  ASSERT_EQ(m_pitanja.tekstovi(Vrsta::Pitanje).size(), 2);
  EXPECT_TRUE(m_pitanja.tekstovi(Vrsta::Pitanje)[1].contains(QStringLiteral("0001")));
}

TEST_P(PopuniIOPPDTest, NewHiresTravelCostsAndTheEmploymentPeriodFollowTheLine) {
  radnik("0001", 2, QDate(2025, 3, 10));
  radnik("0002", 1, QDate(2015, 1, 1), QDate(2025, 3, 20));
  radnik("0003", 1, QDate(2025, 3, 10), QDate(2025, 3, 20));
  obracun(1, 2025, 3);
  linijaPlate(1, "0001", {{"BolovanjeDo60Sati", "16"}}, 2);
  linijaPlate(1, "0002", {{"BrutoPutniTroskovi", "100"}, {"NetoPutniTroskovi", "86.80"}});
  linijaPlate(1, "0003", {});
  ASSERT_TRUE(popuni("2025", "03").has_value()) << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();

  // The new hire: no pay row, a basis-42 row without tax and employer
  // contributions, the sick-leave row at the rates of its basis.
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Radnik = '0001' AND OsnovID = 1")).toInt(), 0);
  Recordset novi = red("0001", 42);
  EXPECT_EQ(novi.money(u"Bruto"), m("909.09"));
  for (const char16_t* nula : {u"Porez", u"Prirez", u"PPIO", u"PNezaposleni", u"PFondRada"})
    EXPECT_EQ(novi.money(nula), Money()) << QString::fromUtf16(nula).toStdString();
  Recordset bol = red("0001", 6);
  EXPECT_EQ(bol.money(u"Bruto"), m("90.91"));
  EXPECT_EQ(bol.money(u"PIO"), m("9.09"));
  EXPECT_EQ(kaoDatum(novi.value(u"PeriodOd")), QDate(2025, 3, 10));
  EXPECT_EQ(novi.text(u"KontirId"), QStringLiteral("170"));

  // Travel costs: their own gross and net, out of the pay row.
  Recordset putni = red("0002", 11);
  EXPECT_EQ(putni.money(u"Bruto"), m("100"));
  EXPECT_EQ(putni.money(u"Neto"), m("86.80"));
  Recordset plata = red("0002", 1);
  EXPECT_EQ(plata.money(u"Bruto"), m("900"));
  EXPECT_EQ(plata.money(u"Neto"), m("781.20"));
  EXPECT_EQ(kaoDatum(plata.value(u"PeriodDo")), QDate(2025, 3, 20));
  EXPECT_EQ(kaoDatum(plata.value(u"PeriodOd")), QDate(2025, 3, 1));
  EXPECT_EQ(plata.text(u"KontirId"), QStringLiteral("003"));

  // Hired and leaving within the month: the rows run from the one day to the other.
  Recordset kratko = red("0003", 1);
  EXPECT_EQ(kaoDatum(kratko.value(u"PeriodOd")), QDate(2025, 3, 10));
  EXPECT_EQ(kaoDatum(kratko.value(u"PeriodDo")), QDate(2025, 3, 20));
}

// A line of a month the card no longer places the employee in (he left on
// Sunday 16 March and the card was typed again for a hiring in May) is
// dated by the days it was made for, which the line holds: the month's rows
// deleted by hand and filled again come back as they were. A line made
// before it held them keeps the days of its fund, up to the Friday.
TEST_P(PopuniIOPPDTest, ALineOfAMonthTheCardNoLongerHoldsIsDatedByItsOwnDays) {
  radnik("0001", 1, QDate(2025, 5, 12));
  radnik("0002", 1, QDate(2025, 5, 12));
  obracun(1, 2025, 3);
  // Ten of the month's 21 working days.
  linijaPlate(1, "0001", {{"Fond", "83.81"}});
  linijaPlate(1, "0002", {{"Fond", "83.81"}});
  izvrsi(QStringLiteral("UPDATE Obracun SET ZaposlenOd = ?, ZaposlenDo = ? WHERE Radnik = '0001'"),
         {QDate(2025, 3, 1), QDate(2025, 3, 16)});
  ASSERT_TRUE(popuni("2025", "03").has_value()) << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();
  EXPECT_EQ(kaoDatum(red("0001", 1).value(u"PeriodDo")), QDate(2025, 3, 16));
  EXPECT_EQ(kaoDatum(red("0002", 1).value(u"PeriodDo")), QDate(2025, 3, 14));
  const QStringList popunjeno = redovi();
  izvrsi(QStringLiteral("DELETE FROM IOPPD WHERE Broj = 1"));
  ASSERT_TRUE(popuni("2025", "03").has_value()) << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();
  EXPECT_EQ(redovi(), popunjeno);
}

// A person's rows add up to the net his line pays, travel costs or not: a
// travel allowance paid as a net carries that net, one typed as a gross its
// share of the line's net, and the pay row keeps the rest either way.
TEST_P(PopuniIOPPDTest, TheTravelRowCarriesItsNetOnceBesideThePayAndSickLeave) {
  struct Slucaj {
    const char* netoPutnih;
    const char* netoReda;
  };
  for (const Slucaj& s : {Slucaj{"86.80", "86.80"}, Slucaj{"0", "86.80"}}) {
    SCOPED_TRACE(s.netoPutnih);
    izvrsi(QStringLiteral("DELETE FROM IOPPD"));
    izvrsi(QStringLiteral("DELETE FROM IOPDobr"));
    izvrsi(QStringLiteral("DELETE FROM Obracun"));
    izvrsi(QStringLiteral("DELETE FROM Obracun0"));
    izvrsi(QStringLiteral("DELETE FROM Radnik"));
    radnik("0001");
    obracun(1, 2025, 3);
    linijaPlate(1, "0001",
                {{"BrutoPutniTroskovi", "100"}, {"NetoPutniTroskovi", s.netoPutnih}, {"BolovanjeDo60Sati", "16"}});
    ASSERT_TRUE(popuni("2025", "03").has_value()) << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();
    EXPECT_EQ(red("0001", 11).money(u"Neto"), m(s.netoReda));
    EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Neto) FROM IOPPD WHERE Radnik = '0001'")), m("868"));
  }
}

TEST_P(PopuniIOPPDTest, ARefillChangesOnlyTheRowsOfItsRun) {
  dvaObracunaMeseca();
  m_tekuci.gTekuciBroj = 2;
  ASSERT_TRUE(popuni("2025", "03").has_value());
  m_tekuci.gTekuciBroj = 1;
  const std::optional<RezultatPopune> prvi = popuni("2025", "03");
  ASSERT_TRUE(prvi.has_value());
  EXPECT_EQ(prvi->broj, 1) << "with two runs the selected one is filled";
  // A row typed in without a run, under the other run's header.
  const int z = vrednost(QStringLiteral("SELECT ZaglavljeID FROM IOPDobr WHERE Broj = 2")).toInt();
  izvrsi(QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, Bruto, izvor) "
                        "VALUES (?, '2025', '03', '0003', 2, 500, 'unos')"),
         {z});
  const QStringList pre = redovi();
  ASSERT_TRUE(popuni("2025", "03").has_value());
  EXPECT_EQ(redovi(), pre);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPDobr")).toInt(), 2) << "a header for each payment";
  EXPECT_EQ(red("0002", 1).money(u"Bruto"), m("1000"));

  // The caller is on a run of another month: its rows would go into this
  // month's report, so the fill is refused in words.
  obracun(3, 2025, 4);
  linijaPlate(3, "0001");
  m_tekuci.gTekuciBroj = 3;
  EXPECT_FALSE(popuni("2025", "03").has_value());
  EXPECT_EQ(redovi(), pre);
  ASSERT_EQ(m_pitanja.tekstovi(Vrsta::Greska).size(), 1);
  EXPECT_TRUE(m_pitanja.tekstovi(Vrsta::Greska)[0].contains(QStringLiteral("Za 03/2025 ima više obračuna")))
      << m_pitanja.tekstovi(Vrsta::Greska)[0].toStdString();
}

// A second run of the month (a bonus or a correction paid later) is a
// payment of its own: its rows go under a header of its own made from the
// run, the first payment's rows stay as they were, and the levy of the
// month stands once, on the month's first header. Filling either run again
// replaces only its own rows.
TEST_P(PopuniIOPPDTest, ASecondPaymentOfTheMonthIsReportedUnderAHeaderOfItsOwn) {
  dvaObracunaMeseca();
  linijaPlate(2, "0001");
  // The second payment pays 0001 and 0002 again, and 0003 with sick leave.
  radnik("0003");
  linijaPlate(2, "0003", {{"BolovanjeDo60Sati", "16"}});
  m_tekuci.gTekuciBroj = 1;
  ASSERT_TRUE(popuni("2025", "03").has_value()) << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();
  const QStringList prvi = redovi();
  const QString prviRedovi = QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Broj = 1");
  for (int puta = 0; puta < 2; ++puta) {
    SCOPED_TRACE(puta);
    m_tekuci.gTekuciBroj = 2;
    const std::optional<RezultatPopune> drugi = popuni("2025", "03");
    ASSERT_TRUE(drugi.has_value()) << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();
    EXPECT_EQ(vrednost(QStringLiteral("SELECT Broj FROM IOPDobr WHERE ZaglavljeID = ?"), {drugi->zaglavljeId}).toInt(),
              2);
    EXPECT_EQ(vrednost(QStringLiteral("SELECT ZaglavljeID FROM Obracun0 WHERE Broj = 2")).toInt(), drugi->zaglavljeId);
    EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPDobr")).toInt(), 2);
    // The first payment's rows, as the first fill wrote them.
    Recordset rs;
    ASSERT_TRUE(rs.open(db(),
                        QStringLiteral("SELECT * FROM IOPPD WHERE ZaglavljeID <> ? ORDER BY ZaglavljeID, "
                                       "Radnik, OsnovID"),
                        {drugi->zaglavljeId}));
    EXPECT_EQ(rs.recordCount(), vrednost(prviRedovi).toInt());
    EXPECT_EQ(
        vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Broj = 2 AND ZaglavljeID <> ?"), {drugi->zaglavljeId})
            .toInt(),
        0);
    // Every amount of the second payment's lines once, under its header.
    struct Kolona {
      const char* ioppd;
      const char* obracun;
    };
    for (const Kolona& k : {Kolona{"PorezObr", "Porez"}, Kolona{"Neto", "Neto"}, Kolona{"PIO", "PioIznos"},
                            Kolona{"PNezaposleni", "Nezaposleni_posl_izn"}}) {
      const QString radnik = QStringLiteral(" FROM %1 WHERE %2 = ? AND Radnik = ?");
      for (const char* r : {"0001", "0003"}) {
        EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(%1)").arg(QLatin1String(k.ioppd)) +
                            radnik.arg(QStringLiteral("IOPPD"), QStringLiteral("ZaglavljeID")) +
                            QStringLiteral(" AND OsnovID <> 97"),
                        {drugi->zaglavljeId, QString::fromLatin1(r)}),
                  iznos(QStringLiteral("SELECT SUM(%1)").arg(QLatin1String(k.obracun)) +
                            radnik.arg(QStringLiteral("Obracun"), QStringLiteral("Broj")),
                        {2, QString::fromLatin1(r)}))
            << k.ioppd << " " << r;
      }
    }
    // The tax each line withheld stands once, on the payment's basis-97 rows.
    EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Porez) FROM IOPPD WHERE ZaglavljeID = ?"), {drugi->zaglavljeId}),
              m("81"));
    EXPECT_EQ(
        vrednost(QStringLiteral("SELECT UkupanBrojZaposlenih FROM IOPDobr WHERE ZaglavljeID = ?"), {drugi->zaglavljeId})
            .toInt(),
        0)
        << "the month's levy stands on its first header";
  }
  // Filling the first payment again changes nothing of the second.
  const QStringList obe = redovi();
  m_tekuci.gTekuciBroj = 1;
  ASSERT_TRUE(popuni("2025", "03").has_value());
  EXPECT_EQ(redovi(), obe);
  EXPECT_EQ(prvi.mid(0, vrednost(prviRedovi).toInt()), obe.mid(0, vrednost(prviRedovi).toInt()));
  EXPECT_EQ(vrednost(QStringLiteral("SELECT UkupanBrojZaposlenih FROM IOPDobr WHERE Broj = 1")).toInt(), 1);
}

TEST_P(PopuniIOPPDTest, AFailureOrADeclinedQuestionLeavesTheMonthAsItWas) {
  radnik("0001");
  obracun(1, 2025, 3);
  linijaPlate(1, "0001", {{"BolovanjeDo60Sati", "16"}});
  ASSERT_TRUE(popuni("2025", "03").has_value());
  izvrsi(QStringLiteral("UPDATE Obracun SET Bruto = 2000, BolovanjeDo60Sati = 0"));
  const QStringList pre = redovi();

  m_pitanja.odgovori({vbNo});
  EXPECT_FALSE(popuni("2025", "03").has_value());
  EXPECT_EQ(redovi(), pre);

  // The levy's rate row is gone: the fill fails after writing its rows.
  izvrsi(QStringLiteral("DELETE FROM Doprinosi WHERE Doprinos = '506'"));
  test::clearRecordedMessages();
  EXPECT_FALSE(popuni("2025", "03").has_value());
  EXPECT_EQ(redovi(), pre);
  ASSERT_EQ(m_pitanja.tekstovi(Vrsta::Greska).size(), 1);
  EXPECT_TRUE(m_pitanja.tekstovi(Vrsta::Greska)[0].contains(QStringLiteral("Prepis podataka nije uspeo")));

  // A month without a run, and a month that is no month.
  m_pitanja.zaboravi();
  EXPECT_FALSE(popuni("2025", "04").has_value());
  EXPECT_FALSE(popuni("2025", "3' OR '1'='1").has_value());
  ASSERT_EQ(m_pitanja.tekstovi(Vrsta::Greska).size(), 2);
  EXPECT_TRUE(m_pitanja.tekstovi(Vrsta::Greska)[0].contains(QStringLiteral("Za 04/2025 nema obračuna")));
  EXPECT_TRUE(test::recordedMessages().empty()) << "handed to the caller's answers, never shown by the fill";
  EXPECT_EQ(redovi(), pre);
}

// A Stop at any row written, or between the last steps, leaves every table
// as it was (the month's rows, the header, the run's tie to it) and tells
// nothing; not stopped, the fill writes the month again.
TEST_P(PopuniIOPPDTest, AStopAtAnyStepLeavesEveryTableAsItWas) {
  radnik("0001");
  radnik("0002");
  obracun(1, 2025, 3);
  linijaPlate(1, "0001", {{"BolovanjeDo60Sati", "16"}});
  linijaPlate(1, "0002");
  ASSERT_TRUE(popuni("2025", "03").has_value());
  izvrsi(QStringLiteral("UPDATE Obracun SET Bruto = 2000 WHERE Radnik = '0002'"));
  const QString pre = test::ispisBaze(db());
  test::PrekidNaKoraku brojac;
  const KontekstPopune prebroj{db(), m_stope, m_podesavanja, m_tekuci.gTekuciBroj, m_pitanja, &brojac};
  // Counted on a month filled anew and then put back.
  {
    Transaction t(db());
    ASSERT_TRUE(PopuniIOPPD(prebroj, QStringLiteral("2025"), QStringLiteral("03"), false).has_value());
  }
  ASSERT_EQ(test::ispisBaze(db()), pre);
  const int ukupno = brojac.javljeno();
  ASSERT_GE(ukupno, 4);
  // The last step told is the end, which reads no Stop.
  for (int korak = 1; korak < ukupno; ++korak) {
    SCOPED_TRACE(korak);
    test::PrekidNaKoraku prekid(korak);
    m_pitanja.zaboravi();
    test::clearRecordedMessages();
    const KontekstPopune kt{db(), m_stope, m_podesavanja, m_tekuci.gTekuciBroj, m_pitanja, &prekid};
    const std::optional<RezultatPopune> r = PopuniIOPPD(kt, QStringLiteral("2025"), QStringLiteral("03"), false);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->prekinuta);
    EXPECT_EQ(prekid.javljeno(), korak) << "no row is written once Stop was read";
    EXPECT_TRUE(m_pitanja.tekstovi(Vrsta::Greska).isEmpty());
    EXPECT_TRUE(test::recordedMessages().empty());
    EXPECT_EQ(db().lastErrorNumber(), 0);
    EXPECT_EQ(test::ispisBaze(db()), pre);
  }
  test::PrekidNaKoraku bezPrekida;
  const KontekstPopune kt{db(), m_stope, m_podesavanja, m_tekuci.gTekuciBroj, m_pitanja, &bezPrekida};
  const std::optional<RezultatPopune> r = PopuniIOPPD(kt, QStringLiteral("2025"), QStringLiteral("03"), false);
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(r->prekinuta);
  EXPECT_EQ(red("0002", 1).money(u"Bruto"), m("2000"));
}

// The basis-97 row carries the scale's tax with the surtax at the
// municipality's rate, the same rate as the payment orders; a municipality
// of 10 % gives the tenth of the tax. It carries them alone: the employee's
// scaled rows have no tax or surtax and keep the tax calculated for them.
// Before 2022 the rows keep their tax.
TEST_P(PopuniIOPPDTest, EmployeesAboveTheTaxFreeAmountGetABasis97RowThatAloneCarriesTheScaleTax) {
  struct Slucaj {
    const char *radnik, *bruto, *porez;
  };
  const Slucaj slucajevi[] = {{"0001", "1200", "57"}, {"0002", "1000", "27"}};
  obracun(1, 2025, 3);
  obracun(2, 2021, 3);
  for (const Slucaj& s : slucajevi) {
    radnik(s.radnik);
    for (int broj : {1, 2}) linijaPlate(broj, s.radnik, {{"Bruto", s.bruto}, {"Porez", s.porez}});
  }
  radnik("0003");
  linijaPlate(1, "0003", {{"Bruto", "700"}, {"Porez", "0"}});
  struct Prirez {
    const char* stopa;
    const char* iznosi[2];  // the surtax of each employee's tax
  };
  for (const Prirez& p : {Prirez{"13", {"7.41", "3.51"}}, Prirez{"10", {"5.70", "2.70"}}}) {
    m_stope.gStopaPrireza = m(p.stopa);
    ASSERT_TRUE(popuni("2025", "03").has_value());
    for (std::size_t i = 0; i < std::size(slucajevi); ++i) {
      const Slucaj& s = slucajevi[i];
      Recordset r = red(s.radnik, 97);
      EXPECT_EQ(r.money(u"Bruto"), m(s.bruto)) << s.radnik;
      EXPECT_EQ(r.money(u"Porez"), m(s.porez)) << s.radnik;
      EXPECT_EQ(r.money(u"Prirez"), m(p.iznosi[i])) << s.radnik << " at " << p.stopa << " %";
      EXPECT_EQ(r.money(u"PIO"), Money()) << s.radnik;
      EXPECT_EQ(r.money(u"Neto"), Money()) << s.radnik;
      EXPECT_EQ(r.text(u"KontirId"), QStringLiteral("297"));
      Recordset plata = red(s.radnik, 1);
      EXPECT_EQ(plata.money(u"Porez"), Money()) << s.radnik;
      EXPECT_EQ(plata.money(u"Prirez"), Money()) << s.radnik;
      EXPECT_EQ(plata.money(u"PorezObr"), m(s.porez)) << s.radnik;
    }
    EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Porez) FROM IOPPD")), m("84"));
    EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE OsnovID = 97")).toInt(), 2);
  }
  ASSERT_TRUE(popuni("2021", "03").has_value());
  for (const Slucaj& s : slucajevi)
    EXPECT_EQ(iznos(QStringLiteral("SELECT Porez FROM IOPPD WHERE Godina = '2021' AND Radnik = ? AND OsnovID = 1"),
                    {QString::fromLatin1(s.radnik)}),
              m(s.porez))
        << s.radnik;
}

TEST_P(PopuniIOPPDTest, ALaterRunsBasis97RowCarriesTheScalesTaxOnTopOfTheMonthsEarlierPay) {
  // March 2025 paid in two runs; the second run's lines were taxed on top of
  // what the first paid (KumulativPre), and its basis-97 rows report the
  // very tax they withheld: over the month's two headers, the scale's tax of
  // the month's pay. The scale is a new company's, whose second band starts
  // at 700.01: a pay of 778.06 withholds 9 % of 78.05, 7.02, not of 78.06.
  // One who is paid nothing in the second run has no row in its header.
  m_stope.gPorezDonjaGranica = m("700.01");
  struct Slucaj {
    const char* radnik;
    const char *bruto1, *porez1;  // the first run
    const char *bonus, *porez2;   // the second
    const char* porez97;          // the second header's basis-97 row; nullptr: none
  };
  const Slucaj slucajevi[] = {{"0001", "1177.19", "53.58", "150", "22.50", "22.50"},
                              {"0002", "800", "9", "150", "13.50", "13.50"},
                              {"0003", "650", "0", "150", "9", "9"},
                              {"0004", "500", "0", "150", "0", nullptr},
                              {"0005", "628.06", "0", "150", "7.02", "7.02"},
                              {"0006", "1000", "27", "0", "0", nullptr}};
  obracun(1, 2025, 3);
  obracun(2, 2025, 3);
  for (const Slucaj& s : slucajevi) {
    radnik(s.radnik);
    linijaPlate(1, s.radnik, {{"Bruto", s.bruto1}, {"Porez", s.porez1}});
    linijaPlate(2, s.radnik, {{"Bruto", s.bonus}, {"Porez", s.porez2}, {"KumulativPre", s.bruto1}});
  }
  m_tekuci.gTekuciBroj = 1;
  ASSERT_TRUE(popuni("2025", "03").has_value()) << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();
  m_tekuci.gTekuciBroj = 2;
  const std::optional<RezultatPopune> drugi = popuni("2025", "03");
  ASSERT_TRUE(drugi.has_value()) << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();
  const auto porez97 = [&](const Slucaj& s) {
    return vrednost(QStringLiteral("SELECT Porez FROM IOPPD WHERE ZaglavljeID = ? AND Radnik = ? AND OsnovID = 97"),
                    {drugi->zaglavljeId, QString::fromLatin1(s.radnik)});
  };
  const auto proveri = [&](const char* kako) {
    for (const Slucaj& s : slucajevi) {
      SCOPED_TRACE(std::string(kako) + " " + s.radnik);
      const QVariant p = porez97(s);
      if (s.porez97 == nullptr) {
        EXPECT_FALSE(p.isValid() && !p.isNull()) << p.toString().toStdString();
        continue;
      }
      EXPECT_EQ(Money::fromVariant(p), m(s.porez97));
      EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Porez) FROM IOPPD WHERE Radnik = ? AND Godina = '2025' AND "
                                     "Mjesec = '03'"),
                      {QString::fromLatin1(s.radnik)}),
                PorezSkale(m_stope, 2025, m(s.bruto1) + m(s.bonus)));
    }
    EXPECT_EQ(iznos(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE ZaglavljeID = ? AND OsnovID = 97 AND Bruto = 0"),
                    {drugi->zaglavljeId}),
              Money())
        << kako;
  };
  proveri("the fill");
  // "Dodaj 97" makes the rows again with the tax taken off the other rows.
  izvrsi(QStringLiteral("DELETE FROM IOPPD WHERE OsnovID = 97 AND ZaglavljeID = ?"), {drugi->zaglavljeId});
  ASSERT_TRUE(PreracunajOsnovId97(db(), m_stope, drugi->zaglavljeId, 2, QString(), true));
  proveri("the pass");
}

// The fill writes its rows as the basis-97 pass and the completion of the
// report leave them: the same rows as when the statements do that work (a
// row typed into the month's header makes them do it, and still gets its
// own corrections), and a second pass and completion change nothing. The
// cases need every correction: the scaled bases losing their tax to the
// basis-97 rows from 2022 and keeping it before, the basis-97 row without
// net in group 297, a basis without a group, an employee outside the
// register, a header that is not the run's own (where the basis-97 row keeps
// its net before 2022), a net worked from the gross.
TEST_P(PopuniIOPPDTest, TheFillsRowsAreWhatThePassAndTheCompletionLeave) {
  struct Slucaj {
    const char* opis;
    int godina;
    bool tudjeZaglavlje;  // the month's header was made before, not by the run
    bool bezNeta;         // a line whose net is 0
  } const slucajevi[] = {
      {"2025", 2025, false, false},
      {"2021", 2021, false, false},
      {"2025 in a header made before", 2025, true, false},
      {"2025 with a line without net", 2025, false, true},
      {"2021 in a header made before", 2021, true, false},
  };
  for (const char* r : {"0001", "0002", "0003"}) radnik(r);
  radnik("0004", 2, QDate(2025, 1, 10));
  // Sick leave up to 60 days has no group of its own.
  izvrsi(QStringLiteral("UPDATE IOPPDOsnov SET KontirId = NULL WHERE OsnovID = 6"));
  int broj = 0;
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    ++broj;
    const QString godina = QString::number(s.godina);
    const QString mesec = QStringLiteral("%1").arg(broj, 2, 10, QLatin1Char('0'));
    obracun(broj, s.godina, broj);
    linijaPlate(broj, "0001", {{"Bruto", "1200"}, {"Porez", "57"}, {"Neto", "1003"}, {"BolovanjeDo60Sati", "16"}});
    linijaPlate(broj, "0002", {{"BrutoPutniTroskovi", "100"}, {"NetoPutniTroskovi", "86.80"}});
    linijaPlate(broj, "0003", {{"Neto", s.bezNeta ? "0" : "868"}});
    linijaPlate(broj, "0004", {{"BolovanjeDo60Sati", "16"}}, 2);
    linijaPlate(broj, "0099", {{"Bruto", "1500"}, {"Porez", "80"}});  // not in the register
    if (s.tudjeZaglavlje) {
      ASSERT_TRUE(NovoZaglavljeIOPPD(db(), godina, mesec).has_value());
    }
    m_tekuci.gTekuciBroj = broj;
    ASSERT_TRUE(popuni(godina.toLatin1().constData(), mesec.toLatin1().constData()).has_value())
        << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();
    const QStringList popunjeni = redovi();
    // Only the employees of the register get their basis-97 rows.
    ASSERT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Broj = ? AND OsnovID = 97"), {broj}).toInt(),
              3);
    ASSERT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Radnik = '0099' AND OsnovID = 97")).toInt(), 0);

    // The statements change nothing in them.
    const int z = vrednost(QStringLiteral("SELECT ZaglavljeID FROM Obracun0 WHERE Broj = ?"), {broj}).toInt();
    ASSERT_TRUE(PreracunajOsnovId97(db(), m_stope, z, broj, QString(), false));
    ASSERT_TRUE(DovrsiIOPPD(db(), broj, godina, mesec));
    EXPECT_EQ(redovi(), popunjeni);

    // A row typed in leaves the work to the statements: the run's rows are
    // the same, and the typed row, scaled and taxed, loses its tax from 2022.
    izvrsi(QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, Bruto, Porez, Prirez, "
                          "Neto, izvor) VALUES (?, ?, ?, '0098', 2, 500, 40, 5.20, 400, 'unos')"),
           {z, godina, mesec});
    ASSERT_TRUE(popuni(godina.toLatin1().constData(), mesec.toLatin1().constData()).has_value());
    const Money porezUnosa =
        iznos(QStringLiteral("SELECT Porez FROM IOPPD WHERE ZaglavljeID = ? AND Radnik = '0098'"), {z});
    EXPECT_EQ(porezUnosa, s.godina >= 2022 ? Money() : m("40"));
    izvrsi(QStringLiteral("DELETE FROM IOPPD WHERE Radnik = '0098'"));
    EXPECT_EQ(redovi(), popunjeni);
  }
  // The corrections the cases needed are all in the rows.
  EXPECT_EQ(vrednost(QStringLiteral("SELECT KontirId FROM IOPPD WHERE Broj = 1 AND Radnik = '0001' AND OsnovID = 6"))
                .toString(),
            QStringLiteral("206"));
  EXPECT_TRUE(vrednost(QStringLiteral("SELECT KontirId FROM IOPPD WHERE Broj = 3 AND Radnik = '0001' AND OsnovID = 6"))
                  .isNull())
      << "a header not the run's own keeps the row's group as it is";
  EXPECT_EQ(iznos(QStringLiteral("SELECT Neto FROM IOPPD WHERE Broj = 4 AND Radnik = '0003' AND OsnovID = 1")),
            m("895"))
      << "the net from the gross, after the tax the row lost: 1000 - 100 - 5";
  // The same lines keep their tax on their rows before 2022, and from 2022
  // only the tax calculated for them.
  EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Porez) FROM IOPPD WHERE Broj = 1 AND OsnovID <> 97")), Money());
  EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Porez) FROM IOPPD WHERE Broj = 2 AND OsnovID <> 97")),
            iznos(QStringLiteral("SELECT SUM(PorezObr) FROM IOPPD WHERE Broj = 1")));
  // The basis-97 row keeps its net only before 2022 in a header not the run's own.
  EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Neto) FROM IOPPD WHERE Broj < 5 AND OsnovID = 97")), Money());
  EXPECT_EQ(iznos(QStringLiteral("SELECT Neto FROM IOPPD WHERE Broj = 5 AND Radnik = '0001' AND OsnovID = 97")),
            iznos(QStringLiteral("SELECT SUM(Neto) FROM IOPPD WHERE Broj = 5 AND Radnik = '0001' AND OsnovID <> 97")));
}

// The basis-97 row belongs to the person as his other rows do: it runs from
// his hiring to his leaving, and owes no tax the run counts as paid (a new
// hire's), whether the fill writes it itself (the run's own header) or the
// statements do (a header made before).
TEST_P(PopuniIOPPDTest, TheBasis97RowKeepsThePersonsPeriodAndNoTaxTheRunCountsAsPaid) {
  radnik("0001", 1, QDate(2015, 1, 1), QDate(2025, 3, 19));  // leaves on a Wednesday
  radnik("0002", 1, QDate(2025, 3, 2));                      // hired on a Sunday
  radnik("0003", 2, QDate(2025, 3, 3));                      // a new hire, away sick for most of the month
  obracun(1, 2025, 3);
  linijaPlate(1, "0001", {{"Bruto", "1200"}, {"Porez", "57"}, {"Neto", "1003"}});
  linijaPlate(1, "0002", {{"Bruto", "1200"}, {"Porez", "57"}, {"Neto", "1003"}});
  linijaPlate(
      1, "0003",
      {{"Bruto", "2000"}, {"BolovanjeDo60Sati", "120"}, {"Porez", "150"}, {"UPlacenPorez", "150"}, {"Neto", "1710"}},
      2);
  struct Period {
    const char* radnik;
    QDate od, doDana;
  } const periodi[] = {{"0001", QDate(2025, 3, 1), QDate(2025, 3, 19)},
                       {"0002", QDate(2025, 3, 2), QDate(2025, 3, 31)},
                       {"0003", QDate(2025, 3, 3), QDate(2025, 3, 31)}};
  for (bool ranije : {false, true}) {
    SCOPED_TRACE(ranije ? "a header made before" : "the run's own header");
    izvrsi(QStringLiteral("DELETE FROM IOPPD"));
    izvrsi(QStringLiteral("UPDATE Obracun0 SET ZaglavljeID = NULL"));
    izvrsi(QStringLiteral("DELETE FROM IOPDobr"));
    if (ranije) {
      ASSERT_TRUE(NovoZaglavljeIOPPD(db(), QStringLiteral("2025"), QStringLiteral("03")).has_value());
    }
    m_tekuci.gTekuciBroj = 1;
    ASSERT_TRUE(popuni("2025", "03").has_value()) << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();
    for (const Period& p : periodi) {
      SCOPED_TRACE(p.radnik);
      ASSERT_EQ(red(p.radnik, 97).recordCount(), 1);
      Recordset rs;
      ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT OsnovID, PeriodOd, PeriodDo FROM IOPPD WHERE Radnik = ?"),
                          {QString::fromLatin1(p.radnik)}));
      for (; !rs.eof(); rs.moveNext()) {
        EXPECT_EQ(kaoDatum(rs.value(u"PeriodOd")), p.od) << "basis " << rs.integer(u"OsnovID");
        EXPECT_EQ(kaoDatum(rs.value(u"PeriodDo")), p.doDana) << "basis " << rs.integer(u"OsnovID");
      }
    }
    // The new hire's tax is counted as paid: none of her rows owes any, and
    // the others' basis-97 rows keep the tax of the scale.
    EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Porez) FROM IOPPD WHERE Radnik = '0003'")), Money());
    EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Prirez) FROM IOPPD WHERE Radnik = '0003'")), Money());
    EXPECT_GT(red("0003", 6).money(u"Bruto"), m("700"));
    EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Porez) FROM IOPPD WHERE Radnik IN ('0001', '0002')")), m("114"));
  }
}

TEST_P(PopuniIOPPDTest, UpTo2019ACrisisTaxRowCarriesTheLinesSecondTax) {
  radnik("0001");
  m_stope.gPorezStopa2 = m("15");
  for (const auto& [godina, broj] : {std::pair{2019, 1}, std::pair{2020, 2}}) {
    obracun(broj, godina, 3);
    linijaPlate(broj, "0001",
                {{"Porez", "99"}, {"Porez2", "10"}, {"OsnovicaPorez2", "234"}, {"BolovanjeDo60Sati", "16"}});
  }
  ASSERT_TRUE(popuni("2019", "03").has_value());
  Recordset krizni = red("0001", 82);
  EXPECT_EQ(krizni.money(u"Bruto"), m("234"));
  EXPECT_EQ(krizni.money(u"Porez"), m("10"));
  EXPECT_EQ(krizni.money(u"Prirez"), m("1.30"));
  EXPECT_EQ(krizni.money(u"Neto"), Money());
  // The pay and sick-leave rows share the crisis tax and carry the rest of the tax.
  EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(PorezKrizni) FROM IOPPD WHERE OsnovID IN (1, 6)")), m("10"));
  EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(Porez) FROM IOPPD WHERE OsnovID IN (1, 6)")), m("89"));

  ASSERT_TRUE(popuni("2020", "03").has_value());
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Godina = '2020' AND OsnovID = 82")).toInt(), 0);
  EXPECT_EQ(iznos(QStringLiteral("SELECT SUM(PorezKrizni) FROM IOPPD WHERE Godina = '2020'")), Money());
}

TEST_P(PopuniIOPPDTest, AServerDatabaseWithAFillOfItsOwnGetsTheWholeWork) {
  radnik("0001");
  obracun(1, 2025, 3);
  linijaPlate(1, "0001");
  const bool server = kind() == DbKind::Server;
  if (server)
    izvrsi(
        QStringLiteral("CREATE FUNCTION IOPPDPopuni(b integer) RETURNS void AS "
                       "'UPDATE Obracun0 SET ZaglavljeID = 77 WHERE Broj = b' LANGUAGE sql"));
  // The run selected in the main window.
  m_tekuci.gTekuciBroj = 1;
  const std::optional<RezultatPopune> r = popuni("2025", "03");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->zaglavljeId == 77, server);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD")).toInt() == 0, server);
}

ORSEK_ON_EVERY_DATABASE(PopuniIOPPDTest);

}  // namespace
}  // namespace orsek
