// SPDX-License-Identifier: GPL-3.0-or-later
// The precision stage.
//
// The fundamental is chosen by harmonic amplitude: every candidate (the strongest peak divided
// by 1..8, and the rough estimate with its neighbours an octave and a twelfth away) collects the
// amplitudes of the spectral peaks at its harmonics, counting only peaks that stand clear of
// both the noise and the strongest partial's leakage. A lower candidate always collects at
// least what a higher one it divides does; it wins only when the harmonics it adds carry a
// real share of its sum. Amplitudes rather than powers: a low string whose second harmonic
// towers 12 dB over every other partial still shows its odd harmonics plainly. So a strong second harmonic does not make an octave-high reading (the
// odd harmonics vote for the fundamental), a missing fundamental is still found (the upper
// harmonics vote for it), and a high note with no partials below it is not read a twelfth low.
//
// The frequency is then measured from the lowest harmonics, each peak interpolated with the
// ratio rule that is exact for a Hann-windowed sinusoid, and combined by power. Only the
// lowest three are used by default: the stiffness of real strings sharpens higher partials
// by cents, which would pull the reading sharp of the fundamental.
#include "PrecisionStage.h"
#include "PitchFrontEnd.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numbers>

namespace {

constexpr float kBinHz = 44100.0f / PrecisionStage::kWindow;
constexpr float kNyquist = 22050.0f;
constexpr int kMaxHarmonics = 96;  // bounds the cost of one candidate's harmonic sum
constexpr int kMaxCandidates = 16;

float* allocFloats(size_t count)
{
    // 64-byte aligned, size rounded up as aligned_alloc wants: FFTW's SIMD codelets apply.
    const size_t bytes = (count * sizeof(float) + 63) / 64 * 64;
    void* p = std::aligned_alloc(64, bytes);
    if (p)
        std::memset(p, 0, bytes);
    return static_cast<float*>(p);
}

} // namespace

PrecisionStage::PrecisionStage()
{
    hann_ = allocFloats(kHannTables);
    windowed_ = allocFloats(kWindow);
    power_ = allocFloats(kBins);
    scratch_ = allocFloats(kBins / 4 + 1);
    spectrum_ = allocFloats(2 * kBins);
    if (!hann_ || !windowed_ || !power_ || !scratch_ || !spectrum_) {
        error_ = "the precise tracker could not allocate its buffers";
        release();
        return;
    }
    float* table = hann_;
    for (int span = kWindow; span >= kWindow - (kSpans - 1) * kSpanBlock; span -= kSpanBlock) {
        for (int i = 0; i < span; ++i)
            table[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / span));
        table += span;
    }
    {
        std::lock_guard<std::mutex> guard(PitchFrontEnd::plannerLock());
        plan_ = fftwf_plan_dft_r2c_1d(kWindow, windowed_, static_cast<fftwf_complex*>(spectrum_), FFTW_ESTIMATE);
    }
    if (!plan_) {
        error_ = "the precise tracker could not make its FFT plans";
        release();
    }
}

PrecisionStage::~PrecisionStage() { release(); }

void PrecisionStage::release()
{
    if (plan_) {
        std::lock_guard<std::mutex> guard(PitchFrontEnd::plannerLock());
        fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
    }
    plan_ = nullptr;
    for (void* p : {static_cast<void*>(hann_), static_cast<void*>(windowed_), static_cast<void*>(power_),
                    static_cast<void*>(scratch_), spectrum_})
        std::free(p);
    hann_ = windowed_ = power_ = scratch_ = nullptr;
    spectrum_ = nullptr;
}

void PrecisionStage::applyWindow(const float* samples)
{
    // The sound starts with the first block that reaches 1 % of the loudest block's energy.
    double energy[kWindow / kSpanBlock];
    double loudest = 0.0;
    for (int b = 0; b < kWindow / kSpanBlock; ++b) {
        double e = 0.0;
        for (int i = b * kSpanBlock; i < (b + 1) * kSpanBlock; ++i)
            e += static_cast<double>(samples[i]) * samples[i];
        energy[b] = e;
        loudest = std::max(loudest, e);
    }
    int quiet = 0;
    while (quiet < kWindow / kSpanBlock && energy[quiet] < 0.01 * loudest)
        ++quiet;
    soundBlocks_ = kWindow / kSpanBlock - quiet;
    quiet = std::min(quiet, kSpans - 1);
    span_ = kWindow - quiet * kSpanBlock;
    lobe_ = static_cast<int>(std::lround(2.0 * kWindow / span_));
    const float* table = hann_;
    for (int span = kWindow; span > span_; span -= kSpanBlock)
        table += span;
    const int start = kWindow - span_;
    std::memset(windowed_, 0, static_cast<size_t>(start) * sizeof(float));
    for (int i = 0; i < span_; ++i)
        windowed_[start + i] = samples[start + i] * table[i];
}

