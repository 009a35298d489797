// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner controller against stand-ins: the tick's note display and the input-route switch.
#include "ControllerRig.h"

#include <QtTest>

class TestViewController : public QObject {
    Q_OBJECT

private slots:
    void noteImages_data();
    void noteImages();
    void needleAndHighlightEdges_data();
    void needleAndHighlightEdges();
    void unclassifiedReadingLeavesTheDisplay_data();
    void unclassifiedReadingLeavesTheDisplay();
    void displayPublishesOnlyChanges();
    void oneTickMovesDisplayAndMeter();
    void routeNames_data();
    void routeNames();
    void firstTickSwitchesUnconditionally();
};

void TestViewController::noteImages_data()
{
    QTest::addColumn<int>("note");
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("noteImage");
    QTest::addColumn<QString>("sharpImage");
    QTest::addColumn<QString>("diffImage");
    // The diff image number is band + 4, shown as two digits. The note letter is g at band 0, y at
    // ±1 and r at ±2 or ±3. The sharp image is d for natural notes and otherwise takes the note's
    // colour.
    QTest::addRow("C# band +3") << 2 << 3 << "note_c_r.png" << "note_sharp_r.png" << "diff_07.png";
    QTest::addRow("E band -1") << 5 << -1 << "note_e_y.png" << "note_sharp_d.png" << "diff_03.png";
    QTest::addRow("F# band -2") << 7 << -2 << "note_f_r.png" << "note_sharp_r.png" << "diff_02.png";
    QTest::addRow("A# band +1") << 11 << 1 << "note_a_y.png" << "note_sharp_y.png" << "diff_05.png";
    QTest::addRow("B band -3") << 12 << -3 << "note_b_r.png" << "note_sharp_d.png" << "diff_01.png";
    QTest::addRow("G# in tune") << 9 << 0 << "note_g_g.png" << "note_sharp_g.png" << "diff_04.png";
    // The rig marks "note_ _g.png" as missing, and for note 0 the expected result is
    // "note_none_r.png".
    QTest::addRow("note 0 has no picture") << 0 << 0 << "note_none_r.png" << "note_sharp_d.png" << "diff_04.png";
}

void TestViewController::noteImages()
{
    QFETCH(int, note);
    QFETCH(int, band);
    QFETCH(QString, noteImage);
    QFETCH(QString, sharpImage);
    QFETCH(QString, diffImage);
    Rig rig;
    rig.missingImages << "note_ _g.png";
    // A reading is note, octave, band, needle position and cents.
    rig.next = reading(note, 3, band, 100, 10.0f);
    QELViewController& vc = rig.showing(standardGuitar());
    vc.runLoop();
    QCOMPARE(vc.noteImage(), noteImage);
    QCOMPARE(vc.sharpImage(), sharpImage);
    QCOMPARE(vc.diffImage(), diffImage);
    QCOMPARE(vc.octaveText(), QStringLiteral("3"));
}

void TestViewController::needleAndHighlightEdges_data()
{
    QTest::addColumn<float>("cents");
    QTest::addColumn<qreal>("needle");
    QTest::addColumn<qreal>("highlight");
    // The needle stays visible up to 25 cents either way, inclusive, and the highlight up to 5.
    // Just past either edge, each goes out.
    QTest::addRow("+25") << 25.0f << 1.0 << 0.0;
    QTest::addRow("+25.01") << 25.01f << 0.0 << 0.0;
    QTest::addRow("-25") << -25.0f << 1.0 << 0.0;
    QTest::addRow("-25.01") << -25.01f << 0.0 << 0.0;
    QTest::addRow("+5") << 5.0f << 1.0 << 1.0;
    QTest::addRow("+5.01") << 5.01f << 1.0 << 0.0;
    QTest::addRow("-5") << -5.0f << 1.0 << 1.0;
    QTest::addRow("-5.01") << -5.01f << 1.0 << 0.0;
}

