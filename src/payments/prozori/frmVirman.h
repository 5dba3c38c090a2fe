#pragma once

// The payment-order window "Virmani": the company's orders (table Virman) in
// four panes (a table, the detail of the current order laid out like the
// form, the printing options and the dot-matrix layout) under our own record
// navigator. It stays open beside the main window; every opening is a new
// window. Printing, the dot-matrix print, the tape list and the e-banking
// export work on its recordset; the work itself lies in the classes below it.

#include "foundation/PitanjaKorisniku.h"
#include "foundation/Recordset.h"
#include "payments/MatricniVirman.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace orsek {

class Connection;
class RadUToku;
class TabelaModel;
class frmIzvestaji;

/// The payment-order window, in files named for their jobs: frmVirman.cpp
/// builds its panes, opens its orders and switches panes; frmVirmanNalozi.cpp
/// the current order's detail and the navigator's commands; frmVirmanStampa.cpp
/// the print pane, the prints, the tape list, the e-banking export and the
/// dot-matrix layout.
class frmVirman : public QWidget {
  Q_OBJECT

 public:
  /// The orders of `konekcija`; its questions, notices and failures go to
  /// `pitanja`, and so do those of its grid and of what it starts.
  explicit frmVirman(Connection& konekcija, QWidget* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());
  ~frmVirman() override;

  /// Opens the window's data: the layout, the orders (upgrading an older
  /// table first, after asking for the currency), the grid. False when the
  /// table cannot be opened (told to the user); the window is then not to be shown.
  bool ucitaj();

  Recordset& rs() { return m_rs; }

  // The window's commands.
  /// Selects a pane: 0 "Tabela", 1 "Detalji", 2 "Stavke" (print), 3 "Podesi".
  void izaberiTab(int indeks);
  /// "Selekt/deselekt": inverts the current order's mark, saves it and moves on.
  void cmdSelekt_Click();
  /// Counts and sums the marked orders into the print pane.
  void PrikaziObelezene();
  /// "Stam&pa": through the report window.
  void StampajVirmane();
  /// "Stampa na &Epson": the settings, then the dot-matrix print.
  void cmdEpson_Click();
  /// "&Traka": the tape list of the marked amounts on the default printer.
  void cmdTraka_Click();
  /// "Export Naloga u FXClient".
  void IzvozNalogaXml();
  /// "Zapamti podesavanje" (0) and "Vrati na osnovno" (1).
  void cmdUpisPod_Click(int indeks);
  // The navigator.
  void prvi();
  void prethodni();
  void sledeci();
  void poslednji();
  void novi();
  bool upisi();
  void odustani();
  void obrisi();

  /// The tape list's lines (without printing them).
  QStringList RedoviTrake() const;
  const RasporedMatricnog& raspored() const { return m_raspored; }

  // What the window opens and prints on; tests put their own in place.
  std::function<frmIzvestaji*()> noviIzvestaj;
  std::function<std::unique_ptr<CiljMatricnog>(int indeksPorta)> ciljStampe;
  /// Whether an Epson printer is installed (the printers' names).
  std::function<bool()> imaEpson;

 protected:
  bool eventFilter(QObject* objekat, QEvent* dogadjaj) override;

 private:
  QWidget* napraviDetalje();
  QWidget* napraviStampu();
  QWidget* napraviRaspored();
  void PodesiGrid();
  /// Reads the orders into m_rs under `rad`, the busy bar (shown when it is
  /// not yet); a failure is told, with the bar gone, and gives false.
  bool otvoriVirmane(std::optional<RadUToku>& rad);
  void UcitajOpcijeStampe();
  void prikaziTekuci();
  void prikaziRaspored();
  void osveziStanje();
  double margina(int indeks) const;

  Connection& m_konekcija;
  PitanjaKorisniku& m_pitanja;
  Recordset m_rs;
  RasporedMatricnog m_raspored;
  int m_velicina = 0;
  double m_levaMargina = 0;
  double m_gornjaMargina = 0;
  bool m_menja = false;
  /// Whether the grid's columns were widened to the orders read last.
  bool m_koloneRasirene = false;

  QTabWidget* m_tabovi = nullptr;
  QTableView* m_grid = nullptr;
  TabelaModel* m_model = nullptr;
  QCheckBox* m_chkKopiraj = nullptr;
  QPushButton* m_cmdSelekt = nullptr;
  QLabel* m_pozicija = nullptr;
  std::vector<std::pair<QLineEdit*, QString>> m_detalji;
  std::array<QRadioButton*, 2> m_optPapir{};
  std::array<QRadioButton*, 4> m_optVelicina{};
  std::array<QRadioButton*, 2> m_optStampa{};
  std::array<QLineEdit*, 2> m_txtMargine{};
  QLabel* m_lblSelekt = nullptr;
  QPushButton* m_cmdPrint = nullptr;
  QPushButton* m_cmdEpson = nullptr;
  QComboBox* m_cboLpt = nullptr;
  QGroupBox* m_frame3 = nullptr;
  std::vector<QLineEdit*> m_txtRaspored;
  QCheckBox* m_chkEject = nullptr;
  QCheckBox* m_chkBold = nullptr;
};

}  // namespace orsek
