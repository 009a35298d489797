// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the shape of a property list's bytes before libplist parses them. libplist parses,
// converts and frees nested containers recursively, and copies an object once for every
// reference to it, so a crafted file can exhaust the stack or memory inside it. These checks
// walk the structure the file really has, without recursion, and refuse any file whose depth
// or node count is beyond the limits, or whose structure cannot be followed at all.
#pragma once

#include <QByteArray>
#include <QString>

struct PlistLimits {
    int maxDepth = 256;           // containers inside containers
    qint64 maxNodes = 50000;      // values in the tree libplist would build, shared objects
                                  // counted once for every reference (libplist copies them);
                                  // our largest table holds about a thousand
    qint64 maxObjects = 200000;   // objects in a binary list's table
    qint64 maxPathSteps = 4000000; // values times the depth each sits at, summed: libplist
                                  // checks the whole path from the root for every value it
                                  // reads from a binary list, so many values deep down cost
                                  // their depth each
    qint64 maxPayloadBytes = 16 << 20; // bytes of text and data in the expanded tree: libplist
                                  // copies (and converts, for UTF-16 text) shared text for
                                  // every reference; our largest files hold 8 MB
    qint64 maxUnescapeWork = 1 << 26; // XML texts: escapes (&amp;, &#38; ...) times the text's
                                  // length, the bytes libplist moves to resolve them
    int maxAttributes = 16;       // XML: attributes in one tag (Qt's reader takes time that
                                  // grows with their square; a property list's tags have one)
};

// Binary lists ("bplist00"): the trailer, the offset table and every object are checked
// (sizes of 1 to 8 bytes, counts and references inside the file, known object kinds), then
// depth and node count are measured over the object graph as libplist expands it; a cycle
// counts as too deep. Dates outside the 32-bit seconds libplist hands out are damage too.
// False, with *why set, for anything else. libplist aborts on a key with a zero character
// inside: when the list has such keys and `readable` is given, it receives a copy of the bytes
// in which they end at that character (otherwise it is left empty).
bool checkBinaryPlist(const QByteArray& bytes, const PlistLimits& limits, QString* why,
                      QByteArray* readable = nullptr);

// XML lists: read with a real XML reader (comments, CDATA and processing instructions are
// what they are, not tags), counting how deep <array> and <dict> elements nest, in one pass.
// False, with *why set, for XML that is not well-formed, nests deeper than the limit, holds
// more elements than the node limit, or holds a date not in the written form and range.
bool checkXmlPlist(const QByteArray& bytes, const PlistLimits& limits, QString* why);
