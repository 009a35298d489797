#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tuner window over a long run: offscreen, tuning a looping recording while its strings
# are tapped in turn (each tap plays the string's reference sound into a private PulseAudio
# server), for MINUTES minutes. Prints the resident memory every minute, its growth since the
# end of the first minute, and the warnings the window logged.
#   bench/app/soak.sh [MINUTES] [BUILD_DIR]     (default 30 minutes, build/release)
# Environment: FORM (phone|tall|tablet, default phone), NOTE (default assets/sounds/210.mp3,
# a recorded A2), TAP_SECONDS (default 3), LOG (keep the window's log in this file).
# Exits 1 when the memory grew by 1 MB or more after the first minute or a warning was logged.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
minutes=${1:-30}
build=${2:-$root/build/release}
exe=$build/app/tavrin-tuner
form=${FORM:-phone}
note=${NOTE:-$root/assets/sounds/210.mp3}
tap=${TAP_SECONDS:-3}
[[ -x $exe ]] || { echo "soak.sh: missing $exe (build tavrin-tuner)" >&2; exit 1; }
[[ $minutes =~ ^[1-9][0-9]*$ ]] || { echo "soak.sh: MINUTES is a whole number above 0" >&2; exit 2; }

work=$(mktemp -d)
server="$root/tests/audio/pulse-server.sh"
app_pid=""
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    "$server" stop "$work/pulse" >/dev/null 2>&1 || true
    [[ -n ${LOG:-} && -f $work/app.log ]] && cp "$work/app.log" "$LOG"
    rm -rf "$work"
}
trap cleanup EXIT
"$server" start "$work/pulse" >/dev/null

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
# Qt's messages carry their type at the start of the line (QT_MESSAGE_PATTERN below).
warnings() { grep -cE '^(warning|critical|fatal) ' "$work/app.log" || true; }

XDG_RUNTIME_DIR="$work/pulse/run" PULSE_SERVER="unix:$work/pulse/run/pulse/native" \
    QT_QPA_PLATFORM=offscreen TAVRIN_ANALYTICS=0 \
    QT_MESSAGE_PATTERN='%{type} %{category}: %{message}' \
    "$exe" --home "$work/home" --device "$form" --input "$note" --tap-strings "$tap" \
    >"$work/app.log" 2>&1 &
app_pid=$!

printf 'Soak: %s form, %s looping, a string tapped every %s s, %s minutes\n\n' \
    "$form" "$(basename "$note")" "$tap" "$minutes"
printf '| Minute | Resident | Since minute 1 | Warnings |\n|---|---|---|---|\n'
first=""
last=""
for m in $(seq "$minutes"); do
    sleep 60
    if ! kill -0 "$app_pid" 2>/dev/null; then
        echo "soak.sh: the window exited after $m minute(s); its log:" >&2
        cat "$work/app.log" >&2
        app_pid=""
        exit 1
    fi
    last=$(rss_kb "$app_pid")
    [[ -n $first ]] || first=$last
    printf '| %6d | %7.1f MB | %+8.2f MB | %s |\n' "$m" "$(awk -v k="$last" 'BEGIN { print k / 1024 }')" \
        "$(awk -v a="$first" -v b="$last" 'BEGIN { print (b - a) / 1024 }')" "$(warnings)"
done
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""

growth=$((last - first))
count=$(warnings)
printf '\nGrowth after the first minute: %+d kB; warnings: %s\n' "$growth" "$count"
if ((count > 0)); then
    grep -E '^(warning|critical|fatal) ' "$work/app.log" | sort | uniq -c | sort -rn | head -20
fi
((growth < 1024 && count == 0))
