#pragma once

// The M4 window "Obrazac M4": one year of the annual pension-insurance form in
// four views (the form's rows, and per employee, per month and one employee
// per month from the IOPPD rows) with the year totals under the grid, the
// fill of the year's rows, the prints of the individual forms and of each
// view's report, and the Excel export. The current window builds the form
// from the IOPPD data; the older one, for years before 2011, from OPD3.

#include "annual/PogledM4.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace orsek {

class Connection;
class ModelPogleda;
class PodnozjeGrida;
class clsGrid;
class frmIzvestaji;
struct DialogRed;

class frmM4 : public QWidget {
  Q_OBJECT

 public:
  /// A window on the working connection; `parent` keeps it above its opener
  /// (and must outlive `pitanja`'s use: the window's questions, notices and
  /// failures, its grid's included, go to `pitanja`).
  frmM4(Connection& konekcija, VarijantaM4 varijanta, QWidget* parent = nullptr,
        PitanjaKorisniku& pitanja = PorukomPrograma());
  ~frmM4() override;

  /// Captions the window "Obrazac " + `obrazac`, puts the previous year into
  /// the year box, loads the "M4 obrazac" view and shows the window without
  /// blocking its opener. The window deletes itself when closed.
  void Prikaz(const QString& obrazac);

  /// Loads the chosen view of the year (a year without M4 rows is filled
  /// first, without a question) with its totals; a failure is shown
  /// ("Greska u pristupu podacima za obrazac ") and keeps the grid's layout.
  void PrikaziPodatkeM4();
  /// "&Popuni": asks first (unless the view load fills by itself), fills the
  /// year's M4 rows and shows them; a failed fill is reported, the year's
  /// rows stay as they were.
  void cmdPopuni_Click();
  /// Chooses a view (0 "Po radnicima", 1 "Po Mjesecima", 2 "M4 obrazac", 3
  /// "Radnik po mjesecima").
  void OptZbirni_Click(int indeks);
  /// 0 "M4" the individual forms, 1 "Rekap" the view's report, 2 the Excel export.
  void cmdStampa_Click(int indeks);
  void StampaM4Radnika();

  /// A new report window for each print.
  std::function<frmIzvestaji*()> noviIzvestaj;
  /// The range dialog of the M4 print: true after OK.
  std::function<bool(std::vector<DialogRed>& redovi)> dijalogRadnika;
  /// The Excel export of the grid through its helper.
  std::function<void(clsGrid& helper, const QString& naslov)> izvozExcel;

  // The window's state and controls, for its tests.
  QLineEdit* txtGodina() const { return m_txtGodina; }
  QLineEdit* txtRadnik() const { return m_txtRadnik; }
  QTableView* grid() const { return m_grid; }
  QPushButton* dugme(const QString& ime) const;
  QRadioButton* opcija(int indeks) const { return m_opcije[static_cast<std::size_t>(indeks)]; }
  Recordset& rsM4() { return m_rs; }
  PogledM4 pogled() const { return m_pogled; }
  const QString& sObrazac() const { return m_sObrazac; }
  bool bPopuniBezPitanja() const { return m_popuniBezPitanja; }
  /// The footer text under a column.
  QString podnozje(int kolona) const;

 protected:
  bool eventFilter(QObject* objekat, QEvent* dogadjaj) override;

 private:
  void napraviProzor();
  /// Runs the year's fill and shows the form's rows; false after a reported failure.
  bool popuni();
  bool otvori(const UpitM4& upit);
  void izracunajZbirove();
  void rasporedi(bool korekcija);
  void greskaPristupa();
  int pitaj(const QString& tekst, int stil, const QString& naslov);

  Connection& m_konekcija;
  PitanjaKorisniku& m_pitanja;
  VarijantaM4 m_varijanta;
  Recordset m_rs;
  PogledM4 m_pogled = PogledM4::M4Obrazac;
  QString m_sObrazac = QStringLiteral("M4");
  bool m_popuniBezPitanja = false;
  int m_kolona = 22;

  QLineEdit* m_txtGodina = nullptr;
  QLineEdit* m_txtRadnik = nullptr;
  std::array<QRadioButton*, 4> m_opcije{};
  QTableView* m_grid = nullptr;
  ModelPogleda* m_model = nullptr;
  PodnozjeGrida* m_podnozje = nullptr;
};

}  // namespace orsek
