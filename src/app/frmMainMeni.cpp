/*
 * Builds the main window's menus, shortcuts and buttons from one static table and decides which of
 * them are enabled. napraviKomande walks the table once and gives a row's menu item and button the
 * same handler, so both run the same checks and the same action. omogucena is the single rule for
 * "may this run now": osveziKomande paints its answer on the widgets, and the handler asks it
 * again at the moment of the click. The state behind it is a few window flags, one of which
 * OmoguciKomande sets. The panel picObracun0 must already exist with its grid layout when
 * napraviKomande runs, because the buttons are placed into it.
 */
#include "app/frmMain.h"

#include "app/NatpisiGlavnogProzora.h"
#include "app/frmOpcijePl.h"
#include "app/frmSplash.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/PrateciProgrami.h"
#include "presentation/grid/clsGrid.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>

namespace orsek {

namespace {

/// One command of the window: where it shows (an item of the run menu, of
/// the exit menu, a button), its captions, tool tip and shortcut, when it is
/// enabled and what it does.
struct OpisKomande {
  // The key of the row: the widgets are stored under it and omogucena looks the row up by it,
  // where the first row with the key decides. A command should therefore have one row, even when
  // it shows both as a menu item and as a button.
  Komanda komanda;
  // The exact caption of the parent menu, ampersand included, because it is the look-up key in
  // napraviKomande. It may name a menu of the bar or a submenu made by an earlier row, such as
  // "&3. Spiskovi / listići". One changed character here or in the parent's caption breaks the
  // match, and the look-up throws.
  const char* meni;  ///< "&Obracun" or "&Izlaz"; nullptr for a button only
  const char* natpisMenija;
  // Key sequence in Qt's text form, for example "Ctrl+N"; nullptr for none. It is set on the menu
  // item, so a row that has a button and no menu item gets no shortcut from it.
  const char* precica;
  const char* natpisDugmeta;  ///< nullptr for a menu item only
  // Goes to the button alone; in a row without a button caption it has no effect. nullptr leaves
  // the button without a tip.
  const char* savet;
  // Uvek rows depend only on whether the data is open; SaTekucim rows also need the flag set by
  // OmoguciKomande.
  Omogucenje kada;
  // A plain function pointer, so the lambdas in the table can't capture anything and get the
  // window as their argument. nullptr marks the head of a submenu, which opens its items and runs
  // nothing itself.
  void (*akcija)(frmMain&);
};

// True for an item that begins a new group. The test goes by command and not by position, so the
// separator follows the item when its row is moved within the table.
bool SeparatorPre(Komanda k) {
  using K = Komanda;
  // Adding a command to this list is all it takes to get a line above its menu item; commands that
  // show only as buttons gain nothing from it.
  for (K sa :
       {K::PrethodniObracun, K::Krediti, K::PrirezNaPorez, K::Doprinosi, K::Opstine, K::PodaciOFirmi, K::OProgramu})
    if (k == sa) return true;
  return false;
}

/// Items kept in the menu but never shown: nothing in the program makes them visible.
bool Skrivena(Komanda k) {
  using K = Komanda;
  // Such an item is still created, stored and enabled or disabled like the others; napraviKomande
  // just switches its visibility off afterwards.
  return k == K::ObrazacOPD1Stari || k == K::ObrazacOPD1N || k == K::ObrazacOPDN1;
}

}  // namespace

// The command table: every menu item and button of this window comes from it.
static const std::vector<OpisKomande>& TabelaKomandi() {
  using K = Komanda;
  using O = Omogucenje;
  // Built on the first call and kept until the program ends, which lets the handlers in
  // napraviKomande hold references to its rows. The order of the rows is the order of the items in
  // their menus. A submenu's row has to stand before the rows that name it as their menu, as
  // KorekcijaObracuna stands before Sindikat.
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
      {K::ObracunPrekoSati, "&Obracun", "&6. Obračun preko sati", "Ctrl+S", "Sati", "Obračun preko sati i Neto - Bruto",
       O::SaTekucim, [](frmMain& f) { f.cmdMove_Click(2); }},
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
      {K::Trazi, nullptr, nullptr, nullptr, "Traži", nullptr, O::SaTekucim, [](frmMain& f) { f.cmdTrazi_Click(); }},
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
      {K::PlatniSpisakIOPPD, "&3. Spiskovi / listići", "&7. Platni spisak IOPPD", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuSpis_Click(6); }},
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
      {K::Banke, "&Maticni podaci", "&Banke", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { f.mnuMat_Click(11); }},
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
         // The dialog lives on the stack and is modal: the command returns when the user closes
         // it, and the handler's remaining step runs after that.
         frmOpcijePl dijalog(&f, f.pitanja());
         dijalog.exec();
       }},
      {K::OProgramu, "&Sistem", "O Programu", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain&) { frmSplash::Prikaz(); }},
      {K::NovaVerzija, "&Sistem", "Preuzmi novu verziju programa ...", nullptr, nullptr, nullptr, O::Uvek,
       [](frmMain& f) { PreuzmiNovuVerziju(f.pitanja()); }},
      // A submenu filled by the grid helper: its commands act on the grid the user is in.
      {K::Tabela, "&Sistem", "Tabela", nullptr, nullptr, nullptr, O::Uvek, nullptr},
  };
  return komande;
}

