#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The files that join the program on a desktop and in a shell: the desktop
# entry, the software centres' description, the manual page and the bash
# completion, checked by the tools that read them. The completion offers
# every option that --help lists. Skipped (77) where a checker is missing.
# Usage: desktop_files_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source_dir=$1 program=$2
fail() { echo "desktop files: $*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli man lexgrog; do
  command -v "$tool" >/dev/null || { echo "desktop files: $tool is not installed" >&2; exit 77; }
done
resources=$source_dir/src/app/gui/resources
desktop-file-validate "$resources/ondrix.desktop" || fail "ondrix.desktop is not valid"
grep -qx 'Exec=ondrix %F' "$resources/ondrix.desktop" || fail "ondrix.desktop does not pass the files it is given"
appstreamcli validate --no-net "$resources"/*.metainfo.xml >/dev/null || fail "the metainfo is not valid"
manual=$source_dir/src/app/ondrix.1
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page warns: $warnings"
lexgrog "$manual" >/dev/null || fail "the manual page has no NAME line that whatis can read"
for section in 'SEE ALSO' 'EXIT STATUS'; do
  grep -q "^\.SH \"*$section" "$manual" || fail "the manual page has no $section"
done
completion=$source_dir/src/app/ondrix.bash-completion
bash -n "$completion" || fail "the completion is no bash"
options=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
for option in $options; do
  grep -qE -- "$option([= ]|$)" "$completion" || fail "the completion does not offer $option"
done
echo "desktop entry, metainfo, manual page and completion checked"
