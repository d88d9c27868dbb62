#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Ondrix and runs it. Given arguments, they go
# to ondrix unchanged. Given nothing, it makes a small demo folder of generated
# audio in a few layouts and compresses it in the terminal.
#
# Without a display (or with --headless) only the terminal's packages are
# installed and the windows' module is built only if Qt 6 is already there;
# with a display the windows' packages come too.
set -euo pipefail
cd "$(dirname "$0")/.."
groups=(terminal)
if [ $# -gt 0 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  groups+=(windows)
  for arg in "$@"; do [ "$arg" = "--" ] && break; [ "$arg" = "--headless" ] && groups=(terminal); done
fi
scripts/install-deps.sh "${groups[@]}"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DONDRIX_TESTS=OFF -DONDRIX_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target all >/dev/null
if [ $# -eq 0 ]; then
  demo=$PWD/build/demo
  rm -rf "$demo"
  build/release/src/app/cli/ondrix_make_demo "$demo"
  mkdir -p "$demo/out"
  echo "Demo sources: $demo" >&2
  status=0
  build/release/src/app/ondrix --headless "$demo/*.wav" --outputboth --dest="$demo/out" || status=$?
  echo "Compressed into $demo/out (MP3 in WAVE: *.wav, raw MP3: *!s.mp3):" >&2
  ls -l "$demo/out" >&2 || true
  exit $status
fi
exec build/release/src/app/ondrix "$@"
