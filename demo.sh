#!/usr/bin/env bash
# Installs what is missing, builds the show and the tool, makes the demo
# picture and shows it, full screen.
#   ./demo.sh              build in ./build (shared with ./test.sh), picture in out/demo
#   BUILD_DIR=... ./demo.sh  another build folder
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake --preset default -B "$build"
cmake --build "$build" --target veldran selfshow

mkdir -p out
"$build/veldran/veldran" demo -o out/demo --force
echo "Made out/demo, a self-showing picture ($(stat -c %s out/demo) bytes)."

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here: run out/demo on a desktop to see it."
  exit 0
fi
echo "Showing it: the picture fades in with a rising tone. Press a key to end the show."
exec out/demo
