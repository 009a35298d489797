// SPDX-License-Identifier: GPL-3.0-or-later
// The progress overlay stays up for its minimum time and its wait, whichever is longer, and
// reports its end once; checked on a scripted clock, and once on the real timer.
#include "ProgressOverlay.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

class TestProgressOverlay : public QObject {
    Q_OBJECT

private slots:
    void staysForTheLongerOfMinimumAndWait_data();
    void staysForTheLongerOfMinimumAndWait();
    void aSecondShowKeepsTheFirstEnd();
    void realTimerHonoursTheMinimum();
};

void TestProgressOverlay::staysForTheLongerOfMinimumAndWait_data()
{
    QTest::addColumn<double>("minShowTime");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<qint64>("hiddenAt");  // ms after the show

    QTest::addRow("minimum outlasts a short wait") << 1.0 << 200 << qint64(1000);
    QTest::addRow("wait outlasts the minimum") << 0.5 << 1500 << qint64(1500);
    QTest::addRow("equal") << 1.0 << 1000 << qint64(1000);
    QTest::addRow("no minimum, no wait") << 0.0 << 0 << qint64(0);
    QTest::addRow("negative minimum counts as none") << -3.0 << 100 << qint64(100);
    QTest::addRow("negative wait counts as none") << 0.25 << -40 << qint64(250);
    QTest::addRow("fraction of a millisecond rounds up") << 0.0005 << 0 << qint64(1);
}

void TestProgressOverlay::staysForTheLongerOfMinimumAndWait()
{
    QFETCH(double, minShowTime);
    QFETCH(int, waitMs);
    QFETCH(qint64, hiddenAt);

    qint64 now = 5000;
    ProgressOverlay overlay([&now] { return now; }, nullptr);
    overlay.setMinShowTime(minShowTime);
    QSignalSpy hidden(&overlay, &ProgressOverlay::hidden);
    QSignalSpy shownChanged(&overlay, &ProgressOverlay::shownChanged);

    overlay.showWhileWaiting(waitMs);
    QVERIFY(overlay.shown());
    if (hiddenAt > 0) {
        now += hiddenAt - 1;
        overlay.checkEnd();  // the timer firing early finds time left
        QVERIFY(overlay.shown());
        QCOMPARE(overlay.remainingMs(), qint64(1));
        now += 1;
    }
    overlay.checkEnd();
    QVERIFY(!overlay.shown());
    QCOMPARE(hidden.size(), 1);
    QCOMPARE(shownChanged.size(), 2);
    overlay.checkEnd();  // a late timer changes nothing
    QCOMPARE(hidden.size(), 1);
}

void TestProgressOverlay::aSecondShowKeepsTheFirstEnd()
{
    qint64 now = 0;
    ProgressOverlay overlay([&now] { return now; }, nullptr);
    overlay.setMinShowTime(1.0);
    overlay.showWhileWaiting(0);
    now = 600;
    overlay.showWhileWaiting(5000);
    now = 1000;
    overlay.checkEnd();
    QVERIFY(!overlay.shown());
    // Once hidden it can be shown again, with a fresh end.
    overlay.showWhileWaiting(0);
    now = 1999;
    overlay.checkEnd();
    QVERIFY(overlay.shown());
}

void TestProgressOverlay::realTimerHonoursTheMinimum()
{
    ProgressOverlay overlay;
    overlay.setMinShowTime(0.3);
    QSignalSpy hidden(&overlay, &ProgressOverlay::hidden);
    QElapsedTimer clock;
    clock.start();
    overlay.showWhileWaiting(100);
    QVERIFY(hidden.wait(10000));
    QVERIFY2(clock.elapsed() >= 300, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!overlay.shown());
}

QTEST_GUILESS_MAIN(TestProgressOverlay)
#include "tst_progressoverlay.moc"
