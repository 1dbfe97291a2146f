#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-Proprietary
# Installs what is missing, builds the optimised benchmarks and runs them on a generated
# full-size program folder. Extra arguments go to Google Benchmark (e.g. --benchmark_filter=Trade).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset bench
cmake --build --preset bench
exec build/bench/bench/quorvel-bench "$@"
