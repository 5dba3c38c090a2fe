#include "app/frmMain.h"

#include "app/GridObracuna.h"
#include "app/PitanjaIOPPDGlavnog.h"
#include "app/PoljaZaglavlja.h"
#include "app/frmNeto.h"
#include "app/frmOpcijePl.h"
#include "app/frmSplash.h"
#include "annual/frmKarton.h"
#include "annual/frmM4.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/PromenaStopa.h"
#include "calculation/StanjeObracuna.h"
#include "database/Arhiviranje.h"
#include "database/OtvoriBazuPlata.h"
#include "database/OtvoriNovogKorisnika.h"
#include "database/frmFirma.h"
#include "forms/ObrasciOZUZ.h"
#include "forms/PopuniOPD1.h"
#include "forms/frmObrazac.h"
#include "foundation/ErrorReport.h"
#include "foundation/Firma.h"
#include "dialogs/FormHelpers.h"
#include "dialogs/GlavniProzor.h"
#include "foundation/Globals.h"
#include "foundation/Poruka.h"
#include "dialogs/RadUToku.h"
#include "foundation/PrateciProgrami.h"
#include "foundation/RadnaBaza.h"
#include "dialogs/frmTraziObracun.h"
#include "forms/frmOPD23.h"
#include "ioppd/frmIOPD.h"
#include "loans/PlanRata.h"
#include "loans/frmKrediti.h"
#include "masterdata/frmDopr.h"
#include "masterdata/frmPrirez.h"
#include "masterdata/frmRadnici.h"
#include "payments/FormirajVirmane.h"
#include "payments/frmKnjizi.h"
#include "payments/frmVirman.h"
#include "presentation/Izvestaji.h"
#include "presentation/clsGrid.h"
#include "presentation/frmIzvestaji.h"
#include "presentation/frmTabele.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace orsek {

namespace {

constexpr const char* kNoviObracun = "&Novi obracun";
constexpr const char* kNoviObracunSavet = "Napravi novi obracun za sve radnike";
constexpr const char* kUpisIzmena = "&Upis izmena";
constexpr const char* kUpisIzmenaSavet = "Upis izmena podataka o obracunu";
constexpr const char* kUpisObracuna = "&Upis obracuna";
constexpr const char* kGridStatus = "Unos / izmena sati ili drugih podataka pojedinacno po radnicima";

/// One command of the window: where it shows (an item of the run menu, of
/// the exit menu, a button), its captions, tool tip and shortcut, when it is
/// enabled and what it does.
struct OpisKomande {
  Komanda komanda;
  const char* meni;  ///< "&Obracun" or "&Izlaz"; nullptr for a button only
  const char* natpisMenija;
  const char* precica;
  const char* natpisDugmeta;  ///< nullptr for a menu item only
  const char* savet;
  Omogucenje kada;
  void (*akcija)(frmMain&);
};

bool SeparatorPre(Komanda k) {
  using K = Komanda;
  for (K sa : {K::PrethodniObracun, K::Krediti, K::PrirezNaPorez, K::Doprinosi, K::Opstine, K::PodaciOFirmi,
               K::OProgramu})
    if (k == sa) return true;
  return false;
}

/// Items kept in the menu but never shown: nothing in the program makes them visible.
bool Skrivena(Komanda k) {
  using K = Komanda;
  return k == K::ObrazacOPD1Stari || k == K::ObrazacOPD1N || k == K::ObrazacOPDN1;
}

}  // namespace

// The command table: every menu item and button of this window comes from it.
static const std::vector<OpisKomande>& TabelaKomandi();

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent),
      m_podaci({gPodesavanja, gStope, gTekuci, m_pitanja}, this),
      m_zivotniTok(m_podaci, {gPodesavanja, gStope, gTekuci, m_pitanja}),
      m_korekcije(m_podaci, {gPodesavanja, gStope, gTekuci, m_pitanja}),
      m_rekapitulacija({gPodesavanja, gStope, gTekuci, m_pitanja}) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Obracun plata"));
  zavrsiProgram = [] { QCoreApplication::quit(); };

  auto* sredina = new QWidget(this);
  auto* raspored = new QVBoxLayout(sredina);
  raspored->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QWidget(sredina);
  panel->setObjectName(QStringLiteral("picObracun0"));
  panel->setAutoFillBackground(true);
  QPalette boja = panel->palette();
  boja.setColor(QPalette::Window, QColor(0xFF, 0xE0, 0xC0));
  panel->setPalette(boja);
  raspored->addWidget(panel);
  m_grid = new GridObracuna(m_podaci.linije(), sredina);
  raspored->addWidget(m_grid, 1);
  setCentralWidget(sredina);

  m_statusPanel = new QLabel(this);
  m_statusPanel->setObjectName(QStringLiteral("sBar"));
  statusBar()->addWidget(m_statusPanel, 1);

  napraviZaglavlje(panel);
  napraviKomande();

  // Closing a run recapitulates it first, then builds the statistical forms
  // OZ and UZ and the month's OPD1 row.
  m_zivotniTok.zakljucenje = ZakljucenjeSaObrascima([this] { return kontekstObrazaca(); });
  m_zivotniTok.zakljucenje.PitanjaUnapred = [this](bool pitaj) {
    Connection* k = m_podaci.konekcija();
    if (pitaj && k != nullptr)
      m_rekapitulacija.pitajUnapred(*k);
    else
      m_rekapitulacija.zaboraviOdgovor();
  };
  connect(&m_podaci, &PodaciObracuna::tekuciPromenjen, this, &frmMain::naTekucem);
  connect(&m_podaci, &PodaciObracuna::izmenaPromenjena, this, [this] {
    const StanjeTekucegObracuna s = m_podaci.stanje();
    if (s.izmena && !s.dodavanje) {
      m_cmdNovi->setText(QString::fromLatin1(kUpisIzmena));
      m_cmdNovi->setToolTip(QString::fromLatin1(kUpisIzmenaSavet));
    } else if (!s.izmena) {
      m_cmdNovi->setText(QString::fromLatin1(kNoviObracun));
      m_cmdNovi->setToolTip(QString::fromLatin1(kNoviObracunSavet));
    }
    osveziZaglavlje();
  });
  connect(m_grid, &GridObracuna::naslovKliknut, this, [this] { SaberiKoloneObracuna(); });
  // The form sees every key first, also those of editors made later.
  qApp->installEventFilter(this);
  osveziKomande();
  osveziZaglavlje();
}

frmMain::~frmMain() {
  qApp->removeEventFilter(this);
  // The grid goes before the data its model belongs to: its last resize
  // events still read the model.
  delete takeCentralWidget();
  if (gGlavnaForma == this) gGlavnaForma = nullptr;
}

