// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteEditorTables.h"

namespace NoteEditorTables {

namespace {
// The three tables are aligned by note index 0..11; index 1, for example, gives "C#", letter 'C'
// and flag '1'.
const char* const kNoteNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr char kNoteLetters[] = "CCDDEFFGGAAB";
constexpr char kSharpFlags[] = "010100101010";
} // namespace

QString noteName(int noteIndex)
{
    // An index outside 0..11 gives an empty string.
    return noteIndex >= 0 && noteIndex < kNoteCount ? QString::fromLatin1(kNoteNames[noteIndex]) : QString();
}

QString octaveTitle(int octave)
{
    return octave >= 0 && octave < kOctaveCount ? QString::number(octave) : QString();
}

QChar noteLetter(int noteIndex)
{
    return noteIndex >= 0 && noteIndex < kNoteCount ? QLatin1Char(kNoteLetters[noteIndex]) : QChar();
}

QChar sharpFlag(int noteIndex)
{
    // Out of range gives '0', so a bad index reads as a natural note.
    return noteIndex >= 0 && noteIndex < kNoteCount ? QLatin1Char(kSharpFlags[noteIndex]) : QLatin1Char('0');
}

// Undoes noteLetter for natural notes: 'D' gives 2 and noteName(2) is "D". Lowercase or unknown
// letters give 0, the same as 'C'.
int letterValue(QChar letter)
{
    switch (letter.unicode()) {
    case 'A': return 9;
    case 'B': return 11;
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    default: return 0;
    }
}

// Each result is letterValue plus one, e.g. 'A' gives 9 + 1 = 10.
int letterNumber(QChar letter)
{
    switch (letter.unicode()) {
    case 'C': return 1;
    case 'D': return 3;
    case 'E': return 5;
    case 'F': return 6;
    case 'G': return 8;
    case 'A': return 10;
    case 'B': return 12;
    default: return 0;
    }
}

// Narrower spacing for more strings: 6 strings with i = 2 give 35 + 34 * 2 = 103. Eight strings
// and any other count use the default.
qreal stringX(int count, int i)
{
    switch (count) {
    case 4: return 45 + 50 * i;
    case 5: return 40 + 40 * i;
    case 6: return 35 + 34 * i;
    case 7: return 32 + 30 * i;
    default: return 27 + 27 * i;
    }
}

QList<DefaultString> defaultStrings(int count)
{
    // Pairs are {note index, octave}, so {4, 2} is "E" in octave 2 by noteName.
    switch (count) {
    case 4: return {{7, 4}, {0, 4}, {4, 4}, {9, 4}};
    case 5: return {{11, 0}, {4, 1}, {9, 1}, {2, 2}, {7, 2}};
    case 6: return {{4, 2}, {9, 2}, {2, 3}, {7, 3}, {11, 3}, {4, 4}};
    case 7: return {{11, 1}, {4, 2}, {9, 2}, {2, 3}, {7, 3}, {11, 3}, {4, 4}};
    case 8: return {{6, 1}, {11, 1}, {4, 2}, {9, 2}, {2, 3}, {7, 3}, {11, 3}, {4, 4}};
    default: return {};
    }
}

} // namespace NoteEditorTables
