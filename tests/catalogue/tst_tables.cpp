// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped tables: their layout, and their notes checked against pitches players know.
#include "PropertyList.h"
#include "Tuning.h"
#include "TuningRecord.h"

#include <QSet>
#include <QtTest>

namespace {

// Loads a shipped table from the resource path ":/tables/NAME.plist" and requires a dictionary at
// its root. If read gives back anything other than a map, toMap yields an empty map. Later lookups
// then return empty lists, so the size checks fail instead of crashing.
QVariantMap table(const char* name)
{
    return PropertyList::read(QStringLiteral(":/tables/%1.plist").arg(QLatin1String(name)),
                              PropertyList::Root::Dictionary)
        .toMap();
}

// The string picture of a note index (0 = C .. 11 = B) at an octave: darker, thicker
// strings for lower notes, as the note editor chooses them.
int pictureDigit(int index, int octave)
{
    // Picture digits for notes C to F (index 0 to 5) at octaves 0 to 4; the next row is for F# to
    // B. Worked example for standard guitar E2 A2 D3 G3 B3 E4: E2 is low[2]=4, A2 (index 9) is
    // high[2]=5, D3 is low[3]=6, G3 is high[3]=7, B3 is high[3]=7 and E4 is low[4]=8. That gives
    // "456778", the strings value used in the test records below.
    static const int low[] = {1, 2, 4, 6, 8};
    static const int high[] = {1, 3, 5, 7, 8};
    // Octave 5 and above all share one picture, so the two arrays only need entries for octaves 0
    // to 4.
    if (octave >= 5)
        return 9;
    return index <= 5 ? low[octave] : high[octave];
}

// Semitone number of a spelled pitch such as "Eb2", "F#3", "A4" (C0 = 0); -1 if unreadable.
int semitone(const QString& pitch)
{
    // Spaces fill the black-key slots, so each letter's position is its semitone within the
    // octave: C 0, D 2, E 4, F 5, G 7, A 9, B 11.
    static const QString letters = QStringLiteral("C D EF G A B");
    if (pitch.size() < 2)
        return -1;
    int n = int(letters.indexOf(pitch[0]));
    // The blank check stops a leading space from matching one of the padding positions.
    if (n < 0 || pitch[0] == QLatin1Char(' '))
        return -1;
    int i = 1;
    // At most one accidental is read. For "Eb2": E is 4, the flat makes 3, and octave 2 gives
    // 2*12+3 = 27, the same as "D#2". A flat on C or a sharp on B crosses the octave, so "Cb4"
    // equals "B3".
    if (pitch[i] == QLatin1Char('#')) {
        ++n;
        ++i;
    } else if (pitch[i] == QLatin1Char('b')) {
        --n;
        ++i;
    }
    bool ok = false;
    // toInt fails on an empty or non-numeric tail, as in "E" or "Ebx". The result is then -1,
    // which never equals a pitch read from a record.
    const int octave = pitch.mid(i).toInt(&ok);
    return ok ? octave * 12 + n : -1;
}

// Uses the same C0 = 0 numbering as the string form. noteNumber counts from 1, so C at octave 2 is
// 2*12+1-1 = 24, equal to semitone("C2").
int semitone(const QVariantMap& record, int i)
{
    return TuningRecord::octave(record, i) * 12 + TuningRecord::noteNumber(record, i) - 1;
}

// One preset together with its position: the section index in the "tunings" list and the row
// within that section. Used to label failures.
struct Preset {
    QVariantMap record;
    int section;
    int row;
};

// Flattens TuningTable's sections into one list, in section order and then row order. A section
// that is not a list contributes no rows.
QList<Preset> presets()
{
    QList<Preset> out;
    const QVariantList sections = table("TuningTable").value(QStringLiteral("tunings")).toList();
    for (int s = 0; s < sections.size(); ++s) {
        const QVariantList rows = sections[s].toList();
        for (int r = 0; r < rows.size(); ++r)
            out.append({rows[r].toMap(), s, r});
    }
    return out;
}

} // namespace

class TestTables : public QObject
{
    Q_OBJECT

private slots:
    void recordCheckFindsFaults_data();
    void recordCheckFindsFaults();
    void presetTableLayout();
    void everyPresetKeepsTheRecordLayout();
    void descriptionsSpellTheSameNotes();
    void wellKnownTunings_data();
    void wellKnownTunings();
    void stringCountTable();
    void seeds();
};

