#pragma once

// The find dialog ("Trazenje") of a table window: the user types a value and
// picks the field, and the dialog moves the window's recordset to the first
// match, goes on to the next one, or filters the recordset by the search. A
// double click on the text switches to incremental search (each change of the
// text goes on to the next match). The work itself is Trazenje's.

#include "presentation/grid/Trazenje.h"

#include <QDialog>
#include <QString>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace orsek {

class frmTrazenje : public QDialog {
  Q_OBJECT
 public:
  explicit frmTrazenje(QWidget* parent = nullptr);
  ~frmTrazenje() override;

  /// Attaches the dialog to the owner window's recordsets (its lines when it
  /// has them, else its table) and shows it modally. Nothing happens when
  /// `fpForma` is null, is no VlasnikTrazenja, or has neither recordset.
  void Prikaz(QWidget* fpForma);
  /// Fills the field list with the searchable fields of the searched
  /// recordset and selects `sKljuc` (the exact field name), else the first
  /// field. Without a recordset that can be searched the window is disabled.
  void Kljuc(const QString& sKljuc = QString());

  /// The searched recordset.
  Recordset* recordset() const { return m_trazenje.recordset(); }
  /// Hands a recordset over; `osnovniFilter` is the filter it has now, which
  /// removing the dialog's filter sets again (see Trazenje::setRecordset).
  void setRecordset(Recordset* New_Recordset, Recordset::Predicate osnovniFilter = {});

  const Trazenje& trazenje() const { return m_trazenje; }

  QLabel* lblFind(int i) const { return m_lblFind.at(static_cast<size_t>(i)); }
  QLineEdit* txtFind() const { return m_txtFind; }
  QComboBox* cboFind() const { return m_cboFind; }
  QToolButton* cmdFind() const { return m_cmdFind; }
  QPushButton* cmdFindNext() const { return m_cmdFindNext; }
  QPushButton* cmdFilter() const { return m_cmdFilter; }
  QRadioButton* optZaglStavke(int i) const { return m_optZaglStavke.at(static_cast<size_t>(i)); }
  QPushButton* cmdPrvi() const { return m_cmdPrvi; }
  QPushButton* cmdZadnji() const { return m_cmdZadnji; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void trazi();
  void traziDalje();
  void filter();
  void ukloniFilter(Qt::KeyboardModifiers modifikatori);
  void izborOpsega(int i);
  void tekstPromenjen(const QString& tekst);
  void promeniMod();
  void nijeNadjeno();
  void dobioFokus();
  bool kljucPreviewa(QKeyEvent* event);
  QString izabranoPolje();

  Trazenje m_trazenje;
  std::array<QLabel*, 2> m_lblFind{};
  QLineEdit* m_txtFind = nullptr;
  QComboBox* m_cboFind = nullptr;
  QToolButton* m_cmdFind = nullptr;
  QPushButton* m_cmdFindNext = nullptr;
  QPushButton* m_cmdFilter = nullptr;
  std::array<QRadioButton*, 3> m_optZaglStavke{};
  QPushButton* m_cmdPrvi = nullptr;
  QPushButton* m_cmdZadnji = nullptr;
};

}  // namespace orsek
