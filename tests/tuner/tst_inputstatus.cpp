// SPDX-License-Identifier: GPL-3.0-or-later
// The input status on the tuner screen: the audio layer's problems become a short text that
// clears when input returns, shown in the note panel beside (never over) the note and needle.
#include "ControllerRig.h"
#include "WindowRig.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Tavrin_TunerPlugin)
Q_IMPORT_QML_PLUGIN(Tavrin_WidgetsPlugin)

namespace {

// The audio layer's own sentences, as it reports them.
const QString kNotFound = QStringLiteral("No audio input device was found.");
// The device names "usb" and "hw:0" appear inside the sentences. The tests only pass these
// sentences on and never parse them.
const QString kNoMatch = QStringLiteral("No audio input device matches \"usb\".");
const QString kCannotOpen = QStringLiteral("The audio input \"hw:0\" cannot be opened: busy");
const QString kStopped = QStringLiteral("The audio input \"hw:0\" stopped; reopening it.");
// As the rows below show, not-found and no-match become "No input device". Cannot-open becomes
// "Input unavailable, retrying" before input has run. Stopped and silent become "Input lost,
// retrying".
const QString kSilent = QStringLiteral("The audio input \"hw:0\" delivers no sound; reopening it.");

// One setInputProblem() call, together with the status expected straight after it and again after
// a tick.
struct Step {
    QString problem;  // empty: the input runs
    bool hasDevice;
    QString shown;    // the status afterwards
};

} // namespace

// Declaring the list type lets QTest store it in a data column.
Q_DECLARE_METATYPE(QList<Step>)

class TestInputStatus : public QObject {
    Q_OBJECT

private slots:
    void problemsBecomeAStatus_data();
    void problemsBecomeAStatus();
    void statusShowsBesideTheNote();
};

void TestInputStatus::problemsBecomeAStatus_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<int>("changes");  // inputStatusChanged signals over all steps

    // The empty string stands both for "no problem" when passed in and for "no status shown" when
    // expected.
    const QString none;
    const QString noDevice = QStringLiteral("No input device");
    const QString lost = QStringLiteral("Input lost, retrying");
    const QString unavailable = QStringLiteral("Input unavailable, retrying");

    QTest::addRow("no device at start") << QList<Step>{{kNotFound, false, noDevice}} << 1;
    QTest::addRow("no device of that name") << QList<Step>{{kNoMatch, false, noDevice}} << 1;
    // The device exists but cannot be opened, so the text says it will retry rather than that no
    // device exists.
    QTest::addRow("device will not open") << QList<Step>{{kCannotOpen, true, unavailable}} << 1;
    // The status starts empty and stays empty, so no signal is emitted: setting an equal status
    // does not count as a change.
    QTest::addRow("input runs: nothing shown") << QList<Step>{{none, true, none}} << 0;
    QTest::addRow("device plugged in later clears")
        << QList<Step>{{kNotFound, false, noDevice}, {none, true, none}} << 2;
    QTest::addRow("running input stops")
        << QList<Step>{{none, true, none}, {kStopped, true, lost}} << 1;
    QTest::addRow("running input goes silent")
        << QList<Step>{{none, true, none}, {kSilent, true, lost}} << 1;
    // Once input has been lost, later silent and cannot-open problems keep "lost". The status
    // never changes again, giving one signal in total.
    QTest::addRow("repeated problems keep one status")
        << QList<Step>{{none, true, none}, {kStopped, true, lost}, {kSilent, true, lost},
                       {kCannotOpen, true, lost}}
        << 1;
    // Four changes: none to lost, lost to none, none to lost, lost to none. The opening empty step
    // changes nothing.
    QTest::addRow("lost, back, lost again")
        << QList<Step>{{none, true, none}, {kStopped, true, lost}, {none, true, none},
                       {kSilent, true, lost}, {none, true, none}}
        << 4;
    // A stop followed by a vanished device moves the status from lost to "No input device", one
    // more change, for 2 in all.
    QTest::addRow("device unplugged while running")
        << QList<Step>{{none, true, none}, {kStopped, true, lost}, {kNotFound, false, noDevice}}
        << 2;
    // The repeated cannot-open adds no signal. The changes run unavailable (1), cleared (2), lost
    // (3). Once input has run, a stop shows "lost" rather than "unavailable".
    QTest::addRow("unavailable until it opens, then lost")
        << QList<Step>{{kCannotOpen, true, unavailable}, {kCannotOpen, true, unavailable},
                       {none, true, none}, {kStopped, true, lost}}
        << 3;
}

