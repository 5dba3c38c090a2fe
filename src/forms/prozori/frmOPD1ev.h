#pragma once

// The register of earlier OPD1 rows: every month's headcount, gross, tax and
// tax paid, corrected in place; year and month stay as they are.

#include "foundation/PitanjaKorisniku.h"
#include "foundation/Recordset.h"

#include <QDialog>

class QTableView;

namespace orsek {

class Connection;
class ModelObrasca;

/// "Evidencija prethodnih obracuna - OPD1 obrazac".
inline constexpr const char* kNaslovEvidencijeOPD1 = "Evidencija prethodnih obracuna - OPD1 obrazac";

class frmOPD1ev : public QDialog {
  Q_OBJECT
 public:
  /// The register on `konekcija`; a table that cannot be read is told to
  /// `pitanja`.
  explicit frmOPD1ev(Connection& konekcija, QWidget* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());

  /// Reads the rows; false (the connection says why) when OPD1 cannot be read.
  bool ucitaj();
  /// Reads the rows and shows the window modally; a table that cannot be
  /// read is told and the window is not shown.
  void Prikaz();
  /// "&Izlaz": stores the cell still being edited, then closes.
  void cmdIzlaz_Click();

  QTableView* gridOPD() const { return m_grid; }
  Recordset& recordset() { return m_rs; }

 private:
  Connection& m_konekcija;
  PitanjaKorisniku& m_pitanja;
  Recordset m_rs;
  ModelObrasca* m_model = nullptr;
  QTableView* m_grid = nullptr;
};

}  // namespace orsek
