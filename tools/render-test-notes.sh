#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the recorded test notes of tests/audio/data with fluidsynth and the General MIDI
# soundfont (Debian: fluidsynth, fluid-soundfont-gm, sox). The results are committed, so the
# tests need none of these tools.
#   tools/render-test-notes.sh [OUT_DIR]   (default tests/audio/data)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-tests/audio/data}
font=${SOUNDFONT:-/usr/share/sounds/sf2/FluidR3_GM.sf2}
for tool in fluidsynth sox; do
    command -v "$tool" >/dev/null || { echo "render-test-notes: $tool is missing" >&2; exit 1; }
done
[[ -f $font ]] || { echo "render-test-notes: no soundfont at $font" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# One note as a type-0 MIDI file: program change, note on, note off after 2.5 s (480 ticks per
# quarter at 120 beats a minute: 960 ticks a second, 2400 ticks = VLQ 92 60).
#   midi_note FILE PROGRAM KEY VELOCITY
midi_note() {
    local file=$1 program=$2 key=$3 velocity=$4
    printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0' >"$file"
    printf 'MTrk\x00\x00\x00\x10' >>"$file"
    printf "\\x00\\xc0\\x$(printf %02x "$program")" >>"$file"
    printf "\\x00\\x90\\x$(printf %02x "$key")\\x$(printf %02x "$velocity")" >>"$file"
    printf "\\x92\\x60\\x80\\x$(printf %02x "$key")\\x40" >>"$file"
    printf '\x00\xff\x2f\x00' >>"$file"
}

# render NAME PROGRAM KEY VELOCITY SECONDS: mono, 16-bit, 44100 Hz, peak at -3 dB of full scale.
render() {
    local name=$1 program=$2 key=$3 velocity=$4 seconds=$5
    midi_note "$work/$name.mid" "$program" "$key" "$velocity"
    fluidsynth -ni -q -g 0.8 -r 44100 -F "$work/$name-stereo.wav" "$font" "$work/$name.mid" >/dev/null
    sox "$work/$name-stereo.wav" -r 44100 -b 16 -c 1 "$out/$name.wav" remix - trim 0 "$seconds" norm -3
    echo "$out/$name.wav"
}

# The open A string of a steel-string guitar (program 25), A2 = 110 Hz.
render a2-guitar 25 45 100 3.0
