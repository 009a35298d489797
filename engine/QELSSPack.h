// SPDX-License-Identifier: GPL-3.0-or-later
// The note classifier: frequency to nearest equal-tempered note (A4 = 440 Hz), octave,
// deviation band, needle position and cents.
#pragma once

#include <cstdint>

struct TuningResult {
    int32_t note = -1;   // 1..12 = C..B, -1 = not classified
    int32_t octave = 0;
    int32_t band = 0;    // -3..+3
    int32_t needle = 0;  // points
    float cents = 0.0f;
};

class QELSSPack {
public:
    // Nearest note of f (Hz), or note -1 outside A0 - 50 cents .. C8 - 50 cents. Pure function.
    static TuningResult getTuningResult(float freq);
    // The note table: row 0..87 (A0..C8), column 0..5 (-50, -20, -10, 0, +10, +20 cents);
    // 0 outside the table.
    static float noteTableValue(int row, int column);
};
