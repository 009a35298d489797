// SPDX-License-Identifier: GPL-3.0-or-later
// The note editor's fixed tables: note and octave titles by wheel row, the letters and sharp
// flags a record stores, the string row's positions and the strings a new tuning starts with.
#pragma once

#include <QChar>
#include <QList>
#include <QString>

namespace NoteEditorTables {

inline constexpr int kNoteCount = 12;    // C, C#, ... B
inline constexpr int kOctaveCount = 7;   // 0 .. 6

// "C", "C#", ... "B" by note index 0..11.
QString noteName(int noteIndex);
// "0" .. "6".
QString octaveTitle(int octave);
// The letter a record stores for a note index ("C" for C and C#).
QChar noteLetter(int noteIndex);
// '1' for a sharp note index, else '0'.
QChar sharpFlag(int noteIndex);
// The note index of a natural note's letter (A 9, B 11, C 0, D 2, E 4, F 5, G 7); 0 for
// anything else.
int letterValue(QChar letter);
// The tuner's note number of a letter (C 1, D 3, E 5, F 6, G 8, A 10, B 12); 0 for anything else.
int letterNumber(QChar letter);
// The left edge of string i in a row of `count` strings, as on the tuner screen.
qreal stringX(int count, int i);

struct DefaultString {
    int note;    // note index
    int octave;
};
// The strings a new tuning of `count` strings starts with, lowest first; none outside 4..8.
QList<DefaultString> defaultStrings(int count);

} // namespace NoteEditorTables
