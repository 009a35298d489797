#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Pitch accuracy of `tavrin-tuner analyze` against aubio, on recorded instrument notes.

Renders open strings of real recorded instruments with fluidsynth and the
FluidR3_GM soundfont (steel-string guitar: standard, drop D and 7-string B;
fingered bass: 4 and 5 strings; ukulele G C E A) at several velocities,
measures each file's true pitch offline, runs every pitch tracker on it and
prints, per note and overall, for the sustained part of the note:

  med   median absolute error in cents
  p95   95th percentile of the absolute error in cents
  oct   share of readings an octave or more off (|error| > 600 cents); these
        are left out of med and p95
  miss  share of readings with no pitch (0 Hz); for the tuner these are the
        blocks of the sustained part before its first reading (no note of the
        run has a gap after it)
  t5    seconds from the attack to the first reading within 5 cents (median
        over the velocities; "-" when a tracker never gets there)
  cpu   CPU seconds (user + system) the tracker used for all the files

True pitch: the soundfont's samples are a few cents off their nominal pitch,
so each file is measured over its sustained part (0.3 s after the attack until
the level has fallen 30 dB, at most 3 s) with a Hann window, zero-padded to
2^21 points (0.02 Hz bins), and a Gaussian (log-parabolic) interpolation of
the peaks of harmonics 1, 2 and 3 near their nominal places. The truth is the
fundamental that fits the three peaks best, weighted by their power (what a
periodicity tracker locks on to); "spread" is the largest distance in cents
between the three estimates f_h / h. Recorded strings do not keep their
partials in exact ratios (two polarisations beat, the body colours single
partials), so a spread of several cents means the truth itself is only that
good for that note. Truth is printed in cents from the nominal pitch
(A4 = 440 Hz), averaged over the velocities; spread is the largest one.

Drift: the same measurement over each 8192-sample window (what one analysis
of the tuner sees) ending on a 0.1 s tick of the sustained part, as the median
distance in cents from the note's truth (median over the velocities). A
recorded string's pitch wanders as it rings (falling from a sharp attack,
partials beating), so a reading that follows the sound as it is at that moment
lies about this far from the whole note's pitch: no tracker that answers within
a fraction of a second has a median error far below it.

The tuner runs three times: the tuner's tracker alone ("classic", analyze
--tracker classic) with the microphone's silence threshold, and with precise
readings (the default of analyze) with the microphone's threshold and with the
instrument input's lower one.

Synthetic notes follow the recorded ones: a pure sine and a plucked tone (ten
harmonics at 1/h, the higher ones dying faster) on every fifth semitone from
B0 (30.9 Hz) to B7 (3951 Hz); their truth is the frequency they were made at.

Local truth: a recorded string's pitch wanders (see Drift), so the recorded
notes also get a second table: each reading against the pitch of the sound it
was made from, measured as the truth is over the LOCAL_SPAN (0.5 s) before it
(the analysis window and the reach of the median filters). It separates the
tracker's own error from the string's wandering.

Reading times: analyze runs with --every-block and prints theFreq after every
1024-frame block, the engine's own timing (the window reads it ten times a
second, which adds 0 to 0.1 s, 0.05 s on average, to what a player sees);
aubiopitch prints the time of each 512-sample hop. Both count from the start
of the file; the attack is the first sample above 1 % of the file's peak.

