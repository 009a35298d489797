// SPDX-License-Identifier: GPL-3.0-or-later
// The precise readings of the tuner's mode: each failure class of the tuner tracker alone (an
// octave high on a strong second harmonic, a twelfth low on high notes, the whole-lag bias of
// low notes, no reading for a weak fundamental) as a synthetic tone, read by both trackers.
// The tuner tracker's readings are kept as they are documented; the precise ones must name the
// right note within a fraction of a cent.
#include "FFTListener.h"
#include "QELSSPack.h"
#include "ReadingFormat.h"
#include "Tones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    double f0;
    std::vector<double> amplitudes;  // harmonics 1, 2, ...
    double decay;                    // per second; 0 for a steady tone
    const char* note;                // what the precise tracker must name
    double toleranceCents;           // of the precise reading from f0
    const char* classicNote;         // what the tuner tracker alone names ("" for no pitch)
};

// A listener in the tuner's mode at the instrument's threshold, with or without precise readings.
void setUpTuner(FFTListener& listener, bool precise)
{
    listener.setThread(115);
    listener.setTuningMode(TrackerMode::Tuner);
    listener.setPreciseReadings(precise);
}

float readFinal(const std::vector<int16_t>& samples, bool precise)
{
    auto listener = std::make_unique<FFTListener>();
    setUpTuner(*listener, precise);
    tones::feed(*listener, samples);
    return listener->theFreq();
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> table = {
        // A strong second harmonic on a low E: the tuner tracker takes the octave.
        {"E2 strong second", 82.4069, {2000, 6000, 1500, 1000}, 0.0, "E2", 0.2, "E2"},
        {"E2 plucked, strong second", 82.4069, {2500, 7000, 3000, 1500, 800}, 1.5, "E2", 0.5, "E2"},
        // Odd harmonics 18 dB under the second, as on a recorded low string.
        {"E2 weak odd harmonics", 82.4069, {700, 6000, 700, 2000, 500}, 0.0, "E2", 0.2, "E3"},
        // No fundamental at all: the upper harmonics name it.
        {"A1 missing fundamental", 55.0, {0, 5000, 4000, 3000, 2000}, 0.0, "A1", 0.2, "A1"},
        {"E1 missing fundamental", 41.2034, {0, 6000, 5000, 3000}, 0.0, "E1", 0.2, "E1"},
        // Plucked tones with decay, low and middle.
        {"B0 plucked", 30.8677, {6000, 4000, 3000, 2000, 1000}, 1.0, "B0", 0.5, "B0"},
        {"D2 plucked", 73.4162, {6000, 3000, 2000, 1500, 1200}, 2.0, "D2", 0.5, "D2"},
        {"G3 plucked", 195.998, {6000, 3000, 2000, 1500, 1200}, 3.0, "G3", 0.5, "G3"},
        // High notes with strong partials below the fundamental's octave: read low or high.
        {"E7 sine", 2637.02, {8000}, 0.0, "E7", 0.2, "A5"},
        {"C7 strong second", 2093.0, {3000, 6000}, 0.0, "C7", 0.2, ""},
        // Pure sines across the range: the whole-lag bias below 150 Hz.
        {"B0 sine", 30.8677, {8000}, 0.0, "B0", 0.2, "A4"},
        {"E1 sine", 41.2034, {8000}, 0.0, "E1", 0.2, ""},
        {"A1 sine", 55.0, {8000}, 0.0, "A1", 0.2, "A1"},
        {"E2 sine", 82.4069, {8000}, 0.0, "E2", 0.2, "E2"},
        {"A4 sine", 440.0, {8000}, 0.0, "A4", 0.2, "A4"},
        {"C6 sine", 1046.5, {8000}, 0.0, "C6", 0.2, "C6"},
        {"B7 sine", 3951.07, {8000}, 0.0, "B7", 0.2, "E5"},
    };
    return table;
}

TEST(PreciseReadings, EachFailureClassNamesTheRightNote)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto samples = tones::harmonic(c.f0, c.amplitudes, 1.5, c.decay);
        const float precise = readFinal(samples, true);
        ASSERT_GT(precise, 0.0f);
        EXPECT_EQ(noteName(QELSSPack::getTuningResult(precise)), c.note);
        EXPECT_NEAR(tones::cents(precise, c.f0), 0.0, c.toleranceCents);
        const float classic = readFinal(samples, false);
        EXPECT_EQ(noteName(QELSSPack::getTuningResult(classic)), c.classicNote) << classic << " Hz";
    }
}

} // namespace