static const std::vector<OpisKomande>& TabelaKomandi() {
  using K = Komanda;
  using O = Omogucenje;
  static const std::vector<OpisKomande> komande{
      {K::NoviObracun, "&Obracun", "&1. Novi Obracun", "Ctrl+N", kNoviObracun,
       "Unos podataka za novi obracun i izracunavanje plata. ESC da bi prekinuli unos. PageDown za prelazak u "
       "tabelu obracuna po radnicima",
       O::Uvek, [](frmMain& f) { f.mnuObracun_Click(0); }},
      {K::ZakljuciObracun, "&Obracun", "&2. Zakljuci obracun", nullptr, "&Zakljuci",
       "Zakljuci obracun, pripremi sve obrasce i onemoguci dalje izmene ovog obracuna", O::SaTekucim,
       [](frmMain& f) { f.mnuObracun_Click(1); }},
      {K::BrisiObracun, "&Obracun", "&3. Brisi obracun", nullptr, nullptr, nullptr, O::SaTekucim,
       [](frmMain& f) { f.mnuObracun_Click(2); }},
      {K::PrethodniObracun, "&Obracun", "&4. Prethodni obracun", "F7", "<", "Prethodni obracun", O::SaTekucim,
       [](frmMain& f) { f.cmdMove_Click(0); }},
      {K::NaredniObracun, "&Obracun", "&5. Naredni obracun", "F8", ">", "Naredni obracun", O::SaTekucim,
       [](frmMain& f) { f.cmdMove_Click(1); }},
      {K::ObracunPrekoSati, "&Obracun", "&6. Obračun preko sati", "Ctrl+S", "Sati",
       "Obračun preko sati i Neto - Bruto", O::SaTekucim, [](frmMain& f) { f.cmdMove_Click(2); }},
      {K::Krediti, "&Obracun", "&7. Krediti", nullptr, nullptr, nullptr, O::SaTekucim,
       [](frmMain& f) { f.PrikaziKredite(); }},
      // A submenu: the items below name it as their menu.
      {K::KorekcijaObracuna, "&Obracun", "&8. Korekcija obračuna", nullptr, nullptr, nullptr, O::SaTekucim, nullptr},
      {K::Sindikat, "&8. Korekcija obračuna", "&5. Obračunaj sindikalnu članarinu", nullptr, nullptr, nullptr,
       O::SaTekucim, [](frmMain& f) { f.mnuMDobro_Click(4); }},
      {K::KorekcijaDoMinimalca, "&8. Korekcija obračuna", "&6. Korekcija do minimalca", nullptr, nullptr, nullptr,
       O::SaTekucim, [](frmMain& f) { f.mnuKor_Click(); }},
      {K::OsveziObracune, "&Obracun", "&9. Osveži obračune", "F5", nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.OsveziObracune(); }},
      {K::Stampa, nullptr, nullptr, nullptr, "Stam&pa", "Stampa obracuna", O::SaTekucim,
       [](frmMain& f) { f.cmdStampa_Click(); }},
      {K::Zbir, nullptr, nullptr, nullptr, "Zbir", "Saberi sve kolone obracuna i azuriraj potrebne izvestaje",
       O::SaTekucim, [](frmMain& f) { f.SaberiKoloneObracuna(); }},
      {K::Trazi, nullptr, nullptr, nullptr, "Traži", nullptr, O::SaTekucim,
       [](frmMain& f) { f.cmdTrazi_Click(); }},
      {K::Izlaz, "&Izlaz", "&Izlaz iz programa", nullptr, "&Izlaz", "Izlaz iz programa", O::Uvek,
       [](frmMain& f) { f.ZatvoriProgram(); }},
      // The reports menu: the pay lists go through mnuSpis_Click, the other
      // items through mnuIzv_Click; both answer first when there is no run.
      {K::Rekapitulacija, "Iz&vestaji", "&1. Rekapitulacija", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuIzv_Click(0); }},
      {K::Virmani, "Iz&vestaji", "&2. Virmani", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuIzv_Click(1); }},
      // The pay-lists submenu: the items below name it as their menu.
      {K::Spiskovi, "Iz&vestaji", "&3. Spiskovi / listići", nullptr, nullptr, nullptr, O::Uvek, nullptr},
      {K::PlatniSpisak, "&3. Spiskovi / listići", "&1. Platni spisak", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuSpis_Click(0); }},
      {K::SpisakTopliObrok, "&3. Spiskovi / listići", "&2. Spisak za Topli Obrok", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuSpis_Click(1); }},
      {K::SpisakBanke, "&3. Spiskovi / listići", "&3. Spisak za Banku", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuSpis_Click(2); }},
      {K::IsplatniListici, "&3. Spiskovi / listići", "&4. Isplatni listići za radnike", nullptr, nullptr, nullptr,
       O::Uvek, [](frmMain& f) { f.mnuSpis_Click(3); }},
      {K::SkraceniListici, "&3. Spiskovi / listići", "&5. Isplatni listići (skraćeni)", nullptr, nullptr, nullptr,
       O::Uvek, [](frmMain& f) { f.mnuSpis_Click(4); }},
      {K::SpisakSindikat, "&3. Spiskovi / listići", "&6. Spisak za sindikat", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuSpis_Click(5); }},
      {K::PlatniSpisakIOPPD, "&3. Spiskovi / listići", "&7. Platni spisak IOPPD", nullptr, nullptr, nullptr,
       O::Uvek, [](frmMain& f) { f.mnuSpis_Click(6); }},
      {K::SpisakBankeExcel, "&3. Spiskovi / listići", "Spisak za banku - Excel", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuSpis_Click(7); }},
      {K::ObrazacIOPPD, "Iz&vestaji", "&4. Obrazac IOPPD", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuIzv_Click(3); }},
      {K::ObrazacOPD1, "Iz&vestaji", "&5. Obrazac OPD1", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuIzv_Click(4); }},
      {K::ObrazacOPD1Stari, "Iz&vestaji", "Obrazac OPD1 (stari za 2009)", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuIzv_Click(5); }},
      {K::ObrazacOPD1N, "Iz&vestaji", "&6. Obrazac OPD1-N", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuIzv_Click(6); }},
      {K::ObrazacOPDN1, "Iz&vestaji", "Obrazac OPDN1 (stari)", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuIzv_Click(7); }},
      {K::ObrazacOPD2IzIOPPD, "Iz&vestaji", "&7. Obrazac OPD2 (iz IOPPD-a)", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuIzv_Click(8); }},
      {K::ObrazacOPD3, "Iz&vestaji", "&8. Obrazac OPD3", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuIzv_Click(9); }},
      {K::M4IzOPD3, "Iz&vestaji", "M4 obrazac iz OPD3 (stari pre 2011)", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuIzv_Click(10); }},
      {K::StariOPD2, "Iz&vestaji", "Stari OPD2 obrazac", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuIzv_Click(11); }},
      {K::M4IzIOPPD, "Iz&vestaji", "&M4 iz IOPPD obrasca", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuIzv_Click(12); }},
      {K::RekapitulacijaIzObracuna, "Iz&vestaji", "Rekapitulacija iz obračuna", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuIzv_Click(13); }},
      {K::PrirezNaPorez, "Iz&vestaji", "&9. Prirez na porez", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuIzv_Click(15); }},
      // The master-data menu; the button "F3 Radnici" runs its first item.
      {K::Radnici, "&Maticni podaci", "&1. Radnici", "F3", "F3 Radnici", "Prikaz tabele radnika", O::Uvek,
       [](frmMain& f) { f.mnuMat_Click(0); }},
      {K::RadnaMesta, "&Maticni podaci", "&2. Radna mesta", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuMat_Click(1); }},
      {K::Doprinosi, "&Maticni podaci", "&3. Doprinosi", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuMat_Click(3); }},
      {K::SkalaPoreza, "&Maticni podaci", "&4. Skala poreza", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuMat_Click(4); }},
      {K::Opstine, "&Maticni podaci", "&5. Opstine", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuMat_Click(6); }},
      {K::Koeficijenti, "&Maticni podaci", "&6. Koeficijenti po strukama", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuMat_Click(7); }},
      {K::Kvalifikacije, "&Maticni podaci", "&7. Kvalifikacije", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuMat_Click(8); }},
      {K::VrsteDoprinosa, "&Maticni podaci", "&8. Vrste doprinosa", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuMat_Click(9); }},
      {K::KartonRadnika, "&Maticni podaci", "&9. Karton radnika (M4)", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuMat_Click(10); }},
      {K::Banke, "&Maticni podaci", "&Banke", nullptr, nullptr, nullptr, O::Uvek, [](frmMain& f) { f.mnuMat_Click(11); }},
      {K::Kreditori, "&Maticni podaci", "&Kreditori", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuMat_Click(12); }},
      {K::PodaciOFirmi, "&Maticni podaci", "&0. Podaci o firmi", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuMat_Click(14); }},
      {K::PromeniStope, "&Maticni podaci", "Promeni stope Evropa Sad", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuMat_Click(15); }},
      {K::PromeniStope2, "&Maticni podaci", "Promeni stopa Evropa Sad 2 Oktobar 2024", nullptr, nullptr, nullptr,
       O::Uvek, [](frmMain& f) { f.mnuMat_Click(16); }},
      {K::OtvoriBazu, "&Sistem", "Otvori bazu podataka", "F12", nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.OtvoriDruguBazu(); }},
      {K::NoviKorisnik, "&Sistem", "&Novi korisnik", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.NoviKorisnik(); }},
      {K::Kompresija, "&Sistem", "&Kompresija i popravka baze podataka", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.Kompresija(); }},
      {K::SnimanjePodataka, "&Sistem", "&Snimanje podataka", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.SnimanjePodataka(); }},
      {K::KnjiziObracun, "&Sistem", "Knjizi obracun u &finansijsko", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.KnjiziObracun(); }},
      {K::Opcije, "&Sistem", "&Opcije programa ...", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) {
         frmOpcijePl dijalog(&f);
         dijalog.exec();
       }},
      {K::OProgramu, "&Sistem", "O Programu", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain&) { frmSplash::Prikaz(); }},
      {K::NovaVerzija, "&Sistem", "Preuzmi novu verziju programa ...", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain&) { PreuzmiNovuVerziju(); }},
      // A submenu filled by the grid helper: its commands act on the grid the user is in.
      {K::Tabela, "&Sistem", "Tabela", nullptr, nullptr, nullptr, O::Uvek, nullptr},
  };
  return komande;
}

