// SPDX-License-Identifier: GPL-3.0-or-later
// The note editor without a screen: the selectable string widget, the records it builds for
// 4 to 8 strings, the wheel rules, string taps, and records it cannot show as they are.
#include "QELStringSettingLabel.h"
#include "QELTuningModeAddViewController2.h"
#include "Tuning.h"
#include "TuningRecord.h"
#include "custom_fixture.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {

// Plays nothing, but remembers being asked.
class CountingPlayer final : public StringSoundPlayer {
public:
    // Returns the new call count so each request is counted; the tap test expects the count to
    // stay at 0, showing that a tap on a setting label plays nothing.
    int play(const QString&, float) override { return ++calls; }
    int calls = 0;
};

// Reads the space-separated string names (such as "E2 A2 D3 G3 B3 E4 ") from the record the editor
// would save; wheelRules splits this to check one string at a time.
QString desc(const QELTuningModeAddViewController2& editor)
{
    return editor.generateData().value(QStringLiteral("desc")).toString();
}

} // namespace

// Each test builds its own CustomHome, so the temporary home, the custom file and the recorded
// notifications never carry over between tests or data rows.
class TestCustomEditor : public QObject {
    Q_OBJECT

private slots:
    void settingLabelSelectsAndPostsWithoutSound();
    void newTuningRecord_data();
    void newTuningRecord();
    void wheelRules_data();
    void wheelRules();
    void stringTapMovesWheelsOnly();
    void recordsTheWheelsCannotShow_data();
    void recordsTheWheelsCannotShow();
    void countsOutsideFourToEightAreRefused();
    void nameIsCappedAtTheRecordLimit_data();
    void nameIsCappedAtTheRecordLimit();
};

void TestCustomEditor::settingLabelSelectsAndPostsWithoutSound()
{
    // The counting player and the sound resolver are installed as the shared widget services so
    // that any play request would be counted; the defaults are restored at the end of the test.
    CountingPlayer player;
    WidgetServices shared;
    shared.player = &player;
    shared.resolveSound = [](const QString& name) { return QStringLiteral("/sounds/") + name; };
    WidgetServices::setShared(shared);

    NotificationCenter center;
    QList<QVariantMap> posted;
    // The label posts "selectLabel" to the centre it is given, so the test observes that centre
    // directly rather than a fixture's.
    center.addObserver(&center, QStringLiteral("selectLabel"), [&](const QVariantMap& info) { posted.append(info); });
    QELStringSettingLabel label(QPointF(35, 0), QStringLiteral("F"), 4, true, 2, 7, nullptr, &center);
    label.setTag(1003);
    QCOMPARE(label.overlayAlpha(), 0.0);
    QCOMPARE(label.glowAlpha(), 0.0);
    QCOMPARE(label.overlayImage(), QStringLiteral("string_overlay@2x.png"));

    label.select();
    QCOMPARE(label.overlayAlpha(), 1.0);
    QCOMPARE(label.glowAlpha(), 1.0);
    label.deSelect();
    QCOMPARE(label.overlayAlpha(), 0.0);
    QCOMPARE(label.glowAlpha(), 0.0);

    // A tap (also through the base class, as the tuner's view calls it) selects and posts;
    // tapping the selected string again posts again and it stays selected.
    static_cast<QELStringLabel&>(label).tapped();
    label.tapped();
    QCOMPARE(posted.size(), 2);
    QCOMPARE(posted.at(1), (QVariantMap{{QStringLiteral("tag"), 1003}}));
    QVERIFY(label.isSelected());
    QCOMPARE(player.calls, 0);
    WidgetServices::setShared(WidgetServices{});
}

// In "note", each string has a letter, followed by one sharp flag per string; for example,
// "FBEADGBE10000000" marks only the first string sharp, so desc starts with "F#1". Each string has
// one octave digit in "oct" and one digit in "strings". xs is the x position where the tuner
// places each string.
void TestCustomEditor::newTuningRecord_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("oct");
    QTest::addColumn<QString>("strings");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QList<qreal>>("xs");

    QTest::addRow("4 strings") << 4 << "GCEA0000" << "4444" << "8888" << "G4 C4 E4 A4 "
                               << QList<qreal>{45, 95, 145, 195};
    QTest::addRow("5 strings") << 5 << "BEADG00000" << "01122" << "12345" << "B0 E1 A1 D2 G2 "
                               << QList<qreal>{40, 80, 120, 160, 200};
    QTest::addRow("6 strings") << 6 << "EADGBE000000" << "223334" << "456778" << "E2 A2 D3 G3 B3 E4 "
                               << QList<qreal>{35, 69, 103, 137, 171, 205};
    QTest::addRow("7 strings") << 7 << "BEADGBE0000000" << "1223334" << "3456778"
                               << "B1 E2 A2 D3 G3 B3 E4 " << QList<qreal>{32, 62, 92, 122, 152, 182, 212};
    QTest::addRow("8 strings") << 8 << "FBEADGBE10000000" << "11223334" << "33456778"
                               << "F#1 B1 E2 A2 D3 G3 B3 E4 " << QList<qreal>{27, 54, 81, 108, 135, 162, 189, 216};
}