// Meant to be called once per window, since a second call would add every menu and button again.
// It goes in three steps: the empty menus of the bar, then one pass over the table for items and
// buttons, then names and places for the buttons. The last step reaches the buttons through the
// local map, so it can't come earlier.
void frmMain::napraviKomande() {
  // The menu bar: the run and exit menus carry this window's commands; the
  // reports, master-data and system menus are filled by their own parts.
  std::map<QString, QMenu*> meniji;
  // These captions are the first keys of the map. They are plain ASCII, so reading them as Latin-1
  // here and as UTF-8 in the look-up below gives equal strings; a caption with an accented letter
  // would need UTF-8 in both places. The order is that of the menu bar.
  for (const char* naslov : {"&Obracun", "Iz&vestaji", "&Maticni podaci", "&Sistem", "&Izlaz"}) {
    QMenu* meni = menuBar()->addMenu(QString::fromLatin1(naslov));
    // The object name is the caption without its ampersand: "Iz&vestaji" becomes "mnuIzvestaji",
    // while "&Maticni podaci" keeps its space and becomes "mnuMaticni podaci".
    meni->setObjectName(QStringLiteral("mnu") + QString::fromLatin1(naslov).remove(u'&'));
    meniji[QString::fromLatin1(naslov)] = meni;
  }
  // Holds the buttons of this pass, by command, for the naming and the layout further down. Both
  // use at(), which throws when a command listed there has no button caption in the table.
  std::map<Komanda, QPushButton*> dugmad;
  for (const OpisKomande& k : TabelaKomandi()) {
    // One handler for both the menu item and the button of the row. It keeps a reference to the
    // row, which stays valid because the table is static.
    auto akcija = [this, &k] {
      // The enabled state on the widgets dates from the last osveziKomande, so the rule is asked
      // again here in case a flag has changed since.
      if (k.akcija == nullptr || !omogucena(k.komanda)) return;
      // A hint left by an earlier command does not stay beside this one's outcome.
      status(QString());
      // Runs to its end before the next line, so settings errors are reported after the command,
      // and after any modal dialog it opened.
      k.akcija(*this);
      javiGreskePodesavanja();
    };
    // A row may have a menu item, a button or both; the two blocks are independent. Stampa, Zbir
    // and Trazi skip this one and get only a button.
    if (k.meni != nullptr) {
      // Throws if the caption is not in the map yet, which is what happens when an item's row
      // stands before the row of its submenu.
      QMenu* meni = meniji.at(QString::fromUtf8(k.meni));
      // Separators stand before the previous-run and loans items, the surtax
      // return, three groups of the master data and About.
      if (SeparatorPre(k.komanda)) meni->addSeparator();
      QAction* a = nullptr;
      // This submenu brings its own items with their own handlers from PopuniMeniTabela, so the
      // row's handler is not connected. It isn't entered in the map either, so no row of the table
      // can name it as its menu.
      if (k.komanda == Komanda::Tabela) {
        QMenu* podmeni = meni->addMenu(QString::fromUtf8(k.natpisMenija));
        podmeni->setObjectName(QStringLiteral("mnuTabela0"));
        PopuniMeniTabela(*podmeni, nullptr, m_pitanja);
        // The action that stands for the submenu in its parent. Storing it like an ordinary item
        // lets osveziKomande disable the whole submenu at once.
        a = podmeni->menuAction();
      } else if (k.komanda == Komanda::KorekcijaObracuna || k.komanda == Komanda::Spiskovi) {
        QMenu* podmeni = meni->addMenu(QString::fromUtf8(k.natpisMenija));
        // From here on the submenu's caption works as a menu name. The Sindikat row names "&8.
        // Korekcija obračuna" and so lands in this submenu and not in "&Obracun".
        meniji[QString::fromUtf8(k.natpisMenija)] = podmeni;
        a = podmeni->menuAction();
      } else {
        a = meni->addAction(QString::fromUtf8(k.natpisMenija));
        // The window is the context object, so the connection ends with it and the captured
        // pointer can't outlive it.
        connect(a, &QAction::triggered, this, akcija);
      }
      if (k.precica != nullptr) a->setShortcut(QKeySequence(QString::fromLatin1(k.precica)));
      // Done after the item is complete, because the hidden ones differ from the rest in nothing
      // else.
      if (Skrivena(k.komanda)) a->setVisible(false);
      // The stored pointer doesn't own the action; Qt's parent relation does. osveziKomande and
      // komandeZa read this container.
      m_akcije.emplace(k.komanda, a);
    }
    // Rows without a button caption, such as BrisiObracun, are reached through the menu alone.
    if (k.natpisDugmeta != nullptr) {
      auto* b = new QPushButton(QString::fromUtf8(k.natpisDugmeta), this);
      if (k.savet != nullptr) b->setToolTip(QString::fromUtf8(k.savet));
      // The same handler as the menu item above, so a click and a shortcut can't drift apart in
      // what they check or do.
      connect(b, &QPushButton::clicked, this, akcija);
      m_dugmad.emplace(k.komanda, b);
      dugmad[k.komanda] = b;
    }
  }
  // Gives a button its object name. The digits of cmdMove0 to cmdMove2 equal the argument their
  // rows pass to cmdMove_Click, for example 1 for the ">" button.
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
  // Kept as a member because the keyboard code reads and resets its caption, shows its tip on the
  // status line and gives it the focus.
  m_cmdNovi = dugmad.at(Komanda::NoviObracun);
  // A widget's font can't be changed in place: a copy is altered and set back.
  QFont podebljan = m_cmdNovi->font();
  podebljan.setBold(true);
  m_cmdNovi->setFont(podebljan);
  m_cmdNovi->setStyleSheet(QStringLiteral("background-color: #FF8080;"));

  // Found by object name, so the name is part of the contract with the code that creates the
  // panel. The result is used without a check below.
  auto* panel = findChild<QWidget*>(QStringLiteral("picObracun0"));
  auto* red = new QHBoxLayout;
  // The order on the screen, left to right, which is independent of the order in the table. Trazi
  // is absent because it gets a place of its own.
  for (Komanda k : {Komanda::Radnici, Komanda::ObracunPrekoSati, Komanda::PrethodniObracun, Komanda::NoviObracun,
                    Komanda::NaredniObracun, Komanda::Stampa, Komanda::ZakljuciObracun, Komanda::Zbir, Komanda::Izlaz})
    red->addWidget(dugmad.at(k));
  // Takes up the spare width, so the buttons keep their size and stay together at the left.
  red->addStretch(1);
  // The cast is unchecked: the panel has to carry a QGridLayout by now.
  auto* raspored = static_cast<QGridLayout*>(panel->layout());
  // napraviZaglavlje uses rows 0 to 4 for the header boxes, so the buttons take row 5, across all
  // columns present at this moment. Columns added later would not be covered by the span.
  raspored->addLayout(red, 5, 0, 1, raspored->columnCount());
  raspored->addWidget(dugmad.at(Komanda::Trazi), 0, raspored->columnCount() - 1, Qt::AlignRight | Qt::AlignTop);
}

