// The close as a class driven without any window: it closes the run it is
// given, asks its questions before it locks anything, gives up on Odustani,
// Esc or No, and names the piece that failed.

#include "forms/ZakljucenjeObracuna.h"

#include "ObrasciTestPomoc.h"
#include "calculation/StanjeObracunaUBazi.h"
#include "foundation/PitanjaKorisniku.h"
#include "recap/RekapitulacijaKomande.h"
#include "support/IspisTabele.h"
#include "support/PrekidNaKoraku.h"
#include "support/SkriptaPitanja.h"

#include <gtest/gtest.h>

#include <deque>

namespace orsek::test {
namespace {

/// A recapitulation recording the run it was given; its question answered
/// with `odgovor`.
class Rekapitulacija : public RekapitulacijaKomande {
 public:
  bool pitajUnapred(Connection&, const TekuciObracun& obracun) override {
    pitano << obracun.gTekuciBroj;
    return odgovor;
  }
  void zaboraviOdgovor() override {}
  RezultatRekapitulacije rekapituliraj(Connection&, const TekuciObracun& obracun, const QString& godina,
                                       const QString& mesec) override {
    napravljeno << QString::number(obracun.gTekuciBroj) + godina + mesec;
    RezultatRekapitulacije r;
    r.uspeh = true;
    return r;
  }
  bool odgovor = true;
  QList<int> pitano;
  QStringList napravljeno;
};

class ZakljucenjeObracunaTest : public ObrasciTest {
 protected:
  void SetUp() override {
    ObrasciTest::SetUp();
    if (HasFatalFailure()) return;
    // April's run paid out in May, beside May's own.
    zaglavlje(1, "2024", "05", false, "2024", "04");
    zaglavlje(2, "2024", "05");
    linije(1, {{"0001", 1, "1000", "80", "9", "700"}});
    linije(2, {{"0001", 1, "1200", "90", "9", "800"}});
  }

