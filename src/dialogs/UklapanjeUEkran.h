#pragma once

// Every window of the program over the window that opened it, where the user
// looks, and on the screen it opens on: a window asks for the size its content
// needs, and is given no more than the screen's free
// area, title bar and frame included; content that needs more scrolls.

#include <QScrollArea>
#include <QSize>

class QWidget;

namespace orsek {

/// Fits a window, its frame and title bar included, into the free area of
/// its screen: no larger than that area (nor smaller than the window's own
/// minimum) and moved onto it. Windows inside others, pop-ups and maximised,
/// full-screen or minimised windows are left as they are.
void UklopiUEkran(QWidget& prozor);

/// Puts a window, its frame included, with its centre on the centre of the
/// window `otvorio` that opened it. Windows inside others, pop-ups and
/// maximised, full-screen or minimised windows are left as they are.
void CentrirajNad(QWidget& prozor, const QWidget& otvorio);

/// Puts every window of the program over the window that opened it the
/// first time it is shown (CentrirajNad: over its parent's window, else over
/// the active window), and fits it to its screen (UklopiUEkran) each time it
/// is shown, on the application there is and on any made later. Later calls
/// do nothing.
void UklapajProzoreUEkran();

/// The content of a window that is taller or wider than a small screen: the
/// window asks for the content's whole size, and the content scrolls where
/// the screen gives the window less.
class SadrzajSaKlizanjem : public QScrollArea {
 public:
  explicit SadrzajSaKlizanjem(QWidget* sadrzaj, QWidget* roditelj = nullptr);
  QSize sizeHint() const override;
};

}  // namespace orsek
