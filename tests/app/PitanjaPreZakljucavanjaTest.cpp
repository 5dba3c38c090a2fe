// Closing a run asks its questions before it locks anything: while each of
// them waits, another workstation writes a line of another run, closes that
// run and opens it again, each without waiting for this one. The answers
// given there are the ones the close builds with.
#include "DrugoRadnoMesto.h"
#include "GlavniProzorTestPomoc.h"
#include "forms/KontekstObrazaca.h"
#include "foundation/Connection.h"
#include "recap/RekapitulacijaDoprinosa.h"

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

/// The window's questions; at every Yes/No question the other workstation
/// works on run 1 and tells how each step went.
class PitanjaSaDrugim : public SkriptaProzora {
 public:
  explicit PitanjaSaDrugim(DrugoRadnoMesto& drugi) : m_drugi(drugi) {}
  using SkriptaProzora::pitaj;
  int pitaj(const QString& tekst, int stil, const QString& naslov, const QString& natpisi) override {
    if ((stil & 7) == vbYesNo || (stil & 7) == vbYesNoCancel) {
      // The hours of the line, its close and its re-opening: a transaction
      // of this workstation left open would make the first write wait for it
      // and end in "Podatke upravo upisuje drugi računar".
      const QString sati = QString::number(8 + m_drugiOdgovori.size() / 3);
      // The lines as they are stored, the other's own last close included.
      EXPECT_EQ(m_drugi.posalji(QStringLiteral("komanda &9. Osveži obračune")), QStringLiteral("gotovo"));
      EXPECT_EQ(m_drugi.posalji(QStringLiteral("citaj 0001")), QStringLiteral("procitano"));
      m_drugiOdgovori << m_drugi.posalji(QStringLiteral("sati 1 ") + sati)
                      << m_drugi.posalji(QStringLiteral("komanda &2. Zakljuci obracun"))
                      << m_drugi.posalji(QStringLiteral("komanda &2. Zakljuci obracun"));
    }
    return SkriptaProzora::pitaj(tekst, stil, naslov, natpisi);
  }
  QStringList m_drugiOdgovori;

 private:
  DrugoRadnoMesto& m_drugi;
};

class PitanjaPreZakljucavanjaTest : public KomandeProzora {};

TEST_P(PitanjaPreZakljucavanjaTest, EveryQuestionOfTheCloseWaitsWithNothingLockedAndItsAnswerIsTheOneBuiltWith) {
  // Every question the close can ask: the IOPPD report of the month is
  // missing, and the pay-out month has two runs, for the OPD1 and the OPD1-N.
  m_podesavanja.gRekapitulacijaIzIOPPDa = true;
  m_podesavanja.gUkljuciOPDN1 = true;
  // Run 1 is April's, paid out in May with run 2: each month has its own
  // IOPPD report.
  radnici(2);
  NovoZaglavlje april = zaglavlje(1, "2024", "04");
  april.UMesecu = QStringLiteral("05");
  obracun(april);
  obracun(zaglavlje(2, "2024", "05"));
  frmMain& f = ucitajProzor();
  ASSERT_EQ(f.broj(), 2);

  DrugoRadnoMesto drugi(connectionString());
  ASSERT_EQ(drugi.posalji(QStringLiteral("komanda &4. Prethodni obracun")), QStringLiteral("gotovo"));

  PitanjaSaDrugim pitanja(drugi);
  pitanja.paziNa([this] { return radnaKonekcija(); });
  // The report is filled; both forms are built for the whole month.
  pitanja.dodajOdgovor(vbYes);
  pitanja.dodajOdgovor(vbNo);
  pitanja.dodajOdgovor(vbNo);
  f.postaviPitanja(&pitanja);
  nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&2. Zakljuci obracun"))->trigger();
  f.postaviPitanja(&m_pitanja);

  QStringList pitano;
  for (const PitanjeProzora& p : pitanja.pitanja())
    if ((p.stil & 7) == vbYesNoCancel) pitano << p.tekst;
  EXPECT_EQ(pitano, (QStringList{QString::fromUtf8(kPitanjePopuniIOPPD), QString::fromLatin1(kPitanjeJednaIliZbirno),
                                 QString::fromLatin1(kPitanjeJednaIliZbirno)}));
  ASSERT_EQ(pitanja.m_drugiOdgovori.size(), 9) << pitanja.m_drugiOdgovori.join(u'\n').toStdString();
  for (int i = 0; i < pitanja.m_drugiOdgovori.size(); i += 3) {
    EXPECT_EQ(pitanja.m_drugiOdgovori[i], QStringLiteral("upisano"));
    EXPECT_TRUE(pitanja.m_drugiOdgovori[i + 1].startsWith(QStringLiteral("poruka Obračun za 04/2024")))
        << pitanja.m_drugiOdgovori[i + 1].toStdString();
    EXPECT_EQ(pitanja.m_drugiOdgovori[i + 2], QStringLiteral("gotovo"));
  }
  EXPECT_TRUE(f.podaci().stanje().zakljucen) << pitanja.tekstovi().join(u'\n').toStdString();

  // The other workstation's last hours are stored, and "Zbirno" built the
  // tax due of the month's OPD1 over both runs as they stand now.
  EXPECT_EQ(Money::fromVariant(procitaj(
                baza(), QStringLiteral("SELECT GodisnjiSati FROM Obracun WHERE Broj = 1 AND Radnik = '0001'"))),
            Money::fromUnits(10));
  const std::optional<Money> porez = Money::fromVariant(
      procitaj(baza(), QStringLiteral("SELECT SUM(Porez) - SUM(UPlacenPorez) FROM Obracun WHERE Status = 1")));
  const std::optional<Money> uOPD1 = Money::fromVariant(
      procitaj(baza(), QStringLiteral("SELECT Porez FROM OPD1 WHERE Godina = '2024' AND Mesec = '05'")));
  ASSERT_TRUE(porez && uOPD1);
  EXPECT_GT(*porez, Money());
  EXPECT_EQ(*uOPD1, *porez);
}

ORSEK_ON_EVERY_DATABASE(PitanjaPreZakljucavanjaTest);

}  // namespace
}  // namespace orsek::test
