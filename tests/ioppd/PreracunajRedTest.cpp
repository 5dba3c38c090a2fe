/*
 * Checks against a database how one row of the IOPPD report is recalculated, and how an employee's
 * basis-97 row gathers the sums and the progressive tax of his scaled rows. The fixture prepares a
 * header, a run and an employee; a test then builds a row in memory, saves it if it should count
 * as already stored, and calls the code under test. Results appear both in the row passed in and
 * in the IOPPD table, and a row never saved stays out of the basis-97 sums. The expected taxes
 * follow the scale of nothing to 700, 9 % to 1000 and 15 % above, so 1100 gives 27 + 15 = 42.
 */
#include "IOPPDTestPomoc.h"
#include "ioppd/PopuniIOPPD.h"
#include "ioppd/PreracunajOsnovId97.h"
#include "ioppd/PreracunajRed.h"

namespace orsek {
namespace {

using test::m;

// Every test starts with basis 30, one header for March 2022, employee 0001 in the register and
// run 1. Tests that need another year, run or employee add them on top of this.
class PreracunajRedTest : public test::IOPPDBaza {
 protected:
  void SetUp() override {
    IOPPDBaza::SetUp();
    // A fatal failure in the base's SetUp leaves that function alone, so without this check the
    // inserts below would run on a database that was not set up.
    if (HasFatalFailure()) return;
    // A scaled basis with contributions of 15.5 %.
    izvrsi(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, PIO, Zdravstvo, Nezaposleni, Porez, Skaliran) "
                          "VALUES (30, 'Skalirani', 0.15, 0, 0.005, 0.09, ?)"),
           {true});
    izvrsi(QStringLiteral("INSERT INTO IOPDobr (Godina, Mjesec) VALUES ('2022', '03')"));
    // The database numbers the header, so the number is read back; the rows saved and the contexts
    // built later must carry it.
    m_z = vrednost(QStringLiteral("SELECT ZaglavljeID FROM IOPDobr")).toInt();
    radnik("0001");
    obracun(1, 2022, 3);
  }
  // Tests that change m_stope or m_podesavanja build their context after the change, so that the
  // row is worked with the new rates.
  KontekstReda kontekst() { return {db(), m_stope, m_podesavanja, m_z, 2022, 2022, 1, false}; }
  // Reads the table anew at each call. A set loaded earlier does not know a basis inserted since,
  // and a failed load ends the test through value().
  OsnoviIsplate osnovi() { return UcitajOsnoveIsplate(db()).value(); }
  // Fills in just the row's identity and its gross. The tax, contributions and net keep their
  // initial values until a test sets them or PreracunajRed works them out.
  RedIOPPD noviRed(int osnov, const char* bruto) {
    RedIOPPD r;
    r.ZaglavljeID = m_z;
    r.Godina = QStringLiteral("2022");
    r.Mjesec = QStringLiteral("03");
    r.Radnik = QStringLiteral("0001");
    r.OsnovID = osnov;
    r.Bruto = m(bruto);
    return r;
  }
  // Stores the row under run 1 and March 2022, whatever month the row itself names. The
  // contributions and the surtax are not written, so a test that depends on them cannot take them
  // from a row saved here.
  void upisi(const RedIOPPD& r) {
    izvrsi(QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, Bruto, Porez, PorezObr, "
                          "Neto, Broj) VALUES (?, '2022', '03', ?, ?, ?, ?, ?, ?, 1)"),
           {r.ZaglavljeID, r.Radnik, r.OsnovID, r.Bruto.toSqlValue(), r.Porez.toSqlValue(), r.PorezObr.toSqlValue(),
            r.Neto.toSqlValue()});
  }
  int m_z = 0;
};

