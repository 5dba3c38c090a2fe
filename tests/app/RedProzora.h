#pragma once

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace orsek::test {

// The modal windows a command brings up, met in order: each step acts on the
// next modal window of its kind once that is up. An action runs from the
// event loop, not inside the watch, so that the windows it opens are
// watched too; a window nobody expected is closed after a while, so that
// no test hangs on one.
class RedProzora {
 public:
  template <typename W>
  void zatim(std::function<void(W&)> korak) {
    m_koraci.push_back([korak](QWidget* w) {
      W* prozor = qobject_cast<W*>(w);
      if (prozor == nullptr) return false;
      QTimer::singleShot(0, prozor, [prozor, korak] { korak(*prozor); });
      return true;
    });
  }
  void pokreni() {
    QObject::connect(&m_sat, &QTimer::timeout, [this] {
      QWidget* modalni = QApplication::activeModalWidget();
      if (modalni == nullptr || modalni == m_poslednji || !modalni->isActiveWindow()) return;
      if (m_sledeci < m_koraci.size() && m_koraci[m_sledeci](modalni)) {
        m_poslednji = modalni;
        ++m_sledeci;
      } else if (++m_cekanja > 500) {
        QStringList tekst;
        for (const QLabel* natpis : modalni->findChildren<QLabel*>()) tekst << natpis->text();
        ADD_FAILURE() << "an unexpected window: " << modalni->metaObject()->className() << ": "
                      << tekst.join(u'|').toStdString();
        modalni->close();
      }
    });
    m_sat.start(10);
  }
  bool prosli() const { return m_sledeci == m_koraci.size(); }

 private:
  std::vector<std::function<bool(QWidget*)>> m_koraci;
  size_t m_sledeci = 0;
  int m_cekanja = 0;
  QPointer<QWidget> m_poslednji;
  QTimer m_sat;
};

}  // namespace orsek::test
