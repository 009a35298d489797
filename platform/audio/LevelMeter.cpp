// SPDX-License-Identifier: GPL-3.0-or-later
#include "LevelMeter.h"

#include <cmath>
#include <cstdlib>

// Computes the block's RMS and its largest magnitude as fractions of 32768, then merges them with
// the stored levels. The average decays toward the new RMS, while the peak decays toward zero
// unless the new peak is higher. With 1024 frames at 44100 Hz, a block lasts 0.0232 s, which keeps
// 0.793 of the average's excess and 0.955 of the held peak. Both levels are capped at 1.0, since
// -32768 reads as full scale.
void LevelMeter::process(const int16_t* samples, int frames, double sampleRate)
{
    // Null, empty or non-positive-rate input leaves the levels unchanged; the negated comparison
    // also rejects a NaN rate.
    if (!samples || frames <= 0 || !(sampleRate > 0.0))
        return;
    double sumSquares = 0.0;
    int largest = 0;
    for (int i = 0; i < frames; ++i) {
        const int s = samples[i];
        sumSquares += static_cast<double>(s) * s;
        const int magnitude = std::abs(s);
        if (magnitude > largest)
            largest = magnitude;
    }
    constexpr double kFullScale = 32768.0;
    const double rms = std::sqrt(sumSquares / frames) / kFullScale;
    const double peak = largest / kFullScale;

    // Rise at once, fall exponentially over the block's duration.
    const double seconds = frames / sampleRate;
    const double averageKeep = std::exp(-seconds / kAverageRelease);
    const double peakKeep = std::exp(-seconds / kPeakRelease);
    const double lastAverage = average_.load(std::memory_order_relaxed);
    const double lastPeak = peak_.load(std::memory_order_relaxed);
    const double average = rms >= lastAverage ? rms : rms + (lastAverage - rms) * averageKeep;
    const double held = lastPeak * peakKeep;
    average_.store(static_cast<float>(std::fmin(average, 1.0)), std::memory_order_relaxed);
    peak_.store(static_cast<float>(std::fmin(peak > held ? peak : held, 1.0)), std::memory_order_relaxed);
}

void LevelMeter::reset()
{
    average_.store(0.0f, std::memory_order_relaxed);
    peak_.store(0.0f, std::memory_order_relaxed);
}
