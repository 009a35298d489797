#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The live input's idle CPU cost: `listen` (and, given, the tuner window) run for a fixed time
# against a private PulseAudio server with nothing playing, through ALSA's pulse plugin
# (TAVRIN_AUDIO_VIA_ALSA=1, the old path) and straight to the server; with and without a
# keep-alive reader on the server's monitor. Prints user+system CPU seconds per run.
#   bench/audio/idle-cpu.sh LISTEN_BINARY [TAVRIN_TUNER_BINARY]
# LISTEN_BINARY is tavrin-tuner itself or the test build's audio_listen. Environment: SECONDS_PER_RUN
# (default 20), RUNS (default 3).
set -euo pipefail
listen=${1:?usage: idle-cpu.sh LISTEN_BINARY [TAVRIN_TUNER_BINARY]}
window=${2:-}
secs=${SECONDS_PER_RUN:-20}
runs=${RUNS:-3}
here=$(cd "$(dirname "$0")" && pwd)
server="$here/../../tests/audio/pulse-server.sh"
work=$(mktemp -d)
trap '"$server" stop "$work" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/run"
export PULSE_SERVER="unix:$work/run/pulse/native"

cpu_of() {  # prints user+sys seconds of the command
    /usr/bin/time -f '%U %S' -o "$work/time" "$@" >/dev/null 2>&1 || true
    awk '{ printf "%.2f", $1 + $2 }' "$work/time"
}

row() {  # path keepalive what command...
    local path=$1 keep=$2 what=$3
    shift 3
    local line="" sum=0 v
    for _ in $(seq "$runs"); do
        if [[ $path == alsa ]]; then v=$(TAVRIN_AUDIO_VIA_ALSA=1 cpu_of "$@"); else v=$(cpu_of "$@"); fi
        line+=$(printf ' %6s' "$v")
        sum=$(awk -v a="$sum" -v b="$v" 'BEGIN { print a + b }')
    done
    printf '%-8s %-12s %-5s %s   %5.1f %%\n' "$what" "$path" "$keep" "$line" \
        "$(awk -v s="$sum" -v n="$runs" -v t="$secs" 'BEGIN { print 100 * s / n / t }')"
}

"$server" start "$work" >/dev/null
printf 'Idle CPU, seconds of user+system CPU per %s s run (%s runs); last column: mean share of one core\n' "$secs" "$runs"
printf '%-8s %-12s %-5s %s\n' what path keep "runs..."
for keep in yes no; do
    if [[ $keep == no && -f $work/keepalive.pid ]]; then
        kill "$(cat "$work/keepalive.pid")" 2>/dev/null || true
        rm -f "$work/keepalive.pid"
        sleep 1
    fi
    for path in alsa direct; do
        row "$path" "$keep" listen "$listen" listen --json --seconds "$secs"
        if [[ -n $window ]]; then
            row "$path" "$keep" window env QT_QPA_PLATFORM=offscreen "$window" --home "$work/home" \
                --screenshot "$work/shot.png" --after "$secs"
        fi
    done
done
