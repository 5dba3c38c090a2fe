#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace orsek {

/// The login window: a user name and a password. It only collects them;
/// the check is the caller's (SecurityUsers::Login through UserStore).
class LoginDialog : public QDialog {
  Q_OBJECT

 public:
  explicit LoginDialog(const QString& title, QWidget* parent = nullptr);

  QString name() const;
  QString password() const;
  /// Empties the password box, so the typed password does not outlive the check.
  void clearPassword();

 private:
  QLineEdit* m_txtKorisnik = nullptr;
  QLineEdit* m_txtLozinka = nullptr;
};

}  // namespace orsek
