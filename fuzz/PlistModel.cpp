// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlistModel.h"

#include <cstring>
#include <limits>

namespace fuzz {
namespace {

// Writes the low `width` bytes of v, most significant first; higher bits are dropped, e.g.
// putBig(out, 0x1234, 1) writes only 0x34.
void putBig(std::string& out, uint64_t v, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// Reads `width` bytes big-endian starting at `at`; the caller must keep at + width within the
// string.
uint64_t getBig(const std::string& in, size_t at, int width)
{
    uint64_t v = 0;
    for (int i = 0; i < width; ++i)
        v = (v << 8) | uint8_t(in[at + size_t(i)]);
    return v;
}

// Smallest byte count, 1 to 8, that holds max: 255 needs 1, 256 needs 2, and 0 still gets 1.
int widthFor(uint64_t max)
{
    int w = 1;
    while (w < 8 && (max >> (8 * w)) != 0)
        ++w;
    return w;
}

// Writes a marker with `type` in the high nibble. Counts under 15 fit in the low nibble. Larger
// counts, or any count when `wide` is set, use nibble 0xF followed by an integer object of 1, 2, 4
// or 8 bytes. For example, a string of 300 bytes gives 0x5F 0x11 0x01 0x2C.
void putCount(std::string& out, uint8_t type, uint64_t n, bool wide)
{
    if (n < 15 && !wide) {
        out.push_back(char(type << 4 | n));
        return;
    }
    out.push_back(char(type << 4 | 0x0F));
    // widthFor's result is rounded up to a power of two, since the integer marker encodes the
    // width as its base-2 logarithm in the next line.
    const int w = wide ? 8 : widthFor(n) <= 1 ? 1 : widthFor(n) <= 2 ? 2 : widthFor(n) <= 4 ? 4 : 8;
    out.push_back(char(0x10 | (w == 1 ? 0 : w == 2 ? 1 : w == 4 ? 2 : 3)));
    putBig(out, n, w);
}

bool isAscii(const std::string& s)
{
    for (char c : s)
        if (uint8_t(c) >= 0x80)
            return false;
    return true;
}

// UTF-8 to UTF-16 code units; stray bytes are taken as Latin-1.
std::u16string toUtf16(const std::string& s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const uint8_t c = uint8_t(s[i]);
        uint32_t cp = c;
        size_t len = 1;
        // A lead byte picks the sequence length, and continuation bytes are only masked, never
        // checked. A lead byte with too few bytes after it falls through as one Latin-1 unit.
        if (c >= 0xC0 && c < 0xE0 && i + 1 < s.size())
            cp = (c & 0x1F) << 6 | (uint8_t(s[i + 1]) & 0x3F), len = 2;
        else if (c >= 0xE0 && c < 0xF0 && i + 2 < s.size())
            cp = (c & 0x0F) << 12 | (uint8_t(s[i + 1]) & 0x3F) << 6 | (uint8_t(s[i + 2]) & 0x3F), len = 3;
        else if (c >= 0xF0 && i + 3 < s.size())
            cp = (c & 0x07) << 18 | (uint8_t(s[i + 1]) & 0x3F) << 12 | (uint8_t(s[i + 2]) & 0x3F) << 6
                | (uint8_t(s[i + 3]) & 0x3F), len = 4;
        // Code points above 0xFFFF become a surrogate pair: 0x10437 minus 0x10000 is 0x437, giving
        // 0xD801 then 0xDC37.
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            // Values past 0x10FFFF, reachable from lead bytes 0xF8 to 0xFF, keep only their low 16
            // bits.
            out.push_back(char16_t(cp & 0xFFFF));
        }
        i += len;
    }
    return out;
}

// Only <, > and & are replaced; quotes and control bytes pass through unchanged.
void escapeXml(std::string& out, const std::string& s)
{
    for (char c : s) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        default: out.push_back(c);
        }
    }
}

const char* const kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each group of three input bytes becomes four characters, and a short last group is padded with
// '=': four input bytes give eight characters ending in "==".
void base64(std::string& out, const std::string& s)
{
    for (size_t i = 0; i < s.size(); i += 3) {
        uint32_t v = uint32_t(uint8_t(s[i])) << 16;
        if (i + 1 < s.size())
            v |= uint32_t(uint8_t(s[i + 1])) << 8;
        if (i + 2 < s.size())
            v |= uint8_t(s[i + 2]);
        out.push_back(kBase64[(v >> 18) & 63]);
        out.push_back(kBase64[(v >> 12) & 63]);
        out.push_back(i + 1 < s.size() ? kBase64[(v >> 6) & 63] : '=');
        out.push_back(i + 2 < s.size() ? kBase64[v & 63] : '=');
    }
}

