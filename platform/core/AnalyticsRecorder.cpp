// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalyticsRecorder.h"

#include <QElapsedTimer>
#include <QMutexLocker>

#include <atomic>

AnalyticsSink::~AnalyticsSink() = default;

// Gives the text sinks write for each kind; the return after the switch covers a value outside the
// enum, such as an integer cast to Kind.
QString AnalyticsRecord::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Session: return QStringLiteral("session");
    case Kind::Event: return QStringLiteral("event");
    case Kind::TimedBegin: return QStringLiteral("begin");
    case Kind::TimedEnd: return QStringLiteral("end");
    case Kind::PageBegin: return QStringLiteral("page_begin");
    case Kind::PageEnd: return QStringLiteral("page_end");
    case Kind::PageView: return QStringLiteral("pageview");
    }
    return QStringLiteral("event");
}

namespace {

// Set by setShared() and read by shared() without taking any mutex; null means the built-in
// instance is used.
std::atomic<AnalyticsRecorder *> g_injected{nullptr};

qint64 monotonicMs()
{
    // Started on the first call, so readings count from the first use rather than from process
    // start; only differences between two readings are used, as durations.
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

QString timingKey(AnalyticsRecord::Kind kind, const QString &name, const QString &label)
{
    // The character 0x1f keeps the fields apart, so name "ab" with label "c" and name "a" with
    // label "bc" get different keys; the kind comes first as its enum number, 2 for TimedBegin.
    return QString::number(int(kind)) + QChar(0x1f) + name + QChar(0x1f) + label;
}

} // namespace

// The variable is read once here: only "0", after trimming, turns recording off, and changing it
// later does not affect this recorder.
AnalyticsRecorder::AnalyticsRecorder()
    : m_envDisabled(qEnvironmentVariable("TAVRIN_ANALYTICS").trimmed() == QLatin1String("0"))
    , m_clock(monotonicMs)
{
}

AnalyticsRecorder::~AnalyticsRecorder() = default;

AnalyticsRecorder &AnalyticsRecorder::shared()
{
    if (AnalyticsRecorder *injected = g_injected.load())
        return *injected;
    static AnalyticsRecorder builtIn;
    return builtIn;
}

void AnalyticsRecorder::setShared(AnalyticsRecorder *recorder)
{
    g_injected.store(recorder);
}

void AnalyticsRecorder::addSink(std::shared_ptr<AnalyticsSink> sink)
{
    if (!sink)
        return;
    QMutexLocker lock(&m_mutex);
    m_sinks.push_back(std::move(sink));
}

void AnalyticsRecorder::clearSinks()
{
    QMutexLocker lock(&m_mutex);
    m_sinks.clear();
}

void AnalyticsRecorder::setEnabled(bool enabled)
{
    QMutexLocker lock(&m_mutex);
    m_settingEnabled = enabled;
    // Forgetting open timings means an end after re-enabling goes out without a duration instead
    // of one spanning the time recording was off.
    if (!enabled)
        m_started.clear();
}

bool AnalyticsRecorder::isEnabled() const
{
    QMutexLocker lock(&m_mutex);
    return m_settingEnabled && !m_envDisabled;
}

void AnalyticsRecorder::setClock(Clock clock)
{
    QMutexLocker lock(&m_mutex);
    // An empty function falls back to the monotonic clock, so begin() and end() can always call
    // m_clock.
    m_clock = clock ? std::move(clock) : Clock(monotonicMs);
}

void AnalyticsRecorder::startSession(const QString &service, const QVariantMap &params)
{
    emitRecord(AnalyticsRecord::Kind::Session, service, QString(), params);
}

void AnalyticsRecorder::event(const QString &name)
{
    emitRecord(AnalyticsRecord::Kind::Event, name, QString(), QVariantMap());
}

void AnalyticsRecorder::event(const QString &name, const QString &label, const QString &paramKey)
{
    // The label goes out twice: as the record's label and as the only parameter, under paramKey.
    emitRecord(AnalyticsRecord::Kind::Event, name, label, QVariantMap{{paramKey, label}});
}

void AnalyticsRecorder::event(const QString &name, const QVariantMap &params)
{
    emitRecord(AnalyticsRecord::Kind::Event, name, QString(), params);
}

void AnalyticsRecorder::event(const QString &name, const QString &label, const QVariantMap &params)
{
    emitRecord(AnalyticsRecord::Kind::Event, name, label, params);
}

void AnalyticsRecorder::beginTimedEvent(const QString &name, const QString &label, const QVariantMap &params)
{
    begin(AnalyticsRecord::Kind::TimedBegin, name, label, params);
}

void AnalyticsRecorder::endTimedEvent(const QString &name, const QString &label, const QVariantMap &params)
{
    end(AnalyticsRecord::Kind::TimedEnd, name, label, params);
}

void AnalyticsRecorder::beginPageVisit(const QString &page)
{
    begin(AnalyticsRecord::Kind::PageBegin, page, QString(), QVariantMap());
}

void AnalyticsRecorder::endPageVisit(const QString &page)
{
    end(AnalyticsRecord::Kind::PageEnd, page, QString(), QVariantMap());
}

void AnalyticsRecorder::pageView(const QString &name)
{
    emitRecord(AnalyticsRecord::Kind::PageView, name, QString(), QVariantMap());
}

void AnalyticsRecorder::trackPageViews(const QString &container, int index)
{
    emitRecord(AnalyticsRecord::Kind::PageView, container, QString(),
               QVariantMap{{QStringLiteral("index"), index}});
}

void AnalyticsRecorder::begin(AnalyticsRecord::Kind kind, const QString &name, const QString &label,
                              const QVariantMap &params)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_settingEnabled || m_envDisabled)
            return;
        // insert() replaces an earlier start under the same key, which is how a second begin
        // restarts the clock; emitRecord locks m_mutex again, so it runs only after this scope
        // releases it.
        m_started.insert(timingKey(kind, name, label), m_clock());
    }
    emitRecord(kind, name, label, params);
}

