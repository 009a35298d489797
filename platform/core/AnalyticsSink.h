// SPDX-License-Identifier: GPL-3.0-or-later
// One usage record and the interface of the services that receive it.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

struct AnalyticsRecord
{
    enum class Kind {
        Session,    // a service session was started
        Event,      // a plain event, with or without label and parameters
        TimedBegin, // a timed event begins
        TimedEnd,   // a timed event ends; duration set when its beginning was seen
        PageBegin,  // a timed page visit begins
        PageEnd,    // a timed page visit ends; duration as for TimedEnd
        PageView,   // one page view, optionally of a named container and page index
    };

    QDateTime time;  // wall clock, UTC
    Kind kind = Kind::Event;
    QString name;
    QString label;   // empty when the event has none
    QVariantMap params;
    std::optional<double> durationSeconds;

    // "session", "event", "begin", "end", "page_begin", "page_end", "pageview".
    static QString kindName(Kind kind);
};

// A receiver of usage records (one per outside service, or the local file).
// record() is called on the recording thread (normally the UI thread) and
// must return at once: a sink that does I/O hands the work to its own thread.
// A sink that fails drops records quietly.
class AnalyticsSink
{
public:
    virtual ~AnalyticsSink();
    virtual void record(const AnalyticsRecord &record) = 0;
};
