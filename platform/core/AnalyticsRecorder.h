// SPDX-License-Identifier: GPL-3.0-or-later
// The one place screens report usage to: events, timed events, page visits, page views.
#pragma once

#include "AnalyticsSink.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

// Every record goes to every sink (the local JSON-lines file, and any outside
// service added later). Calls never block on I/O and never fail visibly: a
// broken sink has no effect on the caller.
//
// Recording can be switched off: setEnabled(false) (from the user's setting)
// or the environment variable TAVRIN_ANALYTICS=0, which wins over the setting.
// While off, nothing reaches the sinks and no timed event is started.
//
// Timed events and page visits are matched by name and label, so two
// overlapping visits of the same kind with different labels are timed apart.
// A second begin restarts the clock; an end without a begin is still recorded,
// without a duration.
class AnalyticsRecorder
{
public:
    using Clock = std::function<qint64()>;  // monotonic milliseconds

    AnalyticsRecorder();
    ~AnalyticsRecorder();

    // The shared recorder (lives for the whole process). setShared() replaces
    // it, for tests and for start-up wiring; pass nullptr to go back to the
    // built-in instance. The replacement must outlive its use.
    static AnalyticsRecorder &shared();
    static void setShared(AnalyticsRecorder *recorder);

    void addSink(std::shared_ptr<AnalyticsSink> sink);
    void clearSinks();

    // The user's setting; the effective state also honours TAVRIN_ANALYTICS=0.
    void setEnabled(bool enabled);
    bool isEnabled() const;

    // Replaces the monotonic clock used for durations (tests).
    void setClock(Clock clock);

    // Start of a service session; params carry what the service needs (key, policy...).
    void startSession(const QString &service, const QVariantMap &params = QVariantMap());

    void event(const QString &name);
    // The label also goes out as a one-entry parameter map {paramKey: label}.
    void event(const QString &name, const QString &label, const QString &paramKey = QStringLiteral("label"));
    void event(const QString &name, const QVariantMap &params);
    void event(const QString &name, const QString &label, const QVariantMap &params);

    void beginTimedEvent(const QString &name, const QString &label = QString(),
                         const QVariantMap &params = QVariantMap());
    void endTimedEvent(const QString &name, const QString &label = QString(),
                       const QVariantMap &params = QVariantMap());

    void beginPageVisit(const QString &page);
    void endPageVisit(const QString &page);

    // One page view; name may be empty (a view of "the current page").
    void pageView(const QString &name = QString());
    // A navigation or tab container showed its page at index.
    void trackPageViews(const QString &container, int index);

private:
    void emitRecord(AnalyticsRecord::Kind kind, const QString &name, const QString &label,
                    const QVariantMap &params, std::optional<double> duration = std::nullopt);
    void begin(AnalyticsRecord::Kind kind, const QString &name, const QString &label,
               const QVariantMap &params);
    void end(AnalyticsRecord::Kind kind, const QString &name, const QString &label,
             const QVariantMap &params);

    mutable QMutex m_mutex;
    std::vector<std::shared_ptr<AnalyticsSink>> m_sinks;
    bool m_settingEnabled = true;
    bool m_envDisabled = false;
    Clock m_clock;
    QHash<QString, qint64> m_started;  // key: kind, name and label
};
