// SPDX-License-Identifier: GPL-3.0-or-later
// The widgets' behaviour without a screen: string labels (names, sounds and their lifetime,
// the glow hold), the strum view's zones and crossings, the glowing label, the level meter.
#include "QELGlowingLabel.h"
#include "QELMetarView.h"
#include "QELStrInteractView.h"
#include "QELStringLabel.h"
#include "SoundPlayer.h"
#include "WidgetFakes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

// A machine without audio devices: nothing opens.
class NoDevices final : public AudioDriver {
public:
    // Reports no devices and ignores rescans, so a SoundPlayer built on this driver has nothing to
    // play through.
    QList<AudioDeviceInfo> devices() const override { return {}; }
    void rescan() override {}
    // Writes the message through `error` without checking it, so callers must pass a valid
    // pointer. Returning no stream makes every playback start fail.
    std::unique_ptr<AudioStream> open(int, int, AudioBlockCallback, void*, QString* error) override
    {
        *error = QStringLiteral("no output device");
        return nullptr;
    }
};

using Opacities = std::array<qreal, QELMetarView::kLeds>;
// Registering the array type lets QTest data columns and QFETCH carry a whole table of LED
// opacities per row.
Q_DECLARE_METATYPE(Opacities)

class TestWidgets : public QObject {
    Q_OBJECT

private:
    // The level source every label and meter reads; tests set `level` directly to drive glow, blur
    // and LEDs.
    FakeLevel m_level;
    // Created fresh in init and deleted in cleanup, so each test starts with an empty call log.
    FakePlayer* m_player = nullptr;
    // Handed to widgets by pointer, so it must outlive every label a test creates.
    WidgetServices m_services;

    // Letters and sounds are looked up by name in a fixed folder: "<name>" -> "/sounds/<name>",
    // except the names listed as missing.
    QStringList m_missingSounds;

    // With `this` as parent the label is a QObject child, so a QPointer can watch it being
    // deleted; without a parent the caller owns it, as the unique_ptr tests do.
    QELStringLabel* makeLabel(int octave, int noteNumber, QObject* parent = nullptr)
    {
        return new QELStringLabel(QPointF(35, 0), QStringLiteral("E"), 1, false, octave, noteNumber,
                                  parent, &m_services);
    }

    // Delivers pending deleteLater events at once, so a test can check whether a removed label was
    // destroyed without running an event loop.
    static void drainDeferredDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    // Runs before every test function and every data row, so settings made by one row never leak
    // into the next.
    void init()
    {
        m_level.level = 0.0f;
        m_missingSounds.clear();
        m_player = new FakePlayer;
        // Cleared before refilling so no hook from an earlier test survives.
        m_services = {};
        m_services.levels = &m_level;
        m_services.player = m_player;
        // The lambda reads m_missingSounds at call time, so names a row adds after init still
        // count. A missing name yields an empty path.
        m_services.resolveSound = [this](const QString& name) {
            return m_missingSounds.contains(name) ? QString() : QStringLiteral("/sounds/") + name;
        };
    }
    // The player goes after each test; widgets parented to `this` that are still waiting on it are
    // not cleaned up here.
    void cleanup() { delete m_player; }

