// SPDX-License-Identifier: GPL-3.0-or-later
// The local analytics sink: one JSON object per line in a file, written on a worker thread.
#pragma once

#include "AnalyticsSink.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Appends each record as one line
//   {"ts":"2026-12-12T13:42:46.123Z","kind":"event","name":"Tab_Set","label":"2","params":{"tab":2},"duration":1.5}
// to "analytics.jsonl" in the given directory ("label", "params" and
// "duration" appear only when the record has them). The directory is created
// when missing. Writing happens on the sink's own thread: record() only queues.
// When the file cannot be opened or written the records are dropped (one
// warning in the log), and the queue is bounded so a stalled disk cannot grow
// memory without end. A file that grows past maxFileBytes is moved aside to
// "analytics.1.jsonl" (replacing an older one) and a new file is started.
class JsonLinesSink final : public AnalyticsSink
{
public:
    static constexpr qint64 defaultMaxFileBytes = 4 * 1024 * 1024;
    static constexpr std::size_t maxQueuedRecords = 4096;

    explicit JsonLinesSink(const QString &directory, qint64 maxFileBytes = defaultMaxFileBytes);
    // Writes what is still queued, then stops the worker.
    ~JsonLinesSink() override;

    void record(const AnalyticsRecord &record) override;

    // Blocks until every record queued so far has been written or dropped.
    // For tests and orderly shutdown only, never on the UI thread in normal use.
    void flush();

    QString filePath() const { return m_filePath; }

    // The line written for a record, without the trailing newline.
    static QByteArray toJsonLine(const AnalyticsRecord &record);

private:
    void run();

    QString m_directory;
    QString m_filePath;
    qint64 m_maxFileBytes;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<AnalyticsRecord> m_queue;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_worker;
};
