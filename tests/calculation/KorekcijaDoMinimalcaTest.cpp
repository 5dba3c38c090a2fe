#include "calculation/KorekcijaDoMinimalca.h"

#include "LinijeObracunaTest.h"
#include "ObracunTestPomoc.h"
#include "StopeBazaPomoc.h"
#include "calculation/NetoBruto.h"
#include "calculation/PeriodRada.h"
#include "foundation/Poruka.h"

namespace orsek {
namespace {

using test::novac;

QVariant iznosV(const char* tekst) {
  return QVariant::fromValue(novac(tekst));
}

// A line whose pay is all regular work, with a gross above 0.
QVariantMap linija(const char* plata) {
  return {{"Fond", 176}, {"RedovanRad", iznosV(plata)}, {"Bruto", iznosV(plata)}};
}

class KorekcijaDoMinimalca : public test::LinijeObracuna {
 protected:
  // Answers the question with Da or Ne and runs the correction of run `broj`.
  bool koriguj(bool da = true, int broj = 1) {
    m_pitanja = std::make_unique<test::StrogaSkripta>(std::initializer_list<int>{da ? vbYes : vbNo});
    return orsek::KorekcijaDoMinimalca(db(), broj, m_stope, m_podesavanja, m_tekuci, *m_pitanja,
                                       [this](Recordset& rs, bool& snimi) {
                                         EXPECT_FALSE(snimi);
                                         m_preracunati << rs.text(u"Radnik");
                                         if (m_preracun) m_preracun(rs);
                                       });
  }

  Money razlika(const char* radnik) { return iznos(1, QString::fromLatin1(radnik), "RazlikaDoMinimalca"); }
  Money ucinak(const char* radnik) { return iznos(1, QString::fromLatin1(radnik), "Ucinak"); }

  // The messages of the last correction: the question, then (when it ran to
  // its end) the information that it is done.
  std::vector<test::Izreceno> poruke() const { return m_pitanja->pitanja(); }
  bool zavrsena() const {
    const auto p = poruke();
    return p.size() == 2 && p[1].tekst == QStringLiteral("Završena obrada") && p[1].stil == vbOKOnly + vbInformation;
  }

