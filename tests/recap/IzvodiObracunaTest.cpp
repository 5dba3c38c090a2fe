// The one decision whether a run's IOPPD rows and payment orders are still
// what its lines say: named once the lines say something else, whichever
// way they were written, and only while they are there and the run's own.
#include "RekapitulacijaTestPomoc.h"
#include "foundation/Napredak.h"
#include "foundation/Transaction.h"
#include "recap/IzvodiObracuna.h"
#include "support/DrugaStanica.h"

#include <functional>

namespace orsek {
namespace {

using test::iznosV;

class IzvodiObracunaTest : public test::RekapitulacijaTest {
 protected:
  void SetUp() override {
    RekapitulacijaTest::SetUp();
    zaglavlje(2, "2025", "11");
    linije(2, {{"0001", 1, "150", "120", "15.75", "14.25"}});
    zaglavlje(1, "2025", "11");
    linije(1, {{"0001", 1, "1000", "800", "100", "100"}, {"0002", 1, "900", "740", "90", "70"}});
    ioppd(1, 1, "2025", "11", "0",
          {{"0001", 1, 1, "003", "1000", "100", "100", "5", "5", "800"},
           {"0002", 1, 1, "003", "900", "70", "90", "4.5", "4.5", "740"}});
  }

  /// What the decision names of run 1: "IOPPD", "Virmani <way>".
  QStringList zastareli() {
    const std::optional<ZastareliIzvodi> z = ZastareliIzvodiObracuna(db(), 1);
    EXPECT_TRUE(z.has_value()) << db().lastErrorText().toStdString();
    QStringList s;
    if (z && z->ioppd) s << QStringLiteral("IOPPD");
    if (z && z->virmani) s << QStringLiteral("Virmani ") + z->nacinVirmana;
    return s;
  }
};

// The lines of a large run are read a part at a time, each after the last
// employee of the one before: any size of part gives the digest of all the
// lines read at once, and another run's lines another digest.
TEST_P(IzvodiObracunaTest, TheDigestReadPartByPartIsTheDigestOfAllTheLinesAtOnce) {
  linije(1, {{"0003", 1, "700", "560", "70", "70"}});
  const std::optional<QString> odjednom = OtisakLinija(db(), 1);
  ASSERT_TRUE(odjednom.has_value()) << db().lastErrorText().toStdString();
  for (int redova : {1, 2, 3, 4}) EXPECT_EQ(OtisakLinija(db(), 1, nullptr, redova), odjednom) << redova;
  EXPECT_NE(OtisakLinija(db(), 2, nullptr, 1), odjednom);
}

// Any stored value of any line of the run, a line added or removed, gives
// another digest; an amount written in another form gives the same one.
TEST_P(IzvodiObracunaTest, EveryChangeOfTheLinesChangesTheDigestAndAnAmountInAnotherFormDoesNot) {
  const QString linija = QStringLiteral(" WHERE Broj = 1 AND Radnik = '0001'");
  const auto postavi = [&](const char* dodela) {
    return [=, this] { izvrsi(QStringLiteral("UPDATE Obracun SET ") + QLatin1String(dodela) + linija); };
  };
  struct Izmena {
    const char* sta;
    std::function<void()> uradi;
  };
  const std::vector<Izmena> izmene{
      {"an amount", postavi("Porez = 100.0001")},
      {"a whole number", postavi("Status = 2")},
      {"a text", postavi("Opstina = '004'")},
      {"a text emptied", postavi("Opstina = ''")},
      {"a text to NULL", postavi("Opstina = NULL")},
      {"NULL to a date",
       [&] { izvrsi(QStringLiteral("UPDATE Obracun SET ZaposlenOd = ?") + linija, {QDate(2025, 11, 3)}); }},
      {"another date",
       [&] { izvrsi(QStringLiteral("UPDATE Obracun SET ZaposlenOd = ?") + linija, {QDate(2025, 11, 4)}); }},
      {"a date to NULL", postavi("ZaposlenOd = NULL")},
      {"a line added",
       [&] {
         linije(1, {{"0003", 1, "700", "560", "70", "70"}});
       }},
      {"a line deleted", [&] { izvrsi(QStringLiteral("DELETE FROM Obracun WHERE Broj = 1 AND Radnik = '0003'")); }},
      {"two lines' amounts swapped",
       [&] {
         izvrsi(QStringLiteral("UPDATE Obracun SET Porez = 70") + linija);
         izvrsi(QStringLiteral("UPDATE Obracun SET Porez = 100.0001 WHERE Broj = 1 AND Radnik = '0002'"));
       }},
  };
  std::optional<QString> pre = OtisakLinija(db(), 1);
  ASSERT_TRUE(pre.has_value()) << db().lastErrorText().toStdString();
  for (const Izmena& i : izmene) {
    SCOPED_TRACE(i.sta);
    i.uradi();
    const std::optional<QString> posle = OtisakLinija(db(), 1);
    ASSERT_TRUE(posle.has_value()) << db().lastErrorText().toStdString();
    EXPECT_NE(*posle, *pre);
    pre = posle;
  }
  // One amount written as a whole number, a real number and a text, each by
  // a statement of its own.
  for (const char* iznos : {"150", "150.0", "'150.0000'", "150"}) {
    SCOPED_TRACE(iznos);
    izvrsi(QStringLiteral("UPDATE Obracun SET Porez = %1").arg(QLatin1String(iznos)) + linija);
    if (iznos == std::string_view("150")) pre = OtisakLinija(db(), 1);
    EXPECT_EQ(OtisakLinija(db(), 1), pre);
  }
}

// What was recorded by the program before it took the digest its present way
// keeps its meaning: the same lines are not told as changed.
TEST_P(IzvodiObracunaTest, ADigestRecordedTheEarlierWayIsStillComparedWithTheLines) {
  ASSERT_TRUE(ZapamtiIzvod(db(), 1, Izvod::IOPPD));
  EXPECT_TRUE(
      vrednost(QStringLiteral("SELECT Otisak FROM IzvodiObracuna WHERE Broj = 1")).toString().startsWith(u"2:"));
  // The digests of the fixture's lines as the earlier version recorded them.
  const QString raniji = kind() == DbKind::Server
                             ? QStringLiteral("b3bdbd8abca94f991e6fc5a36c53573dc54cdde462b5287abb881a4aea88822d")
                             : QStringLiteral("85f7616526ed7914ffc78f783270916194d301932403f84cc1df1485e032467a");
  izvrsi(QStringLiteral("UPDATE IzvodiObracuna SET Otisak = ? WHERE Broj = 1"), {raniji});
  EXPECT_EQ(zastareli(), QStringList{});
  izvrsi(QStringLiteral("UPDATE Obracun SET Porez = 101 WHERE Broj = 1 AND Radnik = '0001'"));
  EXPECT_EQ(zastareli(), QStringList{QStringLiteral("IOPPD")});
  // Made again, the record takes the present way.
  ASSERT_TRUE(ZapamtiIzvod(db(), 1, Izvod::IOPPD));
  EXPECT_EQ(zastareli(), QStringList{});
}

TEST_P(IzvodiObracunaTest, WhatWasMadeFromTheLinesIsNamedOnceTheLinesSaySomethingElse) {
  const QString porez = QStringLiteral("UPDATE Obracun SET Porez = ? WHERE Broj = ? AND Radnik = '0001'");
  struct Korak {
    const char* sta;
    std::function<void()> uradi;
    QStringList zastareli;
  };
  const std::vector<Korak> koraci{
      {"nothing recorded", [] {}, {}},
      {"the report made from the lines", [&] { ASSERT_TRUE(ZapamtiIzvod(db(), 1, Izvod::IOPPD)); }, {}},
      {"a tax calculated again",
       [&] {
         izvrsi(porez, {iznosV("104.5"), 1});
       },
       {"IOPPD"}},
      // The same amount written as another path writes it is the same line.
      {"the tax back, written as a whole number",
       [&] {
         izvrsi(porez, {100, 1});
       },
       {}},
      {"another run's line",
       [&] {
         izvrsi(porez, {iznosV("20"), 2});
       },
       {}},
      {"the orders made from the lines",
       [&] {
         izvrsi(QStringLiteral("INSERT INTO Virman (Iznos) VALUES (800)"));
         ASSERT_TRUE(ZapamtiIzvod(db(), 1, Izvod::Virmani, QStringLiteral("Zbirno")));
       },
       {}},
      {"a line of the run changed",
       [&] {
         izvrsi(porez, {iznosV("101"), 1});
       },
       {"IOPPD", "Virmani Zbirno"}},
      // The table holds the orders of the run they were last made for.
      {"the orders made for another run",
       [&] { ASSERT_TRUE(ZapamtiIzvod(db(), 2, Izvod::Virmani, QStringLiteral("Pojedinacno"))); },
       {"IOPPD"}},
      {"the run's report deleted", [&] { izvrsi(QStringLiteral("DELETE FROM IOPPD WHERE Broj = 1")); }, {}},
      {"made again and forgotten with the run",
       [&] {
         ASSERT_TRUE(ZapamtiIzvod(db(), 1, Izvod::Virmani, QStringLiteral("Zbirno")));
         izvrsi(porez, {iznosV("102"), 1});
         ASSERT_TRUE(ZaboraviIzvode(db(), 1));
       },
       {}},
  };
  for (const Korak& k : koraci) {
    SCOPED_TRACE(k.sta);
    k.uradi();
    EXPECT_EQ(zastareli(), k.zastareli);
  }
}

TEST_P(IzvodiObracunaTest, TheRecapitulationAsksToFillAgainAReportMadeFromOtherLinesOfAnOpenRun) {
  m_tekuci.gTekuciBroj = 1;
  ASSERT_TRUE(ZapamtiIzvod(db(), 1, Izvod::IOPPD));
  EXPECT_EQ(PitanjeRekapitulacije(kontekst()), std::nullopt) << "the report agrees";
  // The gross stays, the tax does not.
  izvrsi(QStringLiteral("UPDATE Obracun SET Porez = 110 WHERE Broj = 1 AND Radnik = '0001'"));
  EXPECT_EQ(PitanjeRekapitulacije(kontekst()), std::optional<bool>(true));
  // A closed run's report is what was declared: it is never filled again.
  izvrsi(QStringLiteral("UPDATE Obracun0 SET Zakljucen = ? WHERE Broj = 1"), {true});
  EXPECT_EQ(PitanjeRekapitulacije(kontekst()), std::nullopt);
}

// A digest taken once is taken again only when the lines may have changed
// since: whoever wrote them, in whatever way, the digest is always that of
// the lines as they stand.
TEST_P(IzvodiObracunaTest, TheDigestIsAlwaysOfTheLinesAsTheyStandWhoeverChangedThem) {
  const std::optional<QString> pocetni = OtisakLinija(db(), 1);
  ASSERT_TRUE(pocetni.has_value()) << db().lastErrorText().toStdString();
  const auto otisak = [&] {
    const std::optional<QString> o = OtisakLinija(db(), 1);
    EXPECT_TRUE(o.has_value()) << db().lastErrorText().toStdString();
    return o.value_or(QString());
  };
  // Other tables written meanwhile are no change of the lines.
  izvrsi(QStringLiteral("INSERT INTO Virman (Iznos) VALUES (800)"));
  EXPECT_EQ(otisak(), *pocetni);
  // Another workstation's line.
  test::DrugaStanica druga(connectionString());
  ASSERT_TRUE(druga.upisi(QStringLiteral("UPDATE Obracun SET Porez = 101 WHERE Broj = 1 AND Radnik = '0001'")))
      << druga.greska().toStdString();
  const QString drugi = otisak();
  EXPECT_NE(drugi, *pocetni);
  // A line changed in a transaction taken back: the lines are as they were.
  {
    Transaction t(db());
    ASSERT_TRUE(t.isActive());
    izvrsi(QStringLiteral("UPDATE Obracun SET Porez = 102 WHERE Broj = 1 AND Radnik = '0001'"));
    EXPECT_NE(otisak(), drugi);
    t.rollback();
  }
  EXPECT_EQ(otisak(), drugi);
  // Every line deleted at once.
  izvrsi(QStringLiteral("DELETE FROM Obracun"));
  EXPECT_NE(otisak(), drugi);
}

// The recapitulation's question looks at the report's record alone: a run
// whose orders alone were recorded is not read for it, and the orders made
// from other lines are not the report's concern.
TEST_P(IzvodiObracunaTest, TheRecapitulationsQuestionReadsTheLinesOnlyForTheReportsRecord) {
  struct Koraci : Napredak {
    void javi(int, int, const QString& opis) override { opisi << opis; }
    QStringList opisi;
  };
  const QString citanje = QStringLiteral("Otisak linija obračuna");
  m_tekuci.gTekuciBroj = 1;
  izvrsi(QStringLiteral("INSERT INTO Virman (Iznos) VALUES (800)"));
  ASSERT_TRUE(ZapamtiIzvod(db(), 1, Izvod::Virmani, QStringLiteral("Zbirno")));
  izvrsi(QStringLiteral("UPDATE Obracun SET Porez = 110 WHERE Broj = 1 AND Radnik = '0001'"));
  const auto pitaj = [&](Koraci& koraci) {
    KontekstRekapitulacije k = kontekst();
    k.napredak = &koraci;
    return PitanjeRekapitulacije(k);
  };
  Koraci bezZapisa;
  EXPECT_EQ(pitaj(bezZapisa), std::nullopt);
  EXPECT_FALSE(bezZapisa.opisi.contains(citanje)) << bezZapisa.opisi.join(u", ").toStdString();
  EXPECT_EQ(zastareli(), QStringList{QStringLiteral("Virmani Zbirno")});
  const std::optional<ZastareliIzvodi> izvestaj = ZastareliIzvodiObracuna(db(), 1, nullptr, Izvod::IOPPD);
  ASSERT_TRUE(izvestaj.has_value()) << db().lastErrorText().toStdString();
  EXPECT_TRUE(izvestaj->nista());
  // Recorded, the report is compared with the lines, which are read for it.
  ASSERT_TRUE(ZapamtiIzvod(db(), 1, Izvod::IOPPD));
  Koraci saZapisom;
  EXPECT_EQ(pitaj(saZapisom), std::nullopt) << "the report agrees";
  EXPECT_TRUE(saZapisom.opisi.contains(citanje)) << saZapisom.opisi.join(u", ").toStdString();
  izvrsi(QStringLiteral("UPDATE Obracun SET Porez = 100 WHERE Broj = 1 AND Radnik = '0001'"));
  Koraci zastareo;
  EXPECT_EQ(pitaj(zastareo), std::optional<bool>(true));
}

ORSEK_ON_EVERY_DATABASE(IzvodiObracunaTest);

}  // namespace
}  // namespace orsek
