#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-Proprietary
# Checks the packages made by scripts/package.sh: what the .deb holds, its menu entry and
# metadata, that its launcher makes the user's program folder once and then reuses it, and that
# the README's install command installs it (as root or with sudo; the package is removed after).
# Usage: tests/packaging/test_package.sh build/<preset>/packages
set -euo pipefail
packages="$(cd "$1" && pwd)"
deb="$(ls "$packages"/*.deb)"
archive="$(ls "$packages"/*-portable.tar.gz)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
check() { # description, command...
    local what="$1"; shift
    if "$@"; then echo "PASS: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

dpkg-deb -c "$deb" | awk '{print $6}' > "$work/contents"
for path in ./opt/quorvel/Quorvel ./opt/quorvel/quorvel-data ./opt/quorvel/Files/DBI/ \
    ./opt/quorvel/Files/PreSaved/ ./usr/bin/quorvel ./usr/share/applications/quorvel.desktop \
    ./usr/share/icons/hicolor/scalable/apps/quorvel.svg \
    ./usr/share/metainfo/io.quorvel.quorvel.metainfo.xml \
    ./usr/share/quorvel/egyptian-drugs.csv.qz; do
    check "the .deb holds $path" grep -qxF "$path" "$work/contents"
done
check "the .deb depends on Debian's Qt 6 and fonts by name" \
    sh -c "dpkg-deb -f '$deb' Depends | grep -q 'libqt6widgets6' && dpkg-deb -f '$deb' Depends | grep -q 'fonts-noto-core'"
check "the .deb bundles no library" sh -c "! grep -q '\\.so' '$work/contents'"
# No maintainer script: removing the package can never reach a clinic's folder.
dpkg-deb -e "$deb" "$work/control"
check "the .deb has no maintainer scripts" \
    sh -c "! ls '$work/control' | grep -qE '^(preinst|postinst|prerm|postrm)$'"

root="$work/root"
dpkg -x "$deb" "$root"
check "the menu entry is valid" desktop-file-validate "$root/usr/share/applications/quorvel.desktop"
check "the AppStream metadata is valid" \
    appstreamcli validate --no-net "$root/usr/share/metainfo/io.quorvel.quorvel.metainfo.xml"
find "$root/opt" | sort > "$work/opt-before"

# First start: the launcher makes ~/Quorvel with its empty data folders; the program then asks
# whether an older folder should be used, and the run ends there.
home="$work/home"
mkdir -p "$home"
start() {
    HOME="$home" QT_QPA_PLATFORM=offscreen timeout 8 "$root/usr/bin/quorvel" >/dev/null 2>&1 || true
}
start
check "the first start makes the program folder" \
    test -d "$home/Quorvel/Files/DBI" -a -d "$home/Quorvel/Files/PreSaved"
echo keep > "$home/Quorvel/Files/DBI/marker"
start
check "a second start reuses the folder" test "$(cat "$home/Quorvel/Files/DBI/marker")" = keep
check "the program works in the user's folder" test -d "$home/Quorvel/images/Trelm"
find "$root/opt" | sort > "$work/opt-after"
check "nothing is written under /opt" cmp -s "$work/opt-before" "$work/opt-after"

# The launcher asks about an older folder while the user's folder holds no data: a first start
# that ended before the question was answered leaves it so. A stand-in for the program says
# whether it was asked to.
stub="$work/stub"
cp -a "$root" "$stub"
printf '#!/bin/sh\necho "first=${QUORVEL_FIRST_RUN:-0}"\n' > "$stub/opt/quorvel/Quorvel"
chmod +x "$stub/opt/quorvel/Quorvel"
fresh="$work/fresh-home"
mkdir -p "$fresh"
asked() { HOME="$fresh" "$stub/usr/bin/quorvel"; }
check "a first start asks about an older folder" test "$(asked)" = first=1
check "a start after one that ended before the answer asks again" test "$(asked)" = first=1
: > "$fresh/Quorvel/Files/DBI/Presc.vorq"
check "a folder that holds data is not asked about" test "$(asked)" = first=0

# The README's install command, word for word, from the folder that holds the packages.
install_line="$(grep -m1 -E '^ *sudo apt install ' "$(dirname "$0")/../../README.md" | sed 's/^ *//')"
check "the README names an install command" test -n "$install_line"
run_install() {
    local shim=""
    # As root without sudo (CI, a container), sudo is the command itself.
    if [ "$(id -u)" -eq 0 ] && ! command -v sudo >/dev/null; then shim='sudo() { "$@"; };'; fi
    (cd "$packages" && DEBIAN_FRONTEND=noninteractive bash -c "$shim $install_line" </dev/null)
}
if [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null; then
    check "the README's install command installs the package" run_install
    check "the package is installed" \
        sh -c "dpkg-query -W -f='\${Status}' quorvel | grep -q 'install ok installed'"
    check "its launcher is on the path" test "$(command -v quorvel)" = /usr/bin/quorvel
    check "its description has no stray semicolons" \
        sh -c "! dpkg-query -W -f='\${Description}' quorvel | grep -q ';'"
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo -n)
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq quorvel >/dev/null
else
    echo "SKIP: the README's install command needs root or sudo without a password"
fi

tar -tzf "$archive" > "$work/portable"
for path in Quorvel/Quorvel Quorvel/quorvel-data Quorvel/Files/DBI/ Quorvel/Files/PreSaved/ \
    Quorvel/share/applications/quorvel.desktop Quorvel/share/quorvel/egyptian-drugs.csv.qz; do
    check "the portable archive holds $path" grep -qxF "$path" "$work/portable"
done

echo "packaging: $failures failed"
[ "$failures" -eq 0 ]
