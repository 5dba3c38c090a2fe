#pragma once

// Long work started from a window (closing a run, filling a form, a backup)
// shows that it is working: a busy bar with what is being done, painted before
// the work starts and again at the work's safe points, and the command that
// started it disabled until it ends, so that it cannot be started twice.
// Work that can be stopped shows a Stop button as well: the bar then holds
// the program's input to itself, and the click reaches the work at its next
// step.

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

/// The caption of the button that stops work under way.
inline const QString kDugmePrekida = QStringLiteral("Prekini");

class RadUToku : public Napredak {
 public:
  enum class Prekid {
    Ne,       ///< the work runs to its end
    Dugmetom  ///< a Stop button asks the work to stop
  };

  /// Shows `opis` with a busy bar over `prozor` (alone when null) and the
  /// busy pointer, and disables `komande` (actions or widgets) until the
  /// object goes; the user's input waits meanwhile (the safe points do not
  /// read it) and the active window keeps its activation and focus. With a
  /// Stop button the bar is modal instead: the safe points read the input,
  /// which reaches the bar alone.
  RadUToku(QWidget* prozor, const QString& opis, QList<QObject*> komande = {}, Prekid prekid = Prekid::Ne);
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

  /// Whether Stop was pressed; a tenth of a second after the last time the
  /// windows are repainted and the Stop button's click let in here too.
  bool trazenPrekid() override;

  /// Whether Stop was pressed, asked from inside a statement: the windows
  /// are not repainted nor any input let in there, since a window painted
  /// then could ask the statement's own connection for its rows, which a
  /// statement under way does not allow. A Stop let in at the last safe
  /// point ends the statement at once.
  bool trazenPrekidTokomNaredbe() override;

 private:
  /// Puts the last step told on the bar.
  void prikazi();
  /// The safe point's repaint, with the Stop button's input when there is one.
  void osvezi();

  std::unique_ptr<QProgressDialog> m_dijalog;
  QList<QPointer<QObject>> m_komande;
  QPointer<QWidget> m_aktivan;
  TaktOsvezavanja m_takt;
  int m_procenat = -1;
  int m_uradjeno = 0;
  int m_ukupno = 0;
  QString m_opis;
  bool m_prekid = false;
};

}  // namespace orsek
