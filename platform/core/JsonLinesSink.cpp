// SPDX-License-Identifier: GPL-3.0-or-later
#include "JsonLinesSink.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

// The core services' category: only the analytics writer has anything to report so far.
Q_LOGGING_CATEGORY(lcCore, "tavrin.core")

JsonLinesSink::JsonLinesSink(const QString &directory, qint64 maxFileBytes)
    : m_directory(directory)
    , m_filePath(QDir(directory).filePath(QStringLiteral("analytics.jsonl")))
    , m_maxFileBytes(maxFileBytes)
{
    m_worker = std::thread([this] { run(); });
}

JsonLinesSink::~JsonLinesSink()
{
    {
        // m_stopping is set under the mutex so the worker cannot miss it between testing its wait
        // predicate and sleeping. Records still queued are written before join() returns, because
        // run() leaves its loop only once the queue is empty.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void JsonLinesSink::record(const AnalyticsRecord &record)
{
    {
        std::lock_guard lock(m_mutex);
        // A record that arrives during shutdown, or while maxQueuedRecords are already waiting, is
        // dropped silently, so record() never blocks on a slow disk.
        if (m_stopping || m_queue.size() >= maxQueuedRecords)
            return;
        m_queue.push_back(record);
    }
    m_wake.notify_one();
}

void JsonLinesSink::flush()
{
    std::unique_lock lock(m_mutex);
    // m_busy covers the stretch in which the worker has already emptied the queue but has not yet
    // written that batch, so flush() cannot return early.
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

QByteArray JsonLinesSink::toJsonLine(const AnalyticsRecord &record)
{
    QJsonObject object;
    object.insert(QStringLiteral("ts"), record.time.toUTC().toString(Qt::ISODateWithMs));
    object.insert(QStringLiteral("kind"), AnalyticsRecord::kindName(record.kind));
    object.insert(QStringLiteral("name"), record.name);
    if (!record.label.isEmpty())
        object.insert(QStringLiteral("label"), record.label);
    if (!record.params.isEmpty())
        object.insert(QStringLiteral("params"), QJsonObject::fromVariantMap(record.params));
    // A duration of zero is still written; only an absent value leaves the key out.
    if (record.durationSeconds)
        object.insert(QStringLiteral("duration"), *record.durationSeconds);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void JsonLinesSink::run()
{
    QFile file(m_filePath);
    bool warned = false;
    // Only the first failure in the sink's lifetime is logged. warned is never reset, so later
    // failures stay quiet even after writing has recovered in between.
    const auto fail = [&](const QString &why) {
        if (!warned)
            qCWarning(lcCore, "Analytics file %s: %s; records are dropped", qPrintable(m_filePath),
                      qPrintable(why));
        warned = true;
    };

    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty()) {
            if (m_stopping)
                break;
            continue;
        }
        // The whole queue is taken at once so the formatting and file work below run without the
        // mutex, and record() is never held up by disk I/O.
        std::deque<AnalyticsRecord> batch;
        batch.swap(m_queue);
        m_busy = true;
        lock.unlock();

        QByteArray lines;
        for (const auto &record : batch)
            lines += toJsonLine(record) + '\n';

        // The size is checked before this batch is appended, so a file can end up larger than
        // m_maxFileBytes by up to one batch.
        if (file.isOpen() && !file.isSequential() && file.size() >= m_maxFileBytes) {
            file.close();
            const QString older = QDir(m_directory).filePath(QStringLiteral("analytics.1.jsonl"));
            QFile::remove(older);
            QFile::rename(m_filePath, older);
        }
        // Reopened for every batch after a failure, so a folder that becomes
        // writable later is used again.
        if (!file.isOpen()) {
            QDir().mkpath(m_directory);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
                fail(file.errorString());
        }
        if (file.isOpen()) {
            if (file.write(lines) != lines.size() || !file.flush()) {
                fail(file.errorString());
                file.close();
            }
        }

        lock.lock();
        m_busy = false;
        // Waiters in flush() are woken only when nothing new arrived during the write; otherwise
        // the next batch is handled first.
        if (m_queue.empty())
            m_idle.notify_all();
    }
    m_idle.notify_all();
}
