// SPDX-License-Identifier: GPL-3.0-or-later
// The tuning lists as typed values: every stored record decoded once into a Tuning or a
// reason why it cannot be used, and the favourites as entries that name an existing preset.
// The stored dictionaries are only read here, never rewritten.
#pragma once

#include "Tuning.h"
#include "TuningSelection.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

// One row of a tuning list. A record that is not a valid tuning stays in the user's file and
// in the list (so rows keep their numbers), but it is never drawn or selected: the screens
// show it as not usable, with `why`.
struct TuningEntry {
    std::optional<Tuning> tuning;  // nothing when the record is not usable
    QString why;                   // why not, empty when usable
    QString label;                 // the record's name bounded for display, even when not usable

    bool isUsable() const { return tuning.has_value(); }
};

// A section of a tuning list: its title ("modes"[s]) and rows ("tunings"[s]).
struct TuningSection {
    QString title;
    QList<TuningEntry> rows;
};

// A favourite: the stored entry {"sec", "row"} that names a preset. `storedIndex` is its
// place in the stored "favorites" list, which is also its row in the Favorite tab; `preset`
// names the preset. Entries whose "sec"/"row" are not whole numbers (texts, fractions,
// negative), or that name no preset, are not usable: they stay listed (so the user can
// unstar them) but never select anything.
struct FavoriteEntry {
    int storedIndex = 0;
    TuningIndexPath preset;
    QString why;  // empty when usable
    bool isUsable() const { return why.isEmpty(); }
};

namespace TuningCatalogue {

// Longest name shown on a screen or in a listing; a longer one is cut with an ellipsis.
constexpr int kMaxLabelLength = 64;

// The display form of a stored name: trimmed, at most kMaxLabelLength characters.
QString displayText(const QString& text);

// Decodes one stored record.
TuningEntry decodeEntry(const QVariant& record);
// Decodes the stored sections ("tunings") with their titles ("modes"); a section that is not
// a list is an empty section.
QList<TuningSection> decodeSections(const QVariantList& titles, const QVariantList& sections);
// Decodes the stored favourites against the decoded presets, usable or not.
QList<FavoriteEntry> decodeFavorites(const QVariantList& favorites, const QList<TuningSection>& presets);
// The usable favourites only, in stored order.
QList<FavoriteEntry> usableFavorites(const QList<FavoriteEntry>& favorites);

// The entry at (section, row), or nullptr when the list has no such row.
const TuningEntry* entryAt(const QList<TuningSection>& sections, TuningIndexPath index);

} // namespace TuningCatalogue
