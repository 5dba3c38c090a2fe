#!/usr/bin/env bash
# Builds Orsek with its tests (installing what they need) and runs every test,
# on SQLite and on a throw-away PostgreSQL cluster.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$top/scripts/setup.sh" test
cd "$top/build"
exec ctest --output-on-failure --parallel "$(nproc)"
