// SPDX-License-Identifier: GPL-3.0-or-later
// Accuracy of the tuner's tracker (mode 3) on synthetic tones: for every semitone of each
// octave from E1 to E6 (E to D#), a steady sine and a plucked five-harmonic tone of one
// second go through the listener in 1024-frame blocks; the final theFreq is compared with
// the true pitch. Prints, per octave and signal, the median and worst absolute error in
// cents over the notes read within a semitone, and how many notes were read wrong (more than
// 50 cents off, mostly octave or twelfth errors) or not at all.
#include "FFTListener.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

namespace {

float readTone(double f0, bool plucked)
{
    std::vector<int16_t> samples(44100);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        double v = 0.0;
        if (plucked) {
            for (int h = 1; h <= 5; ++h)
                v += 6000.0 / h * std::sin(2.0 * std::numbers::pi * f0 * h * t);
            v *= std::exp(-1.0 * t);
        } else {
            v = 8000.0 * std::sin(2.0 * std::numbers::pi * f0 * t);
        }
        samples[i] = static_cast<int16_t>(std::lround(v));
    }
    auto listener = std::make_unique<FFTListener>();
    listener->setThread(115);
    listener->setTuningMode(3);
    for (size_t at = 0; at + 1024 <= samples.size(); at += 1024)
        listener->captureCallback(samples.data() + at, 1024);
    return listener->theFreq();
}

} // namespace

int main()
{
    std::printf("| octave | signal  | notes | median abs error (cents) | worst abs error (cents) | wrong (>50 c) | no pitch |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (int octave = 1; octave <= 6; ++octave) {
        for (bool plucked : {false, true}) {
            std::vector<double> errors;
            int wrong = 0, none = 0;
            for (int s = 0; s < 12; ++s) {
                const int midi = 12 * (octave + 1) + 4 + s;  // E of this octave upwards
                const double f = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
                const float got = readTone(f, plucked);
                if (got <= 0.0f) {
                    ++none;
                    continue;
                }
                const double cents = 1200.0 * std::log2(got / f);
                if (std::fabs(cents) > 50.0)
                    ++wrong;
                else
                    errors.push_back(std::fabs(cents));
            }
            std::sort(errors.begin(), errors.end());
            const double median = errors.empty() ? NAN : errors[(errors.size() - 1) / 2];
            const double worst = errors.empty() ? NAN : errors.back();
            std::printf("| E%d-D#%d | %-7s | %5d | %24.2f | %23.2f | %13d | %8d |\n", octave, octave + 1,
                        plucked ? "plucked" : "sine", 12, median, worst, wrong, none);
        }
    }
    return 0;
}
