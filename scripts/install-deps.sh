#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-Proprietary
# Installs, from Debian's packages, whatever the build, the program and its tests need and the
# machine lacks. Runs as root, or through sudo.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libqt6printsupport6 libqt6network6 qt6-qpa-plugins
    # fonts with Arabic glyphs for the screens and the printed prescription
    fonts-noto-core fonts-dejavu-core
    # the update's signature check and the release-signing tool
    libsodium-dev
    # benchmarks
    libbenchmark-dev libsqlite3-dev
    # formatting
    clang-format
    # packaging: the .deb and the checks of its menu entry and metadata
    dpkg-dev desktop-file-utils appstream
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
