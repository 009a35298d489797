#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Render the reference sounds that play when a string is tapped.

One MP3 per note, named from octave * 100 + note number (1..12 = C..B), with a
leading "0" in octave 0: E2 is 205.mp3, A2 is 210.mp3, C#0 is 02.mp3, B0 is
012.mp3.

Which notes:
  * every note of every tuning in the shipped tables (assets/tables/
    TuningTable.plist and the custom-tuning seed CustomizeTable.plist) when
    they are present, otherwise a built-in list of the usual guitar, bass and
    ukulele tunings;
  * plus every note the note editor can produce (B0 and C1..B6), so that a
    string of a user's own tuning plays too. Those notes cost about 1.5 MB.

Which sound (real recorded samples from the General MIDI soundfont
FluidR3_GM, Debian package fluid-soundfont-gm, played with fluidsynth):
  * guitar strings: Steel String Guitar (bank 0, program 25)
  * bass strings: Fingered Bass (bank 0, program 33)
  * ukulele strings: Nylon String Guitar (bank 0, program 24)
  A tuning's instrument is the first of "bass", "ukulele" (or "uke") and
  "guitar" that its section title, name or description contains; the other
  tunings (banjo, mandolin, bowed and folk strings) have none.
  A note used by several instruments gets one file, from the instrument whose
  tunings use it most often; a tie goes to the instrument in whose home
  register the note lies (below E2 bass, E2 to B3 guitar, C4 and up ukulele),
  else to guitar, then bass, then ukulele. A note that
  only other tunings use, or that no shipped tuning uses, takes the bass
  below E2 and the steel guitar from E2 up.

How each file is made: the note is played at velocity 100 for 5 s with
reverb and chorus off (chorus detunes, which a pitch reference must not).
The soundfont's samples sit a few cents off their nominal pitch, so the note
is measured (first second after the attack, Hann-windowed FFT zero-padded to
2^20 points, power-weighted fit of harmonics 1 to 3) and played again with
the pitch bend that brings it to equal temperament at A4 = 440 Hz; it is then
mixed to mono at 44100 Hz, cut 5 ms before the attack, kept until it has
decayed 40 dB below its loudest 50 ms (at least 2.5 s, at most 4 s), given a
0.25 s raised-cosine fade-out, scaled so the first second has an RMS level of
-20 dBFS (turned down further if a peak would pass -1 dBFS), and encoded by
lame as 80 kbit/s constant-rate mono MP3. The output is deterministic, so a
re-run only changes files whose note or sound changed.

Needs fluidsynth, fluid-soundfont-gm, lame and python3-numpy (Debian packages
of those names; numpy only for the pitch measurement).

Usage: tools/render-reference-sounds.py [--out DIR] [--tables DIR]
                                         [--soundfont SF2] [--list]
