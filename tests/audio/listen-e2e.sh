#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The live path end to end through the test's PulseAudio server (pulse-server.sh): listen runs
# on the default input (the null sink's monitor), a recorded note is played into the sink, and
# listen must name it.
#   listen-e2e.sh LISTEN NOTE NAME PLAYER...   e.g. listen-e2e.sh ./audio_listen a2.wav A2 paplay
set -euo pipefail
listen=${1:?listen program}
note=${2:?note file}
name=${3:?expected note name}
shift 3
(($# > 0)) || { echo "listen-e2e: no player given" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$listen" devices >"$out/devices.txt"
if ! grep -q '^  \* ' "$out/devices.txt"; then
    echo "listen-e2e: no default input device; devices printed:" >&2
    cat "$out/devices.txt" >&2
    exit 1
fi

"$listen" listen --json --seconds 6 >"$out/readings.jsonl" 2>"$out/listen.err" &
listener=$!
sleep 1
"$@" "$note"
wait "$listener"

total=$(wc -l <"$out/readings.jsonl")
named=$(grep -c '"name":"[A-G]' "$out/readings.jsonl" || true)
right=$(grep -c "\"name\":\"$name\"" "$out/readings.jsonl" || true)
first=$(head -n 1 "$out/readings.jsonl")
echo "listen-e2e: $total readings, $named named, $right named $name"
fail() {
    echo "listen-e2e: $1" >&2
    cat "$out/listen.err" >&2
    cat "$out/readings.jsonl" >&2
    exit 1
}
((total >= 55)) || fail "expected about 60 readings in 6 s"
[[ $first == *'"freq":0.000'* ]] || fail "the first reading, before the note, should have no pitch"
((right >= 10)) || fail "expected at least 10 readings of $name"
((right * 10 >= named * 9)) || fail "at least 90 % of the named readings should be $name"
