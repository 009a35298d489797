// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tuning.h"

#include "StoredValue.h"
#include "TuningCatalogue.h"
#include "TuningRecord.h"

#include <algorithm>

namespace {

// These names are indexed by note index 0..11.
const char* const kNoteNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
// Together with kNoteSharp, this table splits a note index into a letter and a sharp flag: index 1
// gives 'C' with sharp set.
constexpr char kNoteLetters[] = "CCDDEFFGGAAB";
constexpr bool kNoteSharp[] = {false, true, false, true, false, false, true, false, true, false, true, false};

int stringbgValue(const QVariant& v)
{
    // A missing or out-of-range "stringbg" falls back to kMinTexture instead of failing the
    // record. A text of a number is accepted.
    return StoredValue::wholeNumber(v, TuningRecord::kMinTexture, TuningRecord::kMaxTexture,
                                    StoredValue::Text::IsNumber)
        .value_or(TuningRecord::kMinTexture);
}

} // namespace

int TuningString::noteNumber() const { return TuningRecord::noteNumber(letter, sharp); }

QString TuningString::name() const
{
    // For example, letter 'E', not sharp, octave 2 gives "E2". A note index outside 0..11 leaves
    // only the octave digits.
    return noteName(noteIndex()) + QString::number(octave);
}

QString TuningString::noteName(int noteIndex)
{
    if (noteIndex < 0 || noteIndex > 11)
        return {};
    return QString::fromLatin1(kNoteNames[noteIndex]);
}

int TuningString::pictureDigit(int noteIndex, int octave)
{
    // These are the digits for octaves 0..4: low for note index 0..5, high for 6..11. For example,
    // index 7 at octave 2 gives high[2] = 5.
    static const int low[] = {1, 2, 4, 6, 8};
    static const int high[] = {1, 3, 5, 7, 8};
    if (octave >= 5)
        return 9;
    // A negative octave is raised to 0, so the arrays are never indexed below zero.
    if (octave < 0)
        octave = 0;
    return noteIndex <= 5 ? low[octave] : high[octave];
}

TuningString TuningString::fromIndex(int noteIndex, int octave)
{
    // Out-of-range inputs are clamped rather than rejected. For example, index 14 becomes 11 ('B',
    // not sharp) and octave 9 becomes 6.
    noteIndex = std::clamp(noteIndex, 0, 11);
    octave = std::clamp(octave, 0, 6);
    TuningString s;
    s.letter = QLatin1Char(kNoteLetters[noteIndex]);
    s.sharp = kNoteSharp[noteIndex];
    s.octave = octave;
    s.picture = pictureDigit(noteIndex, octave);
    return s;
}

QString Tuning::title() const { return TuningCatalogue::displayText(name); }
QString Tuning::notesText() const { return TuningCatalogue::displayText(desc); }

QString Tuning::textureImage() const { return QString::asprintf("mode-texture-%.2d.png", texture); }

std::optional<Tuning> Tuning::fromRecord(const QVariantMap& record, QString* why)
{
    // The unchecked indexing of "note", "oct" and "strings" below relies on the record having
    // passed this check.
    if (!TuningRecord::isValid(record, why))
        return std::nullopt;
    Tuning t;
    t.name = record.value(QStringLiteral("name")).toString();
    t.desc = record.value(QStringLiteral("desc")).toString();
    t.texture = stringbgValue(record.value(QStringLiteral("stringbg")));
    const QString strings = record.value(QStringLiteral("strings")).toString();
    const QString note = record.value(QStringLiteral("note")).toString();
    const QString oct = record.value(QStringLiteral("oct")).toString();
    const int n = int(strings.size());
    t.strings.reserve(n);
    for (int i = 0; i < n; ++i) {
        TuningString s;
        s.letter = note[i];
        // "note" holds n letters followed by n sharp flags, so string i's flag sits at n + i. With
        // six strings, "EADGBE000000" is all naturals.
        s.sharp = note[n + i] == QLatin1Char('1');
        s.octave = oct[i].digitValue();
        s.picture = strings[i].digitValue();
        t.strings.append(s);
    }
    return t;
}

QVariantMap Tuning::toRecord() const
{
    QString note, sharps, oct, pictures;
    for (const TuningString& s : strings) {
        note += s.letter;
        // This writes the same layout fromRecord() reads: all the letters, then all the flags,
        // with the texture stored as text.
        sharps += s.sharp ? QLatin1Char('1') : QLatin1Char('0');
        oct += QString::number(s.octave);
        pictures += QString::number(s.picture);
    }
    return {{QStringLiteral("name"), name},
            {QStringLiteral("desc"), desc},
            {QStringLiteral("stringbg"), QString::number(texture)},
            {QStringLiteral("note"), note + sharps},
            {QStringLiteral("oct"), oct},
            {QStringLiteral("strings"), pictures}};
}