"""

import argparse
import array
import importlib.util
import math
import os
import plistlib
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"

# instrument -> (bank, program) in the soundfont, 0-based programs
SOUNDS = {
    "guitar": (0, 25),
    "bass": (0, 33),
    "ukulele": (0, 24),
}
TIE_ORDER = ["guitar", "bass", "ukulele"]

LETTER_NUMBER = {"C": 1, "D": 3, "E": 5, "F": 6, "G": 8, "A": 10, "B": 12}
NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]

# Used only while the shipped tables are absent: (instrument, notes low to high)
FALLBACK_TUNINGS = [
    ("guitar", "E2 A2 D3 G3 B3 E4"),        # standard
    ("guitar", "D2 A2 D3 G3 B3 E4"),        # drop D
    ("guitar", "D#2 G#2 C#3 F#3 A#3 D#4"),  # half step down
    ("guitar", "D2 G2 C3 F3 A3 D4"),        # whole step down
    ("guitar", "C2 G2 C3 F3 A3 D4"),        # drop C
    ("guitar", "D2 G2 D3 G3 B3 D4"),        # open G
    ("guitar", "D2 A2 D3 F#3 A3 D4"),       # open D
    ("guitar", "E2 B2 E3 G#3 B3 E4"),       # open E
    ("guitar", "E2 A2 E3 A3 C#4 E4"),       # open A
    ("guitar", "C2 G2 C3 G3 C4 E4"),        # open C
    ("guitar", "D2 A2 D3 G3 A3 D4"),        # DADGAD
    ("guitar", "B1 E2 A2 D3 G3 B3 E4"),     # 7-string
    ("guitar", "A1 E2 A2 D3 G3 B3 E4"),     # 7-string drop A
    ("guitar", "F#1 B1 E2 A2 D3 G3 B3 E4"),  # 8-string
    ("bass", "E1 A1 D2 G2"),
    ("bass", "D1 A1 D2 G2"),
    ("bass", "B0 E1 A1 D2 G2"),
    ("bass", "B0 E1 A1 D2 G2 C3"),
    ("ukulele", "G4 C4 E4 A4"),
    ("ukulele", "G3 C4 E4 A4"),             # low G
    ("ukulele", "A4 D4 F#4 B4"),            # D tuning
    ("ukulele", "D3 G3 B3 E4"),             # baritone
]


def midi_number(octave, note):
    """MIDI key of note number 1..12 in an octave (C4 = 60)."""
    return 12 * (octave + 1) + note - 1


def sound_name(octave, note):
    tag = octave * 100 + note
    return ("0%d" if octave == 0 else "%d") % tag + ".mp3"


def note_label(octave, note):
    return "%s%d" % (NAMES[note - 1], octave)


def parse_note(text):
    """'F#1' -> (1, 7)."""
    letter, rest = text[0], text[1:]
    number = LETTER_NUMBER[letter]
    if rest.startswith("#"):
        number, rest = number + 1, rest[1:]
    return int(rest), number


def record_notes(record):
    """(octave, note) per string of a tuning record, or None when malformed."""
    if not isinstance(record, dict):
        return None
    letters, octs = record.get("note"), record.get("oct")
    if not isinstance(letters, str) or not isinstance(octs, str):
        return None
    n = len(octs)
    if n == 0 or len(letters) != 2 * n or not octs.isdigit():
        return None
    notes = []
    for i in range(n):
        letter, sharp = letters[i], letters[n + i]
        if letter not in LETTER_NUMBER or sharp not in "01":
            return None
        notes.append((int(octs[i]), LETTER_NUMBER[letter] + (sharp == "1")))
    return notes


def classify(text):
    text = text.lower()
    if "bass" in text:
        return "bass"
    if "uke" in text or "ukulele" in text:
        return "ukulele"
    if "guitar" in text:
        return "guitar"
    return None


def tunings_from_table(path):
    """(instrument, notes) for each record of a table with "modes"/"tunings"."""
    try:
        with open(path, "rb") as f:
            root = plistlib.load(f)
    except (OSError, plistlib.InvalidFileException, ValueError) as error:
        print("warning: cannot read %s: %s" % (path, error), file=sys.stderr)
        return []
    modes, sections = root.get("modes", []), root.get("tunings", [])
    found = []
    for s, section in enumerate(sections if isinstance(sections, list) else []):
        title = modes[s] if s < len(modes) and isinstance(modes[s], str) else ""
        for record in section if isinstance(section, list) else []:
            notes = record_notes(record)
            if notes is None:
                print("warning: %s: skipping malformed record %r" % (path, record),
                      file=sys.stderr)
                continue
            name = "%s %s %s" % (title, record.get("name", ""), record.get("desc", ""))
            found.append((classify(name), notes))
    return found


def editor_notes():
    """Every note the note editor offers: B0, then C1..B6."""
    return [(0, 12)] + [(o, n) for o in range(1, 7) for n in range(1, 13)]


def home_register(key):
    midi = midi_number(*key)
    if midi < midi_number(2, 5):
        return "bass"
    return "guitar" if midi < midi_number(4, 1) else "ukulele"


def choose_sounds(tunings):
    """{(octave, note): instrument} following the rule in the module doc."""
    uses = {}
    for instrument, notes in tunings:
        if instrument is None:
            continue
        for key in set(notes):
            uses.setdefault(key, {}).setdefault(instrument, 0)
            uses[key][instrument] += 1
    chosen = {}
    for key, counts in uses.items():
        home = home_register(key)
        chosen[key] = max(TIE_ORDER, key=lambda i: (counts.get(i, 0), i == home,
                                                    -TIE_ORDER.index(i)))
    for key in editor_notes() + [k for _, notes in tunings for k in notes]:
        if key not in chosen:
            chosen[key] = "bass" if home_register(key) == "bass" else "guitar"
    return chosen


def midi_file(bank, program, key, velocity, hold_ms, bend=8192):
    """A one-note standard MIDI file; one tick is one millisecond. bend: 14-bit pitch
    bend, 8192 = none, over the synthesiser's default range of +-2 semitones."""
    def vlq(value):
        out = [value & 0x7F]
        value >>= 7
        while value:
            out.insert(0, 0x80 | (value & 0x7F))
            value >>= 7
        return bytes(out)

    events = b"".join([
        vlq(0) + b"\xff\x51\x03" + (480000).to_bytes(3, "big"),  # 480 ticks per 0.48 s beat
        vlq(0) + bytes([0xB0, 0, bank]),
        vlq(0) + bytes([0xB0, 32, 0]),
        vlq(0) + bytes([0xC0, program]),
        vlq(0) + bytes([0xE0, bend & 0x7F, bend >> 7]),
        vlq(10) + bytes([0x90, key, velocity]),
        vlq(hold_ms) + bytes([0x80, key, 0]),
        vlq(500) + b"\xff\x2f\x00",
    ])
    return (b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480)
            + b"MTrk" + struct.pack(">I", len(events)) + events)


