// Every item of every menu of the main window, walked in menu order on a
// closed run: each opens its window, runs its operation or is disabled
// because its window has not come yet. Then the guards of the reports menu
// and of the header area's double-click, and compaction keeping the window
// and its data.
#include "GlavniProzorTestPomoc.h"
#include "MaliEkran.h"
#include "ObilazakGridova.h"
#include "app/KorekcijeObracuna.h"
#include "app/ZivotniTokObracuna.h"
#include "app/frmMain.h"
#include "app/frmNeto.h"
#include "app/frmOpcijePl.h"
#include "database/TabeleBaze.h"
#include "database/prozori/OdrzavanjeBaza.h"
#include "database/prozori/frmFirma.h"
#include "foundation/ConnectionString.h"
#include "foundation/FormatPrograma.h"
#include "foundation/Globals.h"
#include "foundation/RadnaBaza.h"
#include "foundation/SystemMessage.h"
#include "presentation/grid/clsGrid.h"
#include "presentation/grid/frmTabele.h"
#include "support/RedosledTaba.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace orsek::test {
namespace {

/// A modal window the command showed: its class and title, and the text of a message box.
struct OtvorenProzor {
  QString klasa;
  QString naslov;
  QString tekst;
};

/// Closes every modal window as soon as it is active, recording it, so that
/// no command of the walk can hang the test.
class ZatvaracModalnih {
 public:
  ZatvaracModalnih() {
    setSystemMessageHandler([this](MessageIcon, const QString& naslov, const QString& tekst) {
      m_otvoreni.push_back({QStringLiteral("poruka"), naslov, tekst});
    });
    m_tajmer.setInterval(10);
    QObject::connect(&m_tajmer, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      // A busy indicator is no window of a command: it goes when the work ends.
      if (w == nullptr || !w->isVisible() || qobject_cast<QProgressDialog*>(w) != nullptr) return;
      auto* poruka = qobject_cast<QMessageBox*>(w);
      m_otvoreni.push_back({QString::fromLatin1(w->metaObject()->className()), w->windowTitle(),
                            poruka != nullptr ? poruka->text() : QString()});
      m_protivEkrana << KoraciProtivEkrana(*w);
      if (pregled) pregled(*w);
      if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
      else
        w->close();
    });
    m_tajmer.start();
  }
  // Back to the test program's own recording: with no handler the system's
  // messages would come up as real windows in the tests after this one.
  ~ZatvaracModalnih() { installRecordingMessageHandler(); }
  /// What was shown since the last call: modal windows, system messages and
  /// new top-level windows beside the main one (closed here).
  std::vector<OtvorenProzor> uzmi() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || m_vidljivi.count(w) || qobject_cast<QMenu*>(w) != nullptr) continue;
      m_otvoreni.push_back({QString::fromLatin1(w->metaObject()->className()), w->windowTitle(), QString()});
      m_protivEkrana << KoraciProtivEkrana(*w);
      if (pregled) pregled(*w);
      w->close();
    }
    return std::exchange(m_otvoreni, {});
  }
  /// The Tab steps of the windows seen so far that go against their screen's order.
  const QStringList& protivEkrana() const { return m_protivEkrana; }
  /// What else is looked at in each window before it is closed.
  std::function<void(QWidget&)> pregled;
  /// The windows open before the commands.
  void zapamti() {
    m_vidljivi.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) m_vidljivi.insert(w);
  }

 private:
  QTimer m_tajmer;
  std::vector<OtvorenProzor> m_otvoreni;
  std::set<QWidget*> m_vidljivi;
  QStringList m_protivEkrana;
};

