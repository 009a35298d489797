// SPDX-License-Identifier: GPL-3.0-or-later
// The pitch trackers. Mode 3 is the tuner's: strongest autocorrelation peak, octave check,
// period averaged over multiples of the lag, spectral refinement (Quinn's second estimator),
// two median filters and a 1 % stability test. Modes 0 to 2 are older, simpler trackers.
//
// Choices where the design leaves room:
// - The candidate near 4a has no previous candidate to compare with; like a missing previous
//   candidate it counts as consistent.
// - The spectral interpolation needs both neighbours of the refined bin and a non-zero bin
//   power. At bin 0, at the last bin (4095), when the bin power is 0, or when the estimator
//   would give a non-finite offset, the bin centre itself is the refined frequency.
// - Mode 0 and mode 2 publish nothing for a non-finite or non-positive estimate (possible only
//   when no lag has a positive peak), so no infinity ever reaches theFreq.
#include "FFTListener.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr float kBinHz = 5.38330078125f;  // 44100 / 8192
constexpr float kMultipliers[5] = {4.0f, 2.0f, 0.5f, 0.25f, 0.125f};
constexpr float kMultipliers14[14] = {128.0f, 64.0f, 32.0f, 16.0f, 8.0f, 4.0f, 2.0f,
                                      0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f, 0.0078125f};
constexpr int kLast = FFTListener::kWindow - 1;

// Clears the first lobe of r (lags 0..99 up to the first negative value) in place and
// returns the lag of that first negative value, or 0 when there is none below 100.
int clearFirstLobe(float* r)
{
    for (int i = 0; i < 100; ++i) {
        if (r[i] < 0.0f)
            return i;
        r[i] = 0.0f;
    }
    return 0;
}

// Index of the first maximum of r[from..to] (inclusive).
int argMax(const float* r, int from, int to)
{
    int best = from;
    float value = r[from];
    for (int i = from + 1; i <= to; ++i) {
        if (r[i] > value) {
            value = r[i];
            best = i;
        }
    }
    return best;
}

// Index of the first strictly greatest value of r[from..to] that exceeds floor; -1 if none.
int peakAbove(const float* r, int from, int to, float floor)
{
    int best = -1;
    float value = floor;
    for (int i = from; i <= to; ++i) {
        if (r[i] > value) {
            value = r[i];
            best = i;
        }
    }
    return best;
}

// Octave candidates: the strongest value (above -100) within lags -5..+4 of a × each
// multiplier. A candidate whose window would pass the end of r, or that lies inside the first
// lobe (below z) or below lag 5, is left empty (position 0, value 0).
template <size_t N>
void octaveCandidates(const float* r, int a, int z, const float (&multipliers)[N], int (&pos)[N],
                      float (&val)[N])
{
    for (size_t b = 0; b < N; ++b) {
        const int c = static_cast<int>(static_cast<float>(a) * multipliers[b]);
        pos[b] = 0;
        val[b] = 0.0f;
        if (c > kLast - 4 || c < z || c < 5)
            continue;
        const int at = peakAbove(r, c - 5, c + 4, -100.0f);
        if (at >= 0) {
            pos[b] = at;
            val[b] = r[at];
        }
    }
}

} // namespace

float FFTListener::tau(float x)
{
    const float poly = 3.0f * x * x + 6.0f * x + 1.0f;
    const float x1 = x + 1.0f;
    const double root = 0.816496580927726;  // sqrt(2/3)
    return static_cast<float>(0.25 * std::log(static_cast<double>(poly)) -
                              0.10206207261596584 * std::log((x1 - root) / (x1 + root)));
}

float FFTListener::mid_pred(const float* values, int n)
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

void FFTListener::pitchTracking4(float* r, const float* S)
{
    // First lobe and main peak.
    const int z = clearFirstLobe(r);
    int a = argMax(r, 0, 2047);
    float p = r[a];
    if (playing()) {
        for (int j = 1; j < FFTListener::kHalf; ++j) {
            if (r[j] > r[j + 1] && r[j] > r[j - 1] && static_cast<double>(r[j]) > 0.9 * p) {
                a = j;
                p = r[j];
                break;
            }
        }
    }
    if (a < 5)
        return;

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
        return;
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
    float delta = 0.0f;
    if (tStar > 0 && tStar < FFTListener::kHalf - 1) {
        const float re0 = Bre_[tStar], im0 = Bim_[tStar];
        const float D = re0 * re0 + im0 * im0;
        if (D > 0.0f) {
            const float ap = (Bre_[tStar + 1] * re0 + Bim_[tStar + 1] * im0) / D;
            const float am = (Bre_[tStar - 1] * re0 + Bim_[tStar - 1] * im0) / D;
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
        return;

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
    mFreq_.store(median, std::memory_order_relaxed);
    theFreq_.store(published, std::memory_order_relaxed);

    std::memmove(lFreqSeq_ + 1, lFreqSeq_, 8 * sizeof(float));
    std::memmove(freqSeq_ + 1, freqSeq_, 14 * sizeof(float));
}

void FFTListener::pitchTracking(float* r, const float*)
{
    clearFirstLobe(r);
    const int a = argMax(r, 0, 2047);
    const float p = r[a];

    int pos[5];
    float val[5];
    for (int b = 0; b < 5; ++b) {
        const int c = static_cast<int>(static_cast<float>(a) * kMultipliers[b]);
        const int from = c - 5 < 0 ? 0 : c - 5;
        const int to = c + 4 > kLast ? kLast : c + 4;
        const int at = peakAbove(r, from, to, -100.0f);
        pos[b] = at < 0 ? 0 : at;
        val[b] = at < 0 ? -100.0f : r[at];
    }

    const float threshold = static_cast<float>(0.9 * p);
    float freqSum = 44100.0f / static_cast<float>(a);
    int count = 1;
    float f = 1.0f;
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
        return;
    if (lastPickedFREQ_ / e < 1.1f)
        theFreq_.store(e, std::memory_order_relaxed);
    lastPickedFREQ_ = e;
}

void FFTListener::pitchTracking2(float* r, const float*)
{
    // Period: first local peak above 0.9 of the maximum that follows the first zero crossing.
    int zero = -1;
    for (int i = 0; i < 2047; ++i) {
        if (r[i] < 0.0f) {
            zero = i;
            break;
        }
    }
    if (zero < 1)
        return;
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
        return;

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
        return;
    const float g = 44100.0f / (sum / static_cast<float>(k));

    float published;
    if (std::fabs(g - lastFreq_) <= 0.5f)
        published = (g + lastFreq_) / 2.0f;
    else if (std::fabs(g - llastFreq_) <= 0.5f)
        published = (g + llastFreq_) / 2.0f;
    else
        published = lastCalFreq_;
    theFreq_.store(published, std::memory_order_relaxed);
    lastCalFreq_ = published;
    llastFreq_ = lastFreq_;
    lastFreq_ = g;
}

void FFTListener::pitchTracking3(float* r, const float*)
{
    const int z = clearFirstLobe(r);
    const int a = argMax(r, 0, 2047);
    const float p = r[a];
    if (a < 5)
        return;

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
        return;
    const float e = f * freqSum / static_cast<float>(count);
    if (!(e > 0.0f) || !std::isfinite(e))
        return;
    if (std::fabs(lastPickedFREQ_ - e) / e < 0.05f)
        theFreq_.store((e + lastPickedFREQ_) / 2.0f, std::memory_order_relaxed);
    lastPickedFREQ_ = e;
}
