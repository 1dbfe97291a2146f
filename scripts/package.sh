#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-Proprietary
# Installs what is missing, builds Quorvel and makes its two packages in build/<preset>/packages:
# quorvel_<version>_amd64.deb (Debian's own file name) and the portable
# quorvel-<version>-portable.tar.gz. The portable copy updates itself only when it is built with
# the update server and the release's public key (quorvel-release keygen prints it).
# Usage: scripts/package.sh [default|ci] [--update-server URL] [--public-key HEX]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
settings=()
while [ $# -gt 0 ]; do
    case "$1" in
        --update-server) settings+=("-DQUORVEL_UPDATE_SERVER=${2:?an address follows}"); shift 2 ;;
        --public-key) settings+=("-DQUORVEL_UPDATE_PUBLIC_KEY=${2:?64 hex digits follow}"); shift 2 ;;
        -*) echo "package.sh: unknown option $1" >&2; exit 2 ;;
        *) preset="$1"; shift ;;
    esac
done
bash scripts/install-deps.sh
cmake --preset "$preset" "${settings[@]}"
cmake --build --preset "$preset"
cd "build/$preset"
rm -rf packages
cpack -B packages
# The archive's folder is named Quorvel, as the program folder is; the archive says what it is.
version="$(dpkg-deb -f packages/*.deb Version)"
mv packages/Quorvel.tar.gz "packages/quorvel-$version-portable.tar.gz"
ls -l packages/*.deb packages/*.tar.gz
