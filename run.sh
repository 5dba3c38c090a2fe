#!/usr/bin/env bash
# Builds Orsek (installing what it needs) and starts it on the demo company.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$top/scripts/setup.sh" run
exec "$top/build/src/orsek" "$@"
