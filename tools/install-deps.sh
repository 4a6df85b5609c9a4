#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, where missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache clang libclang-rt-14-dev
  qt6-base-dev qt6-serialport-dev qt6-svg-dev qt6-translations-l10n libqt6opengl6-dev libgl-dev
  zlib1g-dev libpolyclipping-dev libfreetype-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool python3 libgl1-mesa-dri
  python3-ezdxf libdxflib-dev
  hp2xx
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
