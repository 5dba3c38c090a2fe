#include "app/RekapitulacijaProzora.h"

#include "../presentation/report/IzvestajTestPomoc.h"
#include "GlavniProzorTestPomoc.h"
#include "app/DemoFirma.h"
#include "app/frmMain.h"
#include "foundation/Globals.h"
#include "foundation/Money.h"
#include "foundation/Paths.h"
#include "foundation/Recordset.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/frmIzvestaji.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

/// An amount as the reports print it.
QString iznosUIzvestaju(const Money& iznos) {
  return uIzvestaju(QVariant::fromValue(iznos));
}

/// The menu item of the main window with that caption.
QAction* stavka(const QList<QAction*>& akcije, const QString& natpis) {
  for (QAction* a : akcije) {
    if (a->text() == natpis) return a;
    if (a->menu() != nullptr)
      if (QAction* u = stavka(a->menu()->actions(), natpis)) return u;
  }
  return nullptr;
}

// The demo company's last run (April 2025, open), its report filled by the
// IOPPD fill the window is given: here the rows it writes, one per line of
// the run under basis 1 and the municipality's group.
class RekapitulacijaNaDemou : public ProzorNaDemou {
 protected:
  void SetUp() override {
    ProzorNaDemou::SetUp();
    if (HasFatalFailure()) return;
    m_broj = db().scalar(QStringLiteral("SELECT MAX(Broj) FROM Obracun0"))->toInt();
  }

  void TearDown() override {
    ZatvoriProzoreIzvestaja();
    gPutBaze = m_stariPutBaze;
    ProzorNaDemou::TearDown();
  }

  frmMain& prozor() {
    m_stariPutBaze = gPutBaze;
    gPutBaze = m_folder.path();
    EXPECT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
    frmMain& f = ucitajProzor();
    EXPECT_EQ(f.broj(), m_broj);
    RekapitulacijaProzora& r = f.rekapitulacija();
    r.pauza = 0;
    r.noviIzvestaj = [this] { return m_izvestaj = frmIzvestaji::novi(); };
    return f;
  }

  /// Runs the menu item and saves the report it shows on the screen as PDF; the PDF's text.
  QString pdf(frmMain& f, const char* natpis, const QString& ime) {
    const QString putanja = joinPath(m_folder.path(), ime + QStringLiteral(".PDF"));
    QAction* a = stavka(f.menuBar()->actions(), QString::fromUtf8(natpis));
    EXPECT_NE(a, nullptr) << natpis;
    if (a == nullptr) return {};
    EXPECT_TRUE(a->isEnabled());
    m_izvestaj = nullptr;
    a->trigger();
    EXPECT_TRUE(m_izvestaj && m_izvestaj->isVisible()) << m_pitanja.tekstovi().join(u'\n').toStdString();
    if (!m_izvestaj) return {};
    QString greska;
    EXPECT_TRUE(m_izvestaj->snimiPdf(putanja, PdfOpcije{}, greska)) << greska.toStdString();
    m_izvestaj->close();
    EXPECT_TRUE(QFileInfo::exists(putanja));
    return tekstPdfa(putanja);
  }

  /// The database: the window's working connection while it has it.
  Connection& baza() { return gKonekcija ? *gKonekcija : db(); }

  Money zbir(const QString& sql) {
    const auto v = baza().scalar(sql, {m_broj});
    EXPECT_TRUE(v) << baza().lastErrorText().toStdString();
    return v ? Money::fromVariant(*v).value_or(Money()) : Money();
  }

  /// Every row of the IOPPD report and its headers as text, in a fixed order.
  QStringList redoviIzvestaja() {
    QStringList t;
    for (const char* sql :
         {"SELECT * FROM IOPDobr ORDER BY ZaglavljeID", "SELECT * FROM IOPPD ORDER BY ZaglavljeID, Radnik, OsnovID"}) {
      Recordset rs;
      EXPECT_TRUE(rs.open(baza(), QString::fromLatin1(sql))) << baza().lastErrorText().toStdString();
      for (; !rs.eof(); rs.moveNext()) {
        QStringList v;
        for (int i = 0; i < rs.fieldCount(); ++i) v << rs.value(i).toString();
        t << v.join(u'|');
      }
    }
    return t;
  }

