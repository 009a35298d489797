// SPDX-License-Identifier: GPL-3.0-or-later
// The interface every pitch tracker implements: one analysed window in, at most one published
// frequency (and median) out. Each tracker keeps its own history between calls.
#pragma once

#include <cstdint>
#include <optional>

// Which tracker the listener runs after each analysis. The numbers are the stored and
// notified values of the tuning mode, so they never change.
enum class TrackerMode : int32_t {
    Unset = -1,            // no mode chosen: the analysis runs, no tracker does
    Autocorrelation = 0,   // strongest lag with an octave vote over five multiples
    FirstPeak = 1,         // first strong lag after the first zero crossing
    WideOctave = 2,        // octave vote over fourteen multiples, averaged with the last pick
    Tuner = 3,             // the tuner's tracker: refined, median-filtered, stability-tested
    None = 4,              // analysis without a tracker
};

constexpr int32_t kFirstTrackerMode = static_cast<int32_t>(TrackerMode::Unset);
constexpr int32_t kLastTrackerMode = static_cast<int32_t>(TrackerMode::None);
// Modes 0..3 run a tracker; the others run none.
constexpr int kTrackerCount = 4;

// What one analysis hands to a tracker. The window is 8192 samples at 44100 Hz.
struct TrackerFrame {
    float* r;          // normalised autocorrelation, 8192 lags; trackers may clear lags in place
    const float* S;    // power spectrum, 4096 bins (|X_k|^2 / 8192^2)
    const float* re;   // complex spectrum X_k / 8192, real parts; slot 0 holds X_0
    const float* im;   // imaginary parts; slot 0 holds X_4096
    bool playing;      // the reference tone sounds (its partials are in the input)
    const float* samples;  // the analysed window itself, 8192 samples
};

// What a tracker publishes; an empty value leaves the published one as it is.
struct TrackerResult {
    std::optional<float> freq;    // theFreq
    std::optional<float> median;  // mFreq
};

class PitchTracker {
public:
    virtual ~PitchTracker() = default;
    virtual TrackerResult track(const TrackerFrame& frame) = 0;
};
