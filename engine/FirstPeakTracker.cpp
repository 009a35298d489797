// SPDX-License-Identifier: GPL-3.0-or-later
// Tuning mode 1. An estimate within 0.5 Hz of one of the two before it is published as their
// mean; otherwise the last published value is published again.
#include "FirstPeakTracker.h"
#include "LagSearch.h"

#include <cmath>

using namespace lagsearch;

namespace {

constexpr int kHalf = kWindow / 2;

} // namespace

TrackerResult FirstPeakTracker::track(const TrackerFrame& frame)
{
    const float* r = frame.r;
    // Period: first local peak above 0.9 of the maximum that follows the first zero crossing.
    int zero = -1;
    for (int i = 0; i < 2047; ++i) {
        if (r[i] < 0.0f) {
            zero = i;
            break;
        }
    }
    if (zero < 1)
        return {};
    const int top = argMax(r, zero, kHalf - 1);
    const float limit = 0.9f * r[top];
    int d = -1;
    for (int i = zero + 1; i < kHalf - 1; ++i) {
        if (r[i] > r[i - 1] && r[i] >= r[i + 1] && r[i] > limit && r[i] > 0.0f) {
            d = i;
            break;
        }
    }
    if (d < 5)
        return {};

    int k = 0;
    float sum = 0.0f;
    for (int c = d; c + 5 < kHalf; c += d) {
        const int at = peakAbove(r, c - 5, c + 5, 0.0f);
        if (at < 0)
            break;
        ++k;
        sum += static_cast<float>(at) / static_cast<float>(k);
    }
    if (k == 0)
        return {};
    const float g = 44100.0f / (sum / static_cast<float>(k));

    float published;
    if (std::fabs(g - lastFreq_) <= 0.5f)
        published = (g + lastFreq_) / 2.0f;
    else if (std::fabs(g - llastFreq_) <= 0.5f)
        published = (g + llastFreq_) / 2.0f;
    else
        published = lastCalFreq_;
    lastCalFreq_ = published;
    llastFreq_ = lastFreq_;
    lastFreq_ = g;
    return {published, std::nullopt};
}