// Each row starts from a record that passes and changes one key. A null QVariant in the value
// column removes the key instead of setting it.
void TestTables::recordCheckFindsFaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");  // replaces the key in a good six-string record
    QTest::addColumn<bool>("valid");

    QTest::addRow("good record") << "name" << QVariant(QStringLiteral("Standard")) << true;
    // A stringbg stored as the text "3" is accepted just like an integer.
    QTest::addRow("stringbg as text") << "stringbg" << QVariant(QStringLiteral("3")) << true;
    // Three and nine strings are both rejected. A non-digit in strings is rejected too.
    QTest::addRow("three strings") << "strings" << QVariant(QStringLiteral("456")) << false;
    QTest::addRow("nine strings") << "strings" << QVariant(QStringLiteral("456778888")) << false;
    QTest::addRow("strings not digits") << "strings" << QVariant(QStringLiteral("45677x")) << false;
    // As these rows use it, note holds one letter per string followed by one 0/1 flag per string,
    // so six strings need twelve characters. Only upper-case A to G pass, a "b" is not a valid
    // flag, and a 1 on an E string (E sharp) is refused.
    QTest::addRow("note too short") << "note" << QVariant(QStringLiteral("EADGBE00000")) << false;
    QTest::addRow("lower-case letter") << "note" << QVariant(QStringLiteral("eADGBE000000")) << false;
    QTest::addRow("letter H") << "note" << QVariant(QStringLiteral("HADGBE000000")) << false;
    QTest::addRow("flat flag") << "note" << QVariant(QStringLiteral("EADGBE00b000")) << false;
    QTest::addRow("E sharp") << "note" << QVariant(QStringLiteral("EADGBE100000")) << false;
    // oct needs one digit per string, and 7 is out of range.
    QTest::addRow("octave 7") << "oct" << QVariant(QStringLiteral("223337")) << false;
    QTest::addRow("octaves too few") << "oct" << QVariant(QStringLiteral("22333")) << false;
    QTest::addRow("stringbg words") << "stringbg" << QVariant(QStringLiteral("one")) << false;
    QTest::addRow("name missing") << "name" << QVariant() << false;
    QTest::addRow("desc a number") << "desc" << QVariant(4) << false;
}

void TestTables::recordCheckFindsFaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, valid);

    QVariantMap record{{QStringLiteral("name"), QStringLiteral("x")},
                       {QStringLiteral("desc"), QStringLiteral("E2 A2 D3 G3 B3 E4")},
                       {QStringLiteral("strings"), QStringLiteral("456778")},
                       {QStringLiteral("note"), QStringLiteral("EADGBE000000")},
                       {QStringLiteral("oct"), QStringLiteral("223334")},
                       {QStringLiteral("stringbg"), 1}};
    if (value.isValid())
        record[key] = value;
    else
        record.remove(key);
    QString why;
    // isValid must match the expected result and fill the reason exactly when it fails, so a valid
    // record leaves why empty.
    QCOMPARE(TuningRecord::isValid(record, &why), valid);
    QCOMPARE(why.isEmpty(), valid);
}

void TestTables::presetTableLayout()
{
    // modes holds the section titles and tunings holds the sections, matched by position. Each
    // title must be a string and unique, and each section must be a non-empty list. A failing
    // section is named by its title in the message.
    const QVariantMap presetTable = table("TuningTable");
    const QVariantList modes = presetTable.value(QStringLiteral("modes")).toList();
    const QVariantList sections = presetTable.value(QStringLiteral("tunings")).toList();
    QVERIFY(!modes.isEmpty());
    QCOMPARE(sections.size(), modes.size());
    QSet<QString> titles;
    for (int s = 0; s < sections.size(); ++s) {
        QCOMPARE(modes[s].typeId(), QMetaType::QString);
        titles.insert(modes[s].toString());
        QCOMPARE(sections[s].typeId(), QMetaType::QVariantList);
        QVERIFY2(!sections[s].toList().isEmpty(), qPrintable(modes[s].toString()));
    }
    // Duplicate titles collapse in the set, so a set smaller than the list means two sections
    // share a title.
    QCOMPARE(titles.size(), modes.size());
}

