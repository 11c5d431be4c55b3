#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and its tools need.
set -euo pipefail
pkgs=(cmake g++ ninja-build pkg-config qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql
      qt6-translations-l10n libssl-dev libsodium-dev libsqlite3-dev libpq-dev libgtest-dev libbenchmark-dev
      postgresql clang libclang-rt-14-dev xvfb openbox fonts-dejavu-core)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
