// SPDX-License-Identifier: GPL-3.0-or-later
// The conditional download against a real nginx on loopback (started by the CTest fixture):
// first fetch, not modified, changed file, missing file, and two downloads at once.
#include "CacheUtils.h"
#include "S3Downloader.h"
#include "TestServers.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// NGINX_PREFIX comes from the build. Under it sit the served documents (html), the access log and
// the port file.
const QString kPrefix = QStringLiteral(NGINX_PREFIX);

QString docPath(const QString& name)
{
    return kPrefix + "/html/" + name;
}

bool publish(const QString& name, const QByteArray& bytes, const QDateTime& modified)
{
    // The modification time is set after writing, because nginx sends it as Last-Modified and the
    // tests compare that text. setFileTime needs the file open, hence ReadWrite.
    if (!writeFile(docPath(name), bytes))
        return false;
    QFile f(docPath(name));
    return f.open(QIODevice::ReadWrite) && f.setFileTime(modified, QFileDevice::FileModificationTime);
}

// The last request nginx logged: <uri> "<If-Modified-Since>" <status>. nginx logs after it
// has answered, so callers wait for the line.
QByteArray lastLogged()
{
    // trimmed drops the final newline so that last() is the latest entry. An empty log gives a
    // single empty entry, which the QTRY comparisons keep retrying.
    const QList<QByteArray> lines = fileState(kPrefix + "/logs/access.log").trimmed().split('\n');
    return lines.last();
}

QDateTime utc(int day, int hour)
{
    // Day and hour of one fixed month at minute 0, UTC, so each published file gets a distinct,
    // predictable Last-Modified.
    return QDateTime(QDate(2026, 11, day), QTime(hour, 0), Qt::UTC);
}

}  // namespace

class NginxTest : public QObject {
    Q_OBJECT

    QString m_base;
    // The temporary directory and the cache below outlive each test function, so cache entries
    // from one test stay visible in the next.
    QTemporaryDir m_dir;
    std::unique_ptr<CacheUtils> m_cache;
    // Filled by the success and failure callbacks as "success <url>" or "failure <url>" and
    // cleared before every test, so each test sees only its own calls.
    QStringList m_operations;
    QObject m_delegate;

    std::shared_ptr<S3Downloader> make(const QString& name, const QString& dest)
    {
        const QString url = m_base + "/" + name;
        auto downloader = S3Downloader::downloaderWithURL(
            url, dest, url, &m_delegate, [this](S3Downloader* d) { m_operations << "success " + d->url(); },
            [this](S3Downloader* d) { m_operations << "failure " + d->url(); });
        S3Downloader::Settings settings;
        // Every downloader shares this one cache, which is where validators are read and stored.
        settings.cache = m_cache.get();
        // The 10 s download timeout stays below the 15 s that fetch waits for ended.
        settings.timeoutSeconds = 10;
        downloader->setSettings(settings);
        return downloader;
    }

    // Fetches name into dest and returns the status seen.
    int fetch(const QString& name, const QString& dest)
    {
        auto downloader = make(name, dest);
        QSignalSpy ended(downloader.get(), &S3Downloader::ended);
        downloader->start();
        // -1 marks a download that never ended, which no HTTP status can equal.
        if (!ended.wait(15000))
            return -1;
        return downloader->status();
    }

private slots:
    void initTestCase()
    {
        QFile portFile(kPrefix + "/port");
        QVERIFY2(portFile.open(QIODevice::ReadOnly), "nginx is not running (the test fixture starts it)");
        // The port file holds the port as text. trimmed removes a trailing newline, and a
        // non-number parses to 0, which fails at the first fetch.
        m_base = QStringLiteral("http://127.0.0.1:%1/qelpkgs").arg(portFile.readAll().trimmed().toInt());
        // publish writes under html/qelpkgs, which must exist first.
        QVERIFY(QDir().mkpath(kPrefix + "/html/qelpkgs"));
        QVERIFY(m_dir.isValid());
        m_cache = std::make_unique<CacheUtils>(m_dir.filePath("cache.plist"));
    }

    void init() { m_operations.clear(); }

