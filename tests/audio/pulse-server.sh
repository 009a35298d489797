#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A private PulseAudio server for the audio tests: a null sink whose monitor is the default
# source, so a sound played into the sink is what the default input captures.
#   pulse-server.sh start DIR   starts it with its runtime folder under DIR
#   pulse-server.sh stop DIR    stops it (by the PIDs recorded at start)
# The tests reach it through XDG_RUNTIME_DIR=DIR/run (set in their environment).
set -euo pipefail
action=${1:?start or stop}
dir=${2:?work folder}
run="$dir/run"

stop_pid() {
    local file=$1 pid
    [[ -f $file ]] || return 0
    pid=$(cat "$file")
    rm -f "$file"
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
}

case $action in
start)
    mkdir -p "$run"
    chmod 700 "$run"
    export XDG_RUNTIME_DIR="$run"
    stop_pid "$dir/keepalive.pid"
    stop_pid "$dir/pulse.pid"
    # -n: no default configuration (as root there is no user session to take it from).
    setsid pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
        -L "module-native-protocol-unix auth-anonymous=1" \
        -L "module-null-sink sink_name=test_sink rate=44100 channels=1" \
        -L module-always-sink </dev/null >"$dir/pulse.log" 2>&1 &
    echo $! >"$dir/pulse.pid"
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    if ! pactl info >/dev/null 2>&1; then
        echo "pulse-server: the server did not come up; its log:" >&2
        cat "$dir/pulse.log" >&2
        exit 1
    fi
    pactl set-default-sink test_sink
    pactl set-default-source test_sink.monitor
    # A reader on the monitor keeps the sink running; without it a new stream's first blocks
    # come about two seconds late.
    setsid pacat --record -d test_sink.monitor </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/keepalive.pid"
    ;;
stop)
    stop_pid "$dir/keepalive.pid"
    stop_pid "$dir/pulse.pid"
    ;;
*)
    echo "pulse-server: unknown action '$action'" >&2
    exit 2
    ;;
esac