void TestInputStatus::problemsBecomeAStatus()
{
    QFETCH(QList<Step>, steps);
    QFETCH(int, changes);
    Rig rig;
    QELViewController& vc = rig.make();
    vc.viewDidLoad();
    QCOMPARE(vc.inputStatus(), QString());
    // The spy is attached after viewDidLoad(), so only changes caused by the steps are counted.
    QSignalSpy spy(&vc, &QELViewController::inputStatusChanged);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        vc.setInputProblem(steps[i].problem, steps[i].hasDevice);
        // QVERIFY2 is used so that a failure reports the step index and the status actually shown.
        QVERIFY2(vc.inputStatus() == steps[i].shown,
                 qPrintable(QStringLiteral("step %1: \"%2\"").arg(i).arg(vc.inputStatus())));
        // The reading carries on under the status: the tick never touches it.
        vc.runLoop();
        QCOMPARE(vc.inputStatus(), steps[i].shown);
    }
    // The count covers the whole sequence, so it also catches signals emitted without a visible
    // change.
    QCOMPARE(spy.count(), changes);
}

void TestInputStatus::statusShowsBesideTheNote()
{
    // The real QML window is used here, because the placement checks need laid-out items.
    WindowFakes fakes;
    const QELAppDelegate::Services s = fakes.services();
    QELAppDelegate delegate(s);
    QVERIFY(delegate.didFinishLaunching(DeviceForm::Phone));
    QQuickWindow* window = delegate.window();
    auto* status = window->findChild<QQuickItem*>("lblInputStatus");
    QVERIFY(status);
    // The status item is hidden while the status is empty.
    QVERIFY(!status->isVisible());

    QELViewController* vc = delegate.viewController();
    // Each status in turn: shown whole in its frame, clear of the note and the needle.
    const QList<Step> steps{{kNotFound, false, QStringLiteral("No input device")},
                            {kCannotOpen, true, QStringLiteral("Input unavailable, retrying")},
                            {QString(), true, QString()},
                            {kStopped, true, QStringLiteral("Input lost, retrying")}};
    for (const Step& step : steps) {
        vc->setInputProblem(step.problem, step.hasDevice);
        // An empty step only clears the status, and the final check below covers the hidden case.
        if (step.shown.isEmpty())
            continue;
        QVERIFY(status->isVisible());
        QCOMPARE(status->property("text").toString(), step.shown);
        // The text's content size must fit the item's size, so none of it is clipped.
        QVERIFY(status->property("contentHeight").toReal() <= status->height());
        QVERIFY(status->property("contentWidth").toReal() <= status->width());
        // The frame and the compared items are all mapped to scene coordinates, so boxes from
        // different parents can be compared.
        const QRectF frame = status->mapRectToScene(status->boundingRect());
        for (const char* name : {"imgPickNote", "imgPickSharp", "lblTuningOct", "imgICTop", "imgICHL"}) {
            auto* item = window->findChild<QQuickItem*>(name);
            QVERIFY2(item, name);
            // The status frame must not meet any of these five items.
            QVERIFY2(!frame.intersects(item->mapRectToScene(item->boundingRect())), name);
        }
    }

    vc->setInputProblem(QString(), true);
    // Clearing the problem after a shown status must hide the item again.
    QVERIFY(!status->isVisible());
}

QTEST_MAIN(TestInputStatus)
#include "tst_inputstatus.moc"
