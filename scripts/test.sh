#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-Proprietary
# Installs what is missing, builds and runs the whole test suite headless.
# Usage: scripts/test.sh [default|ci|asan]; under CI the default is "ci" (warnings as errors).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-}"
if [ -z "$preset" ]; then
    if [ "${CI:-}" = "true" ]; then preset=ci; else preset=default; fi
fi
bash scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
QT_QPA_PLATFORM=offscreen ctest --preset "$preset"
