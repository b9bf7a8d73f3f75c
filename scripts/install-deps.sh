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
  libsdl2-dev libx11-dev
  libimagequant-dev libstb-dev zlib1g-dev libgif-dev libjpeg-dev libpng-dev libtiff-dev libwebp-dev
  "${multilib:-g++-multilib}" nasm                # the MS-DOS program
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64  # the Windows program
  emscripten                                      # the web page
  g++-aarch64-linux-gnu                           # the Linux program for 64-bit ARM
  dpkg-dev                                        # veldran.html: unpacks the source packages below
)

# Source packages that the build compiles itself, each with the package whose
# version it is to be: veldran.html, veldran in WebAssembly, takes
# libimagequant and zlib from Debian's source, for which apt needs deb-src
# entries.
source_packages=(libimagequant=libimagequant-dev zlib=zlib1g-dev)

# What the tests, the benchmarks and the fuzzing add.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-image-dev libsndfile1-dev pngquant python3 imagemagick gifsicle libvips-tools
  xvfb xdotool openbox x11-apps x11-utils x11-xkb-utils  # a private X desktop
  tmux xterm kitty libgl1-mesa-dri                       # the terminals
  chromium firefox-esr webkit2gtk-driver python3-websocket  # the browsers (WebKit: MiniBrowser, its driver)
  dosbox wine64 wine pulseaudio pulseaudio-utils        # MS-DOS and Windows, and a sound server to hear it
  qemu-user-static binfmt-support                        # Linux on 64-bit ARM: qemu-user, and from Debian's arm64
  libstdc++6:arm64 libsdl2-2.0-0:arm64 libgl1:arm64     # what the program links and loads, and what
  libgl1-mesa-dri:arm64                                  # SDL2 draws with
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
# Packages of another architecture (name:arch) need dpkg to take it first.
foreign=()
for p in "${missing[@]}"; do
  case $p in
    *:*) dpkg --print-foreign-architectures | grep -qx "${p#*:}" || foreign+=("${p#*:}") ;;
  esac
done
# The tests run the ARM program as the kernel runs any other, by qemu-user
# through binfmt_misc: qemu-user-static's entry, which a machine that has not
# registered it since it started (a container, say) registers again.
binfmt_unregistered() {
  [ "${1:-test}" = test ] && [ -e /usr/share/binfmts/qemu-aarch64 ] &&
    ! grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-aarch64 2>/dev/null
}
binfmt=()
binfmt_unregistered "$@" && binfmt=(qemu-aarch64)
# The source packages are known to apt once deb-src entries name the
# archives, at the version installed (once the binary packages are).
missing_sources=()
for p in "${source_packages[@]}"; do
  version=$(dpkg-query -W -f='${source:Version}' "${p#*=}" 2>/dev/null || true)
  apt-cache showsrc "${p%=*}" 2>/dev/null | grep -qx "Version: ${version:-.*}" || missing_sources+=("${p%=*}")
done
[ ${#missing[@]} -eq 0 ] && [ ${#binfmt[@]} -eq 0 ] && [ ${#missing_sources[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null || ! sudo -n true 2>/dev/null; then
    {
      echo "Installing ${missing[*]} ${binfmt[*]} needs root, and sudo cannot run here without a password."
      echo "Run this script again with sudo (sudo $0 ${1:-test}), or install them yourself:"
      for arch in "${foreign[@]}"; do echo "  sudo dpkg --add-architecture $arch"; done
      [ ${#missing[@]} -eq 0 ] || echo "  sudo apt-get install ${missing[*]}"
      for entry in "${binfmt[@]}"; do echo "  sudo update-binfmts --enable $entry"; done
      [ ${#missing_sources[@]} -eq 0 ] || echo "  and add a deb-src line for Debian's archive to apt's sources"
    } >&2
    exit 1
  fi
  as_root=(sudo -n)
fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing_sources[@]} -ne 0 ]; then
  echo "Adding Debian's source archive to apt, for: ${missing_sources[*]}"
  # The same archives and releases as the system's own packages (their
  # security updates included), else Debian's main archive for this release.
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources
  else
    . /etc/os-release
    printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: $VERSION_CODENAME" \
      "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
  fi | "${as_root[@]}" tee /etc/apt/sources.list.d/selfshow-sources.sources >/dev/null
  # The install below updates apt's lists too.
  [ ${#missing[@]} -ne 0 ] || "${as_root[@]}" apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing from Debian's packages: ${missing[*]}"
  for arch in $(printf '%s\n' "${foreign[@]}" | sort -u); do
    "${as_root[@]}" dpkg --add-architecture "$arch"
  done
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi
# After the install, which may have brought the entry.
if binfmt_unregistered "$@"; then
  echo "Registering qemu-aarch64 with the kernel's binfmt_misc"
  "${as_root[@]}" update-binfmts --enable qemu-aarch64
fi
