#pragma once

// The employee register: every employee (or only the active ones) in an
// editable grid with a search box, the employee editor for a new or the
// selected employee, the printed list, the contract through the document
// program and the bulk raise of contracted pay to the minimum wage.

#include "foundation/PitanjaKorisniku.h"
#include "foundation/Recordset.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace orsek {

class Connection;
class TabelaModel;
class TabelaProxy;
class frmIzvestaji;
struct Podesavanja;

/// The register's columns in grid order: field and caption.
struct KolonaRegistra {
  const char* polje;
  const char* natpis;
};
const std::vector<KolonaRegistra>& KoloneRegistra();

class frmRadnici : public QDialog {
  Q_OBJECT
 public:
  /// A register on `konekcija` with the options `podesavanja` (the minimum
  /// wages); loading fills it at once. Its questions and notices, and those
  /// of the employee card it opens, go to `pitanja`.
  frmRadnici(Connection& konekcija, const Podesavanja& podesavanja, QWidget* parent = nullptr,
             PitanjaKorisniku& pitanja = PorukomPrograma());
  ~frmRadnici() override;

  /// (Re)reads the employees: all, or the active ones with the check box
  /// checked, ordered by code; the search column becomes "Radnik".
  void UcitajRadnike();
  /// Whether the employees could be read when the register opened; a
  /// register that could not read them (the server gone, the password no
  /// longer valid) has told why and does not show an empty grid.
  bool ucitan() const { return m_ucitan; }
  /// Shows the register modally; one that could not read the employees is
  /// not shown and gives Rejected.
  int exec() override;

  void cmdNovi_Click();
  void cmdModifikuj_Click();
  void cmdStampa_Click();
  void cmdUgovor_Click();
  void cmdMinimalac_Click();

  Recordset& rs0() { return m_rs0; }
  QTableView* grid() const { return m_grid; }
  QLineEdit* Text1() const { return m_text1; }
  QLabel* Label1() const { return m_label1; }
  QCheckBox* chkAktivni() const { return m_chkAktivni; }
  const QString& kolonaTrazenja() const { return m_kolonaTrazenja; }
  /// A click on a column header (search column and sort).
  void naslovKliknut(int kolona);

  /// Hooks with the program's own as defaults; tests put theirs in.
  std::function<frmIzvestaji*()> noviIzvestaj;
  std::function<void(const QStringList&)> posaljiJPR;
  /// The employee editor on rs0 (new or the current row); modal.
  std::function<void(Recordset&, bool)> urediRadnika;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  /// Runs `posao` on rs0 with the grid detached from it, then shows the rows
  /// again in the columns as they stood.
  void bezGrida(const std::function<void()>& posao);
  void trazi(const QString& tekst);
  void prikaziTekuci();

  Connection& m_konekcija;
  PitanjaKorisniku& m_pitanja;
  const Podesavanja& m_podesavanja;
  Recordset m_rs0;
  TabelaModel* m_model = nullptr;
  TabelaProxy* m_proxy = nullptr;
  QTableView* m_grid = nullptr;
  QLabel* m_label1 = nullptr;
  QLineEdit* m_text1 = nullptr;
  QCheckBox* m_chkAktivni = nullptr;
  QString m_kolonaTrazenja = QStringLiteral("Radnik");
  QString m_sortPolje;
  bool m_sortUnazad = false;
  bool m_ucitan = false;
};

}  // namespace orsek