class MeniTest : public ProzorNaBazi {
 protected:
  frmMain& prozor() {
    frmMain& f = prikaziProzorNaBazi();
    m_pitanja.obrisi();
    return f;
  }
  /// The window on three employees and their runs of April and May 2024.
  frmMain& prozorSaDvaObracuna() {
    radnici(3);
    obracun(zaglavlje(1, "2024", "04"));
    obracun(zaglavlje(2, "2024", "05"));
    return prozor();
  }
  void TearDown() override {
    gPutBaze.clear();
    gImeIzvrsnogFajla.clear();
    ProzorNaBazi::TearDown();
  }
  QString status() { return m_prozor->findChild<QLabel*>(u"sBar"_s)->text(); }
  QTableView* grid() { return m_prozor->findChild<QTableView*>(u"grid"_s); }
  QCheckBox* staz() { return m_prozor->findChild<QCheckBox*>(u"chkStazDodajOsnov"_s); }
  void dvoklik() {
    QWidget* panel = m_prozor->findChild<QWidget*>(u"picObracun0"_s);
    QTest::mouseDClick(panel, Qt::LeftButton, {}, QPoint(2, 2));
  }
  /// Every row of every table of the payroll database, as text; the rows of
  /// a table in sorted order, which a rolled-back write does not change.
  QString sadrzajBaze() {
    Connection& baza = gKonekcija ? *gKonekcija : db();
    QStringList tabele;
    for (const TabelaBaze& t : TabelePrazneBaze()) {
      Recordset rs;
      if (!rs.open(baza, u"SELECT * FROM "_s + t.ime)) continue;
      QStringList redovi;
      for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList red;
        for (int i = 0; i < rs.fieldCount(); ++i) red << FormatPrograma::tekst(rs.value(i));
        redovi << red.join(u'|');
      }
      redovi.sort();
      tabele << t.ime + u'\n' + redovi.join(u'\n');
    }
    return tabele.join(u"\n\n"_s);
  }
  void zakljucen(int broj, const char* vrednost) {
    izvrsi(u"UPDATE Obracun0 SET Zakljucen = %1 WHERE Broj = ?"_s.arg(QString::fromLatin1(vrednost)), {broj});
  }
};

/// Every leaf item of the menu bar the user sees, in menu order, with the path of menus above it.
void listaj(const QList<QAction*>& akcije, const QString& put, std::vector<std::pair<QString, QAction*>>& stavke) {
  for (QAction* a : akcije) {
    if (a->isSeparator() || !a->isVisible()) continue;
    if (a->menu() != nullptr && a->isEnabled())
      listaj(a->menu()->actions(), put + a->text() + u" / "_s, stavke);
    else
      stavke.emplace_back(put + a->text(), a);
  }
}

