#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-Proprietary
# Fails when code outside the one file writer (src/core/common/FileWriter.cpp) opens a file for
# writing: every write must refuse links, folders and devices, survive a full disk and report the
# system's reason, and only that writer does all of it.
set -euo pipefail
cd "$(dirname "$0")/.."
writer=src/core/common/FileWriter.cpp
patterns=(
    'QSaveFile|QTemporaryFile|QSettings|QImageWriter|QTextDocumentWriter|QLockFile'
    # Open modes however they are spelled (QIODevice::, QIODeviceBase::, OpenModeFlag::, QFile::).
    '\b(WriteOnly|ReadWrite|Append|Truncate|NewOnly)\b'
    'std::(ofstream|fstream|basic_ofstream|basic_fstream)'
    '\b_?w?fopen\(|\b_wopen\(|\bCreateFileW?\('
    '\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND)\b'
    '(QFile::|\.)copy\('
    '(QFile|QDir)::rename\(|QFile::resize\('
    'filesystem::(copy|copy_file|rename|resize_file|create_symlink|create_hard_link|create_directory_symlink)\b'
    'QFile::link\(|\.link\('
    'setOutputFileName\(|setStandard(Output|Error)File\('
    'QPdfWriter [A-Za-z_]+\((QString|u"|[a-z])'
    '\.save\([^)]'
)
# The few writers that are not data files, each for what it is: the one-copy lock (Qt's lock
# file), the folder link of a first start, and a PDF drawn in memory before it is written.
allowed=(
    '^src/core/app/SingleCopyLock\.(h|cpp):[0-9]+:.*QLockFile'
    '^src/core/app/Installation\.cpp:[0-9]+:.*\.link\('
    '^src/screens/print/PrescriptionPrinter\.cpp:[0-9]+:.*QBuffer::WriteOnly'
)
allowedRegex=$(IFS='|'; echo "${allowed[*]}")
for folder in src tools; do
    [ -d "$folder" ] || { echo "no folder $folder to check"; exit 2; }
done
found=0
for pattern in "${patterns[@]}"; do
    status=0
    hits=$(grep -rnE --include='*.cpp' --include='*.h' "$pattern" src tools) || status=$?
    if [ "$status" -gt 1 ]; then
        echo "grep failed on the pattern $pattern"
        exit 2
    fi
    while IFS= read -r hit; do
        [ -n "$hit" ] || continue
        echo "writes a file outside $writer: $hit"
        found=1
    done < <(printf '%s\n' "$hits" | grep -v "^$writer:" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' \
        | grep -vE "$allowedRegex" || true)
done
if [ "$found" -ne 0 ]; then
    echo "Write through FileWriter or Kolvo::ReplaceFile, CopyFileSafely or WriteInPlace instead."
    exit 1
fi
echo "every file is written through $writer"
