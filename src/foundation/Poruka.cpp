/*
 * Hands a message to the window function held by DostupniProzori(), or without one prints it and
 * answers 0.
 */
#include "foundation/Poruka.h"

#include "foundation/ProzoriTemelja.h"

#include <cstdio>

namespace orsek {

int Poruka(const QString& prompt, int style, const QString& title, const QString& captions) {
  if (DostupniProzori().pitanje) return DostupniProzori().pitanje(prompt, style, title, captions);
  std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(title), qUtf8Printable(prompt));
  return 0;
}

}  // namespace orsek
