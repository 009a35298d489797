// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELSSPack.h"

#include <array>
#include <cmath>

namespace {

constexpr int kRows = 88;  // A0 .. C8
constexpr int kColumnCents[6] = {-50, -20, -10, 0, 10, 20};
// Five cents as a frequency ratio, 2^(1/240), rounded to single precision.
constexpr float kInTune = 1.002892255783081f;

using NoteTable = std::array<std::array<float, 6>, kRows>;

// Row i is the note 27.5 * 2^(i/12) Hz; each column is that note moved by the column's cents,
// computed in long double and rounded once to single precision.
const NoteTable& noteTable()
{
    static const NoteTable table = [] {
        NoteTable t{};
        for (int i = 0; i < kRows; ++i) {
            for (int c = 0; c < 6; ++c) {
                const long double cents = 100.0L * i + kColumnCents[c];
                t[static_cast<size_t>(i)][static_cast<size_t>(c)] =
                    static_cast<float>(27.5L * std::pow(2.0L, cents / 1200.0L));
            }
        }
        return t;
    }();
    return table;
}

} // namespace

TuningResult QELSSPack::getTuningResult(float freq, float a4)
{
    if (!std::isfinite(a4))
        a4 = kDefaultA4;
    a4 = a4 < kMinA4 ? kMinA4 : (a4 > kMaxA4 ? kMaxA4 : a4);
    if (a4 == kDefaultA4)
        return getTuningResult(freq);
    return getTuningResult(static_cast<float>(static_cast<double>(freq) * kDefaultA4 / a4));
}

float QELSSPack::noteTableValue(int row, int column)
{
    if (row < 0 || row >= kRows || column < 0 || column >= 6)
        return 0.0f;
    return noteTable()[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

TuningResult QELSSPack::getTuningResult(float f)
{
    const NoteTable& table = noteTable();

    // The octave: how many of the C rows' lower edges f reaches (C1 .. C8).
    int octave = 0;
    while (octave < 8 && !(f < table[static_cast<size_t>(3 + 12 * octave)][0]))
        ++octave;

    const int first = octave == 0 ? 0 : 12 * octave - 9;
    int last = first + (octave == 0 ? 4 : 12);
    if (last > kRows)
        last = kRows;

    TuningResult result;
    result.note = -1;
    result.octave = octave;
    int row = -1;
    // The last row has no upper edge and never matches.
    for (int i = first; i < last && i + 1 < kRows; ++i) {
        if (table[static_cast<size_t>(i)][0] <= f && f < table[static_cast<size_t>(i + 1)][0]) {
            row = i;
            break;
        }
    }
    if (row < 0)
        return result;

    const auto& c = table[static_cast<size_t>(row)];
    if (f < c[1])
        result.band = -3;
    else if (f < c[2])
        result.band = -2;
    else if (static_cast<double>(f) < static_cast<double>(c[3]) / static_cast<double>(kInTune))
        result.band = -1;
    else if (f < c[3] * kInTune)
        result.band = 0;
    else if (f < c[4])
        result.band = 1;
    else if (f < c[5])
        result.band = 2;
    else
        result.band = 3;

    result.cents = 1200.0f * std::log2(f / c[3]);
    result.note = octave >= 1 ? row - first + 1 : row + 10;
    float d = result.cents;
    if (d < -25.0f)
        d = -25.0f;
    if (d > 25.0f)
        d = 25.0f;
    result.needle = static_cast<int32_t>(static_cast<double>(d) / 10.0 * 2.0 * 23.5 + 153.0);
    return result;
}
