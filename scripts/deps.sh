#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: it only
# calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libgl-dev
  fonts-noto-cjk fonts-tlwg-garuda-ttf hershey-fonts-data python3 python3-fonttools
  zlib1g-dev libpng-dev libjpeg-dev libtiff-dev libopenjp2-7-dev
  coinor-libclp-dev libzip-dev libxlsxwriter-dev libfreexl-dev
  unixodbc-dev libsqliteodbc tdsodbc odbc-postgresql postgresql libssl-dev
  qtkeychain-qt6-dev
  xvfb xauth hp2xx
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
echo "deps: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