void frmMain::napraviKomande() {
  // The menu bar: the run and exit menus carry this window's commands; the
  // reports, master-data and system menus are filled by their own parts.
  std::map<QString, QMenu*> meniji;
  for (const char* naslov : {"&Obracun", "Iz&vestaji", "&Maticni podaci", "&Sistem", "&Izlaz"}) {
    QMenu* meni = menuBar()->addMenu(QString::fromLatin1(naslov));
    meni->setObjectName(QStringLiteral("mnu") + QString::fromLatin1(naslov).remove(u'&'));
    meniji[QString::fromLatin1(naslov)] = meni;
  }
  std::map<Komanda, QPushButton*> dugmad;
  for (const OpisKomande& k : TabelaKomandi()) {
    auto akcija = [this, &k] {
      if (k.akcija == nullptr || !omogucena(k.komanda)) return;
      // A hint left by an earlier command does not stay beside this one's outcome.
      status(QString());
      k.akcija(*this);
    };
    if (k.meni != nullptr) {
      QMenu* meni = meniji.at(QString::fromUtf8(k.meni));
      // Separators stand before the previous-run and loans items, the surtax
      // return, three groups of the master data and About.
      if (SeparatorPre(k.komanda)) meni->addSeparator();
      QAction* a = nullptr;
      if (k.komanda == Komanda::Tabela) {
        QMenu* podmeni = meni->addMenu(QString::fromUtf8(k.natpisMenija));
        podmeni->setObjectName(QStringLiteral("mnuTabela0"));
        PopuniMeniTabela(*podmeni);
        a = podmeni->menuAction();
      } else if (k.komanda == Komanda::KorekcijaObracuna || k.komanda == Komanda::Spiskovi) {
        QMenu* podmeni = meni->addMenu(QString::fromUtf8(k.natpisMenija));
        meniji[QString::fromUtf8(k.natpisMenija)] = podmeni;
        a = podmeni->menuAction();
      } else {
        a = meni->addAction(QString::fromUtf8(k.natpisMenija));
        connect(a, &QAction::triggered, this, akcija);
      }
      if (k.precica != nullptr) a->setShortcut(QKeySequence(QString::fromLatin1(k.precica)));
      if (Skrivena(k.komanda)) a->setVisible(false);
      m_akcije.emplace(k.komanda, a);
    }
    if (k.natpisDugmeta != nullptr) {
      auto* b = new QPushButton(QString::fromUtf8(k.natpisDugmeta), this);
      if (k.savet != nullptr) b->setToolTip(QString::fromUtf8(k.savet));
      connect(b, &QPushButton::clicked, this, akcija);
      m_dugmad.emplace(k.komanda, b);
      dugmad[k.komanda] = b;
    }
  }
  auto ime = [&](Komanda k, const char* naziv) { dugmad.at(k)->setObjectName(QString::fromLatin1(naziv)); };
  ime(Komanda::NoviObracun, "cmdNovi");
  ime(Komanda::ZakljuciObracun, "cmdZakljuci");
  ime(Komanda::PrethodniObracun, "cmdMove0");
  ime(Komanda::NaredniObracun, "cmdMove1");
  ime(Komanda::ObracunPrekoSati, "cmdMove2");
  ime(Komanda::Radnici, "cmdRadnik");
  ime(Komanda::Stampa, "cmdStampa");
  ime(Komanda::Zbir, "cmdSum");
  ime(Komanda::Trazi, "cmdTrazi");
  ime(Komanda::Izlaz, "cmdKraj");
  m_cmdNovi = dugmad.at(Komanda::NoviObracun);
  QFont podebljan = m_cmdNovi->font();
  podebljan.setBold(true);
  m_cmdNovi->setFont(podebljan);
  m_cmdNovi->setStyleSheet(QStringLiteral("background-color: #FF8080;"));

  auto* panel = findChild<QWidget*>(QStringLiteral("picObracun0"));
  auto* red = new QHBoxLayout;
  for (Komanda k : {Komanda::Radnici, Komanda::ObracunPrekoSati, Komanda::PrethodniObracun, Komanda::NoviObracun,
                    Komanda::NaredniObracun, Komanda::Stampa, Komanda::ZakljuciObracun, Komanda::Zbir,
                    Komanda::Izlaz})
    red->addWidget(dugmad.at(k));
  red->addStretch(1);
  auto* raspored = static_cast<QGridLayout*>(panel->layout());
  raspored->addLayout(red, 5, 0, 1, raspored->columnCount());
  raspored->addWidget(dugmad.at(Komanda::Trazi), 0, raspored->columnCount() - 1, Qt::AlignRight | Qt::AlignTop);
}

