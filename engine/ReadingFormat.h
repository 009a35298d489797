// SPDX-License-Identifier: GPL-3.0-or-later
// How a reading (a frequency and its tuning result) is printed on the command line: the note
// name, the human-readable line and the JSON line shared by analyze, classify and listen.
#pragma once

#include "QELSSPack.h"

#include <optional>
#include <string>

// "A#2", "C4"; empty when the note is not classified (note -1 or out of 1..12).
std::string noteName(const TuningResult& result);

// One human-readable line without a newline, e.g. "  0.10 s   110.00 Hz  A2    +0.3 cents  band  0".
// The time column is left out when t is empty. Without a note the line reads "--" and
// "no pitch" (frequency 0) or "no note in range", with no cents or band.
std::string readingText(float freq, const TuningResult& result, std::optional<double> t = std::nullopt);

// One JSON object without a newline, keys in this order: t (only when given), freq, note,
// octave, band, needle, cents, name. A non-finite frequency or cents value is written as null.
std::string readingJson(float freq, const TuningResult& result, std::optional<double> t = std::nullopt);
