#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing Ondrix need,
# but only those that are missing. Uses sudo when not run as root.
# Usage: install-deps.sh [GROUP]...   (default: every group)
#   terminal  building the program and running it in the terminal
#   windows   the desktop windows' module (Qt 6); without it the program is
#             built for the terminal alone
#   tests     the tests, the fuzz targets and the benchmarks
#   packaging building the Debian packages (dpkg-buildpackage) and checking
#             them and the desktop files (lintian, appstreamcli)
set -euo pipefail

terminal=(
  cmake g++ pkg-config make
  libmp3lame-dev libmpg123-dev libsoxr-dev
  libtag1-dev nlohmann-json3-dev libxxhash-dev zlib1g-dev libicu-dev
  libavcodec-dev libavutil-dev
)
windows=(qt6-base-dev qt6-multimedia-dev libxcb1-dev)
tests=(
  libgtest-dev libavformat-dev
  clang libclang-rt-14-dev clang-19
  lame mpg123 ffmpeg sox mp3val parallel jq time strace e2fsprogs
  exfatprogs exfat-fuse python3-mutagen libimage-exiftool-perl alsa-utils
)
packaging=(
  dpkg-dev debhelper fakeroot lintian appstream desktop-file-utils bash-completion
)

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(terminal windows tests packaging)
packages=()
for group in "${groups[@]}"; do
  case $group in
    terminal) packages+=("${terminal[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    tests) packages+=("${tests[@]}") ;;
    packaging) packages+=("${packaging[@]}") ;;
    *) echo "install-deps.sh: unknown group '$group' (terminal, windows, tests, packaging)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}" >&2
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
