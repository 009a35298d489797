// SPDX-License-Identifier: GPL-3.0-or-later
// The conditional download against a server that misbehaves: for each kind of response, which
// delegate operation ran and what the destination, the validator cache and "<dest>.prechk"
// hold afterwards. Also: a failed install, cancel, the self-hold and a vanished delegate.
#include "CacheUtils.h"
#include "S3Downloader.h"
#include "TestServers.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

const QString kPrevious = QStringLiteral("Mon, 30 Nov 2026 08:00:00 GMT");
const QString kServed = QStringLiteral("Tue, 01 Dec 2026 10:00:00 GMT");
const QByteArray kOld = "old package";
const QByteArray kAbsent = "<absent>";

// Lowers the largest file this process may write, as a disk that fills up would; restored
// when it goes out of scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        m_active = bytes > 0 && setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_saved);
    }

private:
    rlimit m_saved{};
    bool m_active = false;
};

}  // namespace

class DownloadFaultsTest : public QObject {
    Q_OBJECT

private:
    struct Run {
        std::shared_ptr<S3Downloader> downloader;
        std::shared_ptr<QStringList> operations = std::make_shared<QStringList>();
    };

    // Starts a download of url into dest with the cache at cachePath; waits for it to end.
    Run download(const QString& url, const QString& dest, CacheUtils* cache, QObject* delegate,
                 int timeoutSeconds = 5, int retries = 0, qint64 maxBody = 8 << 20)
    {
        Run run;
        run.downloader = S3Downloader::downloaderWithURL(
            url, dest, url, delegate, [ops = run.operations](S3Downloader*) { *ops << "success"; },
            [ops = run.operations](S3Downloader*) { *ops << "failure"; });
        S3Downloader::Settings settings;
        settings.timeoutSeconds = timeoutSeconds;
        settings.timeoutRetries = retries;
        settings.maxBodyBytes = maxBody;
        settings.cache = cache;
        run.downloader->setSettings(settings);
        QSignalSpy ended(run.downloader.get(), &S3Downloader::ended);
        run.downloader->start();
        [&] { QVERIFY2(ended.wait(30000), "the download did not end"); }();
        return run;
    }

    std::unique_ptr<FaultServer> m_server;

private slots:
    void initTestCase() { m_server = std::make_unique<FaultServer>(); }
    void cleanupTestCase() { m_server.reset(); }

    void outcomes_data()
    {
        QTest::addColumn<QString>("path");          // "refused": a port nobody listens on
        QTest::addColumn<int>("timeoutSeconds");
        QTest::addColumn<int>("retries");
        QTest::addColumn<qint64>("maxBody");
        QTest::addColumn<qint64>("fileSizeLimit");  // 0: none
        QTest::addColumn<QString>("operation");     // "success", "failure" or "" (neither)
        QTest::addColumn<QByteArray>("dest");
        QTest::addColumn<QString>("validator");
        QTest::addColumn<QByteArray>("prechk");
        QTest::addColumn<int>("hits");              // requests the server saw (-1: not checked)

        const qint64 mb = 8 << 20;
        QTest::addRow("200 with Last-Modified") << "/ok" << 5 << 0 << mb << 0LL << "success" << QByteArray("new package") << kServed << kAbsent << 1;
        QTest::addRow("200 without Last-Modified") << "/no-last-modified" << 5 << 0 << mb << 0LL << "success" << QByteArray("new package") << kPrevious << kAbsent << 1;
        QTest::addRow("200, validator not header text") << "/odd-validator" << 5 << 0 << mb << 0LL << "success" << QByteArray("new package") << kPrevious << kAbsent << 1;
        QTest::addRow("stall, time-outs retried") << "/stall" << 1 << 2 << mb << 0LL << "failure" << kOld << kPrevious << kAbsent << 3;
        QTest::addRow("200 cut short of Content-Length") << "/short" << 5 << 0 << mb << 0LL << "failure" << kOld << kPrevious << kAbsent << 1;
        QTest::addRow("200 chunked, whole but unannounced") << "/chunked" << 5 << 0 << mb << 0LL << "failure" << kOld << kPrevious << kAbsent << 1;
        QTest::addRow("200 chunked, cut short") << "/short-chunked" << 5 << 0 << mb << 0LL << "failure" << kOld << kPrevious << kAbsent << 1;
        QTest::addRow("301 not followed") << "/moved" << 5 << 0 << mb << 0LL << "" << kOld << kPrevious << QByteArray("moved body") << 1;
        QTest::addRow("404 with body") << "/missing" << 5 << 0 << mb << 0LL << "" << kOld << kPrevious << QByteArray("not here body") << 1;
        QTest::addRow("500 with body") << "/broken" << 5 << 0 << mb << 0LL << "" << kOld << kPrevious << QByteArray("server error body") << 1;
        QTest::addRow("body over the cap, announced") << "/big" << 5 << 0 << 100000LL << 0LL << "failure" << kOld << kPrevious << kAbsent << 1;
        QTest::addRow("body over the cap, unannounced") << "/big-unannounced" << 5 << 0 << 100000LL << 0LL << "failure" << kOld << kPrevious << kAbsent << 1;
        QTest::addRow("disk full while writing") << "/big" << 5 << 0 << mb << 65536LL << "failure" << kOld << kPrevious << kAbsent << 1;
        QTest::addRow("refused port") << "refused" << 5 << 3 << mb << 0LL << "failure" << kOld << kPrevious << kAbsent << -1;
    }

