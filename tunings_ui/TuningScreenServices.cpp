// SPDX-License-Identifier: GPL-3.0-or-later
#include "TuningScreenServices.h"

#include "BaseUtils.h"
#include "PropertyList.h"

QVariantList BaseUtilsTuningStore::modes() const { return m_store.modes(); }
QVariantList BaseUtilsTuningStore::tunings() const { return m_store.tunings(); }
QVariantList BaseUtilsTuningStore::cusModes() { return m_store.cusModes(); }
QVariantList BaseUtilsTuningStore::cusTunings() { return m_store.cusTunings(); }
QVariantList BaseUtilsTuningStore::favorites() { return m_store.favorites(); }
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