TEST_P(MeniTest, EveryMenuItemOpensItsWindowRunsItsOperationOrWaitsForItsSubsystem) {
  radnici(3);
  obracun(zaglavlje(1, "2024", "04"));
  obracun(zaglavlje(2, "2024", "05"));
  frmMain& f = prozor();
  ZatvaracModalnih zatvarac;
  zatvarac.zapamti();

  qint64 trajanje = 0;  // of the last command, in ms
  using Provera = std::function<void(const std::vector<OtvorenProzor>&)>;
  const Provera iskljucena;  // no check: the item must be disabled
  auto prozorKlase = [](const char* klasa, const char* naslov = nullptr) -> Provera {
    return [=](const std::vector<OtvorenProzor>& o) {
      ASSERT_EQ(o.size(), 1u);
      EXPECT_EQ(o[0].klasa, QString::fromLatin1(klasa));
      if (naslov != nullptr) {
        EXPECT_EQ(o[0].naslov, u"Maticni podaci "_s + QString::fromLatin1(naslov));
      }
    };
  };
  auto tabela = [&](const char* naslov) { return prozorKlase("orsek::frmTabele", naslov); };
  auto poruka = [this](const char* tekst) -> Provera {
    return [this, tekst](const std::vector<OtvorenProzor>&) {
      EXPECT_TRUE(m_pitanja.tekstovi().join(u'\n').contains(QString::fromUtf8(tekst))) << tekst;
    };
  };
  // The data of this database are back after a command that closes them.
  auto istaBaza = [this, &f](const std::vector<OtvorenProzor>&) {
    EXPECT_TRUE(f.ucitan());
    EXPECT_EQ(f.broj(), 2);
    EXPECT_TRUE(f.isVisible());
  };
  // A recapitulation, pay list or payslip shows its report window (or asks what to print first).
  auto spisak = [](const std::vector<OtvorenProzor>& o) { EXPECT_FALSE(o.empty()); };
  // The recapitulation's report window, with no report definitions here,
  // says so through the main window's answers, not in a box of its own.
  auto rekapitulacija = [this](const std::vector<OtvorenProzor>& o) {
    for (const OtvorenProzor& p : o) EXPECT_NE(p.klasa, u"poruka"_s) << p.tekst.toStdString();
    EXPECT_TRUE(m_pitanja.tekstovi().join(u'\n').contains(u"Izveštaj koji ste tražili nije trenutno dostupan"_s))
        << m_pitanja.tekstovi().join(u'\n').toStdString();
  };
  auto naGrid = [this] {
    m_prozor->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_prozor.get()));
    grid()->setFocus();
  };
  auto naGridu = [this](const std::vector<OtvorenProzor>& o) {
    EXPECT_TRUE(o.empty());
    ASSERT_TRUE(gGrid);
    EXPECT_EQ(gGrid->grdTabela(), grid());
  };

  // Before each item: what the user has focused; after it: the check.
  struct Ocekivano {
    Provera provera;
    std::function<void()> pre;
  };
  const std::map<QString, Ocekivano> ocekivano{
      {u"&Obracun / &1. Novi Obracun"_s,
       {[this](const auto&) {
          EXPECT_EQ(m_prozor->findChild<QPushButton*>(u"cmdNovi"_s)->text(), u"&Upis obracuna"_s);
          // Esc drops the header being entered.
          QTest::keyClick(grid(), Qt::Key_Escape);
          EXPECT_EQ(m_prozor->findChild<QPushButton*>(u"cmdNovi"_s)->text(), u"&Novi obracun"_s);
        },
        {}}},
      {u"&Obracun / &2. Zakljuci obracun"_s, {[&f](const auto&) { EXPECT_TRUE(f.podaci().stanje().zakljucen); }, {}}},
      {u"&Obracun / &3. Brisi obracun"_s, {poruka(kZakljucenNeBrisati), {}}},
      {u"&Obracun / &4. Prethodni obracun"_s, {[&f](const auto&) { EXPECT_EQ(f.broj(), 1); }, {}}},
      {u"&Obracun / &5. Naredni obracun"_s, {[&f](const auto&) { EXPECT_EQ(f.broj(), 2); }, {}}},
      {u"&Obracun / &6. Obračun preko sati"_s, {prozorKlase("orsek::frmNeto"), {}}},
      {u"&Obracun / &7. Krediti"_s, {prozorKlase("orsek::frmKrediti"), {}}},
      {u"&Obracun / &8. Korekcija obračuna / &5. Obračunaj sindikalnu članarinu"_s, {poruka(kZakljucenNeMenjati), {}}},
      {u"&Obracun / &8. Korekcija obračuna / &6. Korekcija do minimalca"_s, {poruka(kZakljucenNeMenjati), {}}},
      {u"&Obracun / &9. Osveži obračune"_s, {istaBaza, {}}},
      {u"Iz&vestaji / &1. Rekapitulacija"_s, {rekapitulacija, {}}},
      {u"Iz&vestaji / &2. Virmani"_s, {prozorKlase("orsek::frmVirman"), {}}},
      {u"Iz&vestaji / &3. Spiskovi / listići / &1. Platni spisak"_s, {spisak, {}}},
      {u"Iz&vestaji / &3. Spiskovi / listići / &2. Spisak za Topli Obrok"_s, {spisak, {}}},
      {u"Iz&vestaji / &3. Spiskovi / listići / &3. Spisak za Banku"_s, {spisak, {}}},
      {u"Iz&vestaji / &3. Spiskovi / listići / &4. Isplatni listići za radnike"_s, {spisak, {}}},
      {u"Iz&vestaji / &3. Spiskovi / listići / &5. Isplatni listići (skraćeni)"_s, {spisak, {}}},
      {u"Iz&vestaji / &3. Spiskovi / listići / &6. Spisak za sindikat"_s, {spisak, {}}},
      // Without an IOPPD report of the run the IOPPD pay list has nothing to show.
      {u"Iz&vestaji / &3. Spiskovi / listići / &7. Platni spisak IOPPD"_s,
       {[](const std::vector<OtvorenProzor>& o) { EXPECT_TRUE(o.empty()); }, {}}},
      {u"Iz&vestaji / &3. Spiskovi / listići / Spisak za banku - Excel"_s, {spisak, {}}},
      {u"Iz&vestaji / &4. Obrazac IOPPD"_s, {prozorKlase("orsek::frmIOPD"), {}}},
      {u"Iz&vestaji / &5. Obrazac OPD1"_s, {prozorKlase("orsek::frmObrazac"), {}}},
      {u"Iz&vestaji / &7. Obrazac OPD2 (iz IOPPD-a)"_s, {spisak, {}}},
      {u"Iz&vestaji / &8. Obrazac OPD3"_s, {prozorKlase("orsek::frmOPD23"), {}}},
      {u"Iz&vestaji / M4 obrazac iz OPD3 (stari pre 2011)"_s, {prozorKlase("orsek::frmM4"), {}}},
      {u"Iz&vestaji / Stari OPD2 obrazac"_s, {prozorKlase("orsek::frmOPD23"), {}}},
      {u"Iz&vestaji / &M4 iz IOPPD obrasca"_s, {prozorKlase("orsek::frmM4"), {}}},
      {u"Iz&vestaji / Rekapitulacija iz obračuna"_s, {rekapitulacija, {}}},
      {u"Iz&vestaji / &9. Prirez na porez"_s, {prozorKlase("orsek::frmPrirez"), {}}},
      {u"&Maticni podaci / &1. Radnici"_s, {prozorKlase("orsek::frmRadnici"), {}}},
      {u"&Maticni podaci / &2. Radna mesta"_s, {tabela("Radna mesta"), {}}},
      {u"&Maticni podaci / &3. Doprinosi"_s, {prozorKlase("orsek::frmDopr"), {}}},
      {u"&Maticni podaci / &4. Skala poreza"_s, {tabela("Skala poreza na godisnjem nivou"), {}}},
      {u"&Maticni podaci / &5. Opstine"_s, {tabela("Sifarnik opstina"), {}}},
      {u"&Maticni podaci / &6. Koeficijenti po strukama"_s, {tabela("Koeficijenti po strukama"), {}}},
      {u"&Maticni podaci / &7. Kvalifikacije"_s, {tabela("Kvalifikacije"), {}}},
      {u"&Maticni podaci / &8. Vrste doprinosa"_s, {tabela("Sifarnik doprinosa"), {}}},
      {u"&Maticni podaci / &9. Karton radnika (M4)"_s, {prozorKlase("orsek::frmKarton"), {}}},
      {u"&Maticni podaci / &Banke"_s, {tabela("Sifarnik banaka"), {}}},
      {u"&Maticni podaci / &Kreditori"_s, {tabela("Sifarnik kreditora"), {}}},
      {u"&Maticni podaci / &0. Podaci o firmi"_s, {prozorKlase("orsek::frmFirma"), {}}},
      // The current run is of May 2024: the 2022 change asks, the October 2024 one refuses.
      {u"&Maticni podaci / Promeni stope Evropa Sad"_s,
       {[this](const auto&) {
          ASSERT_FALSE(m_pitanja.pitanja().empty());
          EXPECT_EQ(m_pitanja.pitanja().back().stil & 7, vbYesNo);
        },
        {}}},
      {u"&Maticni podaci / Promeni stopa Evropa Sad 2 Oktobar 2024"_s,
       {poruka("Dozvoljeno samo u za obračune za mjesece veće ili jednake od oktobra 2024"), {}}},
      {u"&Sistem / Otvori bazu podataka"_s,
       {[&](const std::vector<OtvorenProzor>& o) {
          EXPECT_FALSE(o.empty());
          istaBaza(o);
        },
        {}}},
      // The new company's name is asked through the window's answers, which
      // cancel it: nothing is made and the same database stays.
      {u"&Sistem / &Novi korisnik"_s,
       {[&](const std::vector<OtvorenProzor>& o) {
          EXPECT_TRUE(o.empty());
          EXPECT_EQ(m_pitanja.tekstovi(Izreceno::Vrsta::Unos),
                    QStringList{u"Unesite naziv baze podataka nove firme"_s});
          istaBaza(o);
        },
        {}}},
      {u"&Sistem / &Kompresija i popravka baze podataka"_s,
       {[&](const std::vector<OtvorenProzor>& o) {
          EXPECT_TRUE(o.empty()) << (o.empty() ? std::string() : o[0].tekst.toStdString());
          istaBaza(o);
        },
        {}}},
      // The backup window of a database file, the dump of a server database
      // with the message that names its archive, told through the window's
      // answers; afterwards the working database and its data are back.
      {u"&Sistem / &Snimanje podataka"_s,
       {[&](const std::vector<OtvorenProzor>& o) {
          if (kind() == DbKind::Server) {
            EXPECT_TRUE(o.empty());
            ASSERT_EQ(m_pitanja.pitanja().size(), 1u);
            EXPECT_EQ(m_pitanja.pitanja()[0].naslov, u"Arhiviranje podataka"_s);
            EXPECT_TRUE(m_pitanja.pitanja()[0].tekst.startsWith(u"Arhiviranje podataka je završeno"_s))
                << m_pitanja.pitanja()[0].tekst.toStdString();
          } else {
            ASSERT_EQ(o.size(), 1u);
            EXPECT_EQ(o[0].klasa, u"orsek::frmBackup"_s);
          }
          istaBaza(o);
        },
        [] { PoveziOdrzavanjeBaza(); }}},
      // This workstation names no system database, so the posting asks nothing of it.
      {u"&Sistem / Knjizi obracun u &finansijsko"_s,
       {prozorKlase("orsek::frmKnjizi"),
        [&f] {
          OkruzenjeKnjizenja bezSistemske;
          bezSistemske.sistemska = [] { return std::unique_ptr<Connection>(); };
          f.postaviOkruzenjeKnjizenja(bezSistemske);
        }}},
      {u"&Sistem / &Opcije programa ..."_s, {prozorKlase("orsek::frmOpcijePl"), {}}},
      // About blocks the program for the five seconds the splash window is shown.
      {u"&Sistem / O Programu"_s, {[&trajanje](const auto&) { EXPECT_GE(trajanje, 4900); }, {}}},
      // Told through the window's answers.
      {u"&Sistem / Preuzmi novu verziju programa ..."_s,
       {[&](const std::vector<OtvorenProzor>& o) {
          EXPECT_TRUE(o.empty());
          ASSERT_EQ(m_pitanja.pitanja().size(), 1u);
          EXPECT_EQ(m_pitanja.pitanja()[0].tekst,
                    u"Nije instalirana komponenta za automatsko ažuriranje sa interneta"_s);
        },
        {}}},
      // The table menu acts on the grid the user is in; with a text box
      // active it does nothing.
      {u"&Sistem / Tabela / "_s + NazivTabelarnogIzvoza(),
       {[](const std::vector<OtvorenProzor>& o) { EXPECT_TRUE(o.empty()); },
        [this] {
          gGrid.reset();
          m_prozor->findChild<QLineEdit*>(u"txtObr1"_s)->setFocus();
        }}},
      {u"&Sistem / Tabela / Filter"_s, {naGridu, naGrid}},
      {u"&Sistem / Tabela / Traži"_s, {naGridu, naGrid}},
      {u"&Sistem / Tabela / Sortiraj"_s, {naGridu, naGrid}},
      {u"&Sistem / Tabela / Sortiraj unazad"_s, {naGridu, naGrid}},
      {u"&Izlaz / &Izlaz iz programa"_s, {[&f](const auto&) { EXPECT_FALSE(f.isVisible()); }, {}}},
  };

  std::vector<std::pair<QString, QAction*>> stavke;
  listaj(f.menuBar()->actions(), QString(), stavke);
  std::set<QString> prosle;
  for (auto& [put, akcija] : stavke) {
    SCOPED_TRACE(put.toStdString());
    const auto o = ocekivano.find(put);
    if (o == ocekivano.end()) {
      ADD_FAILURE() << "no expected outcome for " << put.toStdString();
      continue;
    }
    prosle.insert(put);
    const bool mozeSe = static_cast<bool>(o->second.provera);
    EXPECT_EQ(akcija->isEnabled(), mozeSe);
    if (!mozeSe) continue;
    if (o->second.pre) o->second.pre();
    m_pitanja.obrisi();
    QElapsedTimer sat;
    sat.start();
    akcija->trigger();
    trajanje = sat.elapsed();
    QTest::qWait(30);
    o->second.provera(zatvarac.uzmi());
  }
  for (const auto& [put, o] : ocekivano) EXPECT_TRUE(prosle.count(put)) << "not in the menus: " << put.toStdString();
  // Tab walks every window the menus open as the user reads it.
  EXPECT_EQ(zatvarac.protivEkrana(), QStringList()) << zatvarac.protivEkrana().join(u'\n').toStdString();
}

