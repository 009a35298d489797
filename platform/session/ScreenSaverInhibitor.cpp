// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenSaverInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInhibit = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString kPortalRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
constexpr uint kInhibitIdle = 8;  // the portal's flag for "the session going idle"
constexpr int kAskMs = 5000;
constexpr int kReleaseMs = 1000;

} // namespace

// D-Bus state: the connection every call goes over, plus at most one outstanding Inhibit request
// and the service it went to, so release() can decode its answer.
struct ScreenSaverInhibitor::Bus {
    QDBusConnection connection{QString()};
    QString privateName;  // set when we opened the connection ourselves
    std::unique_ptr<QDBusPendingCallWatcher> pending;
    Via pendingVia = Via::None;
};

ScreenSaverInhibitor::ScreenSaverInhibitor(const QString& applicationId, const QString& busAddress, QObject* parent)
    : QObject(parent), m_bus(std::make_unique<Bus>()), m_applicationId(applicationId)
{
    if (busAddress.isEmpty()) {
        m_bus->connection = QDBusConnection::sessionBus();
    } else {
        // Named from this object's address, so each inhibitor given an explicit address gets its
        // own connection, which only its own destructor disconnects.
        m_bus->privateName = QStringLiteral("tavrin-screen-%1").arg(quintptr(this), 0, 16);
        m_bus->connection = QDBusConnection::connectToBus(busAddress, m_bus->privateName);
    }
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    // Withdraws any inhibition while the connection is still open.
    release();
    if (!m_bus->privateName.isEmpty())
        QDBusConnection::disconnectFromBus(m_bus->privateName);
}

void ScreenSaverInhibitor::inhibit(const QString& reason)
{
    // A second inhibit() before release() is ignored and keeps the first reason. Without a
    // connection nothing is asked, yet m_asked stays set, so release() still runs and finds
    // nothing to withdraw.
    if (m_asked)
        return;
    m_asked = true;
    m_reason = reason;
    if (m_bus->connection.isConnected())
        askPortal();
}

void ScreenSaverInhibitor::askPortal()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalInhibit, QStringLiteral("Inhibit"));
    call << QString() << kInhibitIdle << QVariantMap{{QStringLiteral("reason"), m_reason}};
    m_bus->pendingVia = Via::Portal;
    // Asynchronous with a 5 s limit; the answer is handled in the lambda below, or in release() if
    // that comes first.
    m_bus->pending = std::make_unique<QDBusPendingCallWatcher>(m_bus->connection.asyncCall(call, kAskMs));
    connect(m_bus->pending.get(), &QDBusPendingCallWatcher::finished, this, [this] {
        // The reply is copied out before the watcher is let go; the watcher is deleted later
        // because this code runs inside its own finished signal.
        const QDBusPendingReply<QDBusObjectPath> reply = *m_bus->pending;
        m_bus->pending.release()->deleteLater();
        if (reply.isError()) {
            askScreenSaver();  // no portal, or one without the Inhibit interface
            return;
        }
        // The returned object path names the request that release() ends with Close.
        m_handle = reply.value().path();
        setVia(Via::Portal);
    });
}

void ScreenSaverInhibitor::askScreenSaver()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService, QStringLiteral("Inhibit"));
    // The interface name is the same as the service name; the call takes the application id and
    // the reason.
    call << m_applicationId << m_reason;
    m_bus->pendingVia = Via::ScreenSaver;
    m_bus->pending = std::make_unique<QDBusPendingCallWatcher>(m_bus->connection.asyncCall(call, kAskMs));
    connect(m_bus->pending.get(), &QDBusPendingCallWatcher::finished, this, [this] {
        const QDBusPendingReply<uint> reply = *m_bus->pending;
        m_bus->pending.release()->deleteLater();
        if (reply.isError())
            return;  // nobody keeps the screen awake for us; the tuner runs as before
        // This cookie is what UnInhibit takes back in release().
        m_cookie = reply.value();
        setVia(Via::ScreenSaver);
    });
}

void ScreenSaverInhibitor::release()
{
    if (!m_asked)
        return;
    m_asked = false;
    if (m_bus->pending) {
        // The desktop has not answered yet: wait for the answer, so that what it grants is
        // withdrawn below. A refused portal needs no screensaver request any more.
        std::unique_ptr<QDBusPendingCallWatcher> pending = std::move(m_bus->pending);
        // Disconnected first so the pending lambda cannot run afterwards and grant again;
        // waitForFinished() then blocks for the answer, up to the 5 s limit of the call.
        pending->disconnect(this);
        pending->waitForFinished();
        if (!pending->isError()) {
            // m_via is set directly: the code below reads it to choose Close or UnInhibit.
            if (m_bus->pendingVia == Via::Portal) {
                m_handle = QDBusPendingReply<QDBusObjectPath>(*pending).value().path();
                m_via = Via::Portal;
            } else {
                m_cookie = QDBusPendingReply<uint>(*pending).value();
                m_via = Via::ScreenSaver;
            }
        }
    }
    const Via via = m_via;
    if (via == Via::Portal) {
        const QDBusMessage close = QDBusMessage::createMethodCall(kPortalService, m_handle, kPortalRequest, QStringLiteral("Close"));
        // Blocking calls, at most 1 s each, so the withdrawal is sent before the destructor
        // disconnects or the process goes on to exit.
        m_bus->connection.call(close, QDBus::Block, kReleaseMs);
    } else if (via == Via::ScreenSaver) {
        QDBusMessage uninhibit = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService, QStringLiteral("UnInhibit"));
        uninhibit << m_cookie;
        m_bus->connection.call(uninhibit, QDBus::Block, kReleaseMs);
    }
    // Cleared in every case, also when nothing was granted.
    m_handle.clear();
    m_cookie = 0;
    setVia(Via::None);
}

void ScreenSaverInhibitor::setVia(Via via)
{
    // Emits only when isInhibited() differs before and after the change, so setting the same state
    // twice stays silent.
    const bool was = isInhibited();
    m_via = via;
    if (was != isInhibited())
        emit inhibitedChanged(isInhibited());
}
