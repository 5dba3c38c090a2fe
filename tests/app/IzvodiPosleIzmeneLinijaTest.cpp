// November paid in two runs through the main window: the regular run, closed,
// and a bonus run whose IOPPD rows and payment orders are made before it is
// closed. Then the regular run is re-opened and one line raised, so the
// bonus run's line of that person is taxed on the month's pay as it was.
// The bonus run's close calculates that line again and, since its IOPPD
// rows and orders were made from the line before, names them: Yes makes
// them again from the lines before the run is closed, No leaves the run open
// with the question of the recapitulation still to come.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/ZivotniTokObracuna.h"
#include "app/frmMain.h"
#include "recap/IzvodiObracuna.h"
#include "recap/RekapitulacijaDoprinosa.h"
#include "support/DrugaStanica.h"

#include <QTableView>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

const char* const kRadnici[] = {"0001", "0002", "0003"};

/// The beginning of a question whose text has a list in its %1.
QString pocetak(const char* pitanje) {
  return QString::fromUtf8(pitanje).section(u"%1"_s, 0, 0);
}

class IzvodiPosleIzmeneLinija : public KomandeMeseca<KomandeProzora> {
 protected:
  /// Three employees in service since 2015, each paid into an own account;
  /// each contribution paid to an account of its own code.
  void kompanija() {
    radnici(3);
    izvrsi(u"UPDATE Radnik SET JMBG = '020298071' || Radnik, DatumZaposlenja = ?"_s, {QDate(2015, 1, 1)});
    racuniZaVirmane();
  }

  QTableView& grid(frmMain& f) { return *f.findChild<QTableView*>(u"grid"_s); }

  /// The tax of run 2's IOPPD rows.
  Money porezIOPPD() { return iznos(u"SELECT SUM(Porez) FROM IOPPD WHERE Broj = 2"_s); }

  /// The regular run of November, closed; a bonus of 150 to everyone in a
  /// second run, whose orders are made one per employee (the month's report
  /// of the run filled on the way); then the regular run re-opened, 0001's
  /// line raised by 1,000 and the run closed again, its own report made
  /// again from its lines. The window stands on the bonus run, open.
  frmMain& bonusPosleIzmene() {
    kompanija();
    frmMain& f = prozorMeseca();
    noviObracun(f, QDate(2025, 12, 10));
    zakljuci(f);
    kasnijiObracun(f, QDate(2025, 12, 10));
    EXPECT_EQ(f.broj(), 2);
    for (const char* r : kRadnici) upisiUGrid(grid(f), r, "Ucinak", "150");
    virmani(vbNo);
    EXPECT_GT(iznos(u"SELECT COUNT(*) FROM IOPPD WHERE Broj = 2"_s), Money()) << "the orders filled the report";
    EXPECT_GT(iznos(u"SELECT COUNT(*) FROM Virman"_s), Money());
    m_porezPre = porezIOPPD();
    m_virmaniPre = tableRows(baza(), {u"Virman"_s});

    // The regular run corrected: its report is named and made again, the
    // bonus run's orders are not its own.
    komanda("&4. Prethodni obracun");
    EXPECT_EQ(f.broj(), 1);
    komanda("&2. Zakljuci obracun");
    EXPECT_FALSE(f.podaci().stanje().zakljucen);
    upisiUGrid(grid(f), "0001", "Ucinak", "1000");
    m_pitanja.obrisi();
    m_pitanja.odgovoriNa(pocetak(kPitanjeIzvodiVanLinija), vbYes);
    zakljuci(f);
    EXPECT_TRUE(pitano(u"obrazac IOPPD ovog obračuna"_s));
    EXPECT_FALSE(pitano(u"virmani ovog obračuna"_s)) << "the orders there are belong to the bonus run";
    redoviKaoLinije(1, 3);

    komanda("&5. Naredni obracun");
    EXPECT_EQ(f.broj(), 2);
    EXPECT_FALSE(f.podaci().stanje().zakljucen);
    m_porez0001 = linija("Porez", 2, "0001");
    m_pitanja.obrisi();
    return f;
  }

  /// Whether the question of what was made from the lines was asked, naming `sta`.
  bool pitano(const QString& sta) {
    for (const QString& t : m_pitanja.tekstovi())
      if (t.startsWith(pocetak(kPitanjeIzvodiVanLinija)) && t.contains(sta)) return true;
    return false;
  }

  /// Each employee's order pays what the bonus line pays, and the tax orders
  /// the tax its lines owe.
  void virmaniKaoLinije() {
    for (const char* r : kRadnici) {
      SCOPED_TRACE(r);
      EXPECT_EQ(
          iznos(u"SELECT SUM(Iznos) FROM Virman WHERE ziro = ?"_s, {u"510-00000000"_s + QLatin1String(r) + u"-10"_s}),
          linija("Neto", 2, r) - linija("Sindikat", 2, r) - linija("Obustave", 2, r));
    }
    EXPECT_EQ(iznos(u"SELECT SUM(Iznos) FROM Virman WHERE ziro = '820-0000000000001-22'"_s),
              iznos(u"SELECT SUM(Porez - UPlacenPorez) FROM Obracun WHERE Broj = 2"_s));
  }

  Money m_porezPre, m_porez0001;
  QStringList m_virmaniPre;
};

