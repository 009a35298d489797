// SPDX-License-Identifier: GPL-3.0-or-later
// The listener's spectrum analysis: buffers and FFTW plans made once, then per analysis the
// power spectrum, the scaled complex spectrum and the normalised circular autocorrelation.
//
// The scaling follows the packed radix-2 convention the tracker was tuned on: the complex
// spectrum B holds X_k / 8192, with X_0 / 8192 in the real part and X_4096 / 8192 in the
// imaginary part of slot 0; the autocorrelation counts the Nyquist power with the DC power.
#include "FFTListener.h"

#include <fftw3.h>

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// FFTW's planner is not thread-safe; executing plans is.
std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}

float* allocFloats(int count)
{
    float* p = fftwf_alloc_real(static_cast<size_t>(count));
    std::memset(p, 0, static_cast<size_t>(count) * sizeof(float));
    return p;
}

fftwf_complex* allocComplex(int count)
{
    fftwf_complex* p = fftwf_alloc_complex(static_cast<size_t>(count));
    std::memset(p, 0, static_cast<size_t>(count) * sizeof(fftwf_complex));
    return p;
}

} // namespace

FFTListener::FFTListener()
{
    sampleBuffer_ = static_cast<int16_t*>(fftwf_malloc(kMaxBlock * sizeof(int16_t)));
    std::memset(sampleBuffer_, 0, kMaxBlock * sizeof(int16_t));
    sampleBufferP_ = allocFloats(kWindow);
    displayData_ = allocFloats(kWindow);
    fftDisData_ = allocFloats(kWindow);
    Bre_ = allocFloats(kHalf);
    Bim_ = allocFloats(kHalf);
    auto* a = allocComplex(kHalf + 1);
    spectrumA_ = a;
    {
        std::lock_guard<std::mutex> guard(plannerLock());
        // Estimated plans: deterministic results from run to run, and no measuring at start-up.
        planA_ = fftwf_plan_dft_r2c_1d(kWindow, sampleBufferP_, a, FFTW_ESTIMATE);
        planAInverse_ = fftwf_plan_dft_c2r_1d(kWindow, a, displayData_, FFTW_ESTIMATE);
    }
    setupFFT();
}

FFTListener::~FFTListener()
{
    if (isStarted_)
        stop();
    {
        std::lock_guard<std::mutex> guard(plannerLock());
        fftwf_destroy_plan(static_cast<fftwf_plan>(planA_));
        fftwf_destroy_plan(static_cast<fftwf_plan>(planAInverse_));
    }
    fftwf_free(spectrumA_);
    fftwf_free(Bre_);
    fftwf_free(Bim_);
    fftwf_free(fftDisData_);
    fftwf_free(displayData_);
    fftwf_free(sampleBufferP_);
    fftwf_free(sampleBuffer_);
}

void FFTListener::setupFFT()
{
    sampleRate_ = kSampleRate;
    maxFrames_ = kWindow;
    frequency_ = 0.0f;
    std::memset(displayData_, 0, kWindow * sizeof(float));
    std::memset(fftDisData_, 0, kWindow * sizeof(float));
    log2n_ = static_cast<int32_t>(std::log2(static_cast<double>(kWindow)));
    n_ = log2n_ < 32 ? static_cast<int32_t>(1u << log2n_) : 0;
    nOver2_ = n_ / 2;
}

void FFTListener::getFFTMap()
{
    auto* a = static_cast<fftwf_complex*>(spectrumA_);

    // The spectrum and the autocorrelation look at the same window, so one forward transform
    // serves both.
    fftwf_execute(static_cast<fftwf_plan>(planA_));

    // Scaled complex spectrum in packed form, and the power spectrum from it.
    constexpr float kScale = 1.0f / 8192.0f;
    Bre_[0] = a[0][0] * kScale;
    Bim_[0] = a[kHalf][0] * kScale;
    for (int k = 1; k < kHalf; ++k) {
        Bre_[k] = a[k][0] * kScale;
        Bim_[k] = a[k][1] * kScale;
    }
    for (int k = 0; k < kHalf; ++k)
        fftDisData_[k] = Bre_[k] * Bre_[k] + Bim_[k] * Bim_[k];

    // Power of the autocorrelation window, Nyquist folded into DC, then back to lags.
    a[0][0] = a[0][0] * a[0][0] + a[kHalf][0] * a[kHalf][0];
    a[0][1] = 0.0f;
    for (int k = 1; k < kHalf; ++k) {
        a[k][0] = a[k][0] * a[k][0] + a[k][1] * a[k][1];
        a[k][1] = 0.0f;
    }
    a[kHalf][0] = 0.0f;
    a[kHalf][1] = 0.0f;
    fftwf_execute(static_cast<fftwf_plan>(planAInverse_));

    const float inverse = 1.0f / displayData_[0];
    for (int i = 0; i < kWindow; ++i)
        displayData_[i] *= inverse;

    switch (static_cast<uint32_t>(tuningMode())) {
    case 0: pitchTracking(displayData_, fftDisData_); break;
    case 1: pitchTracking2(displayData_, fftDisData_); break;
    case 2: pitchTracking3(displayData_, fftDisData_); break;
    case 3: pitchTracking4(displayData_, fftDisData_); break;
    default: break;
    }
}
