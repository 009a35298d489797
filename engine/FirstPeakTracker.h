// SPDX-License-Identifier: GPL-3.0-or-later
// Pitch tracker of tuning mode 1: the first strong autocorrelation peak after the first zero
// crossing, its period averaged over multiples, published when two recent estimates agree.
#pragma once

#include "PitchTracker.h"

class FirstPeakTracker final : public PitchTracker {
public:
    TrackerResult track(const TrackerFrame& frame) override;

private:
    float lastFreq_ = 0.0f;     // the previous estimate
    float llastFreq_ = 0.0f;    // the one before
    float lastCalFreq_ = 0.0f;  // the last published value
};