TEST_P(IzvodiPosleIzmeneLinija, TheCloseMakesTheRunsReportAndOrdersAgainFromTheLinesItCalculatedAgain) {
  frmMain& f = bonusPosleIzmene();
  ASSERT_FALSE(HasFailure()) << m_pitanja.tekstovi().join(u'\n').toStdString();

  m_pitanja.odgovoriNa(pocetak(kPitanjeLinijeVanMeseca), vbYes);
  m_pitanja.odgovoriNa(pocetak(kPitanjeIzvodiVanLinija), vbYes);
  zakljuci(f);
  ASSERT_FALSE(HasFailure());

  // The close calculated the bonus line again on the month's new pay...
  EXPECT_GT(linija("Porez", 2, "0001"), m_porez0001);
  // ... named the report and the orders made from the line before ...
  EXPECT_TRUE(pitano(u"obrazac IOPPD ovog obračuna"_s)) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(pitano(u"virmani ovog obračuna"_s));
  // ... and made both again from the lines, as it tells.
  EXPECT_NE(porezIOPPD(), m_porezPre);
  redoviKaoLinije(2, 3);
  redoviKaoLinije(1, 3);
  virmaniKaoLinije();
  const QString poruka = m_pitanja.tekstovi().last();
  EXPECT_TRUE(poruka.contains(u"obrazac IOPPD ponovo iz linija"_s)) << poruka.toStdString();
  EXPECT_TRUE(poruka.contains(u"virmani ponovo iz linija"_s)) << poruka.toStdString();
  const std::optional<ZastareliIzvodi> sada = ZastareliIzvodiObracuna(baza(), 2);
  ASSERT_TRUE(sada.has_value());
  EXPECT_TRUE(sada->nista());
}

TEST_P(IzvodiPosleIzmeneLinija, NoLeavesTheRunOpenAndTheOrdersCommandMakesBothAgain) {
  frmMain& f = bonusPosleIzmene();
  ASSERT_FALSE(HasFailure()) << m_pitanja.tekstovi().join(u'\n').toStdString();

  // The later line is calculated again, but the report and orders are not
  // made again: the run stays open, both as they were, and still named.
  m_pitanja.odgovoriNa(pocetak(kPitanjeLinijeVanMeseca), vbYes);
  m_pitanja.odgovoriNa(pocetak(kPitanjeIzvodiVanLinija), vbNo);
  komanda("&2. Zakljuci obracun");
  EXPECT_FALSE(f.podaci().stanje().zakljucen);
  EXPECT_TRUE(pitano(u"virmani ovog obračuna"_s)) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_GT(linija("Porez", 2, "0001"), m_porez0001);
  EXPECT_EQ(porezIOPPD(), m_porezPre);
  EXPECT_EQ(tableRows(baza(), {u"Virman"_s}), m_virmaniPre);
  std::optional<ZastareliIzvodi> z = ZastareliIzvodiObracuna(baza(), 2);
  ASSERT_TRUE(z.has_value());
  EXPECT_TRUE(z->ioppd && z->virmani);
  EXPECT_EQ(z->nacinVirmana, u"Pojedinacno"_s);

  // The orders command asks the recapitulation's question of a report made
  // from other lines, though its gross agrees; Yes makes both again.
  m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePonovoPopuniIOPPD), vbYes);
  virmani(vbNo);
  EXPECT_TRUE(m_pitanja.tekstovi().contains(QString::fromUtf8(kPitanjePonovoPopuniIOPPD)))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  redoviKaoLinije(2, 3);
  virmaniKaoLinije();
  z = ZastareliIzvodiObracuna(baza(), 2);
  ASSERT_TRUE(z.has_value());
  EXPECT_TRUE(z->nista());

  // Nothing is left to name: the close asks only its own questions.
  m_pitanja.obrisi();
  zakljuci(f);
  EXPECT_FALSE(pitano(QString()));
}

// The orders record the lines they were made from as they stand when made,
// whoever changed them since the last orders: a line changed on another
// workstation names the orders there are, and the orders made again from it
// are its own.
TEST_P(IzvodiPosleIzmeneLinija, OrdersMadeAgainAfterAnotherWorkstationChangedALineAreThatLinesOwn) {
  kompanija();
  frmMain& f = prozorMeseca();
  noviObracun(f, QDate(2025, 12, 10));
  ASSERT_EQ(f.broj(), 1);
  virmani(vbNo);
  const auto zastareli = [&] {
    const std::optional<ZastareliIzvodi> z = ZastareliIzvodiObracuna(baza(), 1);
    EXPECT_TRUE(z.has_value()) << baza().lastErrorText().toStdString();
    return z.value_or(ZastareliIzvodi{});
  };
  EXPECT_TRUE(zastareli().nista());

  DrugaStanica druga(connectionString());
  ASSERT_TRUE(druga.upisi(u"UPDATE Obracun SET Obustave = 10 WHERE Broj = 1 AND Radnik = '0001'"_s))
      << druga.greska().toStdString();
  EXPECT_TRUE(zastareli().virmani);

  // The report's gross agrees but its lines changed: it is not made again.
  m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePonovoPopuniIOPPD), vbNo);
  virmani(vbNo);
  const ZastareliIzvodi posle = zastareli();
  EXPECT_FALSE(posle.virmani);
  EXPECT_TRUE(posle.ioppd);
  EXPECT_EQ(iznos(u"SELECT SUM(Iznos) FROM Virman WHERE ziro = '510-000000000001-10'"_s),
            linija("Neto", 1, "0001") - linija("Sindikat", 1, "0001") - Money::fromUnits(10));
}

ORSEK_ON_EVERY_DATABASE(IzvodiPosleIzmeneLinija);

}  // namespace
}  // namespace orsek::test