void frmMain::napraviZaglavlje(QWidget* panel) {
  auto* raspored = new QGridLayout(panel);
  // Row and column of each box's label in the panel; the box stands right of it.
  struct Mesto {
    int indeks, red, kolona;
  };
  static const Mesto mesta[] = {{0, 0, 0},  {4, 0, 2},  {9, 0, 4},   {1, 1, 0},   {10, 1, 4},  {2, 2, 0},
                                {8, 2, 2},  {7, 2, 4},  {5, 3, 0},   {11, 3, 4},  {12, 4, 0},  {15, 4, 6},
                                {6, 4, 8},  {3, 4, 10}, {16, 3, 2},  {13, 4, 2},  {14, 4, 7}};
  for (const Mesto& m : mesta) {
    const PoljeZaglavlja& p = PoljaZaglavlja().at(static_cast<size_t>(m.indeks));
    auto* oznaka = new QLabel(QString::fromUtf8(p.natpis), panel);
    oznaka->setObjectName(QStringLiteral("lblObracun%1").arg(m.indeks));
    auto* polje = new QLineEdit(panel);
    polje->setObjectName(QStringLiteral("txtObr%1").arg(m.indeks));
    polje->setToolTip(QString::fromUtf8(p.savet));
    if (p.datum) polje->setProperty("tag", QStringLiteral("datum"));
    if (p.podebljano) {
      QFont f = polje->font();
      f.setBold(true);
      polje->setFont(f);
    }
    if (!p.prikazan) {
      oznaka->hide();
      polje->hide();
    }
    // The payment date and the period's end stand beside their neighbours without a label of their own.
    const bool bezOznake = QByteArray(p.natpis).isEmpty();
    if (!bezOznake) raspored->addWidget(oznaka, m.red, m.kolona);
    raspored->addWidget(polje, m.red, bezOznake ? m.kolona + 1 : m.kolona + 1);
    m_lblObracun[static_cast<size_t>(m.indeks)] = oznaka;
    m_txtObr[static_cast<size_t>(m.indeks)] = polje;
  }
  m_txtObr[polje::Broj]->setEnabled(false);
  m_txtObr[polje::Minimalac]->setEnabled(false);

  m_chkBrutoOsnovica = new QCheckBox(QStringLiteral("&Bruto osnovica"), panel);
  m_chkBrutoOsnovica->setObjectName(QStringLiteral("chkBrutoOsnovica"));
  m_chkBrutoOsnovica->setToolTip(QStringLiteral(
      "Ako se radi obračun na osnovu bruto osnovice i bruto osnovnog dela zarade (za obračune od 2011 godine)"));
  m_chkStazDodajOsnov = new QCheckBox(QStringLiteral("&Staž dodaj u osnovicu"), panel);
  m_chkStazDodajOsnov->setObjectName(QStringLiteral("chkStazDodajOsnov"));
  m_chkStazDodajOsnov->setEnabled(false);
  m_chkStazDodajOsnov->setToolTip(
      QStringLiteral("Ako je uključeno onda se u kolonu redovnog rada i osnovice uključuje iznos staža"));
  m_chkZakljucen = new QCheckBox(QStringLiteral("Zakljucen"), panel);
  m_chkZakljucen->setObjectName(QStringLiteral("chkZakljucen"));
  m_chkZakljucen->setEnabled(false);
  m_chkZakljucen->setToolTip(
      QStringLiteral("Ako je otkaceno onda je obracun zakljucen i nije ga vise moguce brisati niti menjati"));
  m_chkZakljucen->hide();
  raspored->addWidget(m_chkBrutoOsnovica, 0, 6, 1, 2);
  raspored->addWidget(m_chkStazDodajOsnov, 1, 6, 1, 2);
  raspored->addWidget(m_chkZakljucen, 2, 6, 1, 2);
  // The two check boxes are bound to their header columns: a click edits an open run's header.
  auto vezi = [this](QCheckBox* box, const char16_t* kolona) {
    connect(box, &QCheckBox::clicked, this, [this, kolona](bool ukljuceno) {
      if (m_podaci.stanje().imaTekuci && !m_podaci.stanje().zakljucen) m_podaci.rs0().setValue(kolona, ukljuceno);
      emit m_podaci.izmenaPromenjena();
    });
  };
  vezi(m_chkBrutoOsnovica, u"BrutoOsnov");
  vezi(m_chkStazDodajOsnov, u"StazDodajOsnov");
  raspored->setColumnStretch(raspored->columnCount(), 1);
  raspored->addWidget(new QWidget(panel), 0, raspored->columnCount());
}

void frmMain::prikazi() {
  if (const QScreen* ekran = screen()) setGeometry(ekran->availableGeometry());
  showMaximized();
}

bool frmMain::ucitaj() {
  if (m_ucitan) return true;
  gStatusPanel = m_statusPanel;
  if (!gKonekcija) return false;
  m_ucitan = m_podaci.OtvoriPodatkeObracuna(*gKonekcija);
  // The table menu's helper starts on the lines grid.
  gGrid = std::make_unique<clsGrid>();
  gGrid->setGrdTabela(&m_grid->grid());
  // The font stored for the lines grid.
  IzborFonta(m_grid->grid(), false);
  m_grid->prenesiFont();
  QCoreApplication::processEvents();
  return m_ucitan;
}

void frmMain::OtvoriDruguBazu() {
  promeniBazu([this] { OtvoriBazuPlata({{}, m_ucitajPodesavanja, {}}); });
}

void frmMain::NoviKorisnik() {
  promeniBazu([this] {
    PitanjaNovogKorisnika pitanja;
    pitanja.otvoriBazu = [this] { return OtvoriBazuPlata({{}, m_ucitajPodesavanja, {}}); };
    OtvoriNovogKorisnika(pitanja);
  });
}

void frmMain::SnimanjePodataka() {
  // The run's data are closed while the copy is taken and read again after.
  promeniBazu([] {
    if (const std::optional<GreskaPostupka> greska = SnimiRadnuBazu()) PrijaviGresku(*greska);
  });
}

void frmMain::promeniBazu(const std::function<void()>& promena) {
  // No recordset of the old database may outlive its connection: the rate
  // editor and the payment-order windows left open beside this one go too.
  for (frmDopr* dopr : findChildren<frmDopr*>()) delete dopr;
  for (frmVirman* virmani : findChildren<frmVirman*>()) delete virmani;
  for (frmM4* m4 : findChildren<frmM4*>()) delete m4;
  m_podaci.zatvori();
  m_ucitan = false;
  naTekucem();
  promena();
  // A cancelled choice keeps the database that was open, and its data come back.
  if (gKonekcija && gKonekcija->isOpen()) ucitaj();
}

