// The orders' command driven without any window: the rows the warning names
// are those the orders are made of, and the run is the one it is given.

#include "payments/VirmaniObracuna.h"

#include "VirmaniTestPomoc.h"
#include "calculation/Stope.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/Transaction.h"
#include "payments/BrojRacuna.h"
#include "payments/RacuniZaVirmane.h"
#include "recap/RekapitulacijaKomande.h"
#include "support/IspisTabele.h"
#include "support/PrekidNaKoraku.h"
#include "support/SkriptaPitanja.h"

#include <deque>

namespace orsek::test {
namespace {

const Platilac kPlatilac{QStringLiteral("Firma d.o.o."), QStringLiteral("Podgorica"),
                         QStringLiteral("510-0000000012345-67")};
const ReferenceFirme kFirma{QStringLiteral("02987654"), QStringLiteral("001")};
constexpr const char* kRacun = "820-0000000030000-74";

/// A recapitulation recording the run it was given and the order of its
/// steps; its own question is cancelled when `odustaje`.
class Rekapitulacija : public RekapitulacijaKomande {
 public:
  bool pitajUnapred(Connection&, const TekuciObracun&) override {
    koraci << QStringLiteral("pitanje");
    return !odustaje;
  }
  void zaboraviOdgovor() override { koraci << QStringLiteral("napomene"); }
  RezultatRekapitulacije rekapituliraj(Connection& k, const TekuciObracun& obracun, const QString&,
                                       const QString&) override {
    koraci << QStringLiteral("rekapitulacija");
    brojevi << obracun.gTekuciBroj;
    if (napredak != nullptr) javljenoPre << napredak->javljeno();
    RezultatRekapitulacije r;
    r.uspeh = !pada;
    if (pada) k.recordFailure(kProviderFailure, QStringLiteral("rekapitulacija nije uspela"));
    return r;
  }
  QList<int> brojevi;
  QStringList koraci;
  bool odustaje = false;
  /// Fails (as one does that took the Stop itself, its writes undone).
  bool pada = false;
  /// The command's bar, and the steps it was told before each recapitulation.
  const PrekidNaKoraku* napredak = nullptr;
  QList<int> javljenoPre;
};

class VirmaniObracunaTest : public VirmaniNaBazi {
 protected:
  void SetUp() override {
    VirmaniNaBazi::SetUp();
    if (HasFatalFailure()) return;
    napraviObracun({{"0004", "Šćekić", "Jelena", "5", "535", "535-0000000777777-70", "900", "0"}});
    izvrsi(QStringLiteral("DELETE FROM DoprinosiSifre WHERE Doprinos IN ('001', '101', '103', '203', '507', '999')"));
    izvrsi(
        QStringLiteral("INSERT INTO DoprinosiSifre (Doprinos, Naziv) VALUES ('001', 'Porez'), ('101', 'PIO radnik'), "
                       "('103', 'Osiguranje od nezaposlenosti na teret zaposlenog'), ('203', 'Nezaposleni "
                       "poslodavac'), ('507', 'Prirez'), ('999', 'Neto')"));
    m_obracun.gTekuciBroj = 3;
    m_obracun.gTekucaGodina = QStringLiteral("2024");
    m_obracun.gTekuciMesec = QStringLiteral("03");
  }

  IshodKomandeVirmana napravi(test::SkriptaPitanja& skripta, Rekapitulacija* rekapitulacija = nullptr) {
    VirmaniObracuna virmani(db(), rekapitulacija, skripta);
    return virmani.Napravi(m_obracun, QDate(2024, 4, 5), kPlatilac, kFirma);
  }

