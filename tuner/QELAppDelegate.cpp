// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELAppDelegate.h"

#include "AnalyticsRecorder.h"
#include "NotificationCenter.h"
#include "UrlOpener.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace {
// Keys of the two analytics sessions; both go to the local recorder.
const QString kPrimaryKey = QStringLiteral("TAVRINTUNERDESK2026A");
const QString kSecondaryKey = QStringLiteral("7a41c09e5d2b48f3a6e1c0d9");
} // namespace

// The services are moved in; the raw pointers inside them are not owned and must outlive the
// delegate.
QELAppDelegate::QELAppDelegate(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
}

QELAppDelegate::~QELAppDelegate()
{
    // The window's QML refers to the controller: tear the window down first.
    m_engine.reset();
}

// Services come first (analytics sessions, the jump-link observer, idle timer, listener), then the
// layout and controller, then the advertisement check, and the window last.
bool QELAppDelegate::didFinishLaunching(DeviceForm form)
{
    if (m_services.recorder)
        m_services.recorder->startSession(QStringLiteral("flurry"), {{QStringLiteral("key"), kPrimaryKey}});
    umengTrack();
    if (m_services.notifications) {
        // The lambda captures this, and this is also passed as the observer's receiver.
        m_services.notifications->addObserver(this, QStringLiteral("evJumpTo"),
                                              [this](const QVariantMap& info) { jumpToStore(info); });
    }
    // The screen must not dim or lock while tuning.
    if (m_services.disableIdleTimer)
        m_services.disableIdleTimer();
    if (m_services.startListener)
        m_services.startListener();

    // The controller's own highDensityScreen flag feeds the layout, so the layout's content scale
    // agrees with the one setupScaleRate picks in the controller.
    m_layout = layoutFor(form, m_services.controller.highDensityScreen);
    m_viewController = std::make_unique<QELViewController>(m_services.controller);
    // setIsPad must come before viewDidLoad: viewDidLoad calls setupScaleRate only when the
    // controller already knows it is on a pad.
    if (m_layout.isPad) {
        m_isPad = true;
        m_viewController->setIsPad(true);
    }
    m_viewController->viewDidLoad();

    if (m_services.checkNewAD)
        m_services.checkNewAD();

    // Without a window the controller still gets viewWillAppear, so its page-visit events are
    // recorded in the same order as with a window.
    if (!m_services.createWindow) {
        m_viewController->viewWillAppear();
        return true;
    }

    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));  // where the compiled-in QML modules live
    // Runs before load, so the image provider is registered before QML first resolves an image
    // URL.
    if (m_services.prepareEngine)
        m_services.prepareEngine(*m_engine);
    // Initial properties must be set before load, since the root window reads them when it is
    // created; the view's frame and scale come straight from the layout.
    m_engine->setInitialProperties({
        {QStringLiteral("controller"), QVariant::fromValue(m_viewController.get())},
        {QStringLiteral("windowWidth"), m_layout.windowSize.width()},
        {QStringLiteral("windowHeight"), m_layout.windowSize.height()},
        {QStringLiteral("viewX"), m_layout.viewFrame.x()},
        {QStringLiteral("viewY"), m_layout.viewFrame.y()},
        {QStringLiteral("viewScale"), m_layout.viewScale},
        {QStringLiteral("form"), deviceFormName(m_layout.form)},
    });
    m_engine->load(QUrl(QStringLiteral("qrc:/Tavrin/Tuner/qml/TunerWindow.qml")));
    // A QML error leaves no root object; the delegate then reports failure but keeps the engine
    // until it is destroyed.
    if (m_engine->rootObjects().isEmpty())
        return false;
    // The root must be a QQuickWindow; any other root type also counts as failure and
    // viewWillAppear is not called.
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
    if (!m_window)
        return false;
    // The controller starts its page visit before the window is shown.
    m_viewController->viewWillAppear();
    m_window->show();
    return true;
}

void QELAppDelegate::umengTrack()
{
    if (m_services.recorder) {
        // The second session sends policy 0 and an empty channel along with its key.
        m_services.recorder->startSession(QStringLiteral("umeng"),
                                          {{QStringLiteral("key"), kSecondaryKey},
                                           {QStringLiteral("policy"), 0},
                                           {QStringLiteral("channel"), QString()}});
    }
}

void QELAppDelegate::jumpToStore(const QVariantMap& userInfo)
{
    // A missing or non-text url yields an empty string, which is still recorded and handed to
    // openJumpLink.
    const QString value = userInfo.value(QStringLiteral("url")).toString();
    if (m_services.recorder) {
        m_services.recorder->event(QStringLiteral("NotifAD_Click_URL"), value,
                                   {{QStringLiteral("url"), value}});
    }
    if (m_services.urlOpener)
        openJumpLink(*m_services.urlOpener, value);
}
