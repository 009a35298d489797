// SPDX-License-Identifier: GPL-3.0-or-later
#include "TlsTestServer.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

// Same openssl call as the network tests. It also rejects a crashed run (exitStatus), and on
// failure it writes errorString plus openssl's stderr to *error, so error must not be null.
bool TlsTestServer::makeCertificate(const QString& dir, const QString& name, QString* error)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), dir + QLatin1Char('/') + name + QStringLiteral(".key"),
                   QStringLiteral("-out"), dir + QLatin1Char('/') + name + QStringLiteral(".pem")});
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        *error = QStringLiteral("openssl failed: ") + openssl.errorString() + QLatin1Char(' ')
            + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    return true;
}

TlsTestServer::TlsTestServer()
{
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, &TlsTestServer::onConnection);
}

TlsTestServer::~TlsTestServer() = default;

bool TlsTestServer::listen(const QString& dir, const QString& name, QString* error)
{
    QFile certFile(dir + QLatin1Char('/') + name + QStringLiteral(".pem"));
    QFile keyFile(dir + QLatin1Char('/') + name + QStringLiteral(".key"));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("the certificate files cannot be read");
        return false;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(certFile.readAll(), QSsl::Pem));
    // Read as an RSA key, matching the rsa:2048 key that makeCertificate creates.
    config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);  // the client shows no certificate
    m_server.setSslConfiguration(config);
    // Port 0 lets the system pick a free port, which port() then reports.
    if (!m_server.listen(QHostAddress::LocalHost, 0)) {
        *error = m_server.errorString();
        return false;
    }
    return true;
}

quint16 TlsTestServer::port() const
{
    return m_server.serverPort();
}

void TlsTestServer::onConnection()
{
    // Drains every pending connection. Each socket gets its own buffer, shared with its readyRead
    // handler so the bytes survive between reads.
    while (QTcpSocket* tcp = m_server.nextPendingConnection()) {
        ++m_connections;
        auto* socket = qobject_cast<QSslSocket*>(tcp);
        auto buffer = std::make_shared<QByteArray>();
        // The socket deletes itself once the peer or disconnectFromHost closes it.
        connect(tcp, &QTcpSocket::disconnected, tcp, &QObject::deleteLater);
        connect(tcp, &QTcpSocket::readyRead, this, [this, tcp, socket, buffer] {
            buffer->append(tcp->readAll());
            const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
            // Until the blank line after the headers has arrived, nothing can be parsed, so it
            // keeps buffering.
            if (headerEnd < 0)
                return;
            const QByteArray head = buffer->left(headerEnd);
            qsizetype length = 0;
            for (const QByteArray& line : head.split('\n')) {
                // The header name is matched regardless of case. If several Content-Length lines
                // appear, the last wins, and with none the length stays 0.
                if (line.trimmed().toLower().startsWith("content-length:"))
                    length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
            // Waits for the whole body. For example, with headerEnd 100 and Content-Length 5, it
            // needs at least 109 bytes (100 + 4 + 5).
            if (buffer->size() < headerEnd + 4 + length)
                return;
            CapturedRequest request;
            request.requestLine = head.left(head.indexOf("\r\n"));
            request.headers = head;
            request.body = buffer->mid(headerEnd + 4, length);
            m_requests.append(request);
            // Cleared so a later request on the same connection is parsed from scratch.
            buffer->clear();
            // When stalled, the request is still recorded but gets no answer, and the connection
            // stays open.
            if (m_stall)
                return;
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_status) + " Answer\r\n"
                "Content-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body;
            tcp->write(reply);
            // socket is null when the connection is not a QSslSocket. Flushing pushes the
            // encrypted reply out before the disconnect.
            if (socket)
                socket->flush();
            tcp->disconnectFromHost();
        });
    }
}
