#pragma once

// The contribution-rate editor: the rates of every group and contribution
// code with their names, payee accounts, payment codes, accumulated amounts
// and posting accounts in an editable grid, a search box, a new row, and the
// exchange of both contribution tables as files. It stays open beside the
// main window.

#include "foundation/PitanjaKorisniku.h"
#include "foundation/Recordset.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QTableView;

namespace orsek {

class Connection;
class TabelaModel;
class TabelaProxy;

class frmDopr : public QDialog {
  Q_OBJECT
 public:
  /// The editor on `konekcija`; how an exchange of files ended is told
  /// through `pitanja`.
  explicit frmDopr(Connection& konekcija, QWidget* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());
  ~frmDopr() override;

  /// Reads the rows, captions the window and shows it (not modal).
  void Prikaz();
  /// Reads the rows into the grid; failures leave it empty.
  bool ucitaj();
  /// Reads the rows again, on the row and cell the grid stood on, when the
  /// stored rows are no longer those shown and nothing typed waits to be
  /// written (no typed cell, no begun row, no unsaved value): the window
  /// stays open beside the main window, whose recapitulation writes the
  /// groups' amounts into these rows.
  void osveziAkoNistaNeCeka();

  void cmdNovi_Click();
  void cmdExport_Click();
  void cmdImport_Click();

  Recordset& rs() { return m_rs; }
  QTableView* grid() const { return m_grid; }
  QLineEdit* Text1() const { return m_text1; }
  QLabel* Label1() const { return m_label1; }
  const QString& kolonaTrazenja() const { return m_kolonaTrazenja; }
  void naslovKliknut(int kolona);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  /// Coming back to the window reads its rows again (osveziAkoNistaNeCeka).
  bool event(QEvent* dogadjaj) override;

 private:
  void trazi(const QString& tekst);
  /// Whether the rows stored now are those the grid shows (true when they
  /// cannot be read).
  bool kaoUBazi();
  /// The folder the files go to and come from, asked through the window's
  /// answers; nullopt when cancelled.
  std::optional<QString> izaberiFolder();
  /// How an exchange of files ended: an information, or an error.
  void recIshod(const QString& tekst, bool uspeh);

  Connection& m_konekcija;
  PitanjaKorisniku& m_pitanja;
  Recordset m_rs;
  TabelaModel* m_model = nullptr;
  TabelaProxy* m_proxy = nullptr;
  QTableView* m_grid = nullptr;
  QLabel* m_label1 = nullptr;
  QLineEdit* m_text1 = nullptr;
  QString m_kolonaTrazenja;
};

}  // namespace orsek