    void outcomes()
    {
        QFETCH(QString, path);
        QFETCH(int, timeoutSeconds);
        QFETCH(int, retries);
        QFETCH(qint64, maxBody);
        QFETCH(qint64, fileSizeLimit);
        QFETCH(QString, operation);
        QFETCH(QByteArray, dest);
        QFETCH(QString, validator);
        QFETCH(QByteArray, prechk);
        QFETCH(int, hits);

        FaultServer& server = *m_server;
        QVERIFY(server.port() > 0);
        QTemporaryDir dir;
        const QString destPath = dir.filePath("pkg.qelpkg");
        QVERIFY(writeFile(destPath, kOld));
        // The row's name in the query keeps the server's count for this row apart.
        path += "?" + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(QTest::currentDataTag())));
        const QString url = path.startsWith("refused")
            ? QStringLiteral("http://127.0.0.1:%1/pkg").arg(refusedPort())
            : server.url(path);
        CacheUtils cache(dir.filePath("cache.plist"));
        cache.updateETag(url, kPrevious);

        QObject delegate;
        Run run;
        {
            FileSizeLimit limit{rlim_t(fileSizeLimit)};
            run = download(url, destPath, &cache, &delegate, timeoutSeconds, retries, maxBody);
        }

        QCOMPARE(run.operations->join(','), operation);
        QCOMPARE(fileState(destPath), dest);
        QCOMPARE(CacheUtils(cache.filePath()).getETag(url), validator);
        QCOMPARE(fileState(destPath + ".prechk"), prechk);
        if (hits >= 0) {
            QCOMPARE(run.downloader->attempts(), hits);
            // What the server itself counted, and the validator it was sent. Qt may send a
            // request a second time on its own when the server drops the connection mid-way,
            // so the server may count more than our attempts, never fewer.
            HttpRequest probe;
            probe.url = QUrl(server.url("/_hits" + path));
            std::unique_ptr<HttpReply> reply(networkHttpClient()->start(probe));
            QSignalSpy done(reply.get(), &HttpReply::finished);
            QVERIFY(done.wait(5000));
            const QList<QByteArray> seen = reply->body().split(' ');
            QVERIFY2(seen.value(0).toInt() >= hits, reply->body().constData());
            QCOMPARE(QString::fromLatin1(reply->body().mid(seen.value(0).size() + 1)), kPrevious);
        } else {
            QCOMPARE(run.downloader->attempts(), 1);  // refused is not a time-out: never retried
        }
        // No stray temporary files beside the destination.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".prechk.").size(), 0);
    }

    // A 200 that cannot be installed (here the destination is a folder) keeps what was there,
    // runs no operation, stores no validator and leaves the body in the temporary file.
    void failedInstallKeepsPrevious()
    {
        FaultServer& server = *m_server;
        QTemporaryDir dir;
        const QString destPath = dir.filePath("pkg.qelpkg");
        QVERIFY(QDir().mkpath(destPath));
        QVERIFY(writeFile(destPath + "/inside", kOld));
        CacheUtils cache(dir.filePath("cache.plist"));
        QObject delegate;
        const Run run = download(server.url("/ok"), destPath, &cache, &delegate);
        QCOMPARE(*run.operations, QStringList());
        QCOMPARE(run.downloader->outcome(), S3Downloader::Outcome::Ignored);
        QCOMPARE(fileState(destPath + "/inside"), kOld);
        QCOMPARE(fileState(destPath + ".prechk"), QByteArray("new package"));
        QVERIFY(cache.data().isEmpty());
    }

    // A body check that refuses keeps the previous file and validator, like a failed install.
    void bodyCheckGuardsTheInstall()
    {
        FaultServer& server = *m_server;
        QTemporaryDir dir;
        const QString destPath = dir.filePath("pkg.qelpkg");
        CacheUtils cache(dir.filePath("cache.plist"));
        QObject delegate;
        for (bool accept : {false, true}) {
            QVERIFY(writeFile(destPath, kOld));
            QStringList seen;
            auto downloader = S3Downloader::downloaderWithURL(server.url("/ok"), destPath, "k", &delegate,
                                                              [&seen](S3Downloader*) { seen << "success"; }, {});
            S3Downloader::Settings settings;
            settings.cache = &cache;
            downloader->setSettings(settings);
            QByteArray checked;
            downloader->setBodyCheck([&checked, accept](const QString& path) {
                checked = fileState(path);
                return accept;
            });
            QSignalSpy ended(downloader.get(), &S3Downloader::ended);
            if (!accept)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused, previous one kept"));
            downloader->start();
            QVERIFY(ended.wait(10000));
            QCOMPARE(checked, QByteArray("new package"));
            QCOMPARE(fileState(destPath), accept ? QByteArray("new package") : kOld);
            QCOMPARE(fileState(destPath + ".prechk"), accept ? kAbsent : QByteArray("new package"));
            QCOMPARE(cache.getETag("k"), accept ? kServed : QStringLiteral("000"));
            QCOMPARE(seen, accept ? QStringList{"success"} : QStringList());
        }
    }

    // Installing needs no room for a second copy: with no space left for even a small file,
    // the new body still replaces the old one whole.
    void installNeedsNoSpace()
    {
        QTemporaryDir dir;
        const QString destPath = dir.filePath("pkg.qelpkg");
        const QByteArray body(200000, 'n');
        QVERIFY(writeFile(destPath, kOld));
        QVERIFY(writeFile(destPath + ".prechk", body));
        auto downloader = S3Downloader::downloaderWithURL("http://127.0.0.1:1/x", destPath, "x", nullptr, {}, {});
        bool installed = false;
        {
            FileSizeLimit limit{1024};
            installed = downloader->copyAndReplace();
        }
        QVERIFY(installed);
        QCOMPARE(fileState(destPath), body);
        QCOMPARE(fileState(destPath + ".prechk"), kAbsent);
        QVERIFY(!downloader->copyAndReplace());  // nothing left to install
        QCOMPARE(fileState(destPath), body);
    }

    // No delegate, or one that is gone by the end: the download still completes, nothing is called.
    void absentDelegate()
    {
        FaultServer& server = *m_server;
        QTemporaryDir dir;
        CacheUtils cache(dir.filePath("cache.plist"));
        for (bool deleteFirst : {false, true}) {
            auto* delegate = new QObject;
            const QString destPath = dir.filePath(deleteFirst ? "a" : "b");
            Run run;
            run.downloader = S3Downloader::downloaderWithURL(
                server.url("/ok"), destPath, server.url("/ok"), deleteFirst ? delegate : nullptr,
                [ops = run.operations](S3Downloader*) { *ops << "success"; }, {});
            S3Downloader::Settings settings;
            settings.cache = &cache;
            run.downloader->setSettings(settings);
            QSignalSpy ended(run.downloader.get(), &S3Downloader::ended);
            run.downloader->start();
            delete delegate;
            QVERIFY(ended.wait(10000));
            QCOMPARE(run.downloader->outcome(), S3Downloader::Outcome::Replaced);
            QCOMPARE(fileState(destPath), QByteArray("new package"));
            QCOMPARE(*run.operations, QStringList());
        }
    }

    // A started downloader lives until its request ends, then goes; cancel() is silent.
    void selfHoldAndCancel()
    {
        FaultServer& server = *m_server;
        QTemporaryDir dir;
        CacheUtils cache(dir.filePath("cache.plist"));
        S3Downloader::Settings settings;
        settings.cache = &cache;
        settings.timeoutSeconds = 1;

        QObject delegate;
        int calls = 0;
        auto count = [&calls](S3Downloader*) { ++calls; };
        std::weak_ptr<S3Downloader> weak;
        {
            auto downloader = S3Downloader::downloaderWithURL(server.url("/ok"), dir.filePath("held"),
                                                              "held", &delegate, count, count);
            downloader->setSettings(settings);
            downloader->start();
            weak = downloader;
        }
        QVERIFY(!weak.expired());
        QTRY_VERIFY_WITH_TIMEOUT(weak.expired(), 10000);
        QCOMPARE(calls, 1);
        QCOMPARE(fileState(dir.filePath("held")), QByteArray("new package"));

        auto stalled = S3Downloader::downloaderWithURL(server.url("/stall"), dir.filePath("cancelled"),
                                                       "cancelled", &delegate, count, count);
        stalled->setSettings(settings);
        QSignalSpy ended(stalled.get(), &S3Downloader::ended);
        stalled->start();
        QVERIFY(stalled->isExecuting());
        stalled->cancel();
        QCOMPARE(stalled->outcome(), S3Downloader::Outcome::Cancelled);
        QTest::qWait(1500);  // past the time-out the request would have hit
        QCOMPARE(ended.size(), 0);
        QCOMPARE(calls, 1);
        QCOMPARE(fileState(dir.filePath("cancelled")), kAbsent);
    }
};

QTEST_GUILESS_MAIN(DownloadFaultsTest)
#include "tst_downloadfaults.moc"