void TestCustomEditor::newTuningRecord()
{
    QFETCH(int, count);
    QFETCH(QString, note);
    QFETCH(QString, oct);
    QFETCH(QString, strings);
    QFETCH(QString, desc);
    QFETCH(QList<qreal>, xs);

    CustomHome home;
    QELTuningModeAddViewController2 editor(home.services());
    // The string count has to be set before viewWillAppear, which builds the widgets and the
    // record from it.
    QVERIFY(editor.setStringCount(count));
    editor.viewWillAppear();

    const QVariantMap record = editor.generateData();
    QCOMPARE(record, tuningRecord(QStringLiteral("New Tuning"), note, oct, strings, desc));
    QVERIFY(Tuning::fromRecord(record).has_value());
    QCOMPARE(editor.txtName(), QString());
    QCOMPARE(editor.modeTextureImage(), QStringLiteral("mode-texture-01.png"));

    // One widget per string where the tuner places them, tagged 1000 + i, the lowest selected.
    QCOMPARE(editor.stringWidgets().size(), count);
    for (int i = 0; i < count; ++i) {
        auto* w = editor.viewWithTag(1000 + i);
        QVERIFY(w);
        // The widget frame sits 7 to the left of the string's position: the first of six strings
        // at 35 gives a frame x of 28.
        QCOMPARE(w->frame().x(), xs.at(i) - 7);
        QCOMPARE(w->iString(), i);
        QCOMPARE(w->contentScaleFactor(), 2.0);
        // The image index is the "strings" digit plus one, so for six strings, "456778" gives
        // string_05.png on the first widget.
        QCOMPARE(w->stringImage(), QString::asprintf("string_%.02d.png", strings.at(i).digitValue() + 1));
        QCOMPARE(w->isSelected(), i == 0);
    }
    QCOMPARE(editor.currentSetting(), 0);
    // Appearing logs the page visit first and then the enter event, in that order.
    QCOMPARE(home.usage.names(), (QStringList{"begin:TuningAddPage", "event:TuningAddPage_Enter"}));
}

// Each octave title list depends on the note: B gets titles from "0" (loadFor0), any other note
// gets them from "1". The row stays put when the list changes, so B6 at row 6 turned to C lands on
// row 5, which reads "6".
void TestCustomEditor::wheelRules_data()
{
    // Steps on the six default strings: "s<i>" taps string i, "n<row>" turns the note wheel,
    // "o<row>" the octave wheel. Expected: the selected string's name, then both wheels.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("loadFor0");
    QTest::addColumn<int>("octaveRow");
    QTest::addColumn<QStringList>("octaveTitles");

    const QStringList from1{"1", "2", "3", "4", "5", "6"};
    const QStringList from0{"0", "1", "2", "3", "4", "5", "6"};
    QTest::addRow("E2 to B keeps the row: B1") << QStringList{"n11"} << "B1" << true << 1 << from0;
    QTest::addRow("B1 back to C reads 2 again") << QStringList{"n11", "n0"} << "C2" << false << 1 << from1;
    QTest::addRow("B0 is the lowest") << QStringList{"n11", "o0"} << "B0" << true << 0 << from0;
    QTest::addRow("B0 to C gives C1") << QStringList{"n11", "o0", "n0"} << "C1" << false << 0 << from1;
    QTest::addRow("B6 is the highest") << QStringList{"n11", "o6"} << "B6" << true << 6 << from0;
    QTest::addRow("B6 to C stays in octave 6") << QStringList{"n11", "o6", "n0"} << "C6" << false << 5 << from1;
    QTest::addRow("octave wheel without B starts at 1") << QStringList{"o0"} << "E1" << false << 0 << from1;
    // The fourth string starts on G3, and octave row 9 is clamped to row 5, whose title is "6",
    // giving G6.
    QTest::addRow("a row past the end is the last") << QStringList{"s3", "o9"} << "G6" << false << 5 << from1;
    QTest::addRow("fourth string to A#") << QStringList{"s3", "n10"} << "A#3" << false << 2 << from1;
}

