// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner's precise tracker (tuning mode 3 with precise readings on): the tuner tracker's
// estimate, corrected and measured by the precision stage on the same window, then the tuner
// tracker's median filters and stability test.
#pragma once

#include "PitchTracker.h"
#include "PrecisionStage.h"
#include "TunerTracker.h"

class PreciseTracker final : public PitchTracker {
public:
    TrackerResult track(const TrackerFrame& frame) override;

    bool isReady() const { return stage_.isReady(); }
    const std::string& error() const { return stage_.error(); }
    PrecisionStage& stage() { return stage_; }

    const float* freqSeq() const { return filters_.freqSeq(); }
    const float* lFreqSeq() const { return filters_.lFreqSeq(); }

private:
    TunerTracker filters_;  // its estimate is the hint; its histories hold the precise readings
    PrecisionStage stage_;
};