Needs /usr/bin/python3 with numpy (Debian package python3-numpy), fluidsynth,
fluid-soundfont-gm and aubio-tools; run.sh installs whatever is missing.
"""

import argparse
import json
import math
import os
import resource
import struct
import subprocess
import sys
import time
import wave

import numpy as np

RATE = 44100
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]

# instrument -> (bank, program, the notes of its tunings that the run covers)
INSTRUMENTS = {
    "guitar": (0, 25, "B1 D2 E2 A2 D3 G3 B3 E4"),   # standard, drop D, 7-string B
    "bass": (0, 33, "B0 E1 A1 D2 G2"),              # 4 and 5 strings
    "ukulele": (8, 24, "C4 E4 G4 A4"),               # G C E A
}
VELOCITIES = (50, 80, 110)
HOLD_MS = 4000
SYNTHETIC_KEYS = range(23, 108, 5)   # B0 .. B7, every fifth semitone
LOCAL_SPAN = 0.5   # seconds of sound behind a reading: its window and the median filters' reach


def parse_note(text):
    name = text[:-1]
    return NAMES.index(name) + 12 * (int(text[-1]) + 1)  # MIDI key, C4 = 60


def nominal_hz(key):
    return 440.0 * 2 ** ((key - 69) / 12)


def cents(f, ref):
    return 1200.0 * math.log2(f / ref)


# ---------------------------------------------------------------- rendering

def midi_file(bank, program, key, velocity, hold_ms):
    """A one-note standard MIDI file; one tick is one millisecond."""
    def vlq(value):
        out = [value & 0x7F]
        value >>= 7
        while value:
            out.insert(0, 0x80 | (value & 0x7F))
            value >>= 7
        return bytes(out)

    events = b"".join([
        vlq(0) + b"\xff\x51\x03" + (480000).to_bytes(3, "big"),
        vlq(0) + bytes([0xB0, 0, bank]),
        vlq(0) + bytes([0xB0, 32, 0]),
        vlq(0) + bytes([0xC0, program]),
        vlq(200) + bytes([0x90, key, velocity]),
        vlq(hold_ms) + bytes([0x80, key, 0]),
        vlq(500) + b"\xff\x2f\x00",
    ])
    return (b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480)
            + b"MTrk" + struct.pack(">I", len(events)) + events)


def render(bank, program, key, velocity, wav_path, soundfont):
    """Render one note to a mono 16-bit WAV at 44100 Hz; returns the samples as floats."""
    base = wav_path[:-4]
    with open(base + ".mid", "wb") as f:
        f.write(midi_file(bank, program, key, velocity, HOLD_MS))
    subprocess.run(["fluidsynth", "-n", "-i", "-q", "-R", "0", "-C", "0", "-g", "2.0",
                    "-r", str(RATE), "-T", "raw", "-O", "float", "-E", "little",
                    "-F", base + ".raw", soundfont, base + ".mid"],
                   check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    stereo = np.fromfile(base + ".raw", dtype="<f4")
    os.remove(base + ".raw")
    os.remove(base + ".mid")
    mono = stereo[: len(stereo) // 2 * 2].reshape(-1, 2).mean(axis=1)
    peak = float(np.max(np.abs(mono)))
    if peak >= 1.0:
        mono = mono * (0.99 / peak)
        print("  note: %s clipped at gain 2.0, scaled down" % os.path.basename(wav_path))
    pcm = np.round(mono * 32767).astype("<i2")
    with wave.open(wav_path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    return pcm.astype(np.float64) / 32768.0


def synthesise(kind, f0, wav_path):
    """A sine or a plucked tone after 0.2 s of silence, 3 s long; returns the samples."""
    t = np.arange(int(3.0 * RATE)) / RATE
    if kind == "sine":
        tone = 0.5 * np.sin(2 * np.pi * f0 * t) * np.minimum(1.0, t / 0.005)
    else:
        tone = np.zeros_like(t)
        for h in range(1, 11):
            if h * f0 < RATE / 2:
                tone += np.sin(2 * np.pi * h * f0 * t) / h * np.exp(-t * (0.8 + 0.3 * h))
        tone *= 0.4 / np.max(np.abs(tone))
    x = np.concatenate([np.zeros(int(0.2 * RATE)), tone])
    pcm = np.round(x * 32767).astype("<i2")
    with wave.open(wav_path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    return pcm.astype(np.float64) / 32768.0


# ---------------------------------------------------------------- truth

def sustained_span(x):
    """(attack, start, end) in seconds: the attack, and the part measured."""
    peak = np.max(np.abs(x))
    attack = int(np.argmax(np.abs(x) >= 0.01 * peak))
    frame = RATE // 20
    n = (len(x) - attack) // frame
    env = np.sqrt(np.mean(x[attack:attack + n * frame].reshape(n, frame) ** 2, axis=1))
    loud = int(np.argmax(env))
    below = np.nonzero(env[loud:] < env[loud] * 10 ** (-30 / 20))[0]
    end = attack + (loud + (below[0] if len(below) else n - loud)) * frame
    start = attack + int(0.3 * RATE)
    end = min(end, start + 3 * RATE)
    return attack / RATE, start / RATE, max(end, start + RATE // 2) / RATE


def peak_near(spectrum, df, f, width_cents=60):
    """(interpolated frequency, magnitude) of the strongest bin within width_cents of f."""
    lo = int(f * 2 ** (-width_cents / 1200) / df)
    hi = int(f * 2 ** (width_cents / 1200) / df) + 1
    k = lo + int(np.argmax(spectrum[lo:hi]))
    a, b, c = np.log(spectrum[k - 1:k + 2] + 1e-30)
    offset = 0.5 * (a - c) / (a - 2 * b + c)
    return (k + offset) * df, spectrum[k]


def true_pitch(x, start, end, nominal, size=1 << 21):
    """Power-weighted least-squares fundamental of harmonics 1 to 3, and their spread in cents."""
    segment = x[int(start * RATE):int(end * RATE)]
    spectrum = np.abs(np.fft.rfft(segment * np.hanning(len(segment)), size))
    df = RATE / size
    peaks = [(h,) + peak_near(spectrum, df, h * nominal) for h in (1, 2, 3)]
    weights = [(h, f, m * m) for h, f, m in peaks]
    f0 = sum(w * h * f for h, f, w in weights) / sum(w * h * h for h, f, w in weights)
    per_harmonic = [f / h for h, f, _ in peaks]
    spread = max(abs(cents(a, b)) for a in per_harmonic for b in per_harmonic)
    return f0, spread


def drift(x, start, end, truth):
    """Median distance in cents of the pitch of each 8192-sample window ending on a 0.1 s tick
    of the sustained part (measured as the truth is) from the note's truth."""
    window = 8192 / RATE
    ticks = np.arange(math.ceil(max(start, window) * 10) / 10, end + 1e-9, 0.1)
    distances = [abs(cents(true_pitch(x, t - window, t, truth, 1 << 18)[0], truth)) for t in ticks]
    return float(np.median(distances)) if distances else 0.0


