// SPDX-License-Identifier: GPL-3.0-or-later
// Accuracy of the tuner's tracker (mode 3) on synthetic tones: every semitone from B0 (31 Hz)
// to B7 (3951 Hz), one second each through the listener in 1024-frame blocks; the final
// theFreq is compared with the true pitch. Signals: a steady sine, a plucked five-harmonic
// tone, a tone whose second harmonic is three times its fundamental, and one with no
// fundamental at all. Prints, per octave and signal, the median and worst absolute error in
// cents over the notes read within a semitone, and how many notes were read wrong (more than
// 50 cents off, mostly octave or twelfth errors) or not at all.
//   engine_accuracy [classic|precise] [--added-share X] [--floor X] [--tolerance X] [--measured N]
// The options move the precision stage's rules (see PrecisionStage::Rules).
#include "FFTListener.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

namespace {

enum class Signal { Sine, Plucked, StrongSecond, NoFundamental };
const char* const kSignalNames[] = {"sine", "plucked", "strong 2nd", "no fundamental"};

float readTone(double f0, Signal signal, bool precise, const PrecisionStage::Rules& rules)
{
    static const double kPlucked[] = {6000.0, 3000.0, 2000.0, 1500.0, 1200.0};
    static const double kStrongSecond[] = {2000.0, 6000.0, 2500.0, 1500.0, 1000.0};
    static const double kNoFundamental[] = {0.0, 5000.0, 4000.0, 3000.0, 2000.0, 1000.0};
    std::vector<int16_t> samples(44100);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        double v = 0.0;
        const auto partials = [&](const double* amps, int n) {
            for (int h = 1; h <= n && h * f0 < 22000.0; ++h)
                v += amps[h - 1] * std::sin(2.0 * std::numbers::pi * f0 * h * t);
        };
        switch (signal) {
        case Signal::Sine: v = 8000.0 * std::sin(2.0 * std::numbers::pi * f0 * t); break;
        case Signal::Plucked: partials(kPlucked, 5); v *= std::exp(-1.0 * t); break;
        case Signal::StrongSecond: partials(kStrongSecond, 5); break;
        case Signal::NoFundamental: partials(kNoFundamental, 6); break;
        }
        samples[i] = static_cast<int16_t>(std::lround(v));
    }
    auto listener = std::make_unique<FFTListener>();
    listener->setThread(115);
    listener->setTuningMode(3);
    listener->setPreciseReadings(precise);
    listener->precisionStage().setRules(rules);
    for (size_t at = 0; at + 1024 <= samples.size(); at += 1024)
        listener->captureCallback(samples.data() + at, 1024);
    return listener->theFreq();
}

} // namespace

int main(int argc, char** argv)
{
    bool precise = true;
    PrecisionStage::Rules rules;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "classic"))
            precise = false;
        else if (!std::strcmp(argv[i], "precise"))
            precise = true;
        else if (!std::strcmp(argv[i], "--added-share") && hasValue)
            rules.addedShare = std::strtof(argv[++i], nullptr);
        else if (!std::strcmp(argv[i], "--floor") && hasValue)
            rules.floor = std::strtof(argv[++i], nullptr);
        else if (!std::strcmp(argv[i], "--tolerance") && hasValue)
            rules.tolerance = std::strtof(argv[++i], nullptr);
        else if (!std::strcmp(argv[i], "--measured") && hasValue)
            rules.measured = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--added-partials") && hasValue)
            rules.addedPartials = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: engine_accuracy [classic|precise] [--added-share X] [--floor X] "
                                 "[--tolerance X] [--measured N] [--added-partials N]\n");
            return 2;
        }
    }
    std::printf("| octave | signal | median | worst | wrong | no pitch |\n|---|---|---|---|---|---|\n");
    for (int octave = 0; octave <= 7; ++octave) {
        for (const Signal signal : {Signal::Sine, Signal::Plucked, Signal::StrongSecond, Signal::NoFundamental}) {
            std::vector<double> errors;
            int wrong = 0, none = 0;
            for (int s = 0; s < 12; ++s) {
                const int midi = 12 * (octave + 1) + s;  // C of this octave upwards
                if (midi < 23)
                    continue;  // from B0
                const double f = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
                const float got = readTone(f, signal, precise, rules);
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
            std::printf("| %s%d-B%d | %s | %.2f | %.2f | %d | %d |\n", octave == 0 ? "B" : "C", octave, octave,
                        kSignalNames[static_cast<int>(signal)], median, worst, wrong, none);
        }
    }
    return 0;
}
