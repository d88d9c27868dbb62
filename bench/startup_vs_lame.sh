#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The start-up of ondrix in the terminal against lame, in one run: a 1-second
# 44.1 kHz stereo WAVE file compressed by ondrix (its defaults) and by
# lame -b 128 -q 5, and ondrix --version, each 15 times, the three taking turns
# in an order that changes every round; the medians of wall time and peak
# memory. Then the peak memory of ondrix and of lame on a 10-minute file.
# Goals: ondrix at most 1.2 x lame's time on the 1-second file, at most 12 MB
# on the 10-minute one.
# Usage: bench/startup_vs_lame.sh [ROUNDS] [LONG_SECONDS]   (default 15, 600)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-15}
long_seconds=${2:-600}
build=build/bench-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DONDRIX_TESTS=OFF -DONDRIX_BENCH=ON >/dev/null
cmake --build "$build" -j 4 --target ondrix ondrix_make_demo bench_run_peak >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/src/app/cli/ondrix_make_demo" --tone 1 "$work/short.wav"
"$build/src/app/cli/ondrix_make_demo" --tone "$long_seconds" "$work/long.wav"
export XDG_CONFIG_HOME=$work/config
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
ondrix=$build/src/app/ondrix
run_peak=$build/bench/bench_run_peak

# One measured run of a kind: appends "seconds kB" to $work/<kind>.
run() {
  case $1 in
    ondrix)
      rm -f "$work/short!.wav"
      "$run_peak" "$ondrix" "$work/short.wav" >>"$work/ondrix"
      [ -s "$work/short!.wav" ] || { echo "ondrix wrote no output" >&2; exit 1; } ;;
    version) "$run_peak" "$ondrix" --version >>"$work/version" ;;
    lame) "$run_peak" lame --quiet -b 128 -q 5 "$work/short.wav" "$work/lame.mp3" >>"$work/lame" ;;
  esac
}
orders=("ondrix version lame" "lame ondrix version" "version lame ondrix")
for ((round = 0; round < rounds; ++round)); do
  for kind in ${orders[round % 3]}; do run "$kind"; done
done
median() { # file, column: the median of that column
  sort -g -k"$2" "$1" | awk -v c="$2" '{v[NR] = $c} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
o_t=$(median "$work/ondrix" 1) o_m=$(median "$work/ondrix" 2)
v_t=$(median "$work/version" 1) v_m=$(median "$work/version" 2)
l_t=$(median "$work/lame" 1) l_m=$(median "$work/lame" 2)

rm -f "$work/long!.wav"
read -r long_t long_m < <("$run_peak" "$ondrix" "$work/long.wav")
read -r lame_long_t lame_long_m < <("$run_peak" lame --quiet -b 128 -q 5 "$work/long.wav" "$work/lame.mp3")

awk -v r="$rounds" -v ot="$o_t" -v om="$o_m" -v vt="$v_t" -v vm="$v_m" -v lt="$l_t" -v lm="$l_m" \
    -v s="$long_seconds" -v Lt="$long_t" -v Lm="$long_m" -v Mt="$lame_long_t" -v Mm="$lame_long_m" 'BEGIN {
  printf "1 s of 44.1 kHz stereo, median of %d alternating runs:\n", r
  printf "  ondrix           %6.1f ms  %5.1f MB\n", ot * 1000, om / 1024
  printf "  ondrix --version %6.1f ms  %5.1f MB\n", vt * 1000, vm / 1024
  printf "  lame -b 128 -q 5 %6.1f ms  %5.1f MB\n", lt * 1000, lm / 1024
  printf "  ratio ondrix / lame %.2f (goal at most 1.2)\n", (lt > 0 ? ot / lt : 0)
  printf "%d s of 44.1 kHz stereo: ondrix %.2f s, peak %.1f MB (goal at most 12 MB); lame %.2f s, peak %.1f MB\n",
         s, Lt, Lm / 1024, Mt, Mm / 1024
}'
