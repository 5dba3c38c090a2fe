#include "calculation/ObracunajRadnika.h"

#include "ObracunTestPomoc.h"
#include "calculation/IznosiIzSati.h"
#include "calculation/NetoBruto.h"
#include "calculation/TabeleObracuna.h"
#include "foundation/Recordset.h"
#include "support/DatabaseTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace orsek {
namespace {

using test::novac;

// The line calculation with the rates of October 2024 (employee 10 % + 0.5 %,
// the 2022 tax scale 700 / 700.01 / 1000 at 0, 9 and 15 %) in a 2024 run.
class ObracunLinije : public ::testing::Test {
 protected:
  KontekstObracuna kontekst() const {
    return KontekstObracuna{m_stope, m_podesavanja, m_tekuci, m_isplataZaglavlja, m_radnaGodina, m_bolovanje};
  }

  // A line of a full month at coefficient 1 with the employee rates of 2024
  // and regular work `redovanRad`; everything else 0.
  static LinijaObracuna linija(const char* redovanRad) {
    LinijaObracuna l;
    l.Radnik = QStringLiteral("0001");
    l.Koeficijent = novac("1");
    l.Fond = novac("176");
    l.RedovanRad = novac(redovanRad);
    l.PIO = novac("10");
    l.Nezaposleni = novac("0.5");
    l.Pio_posl = novac("5.5");
    l.Nezaposleni_posl = novac("0.5");
    return l;
  }

  bool obracunaj(LinijaObracuna& l, QStringList* upozorenja = nullptr) {
    return ObracunajRadnika(l, kontekst(), upozorenja);
  }