    // The expected file is the octave digits followed by the note number, and the tag is the same
    // digits read as an integer. For example, octave 2 with note 5 gives "205.mp3" and tag 205,
    // while octave 0 with note 2 gives "02.mp3" and tag 2.
    void stringLabelShowsItsNote_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<bool>("sharp");
        QTest::addColumn<int>("octave");
        QTest::addColumn<int>("noteNumber");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<int>("tag");
        QTest::addRow("E2") << "E" << false << 2 << 5 << "205.mp3" << 205;
        QTest::addRow("C#0 gets a leading 0") << "C" << true << 0 << 2 << "02.mp3" << 2;
        QTest::addRow("B0 with a two-digit note") << "B" << false << 0 << 12 << "012.mp3" << 12;
        QTest::addRow("A#4") << "A" << true << 4 << 11 << "411.mp3" << 411;
    }
    void stringLabelShowsItsNote()
    {
        QFETCH(QString, letter);
        QFETCH(bool, sharp);
        QFETCH(int, octave);
        QFETCH(int, noteNumber);
        QFETCH(QString, sound);
        QFETCH(int, tag);
        // String number 3 shows up as the zero-padded picture name "string_03.png".
        QELStringLabel label(QPointF(69, 0), letter, 3, sharp, octave, noteNumber, nullptr, &m_services);
        QCOMPARE(label.soundFile(), sound);
        QCOMPARE(label.noteText(), letter);
        QCOMPARE(label.hasSharp(), sharp);
        QCOMPARE(label.octText(), QString::number(octave));
        QCOMPARE(label.tag(), tag);
        QCOMPARE(label.stringImage(), QStringLiteral("string_03.png"));
        // The given x is the string picture's left edge, 7 points into the widget.
        QCOMPARE(label.frame(), QRectF(62, 0, 28, 96));
        QCOMPARE(label.glowAlpha(), 0.0);
        QCOMPARE(label.blurAlpha(), 0.0);
    }

    // A tap hands the resolved path to the player at volume 0.5, lights the glow until
    // flashcallback, and counts one unfinished playback until the player reports its end.
    void tapPlaysTheSoundAtHalfVolumeAndFlashes()
    {
        std::unique_ptr<QELStringLabel> label(makeLabel(2, 5));
        label->tapped();
        QCOMPARE(m_player->calls.size(), 1);
        QCOMPARE(m_player->calls[0].first, QStringLiteral("/sounds/205.mp3"));
        QCOMPARE(m_player->calls[0].second, 0.5f);
        QCOMPARE(label->glowAlpha(), 1.0);
        QCOMPARE(label->playingCount(), 1);
        label->flashcallback();
        QCOMPARE(label->glowAlpha(), 0.0);
        m_player->finish(1);
        QCOMPARE(label->playingCount(), 0);
    }

    // Through the platform's player and the shipped sounds: the widget finds its file and is
    // let go when the player reports the end, here a failed start on a machine without sound.
    void platformPlayerEndsThePlayback()
    {
        NoDevices driver;
        SoundPlayer soundPlayer(&driver);
        SoundPlayerAdapter<SoundPlayer> player(&soundPlayer);
        WidgetServices services;
        services.levels = &m_level;
        services.player = &player;
        // Checks that the shipped sound is found; without it the tap would start nothing and the
        // test would not exercise the file lookup.
        QVERIFY(!defaultSoundPath(QStringLiteral("205.mp3")).isEmpty());
        QPointer<QELStringLabel> label =
            new QELStringLabel(QPointF(35, 0), QStringLiteral("E"), 1, false, 2, 5, this, &services);
        label->tapped();
        QCOMPARE(label->playingCount(), 1);
        label->removeFromSuperview();
        // QTRY_VERIFY spins the event loop, which lets the failed start be reported and the
        // deferred delete run.
        QTRY_VERIFY(label.isNull());
    }

    void flashEndsAfterTheGivenTime()
    {
        std::unique_ptr<QELStringLabel> label(makeLabel(2, 5));
        // The duration is in seconds. QTRY_COMPARE keeps polling the event loop until the 50 ms
        // timer clears the glow.
        label->flash(0.05);
        QCOMPARE(label->glowAlpha(), 1.0);
        QTRY_COMPARE(label->glowAlpha(), 0.0);
    }

    // A removed widget lives until its sound has played to its end; without a sound (missing,
    // refused, failed) nothing holds it.
    void removedWidgetOutlivesItsSound_data()
    {
        // `held` is the expected outcome: whether the label survives removal until its sound ends.
        QTest::addColumn<bool>("missing");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("held");
        QTest::addRow("playing") << false << false << true;
        QTest::addRow("missing sound") << true << false << false;
        QTest::addRow("refused by the player") << false << true << false;
    }
    void removedWidgetOutlivesItsSound()
    {
        QFETCH(bool, missing);
        QFETCH(bool, refused);
        QFETCH(bool, held);
        // Listing the name makes resolveSound return an empty path, so the player is never called.
        if (missing)
            m_missingSounds << QStringLiteral("205.mp3");
        m_player->refuse = refused;
        QPointer<QELStringLabel> label = makeLabel(2, 5, this);
        label->tapped();
        QCOMPARE(label->glowAlpha(), 1.0);  // the flash happens whatever the sound did
        QCOMPARE(m_player->calls.size(), missing ? 0 : 1);
        label->removeFromSuperview();
        QVERIFY(!label->inSuperview());
        drainDeferredDeletes();
        // Only a label with a pending playback stays alive after the deferred deletes are drained.
        QCOMPARE(!label.isNull(), held);
        if (!held)
            return;
        m_player->finish(99);  // another widget's playback
        drainDeferredDeletes();
        QVERIFY(label);
        m_player->finish(1, false);
        drainDeferredDeletes();
        QVERIFY(label.isNull());
    }

    // Two taps start playbacks 1 and 2. Ending only the first still leaves one pending, so the
    // label is released only after the second.
    void twoPlaybacksHoldUntilBothEnd()
    {
        QPointer<QELStringLabel> label = makeLabel(2, 5, this);
        label->tapped();
        label->tapped();
        label->removeFromSuperview();
        m_player->finish(1);
        drainDeferredDeletes();
        QVERIFY(label);
        m_player->finish(2);
        drainDeferredDeletes();
        QVERIFY(label.isNull());
    }

    // Fed every 0.1 s the string stays lit; the glow and the blur go out together on the
    // fifth hold tick (0.5 s) after the last feed.
    void glowHoldsHalfASecondAfterTheLastFeed()
    {
        std::unique_ptr<QELStringLabel> label(makeLabel(2, 10));
        // A level of 0.05 is expected to give a blur of 0.4, i.e. eight times the level.
        m_level.level = 0.05f;
        // Each feed restarts the hold, so twenty feed-and-tick rounds never let the string go
        // dark.
        for (int i = 0; i < 20; ++i) {
            label->feedLight();
            label->feedTimerProc();
            QVERIFY(label->isHighlight());
        }
        QCOMPARE(label->glowAlpha(), 1.0);
        QVERIFY(std::abs(label->blurAlpha() - 0.4) < 1e-6);  // 8 x the input level
        QCOMPARE(label->blurFadeMs(), 0);
        // The last feed at 0.1 sets the blur to 0.8; it then holds through four ticks and drops on
        // the fifth.
        m_level.level = 0.1f;
        label->feedLight();
        for (int tick = 1; tick <= 4; ++tick) {
            label->feedTimerProc();
            QVERIFY2(label->isHighlight(), qPrintable(QString("tick %1").arg(tick)));
            QVERIFY(std::abs(label->blurAlpha() - 0.8) < 1e-6);
        }
        label->feedTimerProc();
        QVERIFY(!label->isHighlight());
        QCOMPARE(label->glowAlpha(), 0.0);
        QCOMPARE(label->blurAlpha(), 0.0);
        // While lit the fade time is 0 so the blur tracks the level at once; after the hold it is
        // kBlurFadeMs so a view fades the blur out.
        QCOMPARE(label->blurFadeMs(), QELStringLabel::kBlurFadeMs);
        QVERIFY(!label->isHoldTimerActive());
        // A loud input saturates the blur rather than overflowing it.
        m_level.level = 0.5f;
        label->feedLight();
        // 0.5 × 8 would be 4, but the blur stays at 1.0.
        QCOMPARE(label->blurAlpha(), 1.0);
    }

    // Here nothing calls feedTimerProc, so the label's own timer must tick the hold down and then
    // stop itself.
    void holdTimerRunsByItself()
    {
        std::unique_ptr<QELStringLabel> label(makeLabel(2, 10));
        label->feedLight();
        QVERIFY(label->isHoldTimerActive());
        QTRY_VERIFY(!label->isHighlight());
        QVERIFY(!label->isHoldTimerActive());
    }

    // A feed sets the counter to 30, and each tick takes one off. After 29 ticks the label is
    // still lit; the 30th turns it off.
    void glowingLabelHoldsThreeSeconds()
    {
        QELGlowingLabel label(QPointF(10, 20), QStringLiteral("4"));
        QCOMPARE(label.glowAlpha(), 1.0);  // starts visible
        label.feedLight();
        QCOMPARE(label.counter(), 30);
        for (int tick = 1; tick < 30; ++tick)
            label.feedTimerProc();
        QVERIFY(label.isHighlight());
        label.feedTimerProc();
        QVERIFY(!label.isHighlight());
        QCOMPARE(label.glowAlpha(), 0.0);
        QVERIFY(!label.isHoldTimerActive());
        label.flash();
        QCOMPARE(label.glowAlpha(), 1.0);
        label.flashcallback();
        QCOMPARE(label.glowAlpha(), 0.0);
    }

    // For n strings, zone i spans first + step·i to that plus 28. With six strings, zone 0 is
    // 64..92 and zone 1 is 98..126.
    void zonesPerStringCount_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("step");
        QTest::addRow("4") << 4 << 74 << 50;
        QTest::addRow("5") << 5 << 69 << 40;
        QTest::addRow("6") << 6 << 64 << 34;
        QTest::addRow("7") << 7 << 61 << 30;
        QTest::addRow("8") << 8 << 56 << 27;
    }
    void zonesPerStringCount()
    {
        QFETCH(int, n);
        QFETCH(int, first);
        QFETCH(int, step);
        QELStrInteractView view;
        view.changeStrings(n);
        QCOMPARE(view.length(), n);
        for (int i = 0; i < n; ++i) {
            QCOMPARE(view.leftX(i), first + step * i);
            QCOMPARE(view.rightX(i), first + step * i + 28);
        }
    }

    // A count missing from the table keeps the previous layout. After six, three strings still put
    // zone 2 at 64 + 34·2 = 132.
    void otherCountsKeepTheZones()
    {
        QELStrInteractView view;
        view.changeStrings(6);
        view.changeStrings(3);
        QCOMPARE(view.length(), 3);
        QCOMPARE(view.leftX(2), 132);
        // More strings than the zones hold never reach past them.
        view.changeStrings(12);
        // The string count is capped at kMaxStrings.
        QCOMPARE(view.length(), QELStrInteractView::kMaxStrings);
        RecordingDelegate delegate;
        view.setDelegate(&delegate);
        view.touchesBegan(QPointF(5, 10));
        view.touchesMoved(QPointF(300, 10));
        QVERIFY(delegate.played.isEmpty());
    }

    // Each row: a touch-down, moves, and the strings played, for six strings.
    void touchesOverSixStrings_data()
    {
        QTest::addColumn<QList<qreal>>("xs");  // first: touch-down, the rest: moves
        QTest::addColumn<QList<int>>("played");
        // Edges are exclusive: a touch-down exactly at 64 or 92 plays nothing, while 65 plays
        // string 0. The point 95 lies in the gap between 92 and 98.
        QTest::addRow("down on the left edge") << QList<qreal>{64} << QList<int>{};
        QTest::addRow("down on the right edge") << QList<qreal>{92} << QList<int>{};
        QTest::addRow("down just inside") << QList<qreal>{65} << QList<int>{0};
        QTest::addRow("down between strings") << QList<qreal>{95} << QList<int>{};
        // The 60 stored first is the touch-down, and the loop adds 60 again as the first move,
        // which only records. The moves then cross 64 and 98, entering strings 0 and 1.
        QList<qreal> right{60};
        for (qreal x = 60; x <= 100; x += 1)
            right << x;
        QTest::addRow("drag right 60..100") << right << QList<int>{0, 1};
        // Moving left, a string is entered at its right edge: 126 for string 1, then 92 for string
        // 0.
        QList<qreal> left{130};
        for (qreal x = 130; x >= 80; x -= 1)
            left << x;
        QTest::addRow("drag left 130..80") << left << QList<int>{1, 0};
        // After the recording move at 60, one jump to 100 passes both 64 and 98 yet plays only
        // string 0.
        QTest::addRow("one jump 60 -> 100") << QList<qreal>{60, 60, 100} << QList<int>{0};
        // The touch-down inside string 0 plays it; the move to 100 crosses string 1's left edge
        // (98) but is the first move.
        QTest::addRow("first move only records") << QList<qreal>{80, 100, 140} << QList<int>{0, 2};
    }
    void touchesOverSixStrings()
    {
        QFETCH(QList<qreal>, xs);
        QFETCH(QList<int>, played);
        QELStrInteractView view;
        RecordingDelegate delegate;
        view.setDelegate(&delegate);
        view.changeStrings(6);
        view.touchesBegan(QPointF(xs.first(), 40));
        for (qsizetype i = 1; i < xs.size(); ++i)
            view.touchesMoved(QPointF(xs[i], 40));
        view.touchesEnded();
        QCOMPARE(delegate.played, played);
        // After touchesEnded the remembered point is reset to a null QPointF.
        QCOMPARE(view.lastLocation(), QPointF());
    }

    void endedTouchForgetsThePoint_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::addRow("ended") << false;
        QTest::addRow("cancelled") << true;
    }
    void endedTouchForgetsThePoint()
    {
        QFETCH(bool, cancelled);
        QELStrInteractView view;
        RecordingDelegate delegate;
        view.setDelegate(&delegate);
        view.changeStrings(6);
        // A move without a touch-down still records its point.
        view.touchesMoved(QPointF(60, 40));
        if (cancelled)
            view.touchesCancelled();
        else
            view.touchesEnded();
        // Without the end, this move would cross string 0's left edge.
        view.touchesMoved(QPointF(70, 40));
        QVERIFY(delegate.played.isEmpty());
    }

    // Expected LED opacities by level; rows that list fewer values leave the rest at 0. At -26.02
    // dB (0.05) two LEDs are full and the third half. Exactly -36 dB lights nothing, while -35.99
    // dB lights the first LED at 0.25, so -36 dB is the exclusive floor. Levels above full scale
    // light all nine listed LEDs, and NaN lights none.
    void meterTable_data()
    {
        QTest::addColumn<float>("p");
        QTest::addColumn<Opacities>("expected");
        QTest::addRow("0 dB") << 1.0f << Opacities{1, 1, 1, 1, 1, 1, 1, 1, 1};
        QTest::addRow("-20 dB") << 0.1f << Opacities{1, 1, 1, 1, 0, 0, 0, 0, 0};
        QTest::addRow("-26.02 dB") << 0.05f << Opacities{1, 1, 0.5, 0, 0, 0, 0, 0, 0};
        QTest::addRow("-36 dB") << float(std::pow(10.0, -36.0 / 20)) << Opacities{};
        QTest::addRow("-35.99 dB") << float(std::pow(10.0, -35.99 / 20)) << Opacities{0.25};
        QTest::addRow("-35 dB") << float(std::pow(10.0, -35.0 / 20)) << Opacities{0.25};
        QTest::addRow("-3.5 dB") << float(std::pow(10.0, -3.5 / 20)) << Opacities{1, 1, 1, 1, 1, 1, 1, 1, 0.25};
        QTest::addRow("-37 dB clamps the edge LED") << float(std::pow(10.0, -37.0 / 20)) << Opacities{};
        QTest::addRow("-90 dB") << 3e-5f << Opacities{};
        QTest::addRow("silence") << 0.0f << Opacities{};
        QTest::addRow("above full scale") << 2.0f << Opacities{1, 1, 1, 1, 1, 1, 1, 1, 1};
        QTest::addRow("not a number") << std::numeric_limits<float>::quiet_NaN() << Opacities{};
    }
    void meterTable()
    {
        QFETCH(float, p);
        QFETCH(Opacities, expected);
        QCOMPARE(QELMetarView::opacitiesFor(p), expected);
    }

    void meterFollowsItsLevelSource()
    {
        // The `false` leaves the timer stopped, so the test calls followMeter by hand.
        QELMetarView meter(nullptr, &m_level, false);
        QVERIFY(!meter.isTimerActive());
        QSignalSpy changed(&meter, &QELMetarView::ledsChanged);
        m_level.level = 0.1f;
        meter.followMeter();
        QCOMPARE(changed.count(), 1);
        // At 0.1 the table lights entries 0..3, yet ledOpacity(4) is 1 and ledOpacity(5) is 0, so
        // ledOpacity and ledImage count LEDs from 1.
        QCOMPARE(meter.ledOpacity(4), 1.0);
        QCOMPARE(meter.ledOpacity(5), 0.0);
        meter.followMeter();
        // The spy shows ledsChanged fires only when the opacities differ from the last call.
        QCOMPARE(changed.count(), 1);  // same level, nothing to redraw
        QCOMPARE(QELMetarView::ledImage(5), QStringLiteral("input-led-g.png"));
        QCOMPARE(QELMetarView::ledImage(6), QStringLiteral("input-led-y.png"));
        QCOMPARE(QELMetarView::ledImage(9), QStringLiteral("input-led-r.png"));
        QCOMPARE(QELMetarView::ledFrame(9), QRectF(134.8, -6, 20, 80));

        // With default arguments the timer runs, and QTRY_COMPARE waits for it to poll the new
        // level.
        QELMetarView running(nullptr, &m_level);
        QVERIFY(running.isTimerActive());
        m_level.level = 1.0f;
        QTRY_COMPARE(running.ledOpacity(9), 1.0);
    }

    void defaultSoundPathSearchesTheAssets()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sounds")));
        QFile file(dir.filePath(QStringLiteral("sounds/205.mp3")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Points the asset lookup at a temporary folder holding sounds/205.mp3.
        qputenv("TAVRIN_ASSETS_DIR", dir.path().toUtf8());
        QCOMPARE(defaultSoundPath(QStringLiteral("205.mp3")), QFileInfo(file).absoluteFilePath());
        // A name with a parent-directory part resolves to nothing, even though the file it points
        // at exists.
        QCOMPARE(defaultSoundPath(QStringLiteral("../sounds/205.mp3")), QString());
        QCOMPARE(defaultSoundPath(QStringLiteral("999.mp3")), QString());
        // Unset so the folder, which is deleted with `dir`, does not steer lookups in later tests.
        qunsetenv("TAVRIN_ASSETS_DIR");
    }
};

// Runs under a QCoreApplication, so the widget objects are exercised without any window.
QTEST_GUILESS_MAIN(TestWidgets)
#include "tst_widgets.moc"