// On a laptop's screen of 1366 by 768 every window the menus open, and the
// employee card the register opens, lies on the screen with every button the
// user needs, centred over the window that opened it (the main window is put
// off the screen's centre for it, where the widest window still fits when
// centred over it); the card maximised takes the screen's height.
TEST_P(MeniTest, EveryWindowFitsA1366x768ScreenWithItsButtonsOnItOverItsOpener) {
  if (!naMalomEkranu()) {
    ponoviNaMalomEkranu();
    return;
  }
  frmMain& f = prozorSaDvaObracuna();
  f.setGeometry(200, 60, 900, 480);
  ZatvaracModalnih zatvarac;
  zatvarac.zapamti();
  QStringList van = VanEkrana(f);
  std::set<QString> videni;
  // A window the register opens over itself is looked at and closed while it is open.
  const auto podprozor = [&](QWidget& prozor, const char* dugme) {
    QTimer::singleShot(0, &prozor, [&] {
      QWidget* w = QApplication::activeModalWidget();
      ASSERT_NE(w, nullptr);
      videni.insert(QString::fromLatin1(w->metaObject()->className()));
      van << VanEkrana(*w) << NijeNadProzorom(*w, prozor);
      w->showMaximized();
      EXPECT_EQ(w->frameGeometry().bottom(), w->screen()->availableGeometry().bottom());
      van << VanEkrana(*w);
      w->close();
    });
    prozor.findChild<QAbstractButton*>(QString::fromLatin1(dugme))->click();
  };
  zatvarac.pregled = [&](QWidget& w) {
    videni.insert(QString::fromLatin1(w.metaObject()->className()));
    van << VanEkrana(w) << NijeNadProzorom(w, f);
    if (w.objectName() == u"frmRadnici"_s) podprozor(w, "cmdModifikuj");
  };
  // What some commands need to run as they do in the program.
  const std::map<QString, std::function<void()>> pre{
      {u"&Sistem / &Snimanje podataka"_s, [] { PoveziOdrzavanjeBaza(); }},
      {u"&Sistem / Knjizi obracun u &finansijsko"_s, [&f] {
         OkruzenjeKnjizenja bezSistemske;
         bezSistemske.sistemska = [] { return std::unique_ptr<Connection>(); };
         f.postaviOkruzenjeKnjizenja(bezSistemske);
       }}};
  std::vector<std::pair<QString, QAction*>> stavke;
  listaj(f.menuBar()->actions(), QString(), stavke);
  for (auto& [put, akcija] : stavke) {
    if (!akcija->isEnabled() || put == u"&Izlaz / &Izlaz iz programa"_s) continue;
    SCOPED_TRACE(put.toStdString());
    if (const auto p = pre.find(put); p != pre.end()) p->second();
    akcija->trigger();
    QTest::qWait(30);
    zatvarac.uzmi();
    // The new header's entry is dropped, the runs stay as they were.
    if (put == u"&Obracun / &1. Novi Obracun"_s) QTest::keyClick(grid(), Qt::Key_Escape);
  }
  for (const char* klasa : {"orsek::frmRadnik1", "orsek::frmRadnici", "orsek::frmKrediti", "orsek::frmIOPD",
                            "orsek::frmVirman", "orsek::frmTabele"})
    EXPECT_TRUE(videni.count(QString::fromLatin1(klasa))) << klasa;
  EXPECT_EQ(van, QStringList()) << van.join(u'\n').toStdString();
}

