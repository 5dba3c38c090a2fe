// November of a small company paid in two runs through the main window, as
// an office pays it: the regular run, closed; a bonus run paid out in
// January, its lines touched in the entry window and in the grid (a bonus, a
// valid 0 and refused hours, a net holiday bonus), its IOPPD report and
// orders made; then the regular run corrected, so that the bonus run's close
// calculates a line again and makes its report and orders again from the
// lines; last the bonus run re-opened and its pay date typed into February.
// Over the month nobody is paid more than his fund of hours, agreement,
// start earnings or service amount; each person's tax is the month's; the
// typed net is paid to the cent; each later line's basis-97 row states its
// tax and no empty one is written; the orders pay what the report declares;
// and the re-dated run's return moves with it.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/ZivotniTokObracuna.h"
#include "app/frmMain.h"
#include "app/frmNeto.h"
#include "calculation/IznosiIzSati.h"
#include "foundation/Globals.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

const char* const kRadnici[] = {"0001", "0002", "0003", "0004", "0005"};

/// The beginning of a question whose text has a list in its %1.
QString pocetak(const char* pitanje) {
  return QString::fromUtf8(pitanje).section(u"%1"_s, 0, 0);
}

class PutKasnijegObracuna : public KomandeMeseca<KomandeProzora> {
 protected:
  /// The five ways of pay, all in service since 2015 but the new hire, each
  /// paid into an own account.
  void kompanija() {
    petNacinaPlate();
    izvrsi(u"UPDATE Radnik SET JMBG = '020298071' || Radnik, DatumZaposlenja = ? WHERE Radnik <> '0005'"_s,
           {QDate(2015, 1, 1)});
    izvrsi(u"UPDATE Radnik SET JMBG = '020298071' || Radnik WHERE Radnik = '0005'"_s);
    racuniZaVirmane();
  }

  QTableView& grid(frmMain& f) { return *f.findChild<QTableView*>(u"grid"_s); }

  /// Whether the close's question of what was made from the lines named `sta`.
  bool pitano(const QString& sta) {
    for (const QString& t : m_pitanja.tekstovi())
      if (t.startsWith(pocetak(kPitanjeIzvodiVanLinija)) && t.contains(sta)) return true;
    return false;
  }

  int redova(const char* tabela, const char* godina, const char* mesec) {
    return procitaj(baza(), u"SELECT COUNT(*) FROM %1 WHERE Godina = ? AND Mesec = ?"_s.arg(QLatin1String(tabela)),
                    {QString::fromLatin1(godina), QString::fromLatin1(mesec)})
        .toInt();
  }

  // The working year as the program's start chooses it: a new hire's
  // whole tax is counted as paid.
  RadnaGodinaPrograma m_radnaGodina{QStringLiteral("2025")};
};

