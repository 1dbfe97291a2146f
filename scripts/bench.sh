#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-Proprietary
# Installs what is missing, builds the optimised benchmarks and runs them on a generated
# full-size program folder. Extra arguments go to Google Benchmark (e.g. --benchmark_filter=Trade).
# "bench.sh server [...]" runs the database server's benchmarks instead, on a throwaway
# PostgreSQL cluster of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset bench
cmake --build --preset bench
if [ "${1:-}" = "server" ]; then
    shift
    exec build/bench/bench/quorvel-server-bench "$@"
fi
exec build/bench/bench/quorvel-bench "$@"