# ---------------------------------------------------------------- trackers

def cpu_of_children():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def run_analyze(binary, wav, input_type, tracker):
    out = subprocess.run([binary, "analyze", "--json", "--every-block", "--input-type", input_type,
                          "--tracker", tracker, wav],
                         check=True, capture_output=True, text=True).stdout
    readings = []
    for line in out.splitlines():
        if line.startswith("{"):
            record = json.loads(line)
            readings.append((float(record["t"]), float(record["freq"])))
    return readings


def run_aubio(method, wav):
    out = subprocess.run(["aubiopitch", "-p", method, "-B", "4096", "-H", "512", "-i", wav],
                         check=True, capture_output=True, text=True).stdout
    readings = []
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2:
            readings.append((float(parts[0]), float(parts[1])))
    return readings


def local_truths(x, start, end, nominal):
    """The pitch of the sound each reading is made from: for every 0.1 s tick of the sustained
    part, measured as the truth is over the LOCAL_SPAN seconds before it."""
    ticks = np.arange(math.ceil(max(start, LOCAL_SPAN) * 10) / 10, end + 1e-9, 0.1)
    return [(t, true_pitch(x, t - LOCAL_SPAN, t, nominal, 1 << 18)[0]) for t in ticks]


def local_at(local, t):
    """The local truth of the latest tick at or before t (the first one before the first)."""
    best = local[0][1]
    for tick, f in local:
        if tick > t + 1e-9:
            break
        best = f
    return best


