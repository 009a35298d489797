// SPDX-License-Identifier: GPL-3.0-or-later
// Pitch tracker of tuning mode 2: the strongest autocorrelation lag with an octave vote over
// fourteen multiples of it, published as the mean with the previous estimate when the two
// are within 5 %.
#pragma once

#include "PitchTracker.h"

class WideOctaveTracker final : public PitchTracker {
public:
    TrackerResult track(const TrackerFrame& frame) override;

    float lastPickedFREQ() const { return lastPickedFREQ_; }  // the latest estimate

private:
    float lastPickedFREQ_ = 0.0f;
};
