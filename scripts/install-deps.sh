#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Ondrix need,
# but only those that are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake g++ pkg-config make
  qt6-base-dev qt6-multimedia-dev libxcb1-dev
  libmp3lame-dev libmpg123-dev libsoxr-dev
  libgtest-dev
  clang libclang-rt-14-dev
  libtag1-dev nlohmann-json3-dev
  libavcodec-dev libavformat-dev libavutil-dev
  lame mpg123 ffmpeg sox mp3val parallel jq
)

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
