#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Long files split over the processors, in one run against the peers, on
# generated 44.1 kHz stereo WAVE files (best of ROUNDS alternating rounds):
#  1. one 10-minute file: ondrix with its defaults against lame -b 128 -q 5,
#     and against ondrix --whole-files on N = 2, 4 and 8 processors chosen
#     with taskset (the split encoding's speed-up over one encoder);
#  2. one 10-minute file and nine 1-minute files against xargs -P N lame;
#  3. sixteen 1-minute files against xargs -P N lame;
# and Ondrix's peak memory, per worker (one per processor it may use).
# ondrix runs at --priority=5 (normal), like lame, so that a machine busy
# with other work does not starve it; the load average is printed.
# Usage: bench/split_vs_lame.sh [ROUNDS]   (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
processors=$(nproc)
build=build/bench-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DONDRIX_TESTS=OFF -DONDRIX_BENCH=OFF >/dev/null
cmake --build "$build" -j 4 --target ondrix ondrix_make_demo >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
demo=$build/src/app/cli/ondrix_make_demo
mkdir -p "$work/long" "$work/mixed" "$work/short" "$work/lame"
"$demo" --tone 600 "$work/long/long.wav"
cp "$work/long/long.wav" "$work/mixed/long.wav"
"$demo" --tone 60 "$work/short/take01.wav"
for i in $(seq -w 2 16); do cp "$work/short/take01.wav" "$work/short/take$i.wav"; done
for i in $(seq -w 1 9); do cp "$work/short/take01.wav" "$work/mixed/take$i.wav"; done
export XDG_CONFIG_HOME=$work/config

measure() { # command...: prints "seconds peak_kb"
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { tail -n 5 "$work/err" >&2; exit 1; }
  cat "$work/time"
}
min() { awk -v a="${1:-1e9}" -v b="$2" 'BEGIN{print (b<a)?b:a}'; }
declare -A peak  # kB, of each folder's runs with the split encoding
ondrix() { # folder, options...: sets t (seconds), keeps the peak memory
  local folder=$1 m
  shift
  rm -f "$work/$folder"/*'!.wav'
  read -r t m < <(measure $pin "$build/src/app/ondrix" --headless "$work/$folder/*.wav" --priority=5 "$@")
  [ $# -eq 0 ] && [ "$m" -gt "${peak[$folder]:-0}" ] && peak[$folder]=$m
  return 0
}
keep() { best[$1]=$(min "${best[$1]:-}" "$t"); } # name: the best time so far
lame_all() { # folder, processes: xargs -P lame over the folder's sources
  rm -f "$work"/lame/*.mp3
  find "$work/$1" -name '*.wav' ! -name '*!*' -print0 |
    xargs -0 -P "$2" -I{} sh -c 'lame --quiet -b 128 -q 5 "$1" "$2/$(basename "$1" .wav).mp3"' _ {} "$work/lame"
}
export -f lame_all
export work

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
pin=
declare -A best
for round in $(seq "$rounds"); do
  ondrix long; keep long
  ondrix long --whole-files; keep long_whole
  read -r t _ < <(measure lame --quiet -b 128 -q 5 "$work/long/long.wav" "$work/lame/long.mp3")
  keep long_lame
  ondrix mixed; keep mixed
  read -r t _ < <(measure bash -c "lame_all mixed $processors")
  keep mixed_lame
  ondrix short; keep short
  read -r t _ < <(measure bash -c "lame_all short $processors")
  keep short_lame
  for n in 2 4 8; do
    [ "$n" -le "$processors" ] || continue
    pin="taskset -c 0-$((n - 1))"
    ondrix long; keep "split$n"
    ondrix long --whole-files; keep "whole$n"
    pin=
  done
done

printf '44.1 kHz stereo, N = %d processors; load average %s before, %s after\n' \
  "$processors" "$load_before" "$(cut -d' ' -f1-3 /proc/loadavg)"
awk -v o="${best[long]}" -v w="${best[long_whole]}" -v l="${best[long_lame]}" 'BEGIN{
  printf "one 10-minute file: ondrix %.2f s, --whole-files %.2f s, lame -b 128 -q 5 %.2f s\n", o, w, l
  printf "  ondrix takes %.3f of lame'\''s time (goal 0.12 at most on 15 processors); %.2f times as fast as --whole-files\n", o / l, w / o }'
for n in 2 4 8; do
  [ -n "${best[split$n]:-}" ] || continue
  awk -v n="$n" -v s="${best[split$n]}" -v w="${best[whole$n]}" 'BEGIN{
    printf "  on %d processors (taskset): %.2f s against --whole-files %.2f s: %.2f times as fast (goal %.1f)\n", n, s, w, w / s, 0.8 * n }'
done
awk -v o="${best[mixed]}" -v x="${best[mixed_lame]}" -v n="$processors" 'BEGIN{
  printf "one 10-minute file and nine 1-minute files: ondrix %.2f s, xargs -P %d lame %.2f s: %.3f of its time (goal 0.5 at most)\n", o, n, x, o / x }'
awk -v o="${best[short]}" -v x="${best[short_lame]}" -v n="$processors" 'BEGIN{
  printf "sixteen 1-minute files: ondrix %.2f s, xargs -P %d lame %.2f s: %.3f of its time (goal 0.7 at most)\n", o, n, x, o / x }'
awk -v l="${peak[long]}" -v m="${peak[mixed]}" -v s="${peak[short]}" -v n="$processors" 'BEGIN{
  p = l; if (m > p) p = m; if (s > p) p = s
  printf "ondrix peak memory: 10 minutes %.1f MB, the ten files %.1f MB, the sixteen %.1f MB; at most %.2f MB per worker on %d processors (goal 8 MB at most)\n", l / 1024, m / 1024, s / 1024, p / 1024 / n, n }'
