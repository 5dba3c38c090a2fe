#pragma once

// Long work started from a window (closing a run, filling a form, a backup)
// shows that it is working: a busy bar with what is being done, painted before
// the work starts and again at the work's safe points, and the command that
// started it disabled until it ends, so that it cannot be started twice.

#include "foundation/Napredak.h"
#include "foundation/TaktOsvezavanja.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class QObject;
class QProgressDialog;
class QWidget;

namespace orsek {

class RadUToku : public Napredak {
 public:
  /// Shows `opis` with a busy bar over `prozor` (alone when null) and the
  /// busy pointer, and disables `komande` (actions or widgets) until the
  /// object goes; the user's input waits meanwhile (the safe points do not
  /// read it) and the active window keeps its activation and focus.
  RadUToku(QWidget* prozor, const QString& opis, QList<QObject*> komande = {});
  ~RadUToku() override;
  RadUToku(const RadUToku&) = delete;
  RadUToku& operator=(const RadUToku&) = delete;

  /// Repaints the windows (user input stays queued): for the work's safe points.
  static void korak();

  /// Shows the step on the bar under what is being done, and repaints the
  /// windows when the whole percentage moved or a tenth of a second passed
  /// since the last time: often enough to answer, rarely enough for the
  /// work of a hundred thousand rows.
  void javi(int uradjeno, int ukupno, const QString& opis) override;

 private:
  std::unique_ptr<QProgressDialog> m_dijalog;
  QList<QPointer<QObject>> m_komande;
  QPointer<QWidget> m_aktivan;
  TaktOsvezavanja m_takt;
  int m_procenat = -1;
};

}  // namespace orsek
