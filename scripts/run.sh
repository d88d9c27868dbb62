#!/usr/bin/env bash
# Installs what is missing, builds Ondrix and runs it. Given arguments, they go
# to ondrix unchanged. Given nothing, it makes a small demo folder of generated
# audio in a few layouts and compresses it in the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DONDRIX_TESTS=OFF -DONDRIX_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target ondrix ondrix_make_demo >/dev/null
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
