// The rates a command works by are those of its run's year, made once from
// the stored rows: a window that worked on another year in between, as the
// IOPPD window does when it fills or recalculates a month of another year,
// changes nothing a command then writes. Nor does any other window that
// worked on another run or month, or whose options were confirmed unchanged:
// every command writes what it wrote before those windows were opened.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "PopunaOPD23.h"
#include "StampaIzvestajaPomoc.h"
#include "app/RekapitulacijaProzora.h"
#include "app/frmOpcijePl.h"
#include "calculation/Stope.h"
#include "forms/KontekstObrazaca.h"
#include "forms/prozori/frmObrazac.h"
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

class StopeGodine : public SaDefinicijamaIzvestaja<KomandeMeseca<KomandeNaDemou>> {
 protected:
  /// Every row of `tabela` that `uslov` selects, each as one text, sorted;
  /// the key the database numbers rows by (ID) is left out.
  QStringList redovi(const char* tabela, const QString& uslov = {}, const QVariantList& parametri = {}) {
    Recordset rs;
    EXPECT_TRUE(rs.open(baza(),
                        QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tabela)) +
                            (uslov.isEmpty() ? QString() : QStringLiteral(" WHERE ") + uslov),
                        parametri))
        << tabela;
    QStringList t;
    for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
      QString red = QLatin1String(tabela);
      for (int i = 0; i < rs.fieldCount(); ++i)
        if (rs.fieldName(i).compare(u"ID", Qt::CaseInsensitive) != 0) red += u'|' + rs.value(i).toString();
      t << red;
    }
    t.sort();
    return t;
  }

  /// Every row of the tables a close writes, each as one text, sorted; of
  /// IOPPD only the rows of the run's month.
  QStringList sadrzaj(const QString& godina, const QString& mesec) {
    QStringList t = redovi("IOPPD", QStringLiteral("Godina = ? AND Mjesec = ?"), {godina, mesec});
    for (const char* tabela : {"Doprinosi", "Rekap", "Koef", "Rekgod", "UZ", "OPD1", "Obracun"}) t += redovi(tabela);
    t.sort();
    return t;
  }

  /// The IOPPD window opened from the reports menu, moved to `godina` and
  /// `mesec` when given (else on the run's own month), filled there from that
  /// month's run, then left.
  void popuniIOPPD(const char* godina = nullptr, const char* mesec = nullptr) {
    whenModalShown<frmIOPD>([&](frmIOPD& w) {
      if (godina != nullptr) {
        for (auto [polje, tekst] : {std::pair{w.txtGodina(), godina}, std::pair{w.txtMesec(), mesec}}) {
          polje->setFocus();
          polje->selectAll();
          QTest::keyClicks(polje, QString::fromLatin1(tekst));
          QTest::keyClick(polje, Qt::Key_Tab);
        }
      }
      m_pitanja.dodajOdgovor(vbYes);
      QTest::mouseClick(w.dugme(QStringLiteral("cmdPopuni")), Qt::LeftButton);
      EXPECT_GT(w.modelRedova().rowCount(), 0) << m_pitanja.tekstovi().join(u'\n').toStdString();
      QTest::mouseClick(w.dugme(QStringLiteral("cmdIzlaz")), Qt::LeftButton);
    });
    komanda("&4. Obrazac IOPPD");
  }
  /// October 2024: a year other than the run's.
  void ioppdDrugeGodine() { popuniIOPPD("2024", "10"); }

  /// The windows that once left values behind for the commands: the IOPPD
  /// window filled on a month of another year, the recapitulation from the
  /// lines, the header of the run before (and back again), and the options
  /// confirmed as they stand.
  void tudjiProzori(frmMain& f) {
    ioppdDrugeGodine();
    komanda("Rekapitulacija iz obračuna");
    ZatvoriProzoreIzvestaja();
    const int broj = f.rs0().integer(u"Broj");
    komanda("&4. Prethodni obracun");
    EXPECT_NE(f.rs0().integer(u"Broj"), broj) << "the demo has a run before the last one";
    komanda("&5. Naredni obracun");
    ASSERT_EQ(f.rs0().integer(u"Broj"), broj);
    bool opcije = false;
    whenModalShown<frmOpcijePl>([&](frmOpcijePl& d) {
      opcije = true;
      QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    komanda("&Opcije programa ...");
    EXPECT_TRUE(opcije);
    // Back at the main window, as the user is once the last window closed.
    f.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
  }

  /// A command of the run on screen as the user gives it, what it writes,
  /// and what puts the run back as it was before it, when something must.
  struct Komanda {
    const char* ime;
    std::function<void(frmMain&)> uradi;
    std::function<QStringList()> ishod;
    std::function<void(frmMain&)> vrati = {};
  };
};

TEST_P(StopeGodine, EveryCommandWritesAfterTheWindowsOfOtherRunsWhatItWroteBefore) {
  frmMain& f = prozorMeseca();
  f.rekapitulacija().pauza = 0;
  const int broj = f.rs0().integer(u"Broj");
  const QString godina = f.rs0().text(u"Godina").trimmed();
  const QString mesec = f.rs0().text(u"Mesec").trimmed();
  const QString radnik =
      procitaj(baza(), QStringLiteral("SELECT MIN(Radnik) FROM Obracun WHERE Broj = ?"), {broj}).toString().trimmed();
  ASSERT_FALSE(radnik.isEmpty());
  const QString linija = QStringLiteral("Broj = ? AND Radnik = ?");
  const QString mesecIOPPD = QStringLiteral("Godina = ? AND Mjesec = ?");
  // Every question of a refill is answered as the user answers it each time: no.

  const std::vector<Komanda> komande = {
      {"a line's amount typed into the grid",
       [&](frmMain& g) {
         auto* grid = g.findChild<QTableView*>(QStringLiteral("grid"));
         ASSERT_NE(grid, nullptr);
         const QByteArray r = radnik.toLatin1();
         upisiUGrid(*grid, r.constData(), "Ucinak", "0");
         upisiUGrid(*grid, r.constData(), "Ucinak", "150");
       },
       [&] {
         return redovi("Obracun", linija, {broj, radnik});
       }},
      {"the IOPPD report of the run's month filled", [&](frmMain&) { popuniIOPPD(); },
       [&] {
         return redovi("IOPPD", mesecIOPPD, {godina, mesec});
       }},
      {"the recapitulation",
       [&](frmMain&) {
         komanda("&1. Rekapitulacija");
         ZatvoriProzoreIzvestaja();
       },
       [&] { return redovi("Doprinosi") + redovi("Rekap"); }},
      {"the OPD1 form",
       [&](frmMain& g) {
         bool prikazan = false;
         g.prikazObrasca = [&prikazan](frmObrazac&) { prikazan = true; };
         komanda("&5. Obrazac OPD1");
         g.prikazObrasca = nullptr;
         EXPECT_TRUE(prikazan) << m_pitanja.tekstovi().join(u'\n').toStdString();
       },
       [&] { return redovi("OPD1") + redovi("Doprinosi"); }},
      {"the OPD3 form of the run's year",
       [&](frmMain& g) {
         g.prikazOPD23 = popunaOPD23(godina, m_pitanja);
         komanda("&8. Obrazac OPD3");
         g.prikazOPD23 = nullptr;
       },
       [&] { return redovi("OPD23"); }},
      {"the payment orders", [&](frmMain&) { virmani(vbNo); }, [&] { return redovi("Virman"); }},
      {"the close, with its recapitulation and forms",
       [&](frmMain& g) {
         m_pitanja.dodajOdgovor(vbYes);
         komanda("&2. Zakljuci obracun");
         ASSERT_TRUE(g.podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();
       },
       [&] { return sadrzaj(godina, mesec); },
       [&](frmMain& g) {
         komanda("&2. Zakljuci obracun");
         ASSERT_FALSE(g.podaci().stanje().zakljucen);
       }},
  };
  for (const Komanda& k : komande) {
    SCOPED_TRACE(k.ime);
    ASSERT_NO_FATAL_FAILURE(k.uradi(f));
    const QStringList bezProzora = k.ishod();
    EXPECT_FALSE(bezProzora.isEmpty());
    if (k.vrati) {
      ASSERT_NO_FATAL_FAILURE(k.vrati(f));
    }

    ASSERT_NO_FATAL_FAILURE(tudjiProzori(f));
    ASSERT_NO_FATAL_FAILURE(k.uradi(f));
    EXPECT_EQ(k.ishod(), bezProzora);
    if (k.vrati) {
      ASSERT_NO_FATAL_FAILURE(k.vrati(f));
    }
  }
}

TEST_P(StopeGodine, TheIOPPDWindowOfAnotherYearChangesNeitherTheRunsRatesNorWhatItsCloseWrites) {
  frmMain& f = ucitajProzor();
  f.rekapitulacija().pauza = 0;
  const QString godina = f.rs0().text(u"Godina").trimmed();
  const QString mesec = f.rs0().text(u"Mesec").trimmed();
  ASSERT_NE(godina, QStringLiteral("2024")) << "the demo's last run is of a later year than its first";
  const QStringList stope = vrednosti(*f.stopeTekuceg());

  // Closed without the window, then opened again.
  m_pitanja.dodajOdgovor(vbYes);
  komanda("&2. Zakljuci obracun");
  ASSERT_TRUE(f.podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();
  const QStringList bezProzora = sadrzaj(godina, mesec);
  komanda("&2. Zakljuci obracun");
  ASSERT_FALSE(f.podaci().stanje().zakljucen);

  ioppdDrugeGodine();
  EXPECT_EQ(vrednosti(*f.stopeTekuceg()), stope) << "the run's rates are as made from the stored rows";

  // Closed again after the window: every figure as without it.
  m_pitanja.dodajOdgovor(vbYes);
  komanda("&2. Zakljuci obracun");
  ASSERT_TRUE(f.podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(sadrzaj(godina, mesec), bezProzora);
}

ORSEK_ON_EVERY_DATABASE(StopeGodine);

}  // namespace
}  // namespace orsek::test
