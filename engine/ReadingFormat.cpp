// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadingFormat.h"

#include <cmath>
#include <cstdio>

namespace {

// Indexed by note - 1, so note 1 reads "C" and note 12 reads "B", matching TuningResult's 1..12.
constexpr const char* kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

std::string jsonNumber(double v, const char* format)
{
    // JSON has no NaN or infinity, so a non-finite value is written as the literal null instead of
    // what printf would give.
    if (!std::isfinite(v))
        return "null";
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

} // namespace

std::string noteName(const TuningResult& result)
{
    if (result.note < 1 || result.note > 12)
        return {};
    // For example note 11 in octave 2 gives "A#2"; a negative octave would print with its minus
    // sign.
    return std::string(kNoteNames[result.note - 1]) + std::to_string(result.octave);
}

std::string readingText(float freq, const TuningResult& result, std::optional<double> t)
{
    const std::string name = noteName(result);
    char buf[160];
    int len = 0;
    // For example t = 0.1 gives "   0.10 s  ", and len moves the rest of the line past it.
    if (t)
        len = std::snprintf(buf, sizeof buf, "%7.2f s  ", *t);
    char* rest = buf + len;
    const size_t room = sizeof buf - static_cast<size_t>(len);
    // Without a note the cents and band would read as a note in tune, so they are left out.
    if (name.empty())
        std::snprintf(rest, room, "%9.2f Hz  --   %s", static_cast<double>(freq),
                      freq > 0.0f ? "no note in range" : "no pitch");
    else
        std::snprintf(rest, room, "%9.2f Hz  %-4s %+6.1f cents  band %+d", static_cast<double>(freq),
                      name.c_str(), static_cast<double>(result.cents), result.band);
    return buf;
}

std::string readingJson(float freq, const TuningResult& result, std::optional<double> t)
{
    std::string out = "{";
    if (t)
        out += "\"t\":" + jsonNumber(*t, "%.2f") + ",";
    out += "\"freq\":" + jsonNumber(freq, "%.3f");
    // An unclassified reading keeps note -1 here and an empty name below, so a reader can tell it
    // apart.
    out += ",\"note\":" + std::to_string(result.note);
    out += ",\"octave\":" + std::to_string(result.octave);
    out += ",\"band\":" + std::to_string(result.band);
    out += ",\"needle\":" + std::to_string(result.needle);
    out += ",\"cents\":" + jsonNumber(result.cents, "%.2f");
    // The names hold only letters, '#' and digits, so the string needs no JSON escaping.
    out += ",\"name\":\"" + noteName(result) + "\"}";
    return out;
}
