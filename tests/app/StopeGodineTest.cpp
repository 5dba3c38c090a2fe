// The rates a command works by are those of its run's year, made once from
// the stored rows: a window that worked on another year in between, as the
// IOPPD window does when it fills or recalculates a month of another year,
// changes nothing a command then writes.
#include "GlavniProzorTestPomoc.h"
#include "StampaIzvestajaPomoc.h"
#include "app/RekapitulacijaProzora.h"
#include "calculation/Stope.h"
#include "ioppd/prozori/frmIOPD.h"
#include "presentation/grid/TabelaModel.h"
#include "support/ModalWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

/// Every value of a rate set, its factors among them, as text.
QStringList vrednosti(const Stope& s) {
  const Koeficijenti& k = s.koeficijenti;
  QStringList t;
  for (const Money& m : {s.gStopaPIO,
                         s.gStopaZdravstvo,
                         s.gStopaNezaposleni,
                         s.gStopaRadnikUkupno,
                         s.gStopaPIOPoslodavac,
                         s.gStopaZdravstvoPoslodavac,
                         s.gStopaNezaposleniPoslodavac,
                         s.gStopaFondRada,
                         s.gStopaPrireza,
                         s.gPorezOslobodjen,
                         s.gPorezDonjaGranica,
                         s.gPorezGornjaGranica,
                         s.gPorezStopa1,
                         s.gPorezStopa2,
                         s.gPorezStopa3,
                         k.gKoeficijent0,
                         k.gKoeficijent1,
                         k.gKoeficijent2,
                         k.gKoeficijent3,
                         k.gBrutoGranica1,
                         k.gBrutoGranica2,
                         k.gBrutoGranica3,
                         k.gNetoGranica1,
                         k.gNetoGranica2,
                         k.gNetoGranica3,
                         k.gNetoKonstanta1,
                         k.gNetoKonstanta2,
                         k.gNetoKonstanta3})
    t << m.toSqlText();
  return t;
}

class StopeGodine : public SaDefinicijamaIzvestaja<KomandeNaDemou> {
 protected:
  /// Every row of the tables a close writes, each as one text, sorted; of
  /// IOPPD only the rows of the run's month.
  QStringList sadrzaj(const QString& godina, const QString& mesec) {
    QStringList redovi;
    for (const char* tabela : {"IOPPD", "Doprinosi", "Rekap", "Koef", "Rekgod", "UZ", "OPD1", "Obracun"}) {
      const bool ioppd = qstrcmp(tabela, "IOPPD") == 0;
      Recordset rs;
      EXPECT_TRUE(rs.open(baza(),
                          QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tabela)) +
                              (ioppd ? QStringLiteral(" WHERE Godina = ? AND Mjesec = ?") : QString()),
                          ioppd ? QVariantList{godina, mesec} : QVariantList{}));
      for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
        QString red = QLatin1String(tabela);
        for (int i = 0; i < rs.fieldCount(); ++i) red += u'|' + rs.value(i).toString();
        redovi << red;
      }
    }
    redovi.sort();
    return redovi;
  }

  /// The IOPPD window opened from the reports menu, moved to October 2024 (a
  /// year other than the run's), filled there from that month's run, then left.
  void ioppdDrugeGodine() {
    whenModalShown<frmIOPD>([&](frmIOPD& w) {
      for (auto [polje, tekst] : {std::pair{w.txtGodina(), "2024"}, std::pair{w.txtMesec(), "10"}}) {
        polje->setFocus();
        polje->selectAll();
        QTest::keyClicks(polje, QString::fromLatin1(tekst));
        QTest::keyClick(polje, Qt::Key_Tab);
      }
      m_pitanja.odgovori(vbYes);
      QTest::mouseClick(w.dugme(QStringLiteral("cmdPopuni")), Qt::LeftButton);
      EXPECT_GT(w.modelRedova().rowCount(), 0) << m_pitanja.tekstovi().join(u'\n').toStdString();
      QTest::mouseClick(w.dugme(QStringLiteral("cmdIzlaz")), Qt::LeftButton);
    });
    komanda("&4. Obrazac IOPPD");
  }
};

TEST_P(StopeGodine, TheIOPPDWindowOfAnotherYearChangesNeitherTheRunsRatesNorWhatItsCloseWrites) {
  frmMain& f = ucitajProzor();
  f.rekapitulacija().pauza = 0;
  const QString godina = f.rs0().text(u"Godina").trimmed();
  const QString mesec = f.rs0().text(u"Mesec").trimmed();
  ASSERT_NE(godina, QStringLiteral("2024")) << "the demo's last run is of a later year than its first";
  const QStringList stope = vrednosti(*f.stopeTekuceg());

  // Closed without the window, then opened again.
  m_pitanja.odgovori(vbYes);
  komanda("&2. Zakljuci obracun");
  ASSERT_TRUE(f.podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();
  const QStringList bezProzora = sadrzaj(godina, mesec);
  komanda("&2. Zakljuci obracun");
  ASSERT_FALSE(f.podaci().stanje().zakljucen);

  ioppdDrugeGodine();
  EXPECT_EQ(vrednosti(*f.stopeTekuceg()), stope) << "the run's rates are as made from the stored rows";

  // Closed again after the window: every figure as without it.
  m_pitanja.odgovori(vbYes);
  komanda("&2. Zakljuci obracun");
  ASSERT_TRUE(f.podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(sadrzaj(godina, mesec), bezProzora);
}

ORSEK_ON_EVERY_DATABASE(StopeGodine);

}  // namespace
}  // namespace orsek::test
