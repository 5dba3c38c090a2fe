#pragma once

// The program's main window: the current run's header, the run buttons, the
// lines grid and the status bar. It owns no business logic: the run headers,
// the current run and the lines model live in the classes below it.

#include "app/KorekcijeObracuna.h"
#include "app/PitanjaGlavnogProzora.h"
#include "app/PodaciObracuna.h"
#include "app/RekapitulacijaProzora.h"
#include "app/SpiskoviListici.h"
#include "app/ZivotniTokObracuna.h"
#include "calculation/StopePoGodinama.h"
#include "forms/KontekstObrazaca.h"
#include "payments/prozori/frmKnjizi.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <map>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace orsek {

class GridObracuna;
class frmObrazac;
class frmPrirez;
class frmRadnici;

/// The commands of the main window. Each is declared once, with its caption,
/// shortcut, handler and the state that enables it (frmMainMeni.cpp); menus and
/// buttons are built from that table.
enum class Komanda {
  NoviObracun,
  ZakljuciObracun,
  BrisiObracun,
  PrethodniObracun,
  NaredniObracun,
  ObracunPrekoSati,
  Krediti,
  KorekcijaObracuna,
  Sindikat,
  KorekcijaDoMinimalca,
  OsveziObracune,
  Radnici,
  Stampa,
  Zbir,
  Trazi,
  Izlaz,
  // The reports menu; its pay-lists submenu stands third.
  Rekapitulacija,
  Virmani,
  // The pay-lists submenu and its items.
  Spiskovi,
  PlatniSpisak,
  SpisakTopliObrok,
  SpisakBanke,
  IsplatniListici,
  SkraceniListici,
  SpisakSindikat,
  PlatniSpisakIOPPD,
  SpisakBankeExcel,
  ObrazacIOPPD,
  ObrazacOPD1,
  // Kept in the menu but hidden: the older and the OPD1-N layouts of the form.
  ObrazacOPD1Stari,
  ObrazacOPD1N,
  ObrazacOPDN1,
  ObrazacOPD2IzIOPPD,
  ObrazacOPD3,
  M4IzOPD3,
  StariOPD2,
  M4IzIOPPD,
  RekapitulacijaIzObracuna,
  PrirezNaPorez,
  // The master-data menu (its first item, the employee register, is Radnici).
  RadnaMesta,
  Doprinosi,
  SkalaPoreza,
  Opstine,
  Koeficijenti,
  Kvalifikacije,
  VrsteDoprinosa,
  KartonRadnika,
  Banke,
  Kreditori,
  PodaciOFirmi,
  PromeniStope,
  PromeniStope2,
  // The system menu.
  OtvoriBazu,
  NoviKorisnik,
  Kompresija,
  SnimanjePodataka,
  KnjiziObracun,
  Opcije,
  OProgramu,
  NovaVerzija,
  Tabela,
};

/// When a command is enabled.
enum class Omogucenje {
  Uvek,       ///< always
  SaTekucim,  ///< with a current run (switched by OmoguciKomande)
};

