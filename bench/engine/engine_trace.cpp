// SPDX-License-Identifier: GPL-3.0-or-later
// Prints what the listener computes for every block of an audio file, exactly, so two builds of
// the engine can be compared byte for byte (bench/engine/fidelity-check.sh):
//   engine_trace FILE MODE THRESHOLD [--playing] [--precise] [--added-share X] [--noise-margin X]
//                [--tolerance X] [--measured N] [--agreement-bins X] [--added-partials N]
//                [--sound-blocks N]
// (the options with values move the precision stage's rules, to see how the readings depend on them).
// One line per 1024-sample block: block number, level, theFreq and mFreq as hexadecimal floats,
// and a hash of the power spectrum and of the autocorrelation as the tracker left it.
#include "AudioFileReader.h"
#include "FFTListener.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

uint64_t hashFloats(const float* values, int count)
{
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the bytes
    const auto* bytes = reinterpret_cast<const unsigned char*>(values);
    for (size_t i = 0; i < static_cast<size_t>(count) * sizeof(float); ++i) {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FILE MODE THRESHOLD [--playing] [--precise]\n", argv[0]);
        return 1;
    }
    MonoAudio audio;
    std::string error;
    if (!readMonoAudio(argv[1], audio, &error, 44100)) {
        std::fprintf(stderr, "engine_trace: %s\n", error.c_str());
        return 1;
    }
    auto listener = std::make_unique<FFTListener>();
    listener->setTuningMode(std::atoi(argv[2]));
    listener->setThread(std::atoi(argv[3]));
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--playing") == 0) {
            listener->setPlayFreq(220.0f);
            listener->setPlaying(true);  // mode 3 then takes the first strong peak
        } else if (std::strcmp(argv[i], "--precise") == 0) {
            listener->setPreciseReadings(true);
        } else if (i + 1 < argc) {
            PrecisionStage::Rules rules = listener->precisionStage().rules();
            const float value = std::strtof(argv[i + 1], nullptr);
            if (std::strcmp(argv[i], "--added-share") == 0)
                rules.addedShare = value;
            else if (std::strcmp(argv[i], "--noise-margin") == 0)
                rules.noiseMargin = value;
            else if (std::strcmp(argv[i], "--tolerance") == 0)
                rules.tolerance = value;
            else if (std::strcmp(argv[i], "--measured") == 0)
                rules.measured = static_cast<int>(value);
            else if (std::strcmp(argv[i], "--agreement-bins") == 0)
                rules.agreementBins = value;
            else if (std::strcmp(argv[i], "--added-partials") == 0)
                rules.addedPartials = static_cast<int>(value);
            else if (std::strcmp(argv[i], "--sound-blocks") == 0)
                rules.soundBlocks = static_cast<int>(value);
            listener->precisionStage().setRules(rules);
            ++i;
        }
    }

    int16_t block[FFTListener::kBlock];
    const size_t total = audio.samples.size();
    long number = 0;
    for (size_t fed = 0; fed < total; fed += FFTListener::kBlock) {
        const size_t count = total - fed < FFTListener::kBlock ? total - fed : FFTListener::kBlock;
        for (size_t i = 0; i < count; ++i)
            block[i] = toPcm16(audio.samples[fed + i]);
        listener->captureCallback(block, static_cast<int>(count));
        std::printf("%ld %d %a %a %016llx %016llx\n", ++number, static_cast<int>(listener->level()),
                    static_cast<double>(listener->theFreq()), static_cast<double>(listener->mFreq()),
                    static_cast<unsigned long long>(hashFloats(listener->fftDisData(), FFTListener::kWindow)),
                    static_cast<unsigned long long>(hashFloats(listener->displayData(), FFTListener::kWindow)));
    }
    return 0;
}
