#!/usr/bin/env bash
# Installs what is missing, checks the layering of the includes and the formatting, builds,
# starts a private PostgreSQL server for the server runs, and runs every test through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/check-layers.sh"
"$root/scripts/deps.sh"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh"
# The suites that also run on a PostgreSQL server get a private one, stopped whatever happens.
source "$root/scripts/pg-cluster.sh"
trap pg_cluster_stop EXIT
pg_cluster_start || echo "No PostgreSQL could be started: the server runs of the suites are skipped." >&2
cd "${VENDRIX_BUILD_DIR:-$root/build}"
ctest --output-on-failure -j"$(nproc)"