    // 200 on "000", 304 on the exact stored validator, 200 once the file changes.
    void conditionalFetches()
    {
        const QString dest = m_dir.filePath("notif.qelpkg");
        const QString url = m_base + "/notif.qelpkg";
        QVERIFY(publish("qelpkgs/notif.qelpkg", "first", utc(1, 10)));
        // "000" is what the cache reports for a URL with no stored validator. The log line below
        // shows it sent as If-Modified-Since.
        QCOMPARE(m_cache->getETag(url), QStringLiteral("000"));

        QCOMPARE(fetch("notif.qelpkg", dest), 200);
        // QTRY polls because nginx writes the log line only after answering.
        QTRY_COMPARE(lastLogged(), QByteArray("/qelpkgs/notif.qelpkg \"000\" 200"));
        QCOMPARE(fileState(dest), QByteArray("first"));
        QCOMPARE(m_operations, QStringList{"success " + url});
        const QString firstValidator = QStringLiteral("Sun, 01 Nov 2026 10:00:00 GMT");
        // A fresh CacheUtils reads the file, proving the validator reached disk and not just
        // memory.
        QCOMPARE(CacheUtils(m_cache->filePath()).getETag(url), firstValidator);

        // Not modified: destination and temporary file exactly as they were, nothing called.
        QVERIFY(writeFile(dest + ".prechk", "left over"));
        // The downloader's "not modified" info message is expected here and is kept out of the
        // test output.
        QTest::ignoreMessage(QtInfoMsg, "not modified");
        QCOMPARE(fetch("notif.qelpkg", dest), 304);
        QTRY_COMPARE(lastLogged(), QByteArray("/qelpkgs/notif.qelpkg \"Sun, 01 Nov 2026 10:00:00 GMT\" 304"));
        QCOMPARE(fileState(dest), QByteArray("first"));
        QCOMPARE(fileState(dest + ".prechk"), QByteArray("left over"));
        // Still one entry: a 304 calls neither callback.
        QCOMPARE(m_operations.size(), 1);

        QVERIFY(publish("qelpkgs/notif.qelpkg", "second, longer", utc(2, 12)));
        QCOMPARE(fetch("notif.qelpkg", dest), 200);
        // The request still carries the first validator. Only the file's newer time makes nginx
        // answer 200.
        QTRY_COMPARE(lastLogged(), QByteArray("/qelpkgs/notif.qelpkg \"Sun, 01 Nov 2026 10:00:00 GMT\" 200"));
        QCOMPARE(fileState(dest), QByteArray("second, longer"));
        QCOMPARE(fileState(dest + ".prechk"), QByteArray("<absent>"));
        QCOMPARE(CacheUtils(m_cache->filePath()).getETag(url), QStringLiteral("Mon, 02 Nov 2026 12:00:00 GMT"));
        QCOMPARE(m_operations.size(), 2);
    }

    void missingFileChangesNothing()
    {
        const QString dest = m_dir.filePath("ad.plist");
        QVERIFY(writeFile(dest, "kept"));
        // Snapshot of the cache so the 404 can be shown to leave it unchanged. The empty
        // operations list also shows that no failure callback ran.
        const auto before = m_cache->data();
        QCOMPARE(fetch("no-such-file.plist", dest), 404);
        QCOMPARE(fileState(dest), QByteArray("kept"));
        QCOMPARE(CacheUtils(m_cache->filePath()).data(), before);
        QCOMPARE(m_operations, QStringList());
    }

    // Both at once, one cache: each ends with its own entry in the file.
    void twoAtOnce()
    {
        QVERIFY(publish("qelpkgs/one", "1", utc(3, 8)));
        QVERIFY(publish("qelpkgs/two", "2", utc(4, 9)));
        auto one = make("one", m_dir.filePath("one"));
        auto two = make("two", m_dir.filePath("two"));
        QSignalSpy oneEnded(one.get(), &S3Downloader::ended);
        QSignalSpy twoEnded(two.get(), &S3Downloader::ended);
        one->start();
        two->start();
        // Both downloads run at once against one cache and one cache file.
        QTRY_VERIFY_WITH_TIMEOUT(oneEnded.size() == 1 && twoEnded.size() == 1, 15000);
        const CacheUtils reread(m_cache->filePath());
        // Each URL keeps its own validator after rereading the file, so neither save overwrote the
        // other's entry.
        QCOMPARE(reread.getETag(m_base + "/one"), QStringLiteral("Tue, 03 Nov 2026 08:00:00 GMT"));
        QCOMPARE(reread.getETag(m_base + "/two"), QStringLiteral("Wed, 04 Nov 2026 09:00:00 GMT"));
        QCOMPARE(fileState(m_dir.filePath("one")) + fileState(m_dir.filePath("two")), QByteArray("12"));
    }
};

QTEST_GUILESS_MAIN(NginxTest)
#include "tst_nginx.moc"
