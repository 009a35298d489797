#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Unpacks Debian's libplist source into DEST (once), for the sanitized fuzz build. The system's
# own package sources are reused as source-package sources in a private apt configuration, so
# nothing outside DEST's parent changes.
set -euo pipefail
dest=${1:?usage: fetch-libplist.sh DEST}
[ -f "$dest/src/bplist.c" ] && exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/parts" "$work/lists/partial"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  sed 's/^Types:.*/Types: deb-src/' "$f" > "$work/parts/$(basename "$f")"
done
touch "$work/sources.list"
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "$work/sources.list"
fi
apt_opts=(-o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/parts"
          -o "Dir::State::Lists=$work/lists" -o "Debug::NoLocking=1")
# The downloads land in a private folder the sandbox user cannot reach.
[ "$(id -u)" -eq 0 ] && apt_opts+=(-o "APT::Sandbox::User=root")
apt-get "${apt_opts[@]}" -qq update
(cd "$work" && apt-get "${apt_opts[@]}" -qq source --download-only libplist >/dev/null)
mkdir -p "$(dirname "$dest")"
rm -rf "$dest"
dpkg-source --no-check -x "$work"/libplist_*.dsc "$dest" >/dev/null
[ -f "$dest/src/bplist.c" ]
