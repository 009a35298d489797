// SPDX-License-Identifier: GPL-3.0-or-later
// Values read back from the user's files checked before use: whole numbers, display texts,
// tuning records decoded with the reason they cannot be used, and favourites that name no
// preset.
#include "StoredValue.h"
#include "TuningCatalogue.h"

#include <QtTest>

#include <climits>

namespace {

// A usable six-string record used as the base for each case. Here stringbg is a number, where
// tst_baseutils stores it as text.
QVariantMap guitar(const QString& name = QStringLiteral("Standard"))
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("desc"), QStringLiteral("E2 A2 D3 G3 B3 E4 ")},
            {QStringLiteral("strings"), QStringLiteral("456778")},
            {QStringLiteral("note"), QStringLiteral("EADGBE000000")},
            {QStringLiteral("oct"), QStringLiteral("223334")},
            {QStringLiteral("stringbg"), 3}};
}

// Takes QVariants so a test can store text, fractions or negative values where whole numbers are
// expected.
QVariantMap fav(const QVariant& sec, const QVariant& row)
{
    return {{QStringLiteral("sec"), sec}, {QStringLiteral("row"), row}};
}

} // namespace

class TestStoredValues : public QObject {
    Q_OBJECT

private slots:
    void wholeNumbers_data();
    void wholeNumbers();
    void recordsDecodeOrSayWhy_data();
    void recordsDecodeOrSayWhy();
    void hugeNameIsCheapAndBounded();
    void favouritesNameExistingPresets_data();
    void favouritesNameExistingPresets();
};

void TestStoredValues::wholeNumbers_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("textIsNumber");
    // wholeNumber() gives an optional, and value_or(-1) turns "no number" into -1. -1 is outside
    // the 0..10 range, so it never clashes with a real result.
    QTest::addColumn<int>("expected");  // -1: no number
    // Range 0..10 throughout.
    QTest::addRow("int") << QVariant(3) << false << 3;
    QTest::addRow("long long") << QVariant(qint64(10)) << false << 10;
    QTest::addRow("unsigned") << QVariant(7u) << false << 7;
    // A double with no fraction is accepted; 2.5, NaN and infinity are refused.
    QTest::addRow("whole double") << QVariant(2.0) << false << 2;
    QTest::addRow("fraction") << QVariant(2.5) << false << -1;
    QTest::addRow("nan") << QVariant(qQNaN()) << false << -1;
    QTest::addRow("infinity") << QVariant(qInf()) << false << -1;
    QTest::addRow("above range") << QVariant(11) << false << -1;
    QTest::addRow("below range") << QVariant(-1) << false << -1;
    // 2^40 is refused, not cut down to an int that might fall in range.
    QTest::addRow("beyond int") << QVariant(qint64(1) << 40) << false << -1;
    QTest::addRow("huge unsigned") << QVariant(quint64(1) << 63) << false << -1;
    // A bool is refused even though it could convert to 1.
    QTest::addRow("bool") << QVariant(true) << false << -1;
    QTest::addRow("list") << QVariant(QVariantList{1}) << false << -1;
    QTest::addRow("invalid") << QVariant() << false << -1;
    // Text is refused in NotNumber mode even when it is a plain digit. In IsNumber mode the
    // surrounding spaces are allowed.
    QTest::addRow("text refused") << QVariant(QStringLiteral("3")) << false << -1;
    QTest::addRow("text accepted") << QVariant(QStringLiteral(" 3 ")) << true << 3;
    QTest::addRow("text fraction") << QVariant(QStringLiteral("3.5")) << true << -1;
    QTest::addRow("text word") << QVariant(QStringLiteral("three")) << true << -1;
    QTest::addRow("text empty") << QVariant(QString()) << true << -1;
    // One hundred thousand digits do not become a number and do not wrap around into the range.
    QTest::addRow("text very long") << QVariant(QString(100000, QLatin1Char('1'))) << true << -1;
}

void TestStoredValues::wholeNumbers()
{
    QFETCH(QVariant, value);
    QFETCH(bool, textIsNumber);
    QFETCH(int, expected);
    const auto mode = textIsNumber ? StoredValue::Text::IsNumber : StoredValue::Text::NotNumber;
    QCOMPARE(StoredValue::wholeNumber(value, 0, 10, mode).value_or(-1), expected);
}

void TestStoredValues::recordsDecodeOrSayWhy_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");  // replaces the key in a good six-string record
    QTest::addColumn<QString>("why");     // part of the reason; empty: usable
    QTest::addRow("good") << "name" << QVariant(QStringLiteral("Standard")) << "";
    // Texture given as text "8" is accepted; 0 and "9" are refused.
    QTest::addRow("texture as text") << "stringbg" << QVariant(QStringLiteral("8")) << "";
    QTest::addRow("texture 0") << "stringbg" << QVariant(0) << "stringbg";
    QTest::addRow("texture 9") << "stringbg" << QVariant(QStringLiteral("9")) << "stringbg";
    // A nonzero flag in the second half of "note" gives a reason that names the note, here B
    // sharp.
    QTest::addRow("B sharp") << "note" << QVariant(QStringLiteral("EADGBE000010")) << "B sharp";
    // Six characters instead of the twelve of a full note field.
    QTest::addRow("note short") << "note" << QVariant(QStringLiteral("EADGBE")) << "\"note\"";
    QTest::addRow("octave 7") << "oct" << QVariant(QStringLiteral("223337")) << "\"oct\"";
    QTest::addRow("octave not digit") << "oct" << QVariant(QStringLiteral("22333x")) << "\"oct\"";
    // The reason gives the count, here 10 strings.
    QTest::addRow("ten strings") << "strings" << QVariant(QStringLiteral("4567784567")) << "10 strings";
    // 257 characters is one past the 256 limit named in the reason.
    QTest::addRow("name too long") << "name" << QVariant(QString(257, QLatin1Char('n'))) << "longer than 256";
    QTest::addRow("desc too long") << "desc" << QVariant(QString(300, QLatin1Char(' '))) << "longer than 256";
}

