// SPDX-License-Identifier: GPL-3.0-or-later
// The note classifier: frequency to nearest equal-tempered note (A4 = 440 Hz, or another
// reference pitch), octave, deviation band, needle position and cents.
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

    // The reference pitches a player can choose: A4 from 430 to 450 Hz in whole Hz.
    static constexpr float kDefaultA4 = 440.0f;
    static constexpr float kMinA4 = 430.0f;
    static constexpr float kMaxA4 = 450.0f;
    // The same with A4 at a4 Hz: every note, edge and cent moves by the ratio a4 / 440, so the
    // result is getTuningResult(freq × 440 / a4). a4 = 440 gives exactly getTuningResult(freq);
    // an a4 outside 430..450 is taken as the nearer end, a non-finite one as 440.
    static TuningResult getTuningResult(float freq, float a4);
    // The note table: row 0..87 (A0..C8), column 0..5 (-50, -20, -10, 0, +10, +20 cents);
    // 0 outside the table.
    static float noteTableValue(int row, int column);
};
