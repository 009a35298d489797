// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the screen from dimming or locking while the tuner listens: asks the desktop over the
// session bus, through the desktop portal's Inhibit interface where it answers, else the
// freedesktop screensaver service, and releases the request when told or destroyed. Without a
// session bus, or with neither service, it does nothing.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class ScreenSaverInhibitor : public QObject {
    Q_OBJECT

public:
    enum class Via { None, Portal, ScreenSaver };

    // busAddress empty: the session bus named by the environment.
    explicit ScreenSaverInhibitor(const QString& applicationId, const QString& busAddress = {},
                                  QObject* parent = nullptr);
    ~ScreenSaverInhibitor() override;  // releases

    // Asks for the screen to stay awake, giving reason to the desktop. Returns at once; the
    // answer arrives later (inhibitedChanged). A second call while asked does nothing.
    void inhibit(const QString& reason);
    // Withdraws the request, waiting briefly for an answer still on its way so that the
    // desktop never keeps an inhibition we no longer hold.
    void release();

    bool isInhibited() const { return m_via != Via::None; }
    Via via() const { return m_via; }

signals:
    void inhibitedChanged(bool inhibited);

private:
    struct Bus;
    void askPortal();
    void askScreenSaver();
    void setVia(Via via);

    std::unique_ptr<Bus> m_bus;
    QString m_applicationId;
    QString m_reason;
    Via m_via = Via::None;
    quint32 m_cookie = 0;
    QString m_handle;
    bool m_asked = false;
};