// Goes both ways with the same figures: the gross found from a net, put through PreracunajRed,
// must give that net back.
TEST_P(PreracunajRedTest, TheGrossFromANetIsTheInverseOfTheRowsNet) {
  const KontekstReda kt = kontekst();
  const OsnoviIsplate o = osnovi();
  struct Slucaj {
    const char *neto, *bruto;
  };
  // One case for each part of the scale, at 15.5 % contributions: 700 - 108.50 = 591.50 with no
  // tax, 1000 - 155 - 27 = 818, and 1100 - 170.50 - 42 = 887.50.
  for (const Slucaj& s : {Slucaj{"591.50", "700"}, Slucaj{"818", "1000"}, Slucaj{"887.50", "1100"}}) {
    EXPECT_EQ(BrutoIzNeta(kt, o, m(s.neto), 30, nullptr), m(s.bruto)) << s.neto;
    RedIOPPD r = noviRed(30, s.bruto);
    ASSERT_TRUE(PreracunajRed(kt, o, r)) << db().lastErrorText().toStdString();
    EXPECT_EQ(r.Neto, m(s.neto)) << s.bruto;
  }
  // The flat rule: 670 net at 24 % contributions and 9 % tax.
  izvrsi(
      QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, PIO, Zdravstvo, Nezaposleni, Porez) "
                     "VALUES (47, 'Autorski', 0.15, 0.085, 0.005, 0.09)"));
  // The bases are loaded again because o was read before basis 47 existed. That basis leaves
  // Skaliran unset, so the tax is 9 % of the whole gross: 1000 - 240 - 90 = 670.
  EXPECT_EQ(BrutoIzNeta(kt, osnovi(), m("670"), 47, nullptr), m("1000"));
  EXPECT_EQ(BrutoIzNeta(kt, o, Money(), 30, nullptr), Money());
  // A basis missing from the table gives no gross at all, which the caller must tell apart from
  // the zero that a zero net gives.
  EXPECT_FALSE(BrutoIzNeta(kt, o, m("100"), 55, nullptr).has_value());
}

TEST_P(PreracunajRedTest, TheProgressiveTaxIsWorkedOnTheEmployeesScaledRowsAndCarriedByBasis97) {
  const KontekstReda kt = kontekst();
  const OsnoviIsplate o = osnovi();
  struct Slucaj {
    const char *bruto, *porez;
  };
  // The tax of 1200 is 9 % of the 300 between 700 and 1000, which is 27, plus 15 % of the 200
  // above, which is 30. With no other scaled row stored, the row carries the whole tax itself.
  for (const Slucaj& s : {Slucaj{"700", "0"}, Slucaj{"1000", "27"}, Slucaj{"1200", "57"}}) {
    RedIOPPD r = noviRed(1, s.bruto);
    ASSERT_TRUE(PreracunajRed(kt, o, r));
    EXPECT_EQ(r.Porez, m(s.porez)) << s.bruto;
    EXPECT_EQ(r.PorezObr, m(s.porez)) << s.bruto;
    // The surtax is a share of the tax and not of the gross: 13 % of 27 is 3.51 and of 57 is 7.41.
    EXPECT_EQ(r.Prirez, m(s.porez).percent(m("13")).rounded(2)) << "the municipality's surtax";
  }
  // Another scaled row of 1000 with its tax of 27: this row of 200 is worked
  // the rest, and leaves it to the employee's basis-97 row with its surtax.
  RedIOPPD drugi = noviRed(6, "1000");
  drugi.Porez = drugi.PorezObr = m("27");
  // 1000 less 10.5 % contributions and the tax of 27.
  drugi.Neto = m("868");
  // It has to be in the table before the next recalculation, which finds the employee's other
  // scaled rows there.
  upisi(drugi);
  RedIOPPD r = noviRed(1, "200");
  ASSERT_TRUE(PreracunajRed(kt, o, r));
  // Together the two rows make 1200, taxed 57; the other row already has 27 of it, so 30 is left
  // for this one. PorezObr states that amount while Porez and Prirez stay at zero, because the
  // basis-97 row carries them.
  EXPECT_EQ(r.PorezObr, m("30"));
  EXPECT_EQ(r.Porez, Money());
  EXPECT_EQ(r.Prirez, Money());
  // The recalculation rebuilt the employee's basis-97 row from the rows saved.
  EXPECT_EQ(iznos(QStringLiteral("SELECT Bruto FROM IOPPD WHERE OsnovID = 97")), m("1000"));
  EXPECT_EQ(iznos(QStringLiteral("SELECT Porez FROM IOPPD WHERE OsnovID = 97")), m("27"));
  EXPECT_EQ(iznos(QStringLiteral("SELECT Prirez FROM IOPPD WHERE OsnovID = 97")), m("3.51"))
      << "the municipality's surtax, as on the employee's other rows";

  // Fixed rules and an unknown basis.
  RedIOPPD nepoznat = noviRed(55, "100");
  // Here an unknown basis is no error: the call succeeds and the net is zero, unlike BrutoIzNeta,
  // which gives no value for the same basis.
  ASSERT_TRUE(PreracunajRed(kt, o, nepoznat));
  EXPECT_EQ(nepoznat.Neto, Money());
  RedIOPPD nula = noviRed(1, "0");
  // Amounts left from an earlier state of the row, which a gross of zero must clear and not keep.
  nula.Porez = nula.PorezObr = nula.Neto = m("5");
  ASSERT_TRUE(PreracunajRed(kt, o, nula));
  EXPECT_EQ(nula.Porez, Money());
  EXPECT_EQ(nula.PorezObr, Money());
  EXPECT_EQ(nula.Neto, Money());
}

