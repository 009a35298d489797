// SPDX-License-Identifier: GPL-3.0-or-later
// End to end in the real window, offscreen: the tuning button opens the sheet, a tap on
// "Drop D" in the presets and Done close it, and the tuner plays Drop D from now on (its
// strings and its saved selection).
#include "AnalyticsRecorder.h"
#include "AppHome.h"
#include "BaseUtils.h"
#include "DefaultsStore.h"
#include "ImageProvider.h"
#include "NotificationCenter.h"
#include "PlatformServices.h"
#include "QELAppDelegate.h"
#include "QELStringLabel.h"
#include "ScreenLayer.h"
#include "TuningSheetPresenter.h"
#include "UrlOpener.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// The four QML modules are linked statically, so their plugins are imported here to register the
// types the delegate's engine loads into the window.
Q_IMPORT_QML_PLUGIN(Tavrin_TunerPlugin)
Q_IMPORT_QML_PLUGIN(Tavrin_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Tavrin_TuningsPlugin)
Q_IMPORT_QML_PLUGIN(Tavrin_OverlayPlugin)

namespace {

// Always reports 0 Hz and ignores every setting, so no detected pitch moves the tuner while the
// test runs; only the clicks change what it shows.
struct SilentPitch : PitchSource {
    float theFreq() const override { return 0.0f; }
    void setThread(int) override {}
    void setTuningMode(TrackerMode) override {}
    void setPreciseReadings(bool) override {}
};

// A fixed microphone route, not an instrument input, so the controller sees the same route on
// every run.
struct MicRoute : InputRoute {
    bool isInstrument() const override { return false; }
    QString routeName() const override { return QStringLiteral("Built-In Microphone"); }
};

// Every item under `item` in the visual tree (pages made by a StackView have no QObject
// parent there).
void collect(QQuickItem* item, QList<QQuickItem*>* out)
{
    // Pre-order walk: each child is appended before its own descendants, so `out` gets the whole
    // subtree of `item` but never `item` itself.
    for (QQuickItem* child : item->childItems()) {
        out->append(child);
        collect(child, out);
    }
}

// The visible item of that object name (the sheet keeps one page per tab alive).
QQuickItem* visibleItem(QQuickWindow* window, const QString& name)
{
    // Returns the first visible match in that pre-order; hidden pages with the same object name
    // are passed over, and nullptr comes back when none is visible.
    QList<QQuickItem*> all;
    collect(window->contentItem(), &all);
    for (QQuickItem* item : all) {
        if (item->objectName() == name && item->isVisible())
            return item;
    }
    return nullptr;
}

void click(QQuickWindow* window, QQuickItem* item)
{
    // QTest::mouseClick takes window coordinates, so the item's centre is mapped to the scene
    // first; the click lands on whatever is topmost at that point.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

} // namespace

class TestTuningSheetEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void choosingDropDTunesTheTuner();
};

