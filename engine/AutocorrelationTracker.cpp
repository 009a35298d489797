// SPDX-License-Identifier: GPL-3.0-or-later
// Tuning mode 0. It publishes nothing for a non-finite or non-positive estimate (possible only
// when no lag has a positive peak), so no infinity ever reaches theFreq.
#include "AutocorrelationTracker.h"
#include "LagSearch.h"

#include <cmath>

using namespace lagsearch;

namespace {

constexpr float kMultipliers[5] = {4.0f, 2.0f, 0.5f, 0.25f, 0.125f};

} // namespace

TrackerResult AutocorrelationTracker::track(const TrackerFrame& frame)
{
    float* r = frame.r;
    clearFirstLobe(r);
    // a is the strongest lag in 0..2047 once the first lobe is gone, and p is its height.
    const int a = argMax(r, 0, 2047);
    const float p = r[a];

    int pos[5];
    float val[5];
    for (int b = 0; b < 5; ++b) {
        // The lag is truncated: for a = 100 the candidates are 400, 200, 50, 25 and 12, each
        // searched in [c-5, c+4] clamped to the lag range.
        const int c = static_cast<int>(static_cast<float>(a) * kMultipliers[b]);
        const int from = c - 5 < 0 ? 0 : c - 5;
        const int to = c + 4 > kLast ? kLast : c + 4;
        const int at = peakAbove(r, from, to, -100.0f);
        // A candidate with no peak gets position 0 and the marker value -100.
        pos[b] = at < 0 ? 0 : at;
        val[b] = at < 0 ? -100.0f : r[at];
    }

    const float threshold = static_cast<float>(0.9 * p);
    float freqSum = 44100.0f / static_cast<float>(a);
    int count = 1;
    float f = 1.0f;
    // Each term 44100 / pos * multiplier estimates the same fundamental as 44100 / a, and the
    // terms are averaged. The vote stops at the first strong candidate followed by a weak one. If
    // a/2 is strong and a/4 is weak (j = 2), f becomes 2, because the true period is a/2.
    for (int j = 0; j < 4; ++j) {
        ++count;
        freqSum += static_cast<float>(44100.0 / pos[j] * kMultipliers[j]);
        if (val[j] > threshold && val[j + 1] < threshold) {
            f = j < 2 ? 1.0f : 1.0f / kMultipliers[j];
            break;
        }
    }
    float e = f * freqSum / static_cast<float>(count);
    if (e > 196.0f)
        e = static_cast<float>(e * 0.99886364);
    if (e == 0.0f || !std::isfinite(e) || e < 0.0f)
        return {};
    TrackerResult result;
    // Any rise, or any fall of less than about 10%, is published at once. A fall from 220 to 110
    // gives a ratio of 2 and is held back. The next 110 then gives a ratio of 1 and is published,
    // because lastPickedFREQ_ is updated either way.
    if (lastPickedFREQ_ / e < 1.1f)
        result.freq = e;
    lastPickedFREQ_ = e;
    return result;
}
