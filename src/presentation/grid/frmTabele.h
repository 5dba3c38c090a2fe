#pragma once

// The code-table editor: one window that shows a code table of the payroll
// database in an editable grid, with a find box over one column and a button
// that goes to the line for a new row.

#include "foundation/PitanjaKorisniku.h"
#include "foundation/Recordset.h"
#include "presentation/grid/TabelaSifarnika.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace orsek {

class Connection;
class TabelaModel;
class TabelaProxy;

/// The tables the editor opens: the program's own code tables. A name from
/// anywhere else is refused, so no outside text ever names a table in a query.
const QStringList& SifarniciPrograma();

class frmTabele : public QDialog {
  Q_OBJECT
 public:
  /// The editor's grid and the editor itself tell and ask the user through
  /// `pitanja`.
  explicit frmTabele(QWidget* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());
  ~frmTabele() override;

  /// Opens the code table `pTabela` (any letter case) on the working
  /// database, captions the window "Maticni podaci " followed by `pNaslov`
  /// and shows it modally. A name that is not one of the program's code
  /// tables, or a table that cannot be opened, is reported and nothing is
  /// shown. Returns when the window is closed.
  void Prikaz(const QString& pTabela, const QString& pNaslov);

  /// For the window's own parts (and its tests).
  QTableView* grid() const { return m_grid; }
  TabelaModel* model() const { return m_model; }
  Recordset& recordset() { return m_rs; }
  QLabel* Label1() const { return m_label1; }
  QLineEdit* Text1() const { return m_text1; }
  QPushButton* cmdNovi() const { return m_cmdNovi; }
  /// The field the find box searches.
  const QString& kolonaTrazenja() const { return m_kolonaTrazenja; }

  /// Esc and the close box: a new row still being typed is offered for
  /// saving first ("Da li želite upis promena koje ste uneli u tabelu"):
  /// Yes writes it (the window stays open when that fails), No drops it.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool otvori(const QString& tabela);
  void trazi(const QString& tekst);
  void noviRed();
  void postaviKolonuTrazenja(int kolona);

  PitanjaKorisniku& m_pitanja;
  std::unique_ptr<Connection> m_svojaKonekcija;
  Connection* m_konekcija = nullptr;
  Recordset m_rs;
  TabelaModel* m_model = nullptr;
  TabelaProxy* m_proxy = nullptr;
  QTableView* m_grid = nullptr;
  QLabel* m_label1 = nullptr;
  QLineEdit* m_text1 = nullptr;
  QPushButton* m_cmdNovi = nullptr;
  QString m_kolonaTrazenja;
};

}  // namespace orsek
