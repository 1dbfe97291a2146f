#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-Proprietary
# Installs what is missing, builds Quorvel and makes its two packages in build/<preset>/packages:
# quorvel-<version>-<arch>.deb and the portable quorvel-<version>-portable.tar.gz.
# Usage: scripts/package.sh [default|ci]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
cd "build/$preset"
rm -rf packages
cpack -B packages
# The archive's folder is named Quorvel, as the program folder is; the archive says what it is.
version="$(dpkg-deb -f packages/*.deb Version)"
mv packages/Quorvel.tar.gz "packages/quorvel-$version-portable.tar.gz"
ls -l packages/*.deb packages/*.tar.gz
