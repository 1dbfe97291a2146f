#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-Proprietary
# A release end to end on this machine, as root (CI): throwaway release and repository keys, a
# release of version N and one of N+1 with scripts/release.sh, both with the update server
# http://127.0.0.1:47913 built in; N installed from the signed APT repository through a file://
# source, then N+1 published and taken by apt-get upgrade, the user's program folder untouched;
# the update files verify against the release key and not against another. Then the portable
# copy: the real program of version N, on a display of its own (Xvfb), takes N+1 from that server
# through its own menu ("تحديث" → "تحديث نسختك"), and its next start is N+1 and says so; a
# release N+1 signed with another key is refused and told, and the program stays N byte for
# byte. tests/packaging/drive_program.py clicks and reads the screens through the accessibility
# bus. Usage: tests/packaging/test_release.sh (from anywhere)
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
# What the portable check starts: the update server, the display, the session bus (which ends the
# accessibility bus it started), and the programs.
started=()
cleanup() {
    local pid exe
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    # A program started by an update step (reno, then the new version) is no child of this
    # script: whatever still runs from the test's folder is ended by its id.
    for exe in /proc/[0-9]*/exe; do
        case "$(readlink "$exe" 2>/dev/null)" in
            "$work"/*) pid="${exe#/proc/}"; kill "${pid%/exe}" 2>/dev/null || true ;;
        esac
    done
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
# The portable copies take their updates from this address, built into both releases.
port=47913
release() {
    bash scripts/release.sh --key "$work/release.key" --server "http://127.0.0.1:$port" \
        --version "$1" --gpg-key "$gpg_key" --out "$site" > "$work/release-$1.log" 2>&1
}
check "release $version is made" release "$version"
# The next release replaces the update server's files; version N's are kept for later.
cp -r "$site/900" "$work/900-$version" 2>/dev/null || true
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
        -o Dir::Etc::sourceparts=- -o APT::Get::List-Cleanup=0 -o DPkg::Lock::Timeout=120 "$@"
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
cp -r "$site/900" "$work/900-$next" 2>/dev/null || true
# The same program N+1, signed with a key that is not the release's.
mkdir "$work/900-other"
check "$next is signed with another key" \
    sh -c "cp '$site/900/quorvel' '$work/900-other/' \
           && '$tool' sign '$work/other.key' '$work/900-other/quorvel' '$next' >/dev/null"

# The portable copy. Everything it needs runs on this machine only: a display (Xvfb picks a free
# one), a session bus whose accessibility bus lets drive_program.py find the menus and read the
# boxes, and the update server on the loopback address built into the releases. The program
# runs with a home of its own and without the variables that would change its server or folder.
desktop="$work/desktop"
mkdir -p "$desktop/home" "$desktop/runtime"
chmod 700 "$desktop/runtime"
running() { # pid: alive and not a zombie
    local state
    state="$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null)" || return 1
    [ -n "$state" ] && [ "${state%% *}" != Z ] && [ "${state%% *}" != X ]
}
ended() { # pid seconds
    local deadline=$((SECONDS + $2))
    while running "$1"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}
filled() { # file seconds: waits until the file has a line
    local deadline=$((SECONDS + $2))
    until [ -s "$1" ]; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$desktop/display" \
    >"$desktop/xvfb.log" 2>&1 &
started+=("$!")
filled "$desktop/display" 30 || echo "no display: $(cat "$desktop/xvfb.log")"
desktop_env=(env -u XAUTHORITY -u QUORVEL_UPDATE_SERVER -u QUORVEL_PROGRAM_FOLDER
             -u QUORVEL_FIRST_RUN -u http_proxy -u https_proxy -u all_proxy -u HTTP_PROXY
             -u HTTPS_PROXY -u ALL_PROXY -u no_proxy -u NO_PROXY
             HOME="$desktop/home" XDG_RUNTIME_DIR="$desktop/runtime"
             XDG_CONFIG_HOME="$desktop/home/.config" XDG_CACHE_HOME="$desktop/home/.cache"
             XDG_DATA_HOME="$desktop/home/.local/share"
             DISPLAY=":$(head -n 1 "$desktop/display")" QT_QPA_PLATFORM=xcb
             QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 PYTHONIOENCODING=utf-8)
"${desktop_env[@]}" dbus-daemon --session --nofork --print-address=3 3>"$desktop/bus" \
    >"$desktop/bus.log" 2>&1 &
started+=("$!")
filled "$desktop/bus" 30 || echo "no session bus: $(cat "$desktop/bus.log")"
desktop_env+=(DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$desktop/bus")")

www="$work/www"
serve() { # the update server's files from a folder holding quorvel, .manifest and .sig
    rm -rf "$www/900"
    mkdir -p "$www/900"
    cp "$1/quorvel" "$1/quorvel.manifest" "$1/quorvel.sig" "$www/900/"
}
mkdir -p "$www"
"${desktop_env[@]}" /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$www" "$port" \
    >"$desktop/server.log" 2>&1 &
started+=("$!")
served() { # the manifest the server sends is the one in its folder
    "${desktop_env[@]}" /usr/bin/python3 -c 'import sys, urllib.request
sys.stdout.buffer.write(urllib.request.urlopen(sys.argv[1], timeout=5).read())' \
        "http://127.0.0.1:$port/900/quorvel.manifest" 2>/dev/null | cmp -s - "$www/900/quorvel.manifest"
}
serving() { # folder: the server sends that folder's update files
    local deadline=$((SECONDS + 30))
    serve "$1" || return 1
    until served; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}
check "the update server on 127.0.0.1:$port serves $next" serving "$work/900-$next"

portable_copy() { # folder: version N's portable archive unpacked in it, as a clinic does
    rm -rf "$1"
    mkdir -p "$1"
    tar -xzf "$site/quorvel-$version-portable.tar.gz" -C "$1"
}
start_program() { # program folder; sets program_pid
    (cd "$1" && exec "${desktop_env[@]}" ./Quorvel >>"$desktop/program.log" 2>&1) &
    program_pid=$!
    started+=("$program_pid")
}
drive() { # start|update executable output: drive_program.py's lines kept in output; sets pid
    local status=0
    "${desktop_env[@]}" timeout 150 /usr/bin/python3 tests/packaging/drive_program.py \
        "$1" "$2" 120 >"$3" 2>&1 || status=$?
    pid="$(sed -n 's/^pid \([0-9]*\)$/\1/p' "$3" | tail -n 1)"
    [ "$status" -eq 0 ] || sed 's/^/    /' "$3"
    return "$status"
}
told() { # output text...: the boxes in the output said every text
    local file="$1" text
    shift
    for text in "$@"; do
        grep -qF -- "$text" "$file" || { sed 's/^/    /' "$file"; return 1; }
    done
}
isolated() { # a number inside Arabic text, as the program shows it
    printf '\342\201\246%s\342\201\251' "$1"
}
runs_from() { # pid executable: the process runs that very file
    running "$1" && [ "$(readlink "/proc/$1/exe")" = "$2" ]
}

# Version N takes N+1 through its own menu, ends, and the next start is N+1.
portable="$work/portable/Quorvel"
check "version $version's portable archive unpacks" portable_copy "$work/portable"
cp "$portable/Quorvel" "$work/Quorvel-$version" 2>/dev/null || true
check "the portable $version is version $version's update program" \
    cmp -s "$portable/Quorvel" "$work/900-$version/quorvel"
start_program "$portable"
check "version $version's menu update command answers" drive update "$portable/Quorvel" "$desktop/update"
check "version $version says the update was downloaded" \
    told "$desktop/update" "تم بنجاح تحميل التحديث برجاء اعادة تشغيل نسختك"
check "version $version ends after the download" ended "$program_pid" 30
check "the downloaded $next waits beside the program" \
    cmp -s "$portable/new" "$work/900-$next/quorvel"
start_program "$portable"
check "the next start shows the main window" drive start "$portable/Quorvel" "$desktop/next-start"
check "the program file is now $next, byte for byte" \
    cmp -s "$portable/Quorvel" "$work/900-$next/quorvel"
check "the window is the program file's own process" runs_from "$pid" "$portable/Quorvel"
check "no update file is left in the program folder" \
    sh -c "! ls -d '$portable'/new* '$portable'/reno* 2>/dev/null"
check "the updated program's menu update command answers" \
    drive update "$portable/Quorvel" "$desktop/updated"
check "the updated program says it is $next" \
    told "$desktop/updated" "لا توجد على خادم التحديث نسخة أحدث من نسختك $(isolated "$next")"
kill "$pid" 2>/dev/null || true

# A release signed with another key: refused, told, and N stays.
refused="$work/refused/Quorvel"
check "version $version's portable archive unpacks again" portable_copy "$work/refused"
check "the update server serves $next signed with another key" serving "$work/900-other"
start_program "$refused"
check "the menu update command answers before another key's release" \
    drive update "$refused/Quorvel" "$desktop/other-key"
check "the user is told the release's signature does not verify" \
    told "$desktop/other-key" "فشلت المحاولة" "لم يتحقق توقيع بيان الإصدار"
check "the program goes on after the refusal" runs_from "$program_pid" "$refused/Quorvel"
check "nothing of the refused release is left in the program folder" \
    sh -c "! ls -d '$refused'/new* '$refused'/reno* 2>/dev/null"
check "the program file is still $version, byte for byte" cmp -s "$refused/Quorvel" "$work/Quorvel-$version"
kill "$program_pid" 2>/dev/null || true
ended "$program_pid" 30 || true
check "the update server serves $version again" serving "$work/900-$version"
start_program "$refused"
check "the next start after the refusal answers" drive update "$refused/Quorvel" "$desktop/still"
check "the next start says it is still $version" \
    told "$desktop/still" "لا توجد على خادم التحديث نسخة أحدث من نسختك $(isolated "$version")"

[ "$failures" -eq 0 ] || { tail -n 30 "$work"/release-*.log "$desktop"/*.log 2>/dev/null; }
echo "release: $failures failed"
[ "$failures" -eq 0 ]
