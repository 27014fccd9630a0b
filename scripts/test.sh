#!/usr/bin/env bash
# Installs what is missing, checks the layering of the includes and the formatting, builds and
# runs every test through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/check-layers.sh"
"$root/scripts/deps.sh"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh"
cd "${VENDRIX_BUILD_DIR:-$root/build}"
ctest --output-on-failure -j"$(nproc)"