void frmMain::PrikaziObracunPrekoSati() {
  const StanjeTekucegObracuna stanje = m_podaci.stanje();
  LinijeObracunaModel& linije = m_podaci.linije();
  // The entry opens on the employee the user selected in the grid, not on
  // the line the data last stood on.
  // The grid may show the lines sorted: its row is not the line's place.
  const int izabran = m_grid->redLinije(m_grid->grid().currentIndex());
  if (izabran >= 0) linije.rsObracun().moveTo(izabran);
  frmNeto::Prikaz(linije, KontekstUnosa{gPodesavanja, gStope, gTekuci, stanje.zakljucen, &m_pitanja}, this);
  // Back on the line last shown; its sums are no longer those of the lines.
  const int red = linije.rsObracun().position();
  if (red >= 0) m_grid->grid().setCurrentIndex(m_grid->prikazLinije(red, m_grid->grid().currentIndex().column()));
  ObrisiZbirove();
}

void frmMain::PrikaziKredite() {
  if (!gKonekcija) return;
  // The loan window's "F3 &Radnici" opens the employee register over it.
  frmKrediti prozor(
      *gKonekcija,
      [](QWidget* roditelj) {
        frmRadnici radnici(*gKonekcija, gPodesavanja, roditelj);
        radnici.exec();
      },
      this);
  prozor.exec();
}

void frmMain::KnjiziObracun() {
  if (!gKonekcija || !m_podaci.stanje().imaTekuci) {
    m_pitanja.pitaj(QStringLiteral("Nema tekuceg obracuna za knjizenje"), vbInformation);
    return;
  }
  ObracunZaKnjizenje obracun;
  obracun.broj = gTekuci.gTekuciBroj;
  obracun.godina = gTekuci.gTekucaGodina;
  obracun.mesec = gTekuci.gTekuciMesec;
  obracun.datum = DatumIzVrednosti(m_podaci.rs0().value(u"Datum"));
  obracun.izIOPPDa = gPodesavanja.gRekapitulacijaIzIOPPDa;
  obracun.firmaSifra = gFirmaSifra;
  OkruzenjeKnjizenja okruzenje = m_okruzenjeKnjizenja;
  if (!okruzenje.poruka) okruzenje.poruka = [this](const QString& t, int s) { return m_pitanja.pitaj(t, s); };
  if (!okruzenje.rekapitulacija) {
    okruzenje.rekapitulacija = [this] {
      Connection* k = m_podaci.konekcija();
      return k != nullptr && m_rekapitulacija.Rekapituliraj(*k, false).uspeh;
    };
  }
  frmKnjizi prozor(*gKonekcija, obracun, okruzenje, this);
  prozor.exec();
}

void frmMain::OmoguciKomande(bool omoguceno) {
  m_komandeOmogucene = omoguceno;
  osveziKomande();
}

bool frmMain::omogucena(Komanda komanda) const {
  for (const OpisKomande& k : TabelaKomandi()) {
    if (k.komanda != komanda) continue;
    switch (k.kada) {
      case Omogucenje::Uvek:
        return true;
      case Omogucenje::SaTekucim:
        if (komanda == Komanda::PrethodniObracun && !m_nazad) return false;
        if (komanda == Komanda::NaredniObracun && !m_napred) return false;
        return m_komandeOmogucene;
    }
  }
  return false;
}

void frmMain::osveziKomande() {
  for (auto& [komanda, akcija] : m_akcije) akcija->setEnabled(omogucena(komanda));
  for (auto& [komanda, dugme] : m_dugmad) dugme->setEnabled(omogucena(komanda));
}

void frmMain::naTekucem() {
  const StanjeTekucegObracuna s = m_podaci.stanje();
  OmoguciKomande(s.imaTekuci);
  // The header layout follows the run's year.
  m_chkBrutoOsnovica->setEnabled(s.pre2011);
  m_lblObracun[polje::Regres]->setVisible(s.pre2011);
  m_txtObr[polje::Regres]->setVisible(s.pre2011);
  m_lblObracun[polje::TopliObrok]->setText(s.pre2011 ? QStringLiteral("Topli obrok za mjesec:")
                                                     : QStringLiteral("Startna zarada:"));
  m_chkZakljucen->setVisible(s.prikaziZakljucen);
  // The seniority box unlocked on one run is locked again on every other.
  m_chkStazDodajOsnov->setEnabled(false);
  m_grid->grid().setEditTriggers(s.zakljucen ? QAbstractItemView::NoEditTriggers
                                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                   QAbstractItemView::AnyKeyPressed);
  osveziZaglavlje();
}

void frmMain::osveziZaglavlje() {
  const StanjeTekucegObracuna s = m_podaci.stanje();
  const bool imaZaglavlje = s.imaTekuci || s.dodavanje;
  for (const PoljeZaglavlja& p : PoljaZaglavlja()) {
    QLineEdit* polje = m_txtObr[static_cast<size_t>(p.indeks)];
    const bool ima = m_podaci.otvoreni() && m_podaci.imaKolonu(p.indeks);
    polje->setText(imaZaglavlje && ima ? m_podaci.tekstPolja(p.indeks) : QString());
    // A closed run's header is read-only like its lines; a box whose column
    // the headers lack is taken out of the tab order.
    polje->setReadOnly(!imaZaglavlje || s.zakljucen || !ima);
    polje->setFocusPolicy(ima || !m_podaci.otvoreni() ? Qt::StrongFocus : Qt::NoFocus);
    if (m_podaci.otvoreni() && !ima) polje->setEnabled(false);
  }
  m_txtObr[polje::Broj]->setEnabled(false);
  m_txtObr[polje::Minimalac]->setEnabled(false);
  Recordset& rs0 = m_podaci.rs0();
  auto stanjeKolone = [&](QCheckBox* box, const char16_t* kolona) {
    const QVariant v = imaZaglavlje && rs0.hasField(kolona) ? rs0.value(kolona) : QVariant();
    box->setChecked(v.isValid() && !v.isNull() && Money::fromVariant(v).value_or(Money()) != Money() ? true
                    : v.metaType().id() == QMetaType::Bool                                          ? v.toBool()
                                                                                                     : false);
  };
  stanjeKolone(m_chkBrutoOsnovica, u"BrutoOsnov");
  stanjeKolone(m_chkStazDodajOsnov, u"StazDodajOsnov");
  stanjeKolone(m_chkZakljucen, u"Zakljucen");
  if (s.zakljucen) m_chkBrutoOsnovica->setEnabled(false);
}

QList<QObject*> frmMain::komandeZa(Komanda komanda) const {
  QList<QObject*> delovi;
  for (auto [a, kraj] = m_akcije.equal_range(komanda); a != kraj; ++a) delovi << a->second;
  for (auto [b, kraj] = m_dugmad.equal_range(komanda); b != kraj; ++b) delovi << b->second;
  return delovi;
}

