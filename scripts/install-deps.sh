#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the app and the tests need; skips what is there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-httpserver-dev qt6-websockets-dev
  libqt6sql6-sqlite libsqlite3-dev libicu-dev libssl-dev openssl libqrencode-dev libzbar-dev libmicrohttpd-dev
  libgl1-mesa-dev xvfb xauth
  # The UI font (Chinese, Korean, Japanese kana), colour emoji, DejaVu (Hebrew, Greek, Cyrillic)
  # and Noto's UI faces (Thai, Arabic, the scripts of India and South-East Asia): what people
  # type in their names. Not fonts-noto-core: it makes Noto Sans the system's sans-serif.
  fonts-wqy-microhei fonts-noto-color-emoji fonts-dejavu-core fonts-noto-ui-core
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  # Through env: sudo drops the caller's variables.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
