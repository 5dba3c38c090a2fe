#pragma once

// The options dialog: the program options that the user may change, shown
// from the options and written back into them and the shared settings.

#include "app/OpcijePrograma.h"
#include "foundation/PitanjaKorisniku.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;

namespace orsek {

struct Podesavanja;

/// "Opcije programa Orsek": shows the options on creation; "&Upis" (Enter)
/// takes the boxes into the options and the settings and closes with
/// Accepted; "&Izlaz", Esc and the close box leave everything as it was. A
/// percentage or amount that is not a number is refused with a message: the
/// box gets its old value back and the dialog stays open.
class frmOpcijePl : public QDialog {
  Q_OBJECT

 public:
  /// The dialog over `podesavanja` (the program's own options by default);
  /// a refused value is told to `pitanja`.
  explicit frmOpcijePl(QWidget* parent = nullptr, PitanjaKorisniku& pitanja = PorukomPrograma());
  frmOpcijePl(Podesavanja& podesavanja, QWidget* parent, PitanjaKorisniku& pitanja = PorukomPrograma());

  /// The controls' state as the user left them.
  VrednostiOpcija vrednosti() const;

 private:
  void napravi();
  void prikazi(const VrednostiOpcija& v);
  void cmdOK_Click();
  QLineEdit* polje(const QString& kontrola) const;

  Podesavanja& m_podesavanja;
  PitanjaKorisniku& m_pitanja;
  VrednostiOpcija m_ucitane;
  std::array<QCheckBox*, 12> m_chkOPD1{};
  std::array<QLineEdit*, 8> m_txtProc{};
  QLineEdit* m_txtGod = nullptr;
  QLineEdit* m_txtMes = nullptr;
  QLineEdit* m_txtInvalidi = nullptr;
  QLineEdit* m_txtMinimalac = nullptr;
  QLineEdit* m_txtMinimalacEvropa2 = nullptr;
  QLineEdit* m_txtMinimalacEvropa2Visa = nullptr;
};

}  // namespace orsek
