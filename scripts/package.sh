#!/usr/bin/env bash
# Builds the Debian package of Vendrix: installs what is missing, builds the program in ./build
# (or $VENDRIX_BUILD_DIR) and leaves vendrix_<version>_<arch>.deb in the current folder, ready for
#   sudo apt install ./vendrix_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VENDRIX_BUILD_DIR:-$root/build}
"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target vendrix
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
for deb in "$out"/*.deb; do
  cp "$deb" .
  echo "Built $(pwd)/$(basename "$deb")"
done
