/*
 * Collects the first administrator's name and twice typed password and keeps them for the caller.
 * The "U redu" button leads to the overridden accept(), which asks UserStore for a refusal text.
 * An empty text closes the window; any other is shown, the window grows to fit it and the
 * passwords have to be typed again. After acceptance the boxes keep their text, so that name() and
 * password() can still be read.
 */
#include "dialogs/FirstAdminDialog.h"

#include "foundation/UserStore.h"

#include "dialogs/DugmadDijaloga.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orsek {

FirstAdminDialog::FirstAdminDialog(const QString& title, QWidget* parent) : QDialog(parent) {
  setWindowTitle(title);
  setModal(true);

  auto* napomena =
      new QLabel(QStringLiteral("U programu još nema korisnika. Unesite ime i lozinku administratora programa."), this);
  napomena->setObjectName(QStringLiteral("lblNapomena"));
  napomena->setWordWrap(true);

  m_txtKorisnik = new QLineEdit(this);
  m_txtKorisnik->setObjectName(QStringLiteral("txtKorisnik"));
  m_txtKorisnik->setMaxLength(UserStore::kMaxNameLength);
  m_txtLozinka = new QLineEdit(this);
  m_txtLozinka->setObjectName(QStringLiteral("txtLozinka"));
  m_txtLozinka->setEchoMode(QLineEdit::Password);
  m_txtPonovljena = new QLineEdit(this);
  m_txtPonovljena->setObjectName(QStringLiteral("txtPonovljena"));
  m_txtPonovljena->setEchoMode(QLineEdit::Password);

  m_lblGreska = new QLabel(this);
  m_lblGreska->setObjectName(QStringLiteral("lblGreska"));
  m_lblGreska->setWordWrap(true);
  m_lblGreska->hide();

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Administrator:"), m_txtKorisnik);
  form->addRow(QStringLiteral("Lozinka:"), m_txtLozinka);
  form->addRow(QStringLiteral("Ponovite lozinku:"), m_txtPonovljena);

  QDialogButtonBox* buttons = DugmadUReduOdustani(*this);
  connect(buttons, &QDialogButtonBox::accepted, this, &FirstAdminDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(napomena);
  layout->addLayout(form);
  layout->addWidget(m_lblGreska);
  layout->addWidget(buttons);
  m_txtKorisnik->setFocus();
}

QString FirstAdminDialog::name() const {
  return m_txtKorisnik->text();
}

QString FirstAdminDialog::password() const {
  return m_txtLozinka->text();
}

void FirstAdminDialog::clearPasswords() {
  m_txtLozinka->clear();
  m_txtPonovljena->clear();
}

void FirstAdminDialog::napraviMesta() {
  // The wrapped reason asks for its height only for a given width, which the
  // window's minimum size does not follow: it grows here, or the boxes would
  // be squeezed to make room.
  layout()->activate();
  // The height is asked for the current width when a wrapped label makes it depend on that;
  // otherwise the plain size hint is enough.
  const int potrebno =
      layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : layout()->totalSizeHint().height();
  // The window only grows: with 240 needed, a height of 200 becomes 240 and a height of 300 stays.
  if (height() < potrebno) resize(width(), potrebno);
}

void FirstAdminDialog::accept() {
  const QString refusal = UserStore::checkNewAdministrator(name(), password(), m_txtPonovljena->text());
  if (refusal.isEmpty()) {
    QDialog::accept();
    return;
  }
  m_lblGreska->setText(refusal);
  m_lblGreska->show();
  // This has to follow show(), because a hidden label takes no room in the layout and would not be
  // counted.
  napraviMesta();
  clearPasswords();
  // A name of blanks alone counts as missing and gets the focus; otherwise typing resumes at the
  // password, which has just been emptied.
  if (name().trimmed().isEmpty()) {
    m_txtKorisnik->setFocus();
  } else {
    m_txtLozinka->setFocus();
  }
}

}  // namespace orsek
