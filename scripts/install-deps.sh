#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-Proprietary
# Installs, from Debian's packages, whatever the build, the program and its tests need and the
# machine lacks. Runs as root, or through sudo. With the argument "fuzz" also what the fuzz
# targets need.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libqt6printsupport6 libqt6network6 qt6-qpa-plugins
    # the revenue chart of the accounts screen
    qt6-charts-dev libqt6opengl6-dev
    # fonts with Arabic glyphs for the screens and the printed prescription; the UI cut of the
    # Arabic faces and Liberation Sans keep the printed lines compact
    fonts-noto-core fonts-noto-ui-core fonts-liberation2 fonts-dejavu-core
    # Qt's own texts (file dialogs, message box buttons, the text boxes' menu) in Arabic
    qt6-translations-l10n
    # several PCs on one clinic's database server: Qt's PostgreSQL driver; the server itself for
    # the tests, which start a throwaway cluster of their own
    libqt6sql6-psql postgresql-15
    # the update's signature check and the release-signing tool
    libsodium-dev
    # benchmarks
    libbenchmark-dev libsqlite3-dev
    # formatting
    clang-format
    # packaging: the .deb and the checks of its menu entry and metadata; a release's signed APT
    # repository
    dpkg-dev desktop-file-utils appstream reprepro gnupg
    # the release test's portable copy, worked on a display of its own: the display, the mouse,
    # the update server, and the accessibility bus through which the test finds the menus and
    # reads the message boxes
    xvfb xdotool python3 dbus-daemon at-spi2-core python3-pyatspi
)
# the fuzz targets (scripts/fuzz.sh): clang with its sanitizer and libFuzzer runtimes
if [ "${1:-}" = "fuzz" ]; then
    packages+=(clang libclang-rt-dev)
fi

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