// A new company's scale starts its second band at 700.01: a recalculated row
// of 728.06 states the 2.52 a line of that pay withholds (9 % of 28.05), not
// 9 % of 28.06.
TEST_P(PreracunajRedTest, ARowIsTaxedFromTheBandEdgeTheLinesAreTaxedFrom) {
  // Set before kontekst() is called. 9 % of 28.05 is 2.5245 and rounds to 2.52, while 9 % of 28.06
  // is 2.5254 and would round to 2.53, so one cent tells the two band edges apart.
  m_stope.gPorezDonjaGranica = m("700.01");
  RedIOPPD r = noviRed(1, "728.06");
  ASSERT_TRUE(PreracunajRed(kontekst(), osnovi(), r)) << db().lastErrorText().toStdString();
  EXPECT_EQ(r.PorezObr, m("2.52"));
  EXPECT_EQ(r.Porez, m("2.52"));
}

// Each employee of the register whose scaled rows together pass the
// tax-free amount gets one basis-97 row of their sums, with his identity;
// rows of other bases do not count, nor does an employee outside the register.
TEST_P(PreracunajRedTest, Basis97RowsSumEachEmployeesScaledRows) {
  radnik("0002");
  radnik("0004");
  struct Red {
    const char* radnik;
    int osnov;
    const char *bruto, *neto;
  };
  // Employee 0001 has 600 + 500 = 1100, his 900 on basis 42 being left out. 0003 was never added
  // to the register, and 0004 reaches just 600, below the tax-free 700.
  const Red redovi[] = {{"0001", 1, "600", "500"},   {"0001", 30, "500", "400"},  {"0001", 42, "900", "800"},
                        {"0002", 6, "1200", "1000"}, {"0003", 1, "1500", "1300"}, {"0004", 1, "300", "250"},
                        {"0004", 6, "300", "250"}};
  for (const Red& r : redovi) {
    RedIOPPD red = noviRed(r.osnov, r.bruto);
    red.Radnik = QString::fromLatin1(r.radnik);
    red.Neto = m(r.neto);
    upisi(red);
  }
  ASSERT_TRUE(PreracunajOsnovId97(db(), m_stope, m_z, 1, QString(), false)) << db().lastErrorText().toStdString();
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT Radnik, Bruto, Neto, Porez, PIB, PrezimeIIme FROM IOPPD "
                                           "WHERE OsnovID = 97 ORDER BY Radnik")));
  QStringList nadjeno;
  for (; !rs.eof(); rs.moveNext())
    nadjeno << QStringList{rs.text(u"Radnik"),
                           rs.money(u"Bruto").toSqlText(),
                           rs.money(u"Neto").toSqlText(),
                           rs.money(u"Porez").toSqlText(),
                           rs.text(u"PIB"),
                           rs.text(u"PrezimeIIme")}
                   .join(u'|');
  // The rows were saved with no tax, so 42 and 57 come from the scale applied to the summed gross
  // and not from adding up stored taxes.
  EXPECT_EQ(nadjeno, (QStringList{QStringLiteral("0001|1100.0000|900.0000|42.0000|1234567890123|Petrović Ana"),
                                  QStringLiteral("0002|1200.0000|1000.0000|57.0000|1234567890123|Petrović Ana")}));
}

