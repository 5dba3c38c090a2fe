// The main window's run commands when another workstation, a process of its
// own on the same database, closed the run after the window read it: every
// command that would change the run refuses with what happened, changes
// nothing, and the window then shows the run closed.
#include "DrugoRadnoMesto.h"
#include "GlavniProzorTestPomoc.h"
#include "app/DemoFirma.h"
#include "app/ZivotniTokObracuna.h"
#include "app/frmMain.h"
#include "calculation/KorekcijaDoMinimalca.h"
#include "calculation/StanjeObracunaUBazi.h"
#include "forms/prozori/frmOPD23.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/SystemMessage.h"
#include "payments/FormirajVirmane.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>

#include <gtest/gtest.h>

#ifndef ORSEK_NAREDBA_DETE
#error "ORSEK_NAREDBA_DETE must name the child program (tests/app/CMakeLists.txt)"
#endif

namespace orsek::test {
namespace {

// Drives the main window's menu commands while a second process changes the same database, then
// checks what the user was told, what the tables hold and what the window shows. That process is
// either a child that runs one SQL statement and exits, or a DrugoRadnoMesto, which stays alive
// and takes commands line by line. The window is loaded before the other process acts, because its
// outdated reading is the condition under test. Questions and messages collect in m_pitanja, which
// is cleared just before the step being checked; system message boxes go to SistemskePoruke while
// one is alive.
class DrugiRacunarTest : public ProzorNaBazi {
 protected:
  // Uses the program's global connection while it is set and the fixture's otherwise; the first
  // test moves it back between cases, so helpers must work in either state.
  Connection& baza() { return gKonekcija ? *gKonekcija : db(); }
  // A failed query yields 0 but also records a test failure, so a check that expects 0 cannot pass
  // because of it.
  int broj(const QString& sql) {
    const std::optional<QVariant> v = baza().scalar(sql);
    EXPECT_TRUE(v.has_value()) << sql.toStdString();
    return v.value_or(QVariant()).toInt();
  }
  /// The other workstation: a process of its own runs the statement.
  void drugiRacunar(const QString& sql) {
    QProcess p;
    p.start(QStringLiteral(ORSEK_NAREDBA_DETE), {connectionString(), sql});
    // Waiting for the exit puts the other workstation's change before this window's next command.
    // A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }
  void komanda(const char* natpis) {
    QAction* a = nadjiKomandu(m_prozor->menuBar()->actions(), QString::fromUtf8(natpis));
    ASSERT_NE(a, nullptr) << natpis;
    a->trigger();
  }
};

// The four commands run in turn on one run. Each pass opens the run again and reloads the window,
// so every command starts from a window that believes the run is open.
TEST_P(DrugiRacunarTest, ACommandOnARunClosedElsewhereIsRefusedAndTheWindowShowsItClosed) {
  radnici(2);
  obracun(zaglavlje(1, "2024", "05"));
  // A filled OPD1 row gives the later table comparison something to lose if a refused command
  // still touches the form.
  izvrsi(QStringLiteral("INSERT INTO OPD1 (Godina, Mesec, Porez, PorezPlacen) VALUES ('2024', '05', 489.48, 489.48)"));
  struct Slucaj {
    const char* naziv;
    std::function<void(frmMain&)> komanda;
    QString poruka;
  };
  const std::vector<Slucaj> slucajevi{
      {"delete",
       [&](frmMain&) {
         // The answer is queued first because the question comes up inside the command. With Yes
         // given, the refusal has to come from the run's state, not from a declined question.
         m_pitanja.dodajOdgovor(vbYes);
         komanda("&3. Brisi obracun");
       },
       QString::fromUtf8(kZakljucenNeBrisati)},
      {"close", [&](frmMain&) { komanda("&2. Zakljuci obracun"); }, PorukaStanjaObracuna(StanjeUBazi::Zakljucen)},
      {"minimum wage",
       [&](frmMain&) {
         m_pitanja.dodajOdgovor(vbYes);
         komanda("&6. Korekcija do minimalca");
       },
       QString::fromUtf8(kZakljucenNeMenjati)},
      {"line edit",
       [&](frmMain& f) {
         LinijeObracunaModel& m = f.podaci().linije();
         // Stops at the first editable column; if there is none, kolona ends equal to
         // columnCount() and the ASSERT_LT below fails before setData is tried.
         int kolona = 0;
         while (kolona < m.columnCount() && !(m.flags(m.index(0, kolona)) & Qt::ItemIsEditable)) ++kolona;
         ASSERT_LT(kolona, m.columnCount());
         // The cell still counts as editable because the window has not noticed the close, so the
         // refusal has to happen in the edit itself.
         EXPECT_FALSE(m.setData(m.index(0, kolona), QStringLiteral("12345"), Qt::EditRole));
       },
       QString::fromUtf8(kZakljucenNeMenjati)},
  };
  for (const Slucaj& s : slucajevi) {
    SCOPED_TRACE(s.naziv);
    ASSERT_TRUE(baza().execute(QStringLiteral("UPDATE Obracun0 SET Zakljucen = ?"), {false}));
    // The window reads the run afresh, as on another day's work.
    m_prozor.reset();
    // Moved only when set: moving an empty pointer would discard the fixture's own connection.
    if (gKonekcija) m_connection = std::move(gKonekcija);
    frmMain& f = ucitajProzor();
    struct BrojiOPD1 : ObrasciZakljucenja {
      // Counts the call and returns true in one expression: the first call makes the counter 1,
      // and 1 > 0. A count still at 0 afterwards shows that the command never got as far as this
      // form.
      bool PopuniOPD1(const KontekstObrazaca&) override { return ++zatvaranja > 0; }
      int zatvaranja = 0;
    } obrasci;
    const int& zatvaranja = obrasci.zatvaranja;
    f.zivotniTok().obrasci = &obrasci;
    ASSERT_FALSE(f.podaci().stanje().zakljucen);
    // Taken before the other process acts. That process changes only Obracun0, which is not in the
    // snapshot, so a difference can only come from the command.
    const QStringList pre = tableRows(baza(), {QStringLiteral("Obracun"), QStringLiteral("OPD1")});
    drugiRacunar(QStringLiteral("UPDATE Obracun0 SET Zakljucen = TRUE"));
    m_pitanja.obrisi();
    s.komanda(f);
    // Lets anything the command left on the event queue run before the messages and the window are
    // checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_pitanja.tekstovi().contains(s.poruka)) << m_pitanja.tekstovi().join(u'\n').toStdString();
    // A refusal must be a plain sentence, so a text in the numbered error form fails the case even
    // when the right message is there too.
    for (const QString& t : m_pitanja.tekstovi())
      EXPECT_FALSE(t.startsWith(QStringLiteral("Greska br."))) << t.toStdString();
    EXPECT_EQ(zatvaranja, 0);
    EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun0")), 1);
    EXPECT_EQ(tableRows(baza(), {QStringLiteral("Obracun"), QStringLiteral("OPD1")}), pre);
    // Nothing here reloads the window after the other process's change, so the refused command
    // itself must have brought in the closed state.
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
  // Equality, not contains: the command must give this one message and ask nothing first.
  EXPECT_EQ(m_pitanja.tekstovi(), QStringList{PorukaStanjaObracuna(StanjeUBazi::Obrisan)});
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun0")), 0);
  EXPECT_FALSE(f.podaci().stanje().imaTekuci);
}

TEST_P(DrugiRacunarTest, AJourneyFromTheDemoWhereAnotherWorkstationClosesTheRunBeingWorkedOn) {
  ASSERT_NO_FATAL_FAILURE(napuniDemo());
  frmMain& f = ucitajProzor();
  const int poslednji = f.broj();
  ASSERT_GT(poslednji, 0);
  // The same command closes an open run and opens a closed one, so it is used only when the demo's
  // last run is already closed.
  if (f.podaci().stanje().zakljucen) komanda("&2. Zakljuci obracun");
  ASSERT_FALSE(f.podaci().stanje().zakljucen);
  const QString linija = QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = %1").arg(poslednji);
  const int linija0 = broj(linija);
  ASSERT_GT(linija0, 0);

  drugiRacunar(QStringLiteral("UPDATE Obracun0 SET Zakljucen = TRUE WHERE Broj = %1").arg(poslednji));
  m_pitanja.obrisi();
  m_pitanja.dodajOdgovor(vbYes);
  komanda("&3. Brisi obracun");
  EXPECT_TRUE(m_pitanja.tekstovi().contains(QString::fromUtf8(kZakljucenNeBrisati)))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(broj(linija), linija0);
  EXPECT_EQ(f.broj(), poslednji);
  EXPECT_TRUE(f.podaci().stanje().zakljucen) << "the window shows the run as it stands";

  // Shown closed, the run is re-opened by the same command as ever.
  m_pitanja.obrisi();
  // Works as a re-open only because the refused delete updated the window's state; from the
  // outdated state it would have been an attempt to close.
  komanda("&2. Zakljuci obracun");
  EXPECT_FALSE(f.podaci().stanje().zakljucen);
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun0 WHERE Broj = %1 AND Zakljucen = TRUE").arg(poslednji)),
            0);
}

TEST_P(DrugiRacunarTest, RunsMadeOrDeletedElsewhereShowOnTheNextMoveAndOnF5) {
  radnici(2);
  obracun(zaglavlje(1, "2024", "05"));
  frmMain& f = ucitajProzor();
  QAction* osvezi = nadjiKomandu(f.menuBar()->actions(), QStringLiteral("&9. Osveži obračune"));
  ASSERT_NE(osvezi, nullptr);
  EXPECT_EQ(osvezi->shortcut(), QKeySequence(Qt::Key_F5));
  DrugoRadnoMesto drugi(connectionString());
  // Sent twice because the first command only starts a new run and the second saves it; posalji
  // waits for each answer, so they cannot overlap.
  drugi.posalji(QStringLiteral("komanda &1. Novi Obracun"));
  drugi.posalji(QStringLiteral("komanda &1. Novi Obracun"));
  ASSERT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun0")), 2);
  ASSERT_GT(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = 2")), 0);

  // The next run is there for ">" although this window never read it.
  komanda("&5. Naredni obracun");
  EXPECT_EQ(f.broj(), 2);
  // Two employees give two lines, so the move loaded the new run's lines as well as its header.
  EXPECT_EQ(f.podaci().linije().rowCount(), 2);

  // Deleted elsewhere, it goes at the refresh.
  drugi.posalji(QStringLiteral("komanda &3. Brisi obracun"));
  ASSERT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun0")), 1);
  m_pitanja.obrisi();
  osvezi->trigger();
  EXPECT_EQ(f.broj(), 1);
  EXPECT_EQ(f.podaci().rs0().recordCount(), 1);
  EXPECT_TRUE(m_pitanja.tekstovi().isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();
}

TEST_P(DrugiRacunarTest, TheLoserOfTwoNextRunsAtOnceIsToldAndShownTheOthersRun) {
  radnici(2);
  obracun(zaglavlje(1, "2024", "05"));
  frmMain& f = ucitajProzor();
  DrugoRadnoMesto drugi(connectionString());
  komanda("&1. Novi Obracun");
  // The window is now halfway through adding a run, so the other workstation can complete run 2
  // before this one saves.
  ASSERT_TRUE(f.podaci().stanje().dodavanje);
  // Meanwhile the other workstation makes the next run whole.
  drugi.posalji(QStringLiteral("komanda &1. Novi Obracun"));
  drugi.posalji(QStringLiteral("komanda &1. Novi Obracun"));
  const int linija = broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = 2"));
  ASSERT_GT(linija, 0);
  m_pitanja.obrisi();
  komanda("&1. Novi Obracun");
  EXPECT_EQ(m_pitanja.tekstovi(), QStringList{QString::fromUtf8(kObracunNapravljenNaDrugom).arg(2)});
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun0")), 2);
  // Had both workstations written their lines, the count would be twice linija.
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = 2")), linija) << "nothing doubled";
  EXPECT_FALSE(f.podaci().stanje().dodavanje);
  EXPECT_EQ(f.broj(), 2);
}

/// The system's own message boxes (the error report among them), recorded.
class SistemskePoruke {
 public:
  SistemskePoruke() {
    // The handler captures this, so the destructor must replace it before the lists go. Keep one
    // instance at a time: a second takes over the handler, and its end installs the recording one,
    // not the first's.
    setSystemMessageHandler([this](MessageIcon ikona, const QString&, const QString& tekst) {
      tekstovi << tekst;
      ikone << ikona;
    });
  }
  ~SistemskePoruke() { installRecordingMessageHandler(); }
  QStringList tekstovi;
  QList<MessageIcon> ikone;
};

TEST_P(DrugiRacunarTest, PaymentOrdersOfARunDeletedOrHeldElsewhereAreToldInWords) {
  radnici(2);
  obracun(zaglavlje(1, "2024", "05"));
  obracun(zaglavlje(2, "2024", "06"));
  frmMain& f = ucitajProzor();
  f.pripremiVirman = [](frmVirman&) {};
  ASSERT_EQ(f.broj(), 2);
  DrugoRadnoMesto drugi(connectionString());
  // Queues the answers, runs the command and closes any orders window it opened, so that the
  // second use starts from the same state as the first.
  auto virmani = [&] {
    m_pitanja.dodajOdgovor(vbYes);
    m_pitanja.dodajOdgovor(vbYes);
    // The orders are made although some would have no account yet.
    m_pitanja.odgovoriNa(QStringLiteral("Ovi virmani ne bi imali"), vbYes);
    komanda("&2. Virmani");
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->inherits("orsek::frmVirman")) w->close();
  };

  // Another workstation holds the database while it writes: this one waits
  // a bounded time and is told, no error report.
  {
    SistemskePoruke poruke;
    // The server needs an explicit lock on the table, while the other database is held without a
    // statement. The answer "drzim" arrives before the command starts, so the command meets the
    // lock.
    ASSERT_EQ(drugi.posalji(kind() == DbKind::Server ? QStringLiteral("drzi 8000 LOCK TABLE Virman IN EXCLUSIVE MODE")
                                                     : QStringLiteral("drzi 8000")),
              QStringLiteral("drzim"));
    virmani();
    // The release is a second answer to the same command; left unread, it would be taken as the
    // reply to the next posalji.
    EXPECT_EQ(drugi.odgovor(), QStringLiteral("pustio"));
    EXPECT_EQ(poruke.tekstovi, QStringList{QString::fromUtf8(kPodaciZauzeti)});
    EXPECT_EQ(poruke.ikone, QList<MessageIcon>{MessageIcon::Exclamation});
  }

  // The run deleted elsewhere makes no orders, and that is said.
  ASSERT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Virman")), 0);
  drugi.posalji(QStringLiteral("komanda &3. Brisi obracun"));
  ASSERT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Obracun0 WHERE Broj = 2")), 0);
  {
    SistemskePoruke poruke;
    virmani();
    EXPECT_EQ(poruke.tekstovi, QStringList{QString::fromUtf8(kObracunObrisanZaVirmane)});
  }
  EXPECT_EQ(broj(QStringLiteral("SELECT COUNT(*) FROM Virman")), 0);
}

TEST_P(DrugiRacunarTest, TheLoserOfTwoAnnualFillsAtOnceIsToldInWords) {
  radnici(2);
  obracun(zaglavlje(1, "2024", "05"));
  frmMain& f = ucitajProzor();
  DrugoRadnoMesto drugi(connectionString());
  // Stands in for showing the form: it fills in the year and runs the fill directly, while the
  // other process still holds its uncommitted row for 2024.
  f.prikazOPD23 = [&](frmOPD23& p, const QString& obrazac) {
    p.Pripremi(obrazac);
    m_pitanja.obrisi();
    m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuneOPD23), vbYes);
    p.txtGodina()->setText(QStringLiteral("2024"));
    // The other workstation is writing the same year's forms right now.
    ASSERT_EQ(drugi.posalji(QStringLiteral("drzi 3000 INSERT INTO OPD23 (Godina, Radnik) VALUES ('2024', '0001')")),
              QStringLiteral("drzim"));
    p.cmdPopuni_Click();
    EXPECT_EQ(drugi.odgovor(), QStringLiteral("pustio"));
  };
  {
    SistemskePoruke sistemske;
    komanda("&8. Obrazac OPD3");
    EXPECT_TRUE(sistemske.tekstovi.isEmpty()) << sistemske.tekstovi.join(u'\n').toStdString();
  }
  // What the window told after its question.
  QStringList poruke;
  for (const PitanjeProzora& p : m_pitanja.pitanja())
    if ((p.stil & 7) != vbYesNo) poruke << p.tekst;
  // The server makes the later one wait and then refuses its rows; SQLite
  // lets it wait and write the year anew. Either way nothing is doubled and
  // no driver's words reach the user.
  if (kind() == DbKind::Server)
    EXPECT_EQ(poruke, QStringList{QString::fromUtf8(kIstoUpisanoDrugde)});
  else
    EXPECT_TRUE(poruke.isEmpty()) << poruke.join(u'\n').toStdString();
  EXPECT_GT(broj(QStringLiteral("SELECT COUNT(*) FROM OPD23 WHERE Godina = '2024'")), 0);
}

// A TEST_P suite runs only once it is instantiated; this line does that for the databases under
// test.
ORSEK_ON_EVERY_DATABASE(DrugiRacunarTest);

}  // namespace
}  // namespace orsek::test
