// SPDX-License-Identifier: GPL-3.0-or-later
// The progress overlay: a picture and a text shown over a screen for at least a minimum time
// while a short wait runs, blocking input there, then hidden with its zoom or fade.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

// Use: set imageName, text, animation and minShowTime, then showWhileWaiting(ms). The overlay
// stays shown until both the wait and the minimum display time have passed, then clears
// `shown` and emits hidden() once. All waiting is done by a QTimer on the owner's thread;
// nothing blocks. The view (ProgressOverlayView.qml) binds to the properties and animates.
class ProgressOverlay : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString imageName READ imageName WRITE setImageName NOTIFY imageNameChanged FINAL)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    Q_PROPERTY(Animation animation READ animation WRITE setAnimation NOTIFY animationChanged FINAL)
    Q_PROPERTY(double minShowTime READ minShowTime WRITE setMinShowTime NOTIFY minShowTimeChanged FINAL)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged FINAL)

public:
    enum class Animation { Fade, Zoom };
    Q_ENUM(Animation)

    // A clock in milliseconds; the default is a monotonic clock. Tests pass their own.
    using Clock = std::function<qint64()>;

    explicit ProgressOverlay(QObject* parent = nullptr);
    ProgressOverlay(Clock clock, QObject* parent);

    QString imageName() const { return m_imageName; }
    void setImageName(const QString& name);
    QString text() const { return m_text; }
    void setText(const QString& text);
    Animation animation() const { return m_animation; }
    void setAnimation(Animation animation);
    double minShowTime() const { return m_minShowTime; }  // seconds
    void setMinShowTime(double seconds);
    bool shown() const { return m_shown; }

    // Shows the overlay while a wait of `waitMs` runs (0: only the minimum time). Calling it
    // again while shown restarts neither the wait nor the minimum: the overlay keeps its
    // first end.
    Q_INVOKABLE void showWhileWaiting(int waitMs);

    // The timer's handler: hides the overlay once its end has come, else waits for the rest.
    // Public so a test with its own clock can drive it.
    void checkEnd();

    // Milliseconds the overlay has still to stay (0 when hidden or due).
    qint64 remainingMs() const;

signals:
    void imageNameChanged();
    void textChanged();
    void animationChanged();
    void minShowTimeChanged();
    void shownChanged();
    // The overlay has hidden (its owner may let go of it now).
    void hidden();

private:
    Clock m_clock;
    QTimer m_timer;
    QString m_imageName;
    QString m_text;
    Animation m_animation = Animation::Fade;
    double m_minShowTime = 0.0;
    bool m_shown = false;
    qint64 m_endAt = 0;
};
