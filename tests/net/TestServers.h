// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the download tests: the loopback fault server as a child process, small file
// helpers, and a way to wait for a downloader to end.
#pragma once

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStringList>
#include <QTcpServer>
#include <QTest>

#include <memory>

// The fault server (fault_server.py) on a free loopback port; stopped when destroyed.
class FaultServer {
public:
    explicit FaultServer(const QStringList& extraArgs = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(PYTHON_PATH), QStringList{QStringLiteral(FAULT_SERVER_PATH)} + extraArgs);
        if (m_process.waitForStarted(10000) && m_process.waitForReadyRead(10000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~FaultServer()
    {
        m_process.closeWriteChannel();  // the server ends when its stdin closes
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    int port() const { return m_port; }
    QString url(const QString& path, const QString& scheme = QStringLiteral("http")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_port).arg(path);
    }

private:
    QProcess m_process;
    int m_port = 0;
};

// A loopback port that nothing listens on (taken, then given back).
inline int refusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The file's bytes, or "<absent>" when there is no such file.
inline QByteArray fileState(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        return QByteArrayLiteral("<absent>");
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return f.readAll();
}