def score(readings, truth, attack, start, end, local=None):
    """Errors over the sustained part (against the note's truth and, where given, against the
    local truth), and the time to the first reading within 5 cents."""
    errors, local_errors, octave, missing = [], [], 0, 0
    for t, f in readings:
        if not start <= t <= end:
            continue
        if f <= 0:
            missing += 1
            continue
        e = abs(cents(f, truth))
        if e > 600:
            octave += 1
        else:
            errors.append(e)
            local_errors.append(abs(cents(f, local_at(local, t))) if local else e)
    settle = next((t - attack for t, f in readings
                   if t >= attack and f > 0 and abs(cents(f, truth)) <= 5), None)
    return {"errors": errors, "local": local_errors, "octave": octave, "missing": missing,
            "count": len(errors) + octave + missing, "settle": settle}


# ---------------------------------------------------------------- report

def summarise(results):
    errors = [e for r in results for e in r["errors"]]
    count = sum(r["count"] for r in results)
    settles = [r["settle"] for r in results if r["settle"] is not None]
    local = [e for r in results for e in r["local"]]
    return {
        "lmed": float(np.median(local)) if local else None,
        "lp95": float(np.percentile(local, 95)) if local else None,
        "med": float(np.median(errors)) if errors else None,
        "p95": float(np.percentile(errors, 95)) if errors else None,
        "oct": 100.0 * sum(r["octave"] for r in results) / count if count else None,
        "miss": 100.0 * sum(r["missing"] for r in results) / count if count else None,
        "t5": float(np.median(settles)) if len(settles) * 2 > len(results) else None,
    }