// Dates are written as one fixed text whatever n.r holds. Reals go through std::to_string, which
// prints six decimals and "inf" for infinity.
void scalarXml(std::string& out, const PNode& n, const XmlOptions& options)
{
    switch (n.kind) {
    case PNode::Bool: out += n.b ? "<true/>" : "<false/>"; break;
    case PNode::Int: out += "<integer>" + std::to_string(n.i) + "</integer>"; break;
    case PNode::Real: out += "<real>" + std::to_string(n.r) + "</real>"; break;
    case PNode::Date: out += "<date>2011-01-01T00:00:00Z</date>"; break;
    case PNode::Uid: out += "<dict><key>CF$UID</key><integer>" + std::to_string(n.i) + "</integer></dict>"; break;
    case PNode::Data:
        out += "<data>";
        base64(out, n.s);
        out += "</data>";
        break;
    case PNode::String:
        if (options.cdata) {
            // The string goes inside CDATA unescaped, so a "]]>" in it ends the section early.
            out += "<string><![CDATA[" + n.s + "]]></string>";
        } else {
            out += "<string>";
            escapeXml(out, n.s);
            out += "</string>";
        }
        break;
    // Arrays and dictionaries are written by writeXml itself.
    default: break;
    }
}

} // namespace

// Writes the header, then each object in index order while recording its offset, then the offset
// table, then the 32-byte trailer.
std::string writeBinary(const PModel& model, const BinaryOptions& options)
{
    std::string out = "bplist00";
    const uint64_t count = model.objects.size();
    // By default references are just wide enough for the largest index: 300 objects have indices
    // up to 299 and need 2 bytes.
    const int refSize = options.refSize ? options.refSize : widthFor(count ? count - 1 : 0);
    std::vector<uint64_t> offsets;
    offsets.reserve(model.objects.size());
    for (const PNode& n : model.objects) {
        offsets.push_back(out.size());
        switch (n.kind) {
        case PNode::Bool: out.push_back(n.b ? 0x09 : 0x08); break;
        case PNode::Int:
            // Only 0 to 255 get the one-byte form; every other value, negatives included, is
            // written as eight bytes of two's complement.
            if (n.i >= 0 && n.i < 256) {
                out.push_back(0x10);
                putBig(out, uint64_t(n.i), 1);
            } else {
                out.push_back(0x13);
                putBig(out, uint64_t(n.i), 8);
            }
            break;
        case PNode::Real:
        case PNode::Date: {
            uint64_t bits = 0;
            // Real and Date both store the raw bits of the double in r and differ only in their
            // marker.
            std::memcpy(&bits, &n.r, 8);
            out.push_back(n.kind == PNode::Real ? 0x23 : 0x33);
            putBig(out, bits, 8);
            break;
        }
        case PNode::Data:
            putCount(out, 0x4, n.s.size(), options.wideCounts);
            out += n.s;
            break;
        case PNode::String:
            if (isAscii(n.s)) {
                putCount(out, 0x5, n.s.size(), options.wideCounts);
                out += n.s;
            } else {
                const std::u16string u = toUtf16(n.s);
                // For non-ASCII text the count is in UTF-16 code units, not in bytes of the
                // source.
                putCount(out, 0x6, u.size(), options.wideCounts);
                for (char16_t c : u)
                    putBig(out, c, 2);
            }
            break;
        case PNode::Uid: {
            // The marker's low nibble is the width minus one: a UID of 0x100000000 needs 5 bytes
            // and gets marker 0x84.
            const int w = widthFor(uint64_t(n.i));
            out.push_back(char(0x80 | (w - 1)));
            putBig(out, uint64_t(n.i), w);
            break;
        }
        case PNode::Array:
        case PNode::Dict: {
            const bool dict = n.kind == PNode::Dict;
            // Dictionary refs hold all keys and then all values. An odd count drops the last ref:
            // with 5 refs, refs 0 and 1 are written as keys and refs 2 and 3 as values.
            const size_t refs = dict ? n.refs.size() / 2 * 2 : n.refs.size();
            putCount(out, dict ? 0xD : 0xA, dict ? refs / 2 : refs, options.wideCounts);
            for (size_t r = 0; r < refs; ++r)
                putBig(out, n.refs[r], refSize);
            break;
        }
        }
    }
    const uint64_t table = out.size();
    // The table offset is larger than every object offset, so its width also fits every entry in
    // the table.
    const int offsetSize = options.offsetSize ? options.offsetSize : widthFor(table);
    for (uint64_t o : offsets)
        putBig(out, o, offsetSize);
    // Trailer: six zero bytes, the offset and reference widths, then the object count, top index
    // and table offset as 8 bytes each, 32 bytes in all; growBinary reads these back from the end.
    out.append(6, '\0');
    out.push_back(char(offsetSize));
    out.push_back(char(refSize));
    putBig(out, count, 8);
    putBig(out, model.top, 8);
    putBig(out, table, 8);
    return out;
}

