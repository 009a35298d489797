// SPDX-License-Identifier: GPL-3.0-or-later
// Where a tuning is chosen from: the tab of the management screens and the (section, row) in
// that tab's list. The numbers are the ones stored in the preferences ("tab", "section",
// "row") and carried by the "kTuningModeChanged" notification.
#pragma once

enum class TuningTab : int {
    Favorite = 0,   // entries naming presets
    Customize = 1,  // the user's own tunings
    Preset = 2,     // the shipped tunings
};

// The tab of a stored or posted number; nothing outside 0..2.
constexpr bool isTuningTab(int value) { return value >= 0 && value <= 2; }

// The selection inside one tuning list: section and row.
struct TuningIndexPath {
    int section = 0;
    int row = 0;
    friend bool operator==(const TuningIndexPath&, const TuningIndexPath&) = default;
};
