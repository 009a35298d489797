// SPDX-License-Identifier: GPL-3.0-or-later
// The real HTTP client over Qt Network.
//
// One request per reply object, each with its own access manager (requests are few and short;
// this keeps every reply's lifetime independent of the others). Redirects are never followed.
// An attempt times out when nothing arrives for timeoutSeconds; a time-out is retried
// timeoutRetries more times, any other error is final. The body goes into a QSaveFile next to
// bodyFile and is committed (renamed into place) only when the response is complete, so
// bodyFile never holds part of a body. Complete means: Qt saw no transport error (a status it
// maps to an error, such as 404, is still a complete response) and, when the response named a
// Content-Length, exactly that many bytes arrived. Compressed transfer is not asked for, so the
// length counts the bytes we write. Qt 6.4 may report a chunked body whose connection closed
// before the last chunk as complete; requests that must not take such a body set
// requireLength.
#include "HttpClient.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <memory>

namespace {

// Qt reports these for a response whose status it maps to an error; the response itself arrived.
bool isStatusError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return code == QNetworkReply::ProxyAuthenticationRequiredError
        || (code >= 201 && code <= 299)                                   // 401, 403, 404, 405, 409, 410 ...
        || code == QNetworkReply::ProtocolInvalidOperationError           // 400
        || (code >= 401 && code <= 499);                                  // 5xx
}