TEST_P(MeniTest, WithoutARunTheReportsOnlySaySoAndTheHeaderAreaIsInert) {
  frmMain& f = prozor();
  for (int indeks : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15}) {
    f.findChild<QLabel*>(u"sBar"_s)->clear();
    f.mnuIzv_Click(indeks);
    EXPECT_EQ(status(), u"Nemate uradjenih obracuna pa izvestaji nisu dostupni"_s) << indeks;
  }
  dvoklik();
  EXPECT_FALSE(staz()->isEnabled());
}

TEST_P(MeniTest, TheHeaderAreaUnlocksTheSeniorityBoxOnlyOnAnOpenRun) {
  const char* da = kind() == DbKind::Server ? "TRUE" : "1";
  for (int broj = 1; broj <= 3; ++broj) {
    const QByteArray mesec = "0" + QByteArray::number(broj + 3);
    ASSERT_TRUE(UpisiNovoZaglavlje(db(), zaglavlje(broj, "2024", mesec.constData())));
  }
  zakljucen(2, da);
  zakljucen(1, "NULL");
  frmMain& f = prozor();
  ASSERT_EQ(f.broj(), 3);
  dvoklik();
  EXPECT_TRUE(staz()->isEnabled());
  // The unlocked box edits the header like the user's click.
  const bool bilo = staz()->isChecked();
  QTest::mouseClick(staz(), Qt::LeftButton);
  EXPECT_NE(f.rs0().value(u"StazDodajOsnov").toBool(), bilo);
  EXPECT_EQ(f.findChild<QPushButton*>(u"cmdNovi"_s)->text(), u"&Upis izmena"_s);
  QTest::keyClick(grid(), Qt::Key_Escape);
  dvoklik();
  EXPECT_FALSE(staz()->isEnabled());
  dvoklik();
  // Another run locks the box again; a closed run and a Null flag leave it locked.
  f.cmdMove_Click(0);
  ASSERT_EQ(f.broj(), 2);
  EXPECT_FALSE(staz()->isEnabled());
  dvoklik();
  EXPECT_FALSE(staz()->isEnabled());
  f.cmdMove_Click(0);
  ASSERT_EQ(f.broj(), 1);
  dvoklik();
  EXPECT_FALSE(staz()->isEnabled());
}