/// The main window, in files named for their jobs: frmMain.cpp builds, loads
/// and closes it, frmMainMeni.cpp holds the command table and what enables
/// each command, frmMainZaglavlje.cpp the run's header panel,
/// frmMainKomande.cpp and frmMainIzvestaji.cpp the commands of the menus, and
/// frmMainTastatura.cpp the keys and focus the window sees first.
class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  /// Loads the window: opens its data on the working connection (the ordered
  /// upgrades, the run headers, the last run and its lines, the rate set).
  /// Loading a loaded window does nothing. False when the opening failed
  /// (already told to the user); the window then has no run data.
  bool ucitaj();
  /// Shows the window maximised; without a window manager that would
  /// maximise it, it takes the screen's free area itself.
  void prikazi();
  bool ucitan() const { return m_ucitan; }

  /// Lets the user choose another payroll database and opens its data
  /// (`OtvoriDruguBazu`); the data of the old one is closed first.
  void OtvoriDruguBazu();
  /// A new company's payroll database (`OtvoriNovogKorisnika`), opened in
  /// the window when it was made; the data of the old one is closed first.
  void NoviKorisnik();
  /// The backup of the working database ("&Snimanje podataka"), its data
  /// closed around the copy.
  void SnimanjePodataka();
  /// The per-employee entry of hours and amounts of the current run.
  void PrikaziObracunPrekoSati();
  /// The loan register (`PrikaziKredite`), modal.
  void PrikaziKredite();
  /// The posting of the current run into the bookkeeping, modal.
  void KnjiziObracun();
  /// What the posting window asks of its surroundings (the recapitulation
  /// that refills Doprinosi first, among others); empty parts take the
  /// window's own.
  void postaviOkruzenjeKnjizenja(OkruzenjeKnjizenja okruzenje) { m_okruzenjeKnjizenja = std::move(okruzenje); }

  /// The data behind the window: rs0, the current run, the lines.
  PodaciObracuna& podaci() { return m_podaci; }
  Recordset& rs0() { return m_podaci.rs0(); }
  int broj() const { return m_podaci.broj(); }

  /// The run's life cycle behind the run menu (its closing work is plugged in there).
  ZivotniTokObracuna& zivotniTok() { return m_zivotniTok; }

  /// The run menu: 0 new run or header save, 1 close or re-open, 2 delete,
  /// 4 and 5 previous and next run; other items do nothing here.
  void mnuObracun_Click(int indeks);
  /// The corrections submenu: index 4 asks for the union-dues percentage
  /// and writes the dues of the current run.
  void mnuMDobro_Click(int indeks);
  /// The correction to the minimum wage of the current run.
  void mnuKor_Click();
  /// The pay-lists submenu: pay lists, payslips and the bank list of the current run.
  void mnuSpis_Click(int indeks);
  /// How the pay-lists submenu asks and shows (tests put their own hooks in).
  SpiskoviListici& spiskovi() { return m_spiskovi; }
  /// The recapitulation of the reports menu and of a run's close (its
  /// IOPPD refill and report window are plugged in there).
  RekapitulacijaProzora& rekapitulacija() { return m_rekapitulacija; }
  /// The rate set of the current run's year, as the window's commands take
  /// it (`nepotpune` when its load did not complete, which it has told).
  std::shared_ptr<const Stope> stopeTekuceg();
  /// The reports menu by item index. Without a run header every item only
  /// says so on the status line; an index that names no item does nothing.
  void mnuIzv_Click(int indeks);
  /// "&2. Virmani": on Yes builds the payment orders of the current run anew
  /// (after asking how), then opens a new payment-order window beside this one.
  void PrikaziVirmane();
  /// "&7. Obrazac OPD2 (iz IOPPD-a)": the IOPPD report "IOPPD-OPD2" of the
  /// current run's year for the range of employees the user chooses.
  void PrikaziOPD2IzIOPPDa();
  /// What a new payment-order window gets before it loads (tests take the
  /// window there; it asks through this window's answers).
  std::function<void(class frmVirman&)> pripremiVirman;
  /// The master-data menu by item index: the code tables, the company data
  /// and the two statutory rate changes; an index that names no item does nothing.
  void mnuMat_Click(int indeks);
  /// The employee register (modal); afterwards the current run's lines are
  /// read again and stand on the employee they stood on.
  void PrikaziRadnike();
  /// Shows the register in place of its modal loop (tests drive it there).
  std::function<void(frmRadnici&)> prikazRadnika;
  /// Shows the opened surtax return in place of its modal loop (tests).
  std::function<void(frmPrirez&)> prikazPrireza;
  /// What the monthly forms' builders work with: the working connection,
  /// run `obracun` (the caller's own copy, which must outlive the context),
  /// the options and rates, this window's answers and its recapitulation;
  /// nullopt without a connection.
  std::optional<KontekstObrazaca> kontekstObrazaca(TekuciObracun& obracun);
  /// Shows the prepared form window in place of its modal loop (tests).
  std::function<void(frmObrazac&)> prikazObrasca;
  /// Shows the annual form window opened for a kind in place of its Prikaz (tests).
  std::function<void(class frmOPD23&, const QString& obrazac)> prikazOPD23;
  /// Compacts the working database: the window's data are closed before and
  /// opened again after, and the window itself stays open.
  void Kompresija();
  /// Whether a compaction is under way (its data are opened again after it).
  bool uKompresiji() const { return m_kompresija; }
  /// The double-click on the header area: on an open run the seniority check
  /// box is unlocked, or locked again.
  void picObracun0_DblClick();

  /// Switches the run commands on or off; the new-run command stays as it is.
  void OmoguciKomande(bool omoguceno);
  /// "<" (0), ">" (1) and "Sati" (2).
  void cmdMove_Click(int indeks);
  /// F5: the runs as the database holds them now, with those other
  /// workstations made, closed or deleted; the current run stays current.
  /// Data that did not open (a read-only or busy file) are opened again.
  void OsveziObracune();
  void SaberiKoloneObracuna();
  /// "Stam&pa": prints the current run's lines through the report window.
  void cmdStampa_Click();
  /// "Traži": asks for a year and month and moves to that run.
  void cmdTrazi_Click();
  void ObrisiZbirove();
  /// Closes the window with its data and the working connection, and ends the program.
  void ZatvoriProgram();

  /// Where the window's questions and messages go instead of the message
  /// box (tests answer there); null restores the message box.
  void postaviPitanja(PitanjaKorisniku* pitanja) { m_pitanja.cilj = pitanja; }
  /// The window's answers, for a command of the menu that asks the user.
  PitanjaKorisniku& pitanja() { return m_pitanja; }
  /// Loads the options and company data of a database the user opened or
  /// made from this window, before its data are read; empty: nothing.
  void postaviUcitavanjePodesavanja(std::function<void()> ucitaj) { m_ucitajPodesavanja = std::move(ucitaj); }

  /// Whether a command is enabled now.
  bool omogucena(Komanda komanda) const;
  /// What ends the program; tests put their own in.
  std::function<void()> zavrsiProgram;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void napraviZaglavlje(QWidget* panel);
  void napraviKomande();
  void osveziKomande();
  /// The menu items and buttons of a command.
  QList<QObject*> komandeZa(Komanda komanda) const;
  void osveziZaglavlje();
  void naTekucem();
  /// Whether there are runs to report on; otherwise says so on the status line.
  bool imaObracunaZaIzvestaje();
  /// Closes the window's data, runs `promena` (which may put another
  /// database in place of the working one) and opens the data of whatever
  /// working database is open afterwards.
  void promeniBazu(const std::function<void()>& promena);
  /// The choice and opening of the payroll database (OtvoriBazuPlata) as
  /// this window does it: the options of the database opened are loaded,
  /// and a database that does not open is told through this window's answers.
  bool otvoriBazuPlata();
  bool kljuc(QObject* watched, QKeyEvent* event);
  void status(const QString& tekst);
  /// Tells the failures of the settings files since the last time.
  void javiGreskePodesavanja();

  /// The message box, or the answers put in its place.
  ProsledjenaPitanja m_pitanja;
  /// The rate sets of the runs' years, made again after the data open and
  /// after a master-data command (the rates may have been edited there).
  StopePoGodinama m_stope;
  /// The rate set the forms window works by while it is open.
  std::shared_ptr<const Stope> m_stopeObrazaca;
  std::function<void()> m_ucitajPodesavanja;
  OkruzenjeKnjizenja m_okruzenjeKnjizenja;
  PodaciObracuna m_podaci;
  ZivotniTokObracuna m_zivotniTok;
  KorekcijeObracuna m_korekcije;
  SpiskoviListici m_spiskovi;
  RekapitulacijaProzora m_rekapitulacija;
  GridObracuna* m_grid = nullptr;
  QLabel* m_statusPanel = nullptr;
  std::array<QLineEdit*, 17> m_txtObr{};
  std::array<QLabel*, 17> m_lblObracun{};
  QCheckBox* m_chkBrutoOsnovica = nullptr;
  QCheckBox* m_chkStazDodajOsnov = nullptr;
  QCheckBox* m_chkZakljucen = nullptr;
  QPushButton* m_cmdNovi = nullptr;
  std::multimap<Komanda, QAction*> m_akcije;
  std::multimap<Komanda, QPushButton*> m_dugmad;
  bool m_ucitan = false;
  bool m_komandeOmogucene = false;
  bool m_nazad = true;
  bool m_napred = true;
  bool m_zatvaranje = false;
  bool m_kompresija = false;           ///< compaction closes the other windows; this one stays
  bool m_podaciNisuOtvoreni = false;   ///< the last opening of the data failed: only F5 and the system menu work
  QLineEdit* m_vracenFokus = nullptr;  ///< a box that refused the focus and takes it back
  bool m_porukaPolja = false;          ///< a box just left told something: the next focus keeps it on the status line
};

/// The main window while the program runs (created by start-up, before it is loaded).
inline frmMain* gGlavnaForma = nullptr;

}  // namespace orsek
