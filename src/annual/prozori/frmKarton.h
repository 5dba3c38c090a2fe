#pragma once

// The cards window "Kartoni Radnika - evidencija": the cards of a year, one
// employee's card (editable), or the year's M4 figures per employee, with the
// totals of the cards under the grid; it copies the runs into the cards
// ("Prepis") and prints what it shows.

#include "annual/KartonRadnika.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Recordset.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace orsek {

class Connection;
class PodnozjeGrida;
class TabelaModel;

class frmKarton : public QDialog {
  Q_OBJECT

 public:
  /// Opens on the current run's year and gives an older table its new columns;
  /// its questions, notices and failures go to `pitanja`.
  explicit frmKarton(Connection& konekcija, QWidget* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());
  ~frmKarton() override;

  /// 0 "&Kartoni", 1 "&Karton radnika", 2 "&M4", 3 "Prepis".
  void cmdKarton_Click(int indeks);
  /// Prints the grid as a table under its caption, on the screen first.
  void cmdStampa_Click();

  /// The table print of the grid.
  std::function<void(QTableView& grid, const QString& naslov)> stampaTabele;

  QLineEdit* txtGod() const { return m_txtGod; }
  QLineEdit* txtRadnik() const { return m_txtRadnik; }
  QTableView* grid() const { return m_grid; }
  QPushButton* dugme(const QString& ime) const;
  Recordset& kartoni() { return m_rs; }
  /// The grid's caption (the view's title).
  QString naslovGrida() const { return m_naslov; }
  /// The footer text under a column named by its heading.
  QString podnozje(const QString& kolona) const;

 private:
  void prikazi(PogledKartona pogled);
  void prepis();

  Connection& m_konekcija;
  PitanjaKorisniku& m_pitanja;
  Recordset m_rs;
  QString m_naslov;
  /// The view last shown, shown again after a copy.
  std::optional<PogledKartona> m_pogled;
  QLineEdit* m_txtGod = nullptr;
  QLineEdit* m_txtRadnik = nullptr;
  QTableView* m_grid = nullptr;
  TabelaModel* m_model = nullptr;
  PodnozjeGrida* m_podnozje = nullptr;
};

}  // namespace orsek