void AnalyticsRecorder::end(AnalyticsRecord::Kind kind, const QString &name, const QString &label,
                            const QVariantMap &params)
{
    std::optional<double> duration;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_settingEnabled || m_envDisabled)
            return;
        // Durations are looked up under the begin kind; only TimedEnd and PageEnd reach here, so
        // anything not PageEnd is matched against TimedBegin.
        const auto beginKind = kind == AnalyticsRecord::Kind::PageEnd ? AnalyticsRecord::Kind::PageBegin
                                                                        : AnalyticsRecord::Kind::TimedBegin;
        const auto it = m_started.constFind(timingKey(beginKind, name, label));
        if (it != m_started.cend()) {
            // Milliseconds to seconds: a start at 1500 and an end at 4250 give 2.75; erasing the
            // start makes a second end go out without a duration.
            duration = double(m_clock() - it.value()) / 1000.0;
            m_started.erase(it);
        }
    }
    emitRecord(kind, name, label, params, duration);
}

void AnalyticsRecorder::emitRecord(AnalyticsRecord::Kind kind, const QString &name, const QString &label,
                                   const QVariantMap &params, std::optional<double> duration)
{
    std::vector<std::shared_ptr<AnalyticsSink>> sinks;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_settingEnabled || m_envDisabled)
            return;
        // The list is copied under the lock; the copied shared pointers keep each sink alive
        // through delivery even if clearSinks() runs meanwhile.
        sinks = m_sinks;
    }
    AnalyticsRecord record;
    // Wall-clock time from Qt, independent of the clock set with setClock(), which only feeds
    // durations.
    record.time = QDateTime::currentDateTimeUtc();
    record.kind = kind;
    record.name = name;
    record.label = label;
    record.params = params;
    record.durationSeconds = duration;
    // Sinks run outside the lock so that one may record from within record().
    for (const auto &sink : sinks)
        sink->record(record);
}
