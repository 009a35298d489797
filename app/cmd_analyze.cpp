// SPDX-License-Identifier: GPL-3.0-or-later
// analyze: runs an audio file through the listener exactly as live audio would arrive
// (1024-frame blocks of 16-bit samples at 44100 Hz, tracker mode 3, precise readings unless
// --tracker classic) and prints what the tuner screen would read ten times a second. classify: the tuning result of given frequencies.
#include "Commands.h"

#include "AudioFileReader.h"
#include "CommandLine.h"
#include "FFTListener.h"
#include "QELSSPack.h"
#include "ReadingFormat.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each value is handed to setThread as the silence threshold for its input type. The instrument's
// smaller value is the one the help calls more sensitive.
constexpr int kMicThreshold = 172;
constexpr int kInstrumentThreshold = 115;
// 4410 samples are 0.1 s at 44100 Hz, the rate the file is opened at.
constexpr int kTickSamples = 4410;  // the main loop reads theFreq every 0.1 s
// The bounds come from QELSSPack, and the help text states them as 430 to 450.
constexpr NumberRange kA4Range{QELSSPack::kMinA4, QELSSPack::kMaxA4, true, "a reference pitch in whole Hz"};

// --a4 HZ: A4 in whole Hz from 430 to 450. True when the current argument was the option.
bool readA4(CommandLine& args, float* a4)
{
    double value = 0.0;
    // False only when the argument is not --a4. A bad value still returns true with the mistake
    // kept, so the caller's chain stops testing.
    if (!args.number("--a4", kA4Range, &value))
        return false;
    // The same whole-Hz test as the window's: 432 passes, and 432.5 truncates to 432, differs, and
    // is refused.
    if (value != static_cast<double>(static_cast<int>(value))) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        args.fail(std::string("--a4 takes whole Hz from 430 to 450, not ") + text);
    }
    *a4 = static_cast<float>(value);
    return true;
}

void printAnalyzeHelp(FILE* out)
{
    std::fprintf(out,
                 "Usage: tavrin-tuner analyze FILE [--json] [--input-type mic|instrument]\n"
                 "                             [--tracker precise|classic] [--a4 HZ] [--every-block]\n\n"
                 "Runs an audio file (WAV, FLAC, OGG, MP3; mixed to mono, resampled to 44100 Hz)\n"
                 "through the pitch engine and prints one reading per 0.1 s of audio: time,\n"
                 "frequency, note with octave, cents and band. A frequency of 0 means no stable pitch.\n\n"
                 "  --json                  one JSON object per line: t, freq, note, octave, band,\n"
                 "                          needle, cents, name\n"
                 "  --input-type mic        silence threshold of the built-in microphone (default)\n"
                 "  --input-type instrument silence threshold of a plugged-in instrument (more sensitive)\n"
                 "  --tracker precise       the tuner's tracker with precise readings (default)\n"
                 "  --tracker classic       the tuner's tracker alone\n"
                 "  --a4 HZ                 the reference pitch A4, whole Hz from 430 to 450 (default 440)\n"
                 "  --every-block           a reading after every 1024-frame block (the engine's own\n"
                 "                          timing) instead of ten a second (what the screen shows)\n"
                 "  --help                  this text\n"
                 "  --version               the version\n\n"
                 "Sample rates from 8000 to 384000 Hz are read. Exit status: 0 success, 1 the file\n"
                 "cannot be read or holds no audio, or the output cannot be written, 2 a usage error.\n");
}

void printClassifyHelp(FILE* out)
{
    std::fprintf(out,
                 "Usage: tavrin-tuner classify FREQ... [--json] [--a4 HZ]\n\n"
                 "Prints the nearest note (A4 = 440 Hz unless --a4 says otherwise), octave, cents and\n"
                 "band of each frequency in Hz.\n"
                 "Each FREQ is a number from 0 to 100000. Frequencies below A0 - 50 cents and from\n"
                 "C8 - 50 cents up are not classified (shown as --).\n\n"
                 "  --json     one JSON object per line: freq, note, octave, band, needle, cents, name\n"
                 "  --a4 HZ    the reference pitch A4, whole Hz from 430 to 450 (default 440)\n"
                 "  --help     this text\n"
                 "  --version  the version\n\n"
                 "Exit status: 0 success, 1 the output cannot be written, 2 a usage error.\n");
}

// --help (-h) and --version end a command at once; true when arg was one of them.
bool printedHelpOrVersion(const char* arg, void (*printHelp)(FILE*))
{
    // Tested on each argument before any option, so help or version given before a mistake ends
    // the command with status 0. One given after a mistake is never reached, because next() stops.
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
        printHelp(stdout);
        return true;
    }
    if (std::strcmp(arg, "--version") == 0) {
        // TAVRIN_VERSION is joined to the literal at compile time, so it must expand to a string
        // literal.
        std::printf("tavrin-tuner " TAVRIN_VERSION "\n");
        return true;
    }
    return false;
}

void printReading(float freq, float a4, bool json, std::optional<double> t)
{
    // The nearest note is found against a4 for every reading. An absent t gives a line with no
    // time, as classify prints.
    const TuningResult result = QELSSPack::getTuningResult(freq, a4);
    const std::string line = json ? readingJson(freq, result, t) : readingText(freq, result, t);
    std::printf("%s\n", line.c_str());
}

} // namespace

