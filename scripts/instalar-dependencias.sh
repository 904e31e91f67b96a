#!/usr/bin/env bash
# Installs, with apt-get, every Debian package the project needs to build,
# test and run. Packages already present are left alone.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-mysql libmariadb-dev openssl
  qt6-multimedia-dev qt6-svg-dev qtkeychain-qt6-dev libgl-dev libssl-dev
  qt6-webengine-dev libsqlite3-dev qt6-translations-l10n
  mariadb-server mariadb-client galera-4 rsync
  fonts-dejavu-core python3
  poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Instalando: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
