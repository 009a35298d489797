// SPDX-License-Identifier: GPL-3.0-or-later
// Property lists to and from Qt values: reads XML or binary (detected from the bytes), writes
// XML format version 1.0, always whole and atomically.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Value mapping (both ways):
//   dictionary <-> QVariantMap        array  <-> QVariantList      string <-> QString
//   integer    <-> int / qlonglong    real   <-> double            boolean <-> bool
//   data       <-> QByteArray         date   <-> QDateTime (UTC)
// A keyed-archive reference (UID) reads as {"CF$UID": n}. Integers read as int when they fit,
// otherwise qlonglong; writing accepts every signed and unsigned Qt integer type, negative
// ones included (stored in the integer's 64-bit two's-complement form, which is what the XML
// and binary writers print as a signed number). A value of any other type cannot be written.
class PropertyList {
public:
    // What the root of a document must be for a read to succeed.
    enum class Root { Any, Dictionary, Array };

    // Parses a property list held in memory. Nothing (an invalid QVariant) when the bytes are
    // empty, not a property list, or the root is not of the wanted kind; *error then names
    // the reason.
    static QVariant parse(const QByteArray& bytes, Root root = Root::Any, QString* error = nullptr);

    // Reads and parses a file. Nothing when the file is missing or unreadable, or as parse().
    static QVariant read(const QString& path, Root root = Root::Any, QString* error = nullptr);

    // read() that logs the system's diagnostic with the reason when it yields nothing.
    static QVariant readLogged(const QString& path, Root root = Root::Any);

    // Serialises as XML. Empty, with *error set, when some value has no property-list form.
    static QByteArray toXml(const QVariant& value, QString* error = nullptr);
    // Serialises as binary (for tests and foreign files; our own files are always XML).
    static QByteArray toBinary(const QVariant& value, QString* error = nullptr);

    // Writes value as an XML property list, atomically: the file at path is either left as it
    // was or replaced whole. Creates missing parent folders. False (and *error) on failure.
    static bool write(const QString& path, const QVariant& value, QString* error = nullptr);

    // Logs "Failed to read artical data stuct. Error: <reason>" as a warning.
    static void logReadFailure(const QString& reason);
};
