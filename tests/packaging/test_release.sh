#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-Proprietary
# A release end to end on this machine, as root (CI): throwaway release and repository keys, a
# release of version N and one of N+1 with scripts/release.sh; N installed from the signed APT
# repository through a file:// source, then N+1 published and taken by apt-get upgrade, the
# user's program folder untouched; the update files verify against the release key and not
# against another. Usage: tests/packaging/test_release.sh (from anywhere)
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the release test installs a package and needs root"
    exit 0
fi
work="$(mktemp -d)"
# apt reads a file:// repository as its own unprivileged user.
chmod 755 "$work"
source_list=/etc/apt/sources.list.d/quorvel-release-test.list
cleanup() {
    rm -f "$source_list"
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq quorvel >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
check() { # description, command...
    local what="$1"; shift
    if "$@"; then echo "PASS: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

# The release tool, built with the release preset by the first release; its key made first.
cmake --preset release >/dev/null
cmake --build --preset release --target quorvel-release >/dev/null
tool=build/release/tools/quorvel-release/quorvel-release
"$tool" keygen "$work/release.key" > "$work/release.pub"
"$tool" keygen "$work/other.key" > "$work/other.pub"
export GNUPGHOME="$work/gnupg"
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-gen-key 'Quorvel test release <release@quorvel.invalid>' \
    ed25519 sign never
gpg_key="$(gpg --batch --list-keys --with-colons | awk -F: '/^fpr/ {print $10; exit}')"

site="$work/site"
version="$(sed -n 's/^project(Quorvel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
next="${version%.*}.$((${version##*.} + 1))"
release() {
    bash scripts/release.sh --key "$work/release.key" --server http://127.0.0.1:1 \
        --version "$1" --gpg-key "$gpg_key" --out "$site" > "$work/release-$1.log" 2>&1
}
check "release $version is made" release "$version"
check "the update files verify against the release key" \
    sh -c "'$tool' verify \"\$(cat '$work/release.pub')\" '$site/900/quorvel' | grep -q '$version'"
check "a release key's signature is refused under another key" \
    sh -c "! '$tool' verify \"\$(cat '$work/other.pub')\" '$site/900/quorvel' >/dev/null 2>&1"
check "the repository's index is signed" test -s "$site/apt/dists/stable/InRelease"

# A clinic adds the repository once, as the README says, here through a file:// source; only
# this source is read, so that the test needs no network.
echo "deb [signed-by=$site/apt/quorvel-archive-keyring.gpg] file://$site/apt stable main" \
    > "$source_list"
apt_only() {
    DEBIAN_FRONTEND=noninteractive apt-get -qq -o Dir::Etc::sourcelist="$source_list" \
        -o Dir::Etc::sourceparts=- -o APT::Get::List-Cleanup=0 "$@"
}
installed() { dpkg-query -W -f='${Version}' quorvel 2>/dev/null; }
check "the repository's index verifies" apt_only update
check "version $version installs from the repository" apt_only install -y quorvel
check "the installed version is $version" test "$(installed)" = "$version"

home="$work/home"
mkdir -p "$home/Quorvel/Files/DBI"
echo "clinic data" > "$home/Quorvel/Files/DBI/Presc.vorq"
find "$home" -printf '%p %s %T@\n' | sort > "$work/home-before"

check "release $next is made" release "$next"
check "the repository's new index verifies" apt_only update
check "apt-get upgrade takes $next" apt_only upgrade -y
check "the installed version is $next" test "$(installed)" = "$next"
find "$home" -printf '%p %s %T@\n' | sort > "$work/home-after"
check "the user's program folder is untouched" cmp -s "$work/home-before" "$work/home-after"
check "the update server's program is $next" \
    sh -c "'$tool' verify \"\$(cat '$work/release.pub')\" '$site/900/quorvel' | grep -q '$next'"

[ "$failures" -eq 0 ] || { tail -n 30 "$work"/release-*.log; }
echo "release: $failures failed"
[ "$failures" -eq 0 ]
