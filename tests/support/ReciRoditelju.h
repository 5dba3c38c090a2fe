#pragma once
// What a child process of a test tells its parent: one line on its standard
// output, flushed at once so the parent reads it while the child goes on.
#include <QString>

#include <cstdio>

namespace orsek::test {

inline void reci(const char* tekst) {
  std::fputs(tekst, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

inline void reci(const QString& tekst) {
  reci(tekst.toUtf8().constData());
}

}  // namespace orsek::test
