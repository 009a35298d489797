#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that two builds of the pitch engine give byte-identical results:
#   bench/engine/fidelity-check.sh BASE_TUNER NEW_TUNER [--all-sounds] [--keep DIR]
# BASE_TUNER and NEW_TUNER are two tavrin-tuner binaries (e.g. one built from the commit before
# an engine change, one after). Compared, with cmp:
#  - `analyze --json` with --input-type mic and instrument, on every file in tests/audio/data,
#    on a dozen of the reference sounds in assets/sounds (lowest and highest included; every
#    one with --all-sounds) and on synthetic tones, silence and constant input made with
#    engine_tone_wav;
#  - when both builds have bench/engine/engine_trace next to their app folder, the exact
#    per-block output of every tracker mode (0..4, mode 3 also at other thresholds and with the
#    reference tone playing): readings, medians, levels and hashes of the spectrum and of the
#    autocorrelation.
# The tone generator comes from NEW_TUNER's build (TONE_WAV=... overrides). Exit status 0 when
# everything is identical, 1 when anything differs, 2 on a usage error.
set -euo pipefail
cd "$(dirname "$0")/../.."

usage() { sed -n '3,4p' "$0" >&2; exit 2; }
[[ $# -ge 2 ]] || usage
base=$(readlink -f "$1")
new=$(readlink -f "$2")
shift 2
all_sounds=0
keep=""
while [[ $# -gt 0 ]]; do
    case "$1" in
        --all-sounds) all_sounds=1 ;;
        --keep) keep=${2:?--keep takes a folder}; shift ;;
        *) usage ;;
    esac
    shift
done
for exe in "$base" "$new"; do
    [[ -x "$exe" ]] || { echo "not an executable: $exe" >&2; exit 2; }
done
trace_of() { echo "$(dirname "$1")/../bench/engine/engine_trace"; }
tone_wav=${TONE_WAV:-$(dirname "$new")/../tests/engine/engine_tone_wav}
[[ -x "$tone_wav" ]] || { echo "no tone generator at $tone_wav (build engine_tone_wav or set TONE_WAV)" >&2; exit 2; }
base_trace=$(trace_of "$base")
new_trace=$(trace_of "$new")
traces=0
[[ -x "$base_trace" && -x "$new_trace" ]] && traces=1

work=${keep:-$(mktemp -d)}
mkdir -p "$work/tones" "$work/base" "$work/new"
[[ -n "$keep" ]] || trap 'rm -rf "$work"' EXIT

# Synthetic inputs: name, then engine_tone_wav's FREQ SECONDS RATE CHANNELS DECAY OFFSET.
tones=(
    "silence 0 3 44100 1 0 0"
    "constant 0 3 44100 1 0 0.25"
    "constant-small 0 3 44100 1 0 0.0005"
    "e1-held 41.2 4 44100 1 0 0"
    "e2-plucked 82.41 4 44100 1 0.5 0"
    "a2-held 110 4 44100 1 0 0"
    "a2-48k-stereo 110 4 48000 2 0.5 0"
    "g3-plucked 196 4 44100 1 1 0"
    "e4-plucked 329.63 4 44100 1 1 0"
    "a4-held-offset 440 4 44100 1 0 0.05"
    "c6-plucked 1046.5 4 44100 1 1 0"
    "e6-plucked 1318.51 4 44100 1 1 0"
    "g7-held 3135.96 3 44100 1 0 0"
    "c8-held 4186.01 3 44100 1 0 0"
    "a4-clipped 440 3 44100 1 0 0.4"
    "a1-fading 55 6 44100 1 2 0"
)
inputs=()
for spec in "${tones[@]}"; do
    read -r name args <<<"$spec"
    # shellcheck disable=SC2086
    "$tone_wav" "$work/tones/$name.wav" $args
    inputs+=("$work/tones/$name.wav")
done
for f in tests/audio/data/*; do
    [[ -f "$f" ]] && inputs+=("$f")
done
if [[ $all_sounds -eq 1 ]]; then
    for f in assets/sounds/*.mp3; do inputs+=("$f"); done
else
    for n in 010 011 012 105 201 206 301 309 404 505 607 612; do
        [[ -f assets/sounds/$n.mp3 ]] && inputs+=("assets/sounds/$n.mp3")
    done
fi

# Trace runs: mode threshold [--playing].
trace_runs=("0 115" "1 115" "2 115" "3 115" "4 115" "3 0" "3 172" "3 172 --playing" "-1 115")

compared=0
differing=0
compare() {  # label base-file new-file
    compared=$((compared + 1))
    if ! cmp -s "$2" "$3"; then
        differing=$((differing + 1))
        echo "DIFFERS: $1 (first difference: $(cmp "$2" "$3" 2>&1 | head -n 1))"
    fi
}
for input in "${inputs[@]}"; do
    id=$(basename "$input")
    for type in mic instrument; do
        "$base" analyze --json --input-type "$type" "$input" >"$work/base/$id.$type.json"
        "$new" analyze --json --input-type "$type" "$input" >"$work/new/$id.$type.json"
        compare "analyze $type $input" "$work/base/$id.$type.json" "$work/new/$id.$type.json"
    done
    if [[ $traces -eq 1 ]]; then
        for run in "${trace_runs[@]}"; do
            tag=$(echo "$run" | tr ' ' '_')
            # shellcheck disable=SC2086
            "$base_trace" "$input" $run >"$work/base/$id.trace.$tag"
            # shellcheck disable=SC2086
            "$new_trace" "$input" $run >"$work/new/$id.trace.$tag"
            compare "trace mode/threshold $run $input" "$work/base/$id.trace.$tag" "$work/new/$id.trace.$tag"
        done
    fi
done

echo "${#inputs[@]} inputs, $compared comparisons ($([[ $traces -eq 1 ]] && echo "analyze and per-mode traces" || echo "analyze only: no engine_trace in both builds")), $differing differing"
[[ $differing -eq 0 ]]
