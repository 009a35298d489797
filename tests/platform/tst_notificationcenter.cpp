// SPDX-License-Identifier: GPL-3.0-or-later
#include "NotificationCenter.h"

#include <QThread>
#include <QtTest>

#include <memory>

class TestNotificationCenter : public QObject
{
    Q_OBJECT

private slots:
    void deliversByNameInOrderAtOnce();
    void removal_data();
    void removal();
    void handlerMayRemoveOrDestroyOtherObservers();
    void postFromWorkerThreadArrivesOnUiThread();
    void defaultCenterIsSharedAndOnUiThread();
};

// A post reaches only the observers of its name, in the order they were added, before post()
// returns.
void TestNotificationCenter::deliversByNameInOrderAtOnce()
{
    NotificationCenter center;
    QObject a, b;
    QStringList calls;
    center.addObserver(&a, QStringLiteral("kTuningModeChanged"), [&](const QVariantMap &info) {
        calls << QStringLiteral("a:%1").arg(info.value(QStringLiteral("tab")).toInt());
    });
    center.addObserver(&b, QStringLiteral("kTuningModeChanged"), [&](const QVariantMap &info) {
        calls << QStringLiteral("b:%1").arg(info.value(QStringLiteral("tab")).toInt());
    });
    // b also observes "evJumpTo", which is never posted, so "jump" must not appear.
    center.addObserver(&b, QStringLiteral("evJumpTo"), [&](const QVariantMap &) { calls << QStringLiteral("jump"); });

    // Each handler formats the "tab" value from the info map, giving "a:2" and "b:2".
    center.post(QStringLiteral("kTuningModeChanged"), {{QStringLiteral("tab"), 2}});
    // Delivered before post() returns, in the order the observers were added.
    QCOMPARE(calls, QStringList({"a:2", "b:2"}));
    // A name with no observers is posted without info and changes nothing.
    center.post(QStringLiteral("nobody listens"));
    QCOMPARE(calls.size(), 2);
}

// Each row says how observers are removed before "x" and "y" are posted, and which handlers must
// still run.
void TestNotificationCenter::removal_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("expected");  // calls after one post of "x" and one of "y"
    QTest::addRow("remove one name") << "name" << QStringList{"y"};
    QTest::addRow("remove every name") << "all" << QStringList{};
    QTest::addRow("receiver destroyed") << "destroy" << QStringList{};
    // Removing an object that never registered leaves both of the receiver's observers in place.
    QTest::addRow("other receiver removed") << "other" << QStringList{"x", "y"};
}

// The receiver observes "x" and "y"; after the row's removal both names are posted, and the
// observer counts are checked against the calls as well.
void TestNotificationCenter::removal()
{
    QFETCH(QString, how);
    QFETCH(QStringList, expected);

    NotificationCenter center;
    auto receiver = std::make_unique<QObject>();
    QObject other;
    QStringList calls;
    center.addObserver(receiver.get(), QStringLiteral("x"), [&](const QVariantMap &) { calls << QStringLiteral("x"); });
    center.addObserver(receiver.get(), QStringLiteral("y"), [&](const QVariantMap &) { calls << QStringLiteral("y"); });

    if (how == QLatin1String("name"))
        center.removeObserver(receiver.get(), QStringLiteral("x"));
    else if (how == QLatin1String("all"))
        center.removeObserver(receiver.get());
    else if (how == QLatin1String("destroy"))
        receiver.reset();
    else
        center.removeObserver(&other);

    center.post(QStringLiteral("x"));
    center.post(QStringLiteral("y"));
    QCOMPARE(calls, expected);
    // The counts must drop along with the calls, so removal deletes entries instead of only muting
    // them.
    QCOMPARE(center.observerCount(QStringLiteral("x")) + center.observerCount(QStringLiteral("y")),
             int(expected.size()));
}

// During one post, the first handler removes a later observer, destroys another and adds a new one
// on the same name.
void TestNotificationCenter::handlerMayRemoveOrDestroyOtherObservers()
{
    NotificationCenter center;
    QObject first;
    auto removed = std::make_unique<QObject>();
    auto destroyed = std::make_unique<QObject>();
    QObject last;
    QStringList calls;
    center.addObserver(&first, QStringLiteral("n"), [&](const QVariantMap &) {
        calls << QStringLiteral("first");
        center.removeObserver(removed.get());
        // Destroying a receiver during a delivery must keep its handler from running later in that
        // same delivery.
        destroyed.reset();
        // This added observer is registered on "n" too, yet must not run in the post already under
        // way.
        center.addObserver(&first, QStringLiteral("n"), [&](const QVariantMap &) { calls << QStringLiteral("added"); });
    });
    center.addObserver(removed.get(), QStringLiteral("n"), [&](const QVariantMap &) { calls << QStringLiteral("removed"); });
    center.addObserver(destroyed.get(), QStringLiteral("n"), [&](const QVariantMap &) { calls << QStringLiteral("destroyed"); });
    center.addObserver(&last, QStringLiteral("n"), [&](const QVariantMap &) { calls << QStringLiteral("last"); });

    center.post(QStringLiteral("n"));
    // Observers added during a delivery start with the next post.
    QCOMPARE(calls, QStringList({"first", "last"}));
}

// A post from a worker thread is queued to the thread the center lives in and runs there when the
// event loop next runs.
void TestNotificationCenter::postFromWorkerThreadArrivesOnUiThread()
{
    NotificationCenter center;
    QObject receiver;
    QThread *deliveredOn = nullptr;
    QVariantMap received;
    center.addObserver(&receiver, QStringLiteral("evJumpTo"), [&](const QVariantMap &info) {
        deliveredOn = QThread::currentThread();
        received = info;
    });

    std::unique_ptr<QThread> worker(QThread::create([&center] {
        center.post(QStringLiteral("evJumpTo"), {{QStringLiteral("url"), QStringLiteral("https://example.org/")}});
    }));
    worker->start();
    // Waiting for the worker first means a handler that ran on the worker would already have set
    // deliveredOn.
    QVERIFY(worker->wait(10000));
    QVERIFY(!deliveredOn);  // queued, not run on the worker
    // QTRY_COMPARE turns the event loop until the queued delivery arrives or its timeout passes.
    QTRY_COMPARE(deliveredOn, QThread::currentThread());
    QCOMPARE(received.value(QStringLiteral("url")).toString(), QStringLiteral("https://example.org/"));
}

// The first call to defaultCenter comes from a worker, yet it must return the same object the main
// thread gets, living in the application's thread.
void TestNotificationCenter::defaultCenterIsSharedAndOnUiThread()
{
    NotificationCenter *fromWorker = nullptr;
    std::unique_ptr<QThread> worker(QThread::create([&] { fromWorker = NotificationCenter::defaultCenter(); }));
    worker->start();
    QVERIFY(worker->wait(10000));
    QCOMPARE(fromWorker, NotificationCenter::defaultCenter());
    QCOMPARE(fromWorker->thread(), QCoreApplication::instance()->thread());
}

QTEST_GUILESS_MAIN(TestNotificationCenter)
#include "tst_notificationcenter.moc"