float PrecisionStage::peakFrequency(int k) const
{
    const float centre = power_[k];
    if (!(centre > 0.0f) || k < 1 || k > kBins - 2)
        return static_cast<float>(k) * kBinHz;
    if (span_ != kWindow) {
        if (!(power_[k - 1] > 0.0f) || !(power_[k + 1] > 0.0f))
            return static_cast<float>(k) * kBinHz;
        const float a = std::log(power_[k - 1]), b = std::log(centre), c = std::log(power_[k + 1]);
        const float denominator = a - 2.0f * b + c;
        const float offset = denominator < 0.0f ? 0.5f * (a - c) / denominator : 0.0f;
        return (static_cast<float>(k) + offset) * kBinHz;
    }
    // For a Hann window the amplitude ratio a of the larger neighbour to the peak bin gives
    // the offset (2a - 1) / (a + 1) towards that neighbour.
    const bool up = power_[k + 1] > power_[k - 1];
    const float a = std::sqrt((up ? power_[k + 1] : power_[k - 1]) / centre);
    const float offset = (2.0f * a - 1.0f) / (a + 1.0f);
    return (static_cast<float>(k) + (up ? offset : -offset)) * kBinHz;
}

int PrecisionStage::partialNear(float freq, float f0) const
{
    const float centre = freq / kBinHz;
    // Wide enough for a slightly stretched partial, never reaching the neighbouring harmonic.
    float half = 1.0f + rules_.tolerance * centre;
    half = std::min(half, std::max(1.0f, 0.5f * f0 / kBinHz));
    const int from = std::max(1, static_cast<int>(centre - half + 0.5f));
    const int to = std::min(kBins - 2, static_cast<int>(centre + half + 0.5f));
    int best = -1;
    for (int k = from; k <= to; ++k) {
        if (best < 0 || power_[k] > power_[best])
            best = k;
    }
    if (best < 0 || !(power_[best] > floorPower_))
        return -1;
    if (power_[best] < power_[best - 1] || power_[best] < power_[best + 1])
        return -1;  // the slope of a peak outside the tolerance
    // A partial is a sinusoid: its peak has the window's main-lobe shape, at least 10 dB down (14 dB for a steady one)
    // two bins (of the unpadded window) away. Noise and the smear of an attack have flatter local maxima.
    if ((best >= lobe_ && power_[best - lobe_] * 10.0f > power_[best]) ||
        (best + lobe_ < kBins && power_[best + lobe_] * 10.0f > power_[best]))
        return -1;
    return best;
}

float PrecisionStage::harmonicAmplitude(float f0, float ceiling, int* partials) const
{
    float sum = 0.0f;
    int n = 0;
    for (int h = 1; h <= kMaxHarmonics && h * f0 <= ceiling; ++h) {
        const int k = partialNear(h * f0, f0);
        if (k >= 0) {
            sum += std::sqrt(power_[k]);
            ++n;
        }
    }
    *partials = n;
    return sum;
}

float PrecisionStage::noisePower()
{
    int n = 0;
    for (int k = 0; k < kBins; k += 4)
        scratch_[n++] = power_[k];
    std::nth_element(scratch_, scratch_ + n / 2, scratch_ + n);
    return scratch_[n / 2];
}

