#include "dialogs/UklapanjeUEkran.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace orsek {
namespace {

/// The frame the desktop puts around a window. Before the window manager has
/// framed it the platform may not know it yet: the title bar is then taken
/// as the style draws one.
QMargins okvirProzora(const QWidget& prozor) {
  QMargins okvir;
  if (const QWindow* w = prozor.windowHandle()) okvir = w->frameMargins();
  // A window on the screen has the frame it shows.
  if (prozor.isVisible()) {
    const QRect sOkvirom = prozor.frameGeometry();
    const QRect bez = prozor.geometry();
    okvir = QMargins(std::max(okvir.left(), bez.left() - sOkvirom.left()),
                     std::max(okvir.top(), bez.top() - sOkvirom.top()),
                     std::max(okvir.right(), sOkvirom.right() - bez.right()),
                     std::max(okvir.bottom(), sOkvirom.bottom() - bez.bottom()));
  }
  const int naslov = prozor.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &prozor);
  okvir.setTop(std::max(okvir.top(), naslov));
  return okvir;
}

// Marks a window already placed at its first showing: a window shown again
// stays where the user left it.
constexpr const char* kSmesten = "orsek_smesten";

// The window a new one opens over: the window of its parent, else the window
// the user worked in when it was shown. The program's main window opens
// over none.
QWidget* otvorioGa(const QWidget& prozor) {
  if (qobject_cast<const QMainWindow*>(&prozor) != nullptr) return nullptr;
  const auto moze = [&prozor](QWidget* w) { return w != nullptr && w != &prozor && w->isVisible(); };
  if (prozor.parentWidget() != nullptr)
    return moze(prozor.parentWidget()->window()) ? prozor.parentWidget()->window() : nullptr;
  if (QWidget* aktivan = QApplication::activeWindow(); moze(aktivan)) return aktivan;
  // No window is active while none has the keyboard (the last one just
  // closed): the program's main window is where the user looks.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) != nullptr && moze(w)) return w;
  return nullptr;
}

class UklapanjeProzora : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* prozor = static_cast<QWidget*>(watched);
      if (prozor->isWindow()) {
        if (!prozor->property(kSmesten).toBool()) {
          prozor->setProperty(kSmesten, true);
          if (QWidget* otvorio = otvorioGa(*prozor)) CentrirajNad(*prozor, *otvorio);
        }
        UklopiUEkran(*prozor);
        // Once shown the window has its frame and its laid-out size: it is
        // fitted again by them.
        QTimer::singleShot(0, prozor, [prozor] { UklopiUEkran(*prozor); });
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void UklopiUEkran(QWidget& prozor) {
  const Qt::WindowType vrsta = prozor.windowType();
  if (!prozor.isWindow() || (vrsta != Qt::Window && vrsta != Qt::Dialog)) return;
  if (prozor.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  const QScreen* ekran = prozor.screen();
  if (ekran == nullptr) return;
  const QMargins okvir = okvirProzora(prozor);
  const QRect slobodno = ekran->availableGeometry().marginsRemoved(okvir);
  const QSize velicina = prozor.size().boundedTo(slobodno.size()).expandedTo(prozor.minimumSize());
  // Moved onto the free area, the left and top edges kept where it is too small.
  const QRect geometrija = prozor.geometry();
  const int levo = std::max(slobodno.left(), std::min(geometrija.left(), slobodno.right() + 1 - velicina.width()));
  const int vrh = std::max(slobodno.top(), std::min(geometrija.top(), slobodno.bottom() + 1 - velicina.height()));
  const QRect nova(QPoint(levo, vrh), velicina);
  if (nova != geometrija) prozor.setGeometry(nova);
}

void CentrirajNad(QWidget& prozor, const QWidget& otvorio) {
  const Qt::WindowType vrsta = prozor.windowType();
  if (!prozor.isWindow() || (vrsta != Qt::Window && vrsta != Qt::Dialog)) return;
  if (prozor.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  // The centres of the two windows with their frames; a window not yet
  // framed has the title bar the style draws.
  const QMargins okvir = okvirProzora(prozor);
  const QRect sOkvirom = QRect(QPoint(), prozor.size()).marginsAdded(okvir);
  const QPoint centar = otvorio.frameGeometry().center();
  const QRect nova(centar - sOkvirom.center(), prozor.size());
  if (nova != prozor.geometry()) prozor.setGeometry(nova);
}

void UklapajProzoreUEkran() {
  static bool ugradjeno = false;
  if (ugradjeno) return;
  ugradjeno = true;
  // On the application there is now, and on each one made later.
  qAddPreRoutine([] {
    QCoreApplication* aplikacija = QCoreApplication::instance();
    aplikacija->installEventFilter(new UklapanjeProzora(aplikacija));
  });
}

SadrzajSaKlizanjem::SadrzajSaKlizanjem(QWidget* sadrzaj, QWidget* roditelj) : QScrollArea(roditelj) {
  setFrameShape(QFrame::NoFrame);
  // Tab goes through the boxes inside; the area scrolls to the one it reaches.
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(true);
  setWidget(sadrzaj);
}

QSize SadrzajSaKlizanjem::sizeHint() const {
  // The whole content, with room for a scroll bar the window may still need.
  const QSize sadrzaj = widget() != nullptr ? widget()->sizeHint() : QSize();
  const int traka = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return sadrzaj + QSize(2 * frameWidth() + traka, 2 * frameWidth());
}

}  // namespace orsek
