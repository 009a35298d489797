// SPDX-License-Identifier: GPL-3.0-or-later
// Peak searches over an autocorrelation (or a power spectrum) shared by the pitch trackers:
// the first lobe, the strongest value in a range, and the octave candidates around multiples
// of a lag. Inline: they run on the audio thread for every analysed block.
#pragma once

#include <cstddef>

namespace lagsearch {

constexpr int kWindow = 8192;       // lags of the autocorrelation
constexpr int kLast = kWindow - 1;  // last lag (and last index of a spectrum search)
constexpr float kBinHz = 5.38330078125f;  // 44100 / 8192

// Clears the first lobe of r (lags 0..99 up to the first negative value) in place and
// returns the lag of that first negative value, or 0 when there is none below 100.
inline int clearFirstLobe(float* r)
{
    for (int i = 0; i < 100; ++i) {
        if (r[i] < 0.0f)
            return i;
        r[i] = 0.0f;
    }
    return 0;
}

// Index of the first maximum of r[from..to] (inclusive).
inline int argMax(const float* r, int from, int to)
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
inline int peakAbove(const float* r, int from, int to, float floor)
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

} // namespace lagsearch