void TestCustomEditor::wheelRules()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, name);
    QFETCH(bool, loadFor0);
    QFETCH(int, octaveRow);
    QFETCH(QStringList, octaveTitles);

    CustomHome home;
    QELTuningModeAddViewController2 editor(home.services());
    // The model tester checks the string-row model's consistency throughout every step below,
    // including the widget rebuilds the wheels trigger.
    QAbstractItemModelTester tester(editor.stringRow(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    editor.viewWillAppear();
    for (const QString& step : steps) {
        // The text after the step's letter is the string index or wheel row; "n" steps turn
        // component 0 and "o" steps turn component 1.
        const int n = step.mid(1).toInt();
        if (step.startsWith(QLatin1Char('s')))
            editor.viewWithTag(1000 + n)->tapped();
        else
            editor.didSelectRow(n, step.startsWith(QLatin1Char('n')) ? 0 : 1);
    }
    const int i = editor.currentSetting();
    QCOMPARE(editor.name(i), name);
    QCOMPARE(editor.loadFor0(), loadFor0);
    QCOMPARE(editor.octaveRow(), octaveRow);
    QCOMPARE(editor.octaveTitles(), octaveTitles);
    // The octave wheel's row count must follow the title list, which is 7 for B and 6 otherwise.
    QCOMPARE(editor.numberOfRowsInComponent(1), octaveTitles.size());

    // The record and the rebuilt widgets carry the new string; the others are untouched.
    const QStringList names = desc(editor).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList expected{"E2", "A2", "D3", "G3", "B3", "E4"};
    expected[i] = name;
    QCOMPARE(names, expected);
    QVERIFY(Tuning::fromRecord(editor.generateData()).has_value());
    auto* w = editor.viewWithTag(1000 + i);
    QCOMPARE(editor.stringRow()->rowCount(), 6);
    // The model's row for the selected string must hand back the same widget found by its tag, so
    // the rebuilt widget has replaced the old entry.
    QCOMPARE(editor.stringRow()->index(i).data(int(SettingStringsModel::Role::Widget)).value<QObject*>(), w);
    QVERIFY(w->isSelected());
    // Only the last character is compared, which holds because every octave in these rows has one
    // digit.
    QCOMPARE(w->octText(), name.right(1));
    QCOMPARE(w->hasSharp(), name.contains(QLatin1Char('#')));
}

void TestCustomEditor::stringTapMovesWheelsOnly()
{
    CustomHome home;
    QELTuningModeAddViewController2 editor(home.services());
    QVERIFY(editor.setStringCount(8));
    editor.viewWillAppear();
    const QVariantMap before = editor.generateData();

    // F#1, the lowest of eight: the wheels stand on F# and octave row 0 ("1").
    QCOMPARE(editor.noteRow(), 6);
    QCOMPARE(editor.octaveRow(), 0);
    // B1 through the notification, as its widget posts it.
    home.center.post(QStringLiteral("selectLabel"), {{QStringLiteral("tag"), 1001}});
    QCOMPARE(editor.currentSetting(), 1);
    QCOMPARE(editor.noteRow(), 11);
    QVERIFY(editor.loadFor0());
    QCOMPARE(editor.octaveRow(), 1);
    QVERIFY(editor.viewWithTag(1001)->isSelected());
    QVERIFY(!editor.viewWithTag(1000)->isSelected());
    // A tag that names no string changes nothing.
    editor.setSelectLabel(1008);
    QCOMPARE(editor.currentSetting(), 1);
    // Selecting a string moves only the wheels; the record is unchanged from before the selection.
    QCOMPARE(editor.generateData(), before);
}

// The afterOctaveTurn value is octave row 2 read against the note's title list: "3" for a note
// other than B, or "2" for B, as in "B2".
void TestCustomEditor::recordsTheWheelsCannotShow_data()
{
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<int>("noteRow");
    QTest::addColumn<int>("octaveRow");
    QTest::addColumn<QString>("afterOctaveTurn");  // string 0 after turning the octave wheel to row 2

    QTest::addRow("E0: octave 0 off B shows octave 1")
        << tuningRecord("Low E", "EADGBE000000", "023334", "456778") << 4 << 0 << "E3";
    QTest::addRow("letter X reads as C")
        << tuningRecord("X", "XADGBE000000", "223334", "456778") << 0 << 1 << "C3";
    QTest::addRow("B# reads as B")
        << tuningRecord("B sharp", "BADGBE100000", "223334", "456778") << 11 << 2 << "B2";
    // An octave of 9 is clamped to the last row, 5, which reads "6", the highest octave for a note
    // other than B.
    QTest::addRow("octave 9 reads as 6")
        << tuningRecord("High", "EADGBE000000", "923334", "456778") << 4 << 5 << "E3";
    QTest::addRow("missing octaves read as 0")
        << tuningRecord("Short", "EADGBE000000", "", "456778") << 4 << 0 << "E3";
}

void TestCustomEditor::recordsTheWheelsCannotShow()
{
    QFETCH(QVariantMap, record);
    QFETCH(int, noteRow);
    QFETCH(int, octaveRow);
    QFETCH(QString, afterOctaveTurn);

    CustomHome home;
    // The record is written as the only custom tuning, so index path {0, 0} loads it into the
    // editor.
    home.writeTunings({record});
    QELTuningModeAddViewController2 editor(home.services());
    QVERIFY(editor.setIndexPath({0, 0}));
    editor.viewWillAppear();
    QCOMPARE(editor.noteRow(), noteRow);
    QCOMPARE(editor.octaveRow(), octaveRow);
    // Whatever the stored octave is, the row the editor picks must be one that the octave wheel
    // has.
    QVERIFY(editor.octaveRow() < editor.numberOfRowsInComponent(1));
    // The widgets show the record as stored until a wheel turns.
    QCOMPARE(editor.viewWithTag(1000)->noteText(), record.value("note").toString().left(1));
    editor.didSelectRow(2, 1);
    QCOMPARE(editor.name(0), afterOctaveTurn);
    QVERIFY(Tuning::fromRecord(editor.generateData()).has_value());
}

void TestCustomEditor::countsOutsideFourToEightAreRefused()
{
    CustomHome home;
    home.writeTunings({tuningRecord("Three", "GDA000", "334", "777"),
                       tuningRecord("Nine", "EADGBEADG000000000", "223334444", "456778888")});
    QELTuningModeAddViewController2 editor(home.services());
    for (int count : {0, 3, 9, -1})
        QVERIFY(!editor.setStringCount(count));
    // Three-string and nine-string records are refused on load, and {0, 2} is refused too because
    // only two records exist.
    QVERIFY(!editor.setIndexPath({0, 0}));
    QVERIFY(!editor.setIndexPath({0, 1}));
    QVERIFY(!editor.setIndexPath({0, 2}));
    QVERIFY(!editor.hasIndexPath());
    // After all the refusals, there is no loaded record and the count stays at the default of six.
    QCOMPARE(editor.stringCount(), 6);
}

// The name should be kept in full up to TuningRecord::kMaxTextLength and cut to exactly that
// length beyond it.
void TestCustomEditor::nameIsCappedAtTheRecordLimit_data()
{
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("kept");

    const int limit = TuningRecord::kMaxTextLength;
    QTest::addRow("short") << 5 << 5;
    QTest::addRow("at the limit") << limit << limit;
    QTest::addRow("one over") << limit + 1 << limit;
    QTest::addRow("far over") << 4 * limit << limit;
}

void TestCustomEditor::nameIsCappedAtTheRecordLimit()
{
    QFETCH(int, typed);
    QFETCH(int, kept);

    CustomHome home;
    QELTuningModeAddViewController2 editor(home.services());
    QVERIFY(editor.setStringCount(6));
    editor.viewWillAppear();
    // The name is one repeated letter so that only its length matters.
    const QString text = QString(typed, QLatin1Char('n'));
    editor.setTxtName(text);
    QCOMPARE(editor.txtName(), text.left(kept));
    // What the editor would save can be tuned to.
    const QVariantMap record = editor.generateData();
    QCOMPARE(record.value("name").toString().size(), kept);
    QVERIFY(Tuning::fromRecord(record).has_value());
}

// The editor is tested without a window, so the test's main function sets up no GUI application.
QTEST_GUILESS_MAIN(TestCustomEditor)
#include "tst_custom_editor.moc"
