// SPDX-License-Identifier: GPL-3.0-or-later
// A private session bus for tests (dbus-daemon on a configuration of our own, no activation,
// everything allowed) and the screensaver stand-in on it, whose call records the tests read.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class PrivateBus {
public:
    // Starts dbus-daemon; address() is empty when it could not start.
    PrivateBus()
    {
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type>\n<listen>unix:dir=" + m_dir.path().toUtf8() + "</listen>\n"
                   "<auth>EXTERNAL</auth>\n<policy context=\"default\"><allow send_destination=\"*\"/><allow send_type=\"method_call\"/>"
                   "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                       QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000))
            return;
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(10000)) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        if (m_standin) {
            m_standin->kill();
            m_standin->waitForFinished();
        }
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    QString address() const { return m_address; }

    // Starts the stand-in owning `names`; false when it did not say it was ready.
    bool startStandIn(const QStringList& names, int delayMs = 0)
    {
        m_standin = std::make_unique<QProcess>();
        QStringList args{m_address, QStringLiteral("--delay"), QString::number(delayMs)};
        m_standin->start(QStringLiteral(TAVRIN_STANDIN_EXE), args + names);
        if (!m_standin->waitForStarted(5000))
            return false;
        while (!m_standin->canReadLine() && m_standin->waitForReadyRead(10000)) {
        }
        return m_standin->readLine().trimmed() == "ready";
    }

    // The calls the stand-in has printed so far (after waiting up to waitMs for at least
    // `atLeast` of them).
    QStringList calls(int atLeast = 0, int waitMs = 5000)
    {
        const QDeadlineTimer deadline(waitMs);
        for (;;) {
            while (m_standin->canReadLine())
                m_lines << QString::fromUtf8(m_standin->readLine()).trimmed();
            if (m_lines.size() >= atLeast || deadline.hasExpired())
                return m_lines;
            m_standin->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    std::unique_ptr<QProcess> m_standin;
    QStringList m_lines;
};