void TestViewController::needleAndHighlightEdges()
{
    QFETCH(float, cents);
    QFETCH(qreal, needle);
    QFETCH(qreal, highlight);
    Rig rig;
    rig.next = reading(10, 2, 0, 270, cents);
    QELViewController& vc = rig.showing(standardGuitar());
    vc.runLoop();
    QCOMPARE(vc.needleOpacity(), needle);
    QCOMPARE(vc.highlightOpacity(), highlight);
    // The centre is the position plus 8 (270 → 278) whatever the cents.
    QCOMPARE(vc.needleCenterX(), 278.0);
}

// The screen redraws on displayChanged: a tick that reads as the one before must not send it,
// and a change of any one shown value must.
void TestViewController::displayPublishesOnlyChanges()
{
    Rig rig;
    QELViewController& vc = rig.showing(standardGuitar());
    QSignalSpy display(&vc, &QELViewController::displayChanged);
    const struct {
        TuningResult reading;
        int sent;  // displayChanged signals expected
    } ticks[] = {
        {reading(10, 2, 0, 150, 1.0f), 1},   // the first note
        {reading(10, 2, 0, 150, 1.0f), 0},   // the same again
        {reading(10, 2, 0, 150, 2.0f), 0},   // other cents, shown the same
        {reading(10, 2, 0, 151, 2.0f), 1},   // the needle moves
        {reading(10, 2, 0, 151, 7.0f), 1},   // the highlight goes out
        {reading(10, 2, 1, 151, 7.0f), 1},   // another band
        {reading(10, 3, 1, 151, 7.0f), 1},   // another octave
        {reading(11, 3, 1, 151, 7.0f), 1},   // another note
        {reading(11, 3, 1, 151, 30.0f), 1},  // the needle hides
        {reading(13, 3, 1, 151, 30.0f), 0},  // no note: the display stays
    };
    for (const auto& tick : ticks) {
        // The spy is cleared each tick so the count covers that tick alone.
        display.clear();
        rig.next = tick.reading;
        vc.runLoop();
        QCOMPARE(display.count(), tick.sent);
    }
}

// The meter has no timer of its own on the tuner screen: the controller's tick moves it with
// the reading, so both reach the screen in one frame.
void TestViewController::oneTickMovesDisplayAndMeter()
{
    struct Level final : LevelSource {
        float averagePower() const override { return 0.1f; }
    } level;
    WidgetServices services;
    services.levels = &level;
    // The level source is installed before the Rig builds the meter and is cleared at the end so
    // other tests do not see it.
    WidgetServices::setShared(services);
    Rig rig;
    // Only this test runs the controller's own timer.
    rig.startTimer = true;
    rig.next = reading(10, 2, 0, 150, 1.0f);
    QELViewController& vc = rig.showing(standardGuitar());
    QELMetarView* meter = vc.viewInputMeter();
    QVERIFY(!meter->isTimerActive());
    QSignalSpy display(&vc, &QELViewController::displayChanged);
    QSignalSpy leds(meter, &QELMetarView::ledsChanged);
    // The test waits up to one second for the first meter update, which comes from the
    // controller's tick.
    QVERIFY(leds.wait(1000));
    QCOMPARE(display.count(), 1);  // sent in the same tick, before the meter's
    // At level 0.1, LED 4 is lit and LED 5 is dark.
    QCOMPARE(meter->ledOpacity(4), 1.0);
    QCOMPARE(meter->ledOpacity(5), 0.0);
    WidgetServices::setShared({});
}

void TestViewController::unclassifiedReadingLeavesTheDisplay_data()
{
    QTest::addColumn<int>("note");
    QTest::addColumn<int>("band");
    QTest::addRow("note 13") << 13 << 0;
    QTest::addRow("note -1") << -1 << 0;
    QTest::addRow("band +4") << 10 << 4;
    QTest::addRow("band -4") << 10 << -4;
}