namespace {

// A stiff string's partials run sharp of h × f0 (by 7 % at the 40th here). High partials that
// miss their own harmonic must not count as harmonics of a lower candidate (read an octave low
// before): no reading, from the attack on, may name anything but the plucked note.
TEST(PreciseReadings, StretchedPartialsKeepTheNote)
{
    const double f0 = 246.94;  // B3, its second partial the strongest, as on a recorded string
    const double stiffness = 1e-4;
    const size_t silence = static_cast<size_t>(0.2 * tones::kRate);
    std::vector<int16_t> samples(silence + static_cast<size_t>(1.5 * tones::kRate), 0);
    for (size_t i = silence; i < samples.size(); ++i) {
        const double t = static_cast<double>(i - silence) / tones::kRate;
        double v = 300.0 * std::sin(2.0 * std::numbers::pi * 82.41 * t);  // a lower string rings along
        for (int h = 1; h <= 40; ++h) {
            const double f = h * f0 * std::sqrt(1.0 + stiffness * h * h);
            const double a = h == 1 ? 4000.0 : 12000.0 / h;
            v += a * std::exp(-(0.5 + 0.1 * h) * t) * std::sin(2.0 * std::numbers::pi * f * t);
        }
        samples[i] = tones::clip(v);
    }
    FFTListener listener;
    setUpTuner(listener, true);
    int readings = 0;
    tones::feed(listener, samples, 1024, [&] {
        const float f = listener.theFreq();
        if (f > 0.0f) {
            ++readings;
            EXPECT_NEAR(tones::cents(f, f0), 0.0, 5.0) << f << " Hz after " << readings << " readings";
        }
    });
    EXPECT_GT(readings, 40);
}

// A plucked E4 whose first milliseconds carry the body's knock: fast-dying (12 ms) partials a
// twelfth and a fifth under the note, louder than it at first (as recorded guitars and
// ukuleles show). The knock must never be
// published as the note, not even once when the median filters start empty; with the attack
// rules switched off it is (the fixture shows the fault).
TEST(PreciseReadings, TheKnockAtTheAttackIsNotTheNote)
{
    const double f0 = 329.63;
    const size_t silence = static_cast<size_t>(0.2 * tones::kRate);
    std::vector<int16_t> samples(silence + static_cast<size_t>(1.0 * tones::kRate), 0);
    for (size_t i = silence; i < samples.size(); ++i) {
        const double t = static_cast<double>(i - silence) / tones::kRate;
        double v = 0.0;
        for (int h = 1; h <= 6; ++h)
            v += 8000.0 / h * std::exp(-(1.0 + 0.5 * h) * t) * std::sin(2.0 * std::numbers::pi * h * f0 * t);
        for (const double knock : {f0 / 3.0, 2.0 * f0 / 3.0})
            v += 12000.0 * std::exp(-t / 0.012) * std::sin(2.0 * std::numbers::pi * knock * t);
        samples[i] = tones::clip(v);
    }
    struct Row {
        const char* name;
        int soundBlocks;
        int addedPartials;
        bool knockPublished;
    };
    const PrecisionStage::Rules defaults;
    for (const Row& row : {Row{"the attack rules", defaults.soundBlocks, defaults.addedPartials, false},
                           Row{"no attack rules", 2, 0, true}}) {
        SCOPED_TRACE(row.name);
        FFTListener listener;
        setUpTuner(listener, true);
        PrecisionStage::Rules rules;
        rules.soundBlocks = row.soundBlocks;
        rules.addedPartials = row.addedPartials;
        listener.precisionStage().setRules(rules);
        int readings = 0;
        int wrong = 0;
        tones::feed(listener, samples, 1024, [&] {
            const float f = listener.theFreq();
            if (f > 0.0f) {
                ++readings;
                if (std::fabs(tones::cents(f, f0)) > 50.0)
                    ++wrong;
            }
        });
        EXPECT_GT(readings, 20);
        EXPECT_EQ(wrong > 0, row.knockPublished) << wrong << " readings off the note";
    }
}

TEST(PreciseReadings, OnlyTheTunersModeChanges)
{
    // With precise readings on, modes 4 and -1 still run no tracker, and modes 0..2 read as
    // they do without them.
    const auto tone = tones::harmonic(110.0, {6000, 3000, 1500}, 1.0);
    for (const int32_t mode : {-1, 0, 1, 2, 4}) {
        SCOPED_TRACE(mode);
        FFTListener plain, precise;
        precise.setPreciseReadings(true);
        for (FFTListener* l : {&plain, &precise}) {
            l->setThread(115);
            l->setTuningMode(mode);
            l->setTheFreq(123.0f);
            tones::feed(*l, tone);
        }
        EXPECT_EQ(precise.theFreq(), plain.theFreq());
        if (mode == -1 || mode == 4) {
            EXPECT_EQ(precise.theFreq(), 123.0f);
        }
    }
}

TEST(PreciseReadings, SilenceAndConstantInputGiveNoReading)
{
    for (const auto& samples : {tones::constant(0, 44100), tones::constant(1000, 44100)}) {
        FFTListener listener;
        listener.setThread(0);
        listener.setTuningMode(TrackerMode::Tuner);
        listener.setPreciseReadings(true);
        tones::feed(listener, samples);
        EXPECT_EQ(listener.theFreq(), 0.0f);
    }
    PrecisionStage stage;
    const std::vector<float> zeros(PrecisionStage::kWindow, 0.0f);
    EXPECT_EQ(stage.refine(zeros.data(), 440.0f), 0.0f);
    EXPECT_EQ(stage.refine(nullptr, 440.0f), 0.0f);
}

TEST(PreciseReadings, FirstReadingAtTheSameAnalysisAsWithoutThem)
{
    // The same median filters: from empty histories a steady note shows as early either way.
    const auto tone = tones::harmonic(196.0, {6000, 3000, 1500}, 1.0);
    int firstShown[2] = {0, 0};
    for (const bool precise : {false, true}) {
        FFTListener listener;
        setUpTuner(listener, precise);
        int blocks = 0;
        tones::feed(listener, tone, 1024, [&] {
            ++blocks;
            if (!firstShown[precise] && listener.theFreq() > 0.0f)
                firstShown[precise] = blocks;
        });
        EXPECT_NEAR(tones::cents(listener.theFreq(), 196.0), 0.0, precise ? 0.05 : 1.0);
    }
    EXPECT_EQ(firstShown[1], firstShown[0]);
    EXPECT_EQ(firstShown[0], 8 + 11);  // the window fills at the 8th block, then 11 more
}

} // namespace
