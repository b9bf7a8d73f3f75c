#!/usr/bin/env bash
# An installed veldran finds the installed show program: cmake --install into
# a fresh prefix, then a demo made there must carry that selfshow unchanged.
#   installed_veldran.sh BUILD_DIR CONSTANTS_SH   (the build's selfshow_constants.sh)
set -euo pipefail
build=$1
# shellcheck source=/dev/null
source "$2"
prefix=$(mktemp -d "${TMPDIR:-/tmp}/veldran-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
"$prefix/bin/veldran" demo -o "$prefix/demo"
program="$prefix/lib/selfshow/selfshow"
length=$(stat -c %s "$program")
cmp -n "$length" "$program" "$prefix/demo" || { echo "the demo does not start with the installed selfshow" >&2; exit 1; }
[ "$(stat -c %s "$prefix/demo")" -eq $((length + SELFSHOW_BLOCK_SIZE)) ] || { echo "the demo is not selfshow and one block" >&2; exit 1; }
echo "the installed veldran made a picture from the installed selfshow"
