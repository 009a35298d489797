// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlistStructure.h"

#include <QDateTime>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <vector>

namespace {

uint64_t bigEndian(const char* p, int size)
{
    uint64_t v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | uint8_t(p[i]);
    return v;
}

bool refuse(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

// One object of a binary list, as far as its shape goes.
struct BinaryObject {
    uint64_t refsAt = 0;    // where its references start (containers only)
    uint64_t refs = 0;      // how many references it holds: n for arrays and sets, 2n for dicts
    bool container = false;
    bool dict = false;
    bool string = false;    // usable as a dictionary key
    int64_t zeroAt = -1;    // strings: the first zero character, if any
    uint64_t countAt = 0;   // strings: where the length is written (the marker, or an integer)
    int countWidth = 0;     // 0: in the marker; else the integer's width
    uint64_t payload = 0;   // bytes of data or text
};

// The first zero character among `n` characters of `width` bytes each at `at`, or -1.
int64_t firstZero(const QByteArray& bytes, uint64_t at, uint64_t n, int width)
{
    const char* p = bytes.constData() + at;
    for (uint64_t i = 0; i < n; ++i) {
        bool zero = true;
        for (int b = 0; b < width; ++b)
            zero = zero && p[i * uint64_t(width) + uint64_t(b)] == 0;
        if (zero)
            return int64_t(i);
    }
    return -1;
}

// Dates reach us as whole seconds since 2001 in 32 bits; anything else is not a date we
// could ever have written.
bool usableDate(const char* p)
{
    const uint64_t bits = bigEndian(p, 8);
    double seconds = 0;
    static_assert(sizeof seconds == sizeof bits);
    std::memcpy(&seconds, &bits, sizeof seconds);
    return std::isfinite(seconds) && seconds > -2147483648.0 && seconds < 2147483648.0;
}

// Reads the object at offset `at`. False for an unknown kind, a size out of range or a body
// that runs past `end`.
bool readObject(const QByteArray& bytes, uint64_t at, uint64_t end, int refSize, BinaryObject* out)
{
    if (at >= end)
        return false;
    const uint8_t marker = uint8_t(bytes[qsizetype(at)]);
    const int type = marker >> 4;
    const int info = marker & 0x0F;
    ++at;
    // The length of data, strings and containers: in the marker, or an integer after it.
    uint64_t n = uint64_t(info);
    out->countAt = at - 1;
    const bool counted = type == 0x4 || type == 0x5 || type == 0x6 || type == 0xA || type == 0xC || type == 0xD;
    if (counted && info == 0x0F) {
        if (at >= end || (uint8_t(bytes[qsizetype(at)]) >> 4) != 0x1)
            return false;
        const int widthPower = uint8_t(bytes[qsizetype(at)]) & 0x0F;
        if (widthPower > 3)  // counts are 1 to 8 bytes wide
            return false;
        const int width = 1 << widthPower;
        if (at + 1 + uint64_t(width) > end)
            return false;
        n = bigEndian(bytes.constData() + at + 1, width);
        out->countAt = at + 1;
        out->countWidth = width;
        at += 1 + uint64_t(width);
    }
    const uint64_t room = end - at;
    switch (type) {
    case 0x0:
        return marker == 0x00 || marker == 0x08 || marker == 0x09 || marker == 0x0F;
    case 0x1:
        return info <= 4 && (uint64_t(1) << info) <= room;
    case 0x2:
        return (info == 2 || info == 3) && (uint64_t(1) << info) <= room;
    case 0x3:
        return marker == 0x33 && room >= 8 && usableDate(bytes.constData() + at);
    case 0x4:
        out->payload = n;
        return n <= room;
    case 0x5:
        out->string = true;
        out->payload = n;
        if (n > room)
            return false;
        out->zeroAt = firstZero(bytes, at, n, 1);
        return true;
    case 0x6:
        out->string = true;
        if (n > room / 2)
            return false;
        out->payload = 2 * n;
        out->zeroAt = firstZero(bytes, at, n, 2);
        return true;
    case 0x8:
        return uint64_t(info) + 1 <= room;
    case 0xA:
    case 0xC:
    case 0xD: {
        out->container = true;
        out->dict = type == 0xD;
        if (n > room)
            return false;
        out->refs = out->dict ? 2 * n : n;
        out->refsAt = at;
        return out->refs <= room / uint64_t(refSize);
    }
    default:
        return false;
    }
}

// An XML date as property lists write it ("2011-01-01T00:00:00Z"), within the years a 32-bit
// count of seconds since 2001 reaches; libplist reads anything else into undefined values.
bool usableXmlDate(const QString& text)
{
    static const QString shape = QStringLiteral("dddd-dd-ddTdd:dd:ddZ");
    if (text.size() != shape.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (shape[i] == u'd' ? !text[i].isDigit() || text[i].unicode() > '9' : text[i] != shape[i])
            return false;
    }
    const QDateTime when = QDateTime::fromString(text, Qt::ISODate);
    if (!when.isValid())
        return false;
    const qint64 seconds = when.toSecsSinceEpoch() - 978307200;
    return seconds > -2147483648LL && seconds < 2147483648LL;
}

// The XML elements that nest: what libplist descends into.
bool isContainer(QStringView name)
{
    return name == u"array" || name == u"dict";
}

} // namespace

bool checkBinaryPlist(const QByteArray& bytes, const PlistLimits& limits, QString* why, QByteArray* readable)
{
    std::vector<uint64_t> cutKeys;  // keys with a zero character inside
    const auto size = uint64_t(bytes.size());
    if (size < 8 + 32 || !bytes.startsWith("bplist00"))
        return refuse(why, QStringLiteral("damaged binary property list (no header or trailer)"));
    const char* trailer = bytes.constData() + size - 32;
    const int offsetSize = uint8_t(trailer[6]);
    const int refSize = uint8_t(trailer[7]);
    const uint64_t count = bigEndian(trailer + 8, 8);
    const uint64_t top = bigEndian(trailer + 16, 8);
    const uint64_t table = bigEndian(trailer + 24, 8);
    const uint64_t objectsEnd = size - 32;
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8)
        return refuse(why, QStringLiteral("damaged binary property list (offset or reference size out of range)"));
    if (count == 0 || top >= count || table < 8 || table > objectsEnd
        || count > (objectsEnd - table) / uint64_t(offsetSize))
        return refuse(why, QStringLiteral("damaged binary property list (bad object table)"));
    if (count > uint64_t(limits.maxObjects))
        return refuse(why, QStringLiteral("more than %1 values").arg(limits.maxObjects));

