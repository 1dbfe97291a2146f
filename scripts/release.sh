#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-Proprietary
# Publishes a version: builds Quorvel with the update server and the release's public key built
# in, at the given version, and fills the publishing folder with
#   900/quorvel, 900/quorvel.manifest, 900/quorvel.sig  what the update server serves to the
#                                                       portable copies (the portable program,
#                                                       signed with the release key)
#   quorvel-<version>-portable.tar.gz, quorvel_<version>_amd64.deb
#   apt/                                                a signed APT repository holding every .deb
#                                                       published into this folder, made by
#                                                       reprepro, with its public key as
#                                                       apt/quorvel-archive-keyring.gpg
# Publish the folder's 900/ on the update server and apt/ on any web server.
# Every secret stays outside the sources: the release key file (quorvel-release keygen) and the
# GnuPG key that signs the repository (in the caller's keyring, named by its id or fingerprint).
# Usage: scripts/release.sh --key SECRET-KEY-FILE --server URL --version X.Y.Z --gpg-key ID
#                           --out PUBLISHING-FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."
key="" server="" version="" gpg_key="" out=""
while [ $# -gt 0 ]; do
    case "$1" in
        --key) key="${2:?}"; shift 2 ;;
        --server) server="${2:?}"; shift 2 ;;
        --version) version="${2:?}"; shift 2 ;;
        --gpg-key) gpg_key="${2:?}"; shift 2 ;;
        --out) out="${2:?}"; shift 2 ;;
        *) echo "release.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
if [ -z "$key" ] || [ -z "$server" ] || [ -z "$version" ] || [ -z "$gpg_key" ] || [ -z "$out" ]; then
    sed -n '3,19p' "$0" >&2
    exit 2
fi
[ -r "$key" ] || { echo "release.sh: cannot read the release key $key" >&2; exit 1; }
# The key file holds the 64-byte secret key in hex; its second half is the public key.
public_key="$(tr -d '\n' < "$key" | cut -c65-128)"
[ ${#public_key} -eq 64 ] || { echo "release.sh: $key is no release key" >&2; exit 1; }

bash scripts/install-deps.sh
cmake --preset release -DQUORVEL_UPDATE_SERVER="$server" -DQUORVEL_UPDATE_PUBLIC_KEY="$public_key" \
    -DQUORVEL_VERSION="$version"
cmake --build --preset release
build=build/release
rm -rf "$build/packages"
(cd "$build" && cpack -B packages >/dev/null)
mkdir -p "$out/900" "$out/apt/conf"
out="$(cd "$out" && pwd)"
portable="$out/quorvel-$version-portable.tar.gz"
cp "$build/packages/Quorvel.tar.gz" "$portable"
cp "$build"/packages/quorvel_"$version"_amd64.deb "$out/"

# The update server serves the very program the portable archive holds.
tar -xzf "$portable" -O Quorvel/Quorvel > "$out/900/quorvel"
chmod 755 "$out/900/quorvel"
tool="$build/tools/quorvel-release/quorvel-release"
"$tool" sign "$key" "$out/900/quorvel" "$version"
"$tool" verify "$public_key" "$out/900/quorvel"

# A standard APT repository, signed with the GnuPG key; reprepro keeps the newest version of the
# package in it.
cat > "$out/apt/conf/distributions" <<EOF
Origin: Quorvel
Label: Quorvel
Codename: stable
Architectures: amd64
Components: main
Description: Quorvel, a clinic's prescriptions
SignWith: $gpg_key
EOF
reprepro -b "$out/apt" includedeb stable "$out/quorvel_${version}_amd64.deb"
gpg --batch --yes --export "$gpg_key" > "$out/apt/quorvel-archive-keyring.gpg"
echo "release $version: $out"
