// SPDX-License-Identifier: GPL-3.0-or-later
// The application delegate: launch order, the three window forms, "evJumpTo" links.
#include "AnalyticsRecorder.h"
#include "AnalyticsSink.h"
#include "NotificationCenter.h"
#include "QELAppDelegate.h"
#include "QELStringLabel.h"
#include "TunerFakes.h"
#include "UrlOpener.h"
#include "WindowRig.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// These imports register the statically linked QML modules so that the window's QML can import
// them.
Q_IMPORT_QML_PLUGIN(Tavrin_TunerPlugin)
Q_IMPORT_QML_PLUGIN(Tavrin_WidgetsPlugin)

namespace {

// Keeps every analytics record in arrival order, so tests can count records and check them by
// position.
struct CaptureSink : AnalyticsSink {
    QList<AnalyticsRecord> records;
    void record(const AnalyticsRecord& r) override { records.append(r); }
};

// The window's stand-ins, with a recorder that keeps what it records, a notification centre
// and a URL opener of the test's own.
struct Rig : WindowFakes {
    AnalyticsRecorder recorder;
    std::shared_ptr<CaptureSink> sink = std::make_shared<CaptureSink>();
    NotificationCenter center;
    RecordingUrlOpener opener;
    QStringList order;  // what happened, in order

    Rig()
    {
        // Turns the recorder on and attaches the capturing sink. Without this, the session and
        // click records checked below would never reach the sink.
        recorder.setEnabled(true);
        recorder.addSink(sink);
    }
    // Passing window=false starts the delegate without a window. The default listener only appends
    // "listen"; launchOrder replaces it with its own probe.
    QELAppDelegate::Services services(bool window)
    {
        QELAppDelegate::Services s = WindowFakes::services();
        s.recorder = &recorder;
        s.notifications = &center;
        s.urlOpener = &opener;
        s.startListener = [this] { order << "listen"; };
        s.createWindow = window;
        return s;
    }
};

} // namespace

class TestAppDelegate : public QObject {
    Q_OBJECT

private slots:
    // Set once, before any test, so every delegate built below sees the variable in its
    // environment.
    void initTestCase() { qputenv("TAVRIN_ANALYTICS", "1"); }
    void launchOrder();
    void layouts_data();
    void layouts();
    void formFromScreenSize_data();
    void formFromScreenSize();
    void windowPlacesTheTunerView_data();
    void windowPlacesTheTunerView();
    void tapOnAStringLightsIt_data();
    void tapOnAStringLightsIt();
    void jumpLinks_data();
    void jumpLinks();
};

void TestAppDelegate::launchOrder()
{
    Rig rig;
    QELAppDelegate::Services services = rig.services(false);
    // launching stays null until the delegate is constructed. The probes dereference it, so they
    // must run only inside didFinishLaunching(), after the assignment below.
    QELAppDelegate* launching = nullptr;
    // The screen is kept awake after the link observer exists and before the listener starts.
    services.disableIdleTimer = [&] {
        // A count of 1 shows that the "evJumpTo" observer was registered before the screen was
        // kept awake.
        rig.order << QStringLiteral("awake observers=%1").arg(rig.center.observerCount("evJumpTo"));
    };
    // When the listener starts, the sessions and the link observer exist and the tuner
    // controller does not yet.
    services.startListener = [&] {
        rig.order << QStringLiteral("listen sessions=%1 observers=%2 controller=%3")
                         .arg(rig.sink->records.size())
                         .arg(rig.center.observerCount("evJumpTo"))
                         .arg(launching->viewController() != nullptr);
    };
    // The tuner's view shows its notice as it loads; then the advertisements are asked for.
    struct Notices : NoticePresenter {
        QStringList* order;
        void showNotices() override { *order << QStringLiteral("notices"); }
    } notices;
    notices.order = &rig.order;
    services.controller.notices = &notices;
    services.checkNewAD = [&] {
        rig.order << QStringLiteral("checkNewAD controller=%1").arg(launching->viewController() != nullptr);
    };
    QELAppDelegate delegate(services);
    launching = &delegate;
    QVERIFY(delegate.didFinishLaunching(DeviceForm::Phone));
    // The expected sequence covers four points. At listen, two Session records exist and the
    // controller does not. The notices come from loading the tuner view. checkNewAD runs only once
    // the controller exists.
    QCOMPARE(rig.order, (QStringList{"awake observers=1", "listen sessions=2 observers=1 controller=0", "notices",
                                     "checkNewAD controller=1"}));

    QVERIFY(rig.sink->records.size() >= 2);
    QCOMPARE(rig.sink->records.at(0).kind, AnalyticsRecord::Kind::Session);
    QCOMPARE(rig.sink->records.at(1).kind, AnalyticsRecord::Kind::Session);
    // The second Session record carries a "policy" parameter of 0.
    QCOMPARE(rig.sink->records.at(1).params.value("policy").toInt(), 0);
    QCOMPARE(rig.center.observerCount("evJumpTo"), 1);
    // The tuner controller was loaded: tracker mode, saved tuning, page visit.
    QCOMPARE(rig.pitch.mode, 3);
    // Six widgets matches the six-string guitar records of preset section 0; the bass and custom
    // records have four strings.
    QCOMPARE(delegate.viewController()->stringWidgets().size(), 6);
    QVERIFY(rig.usage.log.contains("begin:HomePage"));
    QVERIFY(rig.usage.log.contains("HomePage_Enter"));
    QVERIFY(!delegate.isPad());
}

