// The kept rate sets: a set is handed out again only while the rows it was
// made from are the stored ones, whoever changed them; 2024 holds two
// periods, and a set that did not load is never kept.
#include "StopeBazaPomoc.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "calculation/StopePoGodinama.h"
#include "calculation/UcitajStope.h"
#include "support/PovratnaPutovanja.h"

#include <functional>
#include <tuple>

namespace orsek {
namespace {

using test::iznos;
using test::SkriptaPitanja;
using test::StrogaSkripta;

class StopePoGodinamaBaza : public test::StopeBaza {
 protected:
  std::shared_ptr<const Stope> stope(const char* godina, const char* mesec, PitanjaKorisniku& pitanja) {
    TekuciObracun obracun;
    obracun.gTekucaGodina = QString::fromLatin1(godina);
    obracun.gTekuciMesec = QString::fromLatin1(mesec);
    return m_godine.zaObracun(db(), obracun, m_podesavanja, pitanja);
  }
  std::shared_ptr<const Stope> stope(const char* godina, const char* mesec) {
    StrogaSkripta bezPitanja;
    return stope(godina, mesec, bezPitanja);
  }

  StopePoGodinama m_godine;
  Podesavanja m_podesavanja;
};

// Changes made by another workstation (a connection of its own) or by the
// options: each one that touches what a load reads gives a new set at the
// next ask, one that does not keeps the set.
TEST_P(StopePoGodinamaBaza, ASetIsKeptWhileItsRowsAreStoredAndMadeAgainOnceAnotherConnectionChangesThem) {
  stope2022();
  Connection drugi(connectionString());
  ASSERT_TRUE(drugi.open()) << drugi.lastErrorText().toStdString();
  struct Slucaj {
    const char* opis;
    std::function<void()> promena;
    bool nova;
    std::function<void(const Stope&)> provera;
  };
  const auto drugiIzvrsi = [&drugi](const char* sql) {
    ASSERT_TRUE(drugi.execute(QString::fromLatin1(sql))) << sql << ": " << drugi.lastErrorText().toStdString();
  };
  const Slucaj slucajevi[] = {
      {"nothing changed", [] {}, false, {}},
      {"a row the load does not read",
       [&] { drugiIzvrsi("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa) VALUES ('003', '999', 10.5)"); },
       false,
       {}},
      {"the employee pension rate", [&] { drugiIzvrsi("UPDATE Doprinosi SET Stopa = 12 WHERE Doprinos = '101'"); },
       true,
       [](const Stope& s) {
         EXPECT_EQ(s.gStopaPIO, iznos("12"));
         EXPECT_EQ(s.gStopaRadnikUkupno, iznos("12.5"));
       }},
      {"a special group's health rate",
       [&] { drugiIzvrsi("INSERT INTO Doprinosi (Opstina, Doprinos, Stopa) VALUES ('160', '102', 7)"); }, true,
       [](const Stope& s) { EXPECT_EQ(s.gStopaZdravstvo160, iznos("7")); }},
      {"the top bracket of the scale", [&] { drugiIzvrsi("UPDATE PorezGodisnji SET Stopa3 = 16"); }, true,
       [](const Stope& s) { EXPECT_EQ(s.gPorezStopa3, iznos("16")); }},
      {"the crisis-tax option", [this] { m_podesavanja.gOsnovicaBrutoKrizni = Money(); }, true, {}},
  };
  std::shared_ptr<const Stope> prethodne = stope("2024", "05");
  ASSERT_FALSE(prethodne->nepotpune);
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    s.promena();
    const std::shared_ptr<const Stope> sada = stope("2024", "05");
    ASSERT_FALSE(sada->nepotpune);
    EXPECT_EQ(sada != prethodne, s.nova);
    if (s.provera) s.provera(*sada);
    prethodne = sada;
  }
}

// Within 2024 the months before October and those from it are sets of their
// own; a declined October change is not offered again while the rows stay;
// a year without its month does not load, says so each time and is not kept.
TEST_P(StopePoGodinamaBaza, The2024PeriodsAreSetsOfTheirOwnAndASetThatDidNotLoadIsNotKept) {
  stope2022();
  const std::shared_ptr<const Stope> septembar = stope("2024", "09");
  StrogaSkripta odbijena{vbNo};
  const std::shared_ptr<const Stope> oktobar = stope("2024", "10", odbijena);
  EXPECT_EQ(odbijena.pitanja().size(), 1u) << "the October change is offered from October";
  EXPECT_NE(oktobar, septembar);
  EXPECT_EQ(oktobar->gStopaPIOPoslodavac, iznos("5.5")) << "declined: the rates as stored";
  EXPECT_EQ(stope("2024", "10"), oktobar) << "kept, so not offered again";
  EXPECT_EQ(stope("2024", "12"), oktobar);
  EXPECT_EQ(stope("2024", "01"), septembar);

  for (int i = 0; i < 2; ++i) {
    SkriptaPitanja pitanja;
    const std::shared_ptr<const Stope> bezMeseca = stope("2024", "", pitanja);
    EXPECT_TRUE(bezMeseca->nepotpune);
    EXPECT_EQ(pitanja.tekstovi(), QStringList{kStopeNisuUcitane}) << "ask " << i + 1;
  }
}

// A load that makes the October change keeps nothing of the rows before it:
// every period is made again from the changed rows, and the change is not
// offered again.
TEST_P(StopePoGodinamaBaza, ALoadThatChangedTheStoredRatesKeepsNothingOfTheRowsBeforeIt) {
  stope2022();
  const std::shared_ptr<const Stope> maj = stope("2024", "05");
  EXPECT_EQ(maj->gStopaPIOPoslodavac, iznos("5.5"));
  StrogaSkripta prihvacena{vbYes};
  const std::shared_ptr<const Stope> oktobar = stope("2024", "10", prihvacena);
  ASSERT_EQ(prihvacena.pitanja().size(), 1u);
  EXPECT_EQ(oktobar->gStopaPIOPoslodavac, Money());
  const std::shared_ptr<const Stope> majPosle = stope("2024", "05");
  EXPECT_NE(majPosle, maj);
  EXPECT_EQ(majPosle->gStopaPIOPoslodavac, Money()) << "the stored rows hold no employer pension rate now";
  const std::shared_ptr<const Stope> oktobarPosle = stope("2024", "10");
  EXPECT_EQ(oktobarPosle->gStopaPIOPoslodavac, Money());
  EXPECT_EQ(stope("2024", "11"), oktobarPosle) << "kept once made from the rows as they stand";
}

// The rows a set is made from are read once: the load makes the set from the
// rows read for the stamp, the same set a load of its own makes, and on the
// server the first ask costs no more round trips than a later one that only
// reads the stamp (the contribution rates and the scale, one each).
TEST_P(StopePoGodinamaBaza, TheRowsAreReadOnceForTheStampAndTheSet) {
  stope2022();
  TekuciObracun obracun;
  obracun.gTekucaGodina = QStringLiteral("2024");
  obracun.gTekuciMesec = QStringLiteral("05");
  StrogaSkripta bezPitanja;
  const Stope sama = UcitajStope(obracun, m_podesavanja, db(), bezPitanja);
  ASSERT_FALSE(sama.nepotpune);
  std::shared_ptr<const Stope> prva;
  std::shared_ptr<const Stope> druga;
  const auto prvoPitanje = [&] { prva = stope("2024", "05"); };
  const auto drugoPitanje = [&] { druga = stope("2024", "05"); };
  if (kind() == DbKind::Server) {
    EXPECT_EQ(test::PovratnaPutovanja(db(), prvoPitanje), 2);
    EXPECT_EQ(test::PovratnaPutovanja(db(), drugoPitanje), 2);
  } else {
    prvoPitanje();
    drugoPitanje();
  }
  ASSERT_TRUE(prva);
  EXPECT_EQ(druga, prva) << "kept while the rows stay";
  for (const auto& [naziv, njena, ucitana] :
       {std::tuple{"PIO", prva->gStopaPIO, sama.gStopaPIO},
        {"health", prva->gStopaZdravstvo, sama.gStopaZdravstvo},
        {"employer PIO", prva->gStopaPIOPoslodavac, sama.gStopaPIOPoslodavac},
        {"work fund", prva->gStopaFondRada, sama.gStopaFondRada},
        {"surtax", prva->gStopaPrireza, sama.gStopaPrireza},
        {"tax-free part", prva->gPorezOslobodjen, sama.gPorezOslobodjen},
        {"lower limit", prva->gPorezDonjaGranica, sama.gPorezDonjaGranica},
        {"top bracket", prva->gPorezStopa3, sama.gPorezStopa3},
        {"gross limit", prva->koeficijenti.gBrutoGranica2, sama.koeficijenti.gBrutoGranica2}})
    EXPECT_EQ(njena, ucitana) << naziv;
}

ORSEK_ON_EVERY_DATABASE(StopePoGodinamaBaza);

}  // namespace
}  // namespace orsek
