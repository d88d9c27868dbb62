#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares ondrix (its defaults: 44100 Hz stereo, quick) with lame -b 128 -q 5
# on the same generated 10-minute 44.1 kHz stereo WAVE file, in one run:
# three alternating rounds, the best time of each, and Ondrix's peak memory.
# Usage: bench/ondrix_vs_lame.sh [SECONDS]   (default 600)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=build/bench-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DONDRIX_TESTS=OFF -DONDRIX_BENCH=OFF >/dev/null
cmake --build "$build" -j 8 --target ondrix ondrix_make_demo >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/src/app/cli/ondrix_make_demo" --tone "$seconds" "$work/tone.wav"
export XDG_CONFIG_HOME=$work/config

measure() { # label, command...: prints "seconds peak_kb"
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1
  cat "$work/time"
}

best_ondrix=; best_lame=; peak=0
for round in 1 2 3; do
  rm -f "$work/tone!.wav" "$work/lame.mp3"
  read -r t m < <(measure "$build/src/app/ondrix" --headless "$work/tone.wav")
  [ -s "$work/tone!.wav" ] || { echo "ondrix wrote no output" >&2; exit 1; }
  best_ondrix=$(awk -v a="${best_ondrix:-1e9}" -v b="$t" 'BEGIN{print (b<a)?b:a}')
  [ "$m" -gt "$peak" ] && peak=$m
  read -r t _ < <(measure lame --quiet -b 128 -q 5 "$work/tone.wav" "$work/lame.mp3")
  best_lame=$(awk -v a="${best_lame:-1e9}" -v b="$t" 'BEGIN{print (b<a)?b:a}')
done
awk -v o="$best_ondrix" -v l="$best_lame" -v p="$peak" -v s="$seconds" 'BEGIN{
  printf "%d s of 44.1 kHz stereo: ondrix %.2f s, lame -b 128 -q 5 %.2f s, ratio %.3f; ondrix peak memory %.1f MB\n",
         s, o, l, (l > 0 ? o / l : 0), p / 1024 }'