void TestStoredValues::recordsDecodeOrSayWhy()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, why);
    QVariantMap record = guitar();
    record[key] = value;
    const TuningEntry entry = TuningCatalogue::decodeEntry(record);
    // A record is usable exactly when it has no reason. Even a refused record keeps a label that
    // is not empty and stays within the length limit.
    QCOMPARE(entry.isUsable(), why.isEmpty());
    QVERIFY2(entry.why.contains(why), qPrintable(entry.why));
    QCOMPARE(entry.why.isEmpty(), why.isEmpty());
    QVERIFY(!entry.label.isEmpty());
    QVERIFY(entry.label.size() <= TuningCatalogue::kMaxLabelLength);
}

void TestStoredValues::hugeNameIsCheapAndBounded()
{
    // A million-character name: the record is not usable, its label is cut for display, and a
    // list of them decodes without copying the text around.
    const QVariantMap record = guitar(QString(1000000, QLatin1Char('x')));
    // 200 copies of one record with a million-character name, so any per-row copy of the name
    // would show up as cost.
    const QList<TuningSection> sections =
        TuningCatalogue::decodeSections({QStringLiteral("Mine")}, QVariantList{QVariant(QVariantList(200, record))});
    QCOMPARE(sections.size(), 1);
    QCOMPARE(sections[0].rows.size(), 200);
    const TuningEntry& entry = sections[0].rows.first();
    QVERIFY(!entry.isUsable());
    // The label is cut to exactly the limit and ends with an ellipsis, U+2026.
    QCOMPARE(entry.label.size(), TuningCatalogue::kMaxLabelLength);
    QVERIFY(entry.label.endsWith(QChar(0x2026)));
    // A non-record row and a section that is not a list decode as not usable / empty.
    const QList<TuningSection> odd = TuningCatalogue::decodeSections({}, {QVariantList{QStringLiteral("x")}, 5});
    QCOMPARE(odd.size(), 2);
    QVERIFY(!odd[0].rows.first().isUsable());
    QVERIFY(odd[1].rows.isEmpty());
}

void TestStoredValues::favouritesNameExistingPresets_data()
{
    QTest::addColumn<QVariant>("entry");
    QTest::addColumn<int>("sec");  // -1: not usable
    QTest::addColumn<int>("row");
    QTest::addRow("valid") << QVariant(fav(1, 0)) << 1 << 0;
    QTest::addRow("whole doubles") << QVariant(fav(0.0, 1.0)) << 0 << 1;
    QTest::addRow("text sec") << QVariant(fav(QStringLiteral("1"), 0)) << -1 << 0;
    QTest::addRow("fraction row") << QVariant(fav(0, 0.5)) << -1 << 0;
    QTest::addRow("negative") << QVariant(fav(-1, 0)) << -1 << 0;
    // Each section has two rows, so row 2 is past the end.
    QTest::addRow("row out of range") << QVariant(fav(0, 2)) << -1 << 0;
    QTest::addRow("missing section") << QVariant(fav(9, 0)) << -1 << 0;
    // A favourite may point at an unusable preset and still be usable, as long as the position
    // exists.
    QTest::addRow("names an unusable record") << QVariant(fav(1, 1)) << 1 << 1;
    QTest::addRow("keys missing") << QVariant(QVariantMap{}) << -1 << 0;
    QTest::addRow("not a map") << QVariant(7) << -1 << 0;
}

void TestStoredValues::favouritesNameExistingPresets()
{
    QFETCH(QVariant, entry);
    QFETCH(int, sec);
    QFETCH(int, row);
    QVariantMap broken = guitar();
    // A one-character octave field makes preset [1][1] unusable.
    broken[QStringLiteral("oct")] = QStringLiteral("2");
    const QList<TuningSection> presets =
        TuningCatalogue::decodeSections({}, {QVariantList{guitar(), guitar()}, QVariantList{guitar(), broken}});
    // The checked entry sits between two valid ones; the usable list keeps stored order.
    const QVariantList stored{fav(0, 0), entry, fav(1, 0)};
    const QList<FavoriteEntry> all = TuningCatalogue::decodeFavorites(stored, presets);
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[1].storedIndex, 1);
    QCOMPARE(all[1].isUsable(), sec >= 0);
    QCOMPARE(all[1].why.isEmpty(), sec >= 0);
    const QList<FavoriteEntry> usable = TuningCatalogue::usableFavorites(all);
    // A bad middle entry is dropped; the last usable one still has stored index 2.
    QCOMPARE(usable.size(), sec >= 0 ? 3 : 2);
    QCOMPARE(usable.last().storedIndex, 2);
    if (sec >= 0)
        QCOMPARE(usable[1].preset, (TuningIndexPath{sec, row}));
}

QTEST_GUILESS_MAIN(TestStoredValues)
#include "tst_storedvalues.moc"
