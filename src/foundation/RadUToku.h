#pragma once

// Long work started from a window (closing a run, filling a form, a backup)
// shows that it is working: a busy bar with what is being done, painted before
// the work starts and again at the work's safe points, and the command that
// started it disabled until it ends, so that it cannot be started twice.

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class QObject;
class QProgressDialog;
class QWidget;

namespace orsek {

class RadUToku {
 public:
  /// Shows `opis` with a busy bar over `prozor` (alone when null) and the
  /// busy pointer, and disables `komande` (actions or widgets) until the
  /// object goes; the user's input waits meanwhile (the safe points do not
  /// read it) and the active window keeps its activation and focus.
  RadUToku(QWidget* prozor, const QString& opis, QList<QObject*> komande = {});
  ~RadUToku();
  RadUToku(const RadUToku&) = delete;
  RadUToku& operator=(const RadUToku&) = delete;

  /// Repaints the windows (user input stays queued): for the work's safe points.
  static void korak();

 private:
  std::unique_ptr<QProgressDialog> m_dijalog;
  QList<QPointer<QObject>> m_komande;
  QPointer<QWidget> m_aktivan;
};

}  // namespace orsek
