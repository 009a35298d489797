// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner's current tuning: which tab and row it comes from, the fallback to the first
// preset when that place holds no usable tuning, and the selection kept in the preferences.
#pragma once

#include "SelectionPreferences.h"
#include "TunerServices.h"

#include <optional>

class TuningSelector {
public:
    TuningSelector(TuningSource* tunings, PreferenceStore* prefs);

    TuningTab tab() const { return m_tab; }
    TuningIndexPath index() const { return m_index; }

    // The saved selection, after the "version" rule; a saved value out of its range gives
    // nothing (the caller then falls back as for a selection that no longer exists).
    std::optional<SavedSelection> loadSaved();

    // Makes (tab, index) current and saves it. An empty list, a row that no longer exists
    // and a record that is not a usable tuning all fall back to the first preset, and that
    // fallback is what gets saved. Returns the tuning to show (nothing when not even the
    // first preset is usable).
    std::optional<Tuning> select(TuningTab tab, TuningIndexPath index);

    // Where the current selection lies after the management screens removed `removedRows`
    // (numbered as before the removal) from section `section` of tab `tab`'s list: moved up
    // past the removed rows before it; an invalid place when its own row was removed; the
    // same place when another list changed.
    TuningIndexPath afterRemoval(TuningTab tab, int section, const QList<int>& removedRows) const;

    // The usable tuning at that place of a tab's list, if there is one.
    std::optional<Tuning> tuningAt(TuningTab tab, TuningIndexPath index) const;

private:
    void save();

    TuningSource* m_tunings;
    PreferenceStore* m_prefs;
    TuningTab m_tab = TuningTab::Preset;
    TuningIndexPath m_index;
};
