#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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
# Nothing installed names the build folder (debug information aside): the
# program finds its modules from where it is. (A sanitizer's own records
# name the objects' paths: not checked there.)
build_path=$(cd "$build" && pwd -P)
while [ -z "${ONDRIX_SANITIZED:-}" ] && IFS= read -r -d '' file; do
  objcopy --strip-debug "$file" "$work/stripped" 2>/dev/null || cp "$file" "$work/stripped"
  ! grep -qF "$build_path" "$work/stripped" || fail "${file#"$prefix"/} holds the build folder's path $build_path"
done < <(find "$prefix" -type f -print0)
rm -f "$work/stripped"
"$make_demo" --tone 1 "$work/tone.wav"
export XDG_CONFIG_HOME=$work/config
unset ONDRIX_DECODER_MODULE
# One second of mu-law silence, which only the decoder module reads.
mulaw() {
  printf 'RIFF\x64\x1f\x00\x00WAVEfmt \x10\x00\x00\x00\x07\x00\x01\x00\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00data\x40\x1f\x00\x00' >"$1"
  head -c 8000 /dev/zero | tr '\0' '\377' >>"$1"
}
if grep -q libondrix_avcodec <<<"$modules"; then
  mulaw "$work/speech.wav"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/ondrix" "$work/speech.wav" 2>"$errors" ||
    fail "the installed program failed on a mu-law file: $(cat "$errors")"
  [ -s "$work/speech!.wav" ] || fail "the installed program wrote no output of the mu-law file"
  # A copy of the build's program with the module beside it finds it there.
  mkdir "$work/copy"
  cp "$build/src/app/ondrix" "$build/src/app/libondrix_avcodec.so" "$work/copy/"
  rm "$work/speech!.wav"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/copy/ondrix" "$work/speech.wav" 2>"$errors" ||
    fail "a copied program failed on a mu-law file: $(cat "$errors")"
  rm "$work/speech!.wav"
fi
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
