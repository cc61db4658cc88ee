#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Tavrel Quiz need, where
# they are missing. Needs root (or sudo).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev qtbase5-dev libqt5x11extras5-dev
    fonts-blankenburg fonts-freefont-ttf fonts-liberation
    xvfb openbox xdotool x11-utils python3
    desktop-file-utils binutils-mingw-w64-i686 cpp
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