    std::vector<BinaryObject> objects(count);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t at = bigEndian(bytes.constData() + table + i * uint64_t(offsetSize), offsetSize);
        if (at < 8 || at >= table || !readObject(bytes, at, table, refSize, &objects[i]))
            return refuse(why, QStringLiteral("damaged binary property list (object %1)").arg(i));
    }
    const auto refAt = [&](const BinaryObject& o, uint64_t r) {
        return bigEndian(bytes.constData() + o.refsAt + r * uint64_t(refSize), refSize);
    };

    // Depth and node count of each object's expanded tree, by a depth-first walk with its own
    // stack. State: 0 not seen, 1 on the walk's path, 2 measured.
    std::vector<uint8_t> state(count, 0);
    std::vector<int> depth(count, 0);
    std::vector<qint64> nodes(count, 1);
    std::vector<qint64> steps(count, 0);
    std::vector<qint64> payload(count, 0);
    struct Frame {
        uint64_t object;
        uint64_t next;  // the next reference to follow
    };
    std::vector<Frame> path{{top, 0}};
    state[top] = 1;
    while (!path.empty()) {
        Frame& frame = path.back();
        const BinaryObject& o = objects[frame.object];
        if (frame.next < o.refs) {
            const uint64_t r = frame.next++;
            const uint64_t child = refAt(o, r);
            if (child >= count)
                return refuse(why, QStringLiteral("damaged binary property list (reference out of range)"));
            if (o.dict && r < o.refs / 2 && !objects[child].string)
                return refuse(why, QStringLiteral("damaged binary property list (a key that is not text)"));
            if (o.dict && r < o.refs / 2 && objects[child].zeroAt >= 0)
                cutKeys.push_back(child);
            if (state[child] == 1)
                return refuse(why, QStringLiteral("damaged binary property list (a container holds itself)"));
            if (state[child] == 0) {
                if (path.size() > size_t(limits.maxDepth))
                    return refuse(why, QStringLiteral("nested more than %1 levels deep").arg(limits.maxDepth));
                state[child] = 1;
                path.push_back({child, 0});
            }
            continue;
        }
        // All children measured: measure this one.
        int deepest = 0;
        qint64 total = 1;
        qint64 walked = 0;
        qint64 carried = qint64(std::min<uint64_t>(o.payload, uint64_t(limits.maxPayloadBytes) + 1));
        for (uint64_t r = 0; r < o.refs; ++r) {
            const uint64_t child = refAt(o, r);
            deepest = std::max(deepest, depth[child]);
            total = std::min(total + nodes[child], limits.maxNodes + 1);
            walked = std::min(walked + nodes[child] + steps[child], limits.maxPathSteps + 1);
            carried = std::min(carried + payload[child], limits.maxPayloadBytes + 1);
        }
        depth[frame.object] = o.container ? deepest + 1 : 0;
        nodes[frame.object] = total;
        steps[frame.object] = walked;
        payload[frame.object] = carried;
        state[frame.object] = 2;
        if (depth[frame.object] > limits.maxDepth)
            return refuse(why, QStringLiteral("nested more than %1 levels deep").arg(limits.maxDepth));
        if (total > limits.maxNodes)
            return refuse(why, QStringLiteral("more than %1 values").arg(limits.maxNodes));
        if (walked > limits.maxPathSteps)
            return refuse(why, QStringLiteral("more than %1 values at their depths").arg(limits.maxPathSteps));
        if (carried > limits.maxPayloadBytes)
            return refuse(why, QStringLiteral("more than %1 bytes of text and data").arg(limits.maxPayloadBytes));
        path.pop_back();
    }
    if (readable) {
        // Such keys read up to their first zero character: the length before it is written
        // over their own (never longer, so it always fits where the old one stood).
        *readable = cutKeys.empty() ? QByteArray() : bytes;
        for (uint64_t key : cutKeys) {
            const BinaryObject& o = objects[key];
            auto n = uint64_t(o.zeroAt);
            if (o.countWidth == 0) {
                (*readable)[qsizetype(o.countAt)] = char((uint8_t(bytes[qsizetype(o.countAt)]) & 0xF0) | n);
            } else {
                for (int i = o.countWidth - 1; i >= 0; --i, n >>= 8)
                    (*readable)[qsizetype(o.countAt) + i] = char(n & 0xFF);
            }
        }
    }
    return true;
}

