// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one block on the real-time path: a loud block (window, gate, one forward and one
// inverse FFT, tracker; with precise readings also the Hann-windowed transform and the harmonic
// search) and a silent one, against three bare FFTW transforms of 8192 points.
#include "FFTListener.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

namespace {

std::vector<int16_t> pluckedTone(double f0, size_t count)
{
    std::vector<int16_t> out(count);
    // Five harmonics with amplitude 6000/h at 44100 Hz. The peak cannot exceed 6000 × (1 + 1/2 +
    // 1/3 + 1/4 + 1/5) ≈ 13700, which is inside the int16 range, so the cast never wraps.
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        double v = 0.0;
        for (int h = 1; h <= 5; ++h)
            v += 6000.0 / h * std::sin(2.0 * std::numbers::pi * f0 * h * t);
        out[i] = static_cast<int16_t>(v);
    }
    return out;
}

void runBlocks(benchmark::State& state, const std::vector<int16_t>& signal, int mode, bool precise = false)
{
    auto listener = std::make_unique<FFTListener>();
    listener->setThread(172);
    listener->setTuningMode(mode);
    listener->setPreciseReadings(precise);
    size_t at = 0;
    // Eight 1024-frame blocks, 8192 samples in all, go in before timing starts, so every timed
    // block works on a full window; at is left at 8192.
    for (int i = 0; i < 8; ++i, at += 1024)
        listener->captureCallback(signal.data() + at, 1024);  // fill the window
    for (auto _ : state) {
        // The signal restarts when the next block would run past its end. The four-second tone of
        // 176400 samples holds 172 whole blocks, so its last 272 samples are never fed; the
        // one-second silent signal holds 43.
        if (at + 1024 > signal.size())
            at = 0;
        listener->captureCallback(signal.data() + at, 1024);
        at += 1024;
        // Reading theFreq after each block keeps the work from being optimised away, and one item
        // counts as one block.
        benchmark::DoNotOptimize(listener->theFreq());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LoudBlockMode3(benchmark::State& state) { runBlocks(state, pluckedTone(110.0, 44100 * 4), 3); }
void BM_LoudBlockMode3Precise(benchmark::State& state) { runBlocks(state, pluckedTone(110.0, 44100 * 4), 3, true); }
// Uses 41.2 Hz instead of 110 Hz, to time the precise path on a low tone.
void BM_LoudBlockMode3PreciseLow(benchmark::State& state) { runBlocks(state, pluckedTone(41.2, 44100 * 4), 3, true); }
void BM_LoudBlockNoTracker(benchmark::State& state) { runBlocks(state, pluckedTone(110.0, 44100 * 4), 4); }
// All zeros, one second long.
void BM_SilentBlock(benchmark::State& state) { runBlocks(state, std::vector<int16_t>(44100, 0), 3); }

void BM_ThreeBareTransforms(benchmark::State& state)
{
    constexpr int n = 8192;
    float* inP = fftwf_alloc_real(n);
    float* inF = fftwf_alloc_real(n);
    float* out = fftwf_alloc_real(n);
    fftwf_complex* a = fftwf_alloc_complex(n / 2 + 1);
    fftwf_complex* b = fftwf_alloc_complex(n / 2 + 1);
    const auto tone = pluckedTone(110.0, n);
    // Both inputs hold the same tone, so the two forward transforms do equal work.
    for (int i = 0; i < n; ++i)
        inP[i] = inF[i] = tone[static_cast<size_t>(i)];
    // Same planner flags as the listener.
    fftwf_plan forwardA = fftwf_plan_dft_r2c_1d(n, inP, a, FFTW_ESTIMATE);
    fftwf_plan forwardB = fftwf_plan_dft_r2c_1d(n, inF, b, FFTW_ESTIMATE);
    fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, a, out, FFTW_ESTIMATE);
    // The inverse reads a, which an FFTW c2r transform may overwrite. forwardA runs first in every
    // iteration, so each inverse starts from a freshly computed spectrum.
    for (auto _ : state) {
        fftwf_execute(forwardA);
        fftwf_execute(forwardB);
        fftwf_execute(inverse);
        benchmark::DoNotOptimize(out[1]);
    }
    state.SetItemsProcessed(state.iterations());
    fftwf_destroy_plan(forwardA);
    fftwf_destroy_plan(forwardB);
    fftwf_destroy_plan(inverse);
    fftwf_free(inP);
    fftwf_free(inF);
    fftwf_free(out);
    fftwf_free(a);
    fftwf_free(b);
}

} // namespace

BENCHMARK(BM_ThreeBareTransforms);
BENCHMARK(BM_LoudBlockMode3);
BENCHMARK(BM_LoudBlockMode3Precise);
BENCHMARK(BM_LoudBlockMode3PreciseLow);
BENCHMARK(BM_LoudBlockNoTracker);
BENCHMARK(BM_SilentBlock);
BENCHMARK_MAIN();
