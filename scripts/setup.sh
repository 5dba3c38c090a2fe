#!/usr/bin/env bash
# Installs what is missing from Debian's packages (postgresql-client among
# them: the office's backup runs its pg_dump), then configures and builds
# Orsek in build/. Used by run.sh and test.sh: "setup.sh run" or "setup.sh test";
# "setup.sh sanitize" builds the tests with the sanitizers in build-san/.
set -euo pipefail

profile="${1:-run}"
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev
          libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc libsodium-dev libsqlite3-dev libpq-dev libxlsxwriter-dev libzip-dev
          libfontconfig-dev
          fonts-dejavu-core postgresql-client qt6-translations-l10n)
if [ "$profile" != run ]; then
  packages+=(libgtest-dev libgmock-dev postgresql libsqliteodbc poppler-utils libreoffice-calc-nogui libxml2-utils)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build="$top/build"
options=()
if [ "$profile" = sanitize ]; then
  build="$top/build-san"
  options+=(-DORSEK_SANITIZE=ON)
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
fi
if [ "$profile" != run ]; then
  cmake --build "$build" --parallel
else
  # Starting the program needs only the program and the demo maker, not the tests.
  cmake --build "$build" --parallel --target orsek orsek_demo
fi
