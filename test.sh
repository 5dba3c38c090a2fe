#!/usr/bin/env bash
# Builds Orsek with its tests (installing what they need) and runs every test,
# on SQLite and on a throw-away PostgreSQL cluster.
# "./test.sh --sanitize" does the same in build-san/ with AddressSanitizer and
# UndefinedBehaviorSanitizer; the first report of either fails the test.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ "${1:-}" = --sanitize ]; then
  # Set before the build too: the build lists each test program's tests.
  export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$top/tests/sanitizer/lsan.supp:print_suppressions=0"
  "$top/scripts/setup.sh" sanitize
  cd "$top/build-san"
else
  "$top/scripts/setup.sh" test
  cd "$top/build"
fi
exec ctest --output-on-failure --parallel "$(nproc)"