void TestTables::everyPresetKeepsTheRecordLayout()
{
    QSet<QString> names;
    // Each failure is labelled "[section][row] name" so the broken entry can be found in the
    // table.
    for (const Preset& p : presets()) {
        const QString where = QStringLiteral("[%1][%2] %3").arg(p.section).arg(p.row).arg(p.record.value(QStringLiteral("name")).toString());
        QString why;
        QVERIFY2(TuningRecord::isValid(p.record, &why), qPrintable(where + QStringLiteral(": ") + why));
        // Names must be unique across all sections, because wellKnownTunings takes the first
        // preset with a given name.
        QVERIFY2(!names.contains(p.record.value(QStringLiteral("name")).toString()), qPrintable(where + QStringLiteral(": name repeated")));
        names.insert(p.record.value(QStringLiteral("name")).toString());

        const QString strings = p.record.value(QStringLiteral("strings")).toString();
        for (int i = 0; i < strings.size(); ++i) {
            // The stored picture digit of each string must equal the one pictureDigit derives from
            // the string's note and octave. A string that was retuned but kept its old picture
            // fails here.
            const int index = TuningRecord::noteNumber(p.record, i) - 1;
            QVERIFY2(strings[i].digitValue() == pictureDigit(index, TuningRecord::octave(p.record, i)),
                     qPrintable(where + QStringLiteral(": picture of string %1").arg(i)));
        }
        // The typed value decodes the same strings and encodes back to an equal tuning.
        const std::optional<Tuning> tuning = Tuning::fromRecord(p.record);
        // The loop below checks each decoded string against TuningRecord's own reading of the
        // record. It also checks that TuningString's pictureDigit and fromIndex agree with the
        // stored values.
        QVERIFY2(tuning, qPrintable(where));
        QCOMPARE(tuning->strings.size(), strings.size());
        for (int i = 0; i < strings.size(); ++i) {
            const TuningString& s = tuning->strings[i];
            QCOMPARE(s.noteNumber(), TuningRecord::noteNumber(p.record, i));
            QCOMPARE(s.name(), TuningRecord::noteName(p.record, i));
            QCOMPARE(s.picture, TuningString::pictureDigit(s.noteIndex(), s.octave));
            QCOMPARE(TuningString::fromIndex(s.noteIndex(), s.octave), s);
        }
        // Encoding back with toRecord and decoding again must give an equal tuning.
        QCOMPARE(Tuning::fromRecord(tuning->toRecord()), tuning);
        const int bg = p.record.value(QStringLiteral("stringbg")).toInt();
        // stringbg selects a texture numbered from 1 to 8.
        QVERIFY2(bg >= 1 && bg <= 8, qPrintable(where + QStringLiteral(": no such texture")));
    }
}

void TestTables::descriptionsSpellTheSameNotes()
{
    // "desc" spells each string as players write it (flats where they use them); it must name
    // the same pitches as "note" and "oct".
    for (const Preset& p : presets()) {
        // SkipEmptyParts tolerates doubled or trailing spaces. The word count must match the
        // record's string count before pitches are compared.
        const QStringList words = p.record.value(QStringLiteral("desc")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString name = p.record.value(QStringLiteral("name")).toString();
        QCOMPARE(words.size(), TuningRecord::stringCount(p.record));
        // Semitones are compared, not text, so desc may write Eb where the record stores D sharp.
        for (int i = 0; i < words.size(); ++i)
            QVERIFY2(semitone(words[i]) == semitone(p.record, i),
                     qPrintable(QStringLiteral("%1: string %2 is %3 in desc, %4 in the record").arg(name).arg(i).arg(words[i], TuningRecord::noteName(p.record, i))));
    }
}

void TestTables::wellKnownTunings_data()
{
    QTest::addColumn<QString>("name");
    // Pitches follow the record's string order, so re-entrant rows such as the ukulele and banjo
    // begin above their second string.
    QTest::addColumn<QString>("pitches");  // lowest string first, as written by players

    // Reference pitches in scientific notation (A4 = 440 Hz, middle C = C4).
    QTest::newRow("guitar standard") << "Standard" << "E2 A2 D3 G3 B3 E4";
    QTest::newRow("half step down") << "Half Step Down" << "Eb2 Ab2 Db3 Gb3 Bb3 Eb4";
    QTest::newRow("full step down") << "Full Step Down" << "D2 G2 C3 F3 A3 D4";
    QTest::newRow("drop D") << "Drop D" << "D2 A2 D3 G3 B3 E4";
    QTest::newRow("drop C") << "Drop C" << "C2 G2 C3 F3 A3 D4";
    QTest::newRow("double drop D") << "Double Drop D" << "D2 A2 D3 G3 B3 D4";
    QTest::newRow("DADGAD") << "DADGAD" << "D2 A2 D3 G3 A3 D4";
    QTest::newRow("open D") << "Open D" << "D2 A2 D3 F#3 A3 D4";
    QTest::newRow("open E") << "Open E" << "E2 B2 E3 G#3 B3 E4";
    QTest::newRow("open G") << "Open G" << "D2 G2 D3 G3 B3 D4";
    QTest::newRow("open A") << "Open A" << "E2 A2 E3 A3 C#4 E4";
    QTest::newRow("open C") << "Open C" << "C2 G2 C3 G3 C4 E4";
    QTest::newRow("7-string") << "7-String Standard" << "B1 E2 A2 D3 G3 B3 E4";
    QTest::newRow("8-string") << "8-String Standard" << "F#1 B1 E2 A2 D3 G3 B3 E4";
    QTest::newRow("bass") << "Bass Standard" << "E1 A1 D2 G2";
    QTest::newRow("bass drop D") << "Bass Drop D" << "D1 A1 D2 G2";
    QTest::newRow("5-string bass") << "5-String Bass Standard" << "B0 E1 A1 D2 G2";
    QTest::newRow("6-string bass") << "6-String Bass Standard" << "B0 E1 A1 D2 G2 C3";
    QTest::newRow("ukulele re-entrant") << "Ukulele Standard" << "G4 C4 E4 A4";
    QTest::newRow("ukulele low G") << "Ukulele Low G" << "G3 C4 E4 A4";
    QTest::newRow("baritone ukulele") << "Baritone Ukulele" << "D3 G3 B3 E4";
    QTest::newRow("banjo open G") << "Banjo Open G" << "G4 D3 G3 B3 D4";
    QTest::newRow("mandolin") << "Mandolin" << "G3 D4 A4 E5";
    QTest::newRow("violin") << "Violin" << "G3 D4 A4 E5";
    QTest::newRow("cello") << "Cello" << "C2 G2 D3 A3";
}

void TestTables::wellKnownTunings()
{
    QFETCH(QString, name);
    QFETCH(QString, pitches);

    // Only the first preset with this name is used; everyPresetKeepsTheRecordLayout checks that
    // names are unique.
    const QList<Preset> all = presets();
    const auto it = std::find_if(all.begin(), all.end(), [&](const Preset& p) {
        return p.record.value(QStringLiteral("name")).toString() == name;
    });
    QVERIFY2(it != all.end(), qPrintable(name + QStringLiteral(" is missing")));
    const QStringList expected = pitches.split(QLatin1Char(' '));
    QCOMPARE(TuningRecord::stringCount(it->record), int(expected.size()));
    // Each pitch is compared as a semitone, so the preset may spell a note with either accidental.
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(semitone(it->record, i) == semitone(expected[i]),
                 qPrintable(QStringLiteral("string %1: %2, expected %3").arg(i).arg(TuningRecord::noteName(it->record, i), expected[i])));
}

void TestTables::stringCountTable()
{
    // StringTable lists the string-count choices under Strings, with one description per choice in
    // StringsDetail.
    const QVariantMap t = table("StringTable");
    const QVariantList rows = t.value(QStringLiteral("Strings")).toList();
    const QVariantList details = t.value(QStringLiteral("StringsDetail")).toList();
    // Five rows, one for each count from 4 to 8 strings.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(details.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        // The chooser takes the leading integer of the title.
        const QString title = rows[i].toString();
        // Reads only the leading digits, so text after the number does not matter. Row 0 must
        // start with 4 and row 4 with 8.
        int digits = 0;
        while (digits < title.size() && title[digits].isDigit())
            ++digits;
        QCOMPARE(title.left(digits).toInt(), 4 + i);
        QVERIFY(!details[i].toString().isEmpty());
    }
}

