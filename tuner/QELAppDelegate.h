// SPDX-License-Identifier: GPL-3.0-or-later
// The application delegate: the launch sequence (analytics sessions, link opening, the
// listener, the window and its layout around the tuner screen) and the "evJumpTo" links.
#pragma once

#include "DeviceLayout.h"
#include "QELViewController.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QVariantMap>

#include <functional>
#include <memory>

class AnalyticsRecorder;
class NotificationCenter;
class QQmlApplicationEngine;
class UrlOpener;

class QELAppDelegate : public QObject {
    Q_OBJECT

public:
    struct Services {
        AnalyticsRecorder* recorder = nullptr;
        NotificationCenter* notifications = nullptr;
        UrlOpener* urlOpener = nullptr;
        // Keeps the screen from dimming or locking for as long as the tuner runs.
        std::function<void()> disableIdleTimer;
        std::function<void()> startListener;
        // Asks the advertisement exchange for new advertisements (at launch).
        std::function<void()> checkNewAD;
        QELViewController::Services controller;
        // Makes the image provider the window's QML looks images up in ("image://assets/").
        std::function<void(QQmlApplicationEngine&)> prepareEngine;
        bool createWindow = true;  // false in tests of the launch order
    };

    explicit QELAppDelegate(Services services, QObject* parent = nullptr);
    ~QELAppDelegate() override;

    // The launch sequence; true when the window (if asked for) could be made.
    bool didFinishLaunching(DeviceForm form);
    void umengTrack();
    // Handler of "evJumpTo": records the click and opens the link (or the first candidate
    // of a "|"-separated list that can be opened).
    void jumpToStore(const QVariantMap& userInfo);

    QQuickWindow* window() const { return m_window; }
    QELViewController* viewController() const { return m_viewController.get(); }
    bool isPad() const { return m_isPad; }
    const DeviceLayout& layout() const { return m_layout; }

private:
    Services m_services;
    std::unique_ptr<QELViewController> m_viewController;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    DeviceLayout m_layout;
    bool m_isPad = false;
};
