// SPDX-License-Identifier: GPL-3.0-or-later
// Pitch tracker of tuning mode 0: the strongest autocorrelation lag with an octave vote over
// five multiples of it; no median filter, a large fall is published only once it repeats.
#pragma once

#include "PitchTracker.h"

class AutocorrelationTracker final : public PitchTracker {
public:
    TrackerResult track(const TrackerFrame& frame) override;

    float lastPickedFREQ() const { return lastPickedFREQ_; }  // the latest estimate

private:
    float lastPickedFREQ_ = 0.0f;
};