  Podesavanja m_podesavanja = test::podrazumevanaPodesavanja();
  Stope m_stope = test::stopeOktobar2024(m_podesavanja);
  TekuciObracun m_tekuci = test::obracun("2024", "10");
  int m_isplataZaglavlja = 1;
  QString m_radnaGodina = QStringLiteral("2024");
  StopeBolovanja m_bolovanje{{novac("5.5"), novac("0")}, {novac("5.5"), novac("0")}, {novac("5.5"), novac("0")}};
};

struct NetoNaknada {
  Money LinijaObracuna::*polje;
  const char* ime;
};

struct SlucajPoreza {
  const char* ukupno;
  const char* granica;
  const char* stopa;
  const char* fiksno;
  const char* porez;
};

TEST_F(ObracunLinije, BracketMethodFrom2022) {
  const SlucajPoreza slucajevi[] = {
      {"650", "0", "0", "0", "0"},
      {"700", "700", "0", "0", "0"},
      {"700.01", "700", "0", "0", "0"},  // the lower limit still belongs to the tax-free row
      {"850", "700.01", "9", "0", "13.50"},
      {"1000", "700.01", "9", "0", "27.00"},  // the upper limit belongs to the middle bracket
      {"1200", "1000", "15", "27.00", "57.00"},
  };
  for (const SlucajPoreza& s : slucajevi) {
    LinijaObracuna l = linija(s.ukupno);
    ASSERT_TRUE(obracunaj(l)) << s.ukupno;
    EXPECT_EQ(l.Ukupno, novac(s.ukupno));
    EXPECT_EQ(l.Granica, novac(s.granica)) << s.ukupno;
    EXPECT_EQ(l.StopaPoreza, novac(s.stopa)) << s.ukupno;
    EXPECT_EQ(l.PorezFiksno, novac(s.fiksno)) << s.ukupno;
    EXPECT_EQ(l.Porez, novac(s.porez)) << s.ukupno;
  }
}

struct SlucajKriznog {
  const char* opis;
  const char* ukupno;
  const char* krizna;  // gPorezStopa2
  const char* granica;
  const char* osnovica2;
  const char* porez2;
  const char* porez;
};

TEST_F(ObracunLinije, TwoRateMethodBefore2022) {
  m_stope = test::stope2021(m_podesavanja);
  m_tekuci = test::obracun("2021", "06");
  const SlucajKriznog slucajevi[] = {
      {"at the limit: no crisis tax", "766", "6", "0", "0", "0", "68.94"},
      {"above the limit", "1000", "6", "766", "234", "14.04", "104.04"},
      {"no crisis rate", "1000", "0", "0", "0", "0", "90.00"},
      // Totals above a million are taxed like any other.
      {"above a million", "1500000", "6", "766", "1499234", "89954.04", "224954.04"},
      {"negative total", "-100", "6", "0", "0", "0", "0"},
  };
  for (const SlucajKriznog& s : slucajevi) {
    m_stope.gPorezStopa2 = novac(s.krizna);
    LinijaObracuna l = linija(s.ukupno);
    l.PorezFiksno = novac("12345");  // a stale value never becomes the tax
    ASSERT_TRUE(obracunaj(l)) << s.opis;
    EXPECT_EQ(l.Granica, novac(s.granica)) << s.opis;
    EXPECT_EQ(l.OsnovicaPorez2, novac(s.osnovica2)) << s.opis;
    EXPECT_EQ(l.Porez2, novac(s.porez2)) << s.opis;
    EXPECT_EQ(l.Porez, novac(s.porez)) << s.opis;
  }
}

TEST_F(ObracunLinije, YearBefore2022WithoutCrisisLimitUsesTheBrackets) {
  m_tekuci = test::obracun("2021", "06");
  m_podesavanja.gOsnovicaBrutoKrizni = Money();
  LinijaObracuna l = linija("1200");
  l.StopaPoreza2 = novac("6");  // the bracket method leaves the crisis columns alone
  ASSERT_TRUE(obracunaj(l));
  EXPECT_EQ(l.Granica, novac("1000"));
  EXPECT_EQ(l.Porez, novac("57.00"));
  EXPECT_EQ(l.StopaPoreza2, novac("6"));
}

struct SlucajPlacenog {
  const char* opis;
  int status;
  const char* radnaGodina;
  const char* uplaceno;  // before the calculation
  const char* porez;     // after it
  const char* uplacenoPosle;
};

TEST_F(ObracunLinije, TaxNeverBelowTaxPaidAndNewHireRecordsIt) {
  // A total of 1200 computes a tax of 57.00.
  const SlucajPlacenog slucajevi[] = {
      {"paid above computed", 1, "2024", "70", "70", "70"},
      {"paid below computed", 1, "2024", "20", "57.00", "20"},
      {"new hire from 2012", 2, "2013", "0", "57.00", "57.00"},
      {"new hire before 2012", 2, "2011", "0", "57.00", "45.60"},
      {"new hire, no working year", 2, "", "0", "57.00", "45.60"},
      // A new hire's tax paid is a result of her last calculation, not a
      // tax she paid: it holds up nothing.
      {"new hire, tax paid of before", 2, "2013", "70", "57.00", "57.00"},
  };
  for (const SlucajPlacenog& s : slucajevi) {
    m_radnaGodina = QString::fromLatin1(s.radnaGodina);
    LinijaObracuna l = linija("1200");
    l.Status = s.status;
    l.UPlacenPorez = novac(s.uplaceno);
    ASSERT_TRUE(obracunaj(l)) << s.opis;
    EXPECT_EQ(l.Porez, novac(s.porez)) << s.opis;
    EXPECT_EQ(l.UPlacenPorez, novac(s.uplacenoPosle)) << s.opis;
  }
}

TEST_F(ObracunLinije, ANewHiresTaxPaidFollowsHerLinesOwnTax) {
  // Calculated again after her pay fell, a new hire's line takes the tax of
  // its own total, and a line left with no pay nets 0, not less.
  for (const auto& [godina, prvo, uplaceno2] :
       {std::tuple{"2013", "57.00", "13.50"}, std::tuple{"", "45.60", "10.80"}}) {
    m_radnaGodina = QString::fromLatin1(godina);
    LinijaObracuna l = linija("1200");
    l.Status = 2;
    ASSERT_TRUE(obracunaj(l));
    EXPECT_EQ(l.UPlacenPorez, novac(prvo)) << godina;
    l.RedovanRad = novac("850");  // fewer hours: the tax falls to 13.50
    ASSERT_TRUE(obracunaj(l));
    EXPECT_EQ(l.Porez, novac("13.50")) << godina;
    EXPECT_EQ(l.UPlacenPorez, novac(uplaceno2)) << godina;
    EXPECT_EQ(l.Neto, novac("850") - l.Doprinosi - novac("13.50")) << godina;
    l.RedovanRad = Money();
    ASSERT_TRUE(obracunaj(l));
    EXPECT_EQ(l.Porez, Money()) << godina;
    EXPECT_EQ(l.UPlacenPorez, Money()) << godina;
    EXPECT_EQ(l.Neto, Money()) << godina;
  }
}

TEST_F(ObracunLinije, ALaterRunsLineIsTaxedOnTheMonthsPay) {
  // The month's earlier pay KumulativPre and the line's own total: the line
  // pays the scale's tax of both less the tax of the earlier pay, and shows
  // the band the month reached.
  struct Slucaj {
    const char* opis;
    const char* ranije;
    const char* ukupno;
    int status;
    const char* granica;
    const char* stopa;
    const char* porez;
  };
  const Slucaj slucajevi[] = {
      {"a single run", "0", "1200", 1, "1000", "15", "57.00"},
      {"a bonus in the top band", "1177.19", "150", 1, "1000", "15", "22.50"},
      {"a bonus in the middle band", "800", "150", 1, "700.01", "9", "13.50"},
      {"a bonus into the middle band", "650", "150", 1, "700.01", "9", "9.00"},
      {"still tax-free", "500", "150", 1, "0", "0", "0"},
      {"a month of a new hire: her own total", "1177.19", "150", 2, "0", "0", "0"},
      {"a correction that lowers the month returns no tax", "1177.19", "-100", 1, "1000", "15", "0"},
  };
  for (const Slucaj& s : slucajevi) {
    LinijaObracuna l = linija(s.ukupno);
    l.KumulativPre = novac(s.ranije);
    l.Status = s.status;
    ASSERT_TRUE(obracunaj(l)) << s.opis;
    EXPECT_EQ(l.Granica, novac(s.granica)) << s.opis;
    EXPECT_EQ(l.StopaPoreza, novac(s.stopa)) << s.opis;
    EXPECT_EQ(l.Porez, novac(s.porez)) << s.opis;
    EXPECT_EQ(l.Neto, (l.Ukupno - l.Doprinosi - l.Porez).rounded(2)) << s.opis;
  }

  // On either scale, a month paid in two runs pays the tax of its whole pay
  // to the cent, wherever its runs fall.
  struct Godina {
    const char* godina;
    Stope stope;
  };
  const Godina godine[] = {{"2024", m_stope}, {"2021", test::stope2021(m_podesavanja)}};
  const char* const iznosi[] = {"0.01", "150",    "450",  "699.99",  "700", "700.01",
                                "850",  "999.99", "1000", "1000.01", "2500"};
  for (const Godina& g : godine) {
    m_stope = g.stope;
    m_tekuci = test::obracun(g.godina, "10");
    for (const char* prvi : iznosi) {
      for (const char* drugi : iznosi) {
        LinijaObracuna ranija = linija(prvi), mesec = linija(prvi), kasnija = linija(drugi);
        mesec.RedovanRad += novac(drugi);
        kasnija.KumulativPre = novac(prvi);
        ASSERT_TRUE(obracunaj(ranija) && obracunaj(mesec) && obracunaj(kasnija));
        EXPECT_EQ(ranija.Porez + kasnija.Porez, mesec.Porez) << g.godina << ": " << prvi << " + " << drugi;
      }
    }
  }
}

struct SlucajLinije {
  const char* redovanRad;
  const char* porez;
  const char* pio;
  const char* nezaposleni;
  const char* doprinosi;
  const char* neto;
};

TEST_F(ObracunLinije, ContributionsAndNet) {
  const SlucajLinije slucajevi[] = {
      {"800", "9.00", "80.00", "4.00", "84.00", "707.00"},
      {"1000", "27.00", "100.00", "5.00", "105.00", "868.00"},
      // Each contribution is rounded before the sum: 33.333 and 1.66665.
      {"333.33", "0", "33.33", "1.67", "35.00", "298.33"},
  };
  for (const SlucajLinije& s : slucajevi) {
    LinijaObracuna l = linija(s.redovanRad);
    ASSERT_TRUE(obracunaj(l)) << s.redovanRad;
    EXPECT_EQ(l.Ukupno, novac(s.redovanRad));
    EXPECT_EQ(l.Bruto, novac(s.redovanRad));
    EXPECT_EQ(l.Porez, novac(s.porez)) << s.redovanRad;
    EXPECT_EQ(l.PioIznos, novac(s.pio)) << s.redovanRad;
    EXPECT_EQ(l.ZdravstvoIznos, Money());
    EXPECT_EQ(l.NezaposleniIznos, novac(s.nezaposleni)) << s.redovanRad;
    EXPECT_EQ(l.Doprinosi, novac(s.doprinosi)) << s.redovanRad;
    EXPECT_EQ(l.Neto, novac(s.neto)) << s.redovanRad;
  }
}

TEST_F(ObracunLinije, ANetIsPaidInWholeCentsANewHiresToo) {
  for (const auto& [status, neto] : {std::pair{1, "868.09"}, std::pair{2, "868.09"}}) {
    LinijaObracuna l = linija("1000");
    l.Ucinak = novac("0.1234");  // an unrounded performance amount is paid in whole cents
    l.Status = status;
    ASSERT_TRUE(obracunaj(l));
    EXPECT_EQ(l.Ucinak, novac("0.12"));
    EXPECT_EQ(l.Ukupno, novac("1000.12"));
    EXPECT_EQ(l.Bruto, novac("1000.12"));
    EXPECT_EQ(l.Porez, novac("27.02"));
    EXPECT_EQ(l.Doprinosi, novac("105.01"));
    EXPECT_EQ(l.Neto, novac(neto)) << status;
  }
}

// Parts of the gross written with more than two decimals (a split to three
// decimals, a converted net, a percentage of the base): every amount the line
// stores is whole cents, the parts add up to the gross, and the gross less the
// tax and the employee contributions is the net to the cent.
TEST_F(ObracunLinije, EveryAmountIsWholeCentsAndTheLineAddsUp) {
  struct Slucaj {
    const char* opis;
    int status;
    const char *redovanRad, *praznik, *bolovanje, *topliObrok, *ucinakPr, *razlika;
    const char* bruto;
  };
  const Slucaj slucajevi[] = {
      {"a split to three decimals ending on a half cent", 1, "1393.421", "66.354", "0", "0", "0", "0", "1459.77"},
      {"start earnings and a percentage of the base", 1, "800.4444", "0", "0", "63.959", "3.3", "0", "892.93"},
      {"sick leave and the difference to the minimum", 1, "500.005", "0", "120.3333", "0", "0", "35.195", "655.53"},
      {"a new hire", 2, "1393.421", "66.354", "0", "0", "0", "0", "1459.77"},
  };
  const auto centi = [](const Money& m) { return m.rounded(2) == m; };
  for (const Slucaj& c : slucajevi) {
    LinijaObracuna l = linija(c.redovanRad);
    l.Status = c.status;
    l.Praznik = novac(c.praznik);
    l.BolovanjeDo60 = novac(c.bolovanje);
    l.BrutoTopliObrok = novac(c.topliObrok);
    l.UcinakPr = novac(c.ucinakPr);
    l.RazlikaDoMinimalca = novac(c.razlika);
    ASSERT_TRUE(obracunaj(l)) << c.opis;
    for (const KolonaIznosaLinije& k : KoloneIznosaLinije())
      EXPECT_TRUE(centi(l.*k.polje)) << c.opis << ": " << QString::fromUtf16(k.ime).toStdString() << " "
                                     << (l.*k.polje).toPlainText(4).toStdString();
    const Money delovi = l.RedovanRad + l.Godisnji + l.Praznik + l.BolovanjeDo60 + l.BolovanjeOd60 + l.Porodilje +
                         l.Dodaci + l.Naknade + l.Ucinak + l.RazlikaDoMinimalca + l.StazIznos;
    EXPECT_EQ(l.Bruto, novac(c.bruto)) << c.opis;
    EXPECT_EQ(delovi, l.Bruto) << c.opis;
    EXPECT_EQ(l.Ukupno, l.Bruto) << c.opis;
    EXPECT_EQ(l.Bruto - l.Porez - l.Doprinosi, l.Neto) << c.opis;
  }
}

struct SlucajPoslodavca {
  const char* opis;
  int status;
  const char* do60;
  const char* od60;
  const char* porodilje;
  const char* pio;
  const char* zdravstvo;
  const char* nezaposleni;
};

TEST_F(ObracunLinije, EmployerContributionsWithSickLeaveAtTheGroupsRates) {
  m_bolovanje.grupa150 = {novac("5.5"), novac("2")};
  m_bolovanje.grupa160 = {novac("4"), novac("1")};
  m_bolovanje.grupa164 = {novac("3"), novac("0")};
  const SlucajPoslodavca slucajevi[] = {
      {"earnings only", 1, "0", "0", "0", "55.00", "0", "5.00"},
      {"sick leave up to 60 days", 1, "200", "0", "0", "66.00", "4.00", "6.00"},
      {"new hire: only the sick leave", 2, "200", "0", "0", "11.00", "4.00", "1.00"},
      {"over 60 days", 1, "0", "300", "0", "67.00", "3.00", "6.50"},
      // Unemployment at the general employer rate, not the group's.
      {"maternity", 1, "0", "0", "500", "70.00", "0", "7.50"},
  };
  for (const SlucajPoslodavca& s : slucajevi) {
    LinijaObracuna l = linija("1000");
    l.Status = s.status;
    l.BolovanjeDo60 = novac(s.do60);
    l.BolovanjeOd60 = novac(s.od60);
    l.Porodilje = novac(s.porodilje);
    ASSERT_TRUE(obracunaj(l)) << s.opis;
    EXPECT_EQ(l.Pio_posl_izn, novac(s.pio)) << s.opis;
    EXPECT_EQ(l.Zdravstvo_posl_izn, novac(s.zdravstvo)) << s.opis;
    EXPECT_EQ(l.Nezaposleni_posl_izn, novac(s.nezaposleni)) << s.opis;
    // The sick leave is in the employee contributions' base and the tax base.
    EXPECT_EQ(l.Bruto, novac("1000") + l.BolovanjeDo60 + l.BolovanjeOd60 + l.Porodilje) << s.opis;
  }
}

TEST_F(ObracunLinije, GroupWithoutItsRateChargesZeroAndWarns) {
  // The group 150 rate must not stand in for the missing one of group 160.
  m_bolovanje.grupa150 = {novac("5.5"), novac("2")};
  m_bolovanje.grupa160 = {std::nullopt, novac("1")};
  LinijaObracuna l = linija("1000");
  l.BolovanjeDo60 = novac("100");
  l.BolovanjeOd60 = novac("300");
  QStringList upozorenja;
  ASSERT_TRUE(obracunaj(l, &upozorenja));
  EXPECT_EQ(l.Pio_posl_izn, novac("60.50"));  // 55 on the earnings + 5.50 for group 150 + 0 for group 160
  EXPECT_EQ(l.Zdravstvo_posl_izn, novac("5.00"));
  ASSERT_EQ(upozorenja.size(), 1);
  EXPECT_TRUE(upozorenja[0].contains(QStringLiteral("0001")));
  EXPECT_TRUE(upozorenja[0].contains(QStringLiteral("160")));
  EXPECT_TRUE(upozorenja[0].contains(QStringLiteral("201")));
}

TEST_F(ObracunLinije, AllowancesAreGrossedUp) {
  // A meal allowance of 0 keeps the gross amount stored for it.
  LinijaObracuna l = linija("1000");
  l.BrutoTopliObrok = novac("30");
  l.UpravniOdbor = novac("20");
  ASSERT_TRUE(obracunaj(l));
  EXPECT_EQ(l.BrutoTopliObrok, novac("30"));
  EXPECT_EQ(l.Naknade, novac("50"));
  EXPECT_EQ(l.Ukupno, novac("1050"));

  // A second payment's meal allowance is grossed up on top of the line's
  // total without it, not on the total stored from before.
  for (const auto& [isplata, bruto] : {std::pair{1, "111.73"}, std::pair{2, "124.22"}}) {
    m_isplataZaglavlja = isplata;
    LinijaObracuna m = linija("700");
    m.TopliObrok = novac("100");
    m.Ukupno = novac("5000");
    ASSERT_TRUE(obracunaj(m));
    EXPECT_EQ(m.BrutoTopliObrok, novac(bruto)) << isplata;
    EXPECT_EQ(m.Naknade, novac(bruto)) << isplata;
    const LinijaObracuna prvi = m;
    ASSERT_TRUE(obracunaj(m));
    EXPECT_EQ(m, prvi) << isplata;
  }
}

TEST_F(ObracunLinije, TypedNetAllowancesArePaidToTheCentOnTopOfTheLinesOwnNetAndStay) {
  // Under the 2024 scale (tax-free to 700, 9 % to 1000, 15 % above) and the
  // two rates of 2021, where the allowances fall in the band of the crisis
  // tax. The line's own rates are those of its year. The rates alone gross
  // a net up a cent off now and then: the line's tax and each contribution
  // are rounded on their own.
  struct Godina {
    const char* godina;
    Stope stope;
  };
  const Godina godine[] = {{"2024", m_stope}, {"2021", test::stope2021(m_podesavanja)}};
  auto linija = [&](const char* redovanRad) {
    LinijaObracuna l = ObracunLinije::linija(redovanRad);
    l.PIO = m_stope.gStopaPIO;
    l.Zdravstvo = m_stope.gStopaZdravstvo;
    l.Nezaposleni = m_stope.gStopaNezaposleni;
    return l;
  };
  struct Naknade {
    const char* putni;
    const char* telefon;
    const char* regres = "0";
  };
  // The minimum wage, either side of the tax-free part and of the upper
  // limit, and a high wage.
  const char* const plate[] = {"450", "690", "700", "995.50", "1000", "3000"};
  const Naknade naknade[] = {{"30", "0"},         {"33.33", "0"},       {"0.01", "0"},      {"99.99", "0"},
                             {"250", "0"},        {"0", "33.33"},       {"0", "0.01"},      {"40", "20"},
                             {"33.33", "99.99"},  {"0", "0", "100"},    {"0", "0", "0.01"}, {"0", "0", "33.33"},
                             {"30", "20", "100"}, {"0", "33.33", "250"}};
  const Money cent = novac("0.01");
  int popravljeno = 0;
  for (const Godina& g : godine) {
    m_stope = g.stope;
    m_tekuci = test::obracun(g.godina, "10");
    for (const char* plata : plate) {
      LinijaObracuna bez = linija(plata);
      ASSERT_TRUE(obracunaj(bez));
      for (const Naknade& n : naknade) {
        const std::string slucaj =
            std::string(g.godina) + " " + plata + ": " + n.putni + " " + n.telefon + " " + n.regres;
        LinijaObracuna l = linija(plata);
        l.NetoPutniTroskovi = novac(n.putni);
        l.Telefon = novac(n.telefon);
        l.Regres = novac(n.regres);
        l.Neto = novac("5000");  // a stored net from before plays no part
        ASSERT_TRUE(obracunaj(l)) << slucaj;
        // The line pays its own net and each allowance as typed.
        EXPECT_EQ(l.Neto, bez.Neto + novac(n.putni) + novac(n.telefon) + novac(n.regres)) << slucaj;
        EXPECT_EQ(l.Bruto, bez.Bruto + l.BrutoRegres + l.BrutoPutniTroskovi + l.BrutoTelefon) << slucaj;
        // Each gross stays within the cents of rounding of the rates' own:
        // the holiday bonus first, then the travel costs, then the telephone.
        const Money regres = NetoUBruto(m_stope, m_podesavanja, m_tekuci, novac(n.regres), bez.Neto).rounded(2);
        const Money posleRegresa = bez.Neto + novac(n.regres);
        const Money putni = NetoUBruto(m_stope, m_podesavanja, m_tekuci, novac(n.putni), posleRegresa).rounded(2);
        const Money telefon =
            NetoUBruto(m_stope, m_podesavanja, m_tekuci, novac(n.telefon), posleRegresa + novac(n.putni)).rounded(2);
        for (const auto& [iznos, procena] :
             {std::pair{l.BrutoRegres, regres}, {l.BrutoPutniTroskovi, putni}, {l.BrutoTelefon, telefon}}) {
          EXPECT_LE(iznos - procena, cent * 3) << slucaj;
          EXPECT_GE(iznos - procena, -(cent * 3)) << slucaj;
        }
        if (l.BrutoRegres != regres || l.BrutoPutniTroskovi != putni || l.BrutoTelefon != telefon) ++popravljeno;
        // Calculated again and again, the line does not move.
        const LinijaObracuna prvi = l;
        for (int puta = 0; puta < 3; ++puta) {
          ASSERT_TRUE(obracunaj(l));
          EXPECT_EQ(l, prvi) << slucaj << ", pass " << puta;
        }
      }
    }
  }
  // The table holds lines the rates alone would pay a cent off.
  EXPECT_GT(popravljeno, 0);
}

// Every kind of line pays a typed net to the cent: a new hire taxed on her
// own total, a working pensioner without contributions, a later run's line
// taxed on the month's pay (a bonus line without pay for time among them),
// a line whose tax paid holds its tax up, one with a service amount, and one
// whose performance percentage rides on its allowances. Where the cents of
// the gross cannot reach the net typed (the percentage adds to each cent of
// the allowance's gross, so the net may step by two cents), the nearest net
// is paid, and of two as near the one that does not pay the employee short.
TEST_F(ObracunLinije, ATypedNetIsPaidToTheCentOnEveryKindOfLine) {
  struct Vrsta {
    const char* opis;
    const char* redovanRad;
    std::function<void(LinijaObracuna&)> priprema;
    bool tacno;  // every cent of the gross moves the net by one cent at most
  };
  const Vrsta vrste[] = {
      {"ordinary", "948.76", [](LinijaObracuna&) {}, true},
      {"new hire", "1185", [](LinijaObracuna& l) { l.Status = 2; }, true},
      {"working pensioner", "690",
       [](LinijaObracuna& l) {
         l.Status = 5;
         l.PIO = l.Nezaposleni = Money();
       },
       true},
      {"later run", "150", [](LinijaObracuna& l) { l.KumulativPre = novac("1177.19"); }, true},
      {"bonus line", "0", [](LinijaObracuna& l) { l.KumulativPre = novac("1177.19"); }, true},
      {"tax paid", "1200", [](LinijaObracuna& l) { l.UPlacenPorez = novac("80"); }, true},
      {"service", "1000",
       [](LinijaObracuna& l) {
         l.Osnovica = novac("1000");
         l.StazProcenat = novac("8.75");
       },
       true},
      {"performance", "1000", [](LinijaObracuna& l) { l.UcinakPr = novac("10"); }, false},
  };
  const NetoNaknada naknade[] = {{&LinijaObracuna::Regres, "Regres"},
                                 {&LinijaObracuna::NetoPutniTroskovi, "NetoPutniTroskovi"},
                                 {&LinijaObracuna::Telefon, "Telefon"}};
  const char* const iznosi[] = {"100", "33.33", "0.01", "250.17"};
  for (const Vrsta& v : vrste) {
    LinijaObracuna bez = linija(v.redovanRad);
    v.priprema(bez);
    ASSERT_TRUE(obracunaj(bez)) << v.opis;
    for (const NetoNaknada& n : naknade) {
      for (const char* iznos : iznosi) {
        const std::string slucaj = std::string(v.opis) + ", " + n.ime + " " + iznos;
        LinijaObracuna l = linija(v.redovanRad);
        v.priprema(l);
        l.*n.polje = novac(iznos);
        ASSERT_TRUE(obracunaj(l)) << slucaj;
        const Money razlika = l.Neto - bez.Neto - novac(iznos);
        if (v.tacno) {
          EXPECT_EQ(razlika, Money()) << slucaj;
        } else {
          EXPECT_GE(razlika, Money()) << slucaj;
          EXPECT_LE(razlika, novac("0.01")) << slucaj;
        }
      }
    }
  }
}

struct SlucajBruta {
  const char* opis;
  bool stimulansNaNeto;
  bool stazDodajOsnov;
  const char* koeficijent;
  const char* ucinakPr;
  const char* ucinak;
  const char* razlika;
  const char* vanRada;
  const char* fond;
  const char* ucinakPosle;
  const char* stazIznos;
  const char* ukupno;
};

TEST_F(ObracunLinije, GrossBuildUp) {
  // Regular work 1000, board fee 200, Osnovica 800 at 5 % of service, and a
  // stored length-of-service amount of 40.
  const SlucajBruta slucajevi[] = {
      {"percentage on the base with allowances", false, true, "1", "10", "0", "0", "0", "176", "120", "40", "1320"},
      {"percentage on the base without them", true, true, "1", "10", "0", "0", "0", "176", "100", "40", "1300"},
      {"typed performance wins", false, true, "1", "10", "80", "0", "0", "176", "80", "40", "1280"},
      {"difference to minimum added", false, true, "1", "0", "0", "50", "0", "176", "0", "40", "1250"},
      {"negative difference ignored", false, true, "1", "0", "0", "-50", "0", "176", "0", "40", "1200"},
      {"coefficient below 1 drops service", false, true, "0.5", "0", "0", "0", "0", "176", "0", "0", "1200"},
      {"service worked out anyway", false, false, "0.5", "0", "0", "0", "0", "176", "0", "40", "1240"},
      {"service pro rata", false, false, "1", "0", "0", "0", "16", "176", "0", "36.36", "1236.36"},
      {"no fund: full service", false, false, "1", "0", "0", "0", "16", "0", "0", "40", "1240"},
  };
  for (const SlucajBruta& s : slucajevi) {
    m_podesavanja.gStimulansNaNeto = s.stimulansNaNeto;
    m_tekuci.gTekuciStazDodajOsnov = s.stazDodajOsnov;
    LinijaObracuna l = linija("1000");
    l.UpravniOdbor = novac("200");
    l.Osnovica = novac("800");
    l.StazProcenat = novac("5");
    l.StazIznos = novac("40");
    l.Koeficijent = novac(s.koeficijent);
    l.UcinakPr = novac(s.ucinakPr);
    l.Ucinak = novac(s.ucinak);
    l.RazlikaDoMinimalca = novac(s.razlika);
    l.VanRadaSati = novac(s.vanRada);
    l.Fond = novac(s.fond);
    ASSERT_TRUE(obracunaj(l)) << s.opis;
    EXPECT_EQ(l.Ucinak, novac(s.ucinakPosle)) << s.opis;
    EXPECT_EQ(l.StazIznos, novac(s.stazIznos)) << s.opis;
    EXPECT_EQ(l.Ukupno, novac(s.ukupno)) << s.opis;
  }
}

// A length-of-service amount is a share of the pay for the month's time: a
// line with none (a bonus run's line, a bonus typed) carries none, whether
// the amount is worked out here or stored inside the base by the run.
TEST_F(ObracunLinije, TheServiceAmountRidesOnlyOnPayForTime) {
  struct Slucaj {
    const char* opis;
    Money LinijaObracuna::*plata;  // the one amount of the line besides the bonus; none when null
    bool stazDodajOsnov;
    const char* stazIznos;
    const char* ukupno;
  };
  const Slucaj slucajevi[] = {
      {"a bonus alone", nullptr, false, "0", "150"},
      {"a bonus alone, the service in the base", nullptr, true, "0", "150"},
      {"annual leave", &LinijaObracuna::Godisnji, false, "40", "1190"},
      {"a holiday", &LinijaObracuna::Praznik, false, "40", "1190"},
      {"sick leave", &LinijaObracuna::BolovanjeDo60, false, "40", "1190"},
      {"regular work, the service in the base", &LinijaObracuna::RedovanRad, true, "40", "1150"},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    m_tekuci.gTekuciStazDodajOsnov = s.stazDodajOsnov;
    LinijaObracuna l = linija("0");
    if (s.plata != nullptr) l.*s.plata = novac("1000");
    l.Ucinak = novac("150");
    l.Osnovica = novac("800");
    l.StazProcenat = novac("5");
    l.StazIznos = novac("40");
    ASSERT_TRUE(obracunaj(l));
    EXPECT_EQ(l.StazIznos, novac(s.stazIznos));
    EXPECT_EQ(l.Ukupno, novac(s.ukupno));
    EXPECT_EQ(l.Bruto, l.Ukupno);
    EXPECT_EQ(l.Neto, l.Bruto - l.Porez - l.Doprinosi);
  }
}

TEST_F(ObracunLinije, BonusesAreSummed) {
  LinijaObracuna l = linija("1000");
  l.DodatakPraznik = novac("10");
  l.DodatakRadNocu = novac("20");
  l.DodatakPrekovremeni = novac("30");
  l.DodatakRadNedeljom = novac("40");
  ASSERT_TRUE(obracunaj(l));
  EXPECT_EQ(l.Dodaci, novac("100"));
  EXPECT_EQ(l.Ukupno, novac("1100"));
}

TEST_F(ObracunLinije, FailureLeavesTheLineUnchanged) {
  for (const char* godina : {"", "abc"}) {
    m_tekuci.gTekucaGodina = QString::fromLatin1(godina);
    LinijaObracuna l = linija("1000");
    l.TopliObrok = novac("50");
    const LinijaObracuna pre = l;
    EXPECT_FALSE(obracunaj(l)) << godina;
    EXPECT_EQ(l, pre) << "year '" << godina << "'";
  }

  m_tekuci = test::obracun("2024", "10");
  LinijaObracuna l = linija("1000");
  l.Porodilje = Money::fromRaw(std::numeric_limits<std::int64_t>::max() - 1);
  const LinijaObracuna pre = l;
  EXPECT_FALSE(obracunaj(l));
  EXPECT_EQ(l, pre);
}

// The recordset form: the run line read from and saved to the database.
class ObracunajRadnikaBaza : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    for (const QString& sql : {SqlTabeleObracun0(kind()), SqlTabeleObracun(kind()), SqlTabeleDoprinosi(kind())})
      ASSERT_TRUE(db().execute(sql)) << db().lastErrorText().toStdString();
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec) VALUES (1, '2024', '10')")))
        << db().lastErrorText().toStdString();
  }

  KontekstObracuna kontekst() const {
    return KontekstObracuna{m_stope, m_podesavanja, m_tekuci, 1, QStringLiteral("2024"), m_bolovanje};
  }

  // A line of 800 regular work with the 2024 employee rates, with the given
  // values on top (a null QVariant makes the column empty).
  void dodajLiniju(const QVariantMap& dodatno = {}) {
    QVariantMap v{{"Broj", 1},
                  {"Radnik", QStringLiteral("0001")},
                  {"Koeficijent", 1},
                  {"Fond", 176},
                  {"Isplata", 1},
                  {"RedovanRad", QVariant::fromValue(novac("800"))},
                  {"PIO", QVariant::fromValue(novac("10"))},
                  {"Nezaposleni", QVariant::fromValue(novac("0.5"))}};
    for (auto it = dodatno.cbegin(); it != dodatno.cend(); ++it) v.insert(it.key(), it.value());
    QStringList imena = v.keys();
    QStringList mesta;
    QVariantList vrednosti;
    for (const QString& ime : imena) {
      mesta << QStringLiteral("?");
      vrednosti << v.value(ime);
    }
    ASSERT_TRUE(db().execute(
        QStringLiteral("INSERT INTO Obracun (%1) VALUES (%2)").arg(imena.join(u", "), mesta.join(u", ")), vrednosti))
        << db().lastErrorText().toStdString();
  }

  // Opens the line; `dodatno` adds columns of other tables, as the run
  // window's lines recordset carries them.
  void otvori(Recordset& rs, const QString& dodatno = {}) {
    ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT *%1 FROM Obracun WHERE Broj = ? AND Radnik = ?").arg(dodatno),
                        {1, QStringLiteral("0001")}))
        << db().lastErrorText().toStdString();
    rs.setUpdateTarget(QStringLiteral("Obracun"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
    ASSERT_EQ(rs.recordCount(), 1);
  }

  Money stored(const char* kolona) {
    const auto v = db().scalar(QStringLiteral("SELECT %1 FROM Obracun WHERE Broj = 1").arg(QLatin1String(kolona)));
    return v ? Money::fromVariant(*v).value_or(Money()) : Money();
  }

  Podesavanja m_podesavanja = test::podrazumevanaPodesavanja();
  Stope m_stope = test::stopeOktobar2024(m_podesavanja);
  TekuciObracun m_tekuci = test::obracun("2024", "10");
  StopeBolovanja m_bolovanje;
};

