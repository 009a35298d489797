#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The shipped reference sounds: one playable file for every string of every shipped tuning.

Usage: check_sounds.py SOURCE_DIR   (exit status 0 when every check passes)
"""

import importlib.util
import os
import plistlib
import re
import sys

LETTER_NUMBER = {"C": 1, "D": 3, "E": 5, "F": 6, "G": 8, "A": 10, "B": 12}
BITRATES = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def expected_name(octave, note):
    """The file a string widget asks for: octave * 100 + note, "0" in front in octave 0."""
    return ("0%d.mp3" % note) if octave == 0 else ("%d.mp3" % (octave * 100 + note))


def string_notes(record):
    letters, octs = record["note"], record["oct"]
    n = len(octs)
    return [(int(octs[i]), LETTER_NUMBER[letters[i]] + (letters[n + i] == "1")) for i in range(n)]


def mp3_frames(data):
    """(frames, sample rates, channel modes, bitrates) of an MPEG audio stream, or None."""
    pos = 0
    if data[:3] == b"ID3":
        pos = 10 + ((data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9])
    frames, rates, modes, bitrates = 0, set(), set(), set()
    while pos + 4 <= len(data):
        b1, b2, b3 = data[pos + 1], data[pos + 2], data[pos + 3]
        if data[pos] != 0xFF or (b1 & 0xE0) != 0xE0:
            if data[pos:pos + 3] == b"TAG":  # trailing ID3v1
                break
            return None
        version, layer = (b1 >> 3) & 3, (b1 >> 1) & 3
        bitrate_index, rate_index = b2 >> 4, (b2 >> 2) & 3
        if version != 3 or layer != 1 or bitrate_index in (0, 15) or rate_index == 3:
            return None  # only MPEG-1 Layer III is expected here
        bitrate = BITRATES[bitrate_index]
        rate = (44100, 48000, 32000)[rate_index]
        frames += 1
        rates.add(rate)
        modes.add(b3 >> 6)
        bitrates.add(bitrate)
        pos += 144000 * bitrate // rate + ((b2 >> 1) & 1)
    return frames, rates, modes, bitrates


def main():
    root = sys.argv[1]
    sounds = os.path.join(root, "assets", "sounds")
    tables = os.path.join(root, "assets", "tables")

    # The renderer names files the way the string widgets look them up.
    spec = importlib.util.spec_from_file_location(
        "renderer", os.path.join(root, "tools", "render-reference-sounds.py"))
    renderer = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(renderer)
    for octave, note, name in [(2, 5, "205.mp3"), (2, 10, "210.mp3"), (4, 10, "410.mp3"),
                               (0, 2, "02.mp3"), (0, 12, "012.mp3"), (0, 10, "010.mp3"),
                               (1, 1, "101.mp3"), (6, 12, "612.mp3")]:
        check(expected_name(octave, note) == name, "expected name of %d/%d" % (octave, note))
        check(renderer.sound_name(octave, note) == name,
              "renderer names %d/%d %s, not %s" % (octave, note,
                                                   renderer.sound_name(octave, note), name))

    # Every string of every shipped tuning has its sound.
    tunings = 0
    for table in ("TuningTable.plist", "CustomizeTable.plist"):
        with open(os.path.join(tables, table), "rb") as f:
            root_dict = plistlib.load(f)
        for section in root_dict["tunings"]:
            for record in section:
                tunings += 1
                for octave, note in string_notes(record):
                    name = expected_name(octave, note)
                    check(os.path.isfile(os.path.join(sounds, name)),
                          "%s (%s) has no sound %s" % (record.get("name"), record["note"], name))
    check(tunings > 0, "no tunings found in %s" % tables)

    # Every file is a short mono 44100 Hz MP3 under a name a widget can ask for.
    files = sorted(f for f in os.listdir(sounds) if f.endswith(".mp3"))
    check(len(files) > 0, "no sounds in %s" % sounds)
    for name in files:
        check(re.fullmatch(r"0(1[0-2]|[1-9])\.mp3|[1-8](0[1-9]|1[0-2])\.mp3", name) is not None,
              "%s is not named octave*100+note" % name)
        with open(os.path.join(sounds, name), "rb") as f:
            parsed = mp3_frames(f.read())
        if parsed is None:
            failures.append("%s is not an MPEG-1 Layer III stream" % name)
            continue
        frames, rates, modes, bitrates = parsed
        seconds = frames * 1152 / 44100
        check(rates == {44100}, "%s: sample rates %s" % (name, sorted(rates)))
        check(modes == {3}, "%s: not mono" % name)
        check(max(bitrates) <= 128, "%s: bitrate up to %d kbit/s" % (name, max(bitrates)))
        check(2.4 <= seconds <= 4.2, "%s: %.2f s long" % (name, seconds))

    for message in failures:
        print("FAIL:", message)
    print("%d tunings, %d sound files, %d failures" % (tunings, len(files), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
