#include "dialogs/RadUToku.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace orsek {

RadUToku::RadUToku(QWidget* prozor, const QString& opis, QList<QObject*> komande, Prekid prekid)
    : m_prekid(prekid == Prekid::Dugmetom) {
  for (QObject* k : komande) {
    if (k == nullptr || !k->property("enabled").toBool()) continue;
    k->setProperty("enabled", false);
    m_komande << QPointer<QObject>(k);
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_aktivan = QApplication::activeWindow();
  m_dijalog = std::make_unique<QProgressDialog>(opis, m_prekid ? kDugmePrekida : QString(), 0, 0, prozor);
  m_dijalog->setObjectName(QStringLiteral("dlgRadUToku"));
  m_dijalog->setWindowTitle(opis);
  if (m_prekid) {
    // The Stop button must be clicked while the work runs: the bar takes the
    // program's input, which no other window gets meanwhile.
    m_dijalog->setWindowModality(Qt::ApplicationModal);
  } else {
    // Not modal and never activated: the window under it stays the active one
    // with its focus, so that no box's checks run midway through the work. The
    // user's input waits anyway: the safe points repaint without reading it.
    m_dijalog->setWindowModality(Qt::NonModal);
    m_dijalog->setAttribute(Qt::WA_ShowWithoutActivating);
  }
  m_dijalog->setMinimumDuration(0);
  m_dijalog->setAutoClose(false);
  m_dijalog->setAutoReset(false);
  m_dijalog->show();
  osvezi();
}

RadUToku::~RadUToku() {
  m_dijalog->hide();
  m_dijalog.reset();
  // A window system that activates every window shown gives the activation
  // back to the window the user worked in.
  if (m_aktivan && m_aktivan->isVisible() && QApplication::activeWindow() != m_aktivan) {
    m_aktivan->activateWindow();
    korak();
  }
  QApplication::restoreOverrideCursor();
  for (const QPointer<QObject>& k : m_komande)
    if (k) k->setProperty("enabled", true);
}

void RadUToku::javi(int uradjeno, int ukupno, const QString& opis) {
  if (ukupno <= 0) return;
  // Only kept here: the bar is set when it is painted, since a modal bar
  // runs the event loop on every value it is given.
  m_uradjeno = std::clamp(uradjeno, 0, ukupno);
  m_ukupno = ukupno;
  // A new stage of the work is shown at once, however short: it is what the
  // user reads of where the work is.
  if (!opis.isEmpty() && opis != m_opis) {
    m_opis = opis;
    m_takt.odmah();
  }
  const int procenat = static_cast<int>(static_cast<qint64>(m_uradjeno) * 100 / ukupno);
  if (procenat != m_procenat) m_takt.odmah();
  if (!m_takt.vreme()) return;
  m_procenat = procenat;
  prikazi();
  osvezi();
}

bool RadUToku::trazenPrekid() {
  if (!m_prekid) return false;
  // A safe point without a step of its own (a long statement reading the
  // Stop) keeps the window answering as well, by the same clock.
  if (m_takt.vreme()) {
    prikazi();
    osvezi();
  }
  return m_dijalog->wasCanceled();
}

bool RadUToku::trazenPrekidTokomNaredbe() {
  return m_prekid && m_dijalog->wasCanceled();
}

void RadUToku::prikazi() {
  if (!m_opis.isEmpty() && m_dijalog->labelText() != m_opis) m_dijalog->setLabelText(m_opis);
  if (m_ukupno <= 0) return;
  if (m_dijalog->maximum() != m_ukupno) m_dijalog->setRange(0, m_ukupno);
  m_dijalog->setValue(m_uradjeno);
}

void RadUToku::osvezi() {
  if (m_prekid)
    QCoreApplication::processEvents();
  else
    korak();
}

void RadUToku::korak() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace orsek
