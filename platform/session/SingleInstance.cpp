// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include "ApplicationId.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <algorithm>

namespace {

constexpr char kRaise[] = "raise\n";
constexpr char kRaised[] = "raised\n";
// A socket path longer than this does not fit sockaddr_un on every system.
constexpr int kMaxSocketPath = 100;

QString canonicalHome(const QString& home)
{
    const QString canonical = QFileInfo(home).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(home).absoluteFilePath()) : canonical;
}

} // namespace

SingleInstance::SingleInstance(const QString& home, QObject* parent)
    : QObject(parent), m_home(home)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::lockPath() const { return m_home + QStringLiteral("/tavrin-tuner.lock"); }

QString SingleInstance::serverName(const QString& home)
{
    const QByteArray hash = QCryptographicHash::hash(canonicalHome(home).toUtf8(), QCryptographicHash::Sha256);
    const QString name = QStringLiteral("%1-%2").arg(QLatin1String(kApplicationId), QString::fromLatin1(hash.toHex().left(16)));
    // The per-user runtime folder is private to the user; without it the socket goes to the
    // temporary folder, where only the user may connect to it (see listen()).
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        const QString path = QDir(runtime).filePath(name);
        if (path.toLocal8Bit().size() <= kMaxSocketPath)
            return path;
    }
    return name;
}

SingleInstance::Outcome SingleInstance::claim(int answerMs)
{
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Held for the whole run: never stale by age, only when its process is gone.
    m_lock->setStaleLockTime(0);
    const QDeadlineTimer deadline(answerMs);
    for (;;) {
        if (m_lock->tryLock(0))
            return Outcome::First;
        if (m_lock->error() != QLockFile::LockFailedError) {
            m_problem = QStringLiteral("the lock file %1 cannot be made").arg(QDir::toNativeSeparators(lockPath()));
            return Outcome::Failed;
        }
        // Held by a live process: ask it. It may not listen yet, so try again until the
        // deadline; the lock may also come free meanwhile.
        if (askHolder(deadline))
            return Outcome::Raised;
        if (deadline.hasExpired())
            return Outcome::NoAnswer;
        QThread::msleep(50);
    }
}

bool SingleInstance::askHolder(const QDeadlineTimer& deadline)
{
    const auto remaining = [&deadline] { return int(std::max<qint64>(1, deadline.remainingTime())); };
    QLocalSocket socket;
    socket.connectToServer(serverName(m_home));
    if (!socket.waitForConnected(std::min(remaining(), 1000)))
        return false;
    // Connected: the holder answers once its event loop runs, which may take a while when it
    // is still making its window.
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(remaining()))
        return false;
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(remaining()))
        reply += socket.readAll();
    return reply == kRaised;
}

void SingleInstance::listen()
{
    const QString name = serverName(m_home);
    // We hold the lock: a socket left by a holder that died is ours to replace.
    QLocalServer::removeServer(name);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        // The window still runs; a later start then says the tuner runs but did not answer.
        qWarning("tavrin-tuner: cannot listen on %s: %s", qPrintable(name), qPrintable(m_server->errorString()));
        return;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > 64)  // not one of ours
                        socket->abort();
                    return;
                }
                const bool raise = socket->readLine(64) == kRaise;
                if (raise)
                    emit activationRequested();
                socket->write(raise ? kRaised : "?\n");
                socket->disconnectFromServer();
            });
        }
    });
}
