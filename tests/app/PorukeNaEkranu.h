#pragma once

// The program's own message boxes answered as a user answers them, with the
// keyboard or the window's close box, in the order a command shows them.

#include "dialogs/MsgBoxYu.h"

#include <QApplication>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace orsek::test {

/// Each expected box, known by the start of its text, gets its answer once
/// it is the active modal window. The watch looks again each time the event loop
/// turns, so it finds a box as soon as the box waits for the user, however
/// slow the machine; it never waits for a time. A box nobody expected fails
/// the test and gets Esc, so that no test hangs on it. The watch ends with
/// the object.
class PorukeNaEkranu {
 public:
  using Odgovor = std::function<void(MsgBoxYu&)>;

  /// A key pressed where the keyboard is: on the box's focused button, or on
  /// the box itself.
  static Odgovor taster(Qt::Key taster) {
    return [taster](MsgBoxYu& box) {
      QWidget* fokus = QApplication::focusWidget();
      QTest::keyClick(fokus != nullptr && box.isAncestorOf(fokus) ? fokus : &box, taster);
    };
  }
  /// The window's close box, which asks the window to close as the window
  /// system does.
  static Odgovor zatvori() {
    return [](MsgBoxYu& box) { box.close(); };
  }

  /// The next box starts with `pocetak` and gets `odgovor`.
  void zatim(const QString& pocetak, Odgovor odgovor) { m_koraci.push_back({pocetak, std::move(odgovor)}); }

  /// Starts the watch; the boxes come while a command runs.
  void pokreni() {
    QTimer::singleShot(0, &m_kontekst, [this] { pogledaj(); });
  }

  /// Every expected box came and was answered.
  bool prosle() const { return m_sledeci == m_koraci.size(); }
  /// The texts of the boxes met, in order.
  const QStringList& vidjene() const { return m_vidjene; }

 private:
  struct Korak {
    QString pocetak;
    Odgovor odgovor;
  };

  void pogledaj() {
    auto* box = qobject_cast<MsgBoxYu*>(QApplication::activeModalWidget());
    // The keyboard is the box's once the window system has made it the
    // active window.
    if (box != nullptr && box->isVisible() && box->isActiveWindow() && box != m_poslednja) {
      // A box is made anew for each question and may take the address of
      // the one before: the guard forgets a box once it is gone.
      m_poslednja = box;
      const QLabel* tekst = box->findChild<QLabel*>(QStringLiteral("lblPrompt"));
      const QString procitano = tekst != nullptr ? tekst->text() : QString();
      m_vidjene << procitano;
      if (m_sledeci < m_koraci.size() && procitano.startsWith(m_koraci[m_sledeci].pocetak)) {
        m_koraci[m_sledeci++].odgovor(*box);
      } else {
        ADD_FAILURE() << "an unexpected message: " << procitano.toStdString();
        taster(Qt::Key_Escape)(*box);
      }
      if (m_poslednja && m_poslednja->isVisible()) {
        ADD_FAILURE() << "the message stayed open: " << procitano.toStdString();
        m_poslednja->done(0);
      }
    }
    QTimer::singleShot(0, &m_kontekst, [this] { pogledaj(); });
  }

  std::vector<Korak> m_koraci;
  size_t m_sledeci = 0;
  QStringList m_vidjene;
  QPointer<MsgBoxYu> m_poslednja;
  QObject m_kontekst;
};

}  // namespace orsek::test
