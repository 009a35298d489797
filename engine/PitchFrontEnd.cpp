// SPDX-License-Identifier: GPL-3.0-or-later
// The front of the pitch analysis: buffers and FFTW plans made once; per block the window
// slide and the silence gate; per analysis the spectra and the autocorrelation.
//
// The scaling follows the packed radix-2 convention the trackers were tuned on: the complex
// spectrum holds X_k / 8192, with X_0 / 8192 in the real part and X_4096 / 8192 in the
// imaginary part of slot 0; the autocorrelation counts the Nyquist power with the DC power.
#include "PitchFrontEnd.h"

#include <fftw3.h>

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

template <typename T>
T* allocZeroed(size_t count)
{
    void* p = fftwf_malloc(count * sizeof(T));
    if (p)
        std::memset(p, 0, count * sizeof(T));
    return static_cast<T*>(p);
}

} // namespace

std::mutex& PitchFrontEnd::plannerLock()
{
    static std::mutex lock;
    return lock;
}

PitchFrontEnd::PitchFrontEnd()
{
    sampleBuffer_ = allocZeroed<int16_t>(kMaxBlock);
    window_ = allocZeroed<float>(kWindow);
    autocorrelation_ = allocZeroed<float>(kWindow);
    power_ = allocZeroed<float>(kWindow);
    re_ = allocZeroed<float>(kHalf);
    im_ = allocZeroed<float>(kHalf);
    auto* transform = allocZeroed<fftwf_complex>(kHalf + 1);
    transform_ = transform;
    if (!sampleBuffer_ || !window_ || !autocorrelation_ || !power_ || !re_ || !im_ || !transform) {
        error_ = "the pitch analysis could not allocate its buffers";
        release();
        return;
    }
    {
        std::lock_guard<std::mutex> guard(plannerLock());
        // Estimated plans: deterministic results from run to run, and no measuring at start-up.
        plan_ = fftwf_plan_dft_r2c_1d(kWindow, window_, transform, FFTW_ESTIMATE);
        planInverse_ = fftwf_plan_dft_c2r_1d(kWindow, transform, autocorrelation_, FFTW_ESTIMATE);
    }
    if (!plan_ || !planInverse_) {
        error_ = "the pitch analysis could not make its FFT plans";
        release();
    }
}

PitchFrontEnd::~PitchFrontEnd() { release(); }

void PitchFrontEnd::release()
{
    {
        std::lock_guard<std::mutex> guard(plannerLock());
        if (plan_)
            fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
        if (planInverse_)
            fftwf_destroy_plan(static_cast<fftwf_plan>(planInverse_));
    }
    plan_ = planInverse_ = nullptr;
    for (void* p : {transform_, static_cast<void*>(re_), static_cast<void*>(im_), static_cast<void*>(power_),
                    static_cast<void*>(autocorrelation_), static_cast<void*>(window_),
                    static_cast<void*>(sampleBuffer_)}) {
        if (p)
            fftwf_free(p);
    }
    transform_ = nullptr;
    re_ = im_ = power_ = autocorrelation_ = window_ = nullptr;
    sampleBuffer_ = nullptr;
}

void PitchFrontEnd::clearResults()
{
    if (!isReady())
        return;
    std::memset(autocorrelation_, 0, kWindow * sizeof(float));
    std::memset(power_, 0, kWindow * sizeof(float));
}

bool PitchFrontEnd::takeBlock(const int16_t* samples, int frames, int32_t threshold)
{
    // The render step: the block lands in sampleBuffer, from which everything else reads.
    std::memcpy(sampleBuffer_, samples, static_cast<size_t>(frames) * sizeof(int16_t));

    // The block mean divides by the design block size whatever the actual size is.
    float sum = 0.0f;
    for (int i = 0; i < frames; ++i)
        sum += static_cast<float>(sampleBuffer_[i]);
    const float mean = sum * 0.0009765625f;

    if (frames < kWindow) {
        const size_t keep = static_cast<size_t>(kWindow - frames) * sizeof(float);
        std::memmove(window_, window_ + frames, keep);
    }

    // Append the block; once the window is full the rest of the block is not written and
    // its places keep what they held.
    float energy = 0.0f;
    bool full = false;
    const int base = kWindow - frames;
    for (int i = 0; i < frames; ++i) {
        const float s = static_cast<float>(sampleBuffer_[i]);
        window_[base + i] = s;
        ++sampleIndex_;
        const float d = s - mean;
        energy += d * d;
        if (sampleIndex_ >= kWindow) {
            full = true;
            break;
        }
    }
    if (!full)
        return false;

    // Re-arm so the next analysis comes 1024 samples later.
    sampleIndex_ = kWindow - kBlock;
    const double logEnergy = energy > 0.0f ? std::log(static_cast<double>(energy)) : 0.0;
    level_.store(energy > 0.0f ? 10 * static_cast<int32_t>(std::trunc(logEnergy)) : 0,
                 std::memory_order_relaxed);

    // The silence gate: a quiet block is not analysed, so the trackers keep their histories
    // and the published pitch stays as it is.
    if (energy <= 0.0f || 10.0 * logEnergy < static_cast<double>(threshold))
        return false;
    analyse();
    return true;
}

void PitchFrontEnd::analyse()
{
    if (!isReady())
        return;
    auto* a = static_cast<fftwf_complex*>(transform_);

    // The spectrum and the autocorrelation look at the same window, so one forward transform
    // serves both.
    fftwf_execute(static_cast<fftwf_plan>(plan_));

    // Scaled complex spectrum in packed form, and the power spectrum from it.
    constexpr float kScale = 1.0f / 8192.0f;
    re_[0] = a[0][0] * kScale;
    im_[0] = a[kHalf][0] * kScale;
    for (int k = 1; k < kHalf; ++k) {
        re_[k] = a[k][0] * kScale;
        im_[k] = a[k][1] * kScale;
    }
    for (int k = 0; k < kHalf; ++k)
        power_[k] = re_[k] * re_[k] + im_[k] * im_[k];

    // Power of the window, Nyquist folded into DC, then back to lags.
    a[0][0] = a[0][0] * a[0][0] + a[kHalf][0] * a[kHalf][0];
    a[0][1] = 0.0f;
    for (int k = 1; k < kHalf; ++k) {
        a[k][0] = a[k][0] * a[k][0] + a[k][1] * a[k][1];
        a[k][1] = 0.0f;
    }
    a[kHalf][0] = 0.0f;
    a[kHalf][1] = 0.0f;
    fftwf_execute(static_cast<fftwf_plan>(planInverse_));

    const float inverse = 1.0f / autocorrelation_[0];
    for (int i = 0; i < kWindow; ++i)
        autocorrelation_[i] *= inverse;
}
