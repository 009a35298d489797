// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the screen awake, against a private session bus and the stand-in services: which
// service is asked, with what, and that what was granted is withdrawn with its own cookie or
// handle, also when the answer arrives after the release. And the window doing it while it
// listens.
#include "PrivateBus.h"
#include "ScreenSaverInhibitor.h"

#include <QRegularExpression>
#include <QSignalSpy>

namespace {

const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kAppId = QStringLiteral("org.tavrin.TavrinTuner");

// "... -> RESULT" of a granting call.
QString granted(const QString& line)
{
    const int arrow = line.indexOf(QLatin1String(" -> "));
    return arrow < 0 ? QString() : line.mid(arrow + 4);
}

} // namespace

class TestScreenAwake : public QObject {
    Q_OBJECT

private slots:
    void inhibitAndRelease_data();
    void inhibitAndRelease();
    void noBusDoesNothing();
    void theWindowKeepsTheScreenAwake();
};

void TestScreenAwake::inhibitAndRelease_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("releaseWhileAnswering");  // released after the call, before its answer
    QTest::addColumn<int>("via");
    QTest::addColumn<QString>("askPattern");
    QTest::addColumn<QString>("releasePattern");  // %1: what was granted

    const QString ssAsk = QStringLiteral("^org\\.freedesktop\\.ScreenSaver\\.Inhibit /org/freedesktop/ScreenSaver "
                                         "org\\.tavrin\\.TavrinTuner\\|Tuning -> \\d+$");
    const QString ssRelease = QStringLiteral("org.freedesktop.ScreenSaver.UnInhibit /org/freedesktop/ScreenSaver %1");
    const QString portalAsk = QStringLiteral("^org\\.freedesktop\\.portal\\.Inhibit\\.Inhibit /org/freedesktop/portal/desktop "
                                             "\\|8\\|\\{reason=Tuning\\} -> /\\S+$");
    const QString portalRelease = QStringLiteral("org.freedesktop.portal.Request.Close %1");
    const int viaSs = int(ScreenSaverInhibitor::Via::ScreenSaver);
    const int viaPortal = int(ScreenSaverInhibitor::Via::Portal);

    QTest::addRow("screensaver service only") << QStringList{kScreenSaver} << 0 << false << viaSs << ssAsk << ssRelease;
    QTest::addRow("portal preferred") << QStringList{kPortal, kScreenSaver} << 0 << false << viaPortal << portalAsk << portalRelease;
    QTest::addRow("released before the answer") << QStringList{kScreenSaver} << 300 << true << viaSs << ssAsk << ssRelease;
    QTest::addRow("portal released before the answer") << QStringList{kPortal} << 300 << true << viaPortal << portalAsk << portalRelease;
    QTest::addRow("neither service") << QStringList{} << 0 << false << int(ScreenSaverInhibitor::Via::None) << QString() << QString();
}

void TestScreenAwake::inhibitAndRelease()
{
    QFETCH(QStringList, names);
    QFETCH(int, delayMs);
    QFETCH(bool, releaseWhileAnswering);
    QFETCH(int, via);
    QFETCH(QString, askPattern);
    QFETCH(QString, releasePattern);

    PrivateBus bus;
    QVERIFY2(!bus.address().isEmpty(), "dbus-daemon did not start");
    QVERIFY(bus.startStandIn(names, delayMs));

    {
        ScreenSaverInhibitor inhibitor(kAppId, bus.address());
        QSignalSpy changes(&inhibitor, &ScreenSaverInhibitor::inhibitedChanged);
        inhibitor.inhibit(QStringLiteral("Tuning"));
        inhibitor.inhibit(QStringLiteral("Tuning"));  // asked once only
        if (releaseWhileAnswering) {
            // Asked (after the refusal of a missing portal, on the event loop); the answer
            // takes 300 ms.
            QTRY_COMPARE_WITH_TIMEOUT(bus.calls(1, 10).size(), 1, 5000);
            QVERIFY(!inhibitor.isInhibited());
        } else {
            if (via == int(ScreenSaverInhibitor::Via::None)) {
                // The refusals arrive; nothing is held.
                QTest::qWait(200);
                QVERIFY(!inhibitor.isInhibited());
            } else {
                QVERIFY(changes.wait(5000));
                QCOMPARE(int(inhibitor.via()), via);
            }
        }
        inhibitor.release();
        QVERIFY(!inhibitor.isInhibited());
    }

    if (askPattern.isEmpty()) {
        // The stand-in owns nothing: both requests were refused by the bus before reaching it.
        QCOMPARE(bus.calls(0, 200), QStringList());
        return;
    }
    const QStringList calls = bus.calls(2);
    QCOMPARE(calls.size(), 2);
    QVERIFY2(QRegularExpression(askPattern).match(calls.at(0)).hasMatch(), qPrintable(calls.at(0)));
    QCOMPARE(calls.at(1), releasePattern.arg(granted(calls.at(0))));
}

void TestScreenAwake::noBusDoesNothing()
{
    ScreenSaverInhibitor inhibitor(kAppId, QStringLiteral("unix:path=/nonexistent/tavrin-bus"));
    inhibitor.inhibit(QStringLiteral("Tuning"));
    QVERIFY(!inhibitor.isInhibited());
    inhibitor.release();
    QCOMPARE(int(inhibitor.via()), int(ScreenSaverInhibitor::Via::None));
}

void TestScreenAwake::theWindowKeepsTheScreenAwake()
{
#ifndef TAVRIN_TUNER_EXE
    QSKIP("the window is not built");
#else
    PrivateBus bus;
    QVERIFY2(!bus.address().isEmpty(), "dbus-daemon did not start");
    QVERIFY(bus.startStandIn({kScreenSaver}));
    QTemporaryDir home;
    QProcess tuner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    tuner.setProcessEnvironment(env);
    tuner.start(QStringLiteral(TAVRIN_TUNER_EXE), {QStringLiteral("--home"), home.path(), QStringLiteral("--after"), QStringLiteral("1"),
                                                   QStringLiteral("--screenshot"), home.filePath(QStringLiteral("shot.png"))});
    QVERIFY(tuner.waitForStarted());
    // While the window runs and listens, the screen is kept awake...
    const QStringList asked = bus.calls(1, 20000);
    QVERIFY(!asked.isEmpty());
    QCOMPARE(tuner.state(), QProcess::Running);
    QVERIFY2(asked.at(0).startsWith(QLatin1String("org.freedesktop.ScreenSaver.Inhibit /org/freedesktop/ScreenSaver org.tavrin.TavrinTuner|")),
             qPrintable(asked.at(0)));
    // ...and released with the same cookie when it closes.
    QVERIFY(tuner.waitForFinished(30000));
    QCOMPARE(tuner.exitCode(), 0);
    const QStringList calls = bus.calls(2);
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(1), QStringLiteral("org.freedesktop.ScreenSaver.UnInhibit /org/freedesktop/ScreenSaver ") + granted(calls.at(0)));
#endif
}

QTEST_GUILESS_MAIN(TestScreenAwake)
#include "tst_screenawake.moc"
