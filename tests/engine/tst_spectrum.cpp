// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum analysis: power spectrum scaling, the packed complex spectrum, the normalised
// autocorrelation with its DC/Nyquist handling, and the tracker dispatch.
#include "FFTListener.h"
#include "Tones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// Fills the window with `window` (8192 samples) and runs one analysis with no tracker.
void analyse(FFTListener& listener, const std::vector<int16_t>& window, int mode = 4)
{
    listener.setTuningMode(mode);
    listener.setSampleIndex(0);
    tones::feed(listener, window);
}

TEST(Spectrum, BinCentreSine)
{
    for (int k : {37, 200, 1000, 3000}) {
        const double amplitude = 12000.0;
        std::vector<int16_t> window(8192);
        for (int i = 0; i < 8192; ++i)
            window[static_cast<size_t>(i)] = tones::clip(amplitude * std::cos(2.0 * kPi * k * i / 8192.0));
        FFTListener listener;
        analyse(listener, window);
        const float* S = listener.fftDisData();
        EXPECT_NEAR(S[k], amplitude * amplitude / 4.0, amplitude * amplitude / 4.0 * 1e-4) << "bin " << k;
        EXPECT_LT(S[k + 3], S[k] * 1e-6) << "bin " << k;
        // The complex spectrum holds X_k / 8192: a cosine gives A/2 in the real part.
        EXPECT_NEAR(listener.spectrumReal()[k], amplitude / 2.0, amplitude * 1e-4) << "bin " << k;
        const float* r = listener.displayData();
        for (int tau : {0, 1, 7, 100, 2049, 5000, 8191})
            EXPECT_NEAR(r[tau], std::cos(2.0 * kPi * k * tau / 8192.0), 2e-4) << "bin " << k << " lag " << tau;
    }
}

TEST(Spectrum, ConstantWindow)
{
    // A constant signal passes the gate only with blocks shorter than 1024 (the mean is
    // divided by 1024): r is 1 at every lag and S[0] is the squared mean.
    FFTListener listener;
    listener.setTuningMode(4);
    tones::feed(listener, tones::constant(1000, 8192), 512);
    const float* r = listener.displayData();
    for (int tau = 0; tau < 8192; tau += 97)
        EXPECT_NEAR(r[tau], 1.0f, 1e-5) << tau;
    EXPECT_NEAR(listener.fftDisData()[0], 1.0e6f, 1.0f);
    EXPECT_NEAR(listener.spectrumReal()[0], 1000.0f, 1e-3f);
    for (int k = 1; k < 4096; k += 61)
        EXPECT_NEAR(listener.fftDisData()[k], 0.0f, 1e-3f) << k;
}

TEST(Spectrum, NyquistIsFoldedIntoDc)
{
    // Alternating +A, -A is pure Nyquist: slot 0 carries it in its imaginary part, and the
    // autocorrelation counts it like DC, without its alternating sign.
    std::vector<int16_t> window(8192);
    for (size_t i = 0; i < window.size(); ++i)
        window[i] = static_cast<int16_t>(i % 2 ? -5000 : 5000);
    FFTListener listener;
    analyse(listener, window);
    EXPECT_NEAR(listener.spectrumReal()[0], 0.0f, 1e-3f);
    EXPECT_NEAR(listener.spectrumImag()[0], 5000.0f, 1e-2f);
    EXPECT_NEAR(listener.fftDisData()[0], 2.5e7f, 10.0f);
    const float* r = listener.displayData();
    for (int tau : {0, 1, 2, 3, 4097})
        EXPECT_NEAR(r[tau], 1.0f, 1e-5) << tau;
}

TEST(Spectrum, UpperHalfStaysZeroAndOtherModesRunNoTracker)
{
    FFTListener listener;
    listener.setThread(0);
    listener.setTheFreq(123.0f);
    for (int mode : {4, -1, 1000}) {
        listener.setTuningMode(mode);
        tones::feed(listener, tones::harmonic(330.0, {9000, 4000, 2000}, 0.5));
        EXPECT_EQ(listener.theFreq(), 123.0f) << mode;
        EXPECT_FLOAT_EQ(listener.displayData()[0], 1.0f) << mode;  // analysis ran, first lobe not cleared
    }
    const float* S = listener.fftDisData();
    for (int k = 4096; k < 8192; ++k)
        ASSERT_EQ(S[k], 0.0f) << k;
    EXPECT_EQ(listener.freqSeq()[0], 0.0f);
}

} // namespace
