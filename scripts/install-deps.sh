#!/usr/bin/env bash
# Installs the Debian packages Orvale needs to build, run and test.
# Only packages that are missing are installed; apt-get runs only then.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-svg-dev qt6-charts-dev libqt6svg6 libqt6charts6
  libgl-dev libxkbcommon-dev libqt6opengl6-dev libvulkan-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpolyclipping-dev libmuparser-dev libfmt-dev nlohmann-json3-dev
  fonts-dejavu-core fonts-liberation fonts-wine fontconfig
  xvfb xauth poppler-utils
  python3
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=()
if [[ $(id -u) -ne 0 ]]; then
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
