// SPDX-License-Identifier: GPL-3.0-or-later
// The mailing-list service's client: one API call per client, sent as an HTTPS POST whose body
// is the call's parameters (with the key) as compact JSON, percent-encoded. The result goes to
// a delegate; a client that loses its delegate completes quietly.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class ChimpKit;
class HttpClient;
class HttpReply;

// Receives one client's result on the thread that started it.
class ChimpKitDelegate {
public:
    virtual ~ChimpKitDelegate() = default;
    // A complete response arrived, whatever its status.
    virtual void ckRequestSucceeded(ChimpKit* client) = 0;
    // The connection failed: refused, timed out, cut short, or the TLS check failed.
    virtual void ckRequestFailed(ChimpKit* client, const QString& error) = 0;
};

class ChimpKit final : public QObject {
    Q_OBJECT

public:
    // Where requests go instead of the service's own host (tests, private relays), and the
    // certificates to trust there.
    struct Endpoint {
        QString hostOverride;   // "host" or "host:port"; empty: the key's data-centre host
        QString trustedCaFile;  // empty: the system's certificates
    };

    // The time-out of every client's request, in seconds (10 until set). 0 keeps 10.
    static void setTimeout(int seconds);
    static int timeout();

    ChimpKit(ChimpKitDelegate* delegate, const QString& apiKey, std::shared_ptr<HttpClient> http,
             const Endpoint& endpoint = {});
    ~ChimpKit() override;

    // Starts the call (a running one is cancelled first). The client keeps itself alive until
    // the call has ended and its delegate was told, then deletes itself later; whoever made
    // it may hold a QPointer but need not. A key whose data centre is malformed sends nothing
    // and fails at once (on the next turn of the event loop).
    void callApiMethod(const QString& method, const QVariantMap& params);
    // Stops the call: no delegate callback follows. The client deletes itself later.
    void cancel();
    // The delegate is told nothing more (a closed page); the call still runs to its end.
    void detach() { m_delegate = nullptr; }
    bool isRunning() const { return m_running; }

    int responseStatusCode() const { return m_status; }
    QString responseString() const { return m_responseString; }
    QString error() const { return m_error; }

    // The request's address for a method; invalid when the key's data centre is malformed.
    static QUrl apiUrl(const QString& apiKey, const QString& method, const QString& hostOverride = QString());
    // The body for a call: {"apikey": key} merged with params, as compact JSON,
    // percent-encoded leaving only ASCII letters, digits and "-_.~".
    static QByteArray encodeBody(const QString& apiKey, const QVariantMap& params);

private:
    void onFinished();
    void onFailed();
    void fail(const QString& error);
    void end();

    ChimpKitDelegate* m_delegate;
    QString m_apiKey;
    std::shared_ptr<HttpClient> m_http;
    Endpoint m_endpoint;
    HttpReply* m_reply = nullptr;
    bool m_running = false;
    int m_status = 0;
    QString m_responseString;
    QString m_error;
};