  QTemporaryDir m_folder;
  QString m_stariPutBaze;
  QPointer<frmIzvestaji> m_izvestaj;
  int m_broj = 0;
  /// The month's report holds the run's rows: the recapitulation's fill made them.
  bool popunjen() { return zbir(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Broj = ?")) > Money(); }
};

TEST_P(RekapitulacijaNaDemou, BothMenuItemsPrintTheRecapitulationOfTheLastRunWithItsTotals) {
  frmMain& f = prozor();

  // 2025 with the option on: from the IOPPD report, which is empty, so the
  // user is asked, without an "again" for a month never filled, and the
  // report filled first.
  m_pitanja.dodajOdgovor(vbYes);
  const QString izIzvestaja = pdf(f, "&1. Rekapitulacija", QStringLiteral("rekapitulacija"));
  EXPECT_EQ(m_pitanja.tekstovi(), QStringList{QString::fromUtf8(kPitanjePopuniIOPPD)});
  EXPECT_EQ(m_pitanja.pitanja().at(0).naslov, u"Rekapitulacija");
  EXPECT_TRUE(popunjen());
  EXPECT_TRUE(izIzvestaja.contains(QStringLiteral("Rekapitulacija"))) << izIzvestaja.toStdString();
  EXPECT_TRUE(izIzvestaja.contains(QStringLiteral("za mjesec: 04 2025 godine")));
  // The tax bases' rows repeat a gross counted under its pay basis: the total counts it once.
  const Money brutoIzvestaja =
      zbir(QStringLiteral("SELECT SUM(CASE WHEN OsnovID IN (82, 97) THEN 0 ELSE Bruto END) FROM IOPPD WHERE Broj = ?"));
  ASSERT_GT(brutoIzvestaja, Money());
  EXPECT_TRUE(izIzvestaja.contains(iznosUIzvestaju(brutoIzvestaja))) << iznosUIzvestaju(brutoIzvestaja).toStdString();
  EXPECT_TRUE(izIzvestaja.contains(QStringLiteral("Doprinosi i porezi za uplatu")));

  // From the lines: the general group on its gross without leave pay, the
  // new hire of status 2 in group 170. Every other line is in the general
  // group, the pensioner of status 5 too: the IOPPD report has his line on
  // the pay basis in the municipality's group, and his contributions are paid.
  m_pitanja.obrisi();
  const QString izLinija = pdf(f, "Rekapitulacija iz obračuna", QStringLiteral("izobracuna"));
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(gPodesavanja.gRekapitulacijaIzIOPPDa) << "the option stays as it was";
  const Money opsta =
      zbir(QStringLiteral("SELECT SUM(Bruto - BolovanjeDo60 - BolovanjeOd60 - Porodilje) FROM Obracun "
                          "WHERE Broj = ? AND Status > 0 AND Status <> 2"));
  const Money novi =
      zbir(QStringLiteral("SELECT SUM(Bruto - BolovanjeDo60 - BolovanjeOd60 - Porodilje) FROM Obracun "
                          "WHERE Broj = ? AND Status = 2"));
  ASSERT_GT(novi, Money());
  ASSERT_GT(zbir(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = ? AND Status = 5")), Money());
  EXPECT_TRUE(izLinija.contains(iznosUIzvestaju(opsta))) << izLinija.toStdString();
  // The leave groups' rows carry the leave pay of the general group.
  const Money bolovanja =
      zbir(QStringLiteral("SELECT SUM(BolovanjeDo60 + BolovanjeOd60 + Porodilje) FROM Obracun "
                          "WHERE Broj = ? AND Status > 0 AND Status <> 2"));
  EXPECT_TRUE(izLinija.contains(iznosUIzvestaju(opsta + novi + bolovanja))) << "the total of the Rekap rows";
  const auto pio =
      baza().scalar(QStringLiteral("SELECT Iznos FROM Doprinosi WHERE Opstina = '003' AND Doprinos = '101'"));
  EXPECT_EQ(Money::fromVariant(*pio), opsta.percent(Money::fromUnits(10)).rounded(2));
}

TEST_P(RekapitulacijaNaDemou, ClosingTheRunRecapitulatesItFirst) {
  frmMain& f = prozor();
  m_pitanja.dodajOdgovor(vbYes);
  QAction* zakljuci = stavka(f.menuBar()->actions(), QStringLiteral("&2. Zakljuci obracun"));
  ASSERT_NE(zakljuci, nullptr);
  zakljuci->trigger();
  EXPECT_TRUE(f.podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(popunjen());
  // The employee pension of the report's rows of the municipality's group,
  // on the municipality's row.
  const Money pio = zbir(QStringLiteral("SELECT SUM(PIO) FROM IOPPD WHERE Broj = ? AND KontirId = '003'"));
  ASSERT_GT(pio, Money());
  const auto iznos =
      baza().scalar(QStringLiteral("SELECT Iznos FROM Doprinosi WHERE Opstina = '003' AND Doprinos = '101'"));
  EXPECT_EQ(Money::fromVariant(*iznos), pio);
  EXPECT_GT(baza().scalar(QStringLiteral("SELECT COUNT(*) FROM Rekap"))->toInt(), 0);
}

// The month's report already filled, one of the run's rows then kept as a
// row typed in by hand (without its run): the refill the recapitulation
// offers cannot write that employee under the same basis again. Its failure
// reaches the window's answers under the fill's name, the report stays as it
// was (the rows the refill took out first come back), and no recapitulation
// is shown.
TEST_P(RekapitulacijaNaDemou, ARefillThatFailsIsHandedToTheWindowAndLeavesTheReportAsItWas) {
  frmMain& f = prozor();
  QAction* rekapitulacija = stavka(f.menuBar()->actions(), QStringLiteral("&1. Rekapitulacija"));
  ASSERT_NE(rekapitulacija, nullptr);
  m_pitanja.dodajOdgovor(vbYes);
  rekapitulacija->trigger();
  ASSERT_TRUE(popunjen());
  ASSERT_TRUE(m_izvestaj) << m_pitanja.tekstovi().join(u'\n').toStdString();
  m_izvestaj->close();
  const QString radnik =
      baza()
          .scalar(QStringLiteral("SELECT MIN(Radnik) FROM IOPPD WHERE Broj = ? AND OsnovID = 1"), {m_broj})
          .value_or(QVariant())
          .toString();
  ASSERT_FALSE(radnik.isEmpty());
  ASSERT_TRUE(baza().execute(
      QStringLiteral("UPDATE IOPPD SET Broj = NULL WHERE Broj = ? AND OsnovID = 1 AND Radnik = ?"), {m_broj, radnik}));
  const QStringList izvestaj = redoviIzvestaja();
  ASSERT_GT(izvestaj.size(), 1);

  m_pitanja.obrisi();
  m_izvestaj = nullptr;
  m_pitanja.dodajOdgovor(vbYes);
  rekapitulacija->trigger();
  EXPECT_EQ(m_pitanja.tekstovi().value(0), QString::fromUtf8(kPitanjePonovoPopuniIOPPD)) << "the refill was offered";
  ASSERT_EQ(m_pitanja.greske().size(), 1u) << m_pitanja.tekstovi().join(u'\n').toStdString();
  const GreskaPostupka& greska = m_pitanja.greske().front();
  EXPECT_EQ(greska.procedura, QStringLiteral("PopuniIOPPD"));
  EXPECT_TRUE(greska.opis.contains(QStringLiteral("bez obračuna")) && greska.opis.contains(radnik.trimmed()))
      << greska.opis.toStdString();
  EXPECT_EQ(redoviIzvestaja(), izvestaj);
  EXPECT_FALSE(m_izvestaj) << "no recapitulation is shown";
}

ORSEK_ON_EVERY_DATABASE(RekapitulacijaNaDemou);

}  // namespace
}  // namespace orsek::test
