#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-Proprietary
# Installs what is missing, builds the optimised benchmarks and runs them on a generated
# full-size program folder. Extra arguments go to Google Benchmark (e.g. --benchmark_filter=Trade).
# "bench.sh server [...]" runs the database server's benchmarks instead, on a throwaway
# PostgreSQL cluster of their own.
# "bench.sh startup [--runs N]" starts the real program as a new process, again and again, beside
# an empty Qt window: to its main window painted on an empty and a full folder, and to each
# screen painted. Without a display it starts a virtual one (Xvfb) of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset bench
cmake --build --preset bench
if [ "${1:-}" = "server" ]; then
    shift
    exec build/bench/bench/quorvel-server-bench "$@"
fi
if [ "${1:-}" = "startup" ]; then
    shift
    if [ -z "${DISPLAY:-}" ]; then
        display=:$((90 + RANDOM % 9))
        Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb=$!
        trap 'kill $xvfb 2>/dev/null || true' EXIT
        export DISPLAY=$display
        for _ in $(seq 50); do
            [ -S "/tmp/.X11-unix/X${display#:}" ] && break
            sleep 0.1
        done
    fi
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
    build/bench/bench/quorvel-startup-bench "$@"
    exit
fi
exec build/bench/bench/quorvel-bench "$@"
