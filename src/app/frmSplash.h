#pragma once

#include <QDialog>
#include <QString>

#include <chrono>

class QFrame;
class QLabel;
class QTimer;

namespace orsek {

/// The window with the program's name, description and version: the splash
/// window of start-up and the About window of the system menu. It has no
/// title bar and is not shown in the task bar. A click or a double click on
/// its own surface hides and unloads it (the window deletes itself); a mouse
/// button released over its frame only hides it. Its banner, labels and the
/// box that holds them do nothing when clicked. Callers show it modeless and
/// unload it themselves; hold it in a QPointer, since a click may have
/// unloaded it already.
class frmSplash : public QDialog {
  Q_OBJECT

 public:
  explicit frmSplash(QWidget* parent = nullptr);

  /// "Verzija " and the program's major, minor and revision numbers.
  static QString tekstVerzije();
  /// The program's description as its version information gives it.
  static QString opisPrograma();

  /// The About window of the system menu: shown, painted once, then kept for
  /// `trajanje` while the program does not react (clicks meanwhile do not
  /// shorten it), then unloaded.
  static void Prikaz(std::chrono::milliseconds trajanje = std::chrono::seconds(5));

  /// Paints the window at once, unless it has been painted since it was
  /// last shown: a busy start-up leaves no moment for the paint it waits for.
  void naslikajAkoNije();

 protected:
  void showEvent(QShowEvent* dogadjaj) override;
  void paintEvent(QPaintEvent* dogadjaj) override;
  void mouseReleaseEvent(QMouseEvent* dogadjaj) override;
  void mouseDoubleClickEvent(QMouseEvent* dogadjaj) override;
  bool eventFilter(QObject* objekat, QEvent* dogadjaj) override;

 private:
  void osvezi();
  void ukloni();

  QTimer* m_Timer1 = nullptr;
  QFrame* m_fraMainFrame = nullptr;
  QLabel* m_lblVersion = nullptr;
  QLabel* m_lblComments = nullptr;
  bool m_naslikan = false;
};

}  // namespace orsek