def cell(summary):
    def number(value, digits):
        return "-" if value is None else "%.*f" % (digits, value)
    return "%s / %s / %s%% / %s%% / %s" % (
        number(summary["med"], 1), number(summary["p95"], 1), number(summary["oct"], 0),
        number(summary["miss"], 0), number(summary["t5"], 2))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tuner", required=True, help="path of the tavrin-tuner binary")
    parser.add_argument("--work", default="/tmp/tavrin-accuracy",
                        help="folder for the rendered notes (kept for inspection)")
    parser.add_argument("--soundfont", default=SOUNDFONT)
    parser.add_argument("--trackers", default="",
                        help="comma-separated columns to run (default all), e.g. 'precise mic,aubio yin'")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)

    trackers = {
        "classic mic": lambda wav: run_analyze(args.tuner, wav, "mic", "classic"),
        "precise mic": lambda wav: run_analyze(args.tuner, wav, "mic", "precise"),
        "precise instrument": lambda wav: run_analyze(args.tuner, wav, "instrument", "precise"),
        "aubio yin": lambda wav: run_aubio("yin", wav),
        "aubio yinfft": lambda wav: run_aubio("yinfft", wav),
    }
    if args.trackers:
        chosen = [name.strip() for name in args.trackers.split(",")]
        unknown = [name for name in chosen if name not in trackers]
        if unknown:
            parser.error("unknown tracker(s) %s; known: %s" % (", ".join(unknown), ", ".join(trackers)))
        trackers = {name: trackers[name] for name in chosen}
    per_note = []   # (label, instrument, nominal, [truth cents], [spread], {tracker: [score]}, [drift])
    cpu = {name: 0.0 for name in trackers}

    def run_all(wav, scores, truth, attack, start, end, local=None):
        """Runs every tracker on wav, adds its score to scores[tracker] and its CPU time."""
        for name, run in trackers.items():
            before = cpu_of_children()
            readings = run(wav)
            cpu[name] += cpu_of_children() - before
            scores[name].append(score(readings, truth, attack, start, end, local))
    started = time.time()
    for instrument, (bank, program, notes) in INSTRUMENTS.items():
        for text in notes.split():
            key = parse_note(text)
            nominal = nominal_hz(key)
            row = (text, instrument, nominal, [], [], {name: [] for name in trackers}, [])
            for velocity in VELOCITIES:
                wav = os.path.join(args.work, "%s-%s-v%d.wav" % (instrument, text.replace("#", "s"),
                                                                  velocity))
                x = render(bank, program, key, velocity, wav, args.soundfont)
                attack, start, end = sustained_span(x)
                truth, spread = true_pitch(x, start, end, nominal)
                local = local_truths(x, start, end, nominal)
                row[3].append(cents(truth, nominal))
                row[4].append(spread)
                row[6].append(drift(x, start, end, truth))
                run_all(wav, row[5], truth, attack, start, end, local)
            per_note.append(row)
            print("  %-4s %-8s done" % (text, instrument), file=sys.stderr)
    recorded = len(per_note)
    for kind in ("sine", "plucked"):
        for key in SYNTHETIC_KEYS:
            nominal = nominal_hz(key)
            text = NAMES[key % 12] + str(key // 12 - 1)
            row = (text, kind, nominal, [0.0], [0.0], {name: [] for name in trackers}, [0.0])
            wav = os.path.join(args.work, "%s-%s.wav" % (kind, text.replace("#", "s")))
            x = synthesise(kind, nominal, wav)
            attack, start, end = sustained_span(x)
            run_all(wav, row[5], nominal, attack, start, end)
            per_note.append(row)
            print("  %-4s %-8s done" % (text, kind), file=sys.stderr)

    names = list(trackers)
    print("Cells: median |error| cents / p95 |error| cents / octave errors / no reading / "
          "seconds to first reading within 5 cents.")
    print("%d recorded notes x %d velocities %s and %d synthetic notes, %.0f s wall time.\n" % (
        recorded, len(VELOCITIES), "/".join(map(str, VELOCITIES)), len(per_note) - recorded,
        time.time() - started))
    print("| Note | Sound | Nominal Hz | Truth (cents) | Spread | Drift | " + " | ".join(names) + " |")
    print("|---|---|---|---|---|---|" + "---|" * len(names))
    for text, instrument, nominal, truths, spreads, scores, drifts in per_note:
        print("| %s | %s | %.2f | %+.1f | %.1f | %.1f | %s |" % (
            text, instrument, nominal, float(np.mean(truths)), max(spreads), float(np.median(drifts)),
            " | ".join(cell(summarise(scores[n])) for n in names)))
    for label, rows in (("**all recorded**", per_note[:recorded]), ("**all synthetic**", per_note[recorded:])):
        overall = {n: summarise([s for row in rows for s in row[5][n]]) for n in names}
        print("| %s | | | | | | " % label + " | ".join("**%s**" % cell(overall[n]) for n in names) + " |")
    print("| CPU s | | | | | | " + " | ".join("%.2f" % cpu[n] for n in names) + " |")

    print("\nRecorded notes against the local truth (the pitch of the %.1f s before each reading): "
          "median / p95 |error| in cents.\n" % LOCAL_SPAN)
    print("| Note | Sound | " + " | ".join(names) + " |")
    print("|---|---|" + "---|" * len(names))
    def local_cell(summary):
        return "%s / %s" % tuple("-" if v is None else "%.1f" % v for v in (summary["lmed"], summary["lp95"]))
    for text, instrument, _, _, _, scores, _ in per_note[:recorded]:
        print("| %s | %s | %s |" % (text, instrument, " | ".join(local_cell(summarise(scores[n])) for n in names)))
    overall = {n: summarise([s for row in per_note[:recorded] for s in row[5][n]]) for n in names}
    print("| **all recorded** | | " + " | ".join("**%s**" % local_cell(overall[n]) for n in names) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
