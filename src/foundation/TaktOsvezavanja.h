#pragma once

// How often long work lets its window repaint: at the first step, and then
// when a tenth of a second has passed since the last time. Often enough for
// a window that answers, rarely enough that a hundred thousand steps do not
// spend their time on paints. The clock can be given, so that a test decides
// when the time has come.

#include <QElapsedTimer>

#include <functional>
#include <optional>

namespace orsek {

class TaktOsvezavanja {
 public:
  /// Milliseconds from any fixed point, growing.
  using Sat = std::function<qint64()>;
  static constexpr qint64 kRazmakMs = 100;

  /// On the monotonic clock of the machine, or on `sat` when one is given.
  explicit TaktOsvezavanja(Sat sat = {});

  /// True at the first call and whenever kRazmakMs have passed since the
  /// last call that was true.
  bool vreme();
  /// The next vreme() is true whatever the clock says.
  void odmah() { m_poslednji.reset(); }

 private:
  qint64 sada() const;

  Sat m_sat;
  QElapsedTimer m_masinski;
  std::optional<qint64> m_poslednji;
};

}  // namespace orsek
