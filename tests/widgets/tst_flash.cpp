// SPDX-License-Identifier: GPL-3.0-or-later
// Flashes of the string widget and the glowing label: each flash ends its own hold, so a
// repeated tap never lengthens the glow; a widget gone before its flash ends is left alone.
#include "QELGlowingLabel.h"
#include "QELStringLabel.h"
#include "WidgetFakes.h"

#include <QTest>

#include <memory>

namespace {

struct Flash {
    int at;  // ms
    int seconds1000;  // the flash's length in ms
};
// Glow at a moment: the alpha the widget asks its view for.
struct Check {
    int at;
    qreal glow;
};

}  // namespace

Q_DECLARE_METATYPE(QList<Flash>)
Q_DECLARE_METATYPE(QList<Check>)

class TestFlash : public QObject {
    Q_OBJECT

private slots:
    void eachFlashEndsItsOwnHold_data()
    {
        QTest::addColumn<bool>("stringWidget");
        QTest::addColumn<QList<Flash>>("flashes");
        QTest::addColumn<QList<Check>>("checks");
        for (bool stringWidget : {true, false}) {
            const char* who = stringWidget ? "string" : "note";
            QTest::addRow("%s: one flash of 1 s", who)
                << stringWidget << QList<Flash>{{0, 1000}}
                << QList<Check>{{0, 1.0}, {999, 1.0}, {1000, 0.0}, {3000, 0.0}};
            // The second tap relights nothing and does not move the first one's end.
            QTest::addRow("%s: a second tap half-way", who)
                << stringWidget << QList<Flash>{{0, 1000}, {500, 1000}}
                << QList<Check>{{999, 1.0}, {1000, 0.0}, {1499, 0.0}, {1500, 0.0}};
            QTest::addRow("%s: taps every 300 ms", who)
                << stringWidget << QList<Flash>{{0, 1000}, {300, 1000}, {600, 1000}, {900, 1000}}
                << QList<Check>{{950, 1.0}, {1000, 0.0}, {1950, 0.0}};
            // A tap after the glow went out lights it for its own second.
            QTest::addRow("%s: a tap after the end", who)
                << stringWidget << QList<Flash>{{0, 1000}, {1200, 1000}}
                << QList<Check>{{1100, 0.0}, {1200, 1.0}, {2199, 1.0}, {2200, 0.0}};
            // A shorter flash inside a longer one ends at its own time.
            QTest::addRow("%s: a short flash inside a long one", who)
                << stringWidget << QList<Flash>{{0, 2000}, {100, 200}}
                << QList<Check>{{299, 1.0}, {300, 0.0}, {2000, 0.0}};
            QTest::addRow("%s: a zero-length flash", who)
                << stringWidget << QList<Flash>{{0, 0}} << QList<Check>{{0, 0.0}};
        }
    }
    void eachFlashEndsItsOwnHold()
    {
        QFETCH(bool, stringWidget);
        QFETCH(QList<Flash>, flashes);
        QFETCH(QList<Check>, checks);
        ManualTimers timers;
        WidgetServices services;
        services.callLater = timers.callLater();
        std::unique_ptr<QELStringLabel> string;
        std::unique_ptr<QELGlowingLabel> note;
        if (stringWidget)
            string = std::make_unique<QELStringLabel>(QPointF(35, 0), QStringLiteral("E"), 1,
                                                      false, 2, 5, nullptr, &services);
        else
            note = std::make_unique<QELGlowingLabel>(QPointF(10, 20), QStringLiteral("4"),
                                                     nullptr, &services);
        auto glow = [&] { return string ? string->glowAlpha() : note->glowAlpha(); };

        // Flashes and checks in time order; a flash and a check at the same moment: the flash
        // first.
        int f = 0;
        for (const Check& check : checks) {
            for (; f < flashes.size() && flashes[f].at <= check.at; ++f) {
                timers.advanceTo(flashes[f].at);
                const double seconds = flashes[f].seconds1000 / 1000.0;
                string ? string->flash(seconds) : note->flash(seconds);
            }
            timers.advanceTo(check.at);
            QVERIFY2(qFuzzyCompare(glow() + 1.0, check.glow + 1.0),
                     qPrintable(QStringLiteral("at %1 ms the glow is %2, expected %3")
                                    .arg(check.at).arg(glow()).arg(check.glow)));
        }
    }

    // The widget goes before its flash ends: the end finds nothing to touch.
    void flashOutlivedByNothing()
    {
        ManualTimers timers;
        WidgetServices services;
        services.callLater = timers.callLater();
        auto label = std::make_unique<QELStringLabel>(QPointF(35, 0), QStringLiteral("E"), 1,
                                                      false, 2, 5, nullptr, &services);
        label->flash(1.0);
        label.reset();
        timers.advanceTo(2000);
        QCOMPARE(timers.now(), 2000);
    }

    // Without a stand-in the flash ends on a real timer.
    void flashEndsOnTheEventLoop()
    {
        QELGlowingLabel note(QPointF(10, 20), QStringLiteral("4"));
        note.flash(0.02);
        QCOMPARE(note.glowAlpha(), 1.0);
        QTRY_COMPARE(note.glowAlpha(), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestFlash)
#include "tst_flash.moc"
