// SPDX-License-Identifier: GPL-3.0-or-later
// Synthetic test signals for the engine and a helper that feeds them to a listener the way a
// live stream would (1024-frame blocks of 16-bit samples at 44100 Hz).
#pragma once

#include "FFTListener.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace tones {

constexpr double kRate = 44100.0;

inline int16_t clip(double v)
{
    const double r = std::nearbyint(v);
    return static_cast<int16_t>(r > 32767.0 ? 32767.0 : (r < -32768.0 ? -32768.0 : r));
}

// A sum of harmonics of f0: amplitudes[h] belongs to harmonic h + 1; an amplitude of 0
// leaves the harmonic out. decayPerSecond > 0 gives a plucked-string envelope.
inline std::vector<int16_t> harmonic(double f0, const std::vector<double>& amplitudes, double seconds,
                                     double decayPerSecond = 0.0, long offset = 0)
{
    const auto count = static_cast<size_t>(seconds * kRate);
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(static_cast<long>(i) + offset) / kRate;
        double v = 0.0;
        for (size_t h = 0; h < amplitudes.size(); ++h)
            v += amplitudes[h] * std::sin(2.0 * std::numbers::pi * f0 * static_cast<double>(h + 1) * t);
        out[i] = clip(v * std::exp(-decayPerSecond * static_cast<double>(i) / kRate));
    }
    return out;
}

inline std::vector<int16_t> sine(double f, double amplitude, double seconds, long offset = 0)
{
    return harmonic(f, {amplitude}, seconds, 0.0, offset);
}

inline std::vector<int16_t> constant(int16_t value, size_t count) { return std::vector<int16_t>(count, value); }

// Feeds samples in blocks of `block` frames (the last one may be shorter) and calls `after`
// (if given) after each block.
inline void feed(FFTListener& listener, const std::vector<int16_t>& samples, int block = 1024,
                 const std::function<void()>& after = {})
{
    for (size_t done = 0; done < samples.size(); done += static_cast<size_t>(block)) {
        const size_t n = samples.size() - done < static_cast<size_t>(block) ? samples.size() - done
                                                                            : static_cast<size_t>(block);
        listener.captureCallback(samples.data() + done, static_cast<int>(n));
        if (after)
            after();
    }
}

inline double cents(double measured, double expected) { return 1200.0 * std::log2(measured / expected); }

} // namespace tones
