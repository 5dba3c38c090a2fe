#pragma once

#include "foundation/Recordset.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QStyledItemDelegate;
class QTableView;

namespace orsek {

class Connection;
class PitanjaKorisniku;
class TabelaModel;
class TabelaProxy;

/// The payment-basis editor "Osnovi za obračun": the bases with their rates
/// (shown as percentages), their contribution group and scale flag; changes
/// only while "Dozvoli izmene" is checked; the exchange file's export and
/// import; and "Kreiraj Doprinose", which gives the current basis its own
/// group of contribution rows.
class frmIOPPDOsnov : public QDialog {
  Q_OBJECT

 public:
  frmIOPPDOsnov(Connection& konekcija, PitanjaKorisniku& pitanja, QWidget* parent = nullptr);
  ~frmIOPPDOsnov() override;

  /// Shows the editor modally over the caller's basis recordset, or over one
  /// of its own when `prsIopdOsnov` is null. With a current run of 2022 or
  /// later (`tekucaGodina`) and the first basis not yet scaled, the bases
  /// below 39, 41 and 81 are marked scaled first. Returns when it closes.
  void Prikaz(Recordset* prsIopdOsnov, int tekucaGodina);

  /// The exchange file the buttons use (the program's home folder unless set).
  void postaviPutanju(const QString& putanja) { m_putanja = putanja; }

  QCheckBox* chkIzmene() const { return m_chkIzmene; }
  QPushButton* cmdExport() const { return m_cmdExport; }
  QPushButton* cmdImport() const { return m_cmdImport; }
  QPushButton* cmdPrepisUDopr() const { return m_cmdPrepisUDopr; }
  QTableView* grid() const { return m_grid; }
  Recordset& rs0() { return *m_rs0; }

 private:
  bool otvori();
  void postaviDozvole(bool izmene);
  void izvoz();
  void uvoz();
  void kreirajDoprinose();
  /// "Kreiraj Doprinose" is for a basis without a group only.
  void pomeren();
  int tekuciRed() const;

  Connection& m_konekcija;
  PitanjaKorisniku& m_pitanja;
  QString m_putanja;
  Recordset m_vlastiti;
  Recordset* m_rs0 = &m_vlastiti;
  TabelaModel* m_model = nullptr;
  TabelaProxy* m_proxy = nullptr;
  QCheckBox* m_chkIzmene = nullptr;
  QPushButton* m_cmdExport = nullptr;
  QPushButton* m_cmdImport = nullptr;
  QPushButton* m_cmdPrepisUDopr = nullptr;
  QPushButton* m_cmdIzlaz = nullptr;
  QTableView* m_grid = nullptr;
  QStyledItemDelegate* m_procenat = nullptr;
};

}  // namespace orsek
