// SPDX-License-Identifier: GPL-3.0-or-later
// The advertisement list ("ad.plist"): a property list whose root dictionary holds "items",
// the rows of the exchange list in order. Lists come from the network, so the file, the
// number of items and each text have caps, and every item is checked for its kinds.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

class AdList {
public:
    static constexpr qint64 kMaxFileBytes = 2 << 20;
    static constexpr int kMaxItems = 200;
    static constexpr int kMaxTextChars = 1000;
    static constexpr qint64 kMaxIconBytes = 256 << 10;

    // The list's root dictionary with "items" kept to its well-formed entries: each is a
    // dictionary whose "title" and "desc" (when present) are text within the cap, "icon" is
    // data within the cap, "ename" text and "edata" a dictionary; a value of the wrong kind
    // is dropped from its item. Nothing, with *error set, when the bytes are too large, not
    // a property list, the root is not a dictionary, "items" is there but not an array, or
    // the list has more items than the cap.
    static std::optional<QVariantMap> parse(const QByteArray& bytes, QString* error = nullptr);
};
