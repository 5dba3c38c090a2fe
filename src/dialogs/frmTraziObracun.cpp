/*
 * Asks for a year and a month and hands them over as text. Traži copies both fields into the
 * public Godina and Mesec and then closes the window, while Izlaz and Esc close it through reject
 * without copying.
 */
#include "dialogs/frmTraziObracun.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orsek {

using namespace Qt::StringLiterals;

frmTraziObracun::frmTraziObracun(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u"Traži obračun"_s);

  m_godina = new QLineEdit(u"2025"_s, this);
  m_godina->setObjectName(u"txtGodina"_s);
  m_godina->setMaxLength(4);
  m_mesec = new QLineEdit(u"01"_s, this);
  m_mesec->setObjectName(u"txtMesec"_s);
  m_mesec->setMaxLength(2);
  auto* polja = new QFormLayout;
  polja->addRow(u"Godina:"_s, m_godina);
  polja->addRow(u"Mjesec:"_s, m_mesec);

  auto* trazi = new QPushButton(u"Traži"_s, this);
  trazi->setObjectName(u"cmdTrazi"_s);
  trazi->setDefault(true);
  auto* izlaz = new QPushButton(u"Izlaz"_s, this);
  izlaz->setObjectName(u"cmdCancel"_s);
  connect(trazi, &QPushButton::clicked, this, &frmTraziObracun::trazi);
  connect(izlaz, &QPushButton::clicked, this, &QDialog::reject);

  auto* dugmad = new QHBoxLayout;
  dugmad->addStretch();
  dugmad->addWidget(trazi);
  dugmad->addWidget(izlaz);
  auto* raspored = new QVBoxLayout(this);
  raspored->addLayout(polja);
  raspored->addLayout(dugmad);
}

int frmTraziObracun::Prikaz() {
  exec();
  // The text in Godina decides, not the result of exec: Traži with "2025" gives 1, but Traži with
  // an emptied year field gives 2, like a cancellation.
  return Godina.isEmpty() ? 2 : 1;
}

void frmTraziObracun::trazi() {
  Godina = m_godina->text();
  Mesec = m_mesec->text();
  accept();
}

}  // namespace orsek
