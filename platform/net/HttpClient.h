// SPDX-License-Identifier: GPL-3.0-or-later
// A small HTTP client interface: one request, one reply that reports finished() or failed().
// The real client (networkHttpClient()) runs over Qt Network; tests may substitute their own.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <utility>

struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    QList<std::pair<QByteArray, QByteArray>> headers;  // extra request headers
    QByteArray body;                                   // sent as is (POST)
    QString bodyFile;                // non-empty: the complete body is written to this path
                                     // (replacing a file there) before finished(); a response
                                     // without a body writes nothing
    int timeoutSeconds = 240;        // per attempt; 0 = none
    int timeoutRetries = 0;          // further attempts after a time-out
    qint64 maxBodyBytes = 8 << 20;   // a longer body fails the request
    QString trustedCaFile;           // https: when set, trust exactly the PEM certificates in
                                     // this file (never "ignore TLS errors")
    bool requireLength = false;      // a body whose length the response did not announce
                                     // (Content-Length) fails the request: without it a body
                                     // cut short by a closed connection can look complete
};

// One request in flight. Reports once, on the thread that started it and from its event loop
// (never from inside start(), so connecting right after start() is in time): finished() for a
// complete response of any status (redirects are not followed), failed() otherwise.
class HttpReply : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual int status() const = 0;                                // 0 until a response
    virtual QByteArray header(const QByteArray& name) const = 0;   // case-insensitive; empty if absent
    virtual bool hasHeader(const QByteArray& name) const = 0;
    virtual QByteArray body() const = 0;                           // when no bodyFile was given
    virtual QString errorText() const = 0;
    virtual bool isExecuting() const = 0;
    virtual int attempts() const = 0;
    virtual void cancel() = 0;                                     // no signal after cancel()

signals:
    void finished();   // a complete response, whatever its status
    void failed();     // network error, refused, time-out after retries, body cut short,
                       // body too large, unwritable body file, TLS error
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Starts at once. The caller owns the reply (deleteLater() after a signal).
    virtual HttpReply* start(const HttpRequest& request) = 0;
};

// The real client over Qt Network (one per thread that uses it is fine; cheap to share).
std::shared_ptr<HttpClient> networkHttpClient();
