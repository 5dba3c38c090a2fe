#pragma once

// The form window: one monthly form of the current run (OPD1 in the current
// or the 2009 layout, OPD1-N in the current or the older layout, OZ, UZ),
// built afresh when the window opens, corrected cell by cell and printed
// filled or blank.

#include "forms/KontekstObrazaca.h"

#include "foundation/Recordset.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTableView;
class QTransposeProxyModel;

namespace orsek {

class ModelObrasca;
class frmIzvestaji;
class frmOPD1ev;

/// The message when a form cannot be opened; the form's kind follows it.
inline constexpr const char* kNemoguceOtvaranjeObrasca = "Nemoguce otvaranje tabele za stampu obrasca ";
/// The message of an empty Koef table.
inline constexpr const char* kNemateKoeficijente =
    "Nemate definisane koeficijente za obracun po kvalifikacijama. Udjite u maticne podatke pa izaberite stavku "
    "koeficijenti i upisite potrebne podatke";
/// The report-definition file of the forms, always in the data folder.
inline constexpr const char* kDefinicijeObrazaca = "Plata.xml";

class frmObrazac : public QDialog {
  Q_OBJECT
 public:
  explicit frmObrazac(const KontekstObrazaca& kontekst, QWidget* parent = nullptr);
  ~frmObrazac() override;

  /// Prepares the window for the kind ("OPD1", "OPD1st", "OPD1N", "OPDN1",
  /// "OZ", "UZ") and shows it modally; returns when it closes. A form that
  /// cannot be opened is told and the window is not shown.
  void Prikaz(const QString& spObrazac);
  /// Prepares the window without showing it: the table brought up to its
  /// columns, the form built, the row read. False when the form cannot be
  /// opened (already told).
  bool pripremi(const QString& spObrazac);

  /// 0 "&Stampa" (filled), 1 "Stampa &Blanko"; the window closes afterwards.
  void cmdStampa_Click(int index);
  /// "&Porezi": the register of earlier OPD1 rows, modally.
  void cmdPorezi_Click();

  /// A new report window (it deletes itself when it closes); tests replace it.
  std::function<frmIzvestaji*()> noviIzvestaj;
  /// Shows the register; tests replace it.
  std::function<void(frmOPD1ev&)> prikazEvidencije;

  QString vrsta() const { return m_vrsta; }
  bool noviRaspored() const { return m_noviRaspored; }
  QTableView* grid() const { return m_grid; }
  QCheckBox* okreni() const { return m_okreni; }
  QPushButton* porezi() const { return m_porezi; }
  Recordset& recordset() { return m_rs; }
  /// The report the last print chose (empty: none).
  QString poslednjiIzvestaj() const { return m_poslednjiIzvestaj; }

 private:
  bool otvoriOPD(const QString& tabela);
  bool otvori(const std::function<bool(Recordset&)>& citaj, bool izmena);
  void prikaziRed(bool jedanRed);
  bool ponovoProcitajRed(const QString& tabela);
  void poruka(const QString& tekst, int stil);

  KontekstObrazaca m_k;
  QString m_vrsta;
  bool m_noviRaspored = true;
  QString m_godina, m_mesec;
  QStringList m_kolone;  ///< the columns of an OPD kind, as named in its query
  Recordset m_rs;
  ModelObrasca* m_model = nullptr;
  QTransposeProxyModel* m_transponovan = nullptr;
  QTableView* m_grid = nullptr;
  QGroupBox* m_okvir = nullptr;
  QCheckBox* m_okreni = nullptr;
  QPushButton* m_porezi = nullptr;
  QString m_poslednjiIzvestaj;
};

}  // namespace orsek