// A new basis-97 row carries the header's month, the run's period and
// number, the basis's group and zeros for the contributions, each stored in
// the same form as before (on SQLite, the same storage class per column).
TEST_P(PreracunajRedTest, ANewBasis97RowIsWrittenWhole) {
  upisi(noviRed(1, "1100"));
  ASSERT_TRUE(PreracunajOsnovId97(db(), m_stope, m_z, 1, QString(), false)) << db().lastErrorText().toStdString();
  const QStringList kolone =
      QStringLiteral(
          "ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, PIB, PrezimeIIme, PeriodOd, PeriodDo, Bruto, Porez, PIO, "
          "Zdravstvo, Nezaposleni, PPIO, PZdravstvo, PNezaposleni, PFondRada, Prirez, Neto, Broj, Status, izvor, "
          "KontirId")
          .split(QStringLiteral(", "));
  QStringList izrazi;
  // The server shows its values as text. SQLite may store the same number as an integer or a real,
  // so its storage class is put in front of the value to catch a change of form.
  for (const QString& k : kolone)
    izrazi << (db().kind() == DbKind::Server ? QStringLiteral("CAST(%1 AS TEXT)").arg(k)
                                             : QStringLiteral("typeof(%1) || ':' || %1").arg(k));
  Recordset rs;
  ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT ") + izrazi.join(QStringLiteral(", ")) +
                                QStringLiteral(" FROM IOPPD WHERE OsnovID = 97")));
  ASSERT_FALSE(rs.eof());
  QStringList red;
  for (int i = 0; i < kolone.size(); ++i) red << kolone[i] + u'=' + rs.value(i).toString();
  // On SQLite 1100 and 42 are integers but the surtax, 13 % of 42, is the real 5.46. Neto is 0
  // because the row summed was saved without a net.
  const char* ocekivano =
      db().kind() == DbKind::Server
          ? "ZaglavljeID=1 Godina=2022 Mjesec=03 Radnik=0001 OsnovID=97 PIB=1234567890123 PrezimeIIme=Petrović Ana "
            "PeriodOd=2022-03-01 00:00:00 PeriodDo=2022-03-31 00:00:00 Bruto=1100.00 Porez=42.00 PIO=0.00 "
            "Zdravstvo=0.00 Nezaposleni=0.00 PPIO=0.00 PZdravstvo=0.00 PNezaposleni=0.00 PFondRada=0.00 Prirez=5.46 "
            "Neto=0.00 Broj=1 Status=1 izvor=obracun KontirId=297"
          : "ZaglavljeID=integer:1 Godina=text:2022 Mjesec=text:03 Radnik=text:0001 OsnovID=integer:97 "
            "PIB=text:1234567890123 PrezimeIIme=text:Petrović Ana PeriodOd=text:2022-03-01 00:00:00 "
            "PeriodDo=text:2022-03-31 00:00:00 Bruto=integer:1100 Porez=integer:42 PIO=integer:0 Zdravstvo=integer:0 "
            "Nezaposleni=integer:0 PPIO=integer:0 PZdravstvo=integer:0 PNezaposleni=integer:0 PFondRada=integer:0 "
            "Prirez=real:5.46 Neto=integer:0 Broj=integer:1 Status=integer:1 izvor=text:obracun KontirId=text:297";
  EXPECT_EQ(red.join(u' ').toStdString(), std::string(ocekivano));
  rs.moveNext();
  EXPECT_TRUE(rs.eof());
}

// An employee outside the register gets no basis-97 row of his own, but one
// he already has is still brought to his sums, and taking the tax off the
// scaled bases reaches his rows too.
TEST_P(PreracunajRedTest, AnEmployeeOutsideTheRegisterKeepsHisBasis97RowAndLosesTheScaledTax) {
  struct Red {
    const char* radnik;
    int osnov;
    const char *bruto, *neto, *porez;
  };
  // 0003 has a stale basis-97 row, 0005 none; neither is in the register.
  const Red redovi[] = {
      {"0003", 1, "1500", "1300", "80"}, {"0003", 97, "1", "1", "1"}, {"0005", 1, "1400", "1200", "70"}};
  for (const Red& r : redovi) {
    RedIOPPD red = noviRed(r.osnov, r.bruto);
    red.Radnik = QString::fromLatin1(r.radnik);
    red.Neto = m(r.neto);
    red.Porez = m(r.porez);
    upisi(red);
  }
  // Counts the employee's basis-97 rows, so that a missing row can be told from one with zero
  // amounts.
  const auto red97 = [&](const char* radnik) {
    return vrednost(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE OsnovID = 97 AND Radnik = ?"),
                    {QString::fromLatin1(radnik)})
        .toInt();
  };
  ASSERT_TRUE(PreracunajOsnovId97(db(), m_stope, m_z, 1, QString(), false)) << db().lastErrorText().toStdString();
  EXPECT_EQ(iznos(QStringLiteral("SELECT Bruto FROM IOPPD WHERE OsnovID = 97 AND Radnik = '0003'")), m("1500"));
  EXPECT_EQ(iznos(QStringLiteral("SELECT Neto FROM IOPPD WHERE OsnovID = 97 AND Radnik = '0003'")), m("1300"));
  EXPECT_EQ(red97("0005"), 0);
  // With the last argument false the scaled row keeps its own tax; the call below with true sets
  // it to zero.
  EXPECT_EQ(iznos(QStringLiteral("SELECT Porez FROM IOPPD WHERE OsnovID = 1 AND Radnik = '0005'")), m("70"));

  ASSERT_TRUE(PreracunajOsnovId97(db(), m_stope, m_z, 1, QString(), true)) << db().lastErrorText().toStdString();
  for (const char* radnik : {"0003", "0005"})
    EXPECT_EQ(iznos(QStringLiteral("SELECT Porez FROM IOPPD WHERE OsnovID = 1 AND Radnik = ?"),
                    {QString::fromLatin1(radnik)}),
              Money())
        << radnik;
  EXPECT_EQ(red97("0005"), 0);
}