  Podesavanja m_podesavanja = test::podrazumevanaPodesavanja();
  Stope m_stope = test::stopeOktobar2024(m_podesavanja);
  TekuciObracun m_tekuci = test::obracun("2024", "10");
  std::unique_ptr<test::StrogaSkripta> m_pitanja;
  QStringList m_preracunati;
  std::function<void(Recordset&)> m_preracun;
};

TEST_P(KorekcijaDoMinimalca, TheMinimumFollowsTheRunMonthAndTheEmployee) {
  struct Case {
    const char* godina;
    const char* mesec;
    bool minimalna800;
    const char* razlika;  // up from a pay of 500.00
  };
  const Case cases[] = {
      {"2024", "09", false, "32.54"}, {"2024", "09", true, "32.54"},   {"2024", "10", false, "170.39"},
      {"2024", "10", true, "415.53"}, {"2025", "01", false, "170.39"}, {"2025", "01", true, "415.53"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Obracun")));
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Radnik")));
    dodajRadnika(QStringLiteral("A"), {{"Minimalna800", c.minimalna800}});
    dodajLiniju(1, QStringLiteral("A"), linija("500"));
    m_tekuci = test::obracun(c.godina, c.mesec);
    ASSERT_TRUE(koriguj());
    EXPECT_EQ(razlika("A"), novac(c.razlika))
        << c.godina << "-" << c.mesec << (c.minimalna800 ? " with" : " without") << " Minimalna800";
  }
}

TEST_P(KorekcijaDoMinimalca, ShortfallOfFullTimeAndPartTimeLines) {
  dodajRadnika(QStringLiteral("PUNO"));
  dodajLiniju(1, QStringLiteral("PUNO"), linija("600.00"));
  dodajRadnika(QStringLiteral("POLA"), {{"NedeljnoRadnoVreme", 20}});
  dodajLiniju(1, QStringLiteral("POLA"), linija("300.00"));
  // Pay made of several components, all of which count.
  dodajRadnika(QStringLiteral("DELO"));
  dodajLiniju(1, QStringLiteral("DELO"),
              {{"Fond", 176},
               {"Bruto", iznosV("650")},
               {"RedovanRad", iznosV("300")},
               {"Godisnji", iznosV("100")},
               {"Praznik", iznosV("50")},
               {"StazIznos", iznosV("20")},
               {"BrutoTopliObrok", iznosV("30")},
               {"Porodilje", iznosV("40")},
               {"Placeno", iznosV("60")},
               {"BolovanjeOd60", iznosV("50")}});
  ASSERT_TRUE(koriguj());
  ASSERT_FALSE(poruke().empty());
  EXPECT_EQ(poruke()[0].tekst, QStringLiteral("Upis razlike do minimalca u obračun"));
  EXPECT_EQ(poruke()[0].stil, vbYesNo + vbQuestion);
  EXPECT_EQ(razlika("PUNO"), novac("70.39"));
  EXPECT_EQ(razlika("POLA"), novac("35.195"));  // corrected to 335.195, half of 670.39
  EXPECT_EQ(razlika("DELO"), novac("20.39"));
  EXPECT_TRUE(zavrsena());
  m_preracunati.sort();
  EXPECT_EQ(m_preracunati, (QStringList{"DELO", "POLA", "PUNO"}));
}

TEST_P(KorekcijaDoMinimalca, LinesAtOrAboveTheMinimumOrWithoutPayAreLeftAlone) {
  const QVariantMap ranije{{"RazlikaDoMinimalca", iznosV("5")}, {"Ucinak", iznosV("7")}};
  auto sa = [&ranije](QVariantMap l) {
    l.insert(ranije);
    return l;
  };
  dodajRadnika(QStringLiteral("JEDN"));
  dodajLiniju(1, QStringLiteral("JEDN"), sa(linija("670.39")));
  dodajRadnika(QStringLiteral("VISE"));
  dodajLiniju(1, QStringLiteral("VISE"), sa(linija("900")));
  dodajRadnika(QStringLiteral("BBRU"));
  dodajLiniju(1, QStringLiteral("BBRU"), sa({{"Fond", 176}, {"RedovanRad", iznosV("100")}, {"Bruto", iznosV("0")}}));
  dodajRadnika(QStringLiteral("NULA"));
  dodajLiniju(1, QStringLiteral("NULA"), sa({{"Fond", 176}, {"Bruto", iznosV("100")}}));
  dodajRadnika(QStringLiteral("NEAK"), {{"Aktivan", false}});
  dodajLiniju(1, QStringLiteral("NEAK"), sa(linija("100")));
  dodajLiniju(1, QStringLiteral("NEMA"), sa(linija("100")));  // no such employee
  dodajRadnika(QStringLiteral("DRUG"));
  dodajLiniju(2, QStringLiteral("DRUG"), linija("100"));  // another run

  ASSERT_TRUE(koriguj());
  for (const char* r : {"JEDN", "VISE", "BBRU", "NULA", "NEAK", "NEMA"}) {
    EXPECT_EQ(razlika(r), novac("5")) << r;
    EXPECT_EQ(ucinak(r), novac("7")) << r;
  }
  EXPECT_TRUE(kolona(2, QStringLiteral("DRUG"), "RazlikaDoMinimalca").isNull());
  EXPECT_TRUE(m_preracunati.isEmpty());
  EXPECT_TRUE(zavrsena());
}

TEST_P(KorekcijaDoMinimalca, SickLeaveWorksTheMinimumOutHourByHour) {
  // 40 sick hours of 176: the hour minimum 670.39 / 176 = 3.8090, the worked
  // part 136 × 3.8090 = 518.024.
  struct Case {
    std::int16_t procenat;
    const char* minimum;
  };
  const Case cases[] = {
      {100, "518.02"},  // at exactly 100 % the sick hours add nothing
      {70, "624.68"},   // 518.024 + 0.7 × 3.8090 × 40
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Obracun")));
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Radnik")));
    dodajRadnika(QStringLiteral("A"));
    dodajLiniju(1, QStringLiteral("A"),
                {{"Fond", 176},
                 {"Bruto", iznosV("500")},
                 {"RedovanRad", iznosV("400")},
                 {"BolovanjeDo60Sati", 40},
                 {"BolovanjeDo60", iznosV("100")}});
    m_podesavanja.gProcBolDo60 = c.procenat;
    ASSERT_TRUE(koriguj());
    EXPECT_EQ(razlika("A") + novac("500"), novac(c.minimum)) << c.procenat << " %";
  }
}

TEST_P(KorekcijaDoMinimalca, ContractedPayAboveTheMinimumGoesToIncentivePay) {
  struct Case {
    const char* radnik;
    const char* koeficijent;
    const char* plata;
    const char* netoPlata;
    const char* ucinak;  // nullptr: left as it was (empty)
  };
  const Case cases[] = {
      {"K15", "1.5", "900", "0", "229.61"}, {"K1", "1", "900", "0", nullptr},
      {"NETO", "2", "0", "800", "245.14"},  // the gross of the net: 915.53 − 670.39
      {"NISK", "2", "600", "0", nullptr},   // a contracted gross below the minimum
      {"NETN", "2", "0", "500", nullptr},   // a net whose gross is below the minimum
  };
  for (const Case& c : cases) {
    const QString radnik = QString::fromLatin1(c.radnik);
    dodajRadnika(
        radnik,
        {{"Koeficijent", iznosV(c.koeficijent)}, {"Plata", iznosV(c.plata)}, {"NetoPlata", iznosV(c.netoPlata)}});
    dodajLiniju(1, radnik, linija("600"));
  }
  ASSERT_TRUE(koriguj());
  for (const Case& c : cases) {
    EXPECT_EQ(razlika(c.radnik), novac("70.39")) << c.radnik;
    const QVariant u = kolona(1, QString::fromLatin1(c.radnik), "Ucinak");
    if (c.ucinak) {
      EXPECT_EQ(Money::fromVariant(u), novac(c.ucinak)) << c.radnik;
    } else {
      EXPECT_TRUE(u.isNull()) << c.radnik;
    }
  }
}

// A month of hiring or leaving is held to its share of the month's minimum:
// the whole month's minimum (by the weekly hours) times the share of
// October 2024's 23 working days the employee was employed in, in cents; and
// an agreed net or gross above it is measured by its share too.
TEST_P(KorekcijaDoMinimalca, AMonthOfHiringOrLeavingIsHeldToItsShareOfTheMinimum) {
  Stope stope = m_stope;
  // 800 × 11 / 23 = 382.61 grossed up, less the minimum of 11 days, 320.62.
  const Money ucinakNeta = NetoUBruto(stope, m_podesavanja, m_tekuci, novac("382.61")) - novac("320.62");
  struct Case {
    const char* radnik;
    QDate zaposlen;
    QDate otisao;  // none when invalid
    int sati;
    const char* plata;
    const char* razlika;  // nullptr: not corrected
    std::optional<Money> ucinak = std::nullopt;
    const char* koeficijent = "1";
    const char* netoPlata = "0";
    std::optional<PeriodRada> dani = std::nullopt;  ///< the days the line records
  };
  const Case cases[] = {
      {"CEO", QDate(2020, 1, 1), QDate(), 40, "600", "70.39"},                // the whole month: 670.39
      {"DVA", QDate(2020, 1, 1), QDate(2024, 10, 2), 40, "50", "8.29"},       // 2 days: 58.29
      {"DVAV", QDate(2020, 1, 1), QDate(2024, 10, 2), 40, "90.59", nullptr},  // above its 58.29
      {"POLA", QDate(2024, 10, 16), QDate(), 40, "300", "49.77"},             // 12 days: 349.77
      {"PTIM", QDate(2020, 1, 1), QDate(2024, 10, 15), 20, "100", "60.31"},   // 335.195 × 11 / 23 = 160.31
      {"DESE", QDate(2024, 10, 7), QDate(2024, 10, 18), 40, "250", "41.47"},  // 10 days: 291.47
      {"NETO", QDate(2020, 1, 1), QDate(2024, 10, 15), 40, "200", "120.62", ucinakNeta, "2", "800"},
      // Left on the 15th and hired again in November: the 11 days his line paid.
      {"PONO", QDate(2024, 11, 4), QDate(), 40, "100", "220.62", std::nullopt, "1", "0",
       PeriodRada{QDate(2024, 10, 1), QDate(2024, 10, 15)}},
  };
  for (const Case& c : cases) {
    QVariantMap radnik{{"DatumZaposlenja", c.zaposlen},
                       {"NedeljnoRadnoVreme", c.sati},
                       {"Koeficijent", iznosV(c.koeficijent)},
                       {"NetoPlata", iznosV(c.netoPlata)}};
    if (c.otisao.isValid()) radnik.insert(QStringLiteral("DatumDo"), c.otisao);
    dodajRadnika(QString::fromLatin1(c.radnik), radnik);
    QVariantMap l = linija(c.plata);
    if (c.dani) {
      l.insert(QStringLiteral("ZaposlenOd"), c.dani->od);
      l.insert(QStringLiteral("ZaposlenDo"), c.dani->doDana);
    }
    dodajLiniju(1, QString::fromLatin1(c.radnik), l);
  }
  ASSERT_TRUE(koriguj());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radnik);
    const QVariant r = kolona(1, QString::fromLatin1(c.radnik), "RazlikaDoMinimalca");
    if (c.razlika) {
      EXPECT_EQ(Money::fromVariant(r), novac(c.razlika));
    } else {
      EXPECT_TRUE(r.isNull());
    }
    if (c.ucinak) {
      EXPECT_EQ(ucinak(c.radnik), *c.ucinak);
    }
  }
}

// A later run of October corrects the line of someone made inactive after
// the month's first run paid him, as it corrects everyone it pays; someone
// inactive whom no earlier run of the month paid is left alone.
TEST_P(KorekcijaDoMinimalca, ALaterRunCorrectsWhomTheMonthsFirstRunPaidThoughInactiveNow) {
  QVariantMap platio = linija("700");
  platio.insert(QStringLiteral("ZaposlenOd"), QDate(2024, 10, 1));
  platio.insert(QStringLiteral("ZaposlenDo"), QDate(2024, 10, 31));
  for (const char* r : {"ODSO", "NEAK"}) dodajRadnika(QString::fromLatin1(r), {{"Aktivan", false}});
  dodajLiniju(1, QStringLiteral("ODSO"), platio);
  dodajLiniju(2, QStringLiteral("ODSO"), linija("600"));
  dodajLiniju(2, QStringLiteral("NEAK"), linija("600"));
  ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Obracun0 SET Godina = '2024', Mesec = '10'")));

  ASSERT_TRUE(koriguj(true, 2));
  EXPECT_EQ(Money::fromVariant(kolona(2, QStringLiteral("ODSO"), "RazlikaDoMinimalca")), novac("70.39"));
  EXPECT_TRUE(kolona(2, QStringLiteral("NEAK"), "RazlikaDoMinimalca").isNull());
}

TEST_P(KorekcijaDoMinimalca, SickLeaveWithoutAFundDoesNotStopTheOthers) {
  dodajRadnika(QStringLiteral("BFON"));
  dodajLiniju(1, QStringLiteral("BFON"),
              {{"Fond", 0},
               {"Bruto", iznosV("500")},
               {"RedovanRad", iznosV("400")},
               {"BolovanjeDo60Sati", 40},
               {"BolovanjeDo60", iznosV("100")}});
  dodajRadnika(QStringLiteral("A"));
  dodajLiniju(1, QStringLiteral("A"), linija("600"));
  ASSERT_TRUE(koriguj());
  EXPECT_TRUE(kolona(1, QStringLiteral("BFON"), "RazlikaDoMinimalca").isNull());
  EXPECT_EQ(razlika("A"), novac("70.39"));
}

TEST_P(KorekcijaDoMinimalca, DecliningChangesNothing) {
  dodajRadnika(QStringLiteral("A"));
  dodajLiniju(1, QStringLiteral("A"), linija("600"));
  EXPECT_FALSE(koriguj(false));
  EXPECT_TRUE(kolona(1, QStringLiteral("A"), "RazlikaDoMinimalca").isNull());
  EXPECT_EQ(poruke().size(), 1u) << "no message after declining";
}

TEST_P(KorekcijaDoMinimalca, AFailedSaveLeavesTheWholeRunUnchanged) {
  dodajRadnika(QStringLiteral("A"));
  dodajLiniju(1, QStringLiteral("A"), linija("600"));
  dodajRadnika(QStringLiteral("B"));
  dodajLiniju(1, QStringLiteral("B"), linija("500"));
  // The line calculation of the second line leaves a value the table refuses.
  m_preracun = [this](Recordset& rs) {
    if (m_preracunati.size() == 2) rs.setValue(u"Fond", QStringLiteral("nije broj"));
  };
  if (kind() == DbKind::Embedded) {
    // SQLite stores any text in a number column; a value beyond the key refuses instead.
    m_preracun = [this](Recordset& rs) {
      if (m_preracunati.size() == 2) rs.setValue(u"Radnik", QVariant());
    };
  }
  EXPECT_FALSE(koriguj());
  EXPECT_EQ(m_preracunati.size(), 2);
  EXPECT_TRUE(kolona(1, QStringLiteral("A"), "RazlikaDoMinimalca").isNull());
  EXPECT_TRUE(kolona(1, QStringLiteral("B"), "RazlikaDoMinimalca").isNull());
  EXPECT_EQ(poruke().size(), 1u) << "the failure is silent";
}

ORSEK_ON_EVERY_DATABASE(KorekcijaDoMinimalca);

}  // namespace
}  // namespace orsek
