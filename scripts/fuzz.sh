#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-Proprietary
# Installs what is missing (clang and its sanitizer runtimes among it), builds the fuzz targets and
# runs each for the given number of seconds (60 unless told), one after the other in one process
# (one core).
# Each target starts from its seeds in fuzz/corpus and keeps what it learns in build/fuzz/corpus;
# an input that crashes or breaks a property is kept in build/fuzz/findings and ends the run with
# a failure. Usage: scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_drug_file fuzz_prescription_file fuzz_patient_file fuzz_doctor_file
             fuzz_page_layout fuzz_diseases fuzz_wildcard fuzz_text fuzz_codepage
             fuzz_templates fuzz_lab_captions fuzz_drug_eye fuzz_drug_csv)
fi
bash scripts/install-deps.sh fuzz
cmake --preset fuzz
cmake --build --preset fuzz --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=()
for target in "${targets[@]}"; do
    corpus="build/fuzz/corpus/$target"
    findings="build/fuzz/findings/$target"
    mkdir -p "$corpus" "$findings"
    echo "== $target: ${seconds} s"
    if ! "build/fuzz/fuzz/$target" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$target" \
        >"build/fuzz/$target.log" 2>&1; then
        failed+=("$target")
        tail -n 40 "build/fuzz/$target.log"
    fi
    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "build/fuzz/$target.log" | tail -n 1 || true
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Findings in: ${failed[*]} (inputs in build/fuzz/findings)"
    exit 1
fi
echo "No finding."
