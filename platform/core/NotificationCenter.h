// SPDX-License-Identifier: GPL-3.0-or-later
// Named notifications with string-keyed dictionaries, delivered on the UI thread.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

// One process-wide centre (defaultCenter()) through which screens and services
// talk by name. Observers are a receiver object plus a functor; an observer is
// dropped by itself when its receiver is destroyed.
//
// Threads: the centre lives on the UI thread. Observers are added and removed
// there. post() may be called from any thread: on the UI thread the observers
// run at once, before post() returns, in the order they were added; from any
// other thread the delivery is queued to the UI thread.
class NotificationCenter : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const QVariantMap &userInfo)>;

    explicit NotificationCenter(QObject *parent = nullptr);
    ~NotificationCenter() override;

    // The shared centre; it lives for the whole process.
    static NotificationCenter *defaultCenter();

    // Calls handler for every notification named name until the receiver is
    // destroyed or removed. The same receiver may observe a name more than once.
    void addObserver(QObject *receiver, const QString &name, Handler handler);

    // Removes the receiver's observers of name, or of every name when name is empty.
    void removeObserver(QObject *receiver, const QString &name = QString());

    void post(const QString &name, const QVariantMap &userInfo = QVariantMap());

    // Number of live observers of name (for diagnostics and tests).
    int observerCount(const QString &name) const;

private:
    struct Observer
    {
        quint64 id;
        QPointer<QObject> receiver;
        Handler handler;
    };

    void deliver(const QString &name, const QVariantMap &userInfo);
    void forgetReceiver(QObject *receiver);
    bool isRegistered(const QString &name, quint64 id) const;

    QHash<QString, std::vector<Observer>> m_observers;
    QHash<QObject *, QMetaObject::Connection> m_watched;
    quint64 m_nextId = 1;
};
