// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the desktop's screensaver service and portal, for tests on a private bus:
//   screensaver_standin ADDRESS [--delay MS] NAME...
// owns each NAME on the bus at ADDRESS, answers the Inhibit, UnInhibit and Request.Close calls
// of both interfaces (the Inhibit answers after MS milliseconds), refuses any other call, and
// prints every call it gets as one line on standard output. "ready" once the names are owned.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QTimer>

#include <cstdio>

namespace {

// Turns one call argument into text for the printed line. An argument that arrives as a D-Bus
// structure, such as the portal's options dictionary, is cast to a string-keyed map and written as
// {key=value,...}, for example {reason=Tuning}. Any other argument uses QVariant's own text, so a
// flags value prints as 8.
QString describe(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QVariantMap map = qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
        QStringList pairs;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            pairs << it.key() + QLatin1Char('=') + it.value().toString();
        return QLatin1Char('{') + pairs.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    return value.toString();
}

// Registered with SubPath, so one object answers every path under the root. It tells calls apart
// only by interface and member; the path is just printed.
class Recorder final : public QDBusVirtualObject {
public:
    explicit Recorder(int delayMs) : m_delayMs(delayMs) {}

    QString introspect(const QString&) const override { return {}; }

    // Returning false for anything but a method call leaves signals and replies to the connection.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        const QString call = message.interface() + QLatin1Char('.') + message.member();
        QStringList args;
        for (const QVariant& arg : message.arguments())
            args << describe(arg);
        // The line has the form "INTERFACE.MEMBER PATH ARG|ARG", for example
        // "org.freedesktop.ScreenSaver.Inhibit /org/freedesktop/ScreenSaver
        // org.tavrin.TavrinTuner|Tuning".
        QString line = call + QLatin1Char(' ') + message.path() + QLatin1Char(' ') + args.join(QLatin1Char('|'));
        QDBusMessage reply;
        int delay = 0;
        if (call == QLatin1String("org.freedesktop.ScreenSaver.Inhibit")) {
            // Cookies and portal handles share one counter, so the first granting call of a run
            // gets 1001.
            const uint cookie = 1000 + ++m_count;
            reply = message.createReply(QVariant::fromValue(cookie));
            line += QStringLiteral(" -> %1").arg(cookie);
            delay = m_delayMs;
        } else if (call == QLatin1String("org.freedesktop.portal.Inhibit.Inhibit")) {
            // The handle ends in the same counter: after one ScreenSaver Inhibit, the next portal
            // Inhibit gets ".../t2".
            const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/t%1").arg(++m_count);
            reply = message.createReply(QVariant::fromValue(QDBusObjectPath(handle)));
            line += QStringLiteral(" -> ") + handle;
            delay = m_delayMs;
        } else if (call == QLatin1String("org.freedesktop.ScreenSaver.UnInhibit")
                   || call == QLatin1String("org.freedesktop.portal.Request.Close")) {
            // The released cookie or handle is not checked here, only printed, so the test can
            // compare it with what was granted.
            reply = message.createReply();
        } else {
            reply = message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("not served here"));
        }
        // The line is printed and flushed before the reply is scheduled, so a test sees the call
        // even while its answer is still delayed.
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
        QDBusConnection bus = connection;
        // The connection is copied into the lambda so the reply can go out after this handler
        // returns. Even with a delay of 0, it leaves on a later turn of the event loop.
        QTimer::singleShot(delay, [bus, reply]() mutable { bus.send(reply); });
        // Every method call counts as handled, the refused ones included, because each already has
        // its error reply.
        return true;
    }

private:
    int m_delayMs;
    uint m_count = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: screensaver_standin ADDRESS [--delay MS] NAME...\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(args.takeFirst(), QStringLiteral("standin"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "screensaver_standin: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    int delayMs = 0;
    // --delay is taken only straight after the address and only when a value follows it. A value
    // that is not a number gives toInt's 0.
    if (args.size() >= 2 && args.first() == QLatin1String("--delay")) {
        args.takeFirst();
        delayMs = args.takeFirst().toInt();
    }
    Recorder recorder(delayMs);
    // The object tree is served before any name is owned, so a call made once a name is visible
    // finds a handler.
    if (!bus.registerVirtualObject(QStringLiteral("/"), &recorder, QDBusConnection::SubPath)) {
        std::fprintf(stderr, "screensaver_standin: cannot serve the object tree\n");
        return 1;
    }
    // With no names, nothing is owned, and calls to the services are refused by the bus itself.
    for (const QString& name : std::as_const(args)) {
        if (!bus.registerService(name)) {
            std::fprintf(stderr, "screensaver_standin: cannot own %s\n", qPrintable(name));
            return 1;
        }
    }
    // "ready" is printed only once every name is owned; it is what a caller waits for.
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
