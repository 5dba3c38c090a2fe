#pragma once

// How far long work has come. The builders of tables and files work without
// a window: they tell the steps they have done to a receiver the window
// gives them (a progress bar that also keeps the window painted), or to
// nobody. Work that can be stopped asks the same receiver whether the user
// wants it stopped, at the points where it can stop cleanly.

#include <QString>

#include <algorithm>

namespace orsek {

class Napredak {
 public:
  virtual ~Napredak() = default;
  /// `uradjeno` of `ukupno` steps are done of the work `opis` names.
  virtual void javi(int uradjeno, int ukupno, const QString& opis) = 0;
  /// Whether the user asked the work to stop; a receiver without a Stop
  /// button never does.
  virtual bool trazenPrekid() { return false; }
  /// The same, asked from inside a long statement of the work, which the
  /// answer true ends at once (the work then ends as stopped). A window
  /// keeps answering meanwhile, as at a step.
  virtual bool trazenPrekidTokomNaredbe() { return trazenPrekid(); }
};

/// Tells the step to `napredak` when there is one.
inline void JaviNapredak(Napredak* napredak, int uradjeno, int ukupno, const QString& opis) {
  if (napredak != nullptr) napredak->javi(uradjeno, ukupno, opis);
}

/// Whether the user asked the work told to `napredak` to stop.
inline bool TrazenPrekid(Napredak* napredak) {
  return napredak != nullptr && napredak->trazenPrekid();
}

/// One part of longer work told on the bar of the whole: the part's steps,
/// `uradjeno` of `ukupno`, stand between steps `od` and `doKoraka` of the
/// whole's `ukupnoCeline`, so that the bar moves forward through the parts
/// whatever each counts. The Stop is the whole's.
class DeoNapretka : public Napredak {
 public:
  /// Tells `celina` (none: nobody).
  DeoNapretka(Napredak* celina, int od, int doKoraka, int ukupnoCeline)
      : m_celina(celina), m_od(od), m_do(doKoraka), m_ukupno(ukupnoCeline) {}

  void javi(int uradjeno, int ukupno, const QString& opis) override {
    if (ukupno <= 0) return;
    const qint64 deo = static_cast<qint64>(m_do - m_od) * std::clamp(uradjeno, 0, ukupno) / ukupno;
    JaviNapredak(m_celina, m_od + static_cast<int>(deo), m_ukupno, opis);
  }
  bool trazenPrekid() override { return TrazenPrekid(m_celina); }
  bool trazenPrekidTokomNaredbe() override { return m_celina != nullptr && m_celina->trazenPrekidTokomNaredbe(); }

 private:
  Napredak* m_celina;
  int m_od, m_do, m_ukupno;
};

}  // namespace orsek
