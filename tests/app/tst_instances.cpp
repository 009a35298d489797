// SPDX-License-Identifier: GPL-3.0-or-later
// One window per home, with real processes: a second start with the same home brings the
// first forward and exits; another home is another tuner; a home whose holder died is free
// again; a screenshot run leaves a running tuner alone. And the socket's name follows the
// home's real folder, whatever path leads there. SIGTERM closes a tuner cleanly.
#include "SingleInstance.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int status;
    QString out;
    QString err;
};

class Tuner {
public:
    explicit Tuner(const QString& runtimeDir) : m_runtimeDir(runtimeDir) {}

    void start(QProcess& process, const QStringList& args) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir);
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.remove(QStringLiteral("TAVRIN_HOME"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TAVRIN_TUNER_EXE), args);
    }
    Run run(const QStringList& args) const
    {
        QProcess process;
        start(process, args);
        if (!process.waitForFinished(60000))
            return {-1, {}, QStringLiteral("timed out")};
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

private:
    QString m_runtimeDir;
};

// The lock file names its holder's process id on its first line.
bool holds(const QString& lock, qint64 pid)
{
    QFile file(lock);
    return file.open(QIODevice::ReadOnly) && file.readLine().trimmed().toLongLong() == pid;
}

} // namespace

class TestInstances : public QObject {
    Q_OBJECT

private slots:
    void oneWindowPerHome();
    void serverNameFollowsTheRealFolder();

private:
    QTemporaryDir m_runtime;
};

void TestInstances::oneWindowPerHome()
{
    const Tuner tuner(m_runtime.path());
    QTemporaryDir homeA;
    QTemporaryDir homeB;
    QProcess first;
    tuner.start(first, {QStringLiteral("--home"), homeA.path()});
    QVERIFY(first.waitForStarted());
    const QString lock = homeA.filePath(QStringLiteral("tavrin-tuner.lock"));
    QTRY_VERIFY_WITH_TIMEOUT(holds(lock, first.processId()), 30000);

    // Same home: the first comes forward, the second exits at once, the first runs on.
    const Run second = tuner.run({QStringLiteral("--home=") + homeA.path()});
    QCOMPARE(second.status, 0);
    QVERIFY2(second.out.contains(QLatin1String("already running")) && second.out.contains(homeA.path()), qPrintable(second.out + second.err));
    QVERIFY2(second.out.contains(QLatin1String("brought forward")), qPrintable(second.out));
    QCOMPARE(first.state(), QProcess::Running);

    // A screenshot run with the same home renders on its own.
    const QString shot = homeA.filePath(QStringLiteral("shot.png"));
    QCOMPARE(tuner.run({QStringLiteral("--home"), homeA.path(), QStringLiteral("--after=0"), QStringLiteral("--screenshot"), shot}).status, 0);
    QVERIFY(QFile::exists(shot));
    QCOMPARE(first.state(), QProcess::Running);

    // Another home is another tuner: it opens its own window (and holds its own home).
    QProcess other;
    tuner.start(other, {QStringLiteral("--home"), homeB.path()});
    QTRY_VERIFY_WITH_TIMEOUT(holds(homeB.filePath(QStringLiteral("tavrin-tuner.lock")), other.processId()), 30000);
    QCOMPARE(other.state(), QProcess::Running);
    other.kill();
    other.waitForFinished();

    // The holder dies without cleaning up: its lock is stale and the next start takes the home.
    first.kill();
    QVERIFY(first.waitForFinished());
    QVERIFY(QFile::exists(lock));
    QProcess next;
    tuner.start(next, {QStringLiteral("--home"), homeA.path()});
    QVERIFY(next.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(holds(lock, next.processId()), 30000);
    QVERIFY(tuner.run({QStringLiteral("--home"), homeA.path()}).out.contains(QLatin1String("brought forward")));
    QCOMPARE(next.state(), QProcess::Running);

    // The session ends: SIGTERM closes the tuner as its window would, and its lock goes with it.
    next.terminate();
    QVERIFY(next.waitForFinished(30000));
    QCOMPARE(next.exitStatus(), QProcess::NormalExit);
    QCOMPARE(next.exitCode(), 0);
    QVERIFY(!QFile::exists(lock));
}

void TestInstances::serverNameFollowsTheRealFolder()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("home")));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("home")), dir.filePath(QStringLiteral("link"))));
    const QString name = SingleInstance::serverName(dir.filePath(QStringLiteral("home")));
    QCOMPARE(SingleInstance::serverName(dir.filePath(QStringLiteral("link"))), name);
    QCOMPARE(SingleInstance::serverName(dir.filePath(QStringLiteral("home/../home/"))), name);
    QVERIFY(SingleInstance::serverName(dir.path()) != name);
}

QTEST_GUILESS_MAIN(TestInstances)
#include "tst_instances.moc"
