// SPDX-License-Identifier: GPL-3.0-or-later
// One conditional download of a promotional file: GET with "If-Modified-Since" from the
// validator cache, body to "<dest>.prechk", and on a 200 the new file swapped into place.
//
// Outcomes, each final:
//   replaced      200, complete body, installed: validator stored, success operation runs
//   not modified  304: logs "not modified", nothing else changes
//   ignored       any other status (redirects are not followed), or a 200 that could not be
//                 installed or that the body check refused: no operation runs, destination
//                 and cache untouched
//   failed        network error, refused, time-out after the retries, a body cut short, too
//                 large or of unannounced length (no Content-Length: it cannot be checked), a
//                 body that could not be written: failure operation runs; destination and
//                 cache untouched
//
// The install renames "<dest>.prechk" over the destination in one step, so the destination is
// always either the previous file whole or the new one whole. A started downloader keeps
// itself alive until its request has ended, so the creator may drop its pointer at once.
#pragma once

#include "HttpClient.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class CacheUtils;

class S3Downloader : public QObject, public std::enable_shared_from_this<S3Downloader> {
    Q_OBJECT
public:
    // A delegate operation: receives the downloader whose request ended.
    using Operation = std::function<void(S3Downloader*)>;
    // Looks at a complete new body (the file at the path given) before it is installed;
    // false keeps the previous file, as when the install fails.
    using BodyCheck = std::function<bool(const QString& path)>;

    enum class Outcome { NotStarted, Running, Replaced, NotModified, Ignored, Failed, Cancelled };
    Q_ENUM(Outcome)

    // What every new downloader uses unless set on it: the HTTP client (the real one when
    // null), the time-out per attempt, the further attempts after a time-out, the body cap, and
    // the validator cache (CacheUtils::current() when null). Tests shorten the time-outs here.
    struct Settings {
        std::shared_ptr<HttpClient> client;
        int timeoutSeconds = 240;
        int timeoutRetries = 10;
        qint64 maxBodyBytes = 8 << 20;
        CacheUtils* cache = nullptr;
    };
    static Settings defaults();
    static void setDefaults(const Settings& settings);

    // A new downloader, not started. The operations run only when set and while the delegate
    // is alive (it is not owned); each receives this downloader.
    static std::shared_ptr<S3Downloader> downloaderWithURL(const QString& url, const QString& destPath,
                                                           const QString& eTagKey, QObject* delegate,
                                                           Operation success, Operation failure);
    ~S3Downloader() override;  // cancels a request still running

    // Sends the request. Once only; later calls do nothing.
    void start();
    // Stops a running request; no operation runs afterwards and nothing more changes.
    void cancel();
    // Installs "<dest>.prechk" as the destination by renaming it over it. True when done;
    // false leaves the destination as it was (and the temporary file where it was).
    bool copyAndReplace();

    bool isExecuting() const { return m_outcome == Outcome::Running; }
    Outcome outcome() const { return m_outcome; }
    int status() const { return m_status; }         // the response's status, 0 when none
    QString errorText() const { return m_errorText; }
    int attempts() const { return m_attempts; }

    QString url() const { return m_url; }
    QString destPath() const { return m_destPath; }
    QString eTagKey() const { return m_eTagKey; }
    QString tempPath() const { return m_destPath + QStringLiteral(".prechk"); }
    QObject* delegate() const { return m_delegate; }

    // Optional; none means every complete 200 is installed.
    void setBodyCheck(BodyCheck check) { m_bodyCheck = std::move(check); }

    // Per-downloader overrides of defaults(); take effect at start().
    void setSettings(const Settings& settings) { m_settings = settings; }
    Settings settings() const { return m_settings; }

signals:
    // The request has ended (any outcome but Cancelled), after the operations have run.
    void ended();

private:
    S3Downloader(const QString& url, const QString& destPath, const QString& eTagKey, QObject* delegate,
                 Operation success, Operation failure);
    void magListRequestFinished(HttpReply* request);
    void magListRequestFailed(HttpReply* request);
    void callSelectorCallback(const Operation& operation, QObject* target);
    void end(Outcome outcome);
    CacheUtils* cache() const;

    QString m_url;
    QString m_destPath;
    QString m_eTagKey;
    QPointer<QObject> m_delegate;
    Operation m_success;
    Operation m_failure;
    BodyCheck m_bodyCheck;
    Settings m_settings;
    HttpReply* m_reply = nullptr;
    std::shared_ptr<S3Downloader> m_selfHold;
    Outcome m_outcome = Outcome::NotStarted;
    int m_status = 0;
    int m_attempts = 0;
    QString m_errorText;
};
