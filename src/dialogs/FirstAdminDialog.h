#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace orsek {

/// The window of the first start: the administrator's name and password,
/// the password typed twice. "U redu" closes it only when
/// UserStore::checkNewAdministrator accepts the input; otherwise the reason
/// is shown in the window, both password boxes are emptied and it stays open.
class FirstAdminDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FirstAdminDialog(const QString& title, QWidget* parent = nullptr);

  QString name() const;
  QString password() const;
  /// Empties both password boxes.
  void clearPasswords();

  /// Accepts only input that the check lets through.
  void accept() override;

 private:
  /// Grows the window so that the shown reason fits below the boxes.
  void napraviMesta();

  QLineEdit* m_txtKorisnik = nullptr;
  QLineEdit* m_txtLozinka = nullptr;
  QLineEdit* m_txtPonovljena = nullptr;
  QLabel* m_lblGreska = nullptr;
};

}  // namespace orsek
