// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner's tracker.
//
// Choices where the design leaves room:
// - The candidate near 4a has no previous candidate to compare with; like a missing previous
//   candidate it counts as consistent.
// - The spectral interpolation needs both neighbours of the refined bin and a non-zero bin
//   power. At bin 0, at the last bin (4095), when the bin power is 0, or when the estimator
//   would give a non-finite offset, the bin centre itself is the refined frequency.
#include "TunerTracker.h"
#include "LagSearch.h"

#include <cmath>
#include <cstring>

using namespace lagsearch;

namespace {

constexpr int kHalf = kWindow / 2;
constexpr float kMultipliers[5] = {4.0f, 2.0f, 0.5f, 0.25f, 0.125f};

} // namespace

float TunerTracker::tau(float x)
{
    const float poly = 3.0f * x * x + 6.0f * x + 1.0f;
    const float x1 = x + 1.0f;
    const double root = 0.816496580927726;  // sqrt(2/3)
    return static_cast<float>(0.25 * std::log(static_cast<double>(poly)) -
                              0.10206207261596584 * std::log((x1 - root) / (x1 + root)));
}

float TunerTracker::mid_pred(const float* values, int n)
{
    if (n <= 0)
        return 0.0f;
    if (n > 32)
        n = 32;
    float copy[32];
    std::memcpy(copy, values, static_cast<size_t>(n) * sizeof(float));
    for (int pass = 0; pass < n - 1; ++pass) {
        for (int i = 0; i + 1 < n - pass; ++i) {
            if (copy[i] > copy[i + 1]) {
                const float t = copy[i];
                copy[i] = copy[i + 1];
                copy[i + 1] = t;
            }
        }
    }
    return copy[(n - 1) / 2];
}

TrackerResult TunerTracker::track(const TrackerFrame& frame)
{
    const std::optional<TunerEstimate> e = estimate(frame);
    if (!e)
        return {};
    return filter(e->freq, e->agreeing);
}

std::optional<TunerEstimate> TunerTracker::estimate(const TrackerFrame& frame)
{
    float* r = frame.r;
    const float* S = frame.S;

    // First lobe and main peak.
    const int z = clearFirstLobe(r);
    int a = argMax(r, 0, 2047);
    float p = r[a];
    if (frame.playing) {
        for (int j = 1; j < kHalf; ++j) {
            if (r[j] > r[j + 1] && r[j] > r[j - 1] && static_cast<double>(r[j]) > 0.9 * p) {
                a = j;
                p = r[j];
                break;
            }
        }
    }
    if (a < 5)
        return std::nullopt;

    // Octave candidates near 4a, 2a, a/2, a/4, a/8.
    int pos[5];
    float val[5];
    octaveCandidates(r, a, z, kMultipliers, pos, val);

    const float threshold = static_cast<float>(0.98 * p);
    float freqSum = 44100.0f / static_cast<float>(a);
    int count = 1;
    float f = 1.0f;
    for (int j = 0; j < 4; ++j) {
        if (pos[j] == 0)
            continue;
        bool consistent = true;
        if (j > 0 && pos[j - 1] != 0) {
            const double ratio = static_cast<double>(pos[j - 1]) / pos[j];
            consistent = std::fabs(ratio - (j == 2 ? 4.0 : 2.0)) <= 0.1;
        }
        if (!consistent) {
            pos[j] = 0;
            if (j == 3)
                break;
            continue;
        }
        ++count;
        freqSum += static_cast<float>(44100.0 / pos[j] * kMultipliers[j]);
        if (val[j] > threshold && val[j + 1] < threshold) {
            f = j < 2 ? 1.0f : 1.0f / kMultipliers[j];
            break;
        }
    }
    const float meanFreq = freqSum / static_cast<float>(count);

    // Period averaged over the multiples of the lag that still show a positive peak.
    int k = 0;
    float sum = 0.0f;
    for (int c = a; c < 8 * a && c + 5 <= kLast; c += a) {
        const int at = peakAbove(r, c - 5, c + 5, 0.0f);
        if (at < 0)
            break;
        ++k;
        sum += static_cast<float>(at) / static_cast<float>(k);
    }
    if (k == 0)
        return std::nullopt;
    const float g = f * 44100.0f / (sum / static_cast<float>(k));

    // The bin to refine: the expected bin's peak, or the strongest bin when it is a plausible
    // harmonic of the period estimate (or the estimate is high).
    const int e = static_cast<int>(std::roundf(g * 8192.0f / 44100.0f));
    int from = e - 5 < 0 ? 0 : e - 5;
    int to = e + 4 > kLast ? kLast : e + 4;
    int h = 0;
    if (from <= to) {
        const int at = peakAbove(S, from, to, 0.0f);
        h = at < 0 ? 0 : at;
    }
    const int t = argMax(S, 0, kLast);
    int tStar = h;
    if (g > 1046.5f) {
        tStar = t;
    } else {
        const float u = static_cast<float>(t * 5.38330078125) / g;
        if (g > 100.0f && u > 1.8f && u < 4.2f)
            tStar = t;
    }

    // Quinn's second estimator on the complex spectrum around tStar.
    const float* re = frame.re;
    const float* im = frame.im;
    float delta = 0.0f;
    if (tStar > 0 && tStar < kHalf - 1) {
        const float re0 = re[tStar], im0 = im[tStar];
        const float D = re0 * re0 + im0 * im0;
        if (D > 0.0f) {
            const float ap = (re[tStar + 1] * re0 + im[tStar + 1] * im0) / D;
            const float am = (re[tStar - 1] * re0 + im[tStar - 1] * im0) / D;
            const float dp = static_cast<float>(-static_cast<double>(ap) / (1.0 - ap));
            const float dm = static_cast<float>(static_cast<double>(am) / (1.0 - am));
            const float d = (dp + dm) / 2.0f + tau(dp * dp) - tau(dm * dm);
            if (std::isfinite(d))
                delta = d;
        }
    }
    const float refined = (static_cast<float>(tStar) + delta) * kBinHz;

    float L;
    if (g < 150.0f) {
        L = g;
    } else if (g <= 1046.5f) {
        const float off = std::fabs(g - refined) / g;
        L = static_cast<double>(off) > 0.02 ? g : refined;
    } else {
        L = refined;
    }
    if (f * meanFreq == 0.0f)
        return std::nullopt;
    return TunerEstimate{L, k};
}

TrackerResult TunerTracker::filter(float L, int k)
{
    // Median filters, then the stability test over the last k raw estimates.
    freqSeq_[0] = L;
    const float m = mid_pred(freqSeq_, 15);
    lFreqSeq_[0] = m;
    float published = mid_pred(lFreqSeq_, 9);
    float median = m;
    for (int i = 0; i < k; ++i) {
        const float diff = std::fabs(freqSeq_[i] - freqSeq_[0]);
        if (static_cast<double>(diff) / static_cast<double>(freqSeq_[0]) > 0.01) {
            published = 0.0f;
            median = 0.0f;
            break;
        }
    }

    std::memmove(lFreqSeq_ + 1, lFreqSeq_, 8 * sizeof(float));
    std::memmove(freqSeq_ + 1, freqSeq_, 14 * sizeof(float));
    return {published, median};
}
