#!/usr/bin/env bash
# Installs what is missing, builds Ondrix and runs it. Given arguments, they go
# to ondrix unchanged.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DONDRIX_TESTS=OFF -DONDRIX_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target ondrix >/dev/null
if [ $# -eq 0 ]; then
  exec build/release/src/app/ondrix --version
fi
exec build/release/src/app/ondrix "$@"
