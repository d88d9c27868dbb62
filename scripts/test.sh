#!/usr/bin/env bash
# Builds Ondrix and runs the whole test suite three times: a normal build,
# AddressSanitizer with UndefinedBehaviorSanitizer, and ThreadSanitizer (the
# tests labelled "tsan": synchronisation, FIFO, thread streams). Then the
# fuzz targets run for a while each. Any failure fails the command.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${ONDRIX_FUZZ_SECONDS:-60}
export QT_QPA_PLATFORM=offscreen
# Tests never touch the user's own settings.
export XDG_CONFIG_HOME=${XDG_CONFIG_HOME_FOR_TESTS:-$(mktemp -d)}

timed() {
  local name=$1; shift
  local start=$SECONDS
  "$@"
  echo "== $name took $((SECONDS - start)) s" >&2
}

build() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

normal() {
  build build/test -DONDRIX_BENCH=ON
  ctest --test-dir build/test -j "$jobs" --output-on-failure
}

asan() {
  build build/asan -DONDRIX_SANITIZE=address,undefined -DONDRIX_BENCH=OFF
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan -j "$jobs" --output-on-failure
}

tsan() {
  build build/tsan -DONDRIX_SANITIZE=thread -DONDRIX_BENCH=OFF
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build/tsan -j "$jobs" -L tsan --output-on-failure
}

fuzz() {
  CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDRIX_FUZZ=ON -DONDRIX_BENCH=OFF >/dev/null
  cmake --build build/fuzz -j "$jobs" --target fuzz_all
  local found=0
  for target in build/fuzz/tests/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    found=1
    local corpus=build/fuzz/tests/fuzz/corpus-$(basename "$target")
    mkdir -p "$corpus"
    # Inputs that once found a fault run first, every time.
    "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 "$corpus" \
      build/fuzz/tests/fuzz/seeds tests/fuzz/regressions 2>&1 | tail -n 5
  done
  [ $found -eq 1 ] || echo "no fuzz targets built" >&2
}

timed "normal build and tests" normal
timed "address and undefined sanitizer build and tests" asan
timed "thread sanitizer build and tests" tsan
timed "fuzzing" fuzz
echo "All tests passed."
