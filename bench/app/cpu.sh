#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tuner window's CPU cost: the window runs offscreen (software scene graph) in the phone
# and the tablet form, silent and while tuning a looping recorded note, and the user+system CPU
# time it takes after start-up is read from /proc/PID/stat. Prints a table in per cent of one
# core.
#   bench/app/cpu.sh [BUILD_DIR]            (default build/release)
# Environment: SECONDS_PER_RUN (default 60), WARMUP (seconds left out at the start, default 10),
# RUNS (default 1; the table shows the mean and the spread), NOTE (the looping recording,
# default assets/sounds/210.mp3, a recorded A2), FORMS (default "phone tablet"),
# LIVE=1 adds a row per form listening to a private PulseAudio server with nothing playing.
# The silent rows tune a file of digital silence, so no audio server is involved.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/release}
exe=$build/app/tavrin-tuner
secs=${SECONDS_PER_RUN:-60}
warmup=${WARMUP:-10}
runs=${RUNS:-1}
note=${NOTE:-$root/assets/sounds/210.mp3}
forms=${FORMS:-phone tablet}
live=${LIVE:-0}
[[ -x $exe ]] || { echo "cpu.sh: missing $exe (build tavrin-tuner)" >&2; exit 1; }
[[ -r $note ]] || { echo "cpu.sh: cannot read $note" >&2; exit 1; }

work=$(mktemp -d)
app_pid=""
server="$root/tests/audio/pulse-server.sh"
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    [[ $live == 1 ]] && "$server" stop "$work/pulse" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/run"
chmod 700 "$work/run"
tck=$(getconf CLK_TCK)

le32() {  # a number as four little-endian bytes
    local n=$1
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((n & 255)) $((n >> 8 & 255)) $((n >> 16 & 255)) $((n >> 24 & 255)))"
}
# Two seconds of 16-bit mono silence at 44100 Hz.
silence=$work/silence.wav
{
    printf 'RIFF'; le32 $((36 + 176400)); printf 'WAVEfmt '; le32 16
    printf '\x01\x00\x01\x00'; le32 44100; le32 88200; printf '\x02\x00\x10\x00'
    printf 'data'; le32 176400
    head -c 176400 /dev/zero
} >"$silence"

ticks_of() {  # utime + stime of a process, in clock ticks
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# One run: prints the share of one core (per cent) the window took after its start-up.
measure() {  # form input-args...
    local form=$1
    shift
    rm -rf "$work/home"
    env QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software XDG_RUNTIME_DIR="${APP_RUNTIME_DIR:-$work/run}" \
        TAVRIN_ANALYTICS=0 "$exe" --home "$work/home" --device "$form" "$@" \
        >"$work/app.log" 2>&1 &
    app_pid=$!
    sleep "$warmup"
    kill -0 "$app_pid" 2>/dev/null || { echo "cpu.sh: the window exited early:" >&2; cat "$work/app.log" >&2; exit 1; }
    local t0 c0 t1 c1
    t0=$(date +%s.%N)
    c0=$(ticks_of "$app_pid")
    sleep "$secs"
    c1=$(ticks_of "$app_pid")
    t1=$(date +%s.%N)
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    awk -v c="$((c1 - c0))" -v hz="$tck" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.2f", 100 * c / hz / (t1 - t0) }'
}

row() {  # form what input-args...
    local form=$1 what=$2 values="" v
    shift 2
    for _ in $(seq "$runs"); do
        v=$(measure "$form" "$@")
        values+="$v "
    done
    awk -v f="$form" -v w="$what" -v vs="$values" 'BEGIN {
        n = split(vs, a, " "); s = 0; lo = a[1]; hi = a[1]
        for (i = 1; i <= n; ++i) { s += a[i]; if (a[i] < lo) lo = a[i]; if (a[i] > hi) hi = a[i] }
        printf "| %-6s | %-24s | %6.2f %% | %s |\n", f, w, s / n, (n > 1 ? sprintf("%.2f-%.2f", lo, hi) : "-")
    }'
}

if [[ $live == 1 ]]; then
    "$server" start "$work/pulse" >/dev/null
fi
printf 'Window CPU, user+system, %s s per run after %s s of start-up, %s run(s); share of one core\n\n' \
    "$secs" "$warmup" "$runs"
printf '| Form   | Input                    | CPU      | Range |\n|---|---|---|---|\n'
for form in $forms; do
    row "$form" "silent (file)" --input "$silence"
    row "$form" "tuning $(basename "$note")" --input "$note"
    if [[ $live == 1 ]]; then
        APP_RUNTIME_DIR="$work/pulse/run" PULSE_SERVER="unix:$work/pulse/run/pulse/native" \
            row "$form" "live, nothing playing"
    fi
done
