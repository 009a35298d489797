// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt Network client on its own: bodies in memory, headers by any case, POST bodies,
// silent cancel, and HTTPS that trusts exactly the given certificates.
#include "HttpClient.h"
#include "TestServers.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Outcome of one request. The reply is kept so status, body and error text can be read after the
// signals. finished and failed are each true only when that signal came exactly once and the other
// never came, so a reply that emits both, or one twice, leaves both false.
struct Result {
    std::unique_ptr<HttpReply> reply;
    bool finished = false;
    bool failed = false;
};

// Starts the request and waits up to 15 s for the first finished or failed signal. It then waits
// 50 ms more so that a late second signal is counted. On timeout it skips that extra wait and both
// flags stay false.
Result run(const HttpRequest& request)
{
    Result result;
    // The spies connect only after start returns, so a signal emitted inside start itself would
    // not be counted.
    result.reply.reset(networkHttpClient()->start(request));
    QSignalSpy finished(result.reply.get(), &HttpReply::finished);
    QSignalSpy failed(result.reply.get(), &HttpReply::failed);
    const bool reported = QTest::qWaitFor([&] { return finished.size() + failed.size() > 0; }, 15000);
    QTest::qWait(reported ? 50 : 0);  // a second signal would show here
    result.finished = finished.size() == 1 && failed.isEmpty();
    result.failed = failed.size() == 1 && finished.isEmpty();
    return result;
}

// A self-signed certificate for 127.0.0.1 and its key, made with the openssl tool.
bool makeCertificate(const QString& dir, const QString& name)
{
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                              "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                              "-keyout", dir + "/" + name + ".key", "-out", dir + "/" + name + ".pem"});
    return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
}

}  // namespace

class HttpClientTest : public QObject {
    Q_OBJECT

private slots:
    // A 404 counts as finished, not failed: the status and its body are delivered like any other
    // answer, and the reply no longer reports itself executing.
    void bodyAndHeaders()
    {
        FaultServer server;
        HttpRequest request;
        request.url = QUrl(server.url("/missing"));
        Result result = run(request);
        QVERIFY(result.finished);
        QCOMPARE(result.reply->status(), 404);
        QCOMPARE(result.reply->body(), QByteArray("not here body"));
        QVERIFY(!result.reply->isExecuting());

        // An unannounced length is accepted unless the request requires one.
        request.url = QUrl(server.url("/chunked"));
        result = run(request);
        QVERIFY(result.finished);
        QCOMPARE(result.reply->body(), QByteArray("0123456789abcdef"));
        // The same chunked answer must end in failed once the request demands a length. The flag
        // is reset afterwards because the request object is reused.
        request.requireLength = true;
        result = run(request);
        QVERIFY(result.failed);
        request.requireLength = false;

        request.url = QUrl(server.url("/headers"));
        result = run(request);
        QVERIFY(result.finished);
        // The header is stored under one spelling and looked up under two others, so name lookup
        // must ignore case.
        QVERIFY(result.reply->hasHeader("x-MIXED-case"));
        QCOMPARE(result.reply->header("X-MIXED-CASE"), QByteArray("value one"));
        // An absent header is not an error: hasHeader is false and header gives an empty array.
        QVERIFY(!result.reply->hasHeader("Last-Modified"));
        QCOMPARE(result.reply->header("Last-Modified"), QByteArray());
    }

    void postSendsTheBodyAsIs()
    {
        FaultServer server;
        HttpRequest request;
        request.url = QUrl(server.url("/subscribe"));
        request.method = "POST";
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        // %40 and %00 must reach the server as these literal characters. The server echoes the
        // body after "posted:", so any decoding or re-encoding on the way would break the
        // comparison.
        request.body = "email=a%40b.example&x=%00";
        const Result result = run(request);
        QVERIFY(result.finished);
        QCOMPARE(result.reply->body(), QByteArray("posted:email=a%40b.example&x=%00"));
    }