TEST_P(PreracunajRedTest, RecalculatingAFilledRowNobodyChangedGivesTheFillsAmounts) {
  // Removes the fixture's header, so m_z no longer points at one; the row and the context below
  // take the number the fill returns.
  izvrsi(QStringLiteral("DELETE FROM IOPDobr"));
  radnik("0002");
  obracun(2, 2025, 3);
  // The line adds up: 1200 - 120 - 6 - 57 = 1017.
  linija(2, "0002",
         {{"Fond", "176"},
          {"Bruto", "1200"},
          {"Porez", "57"},
          {"PioIznos", "120"},
          {"NezaposleniIznos", "6"},
          {"Nezaposleni_posl_izn", "6"},
          {"Neto", "1017"}});
  const KontekstPopune kp{db(), m_stope, m_podesavanja, m_tekuci.gTekuciBroj, m_pitanja};
  const std::optional<RezultatPopune> p = PopuniIOPPD(kp, QStringLiteral("2025"), QStringLiteral("03"), false);
  ASSERT_TRUE(p.has_value()) << m_pitanja.tekstovi(Vrsta::Pitanje).join(u'\n').toStdString();
  Recordset rs = red("0002", 1);
  RedIOPPD r = noviRed(1, "1200");
  r.Radnik = QStringLiteral("0002");
  r.ZaglavljeID = p->zaglavljeId;
  KontekstReda kt{db(), m_stope, m_podesavanja, p->zaglavljeId, 2025, 2025, 2, false};
  // The fill has already stored this employee's row of the same basis. Counting it as another
  // scaled row beside r would tax 2400 in place of 1200.
  ASSERT_TRUE(PreracunajRed(kt, osnovi(), r));
  // Inside the loop iznos is the recalculated amount and hides the fixture's function of that
  // name.
  for (const auto& [polje, iznos] :
       {std::pair{u"Porez", r.Porez}, std::pair{u"PIO", r.PIO}, std::pair{u"Nezaposleni", r.Nezaposleni},
        std::pair{u"PNezaposleni", r.PNezaposleni}, std::pair{u"Prirez", r.Prirez},
        std::pair{u"PFondRada", r.PFondRada}, std::pair{u"Neto", r.Neto}})
    EXPECT_EQ(iznos, rs.money(polje)) << QString::fromUtf16(polje).toStdString();
}

TEST_P(PreracunajRedTest, UpTo2019EditingAPayRowRebuildsTheEmployeesCrisisTaxRow) {
  izvrsi(QStringLiteral("UPDATE IOPPDOsnov SET Porez = 0.15 WHERE OsnovID = 82"));
  // A stored crisis row with a gross of 1, so the amounts checked below can come only from the
  // rebuild.
  upisi(noviRed(82, "1"));
  // Equals the rate just given to basis 82, so 15 % of 234 is 35.10 whichever of the two is
  // applied.
  m_stope.gPorezStopa2 = m("15");
  m_podesavanja.gPorezKrizniOdbiOdNeta = true;
  KontekstReda kt{db(), m_stope, m_podesavanja, m_z, 2019, 2019, 1, false};
  RedIOPPD r = noviRed(1, "1000");
  ASSERT_TRUE(PreracunajRed(kt, osnovi(), r));
  Recordset krizni = red("0001", 82);
  EXPECT_EQ(krizni.money(u"Bruto"), m("234"));
  EXPECT_EQ(krizni.money(u"BrutoKrizni"), m("234"));
  EXPECT_EQ(krizni.money(u"Porez"), m("35.10"));
  EXPECT_EQ(krizni.money(u"PorezKrizni"), m("35.10"));
  // Flat tax before 2022; the crisis tax comes off the net when the option says so.
  EXPECT_EQ(r.Porez, m("90"));
  EXPECT_EQ(r.Neto, m("1000") - m("100") - m("5") - m("90") - m("35.10"));
}

ORSEK_ON_EVERY_DATABASE(PreracunajRedTest);

}  // namespace
}  // namespace orsek