void frmMain::mnuObracun_Click(int indeks) {
  switch (indeks) {
    case 0: {
      // A header being added is saved now and its lines are generated.
      std::optional<RadUToku> rad;
      if (m_podaci.stanje().dodavanje)
        rad.emplace(this, QStringLiteral("Pravljenje obračuna u toku..."), komandeZa(Komanda::NoviObracun));
      const ZivotniTokObracuna::Korak korak = m_zivotniTok.NoviObracun(rad ? &*rad : nullptr);
      rad.reset();
      if (korak == ZivotniTokObracuna::Korak::Zaglavlje) {
        m_cmdNovi->setText(QString::fromLatin1(kUpisObracunaNatpis));
        m_cmdNovi->setToolTip(QString::fromLatin1(kUpisObracunaSavet));
        OmoguciKomande(false);
        osveziZaglavlje();
        m_txtObr[polje::Godina]->setFocus();
        status(QString::fromLatin1(kUnosNovogObracunaStatus));
      } else if (korak == ZivotniTokObracuna::Korak::Upisano) {
        m_cmdNovi->setText(QString::fromLatin1(kNoviObracun));
        m_cmdNovi->setToolTip(QString::fromLatin1(kNoviObracunSavet));
        OmoguciKomande(m_podaci.stanje().imaTekuci);
        // The lines were just made from the stored data: their totals are
        // known and shown at once.
        if (m_podaci.stanje().imaTekuci) SaberiKoloneObracuna();
      }
      break;
    }
    case 1: {
      RadUToku rad(this, QStringLiteral("Zaključivanje obračuna u toku..."), komandeZa(Komanda::ZakljuciObracun));
      // The run read again locks or unlocks the lines grid (naTekucem).
      m_zivotniTok.Zakljuci(&rad);
      break;
    }
    case 2:
      if (m_zivotniTok.Brisi() && !m_podaci.stanje().imaTekuci) {
        status(QString::fromLatin1(kNemaViseObracuna));
        m_cmdNovi->setFocus();
      }
      break;
    case 4:
    case 5:
      if (m_podaci.stanje().imaTekuci) cmdMove_Click(indeks - 4);
      break;
    default:
      break;
  }
}

void frmMain::mnuMDobro_Click(int indeks) {
  if (indeks != 4 || !m_korekcije.mozeSeMenjati()) return;
  bool potvrdjeno = false;
  const QString unos = QInputDialog::getText(this, QString::fromUtf8(kSindikatNaslov), QString::fromUtf8(kSindikatPitanje),
                                             QLineEdit::Normal, QString::fromLatin1(kSindikatPodrazumevano), &potvrdjeno);
  // A cancelled box, an entry that is no number and one not above 0 change nothing.
  const std::optional<Money> procenat = potvrdjeno ? KorekcijeObracuna::ProcenatSindikata(unos) : std::nullopt;
  if (procenat) m_korekcije.ObracunajSindikat(*procenat);
}

void frmMain::mnuKor_Click() {
  m_korekcije.KorekcijaDoMinimalca();
}

void frmMain::mnuSpis_Click(int indeks) {
  if (!imaObracunaZaIzvestaje() || m_podaci.konekcija() == nullptr) return;
  m_spiskovi.status = [this](const QString& tekst) { status(tekst); };
  if (!m_spiskovi.poruka) {
    m_spiskovi.poruka = [this](const QString& tekst) {
      m_pitanja.pitaj(tekst, vbOKOnly, QString(), QString());
    };
  }
  m_spiskovi.mnuSpis_Click(indeks, *m_podaci.konekcija(), m_podaci.rs0(), m_podaci.linije().rsObracun(),
                           gPodesavanja.gStazDodaj);
}

bool frmMain::imaObracunaZaIzvestaje() {
  if (m_podaci.otvoreni() && m_podaci.rs0().recordCount() > 0) return true;
  status(QStringLiteral("Nemate uradjenih obracuna pa izvestaji nisu dostupni"));
  return false;
}

void frmMain::mnuIzv_Click(int indeks) {
  if (!imaObracunaZaIzvestaje() || m_podaci.konekcija() == nullptr) return;
  // The recapitulation, of the run or from its lines.
  if (indeks == 0 || indeks == 13) {
    Recordset& rs0 = m_podaci.rs0();
    const ZaglavljeSpiska zaglavlje{rs0.integer(u"Broj"), rs0.text(u"Godina"), rs0.text(u"Mesec"), false};
    m_rekapitulacija.Prikazi(*m_podaci.konekcija(), indeks == 13, zaglavlje);
  }
  if (indeks == 1) PrikaziVirmane();
  // The statutory form of the item: OPD1, then the hidden 2009, OPD1-N and older OPDN1 layouts.
  static const std::map<int, QString> vrsteObrazaca{{4, QStringLiteral("OPD1")},
                                                    {5, QStringLiteral("OPD1st")},
                                                    {6, QStringLiteral("OPD1N")},
                                                    {7, QStringLiteral("OPDN1")}};
  if (const auto vrsta = vrsteObrazaca.find(indeks); vrsta != vrsteObrazaca.end()) {
    if (const std::optional<KontekstObrazaca> k = kontekstObrazaca()) {
      frmObrazac obrazac(*k, this);
      if (prikazObrasca) {
        if (obrazac.pripremi(vrsta->second)) prikazObrasca(obrazac);
      } else {
        obrazac.Prikaz(vrsta->second);
      }
    }
  }
  if (indeks == 3 && gKonekcija) {
    PitanjaIOPPDGlavnog pitanja(m_pitanja);
    frmIOPD prozor(KontekstIOPPD{*gKonekcija, gStope, gPodesavanja, gTekuci, pitanja, broj()}, this);
    // Its "M4" opens the M4 window over it.
    prozor.otvoriM4 = [](QWidget* iznad) { (new frmM4(*gKonekcija, VarijantaM4::IOPPD, iznad))->Prikaz(QStringLiteral("M4")); };
    prozor.Prikaz();
  }
  // The M4 windows stay open beside this one; each use opens a further one.
  if ((indeks == 10 || indeks == 12) && gKonekcija)
    (new frmM4(*gKonekcija, indeks == 12 ? VarijantaM4::IOPPD : VarijantaM4::OPD3, this))->Prikaz(QStringLiteral("M4"));
  if (indeks == 8) PrikaziOPD2IzIOPPDa();
  if ((indeks == 9 || indeks == 11) && gKonekcija) {
    const QString obrazac = indeks == 9 ? QStringLiteral("OPD3") : QStringLiteral("OPD2");
    frmOPD23 prozor(*gKonekcija, this);
    if (prikazOPD23) prikazOPD23(prozor, obrazac);
    else prozor.Prikaz(obrazac);
  }
  if (indeks == 15 && gKonekcija) {
    frmPrirez prirez(*gKonekcija, this);
    prirez.OtvoriTekuci();
    if (prikazPrireza) prikazPrireza(prirez);
    else prirez.exec();
  }
}

