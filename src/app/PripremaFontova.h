#pragma once

#include <thread>

namespace orsek {

/// Loads the system's font configuration on a thread of its own. Qt loads it
/// at the first text it measures (the splash window's), and loading it takes
/// about as long as making the application: made just before the
/// application, this lets the two go at once. The configuration is one for
/// the whole process, whichever thread loaded it.
class PripremaFontova {
 public:
  PripremaFontova();
  PripremaFontova(const PripremaFontova&) = delete;
  PripremaFontova& operator=(const PripremaFontova&) = delete;

  /// Waits until the configuration is loaded; a text measured before that
  /// would load it a second time. Waiting again returns at once.
  void sacekaj();

 private:
  std::jthread m_nit;
};

}  // namespace orsek
