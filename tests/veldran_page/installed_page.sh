#!/usr/bin/env bash
# cmake --install puts veldran.html in share/selfshow/, as the build made it.
#   installed_page.sh BUILD_DIR PAGE
set -euo pipefail
prefix=$(mktemp -d "${TMPDIR:-/tmp}/veldran-page-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
cmp "$2" "$prefix/share/selfshow/veldran.html"
echo "veldran.html is installed in share/selfshow/"