std::optional<KontekstObrazaca> frmMain::kontekstObrazaca() {
  Connection* k = m_podaci.konekcija();
  if (k == nullptr) return std::nullopt;
  return KontekstObrazaca{*k, gTekuci, gPodesavanja, gStope,
                          [this](const QString& tekst, int stil, const QString& naslov, const QString& dugmad) {
                            return m_pitanja.pitaj(tekst, stil, naslov, dugmad);
                          },
                          [this, k](const QString& godina, const QString& mesec) {
                            return m_rekapitulacija.Rekapituliraj(*k, false, godina, mesec);
                          }};
}

void frmMain::PrikaziOPD2IzIOPPDa() {
  Connection* k = m_podaci.konekcija();
  if (k == nullptr) return;
  Recordset& rs0 = m_podaci.rs0();
  Recordset& linije = m_podaci.linije().rsObracun();
  const QString radnik =
      linije.isOpen() && !linije.bof() && !linije.eof() ? linije.text(u"Radnik").trimmed() : QString();
  const QString godina = rs0.text(u"Godina");
  const std::optional<OpsegRadnika> opseg = m_spiskovi.izborRadnika(godina, radnik);
  if (!opseg) return;
  // The typed codes are bound, never written into the condition.
  UslovIzvestaja filter;
  filter.uslov = QStringLiteral("Godina = ? AND RadnikSifra >= ? AND RadnikSifra <= ?");
  filter.vrednosti << godina << opseg->first << opseg->second;
  frmIzvestaji* izvestaj = m_spiskovi.noviIzvestaj();
  izvestaj->Prikaz(QStringLiteral("IOPPD-OPD2"), nullptr, filter, gImeXml, false, false, 0);
}

void frmMain::PrikaziVirmane() {
  Connection* k = m_podaci.konekcija();
  if (k == nullptr) return;
  if (m_pitanja.pitaj(QStringLiteral("Upis obracuna u virmane"), vbYesNo | vbQuestion, QString(), QString()) == vbYes) {
    // Asked before anything changes: Cancel keeps the orders there are.
    const int odgovor = m_pitanja.pitaj(
        QStringLiteral("Virmani zbirno po žiro računu ili pojedinačno kao u rekapitulaciji"), vbYesNoCancel,
        QStringLiteral("Virmani"), QStringLiteral("Zbirno;Pojedinačno"));
    if (odgovor == vbYes || odgovor == vbNo) {
      Recordset& rs0 = m_podaci.rs0();
      const ObracunZaVirmane obracun{rs0.integer(u"Broj"), rs0.value(u"Datum"), rs0.text(u"Mesec"),
                                     rs0.text(u"Godina")};
      std::function<bool()> rekapitulacija;
      if (const auto& r = m_zivotniTok.zakljucenje.RekapitulacijaDoprinosa)
        rekapitulacija = [r] { return r(QString(), QString()); };
      // The recapitulation's question comes before the orders lock anything.
      if (rekapitulacija) m_rekapitulacija.pitajUnapred(*k);
      const IshodVirmana ishod =
          ObnoviVirmane(*k, obracun, odgovor == vbYes ? NacinVirmana::Zbirno : NacinVirmana::Pojedinacno,
                        PlatilacIzFirme(), ReferenceIzFirme(), rekapitulacija);
      m_rekapitulacija.zaboraviOdgovor();
      if (!ishod.uspeh) return;
      QStringList upozorenja;
      if (!ishod.bezNaloga.isEmpty())
        upozorenja << QStringLiteral("Za isplatu ovih radnika nije napravljen virman:\n") + ishod.bezNaloga.join(u'\n');
      if (!ishod.neispravniRacuni.isEmpty())
        upozorenja << QStringLiteral("Ovi virmani nemaju ispravan račun primaoca:\n") +
                          ishod.neispravniRacuni.join(u'\n');
      if (!upozorenja.isEmpty())
        m_pitanja.pitaj(upozorenja.join(QStringLiteral("\n\n")), vbOKOnly | vbExclamation, QStringLiteral("Virmani"),
                        QString());
    }
  }
  auto* prozor = new frmVirman(*k, this);
  if (pripremiVirman) pripremiVirman(*prozor);
  if (!prozor->ucitaj()) {
    delete prozor;
    return;
  }
  prozor->show();
}

void frmMain::mnuMat_Click(int indeks) {
  struct Sifarnik {
    int indeks;
    const char* tabela;
    const char* naslov;
  };
  static const Sifarnik sifarnici[] = {
      {1, "RadnaMesta", "Radna mesta"},       {4, "PorezGodisnji", "Skala poreza na godisnjem nivou"},
      {6, "opstine", "Sifarnik opstina"},     {7, "koef", "Koeficijenti po strukama"},
      {8, "Kvalifikacije", "Kvalifikacije"},  {9, "DoprinosiSifre", "Sifarnik doprinosa"},
      {11, "Banke", "Sifarnik banaka"},       {12, "Kreditor", "Sifarnik kreditora"}};
  for (const Sifarnik& s : sifarnici) {
    if (s.indeks != indeks) continue;
    frmTabele tabela(this);
    tabela.Prikaz(QString::fromLatin1(s.tabela), QString::fromLatin1(s.naslov));
    return;
  }
  switch (indeks) {
    case 0:
      PrikaziRadnike();
      break;
    case 3:
      // It stays open beside the main window and deletes itself when closed.
      if (gKonekcija) (new frmDopr(*gKonekcija, this))->Prikaz();
      break;
    case 14: {
      frmFirma firma(this);
      firma.exec();
      break;
    }
    case 15:
      if (gKonekcija) PromenaStopaEvropaSad(*gKonekcija, gTekuci, m_pitanja, NacinPromene::IzMenija);
      break;
    case 16:
      if (gKonekcija) PromenaStopaEvropaSad2(*gKonekcija, gTekuci, m_pitanja);
      break;
    case 10:
      if (gKonekcija) {
        frmKarton kartoni(*gKonekcija, this);
        kartoni.exec();
      }
      break;
    default:
      break;
  }
}

void frmMain::PrikaziRadnike() {
  if (!gKonekcija) return;
  Recordset& linije = m_podaci.linije().rsObracun();
  const QString radnik =
      linije.isOpen() && linije.position() >= 0 ? linije.text(u"Radnik").trimmed() : QString();
  {
    frmRadnici radnici(*gKonekcija, gPodesavanja, this);
    if (prikazRadnika) prikazRadnika(radnici);
    else radnici.exec();
  }
  // The run's lines show the employees' names and data: read them again
  // and stand on the same employee.
  if (m_podaci.rs0().recordCount() == 0) return;
  m_podaci.osvezi();
  Recordset& nove = m_podaci.linije().rsObracun();
  if (nove.isOpen() && !radnik.isEmpty())
    nove.find([&radnik](const RecordView& r) { return r.value(u"Radnik").toString().trimmed() == radnik; });
}

void frmMain::Kompresija() {
  const bool prikazan = isVisible();
  // Compaction closes every window but the main one of its own kind; this one
  // refuses to close meanwhile, and its data are closed around the work.
  QString imeBaze;
  bool sazeta = false;
  promeniBazu([this, &imeBaze, &sazeta] {
    m_kompresija = true;
    sazeta = KompresijaBaze(imeBaze);
    m_kompresija = false;
  });
  if (prikazan && !isVisible()) prikazi();
  if (sazeta)
    m_pitanja.pitaj(QStringLiteral("Kompresija i popravka baze podataka je završena: ") +
                        (imeBaze.isEmpty() ? gImeBaze : imeBaze),
                    vbInformation,
                    QString(), QString());
}

