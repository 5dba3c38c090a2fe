#pragma once

// The employee-range dialog: from and to employee code before a printout.

#include <QDialog>
#include <QString>

class QLineEdit;

namespace orsek {

/// Asks for a range of employee codes ("Od Radnika", "Do Radnika"); the year
/// rides along in a hidden field. OK answers to Enter, "Poništi" to Esc.
class frmDialogRadnikOdDo : public QDialog {
  Q_OBJECT

 public:
  explicit frmDialogRadnikOdDo(QWidget* parent = nullptr);

  /// Puts `Godina` into the hidden year field and `radnikOd` into both code
  /// fields and shows the window modally. Returns 1 after OK, 2 after Poništi
  /// (or Esc), 0 when the window was closed through its close box. The window
  /// is only hidden: the caller reads the fields afterwards.
  int Prikaz(const QString& Godina, const QString& radnikOd);

  /// The texts of the fields.
  QString txtGodina() const;
  QString txtSifraRadnika() const;
  QString txtSifraRadnika2() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void zavrsi(int rezultat);

  int m_rezultat = 0;
  QLineEdit* m_godina = nullptr;
  QLineEdit* m_sifraOd = nullptr;
  QLineEdit* m_sifraDo = nullptr;
};

}  // namespace orsek
