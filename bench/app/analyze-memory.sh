#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory of `tavrin-tuner analyze` on long generated files: a table of file, length, peak
# resident memory, wall time and readings. Memory must not grow with the file's length.
#   bench/app/analyze-memory.sh [BUILD_DIR] [HOURS]     (default build/release, 2 hours)
# Needs the targets tavrin-tuner and long_audio (configure with TAVRIN_BUILD_BENCH=ON) and
# about 2 GB of free space in TMPDIR per 2 hours.
set -eu
build=${1:-build/release}
hours=${2:-2}
exe=$build/app/tavrin-tuner
gen=$build/bench/app/long_audio
for f in "$exe" "$gen"; do
    [ -x "$f" ] || { echo "missing $f: build tavrin-tuner and long_audio in $build" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '| File | Length | Size | Peak memory | Time | Readings |\n|---|---|---|---|---|---|\n'
for row in "short.wav 60 44100 1" "long.wav $((hours * 3600)) 44100 1" \
            "long48k-stereo.wav $((hours * 3600)) 48000 2" "long.flac $((hours * 3600)) 48000 1"; do
    set -- $row
    file=$work/$1
    "$gen" "$file" "$2" "$3" "$4"
    size=$(du -m "$file" | cut -f1)
    /usr/bin/time -f '%M %e' -o "$work/time" "$exe" analyze "$file" > "$work/out"
    read -r kb secs < "$work/time"
    lines=$(wc -l < "$work/out")
    printf '| %s (%s Hz, %s ch) | %s s | %s MB | %s MB | %s s | %s |\n' \
        "$1" "$3" "$4" "$2" "$size" "$((kb / 1024))" "$secs" "$lines"
    rm -f "$file"
done
