// SPDX-License-Identifier: GPL-3.0-or-later
// Checks for values read back from the user's files, preferences and notifications: a number
// is used only when it is a whole number in range, a text only up to a display length.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace StoredValue {

// Whether a text holding a number counts as that number. Preferences come back from their
// file as texts; property lists type their numbers, so a text there is not a number.
enum class Text { IsNumber, NotNumber };

// The whole number a stored value holds, when it holds one within [min, max]: an integer, a
// floating-point value without a fraction, or (Text::IsNumber) a text of exactly such a
// number ("3", " 3 "). Nothing for fractions, other texts, booleans, lists, maps and invalid
// values.
std::optional<int> wholeNumber(const QVariant& value, int min, int max, Text text = Text::NotNumber);

// A text for display: at most maxLength characters (a longer one is cut, never scanned in
// full twice); non-text values give an empty text.
QString boundedText(const QVariant& value, int maxLength);

} // namespace StoredValue
