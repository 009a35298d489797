// SPDX-License-Identifier: GPL-3.0-or-later
// The precise tracker. Where the tuner tracker finds no period, the spectrum alone decides and
// the stability test looks at the newest reading only (as it does for a period seen once).
#include "PreciseTracker.h"

TrackerResult PreciseTracker::track(const TrackerFrame& frame)
{
    const std::optional<TunerEstimate> rough = filters_.estimate(frame);
    const float f = stage_.refine(frame.samples, rough ? rough->freq : 0.0f);
    if (!(f > 0.0f))
        return {};
    return filters_.filter(f, rough ? rough->agreeing : 1);
}
