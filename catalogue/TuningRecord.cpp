// SPDX-License-Identifier: GPL-3.0-or-later
#include "TuningRecord.h"

#include "StoredValue.h"

#include <QVariant>

namespace {

// Returns true for an empty string, so callers check lengths separately; maxDigit sets the highest
// digit accepted, for example '6' for octaves.
bool allDigits(const QString& s, QChar maxDigit)
{
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > maxDigit)
            return false;
    }
    return true;
}

// Any value that is not a QString, including a number or a missing key, comes back empty rather
// than converted, so the later length checks reject it.
QString text(const QVariantMap& record, const char* key)
{
    const QVariant v = record.value(QLatin1String(key));
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// The caller may pass a null why when it only needs the yes/no answer.
void setWhy(QString* why, const QString& s)
{
    if (why)
        *why = s;
}

} // namespace

// Numbers run 1..12 by semitone from C, so a sharp lands on the next semitone: F is 6 and F sharp
// is 7. 0 means "not a note letter", and callers test for it, so lowercase letters also give 0.
int TuningRecord::noteNumber(QChar letter, bool sharp)
{
    int n = 0;
    switch (letter.unicode()) {
    case 'C': n = 1; break;
    case 'D': n = 3; break;
    case 'E': n = 5; break;
    case 'F': n = 6; break;
    case 'G': n = 8; break;
    case 'A': n = 10; break;
    case 'B': n = 12; break;
    default: return 0;
    }
    return n + (sharp ? 1 : 0);
}

// The checks run in order and stop at the first failure, so why holds only one reason. The five
// keys are type-checked first, so text() below returns the stored strings.
bool TuningRecord::isValid(const QVariantMap& record, QString* why)
{
    for (const char* key : {"name", "desc", "strings", "note", "oct"}) {
        if (record.value(QLatin1String(key)).typeId() != QMetaType::QString) {
            setWhy(why, QStringLiteral("\"%1\" is missing or not text").arg(QLatin1String(key)));
            return false;
        }
    }
    for (const char* key : {"name", "desc"}) {
        if (text(record, key).size() > kMaxTextLength) {
            setWhy(why, QStringLiteral("\"%1\" is longer than %2 characters").arg(QLatin1String(key)).arg(kMaxTextLength));
            return false;
        }
    }
    const QString strings = text(record, "strings");
    const QString note = text(record, "note");
    const QString oct = text(record, "oct");
    // The "strings" length sets n, and "note" and "oct" must agree with it.
    const int n = int(strings.size());
    if (n < kMinStrings || n > kMaxStrings) {
        setWhy(why, QStringLiteral("%1 strings, not 4 to 8").arg(n));
        return false;
    }
    if (!allDigits(strings, QLatin1Char('9'))) {
        setWhy(why, QStringLiteral("\"strings\" is not all digits"));
        return false;
    }
    // Six strings give a 12-character "note", such as "EADGBE000000": the letters come first, and
    // the sharp flag of string i sits at n + i.
    if (note.size() != 2 * n) {
        setWhy(why, QStringLiteral("\"note\" has %1 characters, not %2").arg(note.size()).arg(2 * n));
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (noteNumber(note[i], false) == 0) {
            setWhy(why, QStringLiteral("\"note\" letter %1 is not A to G").arg(i));
            return false;
        }
        if (note[n + i] != QLatin1Char('0') && note[n + i] != QLatin1Char('1')) {
            setWhy(why, QStringLiteral("\"note\" sharp flag %1 is not 0 or 1").arg(i));
            return false;
        }
        // There is no E sharp or B sharp: such a string would play F or C of the next octave.
        if (note[n + i] == QLatin1Char('1') && (note[i] == QLatin1Char('E') || note[i] == QLatin1Char('B'))) {
            setWhy(why, QStringLiteral("string %1 is %2 sharp").arg(i).arg(note[i]));
            return false;
        }
    }
    // The length is checked before the digits, because allDigits accepts an empty string.
    if (oct.size() != n || !allDigits(oct, QLatin1Char('6'))) {
        setWhy(why, QStringLiteral("\"oct\" is not %1 digits 0 to 6").arg(n));
        return false;
    }
    if (!StoredValue::wholeNumber(record.value(QStringLiteral("stringbg")), kMinTexture, kMaxTexture,
                                    StoredValue::Text::IsNumber)) {
        setWhy(why, QStringLiteral("\"stringbg\" is not a texture number %1 to %2").arg(kMinTexture).arg(kMaxTexture));
        return false;
    }
    return true;
}

int TuningRecord::stringCount(const QVariantMap& record) { return int(text(record, "strings").size()); }

// n is taken as half the "note" length, so an unvalidated record with an odd length never reads
// past the letters. With "EADGBE000000", string 4 is 'B' with flag '0', which gives 12.
int TuningRecord::noteNumber(const QVariantMap& record, int i)
{
    const QString note = text(record, "note");
    const int n = int(note.size() / 2);
    if (i < 0 || i >= n)
        return 0;
    return noteNumber(note[i], note[n + i] == QLatin1Char('1'));
}

// The result is -1 for an index outside "oct" or for a character that is not a digit.
int TuningRecord::octave(const QVariantMap& record, int i)
{
    const QString oct = text(record, "oct");
    if (i < 0 || i >= oct.size() || !oct[i].isDigit())
        return -1;
    return oct[i].digitValue();
}

// Both the note and the octave must be known. Note number 1..12 indexes kNames at number - 1, so
// string 0 of "EADGBE000000" with oct "233344" gives "E2".
QString TuningRecord::noteName(const QVariantMap& record, int i)
{
    static const char* const kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const int number = noteNumber(record, i);
    const int o = octave(record, i);
    if (number == 0 || o < 0)
        return {};
    return QString::fromLatin1(kNames[number - 1]) + QString::number(o);
}
