// SPDX-License-Identifier: GPL-3.0-or-later
// The about page and the follow page in the real window, offscreen: the "i" button shrinks
// the tuner and shows the page (with its area for more apps), a tap on the small tuner closes
// it; Subscribe pops the follow page in through its stages with the address field focused,
// the panel rises while editing, a second Subscribe reuses the page and the close button
// fades it away.
#include "AnalyticsRecorder.h"
#include "AppHome.h"
#include "ImageProvider.h"
#include "NotificationCenter.h"
#include "OutreachRig.h"
#include "QELAboutPage.h"
#include "QELAppDelegate.h"
#include "QELFollow.h"
#include "QELFollowViewController.h"
#include "ScreenLayer.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Tavrin_TunerPlugin)
Q_IMPORT_QML_PLUGIN(Tavrin_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Tavrin_OverlayPlugin)
Q_IMPORT_QML_PLUGIN(Tavrin_OutreachPlugin)

namespace {

struct SilentPitch : PitchSource {
    float theFreq() const override { return 0.0f; }
    void setThread(int) override {}
    void setTuningMode(TrackerMode) override {}
    void setPreciseReadings(bool) override {}
};

QQuickItem* named(QQuickItem* root, const QString& name)
{
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = named(child, name))
            return found;
    }
    return nullptr;
}

void click(QQuickWindow* window, QPointF scenePoint)
{
    QTest::mouseClick(window, Qt::LeftButton, {}, scenePoint.toPoint());
}

void click(QQuickWindow* window, QQuickItem* item)
{
    QVERIFY(item);
    click(window, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
}

} // namespace

class TestOutreachPages : public QObject {
    Q_OBJECT

private slots:
    void aboutAndFollowInTheWindow()
    {
        QTemporaryDir home;
        AppHome::setOverride(home.path());
        OutreachRig rig;
        SilentPitch pitch;
        AnalyticsRecorder recorder;
        RecordingUrlOpener urls;

        QELAppDelegate* delegatePtr = nullptr;
        const auto layer = [&delegatePtr] { return findScreenLayer(delegatePtr ? delegatePtr->window() : nullptr); };
        QELFollow follow;
        follow.setServices(rig.services());
        QELAboutPage about(rig.services(), layer, &follow);

        QELAppDelegate::Services services;
        services.recorder = &recorder;
        services.notifications = NotificationCenter::defaultCenter();
        services.urlOpener = &urls;
        services.startListener = [] {};
        services.controller.pitch = &pitch;
        services.controller.usage = &rig.usage;
        services.controller.about = &about;
        services.controller.startTimer = false;
        services.prepareEngine = [](QQmlApplicationEngine& engine) { ImageProvider::installInto(engine); };
        QELAppDelegate delegate(services);
        delegatePtr = &delegate;
        QVERIFY(delegate.didFinishLaunching(DeviceForm::Phone));
        QQuickWindow* window = delegate.window();
        QELViewController* tuner = delegate.viewController();
        QQuickItem* content = window->contentItem();

        click(window, named(content, QStringLiteral("aboutButton")));
        QVERIFY(tuner->aboutIsShown());
        QVERIFY(about.shown());
        QQuickItem* viewMain = named(content, QStringLiteral("viewMain"));
        QTRY_COMPARE(viewMain->scale(), 0.28);
        QCOMPARE(viewMain->position(), QPointF(116, 33));
        QVERIFY(about.pageItem() && about.pageItem()->isVisible());
        QQuickItem* moreApps = named(about.pageItem(), QStringLiteral("moreAppsArea"));
        QVERIFY(moreApps);
        QVERIFY(moreApps->height() >= 100);
        QTRY_COMPARE(named(about.pageItem(), QStringLiteral("btnTweetMe"))->opacity(), 1.0);

        // A tap on the small tuner closes the page; the panel returns exactly.
        click(window, viewMain->mapToScene(QPointF(160, 240)));
        QVERIFY(!tuner->aboutIsShown());
        QTRY_COMPARE(viewMain->scale(), 1.0);
        QCOMPARE(viewMain->position(), QPointF(0, 0));
        QTRY_VERIFY(!about.pageItem()->isVisible());
        QVERIFY(!named(content, QStringLiteral("viewInteractiveBlocker"))->isVisible());

        // Subscribe: the follow page pops in and takes the focus in its last stage.
        tuner->showAbout();
        QTRY_VERIFY(about.pageItem()->isVisible());
        click(window, named(about.pageItem(), QStringLiteral("btnSubscribe")));
        QVERIFY(follow.vc());
        QQuickItem* page = follow.followView();
        QTRY_COMPARE(follow.vc()->popStages(), (QList<qreal>{0.01, 1.1, 0.9, 1.0}));
        QQuickItem* email = named(page, QStringLiteral("email"));
        QTRY_VERIFY(email->hasActiveFocus());
        QVERIFY(follow.vc()->editing());
        QQuickItem* panel = named(page, QStringLiteral("followPanel"));
        QTRY_COMPARE(panel->y() + panel->height() / 2, 140.0);  // raised while editing
        // A tap beside the panel ends the editing; the panel returns to the middle.
        click(window, page->mapToScene(QPointF(10, 470)));
        QVERIFY(!follow.vc()->editing());
        QTRY_COMPARE(panel->y() + panel->height() / 2, 240.0);
        // Not set up here: sending says so.
        QVERIFY(!follow.vc()->notice().isEmpty());

        // A second Subscribe reuses the page on screen.
        about.showSubscribe();
        QCOMPARE(follow.followView(), page);

        click(window, named(page, QStringLiteral("btnClose")));
        QTRY_VERIFY(!follow.vc());
        QVERIFY(rig.usage.log.contains(QStringLiteral("begin:FollowPage")));
        QVERIFY(rig.usage.log.contains(QStringLiteral("end:FollowPage")));

        // Escape belongs to the follow page while it is open, not to the about page under it.
        about.showSubscribe();
        QTRY_VERIFY(follow.vc() && follow.followView() && follow.followView()->isVisible());
        QTRY_VERIFY(named(follow.followView(), QStringLiteral("email"))->hasActiveFocus());
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!follow.vc());
        QVERIFY(tuner->aboutIsShown());

        // Nor while something is open over the about page; then it closes it.
        about.showInputMicInstr();
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(tuner->aboutIsShown());
        about.hideInputMicInstr();
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!tuner->aboutIsShown());
        QTRY_COMPARE(viewMain->scale(), 1.0);
        AppHome::setOverride(QString());
    }
};

QTEST_MAIN(TestOutreachPages)
#include "tst_outreach_pages.moc"
