#!/usr/bin/env bash
# Installs from Debian's packages whatever the build, the tests, the demo and
# the benchmarks need and the machine lacks. Safe to run again: it installs
# only what is missing, and never asks.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libimagequant-dev libstb-dev zlib1g-dev libgif-dev libsndfile1-dev pngquant
  libjpeg-dev libpng-dev libtiff-dev libwebp-dev
  xvfb xdotool openbox x11-apps x11-utils x11-xkb-utils
  tmux xterm kitty libgl1-mesa-dri
  python3 imagemagick gifsicle
  clang libclang-rt-14-dev clang-format
  emscripten chromium firefox-esr python3-websocket
  g++-multilib nasm dosbox
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64 wine
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo -n)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
