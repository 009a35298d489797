// SPDX-License-Identifier: GPL-3.0-or-later
// analyze: runs an audio file through the listener exactly as live audio would arrive
// (1024-frame blocks of 16-bit samples at 44100 Hz, tracker mode 3) and prints what the tuner
// screen would read ten times a second. classify: the tuning result of given frequencies.
#include "Commands.h"

#include "AudioFileReader.h"
#include "FFTListener.h"
#include "QELSSPack.h"
#include "ReadingFormat.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kMicThreshold = 172;
constexpr int kInstrumentThreshold = 115;
constexpr int kTickSamples = 4410;  // the main loop reads theFreq every 0.1 s

void printAnalyzeHelp(FILE* out)
{
    std::fprintf(out,
                 "Usage: tavrin-tuner analyze FILE [--json] [--input-type mic|instrument]\n\n"
                 "Runs an audio file (WAV, FLAC, OGG, MP3; mixed to mono, resampled to 44100 Hz)\n"
                 "through the pitch engine and prints one reading per 0.1 s of audio: time,\n"
                 "frequency, note with octave, cents and band. A frequency of 0 means no stable pitch.\n\n"
                 "  --json                  one JSON object per line: t, freq, note, octave, band,\n"
                 "                          needle, cents, name\n"
                 "  --input-type mic        silence threshold of the built-in microphone (default)\n"
                 "  --input-type instrument silence threshold of a plugged-in instrument (more sensitive)\n"
                 "  --help                  this text\n"
                 "  --version               the version\n");
}

void printClassifyHelp(FILE* out)
{
    std::fprintf(out,
                 "Usage: tavrin-tuner classify FREQ... [--json]\n\n"
                 "Prints the nearest note (A4 = 440 Hz), octave, cents and band of each frequency in Hz.\n"
                 "Frequencies below A0 - 50 cents and from C8 - 50 cents up are not classified.\n\n"
                 "  --json     one JSON object per line: freq, note, octave, band, needle, cents, name\n"
                 "  --help     this text\n"
                 "  --version  the version\n");
}

// --help (-h) and --version end a command at once; true when arg was one of them.
bool printedHelpOrVersion(const char* arg, void (*printHelp)(FILE*))
{
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
        printHelp(stdout);
        return true;
    }
    if (std::strcmp(arg, "--version") == 0) {
        std::printf("tavrin-tuner " TAVRIN_VERSION "\n");
        return true;
    }
    return false;
}

void printReading(float freq, bool json, std::optional<double> t)
{
    const TuningResult result = QELSSPack::getTuningResult(freq);
    const std::string line = json ? readingJson(freq, result, t) : readingText(freq, result, t);
    std::printf("%s\n", line.c_str());
}

} // namespace

int runAnalyze(int argc, char** argv)
{
    std::string path;
    bool json = false;
    int threshold = kMicThreshold;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (printedHelpOrVersion(arg, printAnalyzeHelp))
            return 0;
        if (std::strcmp(arg, "--json") == 0) {
            json = true;
        } else if (std::strcmp(arg, "--input-type") == 0 || std::strncmp(arg, "--input-type=", 13) == 0) {
            const char* value = arg[12] == '=' ? arg + 13 : (i + 1 < argc ? argv[++i] : nullptr);
            if (!value) {
                std::fprintf(stderr, "analyze: --input-type needs a value: mic or instrument\n");
                return 1;
            }
            if (std::strcmp(value, "mic") == 0) {
                threshold = kMicThreshold;
            } else if (std::strcmp(value, "instrument") == 0) {
                threshold = kInstrumentThreshold;
            } else {
                std::fprintf(stderr, "analyze: --input-type takes mic or instrument, not '%s'\n", value);
                return 1;
            }
        } else if (arg[0] == '-' && arg[1] != '\0') {
            std::fprintf(stderr, "analyze: unknown option '%s' (see tavrin-tuner analyze --help)\n", arg);
            return 1;
        } else if (path.empty()) {
            path = arg;
        } else {
            std::fprintf(stderr, "analyze: only one FILE is taken ('%s' is extra)\n", arg);
            return 1;
        }
    }
    if (path.empty()) {
        std::fprintf(stderr, "analyze: no FILE given\n\n");
        printAnalyzeHelp(stderr);
        return 1;
    }

    MonoAudio audio;
    std::string error;
    if (!readMonoAudio(path, audio, &error, 44100)) {
        std::fprintf(stderr, "analyze: %s\n", error.c_str());
        return 1;
    }

    auto listener = std::make_unique<FFTListener>();
    listener->setThread(threshold);
    listener->setTuningMode(3);

    const size_t total = audio.samples.size();
    int16_t block[FFTListener::kBlock];
    size_t fed = 0;
    size_t nextTick = kTickSamples;
    long tick = 1;
    while (fed < total) {
        const size_t count = total - fed < FFTListener::kBlock ? total - fed : FFTListener::kBlock;
        for (size_t i = 0; i < count; ++i)
            block[i] = toPcm16(audio.samples[fed + i]);
        listener->captureCallback(block, static_cast<int>(count));
        fed += count;
        while (fed >= nextTick) {
            printReading(listener->theFreq(), json, tick * 0.1);
            ++tick;
            nextTick += kTickSamples;
        }
    }
    return 0;
}

int runClassify(int argc, char** argv)
{
    bool json = false;
    std::vector<float> freqs;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (printedHelpOrVersion(arg, printClassifyHelp))
            return 0;
        if (std::strcmp(arg, "--json") == 0) {
            json = true;
            continue;
        }
        char* end = nullptr;
        errno = 0;
        const float f = std::strtof(arg, &end);
        if (end == arg || *end != '\0' || errno == ERANGE || !std::isfinite(f)) {
            if (arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9') && arg[1] != '.')
                std::fprintf(stderr, "classify: unknown option '%s' (see tavrin-tuner classify --help)\n", arg);
            else
                std::fprintf(stderr, "classify: '%s' is not a frequency in Hz\n", arg);
            return 1;
        }
        freqs.push_back(f);
    }
    if (freqs.empty()) {
        std::fprintf(stderr, "classify: no frequency given\n\n");
        printClassifyHelp(stderr);
        return 1;
    }
    for (float f : freqs)
        printReading(f, json, std::nullopt);
    return 0;
}