// Switches the commands that need a current run. Those marked Uvek don't read this flag and keep
// their state. Calling it also repaints every widget, so a caller needs no osveziKomande of its
// own.
void frmMain::OmoguciKomande(bool omoguceno) {
  m_komandeOmogucene = omoguceno;
  osveziKomande();
}

namespace {

// The commands that do not work on the run data: with data that did not open
// (a read-only or busy file) only these stay, F5 opening the data again.
bool bezPodataka(Komanda komanda) {
  // The default is false, so a newly added command is disabled while the data is not open until it
  // is listed here. Being listed is not enough to be enabled: omogucena goes on to the row's own
  // condition.
  switch (komanda) {
    case Komanda::OsveziObracune:
    case Komanda::Izlaz:
    case Komanda::OtvoriBazu:
    case Komanda::NoviKorisnik:
    case Komanda::Kompresija:
    case Komanda::SnimanjePodataka:
    case Komanda::Opcije:
    case Komanda::OProgramu:
    case Komanda::NovaVerzija:
    case Komanda::Tabela:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Asks in order: is the data open, what does the row require, and is there somewhere to move to.
// With data that did not open, Rekapitulacija is refused although its row says Uvek, while
// OsveziObracune passes the first test and is allowed by its Uvek.
bool frmMain::omogucena(Komanda komanda) const {
  if (m_podaciNisuOtvoreni && !bezPodataka(komanda)) return false;
  for (const OpisKomande& k : TabelaKomandi()) {
    if (k.komanda != komanda) continue;
    switch (k.kada) {
      case Omogucenje::Uvek:
        return true;
      case Omogucenje::SaTekucim:
        // The two moves have a condition of their own on top of the shared flag. With m_nazad
        // false the "<" button and F7 are off even when the other commands of the run are on.
        if (komanda == Komanda::PrethodniObracun && !m_nazad) return false;
        if (komanda == Komanda::NaredniObracun && !m_napred) return false;
        return m_komandeOmogucene;
    }
  }
  // Reached for a command without a row in the table: it counts as disabled.
  return false;
}

// Has to be called after any flag read by omogucena changes, since nothing here watches them.
// Disabling an action also stops its shortcut.
void frmMain::osveziKomande() {
  for (auto& [komanda, akcija] : m_akcije) akcija->setEnabled(omogucena(komanda));
  for (auto& [komanda, dugme] : m_dugmad) dugme->setEnabled(omogucena(komanda));
}

// Returns the menu action first and the button after it. The list is empty for a command that has
// neither. The pointers stay owned by the window.
QList<QObject*> frmMain::komandeZa(Komanda komanda) const {
  QList<QObject*> delovi;
  // equal_range gives the begin and end of the entries for this key; for a missing key the two are
  // equal and the loop doesn't run.
  for (auto [a, kraj] = m_akcije.equal_range(komanda); a != kraj; ++a) delovi << a->second;
  for (auto [b, kraj] = m_dugmad.equal_range(komanda); b != kraj; ++b) delovi << b->second;
  return delovi;
}

}  // namespace orsek
