#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Ondrix and runs the whole test suite three times: a normal build,
# AddressSanitizer with UndefinedBehaviorSanitizer, and ThreadSanitizer (the
# tests labelled "tsan": synchronisation, FIFO, thread streams). It builds
# everything once more with clang, then the Debian packages, and the fuzz
# targets run for a while each.
# Warnings are errors here. Any failure fails the command.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${ONDRIX_FUZZ_SECONDS:-60}
export QT_QPA_PLATFORM=offscreen
# Whatever the tests and the libraries they load leave in the temporary
# folder (Qt's runtime folder, PulseAudio's) goes with this one at the end;
# the tests never touch the user's own settings.
scratch=$(mktemp -d -t ondrix-tests.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"  # a test runs the program as another user in a folder of its own here
export TMPDIR=$scratch
export XDG_CONFIG_HOME=${XDG_CONFIG_HOME_FOR_TESTS:-$scratch/config}
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

timed() {
  local name=$1; shift
  local start=$SECONDS
  "$@"
  echo "== $name took $((SECONDS - start)) s" >&2
}

build() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDRIX_WERROR=ON "$@" >/dev/null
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

# The program, the tests and the benchmarks with the newest clang Debian has.
clang_build() {
  CXX=clang++-19 build build/clang -DONDRIX_BENCH=ON
}

# The Debian packages, built from a copy of the tree as a packager would,
# and checked by lintian.
packages() {
  local tree=$scratch/package/ondrix
  mkdir -p "$tree"
  git ls-files -z --cached --others --exclude-standard | tar -c --null -T - | tar -x -C "$tree"
  (cd "$tree" && dpkg-buildpackage -us -uc -b -j"$jobs" >"$scratch/package/build.log" 2>&1) ||
    { tail -n 40 "$scratch/package/build.log"; return 1; }
  lintian --fail-on error "$scratch"/package/*.changes
  ls -l "$scratch"/package/*.deb
}

fuzz() {
  CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDRIX_WERROR=ON -DONDRIX_FUZZ=ON -DONDRIX_BENCH=OFF >/dev/null
  cmake --build build/fuzz -j "$jobs" --target fuzz_all
  local found=0
  # The fuzz targets run outside the program's folder, where the module is.
  export ONDRIX_DECODER_MODULE=$PWD/build/fuzz/src/app/libondrix_avcodec.so
  for target in build/fuzz/tests/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    found=1
    local corpus=build/fuzz/tests/fuzz/corpus-$(basename "$target")
    mkdir -p "$corpus"
    # Inputs that once found a fault run first, every time. A run that ends
    # well is one line; one that finds a fault shows the fuzzer's report.
    local log=build/fuzz/tests/fuzz/$(basename "$target").log
    if "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 "$corpus" \
      build/fuzz/tests/fuzz/seeds tests/fuzz/regressions >"$log" 2>&1; then
      echo "$(basename "$target"): $(grep -m1 '^Done' "$log" || tail -n 1 "$log")"
    else
      sed -n '/^==[0-9]*==/,$p' "$log" | head -n 80
      echo "$(basename "$target") found a fault; its whole output: $log" >&2
      return 1
    fi
  done
  [ $found -eq 1 ] || echo "no fuzz targets built" >&2
}

timed "normal build and tests" normal
timed "address and undefined sanitizer build and tests" asan
timed "thread sanitizer build and tests" tsan
timed "clang build" clang_build
timed "Debian packages" packages
timed "fuzzing" fuzz
echo "All tests passed."
