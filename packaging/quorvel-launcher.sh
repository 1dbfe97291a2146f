#!/bin/sh
# SPDX-License-Identifier: LicenseRef-Proprietary
# Starts the installed Quorvel on the user's own program folder: the program under /opt is
# read-only and shared, the clinic's data lives in a folder the user owns and backs up.
# QUORVEL_PROGRAM_FOLDER chooses another folder; the default is ~/Quorvel.
set -eu
folder="${QUORVEL_PROGRAM_FOLDER:-${HOME:?HOME is not set}/Quorvel}"
# The program offers to use the folder of an older installation while this one holds no data: a
# first start that ended before the question was answered (no display, a crash) asks again, and
# the records the program makes once it runs end the question.
if [ -z "$(ls -A "$folder/Files/DBI" 2>/dev/null)" ]; then
    QUORVEL_FIRST_RUN=1
    export QUORVEL_FIRST_RUN
fi
# Only what is missing is made; nothing in an existing folder is touched.
mkdir -p "$folder/Files/DBI" "$folder/Files/PreSaved"
QUORVEL_PROGRAM_FOLDER="$(cd "$folder" && pwd)"
export QUORVEL_PROGRAM_FOLDER
cd "$QUORVEL_PROGRAM_FOLDER"
# The program folder relative to this launcher (bin/ beside /opt's root), so that an unpacked
# package runs the same as an installed one.
launcher="$(readlink -f "$0")"
exec "$(dirname "$launcher")/../..@QUORVEL_PACKAGE_FOLDER@/Quorvel" "$@"
