#pragma once

// The IOPPD window "Obrazac IOPPD": the month's report headers above, the
// month's report rows below with their footer totals, and the commands that
// fill the month from the run, add a header by hand, add the rows of people
// outside the payroll, rebuild the basis-97 rows, print, hand the report to
// the filing program and write the file for sending.

#include "calculation/StopePoGodinama.h"
#include "ioppd/OtvaranjeIOPPD.h"
#include "ioppd/PreracunajRed.h"

#include <QDate>
#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QStyledItemDelegate;
class QTableView;

namespace orsek {

class Connection;
class PitanjaKorisniku;
class TabelaModel;
class ModelRedovaIOPPD;
class frmIzvestaji;
struct Podesavanja;
struct RezultatPopune;
struct Stope;
struct TekuciObracun;

/// What the window works with: the working connection, the rate sets of the
/// years (the fill takes its run's, a row its header's), the options, the
/// current run and where its questions go.
struct KontekstIOPPD {
  Connection& konekcija;
  StopeGodine stope;
  const Podesavanja& podesavanja;
  TekuciObracun& tekuci;
  PitanjaKorisniku& pitanja;
  /// The main window's run (BrojObracunaGlavni).
  int brojObracunaGlavni = 0;
};

/// The row grid's columns: caption and field, in the order shown.
struct KolonaIOPPD {
  const char* naslov;
  const char* polje;
};

/// The IOPPD window, in files named for their jobs: frmIOPD.cpp builds it and
/// holds its keys and close; frmIOPDPodaci.cpp opens the month's report, ties
/// the grids to it and keeps the footer's totals; frmIOPDRedovi.cpp the edits
/// of the rows and the edit and status switches; frmIOPDKomande.cpp the fill,
/// the added headers and rows, the basis-97 rows, the prints and the file.
class frmIOPD : public QDialog {
  Q_OBJECT

 public:
  explicit frmIOPD(KontekstIOPPD kt, QWidget* parent = nullptr);
  ~frmIOPD() override;

  /// Opens on the current run's month, standing on the header of that run
  /// (the month's first when the run has none), offers the fill when the
  /// month's report differs from the run (or has no rows), and shows the
  /// window modally until it closes. When the data cannot be opened it says
  /// "Nije moguće otvoriti IOPPD obrazac" and shows nothing.
  void Prikaz();

  /// Opens the month in the year and month boxes and binds the grids; false
  /// (already reported) when the data could not be read.
  bool OtvoriIOPPD();
  /// Refreshes the footer totals (they keep their values when there is no
  /// row or a row is being edited).
  void IzracunajZbiroveIOPPD();

  // The commands of the top panel.
  void cmdPopuni_Click();
  void cmdNoviIOPPD_Click();
  void cmdDodaj_Click();
  void btnDodaj97_Click();
  void cmdOsnovi_Click();
  /// 0 print (the month shown, every header of it, as the file for sending
  /// holds it), 2 hand-off to the filing program, 3 the grid to a workbook.
  void cmdStampa_Click(int indeks);
  /// Writes the month's rows to the file for sending (a text file, or a
  /// workbook for a name ending in "xls"), where the window's answers say.
  void SnimiIOPPDFajl();
  void chkIzmene_Click(bool izmene);
  void optStatus_Click(int indeks);

  /// A new report window for the print, with the window's answers; tests
  /// send it to a PDF.
  std::function<frmIzvestaji*()> noviIzvestaj;
  /// The basis-code editor, shown over the window's bases; tests answer here.
  std::function<void(Recordset& osnovi)> prikaziOsnove;
  /// Opens the M4 window over this one ("M4"); the main window gives it.
  std::function<void(QWidget* iznad)> otvoriM4;
  /// The name of the filing program in the companion folder.
  static QString ImePisacaIOPPD();
  /// The hand-off text: the header number followed directly by the working
  /// database's connection string without its password.
  static QString TekstPredaje(int zaglavljeId, const QString& konekcijaString);

  // The window's state and controls, for its tests.
  PodaciIOPPD& podaci() { return m_podaci; }
  int TekuceZaglavljeID() const { return m_tekuceZaglavljeId; }
  bool ObracunZakljucen() const { return m_obracunZakljucen; }
  QDate PeriodOdNovog() const { return m_periodOdNovog; }
  QDate PeriodDoNovog() const { return m_periodDoNovog; }
  QLineEdit* txtGodina() const { return m_txtGodina; }
  QLineEdit* txtMesec() const { return m_txtMesec; }
  QCheckBox* chkIzmene() const { return m_chkIzmene; }
  QTableView* grid() const { return m_grid; }
  QTableView* grdZagl() const { return m_grdZagl; }
  TabelaModel& modelRedova() const;
  QPushButton* dugme(const QString& ime) const;
  /// The footer text under a column of the row grid (its index, 8 to 17).
  QString podnozje(int kolona) const;
  /// The row grid's columns in the order shown.
  static const std::array<KolonaIOPPD, 23>& KoloneRedova();

 protected:
  bool eventFilter(QObject* objekat, QEvent* dogadjaj) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void napraviProzor();
  void otvoriMesec();
  void vezi();
  void uporediSaObracunom();
  /// After a fill: its header is the window's, and the run it filled the
  /// window's own run (the caller's stays as it was).
  void popunjen(const RezultatPopune& rezultat);
  void pomerenZaglavlje();
  void pomerenRed();
  void procitajRedove();
  bool predUpisNovog();
  void posleIzmene(int red, const QString& polje);
  void preracunajRed(int red, const KontekstReda& kontekst);
  void prikaziGresku(const QString& oznaka, const QString& tekst);
  void rebuild97();
  /// The year and month boxes name a month; otherwise says so.
  bool mesecIspravan();
  /// What the recalculation of a row of header `zaglavljeId` works with:
  /// the rates of the header's own month. nullopt when they did not load
  /// (the load told the user): the row is then neither worked nor written.
  std::optional<KontekstReda> kontekstReda(int zaglavljeId, bool netoUnet) const;
  /// The rate set of the month given, kept while the window uses it; nullptr
  /// when its load did not complete (the load told why).
  const Stope* stopeGodine(const QString& godina, const QString& mesec) const;
  int kolonaPolja(const QString& polje) const;

  KontekstIOPPD m_kt;
  mutable std::shared_ptr<const Stope> m_stope;
  PodaciIOPPD m_podaci;
  int m_tekuceZaglavljeId = 0;
  bool m_obracunZakljucen = false;
  QDate m_periodOdNovog, m_periodDoNovog;
  bool m_izmeneDozvoljene = false;
  int m_brojObracunaGlavni = 0;
  QString m_godinaObrasca;

  QLineEdit* m_txtGodina = nullptr;
  QLineEdit* m_txtMesec = nullptr;
  QCheckBox* m_chkIzmene = nullptr;
  std::array<QRadioButton*, 3> m_optStatus{};
  QTableView* m_grdZagl = nullptr;
  QTableView* m_grid = nullptr;
  QTableView* m_podnozjeView = nullptr;
  TabelaModel* m_modelZaglavlja = nullptr;
  ModelRedovaIOPPD* m_modelRedova = nullptr;
  QStandardItemModel* m_podnozje = nullptr;
  QStyledItemDelegate* m_ddRadnik = nullptr;
  QStyledItemDelegate* m_ddOsnovi = nullptr;
};

}  // namespace orsek