void TestTuningSheetEndToEnd::choosingDropDTunesTheTuner()
{
    // The app's home points at a temporary directory before the standard defaults are opened and
    // prepared; the directory is removed when `home` leaves scope.
    QTemporaryDir home;
    AppHome::setOverride(home.path());
    DefaultsStore& defaults = DefaultsStore::standard();
    BaseUtils::prepareDefaults(defaults);

    SilentPitch pitch;
    MicRoute route;
    StoreTunings tunings;
    DefaultsPreferences prefs(defaults);
    AnalyticsRecorder recorder;
    RecorderUsage usage(recorder);
    NotificationCenter* center = NotificationCenter::defaultCenter();
    CenterNotifications notifications(*center);
    RecordingUrlOpener urls;

    BaseUtilsTuningStore store(BaseUtils::sharedBaseUtils());
    TuningScreenServices screens;
    screens.store = &store;
    screens.notifications = center;
    screens.usage = &usage;
    // The presenter exists before the delegate, so the lambda captures this pointer by reference
    // and looks up the screen layer only when it is called; until the delegate is assigned it
    // passes nullptr to findScreenLayer.
    QELAppDelegate* delegatePtr = nullptr;
    TuningSheetPresenter presenter(screens, [&delegatePtr] {
        return findScreenLayer(delegatePtr ? delegatePtr->window() : nullptr);
    });

    QELAppDelegate::Services services;
    services.recorder = &recorder;
    services.notifications = center;
    services.urlOpener = &urls;
    // No listener starts and startTimer is false, so the controller gets neither readings nor
    // timer ticks during the test.
    services.startListener = [] {};
    services.controller.pitch = &pitch;
    services.controller.route = &route;
    services.controller.tunings = &tunings;
    services.controller.prefs = &prefs;
    services.controller.usage = &usage;
    services.controller.notifications = &notifications;
    services.controller.startTimer = false;
    services.controller.tuningScreens = &presenter;
    services.prepareEngine = [](QQmlApplicationEngine& engine) { ImageProvider::installInto(engine); };
    QELAppDelegate delegate(services);
    delegatePtr = &delegate;
    // Launching with the phone form builds the window and the tuner; the first check shows the
    // prepared defaults select Standard.
    QVERIFY(delegate.didFinishLaunching(DeviceForm::Phone));
    QQuickWindow* window = delegate.window();
    QVERIFY(window);
    QELViewController* tuner = delegate.viewController();
    QCOMPARE(tuner->tuningTitle(), QStringLiteral("Standard"));

    QQuickItem* tuningButton = window->findChild<QQuickItem*>(QStringLiteral("tuningButton"));
    QVERIFY(tuningButton);
    click(window, tuningButton);
    QVERIFY(presenter.controller()->presented());
    // The sheet opens on tab 2, the same tab the saved "tab" value holds after Done.
    QCOMPARE(presenter.controller()->currentIndex(), 2);
    QQuickItem* sheet = visibleItem(window, QStringLiteral("tuningSheet"));
    QVERIFY(sheet);
    // The sheet slides in, so the check is retried until its top edge reaches the window's top.
    QTRY_COMPARE(sheet->y(), 0.0);

    // "Drop D" is row 3 of the guitar section; its row is on screen.
    QQuickItem* list = visibleItem(window, QStringLiteral("tbModes"));
    QVERIFY(list);
    QQuickItem* dropD = nullptr;
    // The list creates its rows as it lays them out, possibly after the sheet appears, so the
    // search is retried until a visible row named Drop D exists; the assignment inside the
    // condition keeps that row in `dropD` for the clicks below.
    QTRY_VERIFY((dropD = [&]() -> QQuickItem* {
        QList<QQuickItem*> rows;
        collect(list, &rows);
        for (QQuickItem* row : rows) {
            if (row->property("name").toString() == QLatin1String("Drop D") && row->isVisible())
                return row;
        }
        return nullptr;
    }()));
    click(window, dropD);
    QTRY_VERIFY(dropD->property("selected").toBool());
    QCOMPARE(tuner->tuningTitle(), QStringLiteral("Standard"));  // nothing changes before Done

    // The sheet's right button is its Done; clicking it closes the sheet and hands the chosen row
    // to the tuner.
    click(window, visibleItem(window, QStringLiteral("rightButton")));
    QVERIFY(!presenter.controller()->presented());
    QTRY_VERIFY(!sheet->isVisible());

    QCOMPARE(tuner->tuningTitle(), QStringLiteral("Drop D"));
    QStringList notes;
    // Each label gives its note and octave in row order, e.g. "D" and "2" make "D2".
    for (QELStringLabel* label : tuner->stringWidgets())
        notes << label->noteText() + label->octText();
    QCOMPARE(notes.join(QLatin1Char(' ')), QStringLiteral("D2 A2 D3 G3 B3 E4"));
    // The choice is stored as tab 2, section 0, row 3, matching Drop D's place in the guitar
    // section.
    QCOMPARE(defaults.integer(QStringLiteral("tab")), 2);
    QCOMPARE(defaults.integer(QStringLiteral("section")), 0);
    QCOMPARE(defaults.integer(QStringLiteral("row")), 3);
    // Saved to the file, as the next start reads it.
    DefaultsStore reread(defaults.fileName());
    QCOMPARE(reread.integer(QStringLiteral("row")), 3);
}

QTEST_MAIN(TestTuningSheetEndToEnd)
#include "tst_tuningsheet_e2e.moc"
