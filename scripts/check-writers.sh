#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-Proprietary
# Fails when code outside the one file writer (src/core/common/FileWriter.cpp) opens a file for
# writing: every write must refuse links, folders and devices, survive a full disk and report the
# system's reason, and only that writer does all of it.
set -euo pipefail
cd "$(dirname "$0")/.."
writer=src/core/common/FileWriter.cpp
patterns=(
    'QSaveFile'
    '(QIODevice|QFile|QFileDevice)::(WriteOnly|ReadWrite|Append|Truncate)'
    'std::(ofstream|fstream|basic_ofstream|basic_fstream)'
    '\bf(re)?open\('
    '\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND)\b'
    'QFile::copy\('
    'setOutputFileName\('
    'QPdfWriter [A-Za-z_]+\((QString|u"|[a-z])'
    '\.save\([^)]'
)
found=0
for pattern in "${patterns[@]}"; do
    while IFS= read -r hit; do
        echo "writes a file outside $writer: $hit"
        found=1
    done < <(grep -rnE --include='*.cpp' --include='*.h' "$pattern" src tools \
        | grep -v "^$writer:" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' || true)
done
if [ "$found" -ne 0 ]; then
    echo "Write through FileWriter or Kolvo::ReplaceFile, CopyFileSafely or WriteInPlace instead."
    exit 1
fi
echo "every file is written through $writer"
