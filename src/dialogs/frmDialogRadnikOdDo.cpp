/*
 * Collects two employee codes for a caller that shows the window modally and reads the fields once
 * it has closed. Prikaz fills the fields and waits in exec; both buttons and Esc go through
 * zavrsi, which records a number and hides the window, and hiding ends the wait. The outcome
 * travels in m_rezultat, not in the result code of QDialog.
 */
#include "dialogs/frmDialogRadnikOdDo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orsek {

using namespace Qt::StringLiterals;

frmDialogRadnikOdDo::frmDialogRadnikOdDo(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u"Izbor Radnika"_s);

  auto* okvir = new QGroupBox(u"Parametri izveštaja"_s, this);
  auto* polja = new QFormLayout(okvir);
  m_sifraOd = new QLineEdit(okvir);
  m_sifraOd->setObjectName(u"txtSifraRadnika"_s);
  m_sifraDo = new QLineEdit(okvir);
  m_sifraDo->setObjectName(u"txtSifraRadnika2"_s);
  m_godina = new QLineEdit(okvir);
  m_godina->setObjectName(u"txtGodina"_s);
  auto* natpisGodine = new QLabel(u"Godina:"_s, okvir);
  polja->addRow(u"Od Radnika:"_s, m_sifraOd);
  polja->addRow(u"Do Radnika:"_s, m_sifraDo);
  polja->addRow(natpisGodine, m_godina);
  natpisGodine->hide();
  m_godina->hide();

  auto* ok = new QPushButton(u"OK"_s, this);
  ok->setObjectName(u"cmdOK"_s);
  ok->setDefault(true);
  auto* ponisti = new QPushButton(u"Poništi"_s, this);
  ponisti->setObjectName(u"cmdPonisti"_s);
  connect(ok, &QPushButton::clicked, this, [this] { zavrsi(1); });
  connect(ponisti, &QPushButton::clicked, this, [this] { zavrsi(2); });

  auto* dugmad = new QHBoxLayout;
  dugmad->addStretch();
  dugmad->addWidget(ok);
  dugmad->addWidget(ponisti);
  auto* raspored = new QVBoxLayout(this);
  raspored->addWidget(okvir);
  raspored->addLayout(dugmad);
}

int frmDialogRadnikOdDo::Prikaz(const QString& Godina, const QString& radnikOd) {
  m_godina->setText(Godina);
  m_sifraOd->setText(radnikOd);
  m_sifraDo->setText(radnikOd);
  // Reset for each showing: the close box does not pass through zavrsi, so without this a second
  // showing closed that way would return the 1 or 2 of the first.
  m_rezultat = 0;
  exec();
  return m_rezultat;
}

QString frmDialogRadnikOdDo::txtGodina() const {
  return m_godina->text();
}
QString frmDialogRadnikOdDo::txtSifraRadnika() const {
  return m_sifraOd->text();
}
QString frmDialogRadnikOdDo::txtSifraRadnika2() const {
  return m_sifraDo->text();
}

void frmDialogRadnikOdDo::keyPressEvent(QKeyEvent* event) {
  // Esc is the Poništi button; only the close box leaves the result at 0.
  if (event->matches(QKeySequence::Cancel)) {
    zavrsi(2);
    return;
  }
  // Enter has to get this far, since the base class turns it into a click on the default OK
  // button.
  QDialog::keyPressEvent(event);
}

void frmDialogRadnikOdDo::zavrsi(int rezultat) {
  m_rezultat = rezultat;
  hide();
}

}  // namespace orsek