TEST_P(PutKasnijegObracuna, ABonusRunTouchedCorrectedAndRedatedPaysTheMonthOnce) {
  kompanija();
  frmMain& f = prozorMeseca();

  // The regular run of November, paid out on 10 December.
  noviObracun(f, QDate(2025, 12, 10));
  ASSERT_EQ(f.broj(), 1);
  zakljuci(f);
  ASSERT_FALSE(HasFailure());

  // The bonus run, paid out in January: as made, it pays nobody anything.
  kasnijiObracun(f, QDate(2026, 1, 15));
  ASSERT_EQ(f.broj(), 2);
  ASSERT_EQ(f.rs0().text(u"UMesecu"), u"01"_s);
  EXPECT_EQ(iznos(u"SELECT SUM(Bruto) FROM Obracun WHERE Broj = 2"_s), Money());

  // A bonus of 150 typed into the entry window of the line paid by
  // coefficient, left with Tab and Esc.
  uProzoruRadnika(f, "0001", [&](frmNeto& prozor) {
    QLineEdit* stimulacija = prozor.findChild<QLineEdit*>(u"txtUcinak"_s);
    ASSERT_NE(stimulacija, nullptr);
    stimulacija->setFocus();
    upisi(stimulacija, u"150"_s);
    QTest::keyClick(stimulacija, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  });
  // The others' bonus in the grid; a valid 0 in the agreed net's annual
  // leave and 200 hours of maternity leave for the agreed gross, refused.
  for (const char* r : {"0002", "0003", "0004", "0005"}) upisiUGrid(grid(f), r, "Ucinak", "150");
  upisiUGrid(grid(f), "0002", "GodisnjiSati", "0");
  kliknuti(f, "0004");
  m_pitanja.obrisi();
  upisiUGrid(grid(f), "0003", "PorodiljeSati", "200");
  const Money fond = linija("Fond", 2, "0003");
  EXPECT_EQ(m_pitanja.tekstovi(), QStringList{PorukaSatiPrekoFonda(Money::fromUnits(200), fond, fond)});
  kliknuti(f, "0001");
  // A net holiday bonus of 100 raises the agreed net's net by exactly 100.
  const Money netoPre = linija("Neto", 2, "0002");
  upisiUGrid(grid(f), "0002", "Regres", "100");
  EXPECT_EQ(linija("Neto", 2, "0002") - netoPre, Money::fromUnits(100));

  // The run's report and orders made one per employee, before its close.
  virmani(vbNo);
  ASSERT_GT(iznos(u"SELECT COUNT(*) FROM IOPPD WHERE Broj = 2"_s), Money());

  // The regular run re-opened and 0001's line raised; its own report made
  // again from its lines at its close.
  komanda("&4. Prethodni obracun");
  ASSERT_EQ(f.broj(), 1);
  komanda("&2. Zakljuci obracun");
  ASSERT_FALSE(f.podaci().stanje().zakljucen);
  upisiUGrid(grid(f), "0001", "Ucinak", "1000");
  m_pitanja.obrisi();
  m_pitanja.odgovoriNa(pocetak(kPitanjeIzvodiVanLinija), vbYes);
  zakljuci(f);
  ASSERT_FALSE(HasFailure());

  // The bonus run's close calculates 0001's line on the month's new pay and
  // makes its report and orders again from the lines.
  komanda("&5. Naredni obracun");
  ASSERT_EQ(f.broj(), 2);
  const Money porezPre = linija("Porez", 2, "0001");
  m_pitanja.obrisi();
  m_pitanja.odgovoriNa(pocetak(kPitanjeLinijeVanMeseca), vbYes);
  m_pitanja.odgovoriNa(pocetak(kPitanjeIzvodiVanLinija), vbYes);
  zakljuci(f);
  ASSERT_FALSE(HasFailure());
  EXPECT_GT(linija("Porez", 2, "0001"), porezPre);
  EXPECT_TRUE(pitano(u"obrazac IOPPD ovog obračuna"_s)) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(pitano(u"virmani ovog obračuna"_s));

  for (const char* r : kRadnici) {
    SCOPED_TRACE(r);
    // The month's fund is paid once, by the regular run; the bonus run pays
    // no hour, agreement, start earnings or service amount again.
    Money sati;
    for (int broj : {1, 2})
      for (const char* c : {"RedovanRadSati", "PraznikSati", "GodisnjiSati", "BolovanjeDo60Sati", "BolovanjeOd60Sati",
                            "PorodiljeSati", "VanRadaSati"})
        sati += linija(c, broj, r);
    EXPECT_EQ(sati, linija("Fond", 1, r));
    for (const char* c : {"RedovanRad", "Praznik", "BrutoTopliObrok", "StazIznos", "PorodiljeSati"})
      EXPECT_EQ(linija(c, 2, r), Money()) << c;
    // Each line is taxed on the month's pay, and its basis-97 row states the
    // tax the later line withholds; a new hire is taxed on her own lines.
    if (QLatin1String(r) == QLatin1String("0005")) continue;
    const QVariantList p{QString::fromLatin1(r)};
    EXPECT_EQ(iznos(u"SELECT SUM(Porez) FROM Obracun WHERE Radnik = ?"_s, p),
              porezMeseca2025(iznos(u"SELECT SUM(Ukupno) FROM Obracun WHERE Radnik = ?"_s, p)));
    EXPECT_EQ(iznos(u"SELECT COALESCE(SUM(Porez), 0) FROM IOPPD WHERE Broj = 2 AND Radnik = ? AND OsnovID = 97"_s, p),
              linija("Porez", 2, r));
  }
  // The bonus run pays what was typed: 150 to each, the holiday bonus grossed up.
  EXPECT_EQ(linija("Ukupno", 2, "0001"), Money::fromUnits(150));
  EXPECT_EQ(linija("Ukupno", 2, "0003"), Money::fromUnits(150));
  EXPECT_EQ(linija("Ukupno", 2, "0002"), Money::fromUnits(150) + linija("BrutoRegres", 2, "0002"));
  EXPECT_EQ(iznos(u"SELECT COUNT(*) FROM IOPPD WHERE OsnovID = 97 AND Bruto = 0 AND Porez = 0"_s), Money());
  // The reports of both runs say what their lines say; the bonus run's
  // orders pay each employee his line and the tax office what its report
  // declares.
  redoviKaoLinije(1, 5);
  redoviKaoLinije(2, 5);
  for (const char* r : kRadnici)
    EXPECT_EQ(
        iznos(u"SELECT SUM(Iznos) FROM Virman WHERE ziro = ?"_s, {u"510-00000000"_s + QLatin1String(r) + u"-10"_s}),
        linija("Neto", 2, r) - linija("Sindikat", 2, r) - linija("Obustave", 2, r))
        << r;
  EXPECT_EQ(iznos(u"SELECT SUM(Iznos) FROM Virman WHERE ziro LIKE '820-%'"_s), prijavljeno(2));

  // The bonus run re-opened and its pay date typed into February: its
  // January return goes with it.
  ASSERT_EQ(redova("OPD1", "2026", "01"), 1);
  komanda("&2. Zakljuci obracun");
  ASSERT_FALSE(f.podaci().stanje().zakljucen);
  otkucaj(f, polje::DatumIsplate, u"10.02.2026"_s);
  QTest::mouseClick(f.findChild<QPushButton*>(u"cmdNovi"_s), Qt::LeftButton);
  ASSERT_EQ(f.rs0().editMode(), EditMode::None) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(f.rs0().text(u"UMesecu"), u"02"_s);
  EXPECT_EQ(redova("OPD1", "2026", "01"), 0);
  m_pitanja.obrisi();
  zakljuci(f);
  EXPECT_EQ(redova("OPD1", "2026", "01"), 0);
  EXPECT_EQ(redova("OPD1", "2026", "02"), 1);
  EXPECT_EQ(redova("OPD1", "2025", "12"), 1) << "the regular run's return stays";
}

ORSEK_ON_EVERY_DATABASE(PutKasnijegObracuna);

}  // namespace
}  // namespace orsek::test
