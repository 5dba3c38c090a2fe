#pragma once

// The find-run dialog: the year and month of a payroll run to look up.

#include <QDialog>
#include <QString>

class QLineEdit;

namespace orsek {

/// Asks for the year and month of a payroll run. "Traži" answers to Enter,
/// "Izlaz" to Esc; the window is centred on its owner.
class frmTraziObracun : public QDialog {
  Q_OBJECT

 public:
  explicit frmTraziObracun(QWidget* parent = nullptr);

  /// Shows the window modally. Returns 1 when a year was taken (Traži with a
  /// year in its field), else 2; the caller then reads Godina and Mesec.
  int Prikaz();

  /// The year and month taken by Traži; empty until then.
  QString Godina;
  QString Mesec;

 private:
  void trazi();

  QLineEdit* m_godina = nullptr;
  QLineEdit* m_mesec = nullptr;
};

}  // namespace orsek