float PrecisionStage::refine(const float* samples, float hint)
{
    if (!isReady() || !samples)
        return 0.0f;
    applyWindow(samples);
    if (soundBlocks_ < rules_.soundBlocks)
        return 0.0f;
    fftwf_execute(static_cast<fftwf_plan>(plan_));
    const float* c = static_cast<const float*>(spectrum_);
    for (int k = 0; k < kBins; ++k)
        power_[k] = c[2 * k] * c[2 * k] + c[2 * k + 1] * c[2 * k + 1];

    // The strongest peak at or above the lowest fundamental.
    const int lowestBin = std::max(2, static_cast<int>(kLowest / kBinHz) - 1);
    int strongest = lowestBin;
    for (int k = lowestBin + 1; k < kBins - 1; ++k) {
        if (power_[k] > power_[strongest])
            strongest = k;
    }
    if (!(power_[strongest] > 0.0f) || !std::isfinite(power_[strongest]))
        return 0.0f;
    floorPower_ = std::max(power_[strongest] * rules_.floor, noisePower() * rules_.noiseMargin);
    const float peak = peakFrequency(strongest);
    if (!std::isfinite(hint) || hint < 0.0f)
        hint = 0.0f;

    float candidates[kMaxCandidates];
    int count = 0;
    const auto add = [&](float f) {
        if (!(f >= kLowest && f <= kHighest) || count == kMaxCandidates)
            return;
        for (int i = 0; i < count; ++i) {
            if (std::fabs(candidates[i] - f) < 0.005f * f)
                return;  // the same candidate from the other source
        }
        candidates[count++] = f;
    };
    for (int d = 1; d <= 8; ++d)
        add(peak / static_cast<float>(d));
    if (hint > 0.0f) {
        for (const float m : {1.0f, 2.0f, 3.0f, 0.5f, 1.0f / 3.0f})
            add(hint * m);
    }
    if (count == 0)
        return 0.0f;

    // Every candidate's harmonics are summed up to the same frequency, so they compare fairly;
    // and only as far as the tolerance keeps every harmonic of the lowest candidate distinct:
    // past 1 / (4 × tolerance) harmonics its windows cover half the space between them, and
    // any peak at all (a stretched high partial, a sympathetic string) would count for it.
    float lowest = candidates[0];
    for (int i = 1; i < count; ++i)
        lowest = std::min(lowest, candidates[i]);
    const float distinct = lowest / (4.0f * std::max(rules_.tolerance, 1e-4f));
    const float ceiling = std::min({kNyquist, 12.0f * std::max(peak, hint), distinct});
    float sums[kMaxCandidates];
    int partials[kMaxCandidates];
    float most = 0.0f;
    for (int i = 0; i < count; ++i) {
        sums[i] = harmonicAmplitude(candidates[i], ceiling, &partials[i]);
        most = std::max(most, sums[i]);
    }
    if (!(most > 0.0f))
        return 0.0f;
    // The highest candidate that no other beats by the harmonics it adds: a share of the
    // amplitude and enough partials of its own.
    const bool attack = span_ < kWindow;
    float f0 = 0.0f;
    for (int i = 0; i < count; ++i) {
        if (!(sums[i] > 0.0f) || candidates[i] <= f0)
            continue;
        const int added = attack && rules_.addedPartials > 0 ? std::max(rules_.addedPartials, partials[i]) : 1;
        bool beaten = false;
        for (int j = 0; j < count && !beaten; ++j)
            beaten = (1.0f - rules_.addedShare) * sums[j] > sums[i] && partials[j] >= partials[i] + added;
        if (!beaten)
            f0 = candidates[i];
    }

    // Measure: the least-squares fundamental of the lowest harmonics found, each weighted by
    // its power (errors in Hz count alike on every harmonic).
    constexpr int kMeasuredMax = 16;
    float found[kMeasuredMax];  // each harmonic's interpolated frequency
    int foundHarmonic[kMeasuredMax];
    int foundCount = 0;
    double weighted = 0.0;
    double weights = 0.0;
    for (int h = 1; h <= kMaxHarmonics && h * f0 < kNyquist; ++h) {
        if ((h > rules_.measured && weights > 0.0) || foundCount == kMeasuredMax)
            break;
        const int k = partialNear(h * f0, f0);
        if (k < 0)
            continue;
        const float at = peakFrequency(k);
        found[foundCount] = at;
        foundHarmonic[foundCount++] = h;
        weighted += static_cast<double>(power_[k]) * h * at;
        weights += static_cast<double>(power_[k]) * h * h;
    }
    if (!(weights > 0.0))
        return 0.0f;
    const auto measured = static_cast<float>(weighted / weights);
    // At an attack (a window only partly filled with sound) harmonics that disagree with the
    // fit are not yet a steady tone: the first milliseconds of a pluck, or a body's thump, read
    // through a window that holds only a few periods of it. A steady tone's peaks fall on the
    // fit to a small fraction of a bin of the analysed span.
    const float allowed = rules_.agreementBins * 44100.0f / static_cast<float>(span_);
    for (int i = 0; span_ < kWindow && i < foundCount; ++i) {
        if (std::fabs(found[i] - static_cast<float>(foundHarmonic[i]) * measured) > allowed)
            return 0.0f;
    }
    return measured;
}
