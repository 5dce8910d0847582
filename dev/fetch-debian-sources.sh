#!/usr/bin/env bash
# Fetches and unpacks Debian's source packages of the release this machine runs, for the
# dependencies that are built from them (dev/build-highway.sh, dev/build-windows-deps.sh):
#
#   dev/fetch-debian-sources.sh FOLDER PACKAGE...
#
# Each package is unpacked into FOLDER/PACKAGE-VERSION (the upstream version, as dpkg-source names
# it); the signed lists, the downloads and the apt configuration that fetched them live in
# FOLDER/apt and are deleted once the sources are unpacked: nothing outside FOLDER changes, and no
# root is needed. Needs dpkg-dev (dpkg-source) and the archive's keyring.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 FOLDER PACKAGE..." >&2
  exit 1
fi
folder=$(realpath -m "$1")
shift
apt_dir="$folder/apt"
rm -rf "$apt_dir"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
cat >"$apt_dir/deb-src.sources" <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
# The private configuration; as root, apt would drop to its sandbox user, who may not be able to
# write into FOLDER.
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/deb-src.sources" -o "Dir::Etc::SourceParts=$apt_dir/parts"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
             -o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" update -qq
(cd "$folder" && apt-get "${apt_options[@]}" source -qq "$@")
rm -rf "$apt_dir"
rm -f "$folder"/*.dsc "$folder"/*.tar.* "$folder"/*.asc
