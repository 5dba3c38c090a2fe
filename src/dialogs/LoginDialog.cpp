/*
 * Builds a modal form with a name box and a masked password box and closes it as accepted through
 * the button row. The texts stay in the boxes after closing, so the caller reads them then and
 * empties the password itself.
 */
#include "dialogs/LoginDialog.h"

#include "dialogs/DugmadDijaloga.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orsek {

LoginDialog::LoginDialog(const QString& title, QWidget* parent) : QDialog(parent) {
  setWindowTitle(title);
  setModal(true);

  m_txtKorisnik = new QLineEdit(this);
  m_txtKorisnik->setObjectName(QStringLiteral("txtKorisnik"));
  m_txtLozinka = new QLineEdit(this);
  m_txtLozinka->setObjectName(QStringLiteral("txtLozinka"));
  m_txtLozinka->setEchoMode(QLineEdit::Password);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Korisnik:"), m_txtKorisnik);
  form->addRow(QStringLiteral("Lozinka:"), m_txtLozinka);

  QDialogButtonBox* buttons = DugmadUReduOdustani(*this);
  // Nothing is checked before closing, so empty boxes are accepted too and reach the caller as
  // empty strings.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  m_txtKorisnik->setFocus();
}

QString LoginDialog::name() const {
  return m_txtKorisnik->text();
}

QString LoginDialog::password() const {
  return m_txtLozinka->text();
}

void LoginDialog::clearPassword() {
  m_txtLozinka->clear();
}

}  // namespace orsek