  TekuciObracun m_obracun;
};

// The tax's and the surtax's accounts typed on no row, while they stand on
// the rows of group 297: the warning names exactly the rows whose orders get
// no account, by group and code, and says where to type it.
TEST_P(VirmaniObracunaTest, TheWarningNamesByGroupAndCodeExactlyTheRowsWhoseOrdersGetNoAccount) {
  doprinosi({{{"003", "001", "0", nullptr, "112"}},
             {{"003", "101", "150", kRacun, "112"}},
             {{"003", "103", "10", kRacun, "112"}},
             {{"003", "507", "0", "", "114"}},
             {{"297", "001", "236.07", nullptr, "112"}},
             {{"297", "507", "30.69", "", "114"}},
             {{"297", "999", "800", nullptr, "151"}}});
  const std::optional<QStringList> nedostaje = NedostajuRacuniZaVirmane(db(), 3);
  ASSERT_TRUE(nedostaje.has_value()) << db().lastErrorText().toStdString();
  EXPECT_EQ(*nedostaje,
            (QStringList{QStringLiteral("grupa 297, doprinos 001 Porez: nema žiro račun primaoca (Matični podaci → "
                                        "Doprinosi, grupa 297, red doprinosa 001)"),
                         QStringLiteral("grupa 297, doprinos 507 Prirez: nema žiro račun primaoca (Matični podaci → "
                                        "Doprinosi, grupa 297, red doprinosa 507)")}));

  // No to the warning makes none; Yes makes them, and the orders without an
  // account are those named, the net's row making none.
  test::SkriptaPitanja ne({vbYes, vbNo, vbNo});
  EXPECT_EQ(napravi(ne).kraj, IshodKomandeVirmana::Kraj::BezVirmana);
  ASSERT_EQ(ne.tekstovi().size(), 3);
  EXPECT_EQ(ne.tekstovi()[2],
            QString::fromUtf8(kUpozorenjeBezRacuna) + nedostaje->join(u'\n') + QString::fromUtf8(kPitanjeIpakVirmani));
  EXPECT_TRUE(virmani(QStringLiteral("Iznos")).isEmpty());

  test::SkriptaPitanja da({vbYes, vbNo, vbYes});
  Rekapitulacija rekapitulacija;
  const IshodKomandeVirmana ishod = napravi(da, &rekapitulacija);
  ASSERT_EQ(ishod.kraj, IshodKomandeVirmana::Kraj::Napravljeni) << db().lastErrorText().toStdString();
  EXPECT_EQ(rekapitulacija.brojevi, QList<int>{3});
  // Its question is asked before it holds the run, its notices told after.
  EXPECT_EQ(rekapitulacija.koraci,
            (QStringList{QStringLiteral("pitanje"), QStringLiteral("rekapitulacija"), QStringLiteral("napomene")}));
  // Named before, the orders without an account are not named again.
  EXPECT_TRUE(ishod.upozorenje.isEmpty()) << ishod.upozorenje.toStdString();
  QStringList bezRacuna;
  for (const QString& red : virmani(QStringLiteral("ziro, Iznos, naz1")))
    if (!JeBrojRacuna(red.section(u'|', 0, 0).remove(QStringLiteral("<null>")))) bezRacuna << red.section(u'|', 1);
  EXPECT_EQ(bezRacuna, (QStringList{QStringLiteral("236.07|Porez"), QStringLiteral("30.69|Prirez")}));
  // A name longer than a line goes on to the next one word by word.
  EXPECT_TRUE(virmani(QStringLiteral("naz1, naz2"))
                  .contains(QStringLiteral("Osiguranje od nezaposlenosti na|teret zaposlenog")));
}

// Accounts and payment codes typed on the municipality's rows only: the
// groups the program made of them (297 for the tax above the threshold, 150
// for sick leave) pay to the municipality's account of the code with its
// payment code, so nothing is named; an account a group has of its own stays
// its own, and a municipality's row takes no other's.
TEST_P(VirmaniObracunaTest, TheProgramsOwnGroupsTakeTheAccountsOfTheMunicipalityTheyCopy) {
  constexpr const char* kPrirez = "510-0000000012399-11";
  constexpr const char* kSvoj = "535-0000000000444-88";
  doprinosi({{{"003", "001", "0", kRacun, "112"}},
             {{"003", "507", "0", kPrirez, "114"}},
             {{"003", "101", "40", kRacun, "121"}},
             {{"297", "001", "236.07", nullptr, ""}},
             {{"297", "507", "30.69", "", ""}},
             {{"150", "101", "12", kSvoj, "122"}},
             {{"005", "103", "7", kSvoj, "119"}}});
  const std::optional<QStringList> nedostaje = NedostajuRacuniZaVirmane(db(), 3);
  ASSERT_TRUE(nedostaje.has_value()) << db().lastErrorText().toStdString();
  EXPECT_EQ(*nedostaje, QStringList());

  const std::optional<std::vector<RedZaVirman>> redovi = RedoviZaVirmane(db());
  ASSERT_TRUE(redovi.has_value()) << db().lastErrorText().toStdString();
  QStringList procitani;
  for (const RedZaVirman& r : *redovi)
    procitani << QStringList{r.opstina.trimmed(), r.doprinos.trimmed(), r.ziro.toString(), r.vop.trimmed()}.join(u'|');
  EXPECT_EQ(procitani, (QStringList{QStringLiteral("003|101|%1|121").arg(QLatin1String(kRacun)),
                                    QStringLiteral("005|103|%1|119").arg(QLatin1String(kSvoj)),
                                    QStringLiteral("150|101|%1|122").arg(QLatin1String(kSvoj)),
                                    QStringLiteral("297|001|%1|112").arg(QLatin1String(kRacun)),
                                    QStringLiteral("297|507|%1|114").arg(QLatin1String(kPrirez))}));

  // The orders carry them: asked only whether to make them and how.
  test::SkriptaPitanja da({vbYes, vbNo});
  Rekapitulacija rekapitulacija;
  const IshodKomandeVirmana ishod = napravi(da, &rekapitulacija);
  ASSERT_EQ(ishod.kraj, IshodKomandeVirmana::Kraj::Napravljeni)
      << db().lastErrorText().toStdString() << da.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(da.tekstovi().size(), 2) << da.tekstovi().join(u'\n').toStdString();
  const QStringList nalozi = virmani(QStringLiteral("ziro, Iznos, naz1"));
  EXPECT_TRUE(nalozi.contains(QStringLiteral("%1|236.07|Porez").arg(QLatin1String(kRacun))))
      << nalozi.join(u'\n').toStdString();
  EXPECT_TRUE(nalozi.contains(QStringLiteral("%1|30.69|Prirez").arg(QLatin1String(kPrirez))))
      << nalozi.join(u'\n').toStdString();
}

// A line whose deductions take more than its net is named, with what it
// would pay, in the question asked before any order is made, beside the
// rows without an account; No makes none, Yes makes the others.
TEST_P(VirmaniObracunaTest, ALineThatWouldPayLessThanZeroIsNamedBeforeTheOrders) {
  doprinosi({{{"003", "101", "150", kRacun, "112"}}, {{"297", "001", "20", nullptr, "112"}}});
  izvrsi(QStringLiteral("UPDATE Obracun SET Obustave = 919.40 WHERE Radnik = '0004'"));
  const QString pitanje = QString::fromUtf8(kUpozorenjeBezRacuna) +
                          QStringLiteral(
                              "grupa 297, doprinos 001 Porez: nema žiro račun primaoca (Matični podaci → "
                              "Doprinosi, grupa 297, red doprinosa 001)\n\n") +
                          QString::fromUtf8(kUpozorenjeBezIsplate) +
                          QStringLiteral("radnik 0004 Šćekić Jelena: -19,40") + QString::fromUtf8(kPitanjeIpakVirmani);

  test::SkriptaPitanja ne({vbYes, vbNo, vbNo});
  EXPECT_EQ(napravi(ne).kraj, IshodKomandeVirmana::Kraj::BezVirmana);
  ASSERT_EQ(ne.tekstovi().size(), 3);
  EXPECT_EQ(ne.tekstovi()[2], pitanje);
  EXPECT_TRUE(virmani(QStringLiteral("Iznos")).isEmpty());

  test::SkriptaPitanja da({vbYes, vbNo, vbYes});
  ASSERT_EQ(napravi(da).kraj, IshodKomandeVirmana::Kraj::Napravljeni) << db().lastErrorText().toStdString();
  EXPECT_EQ(virmani(QStringLiteral("Iznos, naz1")),
            (QStringList{QStringLiteral("150.00|PIO radnik"), QStringLiteral("20.00|Porez")}));
}

TEST_P(VirmaniObracunaTest, NoOrCancelAtTheQuestionsKeepsTheOrdersThereAre) {
  doprinosi({{{"003", "101", "150", kRacun, "112"}}});
  izvrsi(QStringLiteral("INSERT INTO Virman (ok, Iznos, naz1) VALUES (?, 10, 'staro')"), {true});
  for (const std::deque<int>& odgovori : {std::deque<int>{vbNo}, std::deque<int>{vbYes, vbCancel}}) {
    test::SkriptaPitanja skripta(odgovori);
    Rekapitulacija rekapitulacija;
    EXPECT_EQ(napravi(skripta, &rekapitulacija).kraj, IshodKomandeVirmana::Kraj::BezVirmana);
    EXPECT_TRUE(rekapitulacija.brojevi.isEmpty());
    EXPECT_EQ(virmani(QStringLiteral("naz1")), QStringList{QStringLiteral("staro")});
  }
  // Cancel at the recapitulation's own question stops before it is made.
  test::SkriptaPitanja skripta({vbYes, vbYes});
  Rekapitulacija rekapitulacija;
  rekapitulacija.odustaje = true;
  EXPECT_EQ(napravi(skripta, &rekapitulacija).kraj, IshodKomandeVirmana::Kraj::BezVirmana);
  EXPECT_EQ(rekapitulacija.koraci, QStringList{QStringLiteral("pitanje")});
  EXPECT_EQ(virmani(QStringLiteral("naz1")), QStringList{QStringLiteral("staro")});
}

// The bar is told a step before anything is read, and another before the
// recapitulation; a Stop at any step of the command, up to the last order,
// keeps the orders and every other table as they were, and is no failure.
TEST_P(VirmaniObracunaTest, AStopAtAnyStepKeepsEveryTableAsItWas) {
  doprinosi({{{"003", "101", "150", kRacun, "112"}}, {{"003", "103", "10", kRacun, "119"}}});
  izvrsi(QStringLiteral("INSERT INTO Virman (ok, Iznos, naz1) VALUES (?, 10, 'staro')"), {true});
  const QString pre = ispisBaze(db());
  const auto ponovo = [&](PrekidNaKoraku& prekid, Rekapitulacija& rekapitulacija) {
    rekapitulacija.napredak = &prekid;
    test::SkriptaPitanja skripta;
    VirmaniObracuna virmani(db(), &rekapitulacija, skripta);
    return virmani.Ponovo(m_obracun, QDate(2024, 4, 5), NacinVirmana::Pojedinacno, kPlatilac, kFirma, &prekid);
  };
  // How many steps the whole command tells, counted on orders then put back.
  PrekidNaKoraku brojac;
  Rekapitulacija prva;
  {
    Transaction t(db());
    ASSERT_EQ(ponovo(brojac, prva).kraj, IshodKomandeVirmana::Kraj::Napravljeni) << db().lastErrorText().toStdString();
  }
  ASSERT_EQ(ispisBaze(db()), pre);
  ASSERT_FALSE(brojac.opisi.isEmpty());
  EXPECT_EQ(brojac.opisi.first(), QString::fromUtf8(kPripremaVirmana));
  EXPECT_EQ(prva.javljenoPre, QList<int>{2}) << "the bar moved before the recapitulation";
  ASSERT_GT(brojac.javljeno(), 6);
  for (int korak = 1; korak <= brojac.javljeno(); ++korak) {
    SCOPED_TRACE(korak);
    PrekidNaKoraku prekid(korak);
    Rekapitulacija rekapitulacija;
    EXPECT_EQ(ponovo(prekid, rekapitulacija).kraj, IshodKomandeVirmana::Kraj::Prekinut);
    EXPECT_EQ(prekid.javljeno(), korak) << "nothing goes on once Stop was read";
    // Its question asked ahead is let go of however the command ends.
    EXPECT_EQ(rekapitulacija.koraci.endsWith(QStringLiteral("napomene")), korak > 1);
    EXPECT_EQ(db().lastErrorNumber(), 0);
    EXPECT_EQ(ispisBaze(db()), pre);
  }
  // A recapitulation that fails ends the orders as failed, with its cause;
  // one that took the Stop (pressed while it ran) ends them as stopped.
  for (const bool pritisnut : {false, true}) {
    SCOPED_TRACE(pritisnut);
    PrekidNaKoraku prekid = pritisnut ? PrekidNaKoraku::posleCitanja(2) : PrekidNaKoraku();
    Rekapitulacija rekapitulacija;
    rekapitulacija.pada = true;
    EXPECT_EQ(ponovo(prekid, rekapitulacija).kraj,
              pritisnut ? IshodKomandeVirmana::Kraj::Prekinut : IshodKomandeVirmana::Kraj::Neuspeh);
    if (!pritisnut) EXPECT_NE(db().lastErrorNumber(), 0) << "the cause is kept for the caller to tell";
    EXPECT_EQ(ispisBaze(db()), pre);
  }
}

ORSEK_ON_EVERY_DATABASE(VirmaniObracunaTest);

}  // namespace
}  // namespace orsek::test
