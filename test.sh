#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   ./test.sh              the normal build, warnings as errors
#   BUILD_DIR=... ./test.sh  another build folder
#   CMAKE_ARGS="-DSELFSHOW_SANITIZE=ON" BUILD_DIR=build-asan ./test.sh
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh test
build=${BUILD_DIR:-build}
# ./demo.sh may have left the tests out of the same folder.
# shellcheck disable=SC2086
cmake --preset default -B "$build" -DSELFSHOW_TESTS=ON ${CMAKE_ARGS:-}
cmake --build "$build"
# A case that fails is run once more before it fails the run: the end-to-end
# cases time real browsers, emulators and sound devices, whose timers slip
# now and then on a busy machine. A fault that holds fails both times.
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --repeat until-pass:2