int runAnalyze(int argc, char** argv)
{
    std::string path;
    bool json = false;
    int threshold = kMicThreshold;
    bool precise = true;
    bool everyBlock = false;
    float a4 = QELSSPack::kDefaultA4;
    CommandLine args(argc, argv);
    while (args.next()) {
        std::string value;
        if (printedHelpOrVersion(args.current(), printAnalyzeHelp))
            return kExitOk;
        if (args.flag("--json")) {
            json = true;
        } else if (args.flag("--every-block")) {
            everyBlock = true;
        } else if (args.value("--input-type", &value)) {
            if (value == "mic")
                threshold = kMicThreshold;
            else if (value == "instrument")
                threshold = kInstrumentThreshold;
            else
                args.fail("--input-type takes mic or instrument, not '" + value + "'");
        } else if (args.value("--tracker", &value)) {
            if (value == "precise" || value == "classic")
                precise = value == "precise";
            else
                args.fail("--tracker takes precise or classic, not '" + value + "'");
        } else if (readA4(args, &a4)) {
        } else if (args.failed()) {
            // A test above matched but failed on its value. Breaking here keeps that argument from
            // being taken as FILE.
            break;
        } else if (args.looksLikeOption()) {
            args.fail(std::string("unknown option '") + args.current() + "'");
        } else if (path.empty()) {
            // The first word that is not an option is FILE. "-5" counts as a word here, because
            // looksLikeOption refuses it as an option.
            path = args.current();
        } else {
            args.fail(std::string("only one FILE is taken ('") + args.current() + "' is extra)");
        }
    }
    if (!args.failed() && path.empty())
        args.fail("no FILE given");
    if (args.failed())
        return usageError("analyze", args.error());

    AudioFileStream audio;
    std::string error;
    // The file is opened at 44100 Hz, the rate the tick and block timing below assume.
    if (!audio.open(path, &error, 44100)) {
        std::fprintf(stderr, "analyze: %s\n", error.c_str());
        return kExitFailed;
    }

    auto listener = std::make_unique<FFTListener>();
    // setThread receives the silence threshold chosen by --input-type.
    listener->setThread(threshold);
    listener->setTuningMode(3);
    listener->setPreciseReadings(precise);

    // Decoded one block at a time: memory stays the same whatever the file's length, and the
    // first reading is printed as soon as its 0.1 s are decoded.
    float decoded[FFTListener::kBlock];
    int16_t block[FFTListener::kBlock];
    // fed counts the samples given to the listener so far. nextTick is the sample count at which
    // the next 0.1 s reading is due, and tick is that reading's index, so t is tick * 0.1.
    size_t fed = 0;
    size_t nextTick = kTickSamples;
    long tick = 1;
    // Decoding stops as soon as a write to stdout fails, as with a closed pipe, instead of reading
    // the rest of the file.
    while (!audio.atEnd() && !outputFailed()) {
        const size_t count = audio.read(decoded, FFTListener::kBlock);
        for (size_t i = 0; i < count; ++i)
            block[i] = toPcm16(decoded[i]);
        // An empty read, as at the end of the file, is not passed to the listener.
        if (count > 0)
            listener->captureCallback(block, static_cast<int>(count));
        fed += count;
        if (everyBlock) {
            // The time is the audio fed so far: after the first full block it is 1024 / 44100,
            // about 0.0232 s.
            if (count > 0)
                printReading(listener->theFreq(), a4, json, static_cast<double>(fed) / 44100.0);
            continue;
        }
        // After five full blocks fed is 5120, past 4410: one reading is printed at t = 0.1, and
        // the next is due at 8820. The loop lets one block cross several ticks.
        while (fed >= nextTick) {
            printReading(listener->theFreq(), a4, json, tick * 0.1);
            ++tick;
            nextTick += kTickSamples;
        }
    }
    // A decode error is reported before the output and empty checks, even if readings were already
    // printed.
    if (!audio.error().empty()) {
        std::fprintf(stderr, "analyze: %s\n", audio.error().c_str());
        return kExitFailed;
    }
    if (outputFailed())
        return kExitFailed;  // said by the caller, which flushes the output
    // A file that gave no samples at all is a failure, although nothing was printed.
    if (fed == 0) {
        std::fprintf(stderr, "analyze: %s holds no audio\n", path.c_str());
        return kExitFailed;
    }
    return kExitOk;
}

int runClassify(int argc, char** argv)
{
    bool json = false;
    float a4 = QELSSPack::kDefaultA4;
    std::vector<float> freqs;
    CommandLine args(argc, argv);
    while (args.next()) {
        if (printedHelpOrVersion(args.current(), printClassifyHelp))
            return kExitOk;
        if (args.flag("--json")) {
            json = true;
        } else if (readA4(args, &a4)) {
        } else if (args.failed()) {
            break;
        } else if (args.looksLikeOption()) {
            args.fail(std::string("unknown option '") + args.current() + "'");
        } else {
            // Each word must be a frequency from 0 to 100000: "classify -5" fails with "FREQ is a
            // frequency in Hz from 0 to 100000, not '-5'".
            double f = 0.0;
            std::string why;
            if (parseNumber(args.current(), kFrequencyRange, &f, &why))
                freqs.push_back(static_cast<float>(f));
            else
                args.fail("FREQ is " + why);
        }
    }
    // Only a line with no frequency at all, and no earlier mistake, gets this message.
    if (!args.failed() && freqs.empty())
        args.fail("no frequency given");
    if (args.failed())
        return usageError("classify", args.error());
    // Readings are printed only after every argument has passed, so a usage error prints none. The
    // loop stops at the first failed write.
    for (float f : freqs) {
        printReading(f, a4, json, std::nullopt);
        if (outputFailed())
            return kExitFailed;
    }
    return kExitOk;
}
