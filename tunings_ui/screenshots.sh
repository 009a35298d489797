#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders every tuning screen in the phone and tablet forms into docs/screenshots/tunings-*.png,
# from a home holding two custom tunings and the tuner on preset DADGAD.
#   tunings_ui/screenshots.sh [BUILD_DIR]     (default build/release)
set -eu
cd "$(dirname "$0")/.."
app="${1:-build/release}/app/tavrin-tuner"
export QT_QPA_PLATFORM=offscreen
for form in phone tablet; do
  for screen in presets custom custom-edit editor strings favorites picker; do
    home=$(mktemp -d)
    mkdir -p "$home/Documents" "$home/Preferences"
    printf '[General]\nversion=1.000000\ntab=2\nsection=0\nrow=9\n' > "$home/Preferences/defaults.ini"
    python3 - "$home/Documents/mCusTuningTable.plist" <<'PY'
import plistlib, sys
records = [
    {"name": "Open C6", "desc": "C2 A2 C3 G3 C4 E4", "strings": "456788", "note": "CACGCE000000",
     "oct": "223344", "stringbg": 1},
    {"name": "Baritone Drop A", "desc": "A1 E2 A2 D3 F#3 B3", "strings": "345677", "note": "AEADFB000010",
     "oct": "122333", "stringbg": 8},
]
with open(sys.argv[1], "wb") as f:
    plistlib.dump({"modes": ["Custom Tunings"], "tunings": [records]}, f)
PY
    "$app" --home "$home" --device "$form" --show "$screen" --after 6 \
      --screenshot "docs/screenshots/tunings-$screen-$form.png" >/dev/null 2>&1
    rm -rf "$home"
  done
done
