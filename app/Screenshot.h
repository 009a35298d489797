// SPDX-License-Identifier: GPL-3.0-or-later
// The window's test switches: --screenshot renders the window into a PNG after a delay and
// quits; --dump-state prints the tuner screen's state as one line of JSON with it.
#pragma once

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QELViewController;
class QQuickWindow;

// The tuner screen's visible state, as --dump-state prints it.
QJsonObject screenState(const QELViewController& vc, qint64 firstFrameMs);

// The package overlays shown over the tuner (rectangle in the tuner view, package hash).
QJsonArray overlayState(QQuickWindow& window);

// Watches the window from start-up: notes when its first frame was shown, and takes the
// screenshot when asked. Lives as long as the window.
class WindowCapture {
public:
    WindowCapture(QQuickWindow& window, const QELViewController& vc, const QElapsedTimer& sinceStart);

    // After afterSeconds, writes the window to path as PNG (and prints the state when
    // dumpState), then quits the application. A failed write makes status() 1.
    void schedule(const QString& path, double afterSeconds, bool dumpState);

    int status() const { return m_status; }
    qint64 firstFrameMs() const { return m_firstFrameMs; }

private:
    QQuickWindow& m_window;
    const QELViewController& m_vc;
    qint64 m_firstFrameMs = -1;
    int m_status = 0;
};