    // A body file is replaced only by a complete body; a 304-like empty response is not tested
    // here (the nginx test covers it), a failure leaves the file as it was.
    void bodyFileOnlyWhenComplete()
    {
        FaultServer server;
        QTemporaryDir dir;
        const QString file = dir.filePath("body");
        // The file is seeded so that the failing download below can be shown to leave its contents
        // alone.
        QVERIFY(writeFile(file, "before"));
        HttpRequest request;
        request.bodyFile = file;
        request.url = QUrl(server.url("/short"));
        Result result = run(request);
        QVERIFY(result.failed);
        QVERIFY(!result.reply->errorText().isEmpty());
        QCOMPARE(fileState(file), QByteArray("before"));

        request.url = QUrl(server.url("/ok"));
        result = run(request);
        QVERIFY(result.finished);
        // With bodyFile set, the content goes to the file and body() stays empty.
        QCOMPARE(result.reply->body(), QByteArray());
        QCOMPARE(fileState(file), QByteArray("new package"));
        // Hidden files are listed too, so no temporary or partial file may remain next to body.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"body"});
    }

    // Qt Network reads local files and inline data too; this client must not.
    void onlyHttpAddresses()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("secret"), "local file"));
        // Each of these (a local file, inline data, a resource path and an FTP address) must end
        // in failed with no bytes read.
        for (const QUrl& url : {QUrl::fromLocalFile(dir.filePath("secret")), QUrl("data:,inline"),
                                QUrl("qrc:/whatever"), QUrl("ftp://127.0.0.1/x")}) {
            HttpRequest request;
            request.url = url;
            const Result result = run(request);
            QVERIFY2(result.failed, qPrintable(url.toString()));
            QCOMPARE(result.reply->body(), QByteArray());
        }
    }

    void cancelIsSilent()
    {
        FaultServer server;
        HttpRequest request;
        request.url = QUrl(server.url("/stall"));
        // The 1 s timeout is shorter than the 1.5 s wait after cancel. If a timer survived the
        // cancel, it would emit failed inside that wait and the count would not stay at 0.
        request.timeoutSeconds = 1;
        std::unique_ptr<HttpReply> reply(networkHttpClient()->start(request));
        QSignalSpy finished(reply.get(), &HttpReply::finished);
        QSignalSpy failed(reply.get(), &HttpReply::failed);
        QTest::qWait(100);
        reply->cancel();
        QVERIFY(!reply->isExecuting());
        QTest::qWait(1500);
        QCOMPARE(finished.size() + failed.size(), 0);
    }

    // Trusts exactly the certificates in trustedCaFile: the server's own passes, another fails,
    // a file without certificates fails.
    void httpsTrustsTheGivenCertificates()
    {
        QTemporaryDir dir;
        // Two unrelated self-signed certificates: the server uses one, and the other serves as a
        // valid certificate that the server's chain does not match.
        if (!makeCertificate(dir.path(), "server") || !makeCertificate(dir.path(), "other"))
            QFAIL("the openssl tool could not make a test certificate");
        FaultServer server({"--tls", dir.filePath("server.pem"), dir.filePath("server.key")});
        // A port of 0 would mean the server did not start with the TLS options.
        QVERIFY(server.port() > 0);
        // A file that exists but holds no certificate, so nothing can be trusted from it.
        QVERIFY(writeFile(dir.filePath("empty.pem"), "no certificates here"));

        HttpRequest request;
        request.url = QUrl(server.url("/ok", "https"));
        request.timeoutSeconds = 5;
        request.trustedCaFile = dir.filePath("server.pem");
        Result result = run(request);
        QVERIFY2(result.finished, qPrintable(result.reply->errorText()));
        QCOMPARE(result.reply->body(), QByteArray("new package"));

        for (const char* ca : {"other.pem", "empty.pem"}) {
            request.trustedCaFile = dir.filePath(ca);
            result = run(request);
            QVERIFY2(result.failed, ca);
            QVERIFY(!result.reply->errorText().isEmpty());
            // Status 0: the request failed before any HTTP status was read.
            QCOMPARE(result.reply->status(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(HttpClientTest)
#include "tst_httpclient.moc"
