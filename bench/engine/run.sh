#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the pitch engine benchmarks from a build directory and prints the tables:
#   bench/engine/run.sh [BUILD_DIR]   (default build/release)
# 1. cost of one block against three bare FFTW transforms, 2. analyze throughput on a long
# file, 3. accuracy per octave on synthetic tones.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
cmake --build "$build" --target bench_engine engine_accuracy engine_tone_wav tavrin-tuner >/dev/null

echo "## One block on the real-time path"
json=$(mktemp)
trap 'rm -f "$json" "${wav:-}"' EXIT
"$build/bench/engine/bench_engine" --benchmark_format=json --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true >"$json" 2>/dev/null
python3 - "$json" <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
def us(name):
    b = runs[name]
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
    return b["cpu_time"] * scale
bare = us("BM_ThreeBareTransforms")
print("| block | CPU µs (median of 5) | ratio to 3 bare transforms |")
print("|---|---|---|")
for name, label in [("BM_ThreeBareTransforms", "3 bare FFTW transforms, 8192 points"),
                    ("BM_LoudBlockMode3", "loud block, tracker mode 3"),
                    ("BM_LoudBlockMode3Precise", "loud block, mode 3 with precise readings (110 Hz)"),
                    ("BM_LoudBlockMode3PreciseLow", "loud block, mode 3 with precise readings (41 Hz)"),
                    ("BM_LoudBlockNoTracker", "loud block, analysis without tracker"),
                    ("BM_SilentBlock", "silent block (gated)")]:
    print(f"| {label} | {us(name):.1f} | {us(name) / bare:.2f} |")
print(f"\nBlock period (1024 samples at 44100 Hz): 23220 µs")
PY

echo
echo "## analyze throughput"
wav=$(mktemp --suffix=.wav)
"$build/tests/engine/engine_tone_wav" "$wav" 110 600 44100 1 0  # a held note: every block analysed
python3 - "$build/app/tavrin-tuner" "$wav" <<'PY'
import resource, subprocess, sys
before = resource.getrusage(resource.RUSAGE_CHILDREN)
subprocess.run([sys.argv[1], "analyze", sys.argv[2]], stdout=subprocess.DEVNULL, check=True)
after = resource.getrusage(resource.RUSAGE_CHILDREN)
cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
print(f"600 s held A2, 44.1 kHz mono WAV: {cpu:.2f} CPU s, {600 / cpu:.0f} s of audio per CPU second")
PY

echo
echo "## Accuracy on synthetic tones (tracker mode 3, one second per note)"
"$build/bench/engine/engine_accuracy"

echo
echo "## The shipped reference sounds through analyze (instrument threshold)"
if ls assets/sounds/*.mp3 >/dev/null 2>&1; then
python3 - "$build/app/tavrin-tuner" assets/sounds <<'PY'
import json, math, os, statistics, subprocess, sys
exe, folder = sys.argv[1], sys.argv[2]
by_octave = {}
for f in sorted(os.listdir(folder)):
    if not f.endswith(".mp3") or not f[:-4].isdigit():
        continue
    octave, note = divmod(int(f[:-4]), 100)  # octave * 100 + note number (1..12 = C..B)
    expected = 440 * 2 ** ((octave * 12 + note - 58) / 12)
    out = subprocess.run([exe, "analyze", "--json", "--input-type", "instrument", os.path.join(folder, f)],
                         capture_output=True, text=True, check=True).stdout
    shown = [json.loads(l)["freq"] for l in out.splitlines()]
    shown = [x for x in shown if x > 0]
    row = by_octave.setdefault(octave, {"notes": 0, "right": [], "octave_high": 0, "other": 0, "none": 0})
    row["notes"] += 1
    if not shown:
        row["none"] += 1
        continue
    cents = 1200 * math.log2(statistics.median(shown) / expected)
    if abs(cents) <= 50:
        row["right"].append(abs(cents))
    elif abs(cents - 1200) <= 50:
        row["octave_high"] += 1
    else:
        row["other"] += 1
print("| octave | notes | right note | median abs error (cents) | worst | an octave high | other note | no pitch |")
print("|---|---|---|---|---|---|---|---|")
for octave, r in sorted(by_octave.items()):
    right = sorted(r["right"])
    med = f"{right[(len(right) - 1) // 2]:.1f}" if right else "-"
    worst = f"{right[-1]:.1f}" if right else "-"
    print(f"| {octave} | {r['notes']} | {len(right)} | {med} | {worst} | {r['octave_high']} | {r['other']} | {r['none']} |")
print("\n(each file's median reading while a pitch is shown, against the note its name gives)")
PY
else
    echo "no reference sounds in assets/sounds"
fi
