#pragma once

#include "database/PodaciOFirmi.h"
#include "foundation/PitanjaKorisniku.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orsek {

/// The employer-data window ("Osnovni podaci o poslodavcu - firma"): edits
/// the payroll database's own row of table Firma on the working connection,
/// and copies the company's row from the system database ("Prepis"). Shown
/// modally; "&Upis" saves and reloads the company globals, "&Odustani", Esc
/// and the close box discard the edit. The work is done by PodaciOFirmi.
class frmFirma : public QDialog {
  Q_OBJECT

 public:
  /// The program's help for this window (F1 and "&Pomoc (F1)"); the button
  /// stays disabled while nothing is registered.
  static inline std::function<void(QWidget& prozor)> naPomoc;

  /// Opens the company row on gKonekcija (`OtvoriFirmu`); a failure is
  /// reported and the window opens with what could be bound. Its questions,
  /// notices and failures go to `pitanja`.
  explicit frmFirma(QWidget* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());
  ~frmFirma() override;

  /// "&Odustani", Esc and the close box: the edit is discarded.
  void reject() override;

 protected:
  bool eventFilter(QObject* objekat, QEvent* dogadjaj) override;

 private:
  void OtvoriFirmu();
  void prikaziRed();
  void proveriSifru();
  void prepisFirmeULokalnuBazu();
  void upis();
  /// A notice under the program's title.
  void poruka(const QString& tekst);

  PitanjaKorisniku& m_pitanja;
  std::unique_ptr<PodaciOFirmi> m_podaci;
  bool m_otvorena = false;
  std::array<QLineEdit*, 20> m_txtFirma{};
  QLabel* m_Label1 = nullptr;
  QPushButton* m_cmdPrepis = nullptr;
  QPushButton* m_cmdOK = nullptr;
};

}  // namespace orsek