void TestAppDelegate::layouts_data()
{
    QTest::addColumn<DeviceForm>("form");
    QTest::addColumn<bool>("highDensity");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<qreal>("contentScale");
    QTest::addColumn<bool>("container");
    // The phone row has no container and uses scale 1, so the view fills its whole 320x480 window.
    QTest::addRow("phone") << DeviceForm::Phone << false << QSize(320, 480) << QRectF(0, 0, 320, 480) << 1.0 << 1.0 << false;
    QTest::addRow("tall") << DeviceForm::TallPhone << false << QSize(320, 568) << QRectF(0, 44, 320, 568) << 1.0 << 1.0 << true;
    QTest::addRow("tablet") << DeviceForm::Tablet << false << QSize(768, 1024) << QRectF(224, 261, 320, 480) << 2.0 << 2.0 << true;
    // The only difference from "tablet" is highDensity: the view scale stays 2 while the content
    // scale doubles to 4.
    QTest::addRow("hd tablet") << DeviceForm::Tablet << true << QSize(768, 1024) << QRectF(224, 261, 320, 480) << 2.0 << 4.0 << true;
}

void TestAppDelegate::layouts()
{
    QFETCH(DeviceForm, form);
    QFETCH(bool, highDensity);
    QFETCH(QSize, window);
    QFETCH(QRectF, frame);
    QFETCH(qreal, scale);
    QFETCH(qreal, contentScale);
    QFETCH(bool, container);
    const DeviceLayout l = layoutFor(form, highDensity);
    QCOMPARE(l.windowSize, window);
    QCOMPARE(l.viewFrame, frame);
    QCOMPARE(l.viewScale, scale);
    QCOMPARE(l.contentScale, contentScale);
    QCOMPARE(l.hasContainer, container);
    // isPad is expected only for the Tablet form.
    QCOMPARE(l.isPad, form == DeviceForm::Tablet);
}

void TestAppDelegate::formFromScreenSize_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<DeviceForm>("form");
    QTest::addRow("phone 320x480") << QSize(320, 480) << DeviceForm::Phone;
    QTest::addRow("tall phone 320x568") << QSize(320, 568) << DeviceForm::TallPhone;
    QTest::addRow("tablet 768x1100") << QSize(768, 1100) << DeviceForm::Tablet;
    // The row names give the full screen, but the sizes passed in are the ones chooseDeviceForm
    // receives. 1920x1053 still gives Phone, while 2560x1400 gives Tablet.
    QTest::addRow("desktop 1920x1080") << QSize(1920, 1053) << DeviceForm::Phone;
    QTest::addRow("desktop 2560x1440") << QSize(2560, 1400) << DeviceForm::Tablet;
    QTest::addRow("offscreen 800x600") << QSize(800, 600) << DeviceForm::Phone;
}

void TestAppDelegate::formFromScreenSize()
{
    QFETCH(QSize, screen);
    QFETCH(DeviceForm, form);
    QCOMPARE(chooseDeviceForm(screen), form);
}

void TestAppDelegate::windowPlacesTheTunerView_data()
{
    QTest::addColumn<DeviceForm>("form");
    QTest::addColumn<QRectF>("covered");  // the view's box in the window, after the transform
    QTest::addRow("phone") << DeviceForm::Phone << QRectF(0, 0, 320, 480);
    QTest::addRow("tall") << DeviceForm::TallPhone << QRectF(0, 44, 320, 480);
    // The tablet frame (224,261,320,480) is centred at (384,501). Scaled by 2 about that centre,
    // it spans x 64..704 and y 21..981, which is the expected (64,21,640,960).
    QTest::addRow("tablet") << DeviceForm::Tablet << QRectF(64, 21, 640, 960);
}