std::string writeXml(const PModel& model, const XmlOptions& options)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";
    // One open container: its object index and the position of the next item to write.
    struct Frame {
        uint32_t object;
        size_t next;
    };
    std::vector<Frame> path;
    // Marks containers that are open right now; meeting one of them again means a cycle.
    std::vector<bool> onPath(model.objects.size(), false);
    // Writes one value; containers are opened and pushed.
    const auto value = [&](uint32_t index) {
        // An out-of-range reference is written as <true/> so the document stays well formed.
        if (index >= model.objects.size()) {
            out += "<true/>";
            return;
        }
        const PNode& n = model.objects[index];
        if (n.kind != PNode::Array && n.kind != PNode::Dict) {
            scalarXml(out, n, options);
            return;
        }
        // A cycle, or output already past maxBytes, becomes an empty array. A container that is
        // shared but not on a cycle is written out again each time it is reached, so sharing grows
        // the output until the cap stops it.
        if (onPath[index] || out.size() > options.maxBytes) {
            out += "<array/>";
            return;
        }
        out += n.kind == PNode::Dict ? "<dict>" : "<array>";
        // The comment holds closing tags, so a reader that does not skip comments would see false
        // closings.
        if (options.comments)
            out += "<!-- </dict></array> -->";
        onPath[index] = true;
        path.push_back({index, 0});
    };
    // A scalar or out-of-range top pushes nothing, so the loop below does not run.
    value(model.top);
    while (!path.empty()) {
        // f is used only before value() is called, because value() may push onto path and move its
        // elements.
        Frame& f = path.back();
        const PNode& n = model.objects[f.object];
        const bool dict = n.kind == PNode::Dict;
        const size_t items = dict ? n.refs.size() / 2 : n.refs.size();
        // Once maxBytes is passed, the remaining items are skipped while every open container is
        // still closed, so the tags stay balanced.
        if (f.next < items && out.size() <= options.maxBytes) {
            const size_t i = f.next++;
            if (dict) {
                const uint32_t k = n.refs[i];
                out += "<key>";
                // Only string nodes give real key text; any other key becomes "k" followed by its
                // position.
                if (k < model.objects.size() && model.objects[k].kind == PNode::String)
                    escapeXml(out, model.objects[k].s);
                else
                    out += "k" + std::to_string(i);
                out += "</key>";
                value(n.refs[items + i]);
            } else {
                value(n.refs[i]);
            }
            continue;
        }
        out += dict ? "</dict>" : "</array>";
        onPath[f.object] = false;
        path.pop_back();
    }
    out += "\n</plist>\n";
    return out;
}

