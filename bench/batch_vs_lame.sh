#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A batch on every processor: ondrix (its defaults: 44100 Hz stereo, quick,
# one file per processor) against lame -b 128 -q 5 run on the files one after
# another and against xargs -P N lame -b 128 -q 5 (N the processors this
# script may use), over the same generated one-minute 44.1 kHz stereo WAVE
# files, in one run: three alternating rounds, the best time of each, the
# ratios, and Ondrix's peak memory and processor use. Ondrix's default priority
# is idle, which yields to every other program: on a machine busy with other
# work it is measured at normal priority (--priority=5) too, and the load
# average is printed before and after.
# Usage: bench/batch_vs_lame.sh [FILES [SECONDS]]   (default 16 files of 60 s)
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-16}
seconds=${2:-60}
processors=$(nproc)  # the affinity mask, as ondrix counts it
build=build/bench-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DONDRIX_TESTS=OFF -DONDRIX_BENCH=OFF >/dev/null
cmake --build "$build" -j 4 --target ondrix ondrix_make_demo >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/lame"
for i in $(seq -w 1 "$files"); do
  "$build/src/app/cli/ondrix_make_demo" --tone "$seconds" "$work/in/take$i.wav"
done
export XDG_CONFIG_HOME=$work/config

measure() { # command...: prints "seconds peak_kb cpu_percent"
  /usr/bin/time -f "%e %M %P" -o "$work/time" "$@" >/dev/null 2>"$work/err"
  cat "$work/time"
}
sources() { find "$work/in" -name 'take??.wav' -print0 | sort -z; }
lame_one_after_another() {
  sources | xargs -0 -I{} sh -c 'lame --quiet -b 128 -q 5 "$1" "$2/$(basename "$1" .wav).mp3"' _ {} "$work/lame"
}
lame_side_by_side() {
  sources | xargs -0 -P "$processors" -I{} \
    sh -c 'lame --quiet -b 128 -q 5 "$1" "$2/$(basename "$1" .wav).mp3"' _ {} "$work/lame"
}
export -f sources lame_one_after_another lame_side_by_side
export work processors
min() { awk -v a="${1:-1e9}" -v b="$2" 'BEGIN{print (b<a)?b:a}'; }

ondrix_round() { # options...: sets t, m and c (seconds, peak kB, processor %) once every output is there
  rm -f "$work"/in/*'!.wav'
  read -r t m c < <(measure "$build/src/app/ondrix" --headless "$work/in/take*.wav" "$@")
  local written
  written=$(find "$work/in" -name '*!.wav' | wc -l)
  if [ "$written" -ne "$files" ]; then
    echo "ondrix $* wrote $written of $files outputs:" >&2
    tail -n 5 "$work/err" >&2
    exit 1
  fi
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
best_ondrix=; best_normal=; best_serial=; best_parallel=; peak=0; cpu=0; cpu_normal=0
for round in 1 2 3; do
  rm -f "$work"/lame/*.mp3
  ondrix_round
  best_ondrix=$(min "$best_ondrix" "$t")
  [ "$m" -gt "$peak" ] && peak=$m
  [ "${c%\%}" -gt "$cpu" ] && cpu=${c%\%}
  ondrix_round --priority=5
  best_normal=$(min "$best_normal" "$t")
  [ "$m" -gt "$peak" ] && peak=$m
  [ "${c%\%}" -gt "$cpu_normal" ] && cpu_normal=${c%\%}
  read -r t _ _ < <(measure bash -c lame_one_after_another)
  best_serial=$(min "$best_serial" "$t")
  rm -f "$work"/lame/*.mp3
  read -r t _ _ < <(measure bash -c lame_side_by_side)
  [ "$(find "$work/lame" -name '*.mp3' | wc -l)" -eq "$files" ] || { echo "lame did not write every output" >&2; exit 1; }
  best_parallel=$(min "$best_parallel" "$t")
done
workers=$(( files < processors ? files : processors ))
awk -v o="$best_ondrix" -v q="$best_normal" -v s="$best_serial" -v x="$best_parallel" -v p="$peak" \
    -v n="$processors" -v f="$files" -v d="$seconds" -v w="$workers" -v c="$cpu" -v cq="$cpu_normal" \
    -v lb="$load_before" -v la="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN{
  printf "%d files of %d s, 44.1 kHz stereo, N = %d processors (%d workers); load average %s before, %s after\n", f, d, n, w, lb, la
  printf "  ondrix %.2f s (%d %% of a processor); lame one after another %.2f s; xargs -P %d lame %.2f s\n", o, c, s, n, x
  printf "  ondrix is %.2f times as fast as lame one after another (goal %.1f)\n", (o > 0 ? s / o : 0), 0.8 * n
  printf "  ondrix takes %.3f of the time of xargs -P %d lame (goal 0.95 at most)\n", (x > 0 ? o / x : 0), n
  printf "  at normal priority (--priority=5): %.2f s (%d %%), %.2f times lame one after another, %.3f of xargs -P %d lame\n", q, cq, (q > 0 ? s / q : 0), (x > 0 ? q / x : 0), n
  printf "  ondrix peak memory %.1f MB (goal %d MB at most)\n", p / 1024, 32 + 4 * w }'
