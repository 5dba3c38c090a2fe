#pragma once

// The table browser: any recordset in a grid of its own window, with moving,
// adding and deleting rows as far as the caller allows, the filter bar in find
// mode, printing, the Excel export and the sums of the money columns in a
// footer line under the grid ("*").

#include "presentation/grid/TabelaModel.h"

#include <QDialog>
#include <QString>

class QAction;
class QTableView;
class QTableWidget;

namespace orsek {

class Recordset;
class TabelaProxy;

class frmBrows : public QDialog {
  Q_OBJECT
 public:
  /// The browser and its grid tell and ask the user through `pitanja`.
  explicit frmBrows(QWidget* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());
  ~frmBrows() override;

  /// Shows `rs` in the grid under the caption `mCaption` ("Tabela" when
  /// empty), maximised and modal; returns when the window closes, with `rs`
  /// on the row the user last stood on. The browser works on `rs` itself, so
  /// that rows changed here are the caller's too; `rs` keeps its own filter
  /// and order. Adding, changing and deleting rows are offered only as far as
  /// `dozvole` allows: the caller knows whether its recordset writes back.
  void Prikaz(Recordset& rs, const QString& mCaption, DozvoleTabele dozvole = {});

  /// Sums the money columns (currency and floating-point fields) of all rows,
  /// also those a filter hides, into the footer, asking first above 1000
  /// rows. Nothing happens when the table has no money column.
  void SumirajKolone();

  QTableView* Browse() const { return m_grid; }
  /// The footer text of a column.
  QString podnozje(int kolona) const;
  QAction* mnuUnos() const { return m_unos; }
  QAction* mnuBrisanje() const { return m_brisanje; }

  /// Esc: a cell being edited is left first; a new row still being typed is
  /// offered for saving ("Da li želite upis promena koje ste uneli u tabelu")
  /// and the window stays open; otherwise the window closes.
  void reject() override;
  /// Leaves the caller's recordset on the row the user last stood on.
  void done(int r) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void vrhTabele();
  void dnoTabele();
  void unosNoveStavke();
  void brisanjeTekucegReda();
  void trazi();
  void stampa();
  void exportUExcel();
  void izborFonta();
  bool ponudiUpisNovog();
  void rasporediPodnozje();
  int tekuciRedIzvora() const;

  PitanjaKorisniku& m_pitanja;
  Recordset* m_rs = nullptr;
  TabelaModel* m_model = nullptr;
  TabelaProxy* m_proxy = nullptr;
  QTableView* m_grid = nullptr;
  QTableWidget* m_podnozje = nullptr;
  QAction* m_unos = nullptr;
  QAction* m_brisanje = nullptr;
  bool m_zatvaranje = false;
};

}  // namespace orsek