namespace {

// Six kinds with equal odds, drawn from edge values such as the int64 limits and text that looks
// like plist or archive syntax.
PNode randomScalar(Rng& rng)
{
    static const int64_t kInts[] = {0, 1, -1, 255, 256, 65535, 1LL << 31, (1LL << 32) - 1,
                                    std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
    static const char* const kStrings[] = {"", "a", "$null", "NS.keys", "NS.objects", "$class", "CF$UID",
                                           "h\xC3\xA9llo", "\xF0\x9F\x8E\xB8", "a\0b", "<dict>", "]]>", "&amp;"};
    PNode n;
    switch (rng() % 6) {
    case 0: n.kind = PNode::Bool; n.b = rng() & 1; break;
    case 1: n.kind = PNode::Int; n.i = rng() % 2 ? kInts[rng() % 10] : int64_t(rng() % 1000); break;
    // One Real in four is infinity.
    case 2: n.kind = PNode::Real; n.r = rng() % 4 ? double(rng() % 1000) / 7 : std::numeric_limits<double>::infinity(); break;
    case 3: n.kind = PNode::Data; n.s.assign(rng() % 40, char(rng())); break;
    case 4: n.kind = PNode::Date; n.r = double(int64_t(rng() % 2000000000) - 1000000000); break;
    default:
        n.kind = PNode::String;
        n.s = kStrings[rng() % 13];
        // The "a\0b" entry stops at its NUL when it becomes a std::string, so both it and "a"
        // match here and become the three bytes a, NUL, a.
        if (n.s == "a")
            n.s.assign(3, 'a'), n.s[1] = '\0';
        if (rng() % 8 == 0)
            n.s.append(rng() % 4096, char('a' + rng() % 26));
        break;
    }
    return n;
}

} // namespace

PModel randomPlist(Rng& rng)
{
    PModel m;
    // Up to 15 loose scalars come first, so later random references can land on them.
    const int scalars = int(rng() % 16);
    for (int i = 0; i < scalars; ++i)
        m.add(randomScalar(rng));
    const uint32_t keyA = m.str("key"), keyB = m.str("other");
    uint32_t below = m.add(randomScalar(rng));
    // One time in three the chain is 1 to 600 levels deep, otherwise 1 to 40.
    const int depth = 1 + int(rng() % (rng() % 3 == 0 ? 600 : 40));
    const int fanout = 1 + int(rng() % 4);
    for (int level = 0; level < depth; ++level) {
        std::vector<uint32_t> refs(size_t(fanout), below);
        if (rng() % 4 == 0 && !m.objects.empty())
            refs.push_back(uint32_t(rng() % m.objects.size()));   // sharing across levels
        if (rng() % 64 == 0)
            refs.push_back(uint32_t(m.objects.size() + rng() % 3));  // itself or out of range
        if (rng() % 2) {
            std::vector<uint32_t> keys(refs.size(), keyA);
            // Only the second key differs, so a dictionary with three or more refs repeats "key".
            if (keys.size() > 1)
                keys[1] = keyB;
            if (rng() % 32 == 0)
                keys[0] = below;  // a key that is not text
            below = m.dict(keys, refs);
        } else {
            below = m.array(refs);
        }
    }
    m.top = below;
    if (rng() % 16 == 0)
        m.top = uint32_t(rng() % (m.objects.size() + 2));
    return m;
}

// Appends to an existing binary plist a chain of arrays above its old top, keeping the old objects
// and replacing the offset table and trailer. It returns false and leaves the input untouched if
// the trailer does not parse or the result would not fit.
bool growBinary(std::string& bytes, Rng& rng, size_t maxSize)
{
    if (bytes.size() < 40 || bytes.compare(0, 8, "bplist00") != 0)
        return false;
    const size_t t = bytes.size() - 32;
    const int offsetSize = uint8_t(bytes[t + 6]);
    const int refSize = uint8_t(bytes[t + 7]);
    const uint64_t count = getBig(bytes, t + 8, 8);
    const uint64_t top = getBig(bytes, t + 16, 8);
    const uint64_t table = getBig(bytes, t + 24, 8);
    // The widths must be 1 to 8, the table must start after the header and before the trailer, and
    // `count` entries of offsetSize bytes must fit between them.
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || table < 8 || table > t
        || count == 0 || count > (t - table) / uint64_t(offsetSize))
        return false;
    std::vector<uint64_t> offsets(count);
    for (uint64_t i = 0; i < count; ++i)
        offsets[i] = getBig(bytes, table + i * uint64_t(offsetSize), offsetSize);
    const int levels = 1 + int(rng() % 48);
    const int fanout = 1 + int(rng() % 4);
    // maxRef is the largest index refSize bytes can hold. The new arrays take indices count to
    // count+levels-1: with refSize 1, count 250 and 10 levels, 260 exceeds 255 and the input is
    // declined.
    const uint64_t maxRef = refSize >= 8 ? std::numeric_limits<uint64_t>::max() : (uint64_t(1) << (8 * refSize)) - 1;
    if (count + uint64_t(levels) > maxRef)
        return false;
    // Old objects keep their offsets because they all lie before the old table.
    std::string out = bytes.substr(0, table);
    uint64_t below = top;
    for (int level = 0; level < levels; ++level) {
        offsets.push_back(out.size());
        const int extra = rng() % 3 == 0 ? 1 : 0;
        // Level 0 references the old top; each later level references the array made just before
        // it.
        putCount(out, 0xA, uint64_t(fanout + extra), false);
        for (int r = 0; r < fanout; ++r)
            putBig(out, below, refSize);
        if (extra)
            putBig(out, rng() % (count + uint64_t(level)), refSize);
        // Each level adds one offset, so this array's index is count + level.
        below = count + uint64_t(level);
    }
    const uint64_t newTable = out.size();
    // New table entries are always 8 bytes, which the trailer's offset width of 8 records.
    for (uint64_t o : offsets)
        putBig(out, o, 8);
    out.append(6, '\0');
    out.push_back(8);
    out.push_back(char(refSize));
    putBig(out, offsets.size(), 8);
    // The last array becomes the new top.
    putBig(out, below, 8);
    putBig(out, newTable, 8);
    if (out.size() > maxSize)
        return false;
    bytes = std::move(out);
    return true;
}

