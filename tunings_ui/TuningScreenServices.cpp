// SPDX-License-Identifier: GPL-3.0-or-later
#include "TuningScreenServices.h"

#include "BaseUtils.h"
#include "PropertyList.h"

QList<TuningSection> BaseUtilsTuningStore::presetSections() const { return m_store.presetSections(); }
QList<TuningSection> BaseUtilsTuningStore::customSections() { return m_store.customSections(); }
QList<FavoriteEntry> BaseUtilsTuningStore::favoriteEntries() { return m_store.favoriteEntries(); }
QVariantList BaseUtilsTuningStore::strings() const { return m_store.strings(); }
QVariantList BaseUtilsTuningStore::stringsDetail() const { return m_store.stringsDetail(); }
QVariantMap BaseUtilsTuningStore::customizeData() { return m_store.customizeData(); }
QVariantMap BaseUtilsTuningStore::favoriteData() { return m_store.favoriteData(); }

bool BaseUtilsTuningStore::saveCustomizeData(const QVariantMap& table)
{
    m_store.saveCustomizeData(table);
    return PropertyList::read(m_store.customizePath()) == QVariant(table);
}

bool BaseUtilsTuningStore::saveFavoriteData(const QVariantMap& table)
{
    // The held favourites follow the table even when the file could not be written, so the
    // screens and the tuner keep seeing the same entries during this run.
    m_store.favoriteData() = table;
    m_store.saveFavoriteData(table);
    return PropertyList::read(m_store.favoritePath()) == QVariant(table);
}
