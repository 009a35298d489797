// SPDX-License-Identifier: GPL-3.0-or-later
#include "TuningSelector.h"

#include <algorithm>

TuningSelector::TuningSelector(TuningSource* tunings, PreferenceStore* prefs)
    : m_tunings(tunings), m_prefs(prefs)
{
}

std::optional<SavedSelection> TuningSelector::loadSaved()
{
    // Without a preference store there is nothing to read, so this returns an empty SavedSelection
    // rather than nothing.
    if (!m_prefs)
        return SavedSelection{};
    const auto read = [this](const QString& key) { return m_prefs->value(key); };
    // The version rule runs first and may write back through the same store, so readSelection sees
    // whatever values it leaves.
    SelectionPreferences::applyVersionRule(
        read, [this](const QString& key, const QVariant& value) { m_prefs->setValue(key, value); });
    return SelectionPreferences::readSelection(read);
}

std::optional<Tuning> TuningSelector::tuningAt(TuningTab tab, TuningIndexPath index) const
{
    if (!m_tunings)
        return std::nullopt;
    QList<TuningSection> sections;
    switch (tab) {
    case TuningTab::Customize:
        sections = m_tunings->customSections();
        break;
    case TuningTab::Favorite: {
        // The Favorite tab's rows are the stored favourites; a usable one names a preset.
        const QList<FavoriteEntry> favorites = m_tunings->favorites();
        // The Favorite tab has only section 0. A row outside the list, or a favourite that is not
        // usable, yields nothing.
        if (index.section != 0 || index.row < 0 || index.row >= favorites.size()
            || !favorites.at(index.row).isUsable())
            return std::nullopt;
        // The favourite's stored preset path replaces the index, so the lookup below runs in the
        // preset sections.
        index = favorites.at(index.row).preset;
        sections = m_tunings->presetSections();
        break;
    }
    case TuningTab::Preset:
        sections = m_tunings->presetSections();
        break;
    }
    const TuningEntry* entry = TuningCatalogue::entryAt(sections, index);
    if (!entry)
        return std::nullopt;
    return entry->tuning;  // nothing for a record that is not a usable tuning
}

std::optional<Tuning> TuningSelector::select(TuningTab tab, TuningIndexPath index)
{
    std::optional<Tuning> tuning = tuningAt(tab, index);
    // Any failure falls back to the Preset tab at the default index. That fallback becomes current
    // and is saved even when it too yields no tuning.
    if (!tuning) {
        tab = TuningTab::Preset;
        index = {};
        tuning = tuningAt(tab, index);
    }
    m_tab = tab;
    m_index = index;
    save();
    return tuning;
}

TuningIndexPath TuningSelector::afterRemoval(TuningTab tab, int section, const QList<int>& removedRows) const
{
    TuningIndexPath index = m_index;
    // Only a removal from the current tab's current section can move the selection.
    if (tab != m_tab || section != index.section)
        return index;
    QList<int> removed;
    // Negative and repeated rows are dropped, so each removed row counts once. For example, with
    // current row 5 and removedRows {1, 3, 3, 7}, two removed rows lie before 5 and the row
    // becomes 3.
    for (int r : removedRows) {
        if (r >= 0 && !removed.contains(r))
            removed.append(r);
    }
    if (removed.contains(index.row))
        return {index.section, -1};  // names nothing: the usual fallback applies
    index.row -= int(std::count_if(removed.cbegin(), removed.cend(), [&](int r) { return r < index.row; }));
    return index;
}

void TuningSelector::save()
{
    if (!m_prefs)
        return;
    SelectionPreferences::writeSelection(
        [this](const QString& key, const QVariant& value) { m_prefs->setValue(key, value); },
        {m_tab, m_index});
    // The store is flushed after each write, so the selection is persisted at once.
    m_prefs->flush();
}
