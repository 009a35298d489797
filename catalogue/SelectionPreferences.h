// SPDX-License-Identifier: GPL-3.0-or-later
// The tuning selection kept in the preferences ("tab", "section", "row") and the "version"
// rule that resets it: one place for both, whichever preference store holds them.
#pragma once

#include "TuningSelection.h"

#include <QString>
#include <QVariant>

#include <functional>

struct SavedSelection {
    TuningTab tab = TuningTab::Preset;
    TuningIndexPath index;
    friend bool operator==(const SavedSelection&, const SavedSelection&) = default;
};

namespace SelectionPreferences {

using Read = std::function<QVariant(const QString& key)>;
using Write = std::function<void(const QString& key, const QVariant& value)>;

inline const QString kVersionKey = QStringLiteral("version");
inline const QString kVersionValue = QStringLiteral("1.000000");
inline const QString kTabKey = QStringLiteral("tab");
inline const QString kSectionKey = QStringLiteral("section");
inline const QString kRowKey = QStringLiteral("row");

// When "version" is not "1.000000" (missing, or written by another release): writes it and
// the default selection (the first preset). True when it wrote.
bool applyVersionRule(const Read& read, const Write& write);

// The saved selection when "tab" is 0..2 and "section" and "row" are whole numbers from 0
// (as numbers or as texts of numbers, as a preference file gives them back); otherwise
// nothing, and the caller falls back as for a selection that no longer exists.
std::optional<SavedSelection> readSelection(const Read& read);

void writeSelection(const Write& write, const SavedSelection& selection);

} // namespace SelectionPreferences