TEST_P(ObracunajRadnikaBaza, SavesTheCalculatedLine) {
  dodajLiniju();
  Recordset rs;
  otvori(rs);
  ASSERT_TRUE(ObracunajRadnika(rs, true, kontekst())) << db().lastErrorText().toStdString();
  EXPECT_EQ(rs.editMode(), EditMode::None);
  EXPECT_EQ(stored("Ukupno"), novac("800"));
  EXPECT_EQ(stored("Granica"), novac("700.01"));
  EXPECT_EQ(stored("StopaPoreza"), novac("9"));
  EXPECT_EQ(stored("Porez"), novac("9.00"));
  EXPECT_EQ(stored("PioIznos"), novac("80.00"));
  EXPECT_EQ(stored("NezaposleniIznos"), novac("4.00"));
  EXPECT_EQ(stored("Doprinosi"), novac("84.00"));
  EXPECT_EQ(stored("Bruto"), novac("800.00"));
  EXPECT_EQ(stored("Neto"), novac("707.00"));
}

TEST_P(ObracunajRadnikaBaza, WithoutSaveTheCallerDecides) {
  dodajLiniju();
  Recordset rs;
  otvori(rs);
  ASSERT_TRUE(ObracunajRadnika(rs, false, kontekst()));
  EXPECT_EQ(rs.editMode(), EditMode::InProgress);
  EXPECT_EQ(rs.money(u"Neto"), novac("707.00"));
  EXPECT_EQ(stored("Neto"), Money());
  ASSERT_TRUE(rs.update()) << db().lastErrorText().toStdString();
  EXPECT_EQ(stored("Neto"), novac("707.00"));
}

