#pragma once

// One employee's contributions by month: the lines of a pay-out year with
// their totals, the employer amounts recomputed from the lines' rates, and
// the payroll-wide correction of the employer rates ("Upis").

#include "foundation/PitanjaKorisniku.h"
#include "foundation/Recordset.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableView;
class QStandardItemModel;

namespace orsek {

class Connection;
class TabelaModel;

class frmDoprRadnik : public QDialog {
  Q_OBJECT
 public:
  /// The window on `konekcija`; its questions and notices go to `pitanja`.
  explicit frmDoprRadnik(Connection& konekcija, QWidget* parent = nullptr,
                         PitanjaKorisniku& pitanja = PorukomPrograma());
  ~frmDoprRadnik() override;

  /// Puts the employee and the year into their boxes, shows the lines and
  /// the window modally.
  void Prikaz(const QString& spRadnik, const QString& spGod);
  /// Fills the boxes and shows the lines, without showing the window.
  void Pripremi(const QString& spRadnik, const QString& spGod);

  /// "Prikaz": reads the lines of the boxes' employee and year and the totals.
  void PrikaziDoprinose();
  /// "Izračunaj": the employer amounts of the shown lines from their rates.
  void IzracunajDoprinosePoslodavca();
  /// "Upis": asks, then corrects the employer rates of the whole payroll.
  void cmdPiop_Click();

  QLineEdit* txtRadnik() const { return m_radnik; }
  QLineEdit* txtGodina() const { return m_godina; }
  QLabel* lblRadnik() const { return m_lblRadnik; }
  QLineEdit* txtPio() const { return m_pio; }
  QLineEdit* txtZdrav() const { return m_zdrav; }
  QLineEdit* txtNezap() const { return m_nezap; }
  QLineEdit* txtMes() const { return m_mes; }
  Recordset& rsDoprinosi() { return m_rs; }
  /// The footer total of grid column 1 to 13, as shown.
  QString zbir(int kolona) const;

 private:
  void SaberiKoloneDoprinosa();

  Connection& m_konekcija;
  PitanjaKorisniku& m_pitanja;
  Recordset m_rs;
  TabelaModel* m_model = nullptr;
  QTableView* m_grid = nullptr;
  QStandardItemModel* m_zbirovi = nullptr;
  QLineEdit* m_radnik = nullptr;
  QLineEdit* m_godina = nullptr;
  QLabel* m_lblRadnik = nullptr;
  QLineEdit* m_pio = nullptr;
  QLineEdit* m_zdrav = nullptr;
  QLineEdit* m_nezap = nullptr;
  QLineEdit* m_mes = nullptr;
};

}  // namespace orsek
