/*
 * Makes dialog buttons with fixed object names and settled Enter behaviour, owned by the dialog or
 * parent passed in.
 */
#include "dialogs/DugmadDijaloga.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace orsek {

QDialogButtonBox* DugmadUReduOdustani(QDialog& dijalog) {
  auto* buttons = new QDialogButtonBox(&dijalog);
  QPushButton* ok = buttons->addButton(QStringLiteral("U redu"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("Odustani"), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("cmdOdustani"));
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dijalog, &QDialog::reject);
  return buttons;
}

QPushButton* NovoDugme(QWidget* roditelj, const char* ime, const QString& natpis, const QString& opis) {
  auto* d = new QPushButton(natpis, roditelj);
  d->setObjectName(QLatin1String(ime));
  d->setToolTip(opis);
  // A push button inside a QDialog is auto-default from the start and would take Enter while it
  // has the focus, so that is switched off.
  d->setAutoDefault(false);
  return d;
}

}  // namespace orsek
