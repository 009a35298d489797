// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChimpKit.h"

#include "HttpClient.h"
#include "OutreachLog.h"
#include "SubscribeConfig.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <atomic>
#include <utility>

namespace {

constexpr int kDefaultTimeout = 10;
// Shared by every client and atomic, so it can be set from any thread; each call reads it when its
// request is built.
std::atomic<int> g_timeout{kDefaultTimeout};

} // namespace

void ChimpKit::setTimeout(int seconds)
{
    // Zero and negative values fall back to 10 seconds.
    g_timeout = seconds > 0 ? seconds : kDefaultTimeout;
}

int ChimpKit::timeout()
{
    return g_timeout;
}

ChimpKit::ChimpKit(ChimpKitDelegate* delegate, const QString& apiKey, std::shared_ptr<HttpClient> http,
                   const Endpoint& endpoint)
    : m_delegate(delegate), m_apiKey(apiKey), m_http(std::move(http)), m_endpoint(endpoint)
{
}

// A client destroyed mid-call stops its reply; Qt drops the signal connections to this object, so
// no delegate callback follows.
ChimpKit::~ChimpKit()
{
    if (m_reply) {
        m_reply->cancel();
        m_reply->deleteLater();
    }
}

// The host comes from the override when given, otherwise from the key. For method
// "lists/subscribe" the query becomes "method=lists%2Fsubscribe", since '/' is outside the
// unreserved set.
QUrl ChimpKit::apiUrl(const QString& apiKey, const QString& method, const QString& hostOverride)
{
    QString host = hostOverride;
    if (host.isEmpty())
        host = SubscribeConfig::serviceHost(apiKey);
    // An empty or rejected host yields an invalid URL, which callApiMethod turns into a deferred
    // failure.
    if (host.isEmpty() || !SubscribeConfig::isValidHost(host))
        return QUrl();
    QUrl url(QStringLiteral("https://") + host + QStringLiteral("/1.3/"), QUrl::StrictMode);
    url.setQuery(QStringLiteral("method=") + QString::fromLatin1(QUrl::toPercentEncoding(method)));
    return url;
}

QByteArray ChimpKit::encodeBody(const QString& apiKey, const QVariantMap& params)
{
    // The key goes in first; a params entry also named "apikey" replaces it. With key "k" and
    // params {id: "1"} the result is "%7B%22apikey%22%3A%22k%22%2C%22id%22%3A%221%22%7D".
    QVariantMap all{{QStringLiteral("apikey"), apiKey}};
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        all.insert(it.key(), it.value());
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(all)).toJson(QJsonDocument::Compact);
    // toPercentEncoding leaves exactly the unreserved set: letters, digits and "-._~".
    return QUrl::toPercentEncoding(QString::fromUtf8(json));
}

void ChimpKit::callApiMethod(const QString& method, const QVariantMap& params)
{
    // Stops any earlier reply before the status, body and error are reset.
    cancel();
    m_status = 0;
    m_responseString.clear();
    m_error.clear();
    m_running = true;

    const QUrl url = apiUrl(m_apiKey, method, m_endpoint.hostOverride);
    if (!url.isValid() || !m_http) {
        // Deferred by one event-loop turn so the delegate hears after callApiMethod has returned;
        // tied to this object, so it is dropped if the client is gone.
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("The subscription service's address is not set up")); });
        return;
    }
    HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.body = encodeBody(m_apiKey, params);
    // The type the HTTP layer would assume for a body anyway; said here so it does not warn.
    request.headers.append(std::make_pair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")));
    request.timeoutSeconds = timeout();
    request.trustedCaFile = m_endpoint.trustedCaFile;
    // The body size limit handed to the HTTP layer: 1 MiB.
    request.maxBodyBytes = 1 << 20;
    m_reply = m_http->start(request);
    if (!m_reply) {
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("The request could not be started")); });
        return;
    }
    connect(m_reply, &HttpReply::finished, this, &ChimpKit::onFinished);
    connect(m_reply, &HttpReply::failed, this, &ChimpKit::onFailed);
}

void ChimpKit::cancel()
{
    if (m_reply) {
        m_reply->cancel();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_running) {
        m_running = false;
        deleteLater();
    }
}

void ChimpKit::onFinished()
{
    // Any status counts as success; status and body are copied before the reply is released.
    m_status = m_reply->status();
    m_responseString = QString::fromUtf8(m_reply->body());
    m_reply->deleteLater();
    m_reply = nullptr;
    ChimpKitDelegate* delegate = m_delegate;
    end();
    // The client is only scheduled for deletion, so it is still valid during the callback.
    if (delegate)
        delegate->ckRequestSucceeded(this);
}

void ChimpKit::onFailed()
{
    const QString error = m_reply->errorText();
    m_reply->deleteLater();
    m_reply = nullptr;
    fail(error);
}

void ChimpKit::fail(const QString& error)
{
    // A client that was cancelled or already ended reports nothing, so the delegate never hears
    // twice.
    if (!m_running)
        return;
    // An empty error text is replaced by a generic message.
    m_error = error.isEmpty() ? QStringLiteral("The request failed") : error;
    ChimpKitDelegate* delegate = m_delegate;
    end();
    if (delegate)
        delegate->ckRequestFailed(this, m_error);
}

void ChimpKit::end()
{
    m_running = false;
    deleteLater();
}
