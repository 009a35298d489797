#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user gets it: made with CPack from the release build; installed with
# apt; its launcher and metainfo validated where they were installed; the installed binary run
# from /usr with the installed assets (another folder, a fresh home, no asset override); then
# purged, leaving none of its files behind. Every step is time-bounded.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/release
app_id=org.tavrin.TavrinTuner
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "60-package: $*" >&2; exit 1; }

timeout 1200 cmake --build "$build" --target tavrin-tuner tavrin_icons tavrin_manpage
(cd "$build" && timeout 600 cpack -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
deb="$(ls "$work"/pkg/tavrin-tuner_*.deb)"
dpkg-deb --field "$deb" Depends | grep -q 'libqt6core6' || fail "no library dependencies computed: $(dpkg-deb --field "$deb" Depends)"

timeout 600 "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 \
  || { cat "$work/apt.log"; fail "apt-get install failed"; }
dpkg-query -L tavrin-tuner >"$work/files"

desktop-file-validate "/usr/share/applications/$app_id.desktop"
timeout 120 appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"
for f in /usr/bin/tavrin-tuner "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
         "/usr/share/icons/hicolor/48x48/apps/$app_id.png" /usr/share/man/man1/tavrin-tuner.1.gz \
         /usr/share/tavrin-tuner/sounds/210.mp3; do
  [ -s "$f" ] || fail "$f is not installed"
done

# Run from another folder, with nothing pointing at the source tree.
mkdir -p "$work/run" "$work/home" && chmod 700 "$work/run"
cd "$work"
tuner() { timeout 120 env -u TAVRIN_ASSETS_DIR -u TAVRIN_HOME -u DBUS_SESSION_BUS_ADDRESS \
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" /usr/bin/tavrin-tuner "$@"; }
[ "$(command -v tavrin-tuner)" = /usr/bin/tavrin-tuner ] || fail "tavrin-tuner is not the installed one"
tuner --version | grep -qx 'tavrin-tuner [0-9.]*' || fail "--version"
tuner classify 440 | grep -q 'A4' || fail "classify 440"
tuner --home "$work/home" --after 1 --screenshot "$work/shot.png" --dump-state >"$work/state.json" || fail "the screenshot run failed"
head -c 8 "$work/shot.png" | od -An -tx1 | grep -q '89 50 4e 47' || fail "the screenshot is not a PNG"
grep -q '"assets":"/usr/share/tavrin-tuner"' "$work/state.json" || fail "assets not read from /usr: $(cat "$work/state.json")"
cd - >/dev/null

timeout 600 "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 purge -y -qq tavrin-tuner >"$work/apt.log" 2>&1 \
  || { cat "$work/apt.log"; fail "apt-get purge failed"; }
left=()
while IFS= read -r path; do
  if [ -e "$path" ] && { [ ! -d "$path" ] || [[ "$path" == /usr/share/tavrin-tuner* ]]; }; then
    left+=("$path")
  fi
done <"$work/files"
[ "${#left[@]}" -eq 0 ] || fail "left behind after purge: ${left[*]}"
echo "60-package: $(basename "$deb") built, validated, installed, run from /usr and purged cleanly"
