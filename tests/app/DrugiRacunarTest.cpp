// The main window's run commands when another workstation, a process of its
// own on the same database, closed the run after the window read it: every
// command that would change the run refuses with what happened, changes
// nothing, and the window then shows the run closed.
#include "GlavniProzorTestPomoc.h"
#include "app/DemoFirma.h"
#include "app/ZivotniTokObracuna.h"
#include "app/frmMain.h"
#include "calculation/KorekcijaDoMinimalca.h"
#include "calculation/StanjeObracunaUBazi.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <QProcess>

#include <gtest/gtest.h>

#ifndef ORSEK_NAREDBA_DETE
#error "ORSEK_NAREDBA_DETE must name the child program (tests/app/CMakeLists.txt)"
#endif

namespace orsek::test {
namespace {

class DrugiRacunarTest : public ProzorNaBazi {
 protected:
  Connection& baza() { return gKonekcija ? *gKonekcija : db(); }
  int broj(const QString& sql) {
    const std::optional<QVariant> v = baza().scalar(sql);
    EXPECT_TRUE(v.has_value()) << sql.toStdString();
    return v.value_or(QVariant()).toInt();
  }
  /// The other workstation: a process of its own runs the statement.
  void drugiRacunar(const QString& sql) {
    QProcess p;
    p.start(QStringLiteral(ORSEK_NAREDBA_DETE), {connectionString(), sql});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }
  void komanda(const char* natpis) {
    QAction* a = nadjiKomandu(m_prozor->menuBar()->actions(), QString::fromUtf8(natpis));
    ASSERT_NE(a, nullptr) << natpis;
    a->trigger();
  }
};

TEST_P(DrugiRacunarTest, ACommandOnARunClosedElsewhereIsRefusedAndTheWindowShowsItClosed) {
  radnici(2);
  obracun(zaglavlje(1, "2024", "05"));
  izvrsi(QStringLiteral("INSERT INTO OPD1 (Godina, Mesec, Porez, PorezPlacen) VALUES ('2024', '05', 489.48, 489.48)"));
  struct Slucaj {
    const char* naziv;
    std::function<void(frmMain&)> komanda;
    QString poruka;
  };
  const std::vector<Slucaj> slucajevi{
      {"delete",
       [&](frmMain&) {
         m_pitanja.odgovori(vbYes);
         komanda("&3. Brisi obracun");
       },
       QString::fromUtf8(kZakljucenNeBrisati)},
      {"close", [&](frmMain&) { komanda("&2. Zakljuci obracun"); },
       PorukaStanjaObracuna(StanjeUBazi::Zakljucen)},
      {"minimum wage",
       [&](frmMain&) {
         m_pitanja.odgovori(vbYes);
         komanda("&6. Korekcija do minimalca");
       },
       QString::fromUtf8(kZakljucenNeMenjati)},
      {"line edit",
       [&](frmMain& f) {
         LinijeObracunaModel& m = f.podaci().linije();
         int kolona = 0;
         while (kolona < m.columnCount() && !(m.flags(m.index(0, kolona)) & Qt::ItemIsEditable)) ++kolona;
         ASSERT_LT(kolona, m.columnCount());
         EXPECT_FALSE(m.setData(m.index(0, kolona), QStringLiteral("12345"), Qt::EditRole));
       },
       QString::fromUtf8(kZakljucenNeMenjati)},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.naziv);
    ASSERT_TRUE(baza().execute(QStringLiteral("UPDATE Obracun0 SET Zakljucen = ?"), {false}));
    // The window reads the run afresh, as on another day's work.
    m_prozor.reset();
    if (gKonekcija) m_connection = std::move(gKonekcija);
    frmMain& f = ucitajProzor();
    int zatvaranja = 0;
    f.zivotniTok().zakljucenje.PopuniOPD1 = [&] { return ++zatvaranja > 0; };
    ASSERT_FALSE(f.podaci().stanje().zakljucen);
    const QStringList pre = tableRows(baza(), {QStringLiteral("Obracun"), QStringLiteral("OPD1")});
    drugiRacunar(QStringLiteral("UPDATE Obracun0 SET Zakljucen = TRUE"));
    m_pitanja.obrisi();
    s.komanda(f);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_pitanja.tekstovi().contains(s.poruka)) << m_pitanja.tekstovi().join(u'\n').toStdString();
    for (const QString& t : m_pitanja.tekstovi()) EXPECT_FALSE(t.startsWith(QStringLiteral("Greska br."))) << t.toStdString();
    EXPECT_EQ(zatvaranja, 0);
    EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun0")), 1);
    EXPECT_EQ(tableRows(baza(), {QStringLiteral("Obracun"), QStringLiteral("OPD1")}), pre);
    EXPECT_TRUE(f.podaci().stanje().zakljucen);
    EXPECT_TRUE(f.podaci().linije().samoCitanje());
  }
}

TEST_P(DrugiRacunarTest, ARunDeletedElsewhereIsNotClosedAgain) {
  radnici(1);
  obracun(zaglavlje(1, "2024", "05"));
  frmMain& f = ucitajProzor();
  drugiRacunar(QStringLiteral("DELETE FROM Obracun WHERE Broj = 1"));
  drugiRacunar(QStringLiteral("DELETE FROM Obracun0 WHERE Broj = 1"));
  m_pitanja.obrisi();
  komanda("&2. Zakljuci obracun");
  EXPECT_EQ(m_pitanja.tekstovi(), QStringList{PorukaStanjaObracuna(StanjeUBazi::Obrisan)});
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun0")), 0);
  EXPECT_FALSE(f.podaci().stanje().imaTekuci);
}

TEST_P(DrugiRacunarTest, AJourneyFromTheDemoWhereAnotherWorkstationClosesTheRunBeingWorkedOn) {
  ASSERT_NO_FATAL_FAILURE(napuniDemo());
  frmMain& f = ucitajProzor();
  const int poslednji = f.broj();
  ASSERT_GT(poslednji, 0);
  if (f.podaci().stanje().zakljucen) komanda("&2. Zakljuci obracun");
  ASSERT_FALSE(f.podaci().stanje().zakljucen);
  const QString linija = QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = %1").arg(poslednji);
  const int linija0 = broj(linija);
  ASSERT_GT(linija0, 0);

  drugiRacunar(QStringLiteral("UPDATE Obracun0 SET Zakljucen = TRUE WHERE Broj = %1").arg(poslednji));
  m_pitanja.obrisi();
  m_pitanja.odgovori(vbYes);
  komanda("&3. Brisi obracun");
  EXPECT_TRUE(m_pitanja.tekstovi().contains(QString::fromUtf8(kZakljucenNeBrisati)))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(broj(linija), linija0);
  EXPECT_EQ(f.broj(), poslednji);
  EXPECT_TRUE(f.podaci().stanje().zakljucen) << "the window shows the run as it stands";

  // Shown closed, the run is re-opened by the same command as ever.
  m_pitanja.obrisi();
  komanda("&2. Zakljuci obracun");
  EXPECT_FALSE(f.podaci().stanje().zakljucen);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun0 WHERE Broj = %1 AND Zakljucen = TRUE").arg(poslednji)),
            0);
}

ORSEK_ON_EVERY_DATABASE(DrugiRacunarTest);

}  // namespace
}  // namespace orsek::test
