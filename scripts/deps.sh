#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Vendrix need,
# asking apt-get only for those that are missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-multimedia-dev libgl-dev
  libsodium-dev libsqlite3-dev libbenchmark-dev libfontconfig-dev
  libqt6sql6-psql postgresql
  clang libclang-rt-14-dev clang-format
  fonts-liberation qt6-translations-l10n xvfb xauth imagemagick poppler-utils
  dpkg-dev lintian desktop-file-utils appstream
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
