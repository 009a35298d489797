// SPDX-License-Identifier: GPL-3.0-or-later
// One tuner window per home directory. The first start holds a lock file in the home and
// listens on a local socket named after the home; a later start with the same home finds the
// lock held and asks the running one, over that socket, to bring its window forward.
#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        First,     // this process holds the home: open the window
        Raised,    // another process holds it and brought its window forward
        NoAnswer,  // another process holds it but did not answer in time
        Failed,    // the lock file cannot be made (problem() says why)
    };

    explicit SingleInstance(const QString& home, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the home, or asks its holder to come forward, waiting at most answerMs for a
    // holder that is still starting (or one that just died and left its lock behind). Asking
    // needs an application object (for the socket's event dispatcher).
    Outcome claim(int answerMs = 10000);
    // After First: answers later starts from now on (on the current application object; the
    // answers go out once its event loop runs).
    void listen();

    // One sentence for Failed.
    QString problem() const { return m_problem; }
    // The lock file's path in the home.
    QString lockPath() const;
    // The local socket's name: the application id and a hash of the home's canonical path,
    // in $XDG_RUNTIME_DIR when that is set and short enough for a socket path.
    static QString serverName(const QString& home);

signals:
    // Another start asked for the window.
    void activationRequested();

private:
    bool askHolder(const QDeadlineTimer& deadline);

    QString m_home;
    QString m_problem;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