void structuralMutation(std::string& bytes, Rng& rng, size_t maxSize)
{
    static const char* const kTokens[] = {
        "<array>", "</array>", "<dict>", "</dict>", "<key>k</key>", "<!--", "-->", "<![CDATA[", "]]>",
        "<?pi x?>", "&amp;", "&#0;", "&#x10FFFF;", "&lt;", "<", ">", "<integer>18446744073709551616</integer>",
        "<integer>-9223372036854775809</integer>", "<real>1e999</real>", "<data>!!!=</data>",
        "<date>9999-99-99T99:99:99Z</date>", "<dict><key>CF$UID</key><integer>4294967296</integer></dict>",
        "<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>", "&b;",
        "\xAF\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF", "\x5F\x14", "\x80", "\x0F", "\x14",
    };
    // An empty input becomes a minimal XML plist, so there is always a byte to pick below.
    if (bytes.empty())
        bytes = "<plist><array/></plist>";
    switch (rng() % 3) {
    case 0: {  // repeat a slice many times
        const size_t at = rng() % bytes.size();
        // Slice length is 1 to 64, clipped at the end of the input.
        const size_t len = std::min<size_t>(1 + rng() % 64, bytes.size() - at);
        const std::string slice = bytes.substr(at, len);
        // Repeats 2 to 201 times, or one time in eight up to 20001.
        size_t times = 2 + rng() % (rng() % 8 == 0 ? 20000 : 200);
        if (bytes.size() + times * len > maxSize)
            times = (maxSize - std::min(maxSize, bytes.size())) / len;
        std::string grown;
        grown.reserve(times * len);
        for (size_t i = 0; i < times; ++i)
            grown += slice;
        bytes.insert(at, grown);
        break;
    }
    case 1: {  // a trailer field set to a boundary value
        if (bytes.size() < 40)
            break;
        static const uint64_t kValues[] = {0, 1, 2, 7, 8, 9, 0xFF, 0xFFFFFFFF, 0x100000000ULL, 0x7FFFFFFFFFFFFFFFULL,
                                           0xFFFFFFFFFFFFFFFFULL};
        // The trailer is the last 32 bytes: byte 6 is the offset width, byte 7 the reference
        // width, and bytes 8, 16 and 24 start the count, top and table fields.
        const size_t t = bytes.size() - 32;
        // One time in four the value is within 64 of the file size, near a plausible offset;
        // otherwise it is a boundary constant.
        const uint64_t v = rng() % 4 == 0 ? uint64_t(bytes.size()) - rng() % 64 : kValues[rng() % 11];
        switch (rng() % 5) {
        // A width byte takes only the low byte of v.
        case 0: bytes[t + 6] = char(v); break;
        case 1: bytes[t + 7] = char(v); break;
        default: {
            std::string field;
            putBig(field, v, 8);
            // Overwrites one of the three 8-byte fields, chosen at random.
            bytes.replace(t + 8 + 8 * (rng() % 3), 8, field);
        }
        }
        break;
    }
    default: {
        const std::string token = kTokens[rng() % (sizeof kTokens / sizeof *kTokens)];
        // A token that would pass maxSize is dropped and the input is left as it was.
        if (bytes.size() + token.size() <= maxSize)
            bytes.insert(rng() % (bytes.size() + 1), token);
        break;
    }
    }
    if (bytes.size() > maxSize)
        bytes.resize(maxSize);
}

} // namespace fuzz
