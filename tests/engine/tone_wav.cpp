// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a test tone file: tone_wav OUT.wav FREQ SECONDS [RATE] [CHANNELS] [DECAY] [OFFSET]. A
// plucked-string like tone (five harmonics, decaying by DECAY per second, 0.5 unless given; 0
// holds the note) plus a constant OFFSET (full scale 1, 0 unless given), the same on every
// channel, 16-bit PCM. FREQ 0 gives silence, or with an OFFSET a constant signal.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUT.wav FREQ SECONDS [RATE] [CHANNELS] [DECAY] [OFFSET]\n", argv[0]);
        return 1;
    }
    const double freq = std::atof(argv[2]);
    const double seconds = std::atof(argv[3]);
    const int rate = argc > 4 ? std::atoi(argv[4]) : 44100;
    const int channels = argc > 5 ? std::atoi(argv[5]) : 1;
    const double decay = argc > 6 ? std::atof(argv[6]) : 0.5;
    const double offset = argc > 7 ? std::atof(argv[7]) : 0.0;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(argv[1], SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    const long frames = static_cast<long>(seconds * rate);
    std::vector<float> frame(static_cast<size_t>(channels));
    for (long i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0.0;
        for (int h = 1; h <= 5; ++h)
            v += std::sin(2.0 * std::numbers::pi * freq * h * t) / h;
        v *= 0.4 * std::exp(-decay * t);
        v += offset;
        for (auto& s : frame)
            s = static_cast<float>(v);
        sf_writef_float(file, frame.data(), 1);
    }
    sf_close(file);
    return 0;
}
