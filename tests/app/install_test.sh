#!/usr/bin/env bash
# cmake --install puts the program and its modules in place, and the installed
# program finds them: the terminal without a display, the windows (offscreen)
# through their module from the installed module folder.
# Usage: install_test.sh BUILD_DIR MAKE_DEMO [MODULE_FILE_NAME]...
set -euo pipefail
build=$1 make_demo=$2
shift 2
prefix=$(mktemp -d)
work=$(mktemp -d)
errors=$(mktemp)
trap 'rm -rf "$prefix" "$work" "$errors"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "install test: $*" >&2; exit 1; }
[ -x "$prefix/bin/ondrix" ] || fail "bin/ondrix is not installed"
modules=$(find "$prefix" -name 'lib*.so' -path '*/ondrix/*')
for module in "$@"; do
  grep -q "/$module\$" <<<"$modules" || fail "$module is not installed (found: ${modules:-nothing})"
done
"$make_demo" --tone 1 "$work/tone.wav"
export XDG_CONFIG_HOME=$work/config
# What the program printed is shown when it fails.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/ondrix" "$work/tone.wav" 2>"$errors" ||
  fail "the installed program failed in the terminal: $(cat "$errors")"
[ -s "$work/tone!.wav" ] || fail "the terminal wrote no output"
if grep -q libondrix-windows <<<"$modules"; then
  rm "$work/tone!.wav"
  # Under AddressSanitizer the leak check's tracer can crash on the threads
  # that Qt leaves at exit; the windows' own tests check for leaks in-process.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    QT_QPA_PLATFORM=offscreen "$prefix/bin/ondrix" "$work/tone.wav" 2>"$errors" ||
    fail "the installed program failed in the windows: $(cat "$errors")"
  [ -s "$work/tone!.wav" ] || fail "the windows wrote no output"
fi
echo "installed and run from $prefix: bin/ondrix" $modules
