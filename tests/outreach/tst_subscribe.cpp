// SPDX-License-Identifier: GPL-3.0-or-later
// The subscription end to end: the follow page sends through the real HTTP client to a TLS
// server on loopback whose certificate the client trusts explicitly. One table of server
// answers and failures; each row checks the message, the events, the field and, where the
// server read a request, every key of the decoded body. Then the configuration's checks.
#include "ChimpKit.h"
#include "HttpClient.h"
#include "OutreachRig.h"
#include "QELFollowViewController.h"
#include "SubscribeConfig.h"
#include "TlsTestServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Made-up values of the right format (no real key is ever in the repository); the requests
// built from them go only to the loopback server of each test.
const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef-us7");
const QString kList = QStringLiteral("a1b2c3d4e5");

struct Prefs : PreferenceStore {
    QVariantMap values;
    QVariant value(const QString& key) const override { return values.value(key); }
    void setValue(const QString& key, const QVariant& value) override { values[key] = value; }
    void flush() override {}
};

} // namespace

class TestSubscribe : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::shared_ptr<HttpClient> m_http;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(TlsTestServer::makeCertificate(m_dir.path(), QStringLiteral("server"), &error), qPrintable(error));
        QVERIFY2(TlsTestServer::makeCertificate(m_dir.path(), QStringLiteral("stranger"), &error), qPrintable(error));
        m_http = networkHttpClient();
        QVERIFY(m_http);
    }

    void serverAnswers_data()
    {
        QTest::addColumn<QString>("mode");      // answer, stall, closed, untrusted
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("cleared");

        const QString oops = QStringLiteral("Oops, Error Occurred.");
        QTest::newRow("true") << "answer" << 200 << QByteArray("true") << "Done" << "Subscribe_Done" << true;
        QTest::newRow("error object") << "answer" << 200
                                      << QByteArray(R"({"error":"Invalid Email Address","code":502})")
                                      << oops << "Subscribe_Failed" << false;
        QTest::newRow("404") << "answer" << 404 << QByteArray("Not Found") << oops << "Subscribe_Failed" << false;
        QTest::newRow("500") << "answer" << 500 << QByteArray("true") << oops << "Subscribe_Failed" << false;
        QTest::newRow("html 200") << "answer" << 200 << QByteArray("<html><body>Sign in to the Wi-Fi</body></html>")
                                  << oops << "Subscribe_Failed" << false;
        QTest::newRow("empty 200") << "answer" << 200 << QByteArray() << oops << "Subscribe_Failed" << false;
        QTest::newRow("stalled") << "stall" << 0 << QByteArray() << "Request Failed" << "Subscribe_NetworkError" << false;
        QTest::newRow("closed port") << "closed" << 0 << QByteArray() << "Request Failed" << "Subscribe_NetworkError" << false;
        QTest::newRow("untrusted certificate") << "untrusted" << 0 << QByteArray() << "Request Failed"
                                               << "Subscribe_NetworkError" << false;
    }

    void serverAnswers()
    {
        QFETCH(QString, mode);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QString, event);
        QFETCH(bool, cleared);

        TlsTestServer server;
        QString error;
        QVERIFY2(server.listen(m_dir.path(), QStringLiteral("server"), &error), qPrintable(error));
        quint16 port = server.port();
        if (mode == QLatin1String("stall"))
            server.stall();
        else
            server.answer(status, body);
        if (mode == QLatin1String("closed")) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
            probe.close();
        }

        OutreachRig rig;
        OutreachServices services = rig.services();
        services.http = m_http;
        services.subscribe = {kKey, kList, QStringLiteral("127.0.0.1:%1").arg(port),
                              m_dir.filePath(mode == QLatin1String("untrusted") ? QStringLiteral("stranger.pem")
                                                                                 : QStringLiteral("server.pem"))};
        services.subscribeTimeoutSeconds = 1;  // the stalled server times out quickly
        QELFollowViewController page(services);
        const QString address = QStringLiteral("  player+tuner@example.org ");
        page.setEmail(address);
        QVERIFY(page.textFieldShouldReturn());
        QVERIFY(page.sending());

        QTRY_VERIFY_WITH_TIMEOUT(page.hud() != nullptr, 20000);
        QCOMPARE(page.hud()->text(), message);
        QCOMPARE(page.hud()->imageName(), message == QLatin1String("Done") ? QStringLiteral("37x-Checkmark.png") : QString());
        QVERIFY(page.hud()->shown());
        QVERIFY(!page.sending());
        QCOMPARE(rig.usage.log, (QStringList{QStringLiteral("Subscribe_Send"), event}));
        QCOMPARE(page.email(), cleared ? QString() : address);

        const bool reached = mode == QLatin1String("answer") || mode == QLatin1String("stall");
        QCOMPARE(server.requests().size(), reached ? 1 : 0);
        if (!reached)
            return;
        const CapturedRequest& request = server.requests().first();
        QCOMPARE(request.requestLine, QByteArray("POST /1.3/?method=listSubscribe HTTP/1.1"));
        // Percent-encoded JSON: only letters, digits and "-_.~" travel as they are.
        for (char c : request.body)
            QVERIFY2(std::isalnum(static_cast<unsigned char>(c)) || QByteArray("-_.~%").contains(c), request.body.constData());
        QVERIFY(request.body.contains("%40example.org"));
        const QJsonObject sent = QJsonDocument::fromJson(QByteArray::fromPercentEncoding(request.body)).object();
        QCOMPARE(sent.keys(), (QStringList{"apikey", "double_optin", "email_address", "id", "merge_vars", "update_existing"}));
        QCOMPARE(sent.value("apikey").toString(), kKey);
        QCOMPARE(sent.value("id").toString(), kList);
        QCOMPARE(sent.value("email_address").toString(), QStringLiteral("player+tuner@example.org"));
        QCOMPARE(sent.value("double_optin").toString(), QStringLiteral("true"));
        QCOMPARE(sent.value("update_existing").toString(), QStringLiteral("true"));
        const QJsonObject merge = sent.value("merge_vars").toObject();
        QCOMPARE(merge.keys(), (QStringList{"FNAME", "LNAME"}));
        QCOMPARE(merge.value("FNAME").toString(), QString());
        QCOMPARE(merge.value("LNAME").toString(), QString());
    }

    // Nothing is sent for an address that fails the check, a second send while one runs, or
    // a copy without a configuration; a page closed mid-request hears nothing.
    void sendsNothingItShouldNot()
    {
        TlsTestServer server;
        QString error;
        QVERIFY2(server.listen(m_dir.path(), QStringLiteral("server"), &error), qPrintable(error));
        server.answer(200, "true");
        OutreachRig rig;
        OutreachServices services = rig.services();
        services.http = m_http;
        services.subscribe = {kKey, kList, QStringLiteral("127.0.0.1:%1").arg(server.port()), m_dir.filePath("server.pem")};

        {   // an invalid address: a message, no request
            QELFollowViewController page(services);
            page.setEmail(QStringLiteral("player at example.org"));
            QVERIFY(!page.textFieldShouldReturn());
            QVERIFY(!page.notice().isEmpty());
            page.setEmail(QString());
            QVERIFY(!page.textFieldShouldReturn());  // the empty field: the return key refused
        }
        {   // double send: one request, one message
            QELFollowViewController page(services);
            page.setEmail(QStringLiteral("one@example.org"));
            page.sendRequest();
            page.sendRequest();
            QTRY_VERIFY_WITH_TIMEOUT(page.hud() != nullptr, 20000);
            QCOMPARE(page.hud()->text(), QStringLiteral("Done"));
            QCOMPARE(rig.usage.log.count(QStringLiteral("Subscribe_Send")), 1);
        }
        QCOMPARE(server.connections(), 1);
        QCOMPARE(server.requests().size(), 1);

        {   // closed while the request runs: the request ends, the page is told nothing
            rig.usage.log.clear();
            server.stall();
            services.subscribeTimeoutSeconds = 1;
            auto page = std::make_unique<QELFollowViewController>(services);
            page->setEmail(QStringLiteral("two@example.org"));
            QVERIFY(page->textFieldShouldReturn());
            QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 2, 20000);
            page->exit();
            page.reset();
            QTest::qWait(2500);  // past the one-second time-out of the client
            QVERIFY(!rig.usage.log.contains(QStringLiteral("Subscribe_NetworkError")));
        }
        {   // no configuration: subscribing says so and sends nothing
            OutreachServices none = rig.services();
            none.http = m_http;
            QELFollowViewController page(none);
            QVERIFY(!page.notice().isEmpty());
            page.setEmail(QStringLiteral("three@example.org"));
            QVERIFY(!page.textFieldShouldReturn());
            QCOMPARE(server.connections(), 2);
        }
    }

    // The body's encoding: a space travels as %20, an at sign as %40, the key goes in first.
    void bodyEncoding()
    {
        const QByteArray body = ChimpKit::encodeBody(kKey, {{QStringLiteral("email_address"), QStringLiteral("a b@c.de")}});
        QVERIFY(body.contains("a%20b%40c.de"));
        QVERIFY(!body.contains(' ') && !body.contains('@') && !body.contains('{') && !body.contains('"'));
        const QJsonObject sent = QJsonDocument::fromJson(QByteArray::fromPercentEncoding(body)).object();
        QCOMPARE(sent.value("apikey").toString(), kKey);
    }

    void addressCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("checked");
        QTest::newRow("plain") << "a@b.co" << "a@b.co";
        QTest::newRow("trimmed") << "  a.b+c@mail.example.org\n" << "a.b+c@mail.example.org";
        QTest::newRow("no at") << "ab.co" << "";
        QTest::newRow("two ats") << "a@b@c.co" << "";
        QTest::newRow("no local part") << "@b.co" << "";
        QTest::newRow("undotted domain") << "a@localhost" << "";
        QTest::newRow("empty label") << "a@b..co" << "";
        QTest::newRow("inner space") << "a b@c.co" << "";
        QTest::newRow("control") << QStringLiteral("a\u0001@c.co") << "";
        QTest::newRow("hyphen edge") << "a@-b.co" << "";
        QTest::newRow("too long") << QString(250, QLatin1Char('a')) + "@b.co" << "";
    }

    void addressCheck()
    {
        QFETCH(QString, text);
        QFETCH(QString, checked);
        QCOMPARE(QELFollowViewController::checkedAddress(text), checked);
    }

    // Key, list and host come from the command line, else the environment, else the defaults
    // store; a value in the wrong format is dropped with a warning that does not repeat it.
    void configuration()
    {
        const QString otherKey = QStringLiteral("ffffffffffffffffffffffffffffffff-eu2");  // made up too
        QMap<QString, QString> env{{kSubscribeKeyEnv, otherKey}, {kSubscribeListEnv, QStringLiteral("BADLIST")}};
        Prefs prefs;
        prefs.values = {{QStringLiteral("subscribeKey"), QStringLiteral("0000")},
                        {QStringLiteral("subscribeList"), kList},
                        {QStringLiteral("subscribeHost"), QStringLiteral("127.0.0.1:8443")}};
        SubscribeSources sources;
        sources.env = [&env](const char* name) { return env.value(QString::fromLatin1(name)); };
        sources.prefs = &prefs;
        QStringList warnings;
        SubscribeConfig config = loadSubscribeConfig(sources, &warnings);
        QCOMPARE(config.apiKey, otherKey);                    // the environment over the store
        QCOMPARE(config.listId, QString());                   // the environment's bad list wins, and is dropped
        QCOMPARE(config.hostOverride, QStringLiteral("127.0.0.1:8443"));
        QVERIFY(!config.isSetUp());
        QCOMPARE(warnings.size(), 1);
        QVERIFY(!warnings.first().contains(QStringLiteral("BADLIST")));

        sources.optionKey = kKey;
        sources.optionList = kList;
        sources.optionHost = QStringLiteral("relay.example.org:99999");
        warnings.clear();
        config = loadSubscribeConfig(sources, &warnings);
        QCOMPARE(config.apiKey, kKey);
        QCOMPARE(config.listId, kList);
        QCOMPARE(config.hostOverride, QString());  // port out of range
        QVERIFY(config.isSetUp());
        QCOMPARE(warnings.size(), 1);
    }

    // Only a data centre of two lowercase letters and a digit becomes part of a host name.
    void dataCentreHost_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("url");
        QTest::newRow("us7") << kKey << "https://us7.api.mailchimp.com/1.3/?method=listSubscribe";
        QTest::newRow("no hyphen") << "0123456789abcdef0123456789abcdef" << "https://api.mailchimp.com/1.3/?method=listSubscribe";
        QTest::newRow("dot-dot") << "abc-../evil" << "";
        QTest::newRow("host and path") << "abc-evil.example.org/x" << "";
        QTest::newRow("upper case") << "abc-US1" << "";
        QTest::newRow("four characters") << "abc-us12" << "";
    }

    void dataCentreHost()
    {
        QFETCH(QString, key);
        QFETCH(QString, url);
        const QUrl built = ChimpKit::apiUrl(key, QStringLiteral("listSubscribe"));
        QCOMPARE(built.isValid() ? built.toString() : QString(), url);
    }

    // A key with a malformed data centre fails at once and opens no connection.
    void malformedDataCentreSendsNothing()
    {
        struct Delegate : ChimpKitDelegate {
            QString failed;
            bool succeeded = false;
            void ckRequestSucceeded(ChimpKit*) override { succeeded = true; }
            void ckRequestFailed(ChimpKit*, const QString& error) override { failed = error; }
        } delegate;
        struct NoHttp : HttpClient {
            int started = 0;
            HttpReply* start(const HttpRequest&) override { ++started; return nullptr; }
        };
        auto http = std::make_shared<NoHttp>();
        auto* client = new ChimpKit(&delegate, QStringLiteral("abc-x.y"), http);
        client->callApiMethod(QStringLiteral("listSubscribe"), {});
        QTRY_VERIFY(!delegate.failed.isEmpty());
        QVERIFY(!delegate.succeeded);
        QCOMPARE(http->started, 0);
    }
};

QTEST_MAIN(TestSubscribe)
#include "tst_subscribe.moc"