void TestTables::seeds()
{
    // CustomizeTable holds one titled section. Any records in it must already be valid, and an
    // empty section also passes.
    const QVariantMap cus = table("CustomizeTable");
    QCOMPARE(cus.value(QStringLiteral("modes")).toList().size(), 1);
    const QVariantList sections = cus.value(QStringLiteral("tunings")).toList();
    QCOMPARE(sections.size(), 1);
    QCOMPARE(sections[0].typeId(), QMetaType::QVariantList);
    for (const QVariant& r : sections[0].toList())
        QVERIFY(TuningRecord::isValid(r.toMap()));

    // Each favourite names a preset by section and row in TuningTable. Both values must be stored
    // as integers, not as text or reals, and must point inside the table.
    const QVariantList favorites = table("FavoriteTable").value(QStringLiteral("favorites")).toList();
    QVERIFY(!favorites.isEmpty());
    const QVariantList presetSections = table("TuningTable").value(QStringLiteral("tunings")).toList();
    QSet<QPair<int, int>> seen;
    for (const QVariant& f : favorites) {
        const QVariantMap entry = f.toMap();
        QCOMPARE(entry.value(QStringLiteral("sec")).typeId(), QMetaType::Int);
        QCOMPARE(entry.value(QStringLiteral("row")).typeId(), QMetaType::Int);
        const int sec = entry.value(QStringLiteral("sec")).toInt();
        const int row = entry.value(QStringLiteral("row")).toInt();
        QVERIFY(sec >= 0 && sec < presetSections.size());
        QVERIFY(row >= 0 && row < presetSections[sec].toList().size());
        // The set of pairs catches the same preset being starred twice.
        QVERIFY2(!seen.contains({sec, row}), "a preset starred twice");
        seen.insert({sec, row});
    }
}

QTEST_GUILESS_MAIN(TestTables)
#include "tst_tables.moc"
