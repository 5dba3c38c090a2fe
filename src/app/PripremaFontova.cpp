/*
 * Starts fontconfig's FcInit on a thread, which sacekaj joins at most once.
 */
#include "app/PripremaFontova.h"

#include <fontconfig/fontconfig.h>

namespace orsek {

PripremaFontova::PripremaFontova() : m_nit([] { FcInit(); }) {}

void PripremaFontova::sacekaj() {
  if (m_nit.joinable()) m_nit.join();
}

}  // namespace orsek