def render_mono(soundfont, bank, program, key, velocity, hold_ms, workdir, bend=8192):
    """Play one note through fluidsynth; returns mono float samples at 44100 Hz."""
    mid = os.path.join(workdir, "note.mid")
    raw = os.path.join(workdir, "note.raw")
    with open(mid, "wb") as f:
        f.write(midi_file(bank, program, key, velocity, hold_ms, bend))
    subprocess.run(["fluidsynth", "-n", "-i", "-q", "-R", "0", "-C", "0", "-g", "0.5",
                    "-r", str(RATE), "-T", "raw", "-O", "float", "-E", "little",
                    "-F", raw, soundfont, mid],
                   check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    stereo = array.array("f")
    with open(raw, "rb") as f:
        stereo.frombytes(f.read())
    if sys.byteorder != "little":
        stereo.byteswap()
    return [0.5 * (stereo[i] + stereo[i + 1]) for i in range(0, len(stereo) - 1, 2)]


def measured_cents(samples, key):
    """Pitch of a rendered note in cents from its nominal pitch (A4 = 440 Hz).

    Over the first second after the attack (what a listener compares against) with a Hann
    window zero-padded to 2^20 points and log-parabolic peak interpolation: the
    fundamental that fits harmonics 1 to 3 best, weighted by their power."""
    import numpy as np

    x = np.asarray(samples)
    peak = np.max(np.abs(x))
    start = int(np.argmax(np.abs(x) >= 0.01 * peak)) + int(0.3 * RATE)
    segment = x[start:start + RATE]
    size = 1 << 20
    spectrum = np.abs(np.fft.rfft(segment * np.hanning(len(segment)), size))
    df = RATE / size
    nominal = 440.0 * 2 ** ((key - 69) / 12)
    num = den = 0.0
    for h in (1, 2, 3):
        lo = int(h * nominal * 2 ** (-60 / 1200) / df)
        hi = int(h * nominal * 2 ** (60 / 1200) / df) + 1
        k = lo + int(np.argmax(spectrum[lo:hi]))
        a, b, c = np.log(spectrum[k - 1:k + 2] + 1e-30)
        f = (k + 0.5 * (a - c) / (a - 2 * b + c)) * df
        w = spectrum[k] ** 2
        num, den = num + w * h * f, den + w * h * h
    return 1200 * math.log2(num / den / nominal)


def bend_for(cents_off):
    """Pitch bend that moves a note by about -cents_off (range +-200 cents).

    fluidsynth applies the bend in whole cents, rounded down, so ask for the nearest whole
    number of cents plus half a cent: that lands within half a cent of the target."""
    shift = round(-cents_off) + 0.5
    return max(0, min(16383, round(8192 + shift / 200 * 8192)))


def shape(samples):
    """Trim, fade and level one rendered note as the module doc describes."""
    peak = max((abs(x) for x in samples), default=0.0)
    if peak <= 0.0:
        raise RuntimeError("fluidsynth rendered silence")
    onset = next(i for i, x in enumerate(samples) if abs(x) >= 0.01 * peak)
    body = samples[max(0, onset - RATE * 5 // 1000):]

    frame = RATE // 20
    levels = [math.sqrt(sum(x * x for x in body[i:i + frame]) / frame)
              for i in range(0, len(body) - frame + 1, frame)]
    loudest = max(levels)
    last = max(i for i, level in enumerate(levels) if level >= loudest * 10 ** (-40 / 20))
    length = min(max((last + 1) * frame, int(2.5 * RATE)), 4 * RATE)
    body = body[:length] + [0.0] * max(0, length - len(body))

    fade = RATE // 4
    for i in range(fade):
        body[length - fade + i] *= 0.5 * (1 + math.cos(math.pi * (i + 1) / fade))

    first = body[:RATE]
    rms = math.sqrt(sum(x * x for x in first) / len(first))
    gain = 10 ** (-20 / 20) / rms
    gain = min(gain, 10 ** (-1 / 20) / max(abs(x) for x in body))
    return [x * gain for x in body], 20 * math.log10(gain * rms)


def write_mp3(samples, path, workdir):
    wav = os.path.join(workdir, "note.wav")
    pcm = array.array("h", (max(-32767, min(32767, round(x * 32767))) for x in samples))
    if sys.byteorder != "little":
        pcm.byteswap()
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "--cbr", "-b", "80",
                    "-q", "2", wav, path], check=True)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "sounds"))
    parser.add_argument("--tables", default=os.path.join(root, "assets", "tables"))
    parser.add_argument("--soundfont", default=SOUNDFONT)
    parser.add_argument("--list", action="store_true",
                        help="print the notes and their sounds without rendering")
    args = parser.parse_args()

    tunings = []
    for table in ("TuningTable.plist", "CustomizeTable.plist"):
        path = os.path.join(args.tables, table)
        if os.path.exists(path):
            tunings += tunings_from_table(path)
    if tunings:
        print("%d tunings from %s" % (len(tunings), args.tables))
    else:
        print("no shipped tables in %s: using the built-in tuning list" % args.tables)
        tunings = [(i, [parse_note(t) for t in notes.split()]) for i, notes in FALLBACK_TUNINGS]
    chosen = choose_sounds(tunings)
    order = sorted(chosen, key=lambda k: midi_number(*k))

    if args.list:
        for key in order:
            print("%-4s %-8s %s" % (note_label(*key), sound_name(*key), chosen[key]))
        return 0

    for tool in ("fluidsynth", "lame"):
        if shutil.which(tool) is None:
            sys.exit("%s is not installed (apt-get install %s)" % (tool, tool))
    if importlib.util.find_spec("numpy") is None:
        sys.exit("numpy is missing (apt-get install python3-numpy; run with /usr/bin/python3)")
    if not os.path.exists(args.soundfont):
        sys.exit("%s is missing (apt-get install fluid-soundfont-gm)" % args.soundfont)

    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as workdir:
        for key in order:
            bank, program = SOUNDS[chosen[key]]
            midi = midi_number(*key)
            samples = render_mono(args.soundfont, bank, program, midi, 100, 5000, workdir)
            before = measured_cents(samples, midi)
            samples = render_mono(args.soundfont, bank, program, midi, 100, 5000, workdir,
                                  bend_for(before))
            after = measured_cents(samples, midi)
            shaped, level = shape(samples)
            path = os.path.join(args.out, sound_name(*key))
            write_mp3(shaped, path, workdir)
            print("%-4s %-8s %-8s %.2f s  %.1f dBFS  pitch %+.1f -> %+.2f cents" % (
                note_label(*key), sound_name(*key), chosen[key], len(shaped) / RATE, level,
                before, after))
    return 0


if __name__ == "__main__":
    sys.exit(main())
