// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner's pitch tracker (tuning mode 3): strongest autocorrelation peak, octave check,
// period averaged over multiples of the lag, spectral refinement, two median filters and a
// 1 % stability test.
#pragma once

#include "PitchTracker.h"

#include <optional>

// One raw estimate of the tuner's tracker, before its median filters.
struct TunerEstimate {
    float freq;    // Hz
    int agreeing;  // multiples of the period that showed a peak (1..7): how many of the latest
                   // raw estimates the stability test compares
};

class TunerTracker final : public PitchTracker {
public:
    // estimate() then filter().
    TrackerResult track(const TrackerFrame& frame) override;
    // The raw estimate of one analysis; empty when the window shows no period. Clears the
    // first lobe of frame.r in place.
    std::optional<TunerEstimate> estimate(const TrackerFrame& frame);
    // Pushes a raw estimate through the 15- and 9-value median filters and the 1 % stability
    // test over the latest `agreeing` raw estimates, and ages the histories.
    TrackerResult filter(float freq, int agreeing);

    // Correction term of the spectral interpolation (Quinn's second estimator).
    static float tau(float x);
    // Median of n values (the element at (n - 1) / 2 after sorting a copy); 0 for n <= 0.
    // At most 32 values are looked at.
    static float mid_pred(const float* values, int n);

    const float* freqSeq() const { return freqSeq_; }    // 15 raw estimates, newest first
    const float* lFreqSeq() const { return lFreqSeq_; }  // 9 first-median outputs, newest first

private:
    float freqSeq_[15] = {};
    float lFreqSeq_[9] = {};
};
