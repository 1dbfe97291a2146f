#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-Proprietary
# Installs what is missing, builds Quorvel and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
cd build/default/Quorvel
exec ./Quorvel