void TestViewController::unclassifiedReadingLeavesTheDisplay()
{
    QFETCH(int, note);
    QFETCH(int, band);
    Rig rig;
    QELViewController& vc = rig.showing(standardGuitar());
    // A classified first reading sets the display: E at band 1, with position 180 giving centre
    // 188.
    rig.next = reading(5, 2, 1, 180, 12.0f);
    vc.runLoop();
    QSignalSpy display(&vc, &QELViewController::displayChanged);
    // The poll count before the unclassified tick is kept so the next poll can be checked.
    const int polls = rig.route.polls;
    // Notes 13 and −1 are not notes, and bands ±4 are outside the bands. Note 10 with octave 2 is
    // still A2, so 210 lights beside 205 from the E2 tick.
    rig.next = reading(note, 2, band, 40, 30.0f);
    vc.runLoop();
    QCOMPARE(rig.route.polls, polls + 1);  // the route is still polled
    QCOMPARE(display.count(), 0);
    // Each value is still the one from the first reading.
    QCOMPARE(vc.noteImage(), QStringLiteral("note_e_y.png"));
    QCOMPARE(vc.diffImage(), QStringLiteral("diff_05.png"));
    QCOMPARE(vc.octaveText(), QStringLiteral("2"));
    QCOMPARE(vc.needleOpacity(), 1.0);
    QCOMPARE(vc.needleCenterX(), 188.0);
    if (band != 0)  // a classified note beyond the band still lights its string
        QCOMPARE(rig.litTags(), (QList<int>{205, 210}));
}

void TestViewController::routeNames_data()
{
    QTest::addColumn<bool>("hasRoute");
    QTest::addColumn<bool>("routeInstrument");
    QTest::addColumn<bool>("instrument");
    QTest::addRow("microphone") << true << false << false;
    QTest::addRow("instrument") << true << true << true;
    // With no route, the controller treats the input as an instrument.
    QTest::addRow("no route: instrument") << false << false << true;
}

void TestViewController::routeNames()
{
    QFETCH(bool, hasRoute);
    QFETCH(bool, routeInstrument);
    QFETCH(bool, instrument);
    Rig rig;
    rig.route.instrument = routeInstrument;
    rig.hasRoute = hasRoute;
    QELViewController& vc = rig.showing(standardGuitar());
    vc.runLoop();
    QCOMPARE(vc.flagIsInput(), instrument);
    // The threshold is 115 for an instrument and 172 for the microphone.
    QCOMPARE(rig.pitch.threshold, instrument ? 115 : 172);
    QCOMPARE(vc.inputTypeImage(), instrument ? QStringLiteral("input-type-mic.png")
                                             : QStringLiteral("input-type-input.png"));
    QCOMPARE(vc.inputLineX(), instrument ? 149.0 : 180.0);
    QCOMPARE(vc.inputLineOpacity(), instrument ? 1.0 : 0.0);
    // One tick logs exactly one input entry.
    QCOMPARE(rig.usage.named("Input_").size(), 1);
    QCOMPARE(rig.usage.named("Input_").first(),
             instrument ? QStringLiteral("Input_Plugin") : QStringLiteral("Input_Mic"));
}

void TestViewController::firstTickSwitchesUnconditionally()
{
    Rig rig;  // microphone route, and the controller starts on the microphone
    QELViewController& vc = rig.showing(standardGuitar());
    QVERIFY(!vc.flagIsInput());
    // No threshold has been set before the first tick.
    QVERIFY(rig.pitch.thresholds.isEmpty());
    vc.runLoop();
    QCOMPARE(rig.usage.named("Input_"), QStringList{"Input_Mic"});
    // The first tick applies the microphone route and its threshold even though the controller
    // already starts on the microphone.
    QCOMPARE(rig.pitch.thresholds, QList<int>{172});
    vc.runLoop();
    vc.runLoop();
    QCOMPARE(rig.usage.named("Input_").size(), 1);  // later ticks switch only on change
    rig.route.instrument = true;
    // Two ticks after the route changes log only one more switch.
    vc.runLoop();
    vc.runLoop();
    QCOMPARE(rig.usage.named("Input_"), (QStringList{"Input_Mic", "Input_Plugin"}));
    QCOMPARE(rig.pitch.thresholds, (QList<int>{172, 115}));
}

QTEST_MAIN(TestViewController)
#include "tst_viewcontroller.moc"
