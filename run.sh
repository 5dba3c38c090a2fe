#!/usr/bin/env bash
# Builds Orsek (installing what it needs), makes the demo company on the first
# run, and starts Orsek on it.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$top/scripts/setup.sh" run
# The demo data folder and company, made on the first run only.
"$top/build/src/orsek_demo"
exec "$top/build/src/orsek" "$@"
