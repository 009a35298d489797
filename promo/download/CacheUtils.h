// SPDX-License-Identifier: GPL-3.0-or-later
// The validator cache: for every downloaded file (keyed by its URL), the "Last-Modified" text of
// its last successful fetch, kept in "<home>/Documents/cache.plist" so the next fetch can ask
// the server only for a newer copy.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class CacheUtils {
public:
    // What getETag() gives for a key with no entry; sent as "If-Modified-Since" on a first fetch.
    static inline const QString kNoValidator = QStringLiteral("000");

    // The application's cache, created (and loaded) on first use; lives for the whole run.
    // Its file is "<home>/Documents/cache.plist".
    static CacheUtils* current();

    // A cache over the given file (tests and tools; the app uses current()). Loads at once.
    explicit CacheUtils(const QString& filePath);

    // Reads the file. A missing, unreadable or damaged file, or one whose root is not a
    // dictionary, reads as empty; entries whose value is not a string updateETag() would
    // store are dropped.
    void load();
    // Writes all entries as an XML property list, atomically (the old file stays whole when
    // the write fails). False when it could not be written.
    bool save();

    // The stored validator for key, or "000" when there is none.
    QString getETag(const QString& key) const;
    // Stores value under key and saves, when both are non-empty. A value that could not be sent
    // back as a header as it stands (longer than 256 characters, or holding anything other than
    // printable ASCII) is not stored, as if the server had sent none.
    void updateETag(const QString& key, const QString& value);
    // Removes every listed key, then saves.
    void removeCache(const QStringList& keys);

    QMap<QString, QString> data() const { return m_data; }
    QString filePath() const { return m_path; }

private:
    QString m_path;
    QMap<QString, QString> m_data;
};
