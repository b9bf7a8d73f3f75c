#!/usr/bin/env bash
# Installs from Debian's packages what the machine lacks of one of two lists:
#   scripts/install-deps.sh demo         what ./demo.sh needs to build and show the pictures
#   scripts/install-deps.sh [test]       that and what the tests, the benchmarks and the
#                                        fuzzing add (./test.sh, .ci/run)
#   scripts/install-deps.sh --list demo|test   prints the list, one package a line
# Safe to run again: it installs only what is missing, says what before it
# does, and never asks; where it cannot install (no root, and sudo wants a
# password) it says what to run instead.
set -euo pipefail

# g++'s 16-bit mode, for the MS-DOS program: the versioned package that
# g++-multilib stands for, since g++-multilib itself conflicts with every
# cross compiler, the ARM64 program's among them.
multilib=$(apt-cache depends g++-multilib 2>/dev/null | sed -n 's/^ *Depends: \(g++-[0-9]*-multilib\)$/\1/p')

# The show and the tool, with the programs of every kind of picture.
demo_packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev
  libimagequant-dev libstb-dev zlib1g-dev libgif-dev libjpeg-dev libpng-dev libtiff-dev libwebp-dev
  "${multilib:-g++-multilib}" nasm                # the MS-DOS program
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64  # the Windows program
  emscripten                                      # the web page
)

# What the tests, the benchmarks and the fuzzing add.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-image-dev libsndfile1-dev pngquant python3 imagemagick gifsicle libvips-tools
  xvfb xdotool openbox x11-apps x11-utils x11-xkb-utils  # a private X desktop
  tmux xterm kitty libgl1-mesa-dri                       # the terminals
  chromium firefox-esr python3-websocket                 # the browsers
  dosbox wine64 wine pulseaudio pulseaudio-utils        # MS-DOS and Windows, and a sound server to hear it
  clang libclang-rt-14-dev llvm clang-format             # the fuzzers, their coverage and the formatting
  lintian mmdebstrap                                     # the package, and a fresh Debian root to try it in
)

usage() {
  echo "usage: scripts/install-deps.sh [demo|test] | --list demo|test" >&2
  exit 2
}

list() {
  case $1 in
    demo) printf '%s\n' "${demo_packages[@]}" ;;
    test) printf '%s\n' "${test_packages[@]}" ;;
    *) usage ;;
  esac
}

if [ "${1:-}" = "--list" ]; then
  [ $# -eq 2 ] || usage
  list "$2"
  exit 0
fi
[ $# -le 1 ] || usage
case ${1:-test} in
  demo) wanted=("${demo_packages[@]}") ;;
  test) wanted=("${demo_packages[@]}" "${test_packages[@]}") ;;
  *) usage ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing from Debian's packages: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null || ! sudo -n true 2>/dev/null; then
    {
      echo "Installing them needs root, and sudo cannot run here without a password."
      echo "Run this script again with sudo (sudo $0 ${1:-test}), or install them yourself:"
      echo "  sudo apt-get install ${missing[*]}"
    } >&2
    exit 1
  fi
  as_root=(sudo -n)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
