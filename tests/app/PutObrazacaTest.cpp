// The demo company's way to its monthly forms: closing the last run through
// the main window builds the OPD1 row of its pay-out month, the UZ row and
// the history of its accrual month; the reports menu opens the form window on
// that row, and the form prints to a PDF.
#include "../presentation/report/IzvestajTestPomoc.h"
#include "GlavniProzorTestPomoc.h"
#include "StampaIzvestajaPomoc.h"
#include "app/DemoFirma.h"
#include "forms/prozori/frmObrazac.h"
#include "foundation/SqlDialect.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

class PutObrazacaNaDemou : public SaDefinicijamaIzvestaja<ProzorNaDemou> {
 protected:
  QAction* stavka(frmMain& f, const QString& natpis) {
    for (QAction* a : f.menuBar()->findChildren<QAction*>())
      if (a->text() == natpis) return a;
    ADD_FAILURE() << "no menu item " << natpis.toStdString();
    return nullptr;
  }
  Money iznosIz(Connection& k, const QString& sql, const QVariantList& p) {
    const std::optional<QVariant> v = k.scalar(sql, p);
    EXPECT_TRUE(v.has_value()) << k.lastErrorText().toStdString();
    return Money::fromVariant(v.value_or(QVariant())).value_or(Money());
  }
};

TEST_P(PutObrazacaNaDemou, ClosingTheLastRunBuildsItsFormsAndTheFormWindowShowsAndPrintsThem) {
  frmMain& f = ucitajProzor();
  Connection& k = *gKonekcija;
  Recordset poslednji;
  ASSERT_TRUE(poslednji.open(k, QStringLiteral("SELECT * FROM Obracun0 ORDER BY Broj DESC")));
  const int broj = poslednji.integer(u"Broj");
  ASSERT_EQ(f.broj(), broj);
  ASSERT_FALSE(Ukljuceno(poslednji.value(u"Zakljucen"))) << "the demo leaves its last run open";
  const QVariantList isplata{poslednji.text(u"UGodini").trimmed(), poslednji.text(u"UMesecu").trimmed()};
  const QVariantList obracun{poslednji.text(u"Godina").trimmed(), poslednji.text(u"Mesec").trimmed()};
  // Earlier runs' closing built their months' rows as well.
  EXPECT_GT(k.scalar(QStringLiteral("SELECT COUNT(*) FROM OPD1"))->toInt(), 0);
  k.execute(QStringLiteral("DELETE FROM OPD1 WHERE Godina = ? AND Mesec = ?"), isplata);

  QAction* zakljuci = stavka(f, QStringLiteral("&2. Zakljuci obracun"));
  ASSERT_NE(zakljuci, nullptr);
  zakljuci->trigger();
  ASSERT_TRUE(Ukljuceno(k.scalar(QStringLiteral("SELECT Zakljucen FROM Obracun0 WHERE Broj = ?"), {broj}).value()))
      << m_pitanja.tekstovi().join(u'\n').toStdString();

  // The OPD1 row of the pay-out month: the gross and tax of the run's lines,
  // the tax counted as paid once the run is closed.
  const QString izRedova = QStringLiteral("FROM Obracun WHERE Broj = ? AND Status IN (1, 3)");
  const Money bruto = iznosIz(k, QStringLiteral("SELECT SUM(Bruto) ") + izRedova, {broj});
  ASSERT_GT(bruto, Money());
  const QString izOPD1 = QStringLiteral(" FROM OPD1 WHERE Godina = ? AND Mesec = ?");
  EXPECT_EQ(iznosIz(k, QStringLiteral("SELECT Bruto") + izOPD1, isplata), bruto);
  const Money porez = iznosIz(k, QStringLiteral("SELECT Porez") + izOPD1, isplata);
  EXPECT_GT(porez, Money());
  EXPECT_EQ(iznosIz(k, QStringLiteral("SELECT PorezPlacen") + izOPD1, isplata), porez);
  EXPECT_EQ(k.scalar(QStringLiteral("SELECT COUNT(*) FROM UZ"))->toInt(), 1);
  EXPECT_EQ(k.scalar(QStringLiteral("SELECT COUNT(*) FROM Rekgod WHERE godina = ? AND mesec = ?"), obracun)->toInt(),
            1);
  const Money netoUZ = iznosIz(k, QStringLiteral("SELECT AOP16 FROM UZ"), {});
  EXPECT_EQ(netoUZ, iznosIz(k, QStringLiteral("SELECT MAX(Neto) FROM Obracun WHERE Broj = ?"), {broj}));

  // The reports menu opens the form on that row, unchanged now that the run
  // is closed, and prints it across the page.
  const QString pdf = joinPath(m_folder.path(), QStringLiteral("OPD1.PDF"));
  bool prikazan = false;
  f.prikazObrasca = [&](frmObrazac& w) {
    prikazan = true;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Obrazac OPD1"));
    EXPECT_EQ(w.recordset().recordCount(), 1);
    EXPECT_EQ(w.recordset().money(u"Bruto"), bruto);
    w.okreni()->setChecked(true);
    w.noviIzvestaj = [&pdf] { return izvestajUPdf(pdf); };
    odgovoriPdfom();
    w.cmdStampa_Click(0);
    EXPECT_EQ(w.poslednjiIzvestaj(), QStringLiteral("OPD1NoviL"));
  };
  QAction* opd1 = stavka(f, QStringLiteral("&5. Obrazac OPD1"));
  ASSERT_NE(opd1, nullptr);
  ASSERT_TRUE(opd1->isEnabled());
  opd1->trigger();
  ASSERT_TRUE(prikazan) << m_pitanja.tekstovi().join(u'\n').toStdString();
  ASSERT_TRUE(QFileInfo::exists(pdf));
  const QString tekst = tekstPdfa(pdf);
  EXPECT_TRUE(tekst.contains(QStringLiteral("Obrazac OPD1"))) << tekst.toStdString();
  EXPECT_TRUE(tekst.contains(uIzvestaju(QVariant::fromValue(bruto)))) << tekst.toStdString();
  EXPECT_EQ(iznosIz(k, QStringLiteral("SELECT PorezPlacen") + izOPD1, isplata), porez);
}

