#pragma once

#include "database/Arhiviranje.h"
#include "foundation/PitanjaKorisniku.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace orsek {

/// The backup window "Arhiviranje podataka": the database to save (or every
/// database of its folder), packing or plain copies, and the target: the
/// local disk or a mounted removable volume, which is chosen when one is
/// plugged in. "&Snimi" runs the backup (`Arhiviraj`) and tells a failure.
class frmBackup : public QDialog {
  Q_OBJECT

 public:
  explicit frmBackup(QWidget* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());

  /// What the window's fields ask for.
  ZadatakArhive zadatak() const;
  /// What the last "&Snimi" made.
  const IshodArhive& ishod() const { return m_ishod; }

 private:
  void snimi();

  QRadioButton* m_optLokalni = nullptr;
  QRadioButton* m_optPrenosni = nullptr;
  QComboBox* m_drive = nullptr;
  QCheckBox* m_chkZipuj = nullptr;
  QLineEdit* m_txtBaza = nullptr;
  QCheckBox* m_chkSve = nullptr;
  IshodArhive m_ishod;
  PitanjaKorisniku& m_pitanja;
};

/// The backup of the working database file through the window.
void PrikaziArhiviranje(PitanjaKorisniku& pitanja = PorukomPrograma());
/// The backup of the working server database (`PrikazSQL`); a failure is
/// told. An ODBC data source is not backed up.
void ArhivirajRadniServer(PitanjaKorisniku& pitanja = PorukomPrograma());

}  // namespace orsek
