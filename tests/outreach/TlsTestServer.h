// SPDX-License-Identifier: GPL-3.0-or-later
// An HTTPS server on loopback for the subscription tests: a certificate for 127.0.0.1 made by
// openssl at test time, one scripted answer (or none: a stalled server), and every request it
// read kept for the test to check.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslServer>
#include <QString>
#include <QTemporaryDir>

struct CapturedRequest {
    QByteArray requestLine;  // "POST /1.3/?method=listSubscribe HTTP/1.1"
    QByteArray headers;
    QByteArray body;
};

class TlsTestServer final : public QObject {
    Q_OBJECT

public:
    // Makes a self-signed certificate for 127.0.0.1 (and a second, unrelated one) in dir.
    // False, with *error, when openssl is missing or fails.
    static bool makeCertificate(const QString& dir, const QString& name, QString* error);

    TlsTestServer();
    ~TlsTestServer() override;

    // Listens on 127.0.0.1 at a free port with the certificate <dir>/<name>.pem.
    bool listen(const QString& dir, const QString& name, QString* error);
    quint16 port() const;

    // The answer to every request; stall: read the request and never answer.
    void answer(int status, const QByteArray& body) { m_status = status; m_body = body; m_stall = false; }
    void stall() { m_stall = true; }

    int connections() const { return m_connections; }
    const QList<CapturedRequest>& requests() const { return m_requests; }

private:
    void onConnection();

    QSslServer m_server;
    int m_status = 200;
    QByteArray m_body = "true";
    bool m_stall = false;
    int m_connections = 0;
    QList<CapturedRequest> m_requests;
};
