#pragma once

// The annual form window: the rows of OPD23 of one pay-out year in a grid
// with their column totals, the annual fill, one employee's contributions by
// month, the prints of OPD2 and OPD3, the OPD3 filing file and the export of
// the rows to Excel.

#include "foundation/PitanjaKorisniku.h"
#include "foundation/Recordset.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace orsek {

class Connection;
class frmIzvestaji;
class ModelOPD23;

/// The question before the year's fill.
inline constexpr const char* kPitanjePopuneOPD23 =
    "Popunjavanje podataka OPD2 i OPD3 se vrši na odnovu uradjenih obracuna za selektovanu godinu i to tako što se "
    "SVI ZAKLJUČENI obračuni tretiraju kao isplaćeni a obračuni koji su urađeni a nisu zaključeni kumuliraju se u "
    "kolonu Obračunato Bruto.\r\nDa li želite kumuliranje po ovim pravilima";

class frmOPD23 : public QDialog {
  Q_OBJECT
 public:
  /// The window on `konekcija`; its questions, notices and failures, and
  /// those of the contributions window it opens, go to `pitanja`.
  explicit frmOPD23(Connection& konekcija, QWidget* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());
  ~frmOPD23() override;

  /// Prepares the window for the form kind ("OPD2" or "OPD3") and shows it
  /// modally; returns when it is closed or hidden by a print.
  void Prikaz(const QString& obrazac);
  /// The preparation of Prikaz without showing: caption and buttons of the
  /// kind, the previous calendar year, its rows (the table made or brought up
  /// to its columns first) and their totals.
  void Pripremi(const QString& obrazac);

  /// Reads the rows of the year in the year box; a year that is not four
  /// digits is refused with a message and leaves the grid empty.
  void UcitajGodinu();
  /// The footer totals of the amount columns, from the stored rows.
  void PrikaziZbirove();
  /// "&Popuni": asks, then fills the year's rows from the payroll runs.
  void cmdPopuni_Click();
  /// "Doprinosi": the current row's employee's contributions by month.
  void cmdDopr_Click();
  /// 0 prints OPD2, 1 prints OPD3, 2 saves the OPD3 filing file, 3 exports
  /// the rows to Excel.
  void cmdStampa_Click(int indeks);
  /// Deletes the current row after asking.
  void ObrisiRed();

  QLineEdit* txtGodina() const { return m_godina; }
  QTableView* grid() const { return m_grid; }
  QPushButton* dugme(int indeks) const { return m_stampa[static_cast<std::size_t>(indeks)]; }
  Recordset& rsOPD23() { return m_rs; }
  /// The footer text of a grid column, as shown.
  QString zbir(int kolona) const;
  /// Moves the grid to a row of the list.
  void idiNaRed(int red);

  /// The employee-range dialog of OPD2: from and to code after OK. Tests answer here.
  std::function<std::optional<std::pair<QString, QString>>(const QString& od, int duzina)> izborRadnika;
  /// A new report window for the prints, with the window's answers; tests
  /// send it to a PDF.
  std::function<frmIzvestaji*()> noviIzvestaj;
  /// One employee's contributions window for the employee and the year.
  std::function<void(const QString& radnik, const QString& godina)> prikaziDoprinose;
  /// The Excel export of the grid's rows under a title.
  std::function<void(const QString& naslov)> izvozUExcel;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int tekuciRed() const;
  void stampaj(int indeks);
  void SnimiOPD3Fajl();

  Connection& m_konekcija;
  PitanjaKorisniku& m_pitanja;
  Recordset m_rs;
  QString m_obrazac;
  ModelOPD23* m_model = nullptr;
  QTableView* m_grid = nullptr;
  QStandardItemModel* m_zbirovi = nullptr;
  QLineEdit* m_godina = nullptr;
  std::array<QPushButton*, 4> m_stampa{};
};

}  // namespace orsek
