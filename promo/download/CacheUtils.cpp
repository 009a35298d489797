// SPDX-License-Identifier: GPL-3.0-or-later
#include "CacheUtils.h"

#include "AppHome.h"
#include "PropertyList.h"

#include <QLoggingCategory>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcCache, "tavrin.download")

namespace {

bool sendableAsHeader(const QString& value)
{
    // A typical "Last-Modified" text of 29 printable characters passes. A tab (0x09), a line break
    // or any non-ASCII letter fails.
    if (value.size() > 256)
        return false;
    for (QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

}  // namespace

CacheUtils* CacheUtils::current()
{
    // Created on the first call and never deleted.
    static CacheUtils* instance = new CacheUtils(AppHome::documentPath(QStringLiteral("cache.plist")));
    return instance;
}

CacheUtils::CacheUtils(const QString& filePath)
    : m_path(filePath)
{
    load();
}

void CacheUtils::load()
{
    // Cleared first, so reloading after the file has vanished leaves no stale entries.
    m_data.clear();
    const QVariantMap map = PropertyList::read(m_path, PropertyList::Root::Dictionary).toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Only what could have been stored: the values go back out as a request header.
        if (it.value().typeId() == QMetaType::QString && sendableAsHeader(it.value().toString()))
            m_data.insert(it.key(), it.value().toString());
    }
}

bool CacheUtils::save()
{
    QVariantMap map;
    // The string map is copied into a variant map, the form that PropertyList::write takes.
    for (auto it = m_data.cbegin(); it != m_data.cend(); ++it)
        map.insert(it.key(), it.value());
    QString error;
    if (!PropertyList::write(m_path, map, &error)) {
        qCWarning(lcCache).noquote() << "Could not save the validator cache:" << error;
        return false;
    }
    return true;
}

QString CacheUtils::getETag(const QString& key) const
{
    // A key that was never stored, or was removed by removeCache, gives kNoValidator.
    return m_data.value(key, kNoValidator);
}

void CacheUtils::updateETag(const QString& key, const QString& value)
{
    // An empty key or value leaves both the entry and the file unchanged, so an older validator is
    // kept.
    if (key.isEmpty() || value.isEmpty())
        return;
    if (!sendableAsHeader(value)) {
        qCWarning(lcCache) << "Validator not stored: not plain header text";
        return;
    }
    m_data.insert(key, value);
    // Each accepted update is saved at once. If the save fails, the value lives in memory only for
    // this run.
    save();
}

void CacheUtils::removeCache(const QStringList& keys)
{
    for (const QString& key : keys)
        m_data.remove(key);
    // The file is saved even when none of the keys was present.
    save();
}