void TestAppDelegate::windowPlacesTheTunerView()
{
    QFETCH(DeviceForm, form);
    QFETCH(QRectF, covered);
    Rig rig;
    QELAppDelegate delegate(rig.services(true));
    QVERIFY(delegate.didFinishLaunching(form));
    QQuickWindow* window = delegate.window();
    QVERIFY(window);
    const DeviceLayout l = layoutFor(form);
    QCOMPARE(window->size(), l.windowSize);
    auto* view = window->findChild<QQuickItem*>("tunerView");
    QVERIFY(view);
    QCOMPARE(view->mapRectToScene(QRectF(0, 0, view->width(), view->height())), covered);
    QCOMPARE(delegate.isPad(), form == DeviceForm::Tablet);
    // The controller's contentScale follows the tablet layout's value of 2 and is 1 for both phone
    // forms.
    QCOMPARE(delegate.viewController()->contentScale(), form == DeviceForm::Tablet ? 2.0 : 1.0);
}

void TestAppDelegate::tapOnAStringLightsIt_data()
{
    QTest::addColumn<DeviceForm>("form");
    QTest::addRow("phone") << DeviceForm::Phone;
    QTest::addRow("tablet") << DeviceForm::Tablet;
}

void TestAppDelegate::tapOnAStringLightsIt()
{
    QFETCH(DeviceForm, form);
    Rig rig;
    QELAppDelegate delegate(rig.services(true));
    QVERIFY(delegate.didFinishLaunching(form));
    QQuickWindow* window = delegate.window();
    // The click below is sent only after the window is exposed, because until then the click may
    // not reach the window's items.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* row = window->findChild<QQuickItem*>("viewModeDisplayer");
    QVERIFY(row);
    // The middle of the second string's picture (left edge 69, 16 wide), on its letter.
    const QPoint at = row->mapToScene(QPointF(69 + 8, 70)).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    const QList<QELStringLabel*>& strings = delegate.viewController()->stringWidgets();
    // QTRY_COMPARE retries until the glow reaches 1.0 or the timeout passes. The other five
    // strings are checked once, right after, and must be unlit.
    QTRY_COMPARE(strings.at(1)->glowAlpha(), 1.0);
    for (int i : {0, 2, 3, 4, 5})
        QCOMPARE(strings.at(i)->glowAlpha(), 0.0);
}

void TestAppDelegate::jumpLinks_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("openable");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<int>("asked");
    // A single http URL is opened with no openability check at all, so asked stays 0.
    QTest::addRow("http opened without asking")
        << "http://example.org/app" << QStringList{"http://example.org/app"}
        << QStringList{"http://example.org/app"} << 0;
    QTest::addRow("second of three")
        << "store://a|https://example.org/b|https://example.org/c"
        << QStringList{"https://example.org/b", "https://example.org/c"}
        << QStringList{"https://example.org/b"} << 2;
    QTest::addRow("single candidate")
        << "store://app/1" << QStringList{"store://app/1"} << QStringList{"store://app/1"} << 1;
    // Both candidates are asked and refused, so nothing opens. The click is still recorded, as the
    // checks below show.
    QTest::addRow("none can open") << "store://a|store://b" << QStringList{} << QStringList{} << 2;
}

void TestAppDelegate::jumpLinks()
{
    QFETCH(QString, value);
    QFETCH(QStringList, openable);
    QFETCH(QStringList, opened);
    QFETCH(int, asked);
    Rig rig;
    // A URL counts as openable only if its string form appears exactly in the row's list.
    rig.opener.openable = [openable](const QUrl& u) { return openable.contains(u.toString()); };
    QELAppDelegate delegate(rig.services(false));
    QVERIFY(delegate.didFinishLaunching(DeviceForm::Phone));
    // The launch records are cleared so that only the record caused by the posted link is counted.
    rig.sink->records.clear();

    // The checks follow post() with no wait, so the observer has to handle the link within this
    // call.
    rig.center.post("evJumpTo", {{"url", value}});

    QStringList got;
    for (const QUrl& u : rig.opener.opened)
        got << u.toString();
    QCOMPARE(got, opened);
    QCOMPARE(rig.opener.asked.size(), asked);
    // Exactly one record per link, whether or not anything was opened. Its label and "url"
    // parameter carry the whole unsplit value.
    QCOMPARE(rig.sink->records.size(), 1);
    const AnalyticsRecord& r = rig.sink->records.first();
    QCOMPARE(r.name, QStringLiteral("NotifAD_Click_URL"));
    QCOMPARE(r.label, value);
    QCOMPARE(r.params.value("url").toString(), value);
}

QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