// Compaction closes every window but one of its own kind and then shows the
// main window again, as start-up registers it: the window stays, the program
// does not end, and the run and its lines are there again.
TEST_P(MeniTest, CompactionKeepsTheWindowRunningWithItsData) {
  const bool fajl = kind() == DbKind::Embedded;
  radnici(3);
  obracun(zaglavlje(1, "2024", "05"));
  // Free pages for the embedded file to give back.
  izvrsi(u"CREATE TABLE Otpad (Tekst VARCHAR(2000))"_s);
  for (int i = 0; i < 200; ++i) izvrsi(u"INSERT INTO Otpad VALUES (?)"_s, {QString(2000, u'x')});
  izvrsi(u"DROP TABLE Otpad"_s);
  const qint64 pre = fajl ? QFileInfo(ConnectionString(connectionString()).dataSource()).size() : 0;
  frmMain& f = prozor();
  bool kraj = false;
  f.zavrsiProgram = [&kraj] { kraj = true; };
  gGlavnaForma = &f;
  const auto prikaziGlavni = gProzoriRadneBaze.prikaziGlavniProzor;
  gProzoriRadneBaze.prikaziGlavniProzor = [] {
    gGlavnaForma->ucitaj();
    gGlavnaForma->prikazi();
  };
  // A temporary table lives only as long as the connection that made it,
  // so it tells a new connection from the old one even when the new one is
  // given the old one's address.
  if (fajl) {
    ASSERT_TRUE(gKonekcija->execute(u"CREATE TEMP TABLE StaraVeza (x INTEGER)"_s));
  }
  ZatvaracModalnih zatvarac;
  zatvarac.zapamti();

  f.Kompresija();
  gProzoriRadneBaze.prikaziGlavniProzor = prikaziGlavni;
  gGlavnaForma = nullptr;

  for (const OtvorenProzor& o : zatvarac.uzmi())
    ADD_FAILURE() << o.klasa.toStdString() << ": " << o.tekst.toStdString();
  EXPECT_FALSE(kraj);
  EXPECT_TRUE(f.isVisible());
  ASSERT_TRUE(gKonekcija && gKonekcija->isOpen());
  EXPECT_TRUE(f.ucitan());
  EXPECT_EQ(f.broj(), 1);
  EXPECT_EQ(f.podaci().linije().rowCount(), 3);
  // The embedded file is compacted and opened again; a server database is
  // vacuumed on the same connection.
  if (fajl) {
    EXPECT_EQ(gKonekcija->scalar(u"SELECT COUNT(*) FROM sqlite_temp_master WHERE name = 'StaraVeza'"_s)->toInt(), 0);
    EXPECT_LT(QFileInfo(gImeBaze).size(), pre);
  }
  // The window still answers its commands on the new connection.
  f.mnuObracun_Click(1);
  EXPECT_TRUE(f.podaci().stanje().zakljucen);
}

