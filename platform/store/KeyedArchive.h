// SPDX-License-Identifier: GPL-3.0-or-later
// Reads keyed archives (the object graphs an NSKeyedArchiver-style writer stores in a binary or
// XML property list) into plain Qt values, treating the bytes as hostile: every reference is
// bounds-checked, and cycles, depth and the number of decoded values are capped.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace KeyedArchive {

struct Limits {
    int maxDepth = 32;                   // containers inside containers below the root object
    qint64 maxNodes = 100000;            // values decoded in all; a value reached through
                                         // several references counts once for each
    qint64 maxInputBytes = 8 << 20;      // larger inputs are refused unread
};

// The object stored under `key` in a keyed archive (binary or XML property list) as plain
// Qt values: QVariantMap (string keys), QVariantList, QString, qint64 / double / bool,
// QByteArray. An invalid QVariant when the bytes are not a keyed archive, are damaged,
// exceed a limit, or hold no object under `key`; *error says why.
//
// Understood classes: NSDictionary / NSMutableDictionary (keys must be strings), NSArray /
// NSMutableArray, NSString / NSMutableString ("NS.string"), NSData / NSMutableData
// ("NS.data"); plain strings, numbers, booleans and data stored directly in "$objects" are
// taken as they are. Any other class, a reference to nothing ("$null") inside a container,
// and an object that contains itself are damage.
QVariant decode(const QByteArray& bytes, const QString& key, QString* error = nullptr,
                const Limits& limits = {});

} // namespace KeyedArchive
