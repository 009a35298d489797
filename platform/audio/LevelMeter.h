// SPDX-License-Identifier: GPL-3.0-or-later
// The input level meter behind averagePower and peakPower: linear 0..1 levels of the captured
// 16-bit blocks, smoothed as a meter is, published as atomics for the UI thread.
#pragma once

#include <atomic>
#include <cstdint>

// Levels per block, over full scale (32768):
//  - average: the block's RMS, rising at once and falling with a 0.1 s time constant;
//  - peak: the block's largest magnitude, rising at once and falling with a 0.5 s time constant.
// process() runs on the real-time thread (no allocation, no lock); the getters on any thread.
class LevelMeter {
public:
    static constexpr double kAverageRelease = 0.1;  // seconds
    static constexpr double kPeakRelease = 0.5;     // seconds

    void process(const int16_t* samples, int frames, double sampleRate = 44100.0);
    void reset();
    float averagePower() const { return average_.load(std::memory_order_relaxed); }
    float peakPower() const { return peak_.load(std::memory_order_relaxed); }

private:
    std::atomic<float> average_{0.0f};
    std::atomic<float> peak_{0.0f};
};