bool responseHasBody(const QByteArray& method, int status)
{
    return method != "HEAD" && status != 204 && status != 304 && !(status >= 100 && status < 200);
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

class NetworkReply final : public HttpReply {
public:
    explicit NetworkReply(const HttpRequest& request)
        : m_request(request)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &NetworkReply::timedOut);
        m_nam = new QNetworkAccessManager;
        if (isLoopbackHost(m_request.url.host()))
            m_nam->setProxy(QNetworkProxy::NoProxy);
        attempt();
    }

    ~NetworkReply() override
    {
        dropAttempt();
        // Deferred: the access manager may be inside one of its own signals right now.
        m_nam->deleteLater();
    }

    int status() const override { return m_status; }
    QByteArray header(const QByteArray& name) const override
    {
        for (const auto& [key, value] : m_headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
    bool hasHeader(const QByteArray& name) const override
    {
        for (const auto& pair : m_headers) {
            if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    QByteArray body() const override { return m_body; }
    QString errorText() const override { return m_errorText; }
    bool isExecuting() const override { return m_executing; }
    int attempts() const override { return m_attempts; }
    void cancel() override
    {
        m_cancelled = true;
        m_executing = false;
        dropAttempt();
    }

private:
    void attempt()
    {
        ++m_attempts;
        m_status = 0;
        m_headers.clear();
        m_body.clear();
        m_received = 0;

        const QString scheme = m_request.url.scheme();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
            // Qt Network would also read file:, data: and qrc: addresses; this layer is for HTTP only.
            fail(QStringLiteral("Not an http or https address: %1").arg(m_request.url.toDisplayString()));
            return;
        }
        QNetworkRequest request(m_request.url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        bool acceptEncoding = false;
        for (const auto& [name, value] : m_request.headers) {
            request.setRawHeader(name, value);
            acceptEncoding |= name.compare("Accept-Encoding", Qt::CaseInsensitive) == 0;
        }
        if (!acceptEncoding)
            request.setRawHeader("Accept-Encoding", "identity");
        if (scheme == QLatin1String("https") && !m_request.trustedCaFile.isEmpty()) {
            const QList<QSslCertificate> certificates = QSslCertificate::fromPath(m_request.trustedCaFile);
            if (certificates.isEmpty()) {
                fail(QStringLiteral("No certificate could be read from %1").arg(m_request.trustedCaFile));
                return;
            }
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setCaCertificates(certificates);
            request.setSslConfiguration(tls);
        }

        const QByteArray& method = m_request.method;
        if (method == "GET" && m_request.body.isEmpty())
            m_net = m_nam->get(request);
        else if (method == "HEAD")
            m_net = m_nam->head(request);
        else if (method == "POST")
            m_net = m_nam->post(request, m_request.body);
        else
            m_net = m_nam->sendCustomRequest(request, method, m_request.body);

        connect(m_net, &QNetworkReply::metaDataChanged, this, &NetworkReply::metaDataChanged);
        connect(m_net, &QNetworkReply::readyRead, this, &NetworkReply::readBody);
        connect(m_net, &QNetworkReply::uploadProgress, this, &NetworkReply::restartTimer);
        connect(m_net, &QNetworkReply::finished, this, &NetworkReply::netFinished);
        restartTimer();
    }

    void restartTimer()
    {
        if (m_request.timeoutSeconds > 0)
            m_timer.start(m_request.timeoutSeconds * 1000);
    }

    // Detaches and stops the current attempt, dropping any partly written body.
    void dropAttempt()
    {
        m_timer.stop();
        if (m_file) {
            m_file->cancelWriting();
            m_file.reset();
        }
        if (m_net) {
            QNetworkReply* net = m_net;
            m_net = nullptr;
            net->disconnect(this);
            net->abort();
            net->deleteLater();
        }
    }

    void metaDataChanged()
    {
        restartTimer();
        m_status = m_net->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        bool ok = false;
        const qint64 length = m_net->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && m_request.maxBodyBytes > 0 && length > m_request.maxBodyBytes)
            fail(QStringLiteral("Body larger than %1 bytes (%2 announced)").arg(m_request.maxBodyBytes).arg(length));
    }

    void readBody()
    {
        restartTimer();
        const QByteArray chunk = m_net->readAll();
        m_received += chunk.size();
        if (m_request.maxBodyBytes > 0 && m_received > m_request.maxBodyBytes) {
            fail(QStringLiteral("Body larger than %1 bytes").arg(m_request.maxBodyBytes));
            return;
        }
        if (m_request.bodyFile.isEmpty()) {
            m_body.append(chunk);
            return;
        }
        if (!openFile())
            return;
        if (m_file->write(chunk) != chunk.size())
            fail(QStringLiteral("Could not write %1: %2").arg(m_request.bodyFile, m_file->errorString()));
    }

    bool openFile()
    {
        if (m_file)
            return true;
        m_file = std::make_unique<QSaveFile>(m_request.bodyFile);
        if (!m_file->open(QIODevice::WriteOnly)) {
            fail(QStringLiteral("Could not write %1: %2").arg(m_request.bodyFile, m_file->errorString()));
            return false;
        }
        return true;
    }

    void netFinished()
    {
        m_timer.stop();
        if (m_net->bytesAvailable() > 0) {
            readBody();
            if (!m_executing)
                return;
        }
        const QNetworkReply::NetworkError error = m_net->error();
        m_status = m_net->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (error == QNetworkReply::TimeoutError) {
            timedOut();
            return;
        }
        if (m_status == 0 || (error != QNetworkReply::NoError && !isStatusError(error))) {
            fail(m_net->errorString());
            return;
        }
        bool hasLength = false;
        const qint64 length = m_net->header(QNetworkRequest::ContentLengthHeader).toLongLong(&hasLength);
        if (hasLength && responseHasBody(m_request.method, m_status) && length != m_received) {
            fail(QStringLiteral("Body cut short: %1 of %2 bytes").arg(m_received).arg(length));
            return;
        }
        if (!hasLength && m_request.requireLength && responseHasBody(m_request.method, m_status)) {
            fail(QStringLiteral("Body length not announced (%1 bytes arrived)").arg(m_received));
            return;
        }
        for (const auto& pair : m_net->rawHeaderPairs())
            m_headers.append(pair);
        if (!m_request.bodyFile.isEmpty() && responseHasBody(m_request.method, m_status)) {
            if (!openFile())
                return;
            if (!m_file->commit()) {
                fail(QStringLiteral("Could not write %1: %2").arg(m_request.bodyFile, m_file->errorString()));
                return;
            }
            m_file.reset();
        }
        dropAttempt();
        m_executing = false;
        report(true);
    }

    void timedOut()
    {
        dropAttempt();
        if (m_attempts <= m_request.timeoutRetries) {
            attempt();
            return;
        }
        fail(QStringLiteral("Timed out after %1 attempt(s) of %2 s").arg(m_attempts).arg(m_request.timeoutSeconds));
    }

    void fail(const QString& text)
    {
        if (!m_executing)
            return;
        dropAttempt();
        m_executing = false;
        m_errorText = text;
        report(false);
    }

    // Signals go out from the event loop, never from inside Qt Network's own signals, so a
    // receiver may delete this reply at once; and a failure found while starting reaches a
    // caller that connects after start().
    void report(bool complete)
    {
        QMetaObject::invokeMethod(this, [this, complete] {
            if (m_cancelled)
                return;
            if (complete)
                emit finished();
            else
                emit failed();
        }, Qt::QueuedConnection);
    }

    HttpRequest m_request;
    QNetworkAccessManager* m_nam = nullptr;
    QNetworkReply* m_net = nullptr;
    std::unique_ptr<QSaveFile> m_file;
    QTimer m_timer;
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    qint64 m_received = 0;
    int m_status = 0;
    int m_attempts = 0;
    bool m_executing = true;
    bool m_cancelled = false;
    QString m_errorText;
};

class NetworkHttpClient final : public HttpClient {
public:
    HttpReply* start(const HttpRequest& request) override { return new NetworkReply(request); }
};

}  // namespace

std::shared_ptr<HttpClient> networkHttpClient()
{
    static const std::shared_ptr<HttpClient> client = std::make_shared<NetworkHttpClient>();
    return client;
}
