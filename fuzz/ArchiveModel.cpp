// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArchiveModel.h"

#include <algorithm>
#include <cstring>

// Weak, so the seed writer links without libFuzzer.
extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzz {

// Starts the archive's object list with the "$null" string, so archive index 0 always exists and
// the first object placed later gets index 1.
ArchiveBuilder::ArchiveBuilder(Rng& r)
    : rng(r)
{
    m_objects.push_back(model.str("$null"));
}

// Appends a property-list node to "$objects" and returns its archive index, its position there;
// right after construction the size is 1, so the first call returns 1.
uint32_t ArchiveBuilder::place(uint32_t plistIndex)
{
    m_objects.push_back(plistIndex);
    return uint32_t(m_objects.size() - 1);
}

// Each broken case comes up 1 time in 200, so about 98 % of references are plain UIDs. Case 0
// points at or just past the current end, an index a later object may still fill. Case 2 gives
// 0xFFFFFFFF or 0x100000000, at and just over the 32-bit limit. Case 3 writes a bare integer where
// a UID belongs.
uint32_t ArchiveBuilder::uidNode(uint32_t index)
{
    // Now and then a reference that is out of range, to nothing, or not a reference at all.
    switch (rng() % 200) {
    case 0: return model.uid(int64_t(m_objects.size() + rng() % 4));
    case 1: return model.uid(0);
    case 2: return model.uid(int64_t(0xFFFFFFFFULL + rng() % 2));
    case 3: return model.integer(index);
    default: return model.uid(index);
    }
}

// Each call places a fresh class-description object with "$classname" and a two-entry "$classes"
// list; equal names are not shared.
uint32_t ArchiveBuilder::cls(const std::string& name)
{
    const uint32_t nameNode = model.str(name);
    const uint32_t classes = model.array({nameNode, model.str("NSObject")});
    return place(model.dict({model.str("$classname"), model.str("$classes")}, {nameNode, classes}));
}

uint32_t ArchiveBuilder::string(const std::string& s)
{
    return place(model.str(s));
}

uint32_t ArchiveBuilder::scalar(PNode node)
{
    return place(model.add(std::move(node)));
}

uint32_t ArchiveBuilder::array(const std::vector<uint32_t>& items, bool mutableClass)
{
    std::vector<uint32_t> refs;
    for (uint32_t i : items)
        refs.push_back(uidNode(i));
    // Non-mutable arrays are labelled NSSet 1 time in 100, with the same "NS.objects" layout.
    const uint32_t c = cls(mutableClass ? "NSMutableArray" : rng() % 100 == 0 ? "NSSet" : "NSArray");
    // The class reference also goes through uidNode, so it can be broken like any item reference.
    return place(model.dict({model.str("NS.objects"), model.str("$class")}, {model.array(refs), uidNode(c)}));
}

uint32_t ArchiveBuilder::dict(const std::vector<uint32_t>& keys, const std::vector<uint32_t>& values, bool mutableClass)
{
    std::vector<uint32_t> k, v;
    for (uint32_t i : keys)
        k.push_back(uidNode(i));
    for (uint32_t i : values)
        v.push_back(uidNode(i));
    // Leaves "NS.keys" one entry longer than "NS.objects".
    if (rng() % 100 == 0 && !v.empty())
        v.pop_back();  // keys without values
    const uint32_t c = cls(mutableClass ? "NSMutableDictionary" : "NSDictionary");
    return place(model.dict({model.str("NS.keys"), model.str("NS.objects"), model.str("$class")},
                            {model.array(k), model.array(v), uidNode(c)}));
}

uint32_t ArchiveBuilder::wrapped(const std::string& className, const std::string& field, PNode value)
{
    const uint32_t c = cls(className);
    // The value is stored inline in the wrapper dictionary, not as a reference to a separate
    // archive object.
    return place(model.dict({model.str(field), model.str("$class")}, {model.add(std::move(value)), uidNode(c)}));
}

// "$objects" is built from the list as it stands now, so all objects must be placed first. The
// model is moved out, so this is the builder's last call.
PModel ArchiveBuilder::finish(const std::string& key, uint32_t root, bool keyedArchiver)
{
    const uint32_t objects = model.array(m_objects);
    const uint32_t top = model.dict({model.str(key)}, {uidNode(root)});
    PNode version;
    version.kind = PNode::Int;
    version.i = 100000;
    model.top = model.dict({model.str("$archiver"), model.str("$version"), model.str("$top"), model.str("$objects")},
                           {model.str(keyedArchiver ? "NSKeyedArchiver" : "NSArchiver"), model.add(version), top, objects});
    return std::move(model);
}

PModel randomArchive(Rng& rng, const std::string& key, const std::vector<std::string>& vocabulary)
{
    ArchiveBuilder a(rng);
    std::vector<uint32_t> keys;
    for (const std::string& k : vocabulary)
        keys.push_back(a.string(k));
    // "other" is always added, so keys is never empty and the modulo on its size never divides by
    // zero.
    keys.push_back(a.string("other"));
    std::vector<uint32_t> leaves;
    // Every pass adds exactly one leaf, so leaves holds 1 to 12 entries and can always be indexed
    // at random.
    const int n = 1 + int(rng() % 12);
    for (int i = 0; i < n; ++i) {
        PNode v;
        switch (rng() % 7) {
        // Two times in three the integer is below 2000; otherwise it is a raw generator value.
        case 0: v.kind = PNode::Int; v.i = int64_t(rng() % 3 ? rng() % 2000 : rng()); break;
        // Thirds from -2000/3 up to 1999/3, about -666.7 to 666.3.
        case 1: v.kind = PNode::Real; v.r = double(int64_t(rng() % 4000) - 2000) / 3; break;
        case 2: v.kind = PNode::Bool; v.b = rng() & 1; break;
        case 3: v.kind = PNode::Data; v.s.assign(rng() % 64, char(rng())); break;
        case 4:
            v.kind = PNode::String;
            v.s = rng() % 2 ? "http://127.0.0.1/x" : "mailto:a@b";
            leaves.push_back(a.wrapped("NSMutableString", "NS.string", v));
            continue;
        case 5:
            v.kind = PNode::Data;
            v.s.assign(rng() % 32, 'x');
            // Class and field name are drawn independently, so an NSDate can carry "NS.data" or an
            // NSMutableData "NS.time".
            leaves.push_back(a.wrapped(rng() % 20 ? "NSMutableData" : "NSDate", rng() % 20 ? "NS.data" : "NS.time", v));
            continue;
        default: v.kind = PNode::String; v.s = rng() % 2 ? "text" : std::string(rng() % 300, 'w'); break;
        }
        leaves.push_back(a.scalar(v));
    }
    // A chain of containers; each level holds the one below `fanout` times, keyed by the
    // vocabulary, plus some leaves.
    uint32_t below = leaves[rng() % leaves.size()];
    // One time in four the chain is 1 to 80 levels deep, otherwise 1 to 8.
    const int depth = 1 + int(rng() % (rng() % 4 == 0 ? 80 : 8));
    const int fanout = 1 + int(rng() % 3);
    for (int level = 0; level < depth; ++level) {
        // Each level references the one below `fanout` times, so a full walk grows exponentially:
        // with fanout 3 and depth 8 the bottom item is reached 3^8 = 6561 times.
        std::vector<uint32_t> items(size_t(fanout), below);
        for (int extra = int(rng() % 4); extra > 0; --extra)
            items.push_back(leaves[rng() % leaves.size()]);
        if (rng() % 100 == 0)
            items.push_back(a.count() + 2 + uint32_t(rng() % 3));  // a cycle (or out of range)
        if (rng() % 2) {
            std::vector<uint32_t> k;
            for (size_t i = 0; i < items.size(); ++i)
                k.push_back(rng() % 50 ? keys[rng() % keys.size()] : leaves[rng() % leaves.size()]);
            below = a.dict(k, items, rng() & 1);
        } else {
            below = a.array(items, rng() & 1);
        }
    }
    // One time in 50 the root sits under "elsewhere" instead of `key`. One time in 100 the
    // archiver is named NSArchiver.
    return a.finish(rng() % 50 ? key : "elsewhere", below, rng() % 100 != 0);
}

std::string writeRandomly(const PModel& model, Rng& rng, size_t maxSize)
{
    if (rng() % 2) {
        BinaryOptions options;
        // One time in four both widths are drawn from 1 to 8 whatever the values need; putBig then
        // keeps only their low bytes.
        if (rng() % 4 == 0) {
            options.offsetSize = 1 + int(rng() % 8);
            options.refSize = 1 + int(rng() % 8);
        }
        // One time in eight every count uses the extended form with an 8-byte integer.
        options.wideCounts = rng() % 8 == 0;
        return writeBinary(model, options);
    }
    XmlOptions options;
    // Mostly small, now and then up to the whole allowance: small inputs run many times faster.
    options.maxBytes = std::min(maxSize, size_t(1) << (rng() % 8 == 0 ? 20 : 8 + rng() % 7));
    options.comments = rng() % 8 == 0;
    options.cdata = rng() % 8 == 0;
    return writeXml(model, options);
}

size_t mutate(uint8_t* data, size_t size, size_t maxSize, unsigned seed,
              const std::function<std::string(Rng&)>& generate)
{
    Rng rng(seed);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // Out of ten draws: four go to libFuzzer's own mutator, two to a fresh generated input, two to
    // growBinary with structuralMutation when it declines, and two to structuralMutation alone.
    switch (rng() % 10) {
    case 0: case 1: case 2: case 3:
        // This branch returns at once and skips the copy-back below.
        return LLVMFuzzerMutate(data, size, maxSize);
    case 4: case 5:
        bytes = generate(rng);
        break;
    case 6: case 7:
        if (!growBinary(bytes, rng, maxSize))
            structuralMutation(bytes, rng, maxSize);
        break;
    default:
        structuralMutation(bytes, rng, maxSize);
        break;
    }
    // The buffer holds at most maxSize bytes, so the result is cut to that before it is copied in.
    if (bytes.size() > maxSize)
        bytes.resize(maxSize);
    std::memcpy(data, bytes.data(), bytes.size());
    return bytes.size();
}

} // namespace fuzz
