/*
 * Turns key presses, focus changes and clicks in the main window into moves, checks and status
 * hints. eventFilter sorts the events and hands key presses to kljuc, which reports whether it
 * used the key up. When a header box loses the focus its text is checked, and the result is passed
 * through m_porukaPolja and m_vracenFokus to the focus-in event that follows, which decides
 * whether its own hint may replace the message.
 */
#include "app/frmMain.h"

#include "app/GridObracuna.h"
#include "app/NatpisiGlavnogProzora.h"
#include "dialogs/FormHelpers.h"
#include "foundation/ErrorReport.h"
#include "presentation/grid/NesacuvaneCelije.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <utility>

namespace orsek {

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  auto* vidzet = qobject_cast<QWidget*>(watched);
  // isAncestorOf is true only within the same window, so events of dialogs opened from here go on
  // to the base class.
  const bool nas = vidzet != nullptr && (vidzet == this || isAncestorOf(vidzet));
  if (!nas) return QMainWindow::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      // True from kljuc ends the event here; otherwise the base class has its say and the widget
      // gets the key.
      return kljuc(watched, static_cast<QKeyEvent*>(event)) || QMainWindow::eventFilter(watched, event);
    case QEvent::FocusIn: {
      // What the box just left told stays in sight over the hint of the next one.
      const bool zadrziStatus = std::exchange(m_porukaPolja, false);
      if (watched == m_cmdNovi && !zadrziStatus) status(m_cmdNovi->toolTip());
      if (watched == &m_grid->grid() && !zadrziStatus) status(QString::fromLatin1(kGridStatus));
      for (QLineEdit* polje : m_txtObr) {
        if (watched != polje) continue;
        // A box that refused the focus keeps the reason on the status line.
        if (m_vracenFokus == nullptr && !zadrziStatus) status(polje->toolTip());
        if (m_vracenFokus == polje) m_vracenFokus = nullptr;
        // Queued, so the selection is made after the event that brought the focus is finished and
        // can't be undone by it.
        QTimer::singleShot(0, polje, [polje] { SelektujTekst(*polje, false); });
      }
      break;
    }
    case QEvent::FocusOut:
      for (size_t i = 0; i < m_txtObr.size(); ++i) {
        QLineEdit* polje = m_txtObr[i];
        if (watched != polje || polje->isReadOnly()) continue;
        // The position in m_txtObr is also the number of the header field, so the array's order
        // must match the data's.
        const ProveraPolja p = m_podaci.ProveriPolje(static_cast<int>(i), polje->text());
        if (!p.status.isEmpty()) status(p.status);
        // Set for accepted text that came with a remark; the next focus-in reads and clears it in
        // one step.
        m_porukaPolja = p.prihvaceno && !p.status.isEmpty();
        // The focus is still moving at this point, so giving it back waits for the event loop.
        if (!p.prihvaceno) {
          m_vracenFokus = polje;
          QTimer::singleShot(0, polje, [polje] { polje->setFocus(); });
        } else {
          osveziZaglavlje();
        }
      }
      break;
    case QEvent::MouseButtonPress:
      if (watched == m_statusPanel) CitajImeRacunara();
      break;
    case QEvent::MouseButtonDblClick:
      if (watched->objectName() == u"picObracun0") picObracun0_DblClick();
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

bool frmMain::kljuc(QObject* watched, QKeyEvent* event) {
  QTableView& grid = m_grid->grid();
  const bool uGridu = watched == &grid || grid.isAncestorOf(qobject_cast<QWidget*>(watched));
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // Enter moves on like Tab; in the grid an open cell editor first takes its value.
      QWidget* fokus = QApplication::focusWidget();
      if (fokus == nullptr) return true;
      // The synthetic Tab passes this filter again and kljuc leaves it alone, so it can't loop.
      // sendEvent returns when it is handled, hence the event on the stack.
      QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
      QCoreApplication::sendEvent(fokus, &tab);
      return true;
    }
    case Qt::Key_Escape: {
      // Esc in an open cell editor drops only the cell's entry.
      if (uGridu && watched != &grid && watched != grid.viewport()) return false;
      // On a cell whose typed value was not saved, Esc drops that value.
      if (uGridu && OdbaciNesacuvanoTekuce(grid)) return true;
      // A copy taken before Esc changes the data; the tests below rely on the state from before.
      const StanjeTekucegObracuna s = m_podaci.stanje();
      if (!s.imaTekuci && !s.dodavanje) {
        OmoguciKomande(false);
        return true;
      }
      OmoguciKomande(true);
      if (s.izmena) {
        m_podaci.Esc();
        m_cmdNovi->setText(QString::fromLatin1(kNoviObracun));
        m_cmdNovi->setToolTip(QString::fromLatin1(kNoviObracunSavet));
        osveziZaglavlje();
      }
      return true;
    }
    case Qt::Key_PageDown: {
      const bool uZaglavlju = std::find(m_txtObr.begin(), m_txtObr.end(), watched) != m_txtObr.end();
      // The button's caption serves as the state here: while it reads kUpisObracuna, Page Down
      // leads to the button instead of the grid.
      if (uZaglavlju && m_cmdNovi->text() == QLatin1String(kUpisObracuna)) {
        m_cmdNovi->setFocus();
        return true;
      }
      if (uGridu) return false;
      grid.setFocus();
      return true;
    }
    case Qt::Key_F11:
      // Outside the grid F11 is not used up and goes on to the widget.
      if (!uGridu) return false;
      IzborFonta(grid, true);
      m_grid->prenesiFont();
      return true;
    default:
      return false;
  }
}

}  // namespace orsek
