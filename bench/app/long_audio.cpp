// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a long test file quickly: long_audio OUT.wav|OUT.flac SECONDS [RATE] [CHANNELS].
// One second of a plucked-like 110 Hz tone (a whole number of periods, so it repeats without
// a seam), written again and again: 16-bit PCM, WAV or FLAC by the name's ending.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.wav|OUT.flac SECONDS [RATE] [CHANNELS]\n", argv[0]);
        return 2;
    }
    const long seconds = std::atol(argv[2]);
    const int rate = argc > 3 ? std::atoi(argv[3]) : 44100;
    const int channels = argc > 4 ? std::atoi(argv[4]) : 1;
    const size_t len = std::strlen(argv[1]);
    const bool flac = len > 5 && std::strcmp(argv[1] + len - 5, ".flac") == 0;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = (flac ? SF_FORMAT_FLAC : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(argv[1], SFM_WRITE, &info);
    if (!file || seconds <= 0 || channels < 1) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    std::vector<float> second(static_cast<size_t>(rate) * static_cast<size_t>(channels));
    for (int i = 0; i < rate; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0.0;
        for (int h = 1; h <= 5; ++h)
            v += std::sin(2.0 * std::numbers::pi * 110.0 * h * t) / h;
        for (int c = 0; c < channels; ++c)
            second[static_cast<size_t>(i * channels + c)] = static_cast<float>(0.3 * v);
    }
    for (long s = 0; s < seconds; ++s) {
        if (sf_writef_float(file, second.data(), rate) != rate) {
            std::fprintf(stderr, "cannot write %s: %s\n", argv[1], sf_strerror(file));
            sf_close(file);
            return 1;
        }
    }
    sf_close(file);
    return 0;
}
