// SPDX-License-Identifier: GPL-3.0-or-later
#include "SelectionPreferences.h"

#include "StoredValue.h"

#include <climits>

namespace SelectionPreferences {

bool applyVersionRule(const Read& read, const Write& write)
{
    const QVariant version = read(kVersionKey);
    // A missing value fails the check, and so does any other text, such as "1.0". Either one
    // triggers the reset below.
    if (version.isValid() && version.toString() == kVersionValue)
        return false;
    // "version" is written before the selection, all through the same write function, so the
    // caller can flush once afterwards.
    write(kVersionKey, kVersionValue);
    writeSelection(write, SavedSelection{});
    return true;
}

std::optional<SavedSelection> readSelection(const Read& read)
{
    using StoredValue::Text;
    // "tab" is limited to 0..2 before the cast to TuningTab. Texts are accepted because a
    // preference file gives numbers back as text.
    const auto tab = StoredValue::wholeNumber(read(kTabKey), 0, 2, Text::IsNumber);
    const auto section = StoredValue::wholeNumber(read(kSectionKey), 0, INT_MAX, Text::IsNumber);
    const auto row = StoredValue::wholeNumber(read(kRowKey), 0, INT_MAX, Text::IsNumber);
    // A single bad key discards the whole selection.
    if (!tab || !section || !row)
        return std::nullopt;
    return SavedSelection{static_cast<TuningTab>(*tab), {*section, *row}};
}

void writeSelection(const Write& write, const SavedSelection& selection)
{
    write(kRowKey, selection.index.row);
    write(kSectionKey, selection.index.section);
    write(kTabKey, static_cast<int>(selection.tab));
}

} // namespace SelectionPreferences
