// SPDX-License-Identifier: GPL-3.0-or-later
#include "S3Downloader.h"

#include "CacheUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>

Q_LOGGING_CATEGORY(lcDownload, "tavrin.download")

namespace {

// A function-local static, so the shared settings exist from first use; defaults() hands out a
// copy, and setDefaults() assigns into this one object.
S3Downloader::Settings& defaultSettings()
{
    static S3Downloader::Settings settings;
    return settings;
}

}  // namespace

S3Downloader::Settings S3Downloader::defaults()
{
    return defaultSettings();
}

void S3Downloader::setDefaults(const Settings& settings)
{
    defaultSettings() = settings;
}

std::shared_ptr<S3Downloader> S3Downloader::downloaderWithURL(const QString& url, const QString& destPath,
                                                              const QString& eTagKey, QObject* delegate,
                                                              Operation success, Operation failure)
{
    // The constructor is private and start() calls shared_from_this(), so every downloader has to
    // be owned by a shared_ptr from the moment it is made.
    return std::shared_ptr<S3Downloader>(
        new S3Downloader(url, destPath, eTagKey, delegate, std::move(success), std::move(failure)));
}

S3Downloader::S3Downloader(const QString& url, const QString& destPath, const QString& eTagKey,
                           QObject* delegate, Operation success, Operation failure)
    : m_url(url)
    , m_destPath(destPath)
    , m_eTagKey(eTagKey)
    , m_delegate(delegate)
    , m_success(std::move(success))
    , m_failure(std::move(failure))
    , m_settings(defaults())
{
}

S3Downloader::~S3Downloader()
{
    // A reply still held here means the request is still running; it is deleted at once, since the
    // object sending its signals is going away too.
    if (m_reply) {
        m_reply->cancel();
        delete m_reply;
        m_reply = nullptr;
    }
}

CacheUtils* S3Downloader::cache() const
{
    return m_settings.cache ? m_settings.cache : CacheUtils::current();
}

void S3Downloader::start()
{
    // Any state other than NotStarted, including an ended or cancelled run, makes a second start()
    // do nothing.
    if (m_outcome != Outcome::NotStarted)
        return;
    std::shared_ptr<HttpClient> client = m_settings.client ? m_settings.client : networkHttpClient();

    HttpRequest request;
    request.url = QUrl(m_url);
    request.method = "GET";
    // The body is written beside the destination, never onto it, so the destination changes only
    // when copyAndReplace() renames this file over it.
    request.bodyFile = tempPath();
    request.timeoutSeconds = m_settings.timeoutSeconds;
    request.timeoutRetries = m_settings.timeoutRetries;
    request.maxBodyBytes = m_settings.maxBodyBytes;
    request.requireLength = true;  // only an announced length proves a body whole
    // The value sent is whatever the cache holds for the key, which is the Last-Modified value
    // stored after the last successful install.
    request.headers.append({QByteArrayLiteral("If-Modified-Since"), cache()->getETag(m_eTagKey).toLatin1()});

    m_outcome = Outcome::Running;
    // The self-hold keeps this object alive after the creator drops its pointer; end() lets go of
    // it.
    m_selfHold = shared_from_this();
    m_reply = client->start(request);
    if (!m_reply) {
        // With no reply, the failure is reported on a later event-loop turn, so the failure
        // operation never runs inside start() itself.
        QTimer::singleShot(0, this, [this] {
            if (m_outcome != Outcome::Running)
                return;  // cancelled meanwhile
            m_errorText = QStringLiteral("The HTTP client started no request");
            callSelectorCallback(m_failure, m_delegate);
            end(Outcome::Failed);
        });
        return;
    }
    // Each handler captures the reply it was connected to, so the handlers can drop a signal from
    // a reply that is no longer m_reply.
    connect(m_reply, &HttpReply::finished, this, [this, reply = m_reply] { magListRequestFinished(reply); });
    connect(m_reply, &HttpReply::failed, this, [this, reply = m_reply] { magListRequestFailed(reply); });
}

void S3Downloader::cancel()
{
    if (m_outcome != Outcome::Running)
        return;
    if (m_reply) {
        m_reply->cancel();
        // The reply is disconnected before it is deleted, so neither finished nor failed can
        // arrive after a cancel.
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    end(Outcome::Cancelled);
}

void S3Downloader::magListRequestFinished(HttpReply* request)
{
    // A reply that has been cancelled or replaced is ignored.
    if (request != m_reply)
        return;
    m_status = request->status();
    m_attempts = request->attempts();
    // A missing Last-Modified header leaves the validator empty.
    const QString lastModified = request->hasHeader("Last-Modified")
        ? QString::fromLatin1(request->header("Last-Modified"))
        : QString();

    // Ignored covers any status other than 200 and 304, and also a 200 that the body check refused
    // or that could not be installed.
    Outcome outcome = Outcome::Ignored;
    if (m_status == 200) {
        if (m_bodyCheck && !m_bodyCheck(tempPath())) {
            qCWarning(lcDownload).noquote() << "Downloaded file refused, previous one kept:" << m_url;
        } else if (copyAndReplace()) {
            // The validator is stored only after the new file is in place, so a failed install
            // keeps the old one and the next request fetches the file again.
            cache()->updateETag(m_eTagKey, lastModified);
            outcome = Outcome::Replaced;
            // The success operation runs before end(); if it calls cancel(), the outcome becomes
            // Cancelled and the end() below returns early.
            callSelectorCallback(m_success, m_delegate);
        }
    } else if (m_status == 304) {
        qCInfo(lcDownload).noquote() << "not modified";
        outcome = Outcome::NotModified;
    }
    end(outcome);
}

void S3Downloader::magListRequestFailed(HttpReply* request)
{
    if (request != m_reply)
        return;
    // The status can be 0 when no response arrived.
    m_status = request->status();
    m_attempts = request->attempts();
    m_errorText = request->errorText();
    qCInfo(lcDownload).noquote() << "Download failed:" << m_url << m_errorText;
    callSelectorCallback(m_failure, m_delegate);
    end(Outcome::Failed);
}

void S3Downloader::callSelectorCallback(const Operation& operation, QObject* target)
{
    // m_delegate is a QPointer, so once the delegate is destroyed the target is null and the
    // operation is skipped.
    if (operation && target)
        operation(this);
}

bool S3Downloader::copyAndReplace()
{
    const QString temp = tempPath();
    // A missing temporary file means there is nothing to install; the destination is left as it
    // was.
    if (!QFileInfo(temp).isFile())
        return false;
    // rename() replaces the destination in one step: readers see the old file or the new one.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(m_destPath).constData()) != 0) {
        // errno is read straight after rename(), before any other call can overwrite it.
        qCWarning(lcDownload).noquote() << "Could not install" << m_destPath << ":" << QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

void S3Downloader::end(Outcome outcome)
{
    if (m_outcome != Outcome::Running)
        return;  // already ended, e.g. cancelled from within a delegate operation
    m_outcome = outcome;
    if (m_reply) {
        // end() runs from inside the reply's own signal, so the reply is deleted later rather than
        // at once, while its emit is still on the stack.
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    // A cancel ends the run without the ended() signal.
    if (outcome != Outcome::Cancelled)
        emit ended();
    // Let go of the self-hold once control is back in the event loop, never while the reply
    // that reported is still on the stack.
    if (m_selfHold)
        QTimer::singleShot(0, [hold = std::move(m_selfHold)] {});
}
