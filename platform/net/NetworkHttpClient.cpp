// SPDX-License-Identifier: GPL-3.0-or-later
// The real HTTP client over Qt Network (placeholder: every request fails until the transport lands).
#include "HttpClient.h"

#include <QTimer>

namespace {

class PendingReply final : public HttpReply {
public:
    PendingReply() {
        QTimer::singleShot(0, this, [this] {
            if (!m_cancelled) {
                m_executing = false;
                emit failed();
            }
        });
    }
    int status() const override { return 0; }
    QByteArray header(const QByteArray&) const override { return {}; }
    bool hasHeader(const QByteArray&) const override { return false; }
    QByteArray body() const override { return {}; }
    QString errorText() const override { return QStringLiteral("HTTP transport not available"); }
    bool isExecuting() const override { return m_executing; }
    int attempts() const override { return 0; }
    void cancel() override { m_cancelled = true; m_executing = false; }

private:
    bool m_cancelled = false;
    bool m_executing = true;
};

class NetworkHttpClient final : public HttpClient {
public:
    HttpReply* start(const HttpRequest&) override { return new PendingReply; }
};

}  // namespace

std::shared_ptr<HttpClient> networkHttpClient() {
    return std::make_shared<NetworkHttpClient>();
}
