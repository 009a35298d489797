#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Pitch accuracy benchmark: renders recorded instrument notes and compares
# `tavrin-tuner analyze` with aubio's yin and yinfft (see accuracy.py).
#
# Usage: bench/accuracy/run.sh [--tuner PATH] [--work DIR] [--trackers NAME,...]
# Without --tuner it takes $TAVRIN_TUNER, else the newest build*/app/tavrin-tuner.
# Installs fluidsynth, fluid-soundfont-gm, aubio-tools and python3-numpy with
# apt-get when they are missing (needs root or sudo).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

missing=""
command -v fluidsynth >/dev/null 2>&1 || missing="$missing fluidsynth"
[ -e /usr/share/sounds/sf2/FluidR3_GM.sf2 ] || missing="$missing fluid-soundfont-gm"
command -v aubiopitch >/dev/null 2>&1 || missing="$missing aubio-tools"
/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1 || missing="$missing python3-numpy"
if [ -n "$missing" ]; then
    echo "installing:$missing" >&2
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get install -y -o DPkg::Lock::Timeout=600 --no-install-recommends $missing
fi

case " $* " in
*" --tuner "*) ;;
*)
    tuner=${TAVRIN_TUNER:-$(ls -t "$root"/build*/app/tavrin-tuner "$root"/build/*/app/tavrin-tuner 2>/dev/null | head -n 1 || true)}
    if [ -z "$tuner" ]; then
        echo "no tavrin-tuner binary: build the tavrin-tuner target or pass --tuner PATH" >&2
        exit 1
    fi
    set -- --tuner "$tuner" "$@"
    ;;
esac

exec /usr/bin/python3 "$here/accuracy.py" "$@"