// Every editable grid of the program, the run's own and those of the windows
// the menus open, walked with the values a grid refuses (ObilazakGridova):
// nothing falls, and a refused cell keeps its value.
TEST_P(MeniTest, EveryEditableGridKeepsItsCellWhenItRefusesAValue) {
  radnici(3);
  obracun(zaglavlje(1, "2024", "04"));
  obracun(zaglavlje(2, "2024", "05"));
  // A payment order for the orders' grid; "&2. Virmani" is answered no and shows it.
  izvrsi(u"INSERT INTO Virman (ok, Iznos, naz1) VALUES (?, 10, 'Nalog')"_s, {true});
  frmMain& f = prozor();
  ObilazakGridova obilazak;
  obilazak.pratiBazu([this] { return sadrzajBaze(); });
  obilazak.pratiPoruke([this] {
    const QStringList tekstovi = m_pitanja.tekstovi();
    m_pitanja.obrisi();
    return tekstovi;
  });
  obilazak.obidji(f);

  // A window the command shows modally is walked once in its own loop and
  // closed; a message before it, or one its closing asks, is answered "no".
  // A window that stays open (it could not save) is closed again, not walked again.
  bool uObilasku = false;
  std::set<QWidget*> obidjeni;
  QTimer prozori;
  prozori.setInterval(10);
  QObject::connect(&prozori, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (w == nullptr || !w->isVisible() || uObilasku || qobject_cast<QProgressDialog*>(w) != nullptr) return;
    uObilasku = true;
    if (qobject_cast<QMessageBox*>(w) == nullptr && !w->inherits("orsek::MsgBoxYu") && obidjeni.insert(w).second)
      obilazak.obidji(*w);
    if (auto* d = qobject_cast<QDialog*>(w))
      d->reject();
    else
      w->close();
    uObilasku = false;
  });
  prozori.start();

  std::vector<std::pair<QString, QAction*>> stavke;
  listaj(f.menuBar()->actions(), QString(), stavke);
  const QStringList saGridovima = {u"&Obracun / &6."_s, u"&Obracun / &7."_s, u"Iz&vestaji / "_s,
                                   u"&Maticni podaci / "_s, u"&Sistem / Knjizi"_s};
  for (auto& [put, akcija] : stavke) {
    if (!akcija->isEnabled() ||
        std::none_of(saGridovima.begin(), saGridovima.end(), [&put](const QString& p) { return put.startsWith(p); }))
      continue;
    SCOPED_TRACE(put.toStdString());
    std::set<QWidget*> bili;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) bili.insert(w);
    akcija->trigger();
    QTest::qWait(20);
    // A window shown beside the main one.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || bili.count(w) || qobject_cast<QMenu*>(w) != nullptr) continue;
      // Its messages are the walk's to answer and read.
      uObilasku = true;
      obilazak.obidji(*w);
      uObilasku = false;
      w->close();
    }
    ASSERT_TRUE(f.isVisible());
  }
  for (const char* grid : {"orsek::frmMain/grid", "orsek::frmVirman/grid", "orsek::frmTabele/grid"})
    EXPECT_TRUE(obilazak.obidjeni().count(QString::fromLatin1(grid)))
        << grid << " among "
        << QStringList(obilazak.obidjeni().begin(), obilazak.obidjeni().end()).join(u", ").toStdString();
}

ORSEK_ON_EVERY_DATABASE(MeniTest);

}  // namespace
}  // namespace orsek::test
