// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a tuning record: its strings' notes, sharps and octaves, and whether it keeps to
// the record layout that the screens rely on.
#pragma once

#include <QString>
#include <QVariantMap>

// A record holds, for N strings listed from the lowest: "strings" (N digits, the picture of
// each string), "note" (N letters A-G, then N sharp flags "0"/"1"), "oct" (N digits 0-6),
// "stringbg" (a texture number 1 to 8, or text holding one), "name" and "desc" (texts of at
// most kMaxTextLength characters).
class TuningRecord {
public:
    static constexpr int kMinStrings = 4;
    static constexpr int kMaxStrings = 8;
    static constexpr int kMaxTextLength = 256;
    static constexpr int kMinTexture = 1;
    static constexpr int kMaxTexture = 8;

    // True when the record keeps to the layout, with 4 to 8 strings; otherwise *why says what
    // is wrong.
    static bool isValid(const QVariantMap& record, QString* why = nullptr);

    // The number of strings (the length of "strings").
    static int stringCount(const QVariantMap& record);
    // Note number of string i: 1..12 for C..B, 0 when the record does not say.
    static int noteNumber(const QVariantMap& record, int i);
    // Octave of string i, -1 when the record does not say.
    static int octave(const QVariantMap& record, int i);
    // "E2", "F#3": the note of string i with its octave; empty when the record does not say.
    static QString noteName(const QVariantMap& record, int i);
    // Note number of a letter (C 1, D 3, E 5, F 6, G 8, A 10, B 12) plus one for a sharp;
    // 0 for anything else.
    static int noteNumber(QChar letter, bool sharp);
};