TEST_P(ObracunajRadnikaBaza, EmptyAllowancesCountAsZero) {
  dodajLiniju({{"TopliObrok", QVariant()},
               {"BrutoTopliObrok", QVariant()},
               {"BrutoPutniTroskovi", QVariant()},
               {"UpravniOdbor", QVariant()},
               {"Regres", QVariant::fromValue(novac("100"))},
               {"Neto", QVariant()},
               {"Ukupno", QVariant()}});
  Recordset rs;
  otvori(rs);
  ASSERT_TRUE(ObracunajRadnika(rs, true, kontekst())) << db().lastErrorText().toStdString();
  // The net holiday bonus of 100 is grossed up on top of the line's own
  // pay of 800, in the band of the scale it reaches.
  EXPECT_EQ(stored("BrutoRegres"), novac("124.22"));
  EXPECT_EQ(stored("Naknade"), novac("124.22"));  // not silently 0
  EXPECT_EQ(stored("BrutoTopliObrok"), Money());
  EXPECT_EQ(stored("Ukupno"), novac("924.22"));
}

TEST_P(ObracunajRadnikaBaza, EmptyNumberOrFailedSaveLeavesTheRowAsItWas) {
  for (const char* kolona : {"Isplata", "Fond", "DodatakRadNocu", "Ucinak", "BolovanjeDo60", "PIO", "Pio_posl"}) {
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Obracun")));
    dodajLiniju({{QString::fromLatin1(kolona), QVariant()}, {"Neto", QVariant::fromValue(novac("1"))}});
    Recordset rs;
    otvori(rs);
    EXPECT_FALSE(ObracunajRadnika(rs, true, kontekst())) << kolona;
    EXPECT_EQ(rs.editMode(), EditMode::None) << kolona;
    EXPECT_EQ(rs.money(u"Neto"), novac("1")) << kolona;
    EXPECT_EQ(stored("Neto"), novac("1")) << kolona;
  }

  // A save that fails keeps the caller's own pending edit and drops the rest.
  ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Obracun")));
  dodajLiniju({{"Neto", QVariant::fromValue(novac("1"))}});
  Recordset rs;
  otvori(rs);
  rs.setUpdateTarget(QStringLiteral("NemaTakveTabele"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
  ASSERT_TRUE(rs.setValue(u"RazlikaDoMinimalca", QVariant::fromValue(novac("5"))));
  EXPECT_FALSE(ObracunajRadnika(rs, true, kontekst()));
  EXPECT_EQ(rs.money(u"Neto"), novac("1"));
  EXPECT_EQ(rs.money(u"RazlikaDoMinimalca"), novac("5"));
  EXPECT_EQ(stored("Neto"), novac("1"));
}

TEST_P(ObracunajRadnikaBaza, SpecialGroupRatesComeFromTheirOwnRows) {
  for (const auto& [grupa, sifra, stopa] :
       {std::tuple{"150", "201", "5.5"}, std::tuple{"150", "202", "2"}, std::tuple{"150", "203", "9"},
        std::tuple{"164", "202", "1"}, std::tuple{"003", "201", "7"}}) {
    ASSERT_TRUE(
        db().execute(QStringLiteral("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa) VALUES (?, ?, ?)"),
                     {QString::fromLatin1(grupa), QString::fromLatin1(sifra), QVariant::fromValue(novac(stopa))}));
  }
  StopeBolovanja s;
  ASSERT_TRUE(UcitajStopeBolovanja(db(), s)) << db().lastErrorText().toStdString();
  EXPECT_EQ(s.grupa150.pio, novac("5.5"));
  EXPECT_EQ(s.grupa150.zdravstvo, novac("2"));
  EXPECT_FALSE(s.grupa160.pio.has_value());
  EXPECT_FALSE(s.grupa160.zdravstvo.has_value());
  EXPECT_FALSE(s.grupa164.pio.has_value());
  EXPECT_EQ(s.grupa164.zdravstvo, novac("1"));
}

TEST_P(ObracunajRadnikaBaza, AmountsFromHoursEndInTheCalculation) {
  dodajLiniju({{"Osnovica", QVariant::fromValue(novac("880"))}, {"RedovanRad", 0}});
  Recordset rs;
  otvori(rs, QStringLiteral(", 0 AS StartniOsnovProcenat"));
  QStringList upozorenja;
  ZaglavljeObracuna zaglavlje;
  zaglavlje.gTekuciFond = 176;
  ASSERT_TRUE(IzracunajIznoseIzSati(rs, m_podesavanja, zaglavlje, ObracunajRadnikaFunkcija(kontekst(), &upozorenja)));
  EXPECT_EQ(stored("RedovanRad"), novac("880"));
  EXPECT_EQ(stored("Ukupno"), novac("880"));
  EXPECT_EQ(stored("Porez"), novac("16.20"));  // 179.99 × 9 % = 16.1991
  EXPECT_EQ(stored("Neto"), novac("771.40"));  // 880 − 16.20 − 88 − 4.40
  EXPECT_TRUE(upozorenja.isEmpty());
}

ORSEK_ON_EVERY_DATABASE(ObracunajRadnikaBaza);

}  // namespace
}  // namespace orsek
