// SPDX-License-Identifier: GPL-3.0-or-later
// Tuning mode 2. It publishes nothing for a non-finite or non-positive estimate (possible only
// when no lag has a positive peak), so no infinity ever reaches theFreq.
#include "WideOctaveTracker.h"
#include "LagSearch.h"

#include <cmath>

using namespace lagsearch;

namespace {

constexpr float kMultipliers14[14] = {128.0f, 64.0f, 32.0f, 16.0f, 8.0f, 4.0f, 2.0f,
                                      0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f, 0.0078125f};

} // namespace

TrackerResult WideOctaveTracker::track(const TrackerFrame& frame)
{
    float* r = frame.r;
    const int z = clearFirstLobe(r);
    const int a = argMax(r, 0, 2047);
    const float p = r[a];
    if (a < 5)
        return {};

    int pos[14];
    float val[14];
    octaveCandidates(r, a, z, kMultipliers14, pos, val);

    const float threshold = static_cast<float>(0.9 * p);
    float freqSum = 44100.0f / static_cast<float>(a);
    int count = 1;
    float f = 1.0f;
    for (int j = 0; j < 13; ++j) {
        if (pos[j] == 0)
            continue;
        bool consistent = true;
        if (j > 0 && pos[j - 1] != 0) {
            const double ratio = static_cast<double>(pos[j - 1]) / pos[j];
            consistent = std::fabs(ratio - (j == 7 ? 4.0 : 2.0)) <= 0.1;
        }
        if (!consistent) {
            pos[j] = 0;
            continue;
        }
        ++count;
        freqSum += static_cast<float>(44100.0 / pos[j] * kMultipliers14[j]);
        if (val[j] > threshold && val[j + 1] < threshold) {
            f = j < 7 ? 1.0f : 1.0f / kMultipliers14[j];
            break;
        }
    }

    // A positive peak near the lag itself is required.
    if (a + 5 > kLast || peakAbove(r, a - 5, a + 5, 0.0f) < 0)
        return {};
    const float e = f * freqSum / static_cast<float>(count);
    if (!(e > 0.0f) || !std::isfinite(e))
        return {};
    TrackerResult result;
    if (std::fabs(lastPickedFREQ_ - e) / e < 0.05f)
        result.freq = (e + lastPickedFREQ_) / 2.0f;
    lastPickedFREQ_ = e;
    return result;
}