// The most attributes (name="value" pairs) in one tag or in the XML declaration. Qt's reader
// takes time that grows with the square of a tag's attributes; a property list's tags have at
// most one and its declaration three. One linear pass over the markup, quoted values, comments,
// CDATA sections and the document type skipped; unterminated markup is left to the reader.
int mostAttributes(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    const auto at = [&](qsizetype i, const char* word) {
        const qsizetype length = qsizetype(std::strlen(word));
        return i + length <= n && std::memcmp(p + i, word, size_t(length)) == 0;
    };
    const auto skipPast = [&](qsizetype from, const char* end) {
        const qsizetype found = bytes.indexOf(end, from);
        return found < 0 ? n : found + qsizetype(std::strlen(end));
    };
    int most = 0;
    qsizetype i = 0;
    while (i < n) {
        if (p[i] != '<') {
            ++i;
        } else if (at(i, "<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (at(i, "<![CDATA[")) {
            i = skipPast(i + 9, "]]>");
        } else if (at(i, "<!")) {
            int brackets = 0;  // the document type's internal subset may hold '>'
            for (++i; i < n && !(p[i] == '>' && brackets == 0); ++i)
                brackets += p[i] == '[' ? 1 : p[i] == ']' ? -1 : 0;
        } else {
            int pairs = 0;
            char quote = 0;
            for (++i; i < n && (quote || p[i] != '>'); ++i) {
                if (quote)
                    quote = p[i] == quote ? 0 : quote;
                else if (p[i] == '"' || p[i] == '\'')
                    quote = p[i];
                else if (p[i] == '=')
                    ++pairs;
            }
            most = std::max(most, pairs);
        }
    }
    return most;
}

bool checkXmlPlist(const QByteArray& bytes, const PlistLimits& limits, QString* why)
{
    if (mostAttributes(bytes) > limits.maxAttributes)
        return refuse(why, QStringLiteral("a tag with more than %1 attributes").arg(limits.maxAttributes));
    QXmlStreamReader xml(bytes);
    int depth = 0;
    qint64 elements = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (isContainer(xml.name()) && ++depth > limits.maxDepth)
                return refuse(why, QStringLiteral("nested more than %1 levels deep").arg(limits.maxDepth));
            if (++elements > limits.maxNodes)
                return refuse(why, QStringLiteral("more than %1 values").arg(limits.maxNodes));
            if (xml.name() == u"date") {
                // libplist reads a date's raw characters: an entity, a character reference, a
                // comment or a CDATA section inside it makes what it reads differ from the text
                // checked here, so the raw content must be the text itself.
                const qint64 from = xml.characterOffset();
                const QString text = xml.readElementText();
                const qint64 raw = xml.characterOffset() - from - qint64(sizeof "</date>" - 1);
                if (!xml.hasError() && (raw != text.size() || (!text.isEmpty() && !usableXmlDate(text))))
                    return refuse(why, QStringLiteral("damaged property list (a date out of range: %1)").arg(text.left(40)));
            } else if (xml.name() == u"string" || xml.name() == u"key") {
                // libplist resolves each escape by moving the rest of the text down: its work is
                // the escapes times the text's length. Every escape is at least 3 characters
                // longer than the character it stands for.
                const qint64 from = xml.characterOffset();
                const QString text = xml.readElementText();
                const qint64 raw = xml.characterOffset() - from - (xml.name().size() + 3);
                const qint64 escapes = std::max<qint64>(0, raw - text.size()) / 3;
                if (!xml.hasError() && escapes > 0 && escapes > limits.maxUnescapeWork / std::max<qint64>(raw, 1))
                    return refuse(why, QStringLiteral("a text with too many escaped characters"));
            }
            break;
        case QXmlStreamReader::EndElement:
            if (isContainer(xml.name()))
                --depth;
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return refuse(why, QStringLiteral("not a property list (malformed XML: %1)").arg(xml.errorString()));
    return true;
}