void frmMain::picObracun0_DblClick() {
  const StanjeTekucegObracuna s = m_podaci.stanje();
  Recordset& rs0 = m_podaci.rs0();
  if (!s.imaTekuci || s.dodavanje || !rs0.hasField(u"Zakljucen")) return;
  const QVariant zakljucen = rs0.value(u"Zakljucen");
  if (!zakljucen.isValid() || zakljucen.isNull() || zakljucen.toBool()) return;
  m_chkStazDodajOsnov->setEnabled(!m_chkStazDodajOsnov->isEnabled());
}

void frmMain::cmdMove_Click(int indeks) {
  if (indeks == 2) {
    PrikaziObracunPrekoSati();
    return;
  }
  m_nazad = m_napred = true;
  const Strelice s = m_podaci.cmdMove(indeks);
  m_nazad = s.nazad;
  m_napred = s.napred;
  osveziKomande();
}

void frmMain::OsveziObracune() {
  m_nazad = m_napred = true;
  if (!m_podaci.osveziListu())
    if (Connection* k = m_podaci.konekcija(); k != nullptr && !k->errors().isEmpty()) PrijaviGresku(*k, m_pitanja);
  osveziKomande();
}

void frmMain::SaberiKoloneObracuna() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_podaci.linije().SaberiKoloneObracuna();
  QApplication::restoreOverrideCursor();
}

void frmMain::ObrisiZbirove() {
  m_podaci.linije().ObrisiZbirove();
}

void frmMain::status(const QString& tekst) {
  m_statusPanel->setText(tekst);
}

void frmMain::cmdStampa_Click() {
  const StanjeTekucegObracuna s = m_podaci.stanje();
  if (!s.imaTekuci) {
    status(QStringLiteral("Prvo unesite obracun!!!"));
    return;
  }
  frmIzvestaji* izvestaj = frmIzvestaji::novi();
  izvestaj->NaslovDokumenta = m_podaci.naslovZaStampu();
  izvestaj->UslovDokumenta.clear();
  izvestaj->Prikaz(m_podaci.izvestajZaStampu(), &m_podaci.linije().rsObracun(), {}, gImeXml, false);
}

void frmMain::cmdTrazi_Click() {
  frmTraziObracun dijalog(this);
  if (dijalog.Prikaz() != 1) return;
  if (!m_podaci.nadjiObracun(dijalog.Godina, dijalog.Mesec))
    m_pitanja.pitaj(QStringLiteral("NE POSTOJI TRAžENI PERIOD"), vbOKOnly, QStringLiteral("Traženje Obračuna"),
                    QString());
}

void frmMain::ZatvoriProgram() {
  close();
}

void frmMain::closeEvent(QCloseEvent* event) {
  if (m_kompresija) {
    event->ignore();
    return;
  }
  if (m_zatvaranje) {
    event->accept();
    return;
  }
  m_zatvaranje = true;
  // Nothing is asked: a header being entered is dropped, the data and the
  // working connection are closed and the program ends.
  m_podaci.zatvori();
  m_ucitan = false;
  if (gStatusPanel == m_statusPanel) gStatusPanel = nullptr;
  if (gKonekcija) {
    gKonekcija->close();
    gKonekcija.reset();
  }
  event->accept();
  if (zavrsiProgram) zavrsiProgram();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  auto* vidzet = qobject_cast<QWidget*>(watched);
  const bool nas = vidzet != nullptr && (vidzet == this || isAncestorOf(vidzet));
  if (!nas) return QMainWindow::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      return kljuc(watched, static_cast<QKeyEvent*>(event)) || QMainWindow::eventFilter(watched, event);
    case QEvent::FocusIn:
      if (watched == m_cmdNovi) status(m_cmdNovi->toolTip());
      if (watched == &m_grid->grid()) status(QString::fromLatin1(kGridStatus));
      for (QLineEdit* polje : m_txtObr) {
        if (watched != polje) continue;
        // A box that refused the focus keeps the reason on the status line.
        if (m_vracenFokus == nullptr) status(polje->toolTip());
        if (m_vracenFokus == polje) m_vracenFokus = nullptr;
        QTimer::singleShot(0, polje, [polje] { SelektujTekst(*polje, false); });
      }
      break;
    case QEvent::FocusOut:
      for (size_t i = 0; i < m_txtObr.size(); ++i) {
        QLineEdit* polje = m_txtObr[i];
        if (watched != polje || polje->isReadOnly()) continue;
        const ProveraPolja p = m_podaci.ProveriPolje(static_cast<int>(i), polje->text());
        if (!p.status.isEmpty()) status(p.status);
        if (!p.prihvaceno) {
          m_vracenFokus = polje;
          QTimer::singleShot(0, polje, [polje] { polje->setFocus(); });
        } else {
          osveziZaglavlje();
        }
      }
      break;
    case QEvent::MouseButtonPress:
      if (watched == m_statusPanel) CitajImeRacunara();
      break;
    case QEvent::MouseButtonDblClick:
      if (watched->objectName() == u"picObracun0") picObracun0_DblClick();
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

bool frmMain::kljuc(QObject* watched, QKeyEvent* event) {
  QTableView& grid = m_grid->grid();
  const bool uGridu = watched == &grid || grid.isAncestorOf(qobject_cast<QWidget*>(watched));
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // Enter moves on like Tab; in the grid an open cell editor first takes its value.
      QWidget* fokus = QApplication::focusWidget();
      if (fokus == nullptr) return true;
      QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
      QCoreApplication::sendEvent(fokus, &tab);
      return true;
    }
    case Qt::Key_Escape: {
      // Esc in an open cell editor drops only the cell's entry.
      if (uGridu && watched != &grid && watched != grid.viewport()) return false;
      const StanjeTekucegObracuna s = m_podaci.stanje();
      if (!s.imaTekuci && !s.dodavanje) {
        OmoguciKomande(false);
        return true;
      }
      OmoguciKomande(true);
      if (s.izmena) {
        m_podaci.Esc();
        m_cmdNovi->setText(QString::fromLatin1(kNoviObracun));
        m_cmdNovi->setToolTip(QString::fromLatin1(kNoviObracunSavet));
        osveziZaglavlje();
      }
      return true;
    }
    case Qt::Key_PageDown: {
      const bool uZaglavlju = std::find(m_txtObr.begin(), m_txtObr.end(), watched) != m_txtObr.end();
      if (uZaglavlju && m_cmdNovi->text() == QLatin1String(kUpisObracuna)) {
        m_cmdNovi->setFocus();
        return true;
      }
      if (uGridu) return false;
      grid.setFocus();
      return true;
    }
    case Qt::Key_F11:
      if (!uGridu) return false;
      IzborFonta(grid, true);
      m_grid->prenesiFont();
      return true;
    default:
      return false;
  }
}

}  // namespace orsek
