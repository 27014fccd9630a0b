#!/usr/bin/env bash
# Installs what is missing, builds and starts the trainer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
exec "${VENDRIX_BUILD_DIR:-$root/build}/src/vendrix" "$@"
