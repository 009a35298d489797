// SPDX-License-Identifier: GPL-3.0-or-later
// The listener's settings and its trackers as separate parts: the threshold and mode setters
// take only values in range, and each tuning mode runs its own tracker, which gives the same
// readings driven on its own from a front end as through the listener.
#include "AutocorrelationTracker.h"
#include "FFTListener.h"
#include "FirstPeakTracker.h"
#include "PitchFrontEnd.h"
#include "Tones.h"
#include "TunerTracker.h"
#include "WideOctaveTracker.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Each case gets a fresh listener set to 42 first, so a rejected value shows as the threshold
// staying at 42. The cases cover the edges of the accepted range 0..300, the values just outside
// it and the int32 extremes.
TEST(Settings, ThresholdOutsideItsRangeIsRejected)
{
    const struct {
        int32_t value;
        bool accepted;
    } cases[] = {
        {0, true}, {115, true}, {172, true}, {300, true},
        {-1, false}, {301, false}, {INT32_MIN, false}, {INT32_MAX, false},
    };
    for (const auto& c : cases) {
        FFTListener listener;
        // This must pass, or "still 42" would prove nothing about rejection.
        ASSERT_TRUE(listener.setThread(42));
        EXPECT_EQ(listener.setThread(c.value), c.accepted) << c.value;
        EXPECT_EQ(listener.thread(), c.accepted ? c.value : 42) << c.value;
    }
}

// Accepted modes run from -1 to 4; -2 and 5 are the nearest rejected values. Starting from mode 2
// makes a rejection visible as the mode staying at 2.
TEST(Settings, ModeOutsideItsRangeIsRejected)
{
    const struct {
        int32_t value;
        bool accepted;
    } cases[] = {
        {-1, true}, {0, true}, {1, true}, {2, true}, {3, true}, {4, true},
        {-2, false}, {5, false}, {1000, false}, {INT32_MIN, false}, {INT32_MAX, false},
    };
    for (const auto& c : cases) {
        FFTListener listener;
        ASSERT_TRUE(listener.setTuningMode(2));
        EXPECT_EQ(listener.setTuningMode(c.value), c.accepted) << c.value;
        EXPECT_EQ(listener.tuningMode(), c.accepted ? c.value : 2) << c.value;
    }
}

TEST(Settings, ModeEnumKeepsTheStoredNumbers)
{
    const struct {
        TrackerMode mode;
        int32_t number;
    } cases[] = {
        {TrackerMode::Unset, -1}, {TrackerMode::Autocorrelation, 0}, {TrackerMode::FirstPeak, 1},
        {TrackerMode::WideOctave, 2}, {TrackerMode::Tuner, 3}, {TrackerMode::None, 4},
    };
    for (const auto& c : cases) {
        FFTListener listener;
        // Mode 0 starts from 1 and every other mode starts from 0, so setting the enum always
        // changes the stored number.
        listener.setTuningMode(c.number == 0 ? 1 : 0);  // start from another mode
        EXPECT_TRUE(listener.setTuningMode(c.mode));
        EXPECT_EQ(listener.tuningMode(), c.number);
        EXPECT_EQ(listener.trackerMode(), c.mode);
    }
}

// Two notes in a row, so every tracker publishes and then moves.
std::vector<int16_t> twoNotes()
{
    // One second at 220 Hz, then one second at 261.63 Hz, so each tracker has to follow a change
    // of note.
    auto samples = tones::harmonic(220.0, {6000, 3000, 1500}, 1.0);
    const auto second = tones::harmonic(261.63, {6000, 3000, 1500}, 1.0, 0.0, 44100);
    samples.insert(samples.end(), second.begin(), second.end());
    return samples;
}

// The listener and a separate PitchFrontEnd with a tracker get the same 1024-sample blocks. After
// every block, the listener's published frequency must equal the last frequency the tracker
// returned on its own. That holds only if the mode picks that tracker and the listener changes
// nothing in its reading.
TEST(Trackers, EachModeRunsItsOwnTracker)
{
    const struct {
        const char* name;
        TrackerMode mode;
        std::function<std::unique_ptr<PitchTracker>()> make;
    } cases[] = {
        {"mode 0", TrackerMode::Autocorrelation, [] { return std::make_unique<AutocorrelationTracker>(); }},
        {"mode 1", TrackerMode::FirstPeak, [] { return std::make_unique<FirstPeakTracker>(); }},
        {"mode 2", TrackerMode::WideOctave, [] { return std::make_unique<WideOctaveTracker>(); }},
        {"mode 3", TrackerMode::Tuner, [] { return std::make_unique<TunerTracker>(); }},
    };
    const auto samples = twoNotes();
    std::vector<std::vector<float>> readingsPerMode;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FFTListener listener;
        listener.setThread(115);
        listener.setTuningMode(c.mode);
        PitchFrontEnd front;
        auto tracker = c.make();
        // Keeps the last frequency the tracker returned, since track may return none. It starts at
        // 0, so the first comparison needs the listener to read 0 as well.
        float alone = 0.0f;
        std::vector<float> readings;
        for (size_t done = 0; done + 1024 <= samples.size(); done += 1024) {
            listener.captureCallback(samples.data() + done, 1024);
            // The threshold 115 matches setThread(115), so the front end gates blocks the same way
            // as the listener.
            front.capture(samples.data() + done, 1024, 115, [&] {
                const TrackerFrame frame{front.autocorrelation(), front.powerSpectrum(), front.spectrumReal(),
                                         front.spectrumImag(), false, front.window()};
                if (const auto freq = tracker->track(frame).freq)
                    alone = *freq;
            });
            // Stops this case at the first block that differs and reports the block number.
            ASSERT_EQ(listener.theFreq(), alone) << "block " << done / 1024;
            readings.push_back(alone);
        }
        // By the end, each tracker has settled within 2 Hz of the second note.
        EXPECT_NEAR(readings.back(), 261.63f, 2.0f);
        // Kept for the pairwise check below, which shows that the four modes give different
        // readings.
        readingsPerMode.push_back(readings);
    }
    // The four trackers really differ on this input, so a mode wired to another mode's
    // tracker would have shown above.
    for (size_t a = 0; a < readingsPerMode.size(); ++a)
        for (size_t b = a + 1; b < readingsPerMode.size(); ++b)
            EXPECT_NE(readingsPerMode[a], readingsPerMode[b]) << "modes " << a << " and " << b;
}

} // namespace
