// SPDX-License-Identifier: GPL-3.0-or-later
#include "NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

NotificationCenter::NotificationCenter(QObject *parent)
    : QObject(parent)
{
}

NotificationCenter::~NotificationCenter()
{
    // The destroyed() connections capture this, so they are cut before the centre goes away.
    for (const auto &connection : std::as_const(m_watched))
        disconnect(connection);
}

NotificationCenter *NotificationCenter::defaultCenter()
{
    // Built once, on the first call (static locals initialise thread-safely), and never deleted.
    static NotificationCenter *const center = [] {
        auto *created = new NotificationCenter;
        // Whoever asks first, deliveries belong on the UI thread.
        if (auto *app = QCoreApplication::instance(); app && created->thread() != app->thread())
            created->moveToThread(app->thread());
        return created;
    }();
    return center;
}

void NotificationCenter::addObserver(QObject *receiver, const QString &name, Handler handler)
{
    if (!receiver || !handler)
        return;
    // Ids grow by one per call and are never reused. This lets deliver() tell a removed observer
    // from a new one added for the same receiver.
    m_observers[name].push_back(Observer{m_nextId++, receiver, std::move(handler)});
    // There is one destroyed() connection per receiver, however many names it observes. The lambda
    // keeps the raw pointer because the QPointer may already be null when destroyed() fires.
    if (!m_watched.contains(receiver)) {
        m_watched.insert(receiver, connect(receiver, &QObject::destroyed, this,
                                           [this, receiver] { forgetReceiver(receiver); }));
    }
}

void NotificationCenter::removeObserver(QObject *receiver, const QString &name)
{
    if (!receiver)
        return;
    for (auto it = m_observers.begin(); it != m_observers.end();) {
        // An empty name matches every list, so removeObserver(r) clears r from all names; lists
        // left empty are erased.
        if (name.isEmpty() || it.key() == name) {
            std::erase_if(it.value(), [receiver](const Observer &o) { return o.receiver == receiver; });
        }
        it = it.value().empty() ? m_observers.erase(it) : std::next(it);
    }
    bool stillObserving = false;
    for (const auto &list : std::as_const(m_observers)) {
        for (const auto &o : list)
            stillObserving = stillObserving || o.receiver == receiver;
    }
    // The destroyed() watch is dropped only once the receiver observes nothing at all; for
    // example, removing "A" while it still observes "B" keeps the watch.
    if (!stillObserving)
        disconnect(m_watched.take(receiver));
}

void NotificationCenter::forgetReceiver(QObject *receiver)
{
    m_watched.remove(receiver);
    for (auto it = m_observers.begin(); it != m_observers.end();) {
        // The QPointer is already null while destroyed() runs for some receivers,
        // so both the dead and the null entries go.
        std::erase_if(it.value(), [receiver](const Observer &o) {
            return o.receiver.isNull() || o.receiver.data() == receiver;
        });
        it = it.value().empty() ? m_observers.erase(it) : std::next(it);
    }
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    // On the centre's own thread the handlers run synchronously. Elsewhere, name and userInfo are
    // copied into the queued functor, so the caller's objects need not outlive post().
    if (QThread::currentThread() == thread()) {
        deliver(name, userInfo);
        return;
    }
    QMetaObject::invokeMethod(this, [this, name, userInfo] { deliver(name, userInfo); },
                              Qt::QueuedConnection);
}

bool NotificationCenter::isRegistered(const QString &name, quint64 id) const
{
    const auto it = m_observers.constFind(name);
    if (it == m_observers.cend())
        return false;
    // Linear search by id within one name's list. Ids are unique, so a match means this exact
    // registration is still present.
    return std::any_of(it->cbegin(), it->cend(), [id](const Observer &o) { return o.id == id; });
}

void NotificationCenter::deliver(const QString &name, const QVariantMap &userInfo)
{
    const auto it = m_observers.constFind(name);
    if (it == m_observers.cend())
        return;
    // A handler may add or remove observers (its own or others'); work on a
    // snapshot and skip the ones removed meanwhile.
    const std::vector<Observer> snapshot = *it;
    // Observers added during this delivery are not in the snapshot and first hear the next post.
    // For example, with A and B observing, if A's handler removes B, then B is skipped.
    for (const auto &observer : snapshot) {
        if (observer.receiver.isNull() || !isRegistered(name, observer.id))
            continue;
        observer.handler(userInfo);
    }
}

int NotificationCenter::observerCount(const QString &name) const
{
    const auto it = m_observers.constFind(name);
    if (it == m_observers.cend())
        return 0;
    // Entries whose receiver is already gone but not yet forgotten are not counted.
    return int(std::count_if(it->cbegin(), it->cend(), [](const Observer &o) { return !o.receiver.isNull(); }));
}
