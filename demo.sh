#!/usr/bin/env bash
# Installs what is missing, builds the show and the tool, makes the demo
# picture and shows it, full screen.
#   ./demo.sh              build in ./build (shared with ./test.sh), pictures in out/demo,
#                          out/DEMO.EXE (Windows and MS-DOS) and out/demo.html
#   BUILD_DIR=... ./demo.sh  another build folder
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh demo
build=${BUILD_DIR:-build}
# The demo needs none of the tests' packages: the tests are left out here,
# and ./test.sh turns them on again in the same folder.
cmake --preset default -B "$build" -DSELFSHOW_TESTS=OFF
# veldran, and the show programs it makes pictures with.
cmake --build "$build" --target veldran

mkdir -p out
"$build/veldran/veldran" demo -o out/demo --force
echo "Made out/demo, a self-showing picture ($(stat -c %s out/demo) bytes)."
"$build/veldran/veldran" demo -o out/DEMO.EXE --force
echo "Made out/DEMO.EXE, the same for Windows and MS-DOS in one file ($(stat -c %s out/DEMO.EXE) bytes):" \
  "double-click it on Windows, or run it in DOSBox:" \
  'dosbox out/DEMO.EXE -exit -c "config -set render aspect=true"'
"$build/veldran/veldran" demo -o out/demo.html --force
echo "Made out/demo.html, the same as a web page ($(stat -c %s out/demo.html) bytes): open it in a browser."

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here: run out/demo on a desktop to see it."
  exit 0
fi
echo "Showing it: the picture fades in with a rising tone. Press a key to end the show."
exec out/demo