TEST_P(PutObrazacaNaDemou, AFailingBuilderLeavesTheRunOpenAndTheFormsAsTheyWere) {
  frmMain& f = ucitajProzor();
  Connection& k = *gKonekcija;
  const int broj = f.broj();
  const int opd1 = k.scalar(QStringLiteral("SELECT COUNT(*) FROM OPD1"))->toInt();
  const int rekgod = k.scalar(QStringLiteral("SELECT COUNT(*) FROM Rekgod"))->toInt();
  // The OPD1 builder fails after OZ and UZ have written their rows.
  struct OPD1Pada : ObrasciZakljucenja {
    bool PopuniOPD1(const KontekstObrazaca& kontekst) override {
      EXPECT_TRUE(ObrasciZakljucenja::PopuniOPD1(kontekst));
      return false;
    }
  } obrasci;
  f.zivotniTok().obrasci = &obrasci;
  k.execute(QStringLiteral("UPDATE UZ SET AOP3 = 1"));
  QAction* zakljuci = stavka(f, QStringLiteral("&2. Zakljuci obracun"));
  ASSERT_NE(zakljuci, nullptr);
  zakljuci->trigger();
  EXPECT_FALSE(Ukljuceno(k.scalar(QStringLiteral("SELECT Zakljucen FROM Obracun0 WHERE Broj = ?"), {broj}).value()));
  EXPECT_TRUE(m_pitanja.tekstovi().join(u'\n').contains(QStringLiteral("Greska br. ")));
  // The message names the piece that failed and what was taken back with it.
  EXPECT_TRUE(m_pitanja.tekstovi().join(u'\n').contains(
      QStringLiteral("Obračun nije zaključen. Nije uspjelo: obrazac OPD1. Poništeno je i ono što je bilo napravljeno: "
                     "rekapitulacija doprinosa, obrazac OZ, obrazac UZ.")))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(k.scalar(QStringLiteral("SELECT COUNT(*) FROM OPD1"))->toInt(), opd1);
  EXPECT_EQ(k.scalar(QStringLiteral("SELECT COUNT(*) FROM Rekgod"))->toInt(), rekgod);
  EXPECT_EQ(iznosIz(k, QStringLiteral("SELECT AOP3 FROM UZ"), {}), Money::fromUnits(1));
}

TEST_P(PutObrazacaNaDemou, TheHiddenFormItemsOpenTheirLayoutsOnTheRunsPayOutMonth) {
  frmMain& f = ucitajProzor();
  Connection& k = *gKonekcija;
  Recordset tekuci;
  ASSERT_TRUE(tekuci.open(k, QStringLiteral("SELECT * FROM Obracun0 WHERE Broj = ?"), {f.broj()}));
  const QVariantList isplata{tekuci.text(u"UGodini").trimmed(), tekuci.text(u"UMesecu").trimmed()};
  struct Slucaj {
    const char* stavka;
    const char* tabela;
    const char* vrsta;  // as the window records it
    bool noviRaspored;
    const char* naslov;
  };
  // The items nothing shows, each with the form layout it stands for.
  const Slucaj slucajevi[] = {
      {"Obrazac OPD1 (stari za 2009)", "OPD1", "OPD1", false, "Obrazac OPD1"},
      {"&6. Obrazac OPD1-N", "OPDN1", "OPD1N", true, "Obrazac OPD1-N"},
      {"Obrazac OPDN1 (stari)", "OPDN1", "OPDN1", true, "Obrazac OPDN1"},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.stavka);
    const QString tabela = QString::fromLatin1(s.tabela);
    const QString izMeseca = QStringLiteral(" FROM %1 WHERE Godina = ? AND Mesec = ?").arg(tabela);
    // A table the demo never needed is made by the window; otherwise the
    // month's row goes so that only the builder can bring it back.
    if (PostojiTabela(tabela, &k)) k.execute(QStringLiteral("DELETE") + izMeseca, isplata);
    QAction* a = stavka(f, QString::fromUtf8(s.stavka));
    ASSERT_NE(a, nullptr);
    // Hidden, and so disabled by Qt, yet a trigger runs it as the program would if it were shown.
    EXPECT_FALSE(a->isVisible());
    bool prikazan = false;
    f.prikazObrasca = [&](frmObrazac& w) {
      prikazan = true;
      EXPECT_EQ(w.windowTitle(), QString::fromLatin1(s.naslov));
      EXPECT_EQ(w.vrsta(), QString::fromLatin1(s.vrsta));
      EXPECT_EQ(w.noviRaspored(), s.noviRaspored);
      EXPECT_TRUE(w.okreni()->isHidden());
      // The grid shows the one row of the run's pay-out month.
      EXPECT_EQ(w.recordset().recordCount(), 1);
    };
    m_pitanja.obrisi();
    a->trigger();
    ASSERT_TRUE(prikazan) << m_pitanja.tekstovi().join(u'\n').toStdString();
    EXPECT_EQ(k.scalar(QStringLiteral("SELECT COUNT(*)") + izMeseca, isplata)->toInt(), 1);
  }
}

ORSEK_ON_EVERY_DATABASE(PutObrazacaNaDemou);

}  // namespace
}  // namespace orsek::test
