#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How the precise tracker's attack depends on the precision stage's rules.

Runs engine_trace (every 1024-sample block, tuning mode 3, precise readings, the microphone's
threshold) over the recorded notes that bench/accuracy/run.sh rendered into its work folder,
once per variant of the rules, and prints for each variant:

  glitches  published readings in the first second after the attack more than 50 cents from
            the note (of all readings published in that second)
  first     median seconds from the attack to the first published reading (any)

Usage: bench/engine/rules-sweep.py [--trace PATH] [--work DIR] [--variant "NAME:OPTIONS"]...
Without --variant it runs the shipped rules and each attack rule moved on its own.
"""

import argparse
import glob
import os
import re
import subprocess
import sys
import wave

import numpy as np

NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
VARIANTS = [
    ("as shipped (sound blocks 3, added partials 2)", ""),
    ("sound blocks 2", "--sound-blocks 2"),
    ("sound blocks 4", "--sound-blocks 4"),
    ("added partials 0 (no attack rule)", "--added-partials 0"),
    ("added partials 3", "--added-partials 3"),
    ("both off (sound blocks 2, added partials 0)", "--sound-blocks 2 --added-partials 0"),
]


def nominal_hz(name):
    m = re.match(r"([A-G]s?)(-?\d)$", name)
    key = NAMES.index(m.group(1).replace("s", "#")) + 12 * (int(m.group(2)) + 1)
    return 440.0 * 2 ** ((key - 69) / 12)


def attack_seconds(path):
    with wave.open(path) as w:
        x = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16).astype(float)
        rate = w.getframerate()
    return int(np.argmax(np.abs(x) >= 0.01 * np.abs(x).max())) / rate


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--trace", default=os.path.join(here, "../../build/release/bench/engine/engine_trace"))
    parser.add_argument("--work", default="/tmp/tavrin-accuracy")
    parser.add_argument("--variant", action="append", default=[], help="NAME:OPTIONS for engine_trace")
    args = parser.parse_args()
    variants = [tuple(v.split(":", 1)) for v in args.variant] or VARIANTS
    files = sorted(glob.glob(os.path.join(args.work, "*-v*.wav")))
    if not files:
        sys.exit("no rendered notes in %s: run bench/accuracy/run.sh first" % args.work)
    print("| Rules | Glitches | First reading (s) |")
    print("|---|---|---|")
    for name, options in variants:
        glitches, published, firsts = 0, 0, []
        for path in files:
            nominal = nominal_hz(os.path.basename(path).split("-")[1])
            attack = attack_seconds(path)
            out = subprocess.run([args.trace, path, "3", "172", "--precise"] + options.split(),
                                 check=True, capture_output=True, text=True).stdout
            first = None
            for line in out.splitlines():
                fields = line.split()
                t = int(fields[0]) * 1024 / 44100.0
                f = float.fromhex(fields[2])
                if f > 0 and attack <= t <= attack + 1.0:
                    published += 1
                    if first is None:
                        first = t - attack
                    if abs(1200 * np.log2(f / nominal)) > 50:
                        glitches += 1
            if first is not None:
                firsts.append(first)
        print("| %s | %d of %d | %.2f |" % (name, glitches, published, float(np.median(firsts))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