  TekuciObracun obracun(int broj, const char* godina, const char* mesec, const char* uGodini, const char* uMesecu) {
    TekuciObracun o;
    o.gTekuciBroj = broj;
    o.gTekucaGodina = QString::fromLatin1(godina);
    o.gTekuciMesec = QString::fromLatin1(mesec);
    o.gTekuciUGodini = QString::fromLatin1(uGodini);
    o.gTekuciUMesecu = QString::fromLatin1(uMesecu);
    return o;
  }
  bool zakljucen(int broj) {
    return Ukljuceno(vrednost(QStringLiteral("SELECT Zakljucen FROM Obracun0 WHERE Broj = ?"), {broj}));
  }
  int redova(const char* tabela) {
    return vrednost(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt();
  }

  /// Answers from a queue, Yes when it is empty.
  test::SkriptaPitanja m_skripta{{}, {}, vbYes};
  Rekapitulacija m_rekapitulacija;
};

TEST_P(ZakljucenjeObracunaTest, ClosesTheRunItIsGivenWhateverRunTheProgramShows) {
  // The program shows run 2; the close is given run 1.
  m_tekuci.gTekuciBroj = 2;
  ZakljucenjeObracuna z(db(), m_podesavanja, m_stope, &m_rekapitulacija, ObrasciPrograma(), m_skripta);
  m_skripta.odgovori({vbYes});  // "Jedna" for the OPD1 row, the month having two runs
  const IshodZakljucenja ishod = z.Zakljuci(obracun(1, "2024", "04", "2024", "05"));
  ASSERT_EQ(ishod.kraj, IshodZakljucenja::Kraj::Zakljucen) << db().lastErrorText().toStdString();
  EXPECT_TRUE(zakljucen(1));
  EXPECT_FALSE(zakljucen(2));
  EXPECT_EQ(m_rekapitulacija.pitano, QList<int>{1});
  EXPECT_EQ(m_rekapitulacija.napravljeno, QStringList{QStringLiteral("1")});
  EXPECT_EQ(ishod.napravljeno, (QStringList{QStringLiteral("rekapitulacija doprinosa"), QStringLiteral("obrazac OZ"),
                                            QStringLiteral("obrazac UZ"), QStringLiteral("obrazac OPD1")}));
  // The forms are those of run 1: OZ of its own month, OPD1 of its pay-out month.
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Rekgod WHERE Godina = '2024' AND Mesec = '04'")).toInt(), 1);
  EXPECT_EQ(vrednost(QStringLiteral("SELECT COUNT(*) FROM Rekgod WHERE Godina = '2024' AND Mesec = '05'")).toInt(), 0);
  EXPECT_EQ(iznosKolone("OPD1", "Porez", "2024", "05"), iznos("80"));
  // The program's run is left as it was.
  EXPECT_EQ(m_tekuci.gTekuciBroj, 2);
}

TEST_P(ZakljucenjeObracunaTest, EveryQuestionGivesTheCloseUpWithNothingWritten) {
  struct Slucaj {
    const char* opis;
    TekuciObracun obracun;
    std::deque<int> odgovori;
    bool rekapitulacija;  // the answer of the recapitulation's question
    QString pitanje;      // the last question asked, by its start
  };
  const Slucaj slucajevi[] = {
      {"the recapitulation's question", obracun(2, "2024", "05", "2024", "05"), {}, false, {}},
      {"Jedna / Zbirno",
       obracun(2, "2024", "05", "2024", "05"),
       {vbCancel},
       true,
       QString::fromLatin1(kPitanjeJednaIliZbirno)},
      {"a pay-out month before the run's own",
       obracun(2, "2024", "05", "2024", "03"),
       {vbNo},
       true,
       QStringLiteral("Mjesec isplate 03/2024 je prije mjeseca obračuna 05/2024.")},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.opis);
    m_skripta = test::SkriptaPitanja(s.odgovori, {}, vbYes);
    m_rekapitulacija = Rekapitulacija();
    m_rekapitulacija.odgovor = s.rekapitulacija;
    ZakljucenjeObracuna z(db(), m_podesavanja, m_stope, &m_rekapitulacija, ObrasciPrograma(), m_skripta);
    const IshodZakljucenja ishod = z.Zakljuci(s.obracun);
    EXPECT_EQ(ishod.kraj, IshodZakljucenja::Kraj::Odustao);
    EXPECT_FALSE(zakljucen(2));
    EXPECT_TRUE(m_rekapitulacija.napravljeno.isEmpty());
    EXPECT_EQ(redova("OPD1"), 0);
    EXPECT_EQ(redova("Rekgod"), 0);
    if (!s.pitanje.isEmpty()) {
      const QStringList pitano = m_skripta.tekstovi();
      ASSERT_FALSE(pitano.isEmpty());
      EXPECT_TRUE(pitano.last().startsWith(s.pitanje)) << pitano.last().toStdString();
    }
  }
  // Yes to the pay-out month before the run's own closes it.
  m_skripta = test::SkriptaPitanja({vbYes, vbYes}, {}, vbYes);
  ZakljucenjeObracuna z(db(), m_podesavanja, m_stope, &m_rekapitulacija, ObrasciPrograma(), m_skripta);
  EXPECT_EQ(z.Zakljuci(obracun(2, "2024", "05", "2024", "03")).kraj, IshodZakljucenja::Kraj::Zakljucen);
  EXPECT_TRUE(zakljucen(2));
}

TEST_P(ZakljucenjeObracunaTest, AFailingPieceIsNamedAndWhatWasBuiltBeforeItIsTakenBack) {
  struct UZPada : ObrasciZakljucenja {
    bool PopuniUZ(const KontekstObrazaca& k, const std::optional<SumeOZ>&) override {
      return k.konekcija.execute(QStringLiteral("UPDATE NemaTabele SET x = 1"));
    }
  } obrasci;
  ZakljucenjeObracuna z(db(), m_podesavanja, m_stope, &m_rekapitulacija, obrasci, m_skripta);
  const IshodZakljucenja ishod = z.Zakljuci(obracun(2, "2024", "05", "2024", "05"));
  EXPECT_EQ(ishod.kraj, IshodZakljucenja::Kraj::Neuspeh);
  EXPECT_EQ(ishod.neuspelo, QStringLiteral("obrazac UZ"));
  EXPECT_EQ(ishod.napravljeno, (QStringList{QStringLiteral("rekapitulacija doprinosa"), QStringLiteral("obrazac OZ")}));
  EXPECT_FALSE(db().lastErrorText().isEmpty());
  EXPECT_FALSE(zakljucen(2));
  EXPECT_EQ(redova("Rekgod"), 0);
  EXPECT_EQ(DodatakNeuspehaZakljucenja(ishod),
            QStringLiteral("Obračun nije zaključen. Nije uspjelo: obrazac UZ. Poništeno je i ono što je bilo "
                           "napravljeno: rekapitulacija doprinosa, obrazac OZ."));
}

TEST_P(ZakljucenjeObracunaTest, AStopBetweenItsPiecesLeavesEveryTableAsItWas) {
  const QString pre = ispisBaze(db());
  ASSERT_FALSE(pre.isEmpty());
  // A Stop read after each piece told, the last one just before the run is marked closed.
  constexpr int kJavljanja = 5;
  for (int korak = 1; korak <= kJavljanja; ++korak) {
    SCOPED_TRACE(korak);
    m_skripta = test::SkriptaPitanja({}, {}, vbYes);
    PrekidNaKoraku prekid(korak);
    ZakljucenjeObracuna z(db(), m_podesavanja, m_stope, &m_rekapitulacija, ObrasciPrograma(), m_skripta);
    const IshodZakljucenja ishod = z.Zakljuci(obracun(2, "2024", "05", "2024", "05"), &prekid);
    EXPECT_EQ(ishod.kraj, IshodZakljucenja::Kraj::Prekinut);
    EXPECT_TRUE(ishod.napravljeno.isEmpty());
    EXPECT_EQ(prekid.javljeno(), korak) << "no piece is built once Stop was read";
    EXPECT_EQ(db().lastErrorNumber(), 0) << "a stopped close is no failure";
    EXPECT_EQ(ispisBaze(db()), pre);
  }
  // Not stopped, the same close closes the run.
  m_skripta = test::SkriptaPitanja({}, {}, vbYes);
  PrekidNaKoraku bezPrekida;
  ZakljucenjeObracuna z(db(), m_podesavanja, m_stope, &m_rekapitulacija, ObrasciPrograma(), m_skripta);
  EXPECT_EQ(z.Zakljuci(obracun(2, "2024", "05", "2024", "05"), &bezPrekida).kraj, IshodZakljucenja::Kraj::Zakljucen);
  EXPECT_EQ(bezPrekida.javljeno(), kJavljanja);
  EXPECT_TRUE(zakljucen(2));
}

ORSEK_ON_EVERY_DATABASE(ZakljucenjeObracunaTest);

}  // namespace
}  // namespace orsek::test
