// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the advertisement-list parser.
#include "AdList.h"
#include "ArchiveModel.h"

namespace {

// A list of rows with values of the right and the wrong kinds, many rows now and then, or a
// generic deep, shared list.
fuzz::PModel randomAdList(fuzz::Rng& rng)
{
    // One input in four is a generic deep, shared list rather than an ad-list shape, so the parser
    // also meets arbitrary nesting and sharing.
    if (rng() % 4 == 0)
        return fuzz::randomPlist(rng);
    fuzz::PModel m;
    const auto text = [&](const std::string& s) { return m.str(s); };
    std::vector<uint32_t> items;
    // Usually up to 7 rows, but one time in 8 up to 399.
    for (int n = int(rng() % (rng() % 8 == 0 ? 400 : 8)); n > 0; --n) {
        // Each row gets fresh key objects, so no two rows share a key string.
        std::vector<uint32_t> k{text("title"), text("desc"), text("icon"), text("ename"), text("edata")};
        fuzz::PNode icon;
        // The icon is data seven times in eight and a string otherwise.
        icon.kind = rng() % 8 ? fuzz::PNode::Data : fuzz::PNode::String;
        // Up to 63 bytes, or one time in 16 up to 299999 bytes, all one repeated byte.
        icon.s.assign(rng() % (rng() % 16 == 0 ? 300000 : 64), char(rng()));
        // The values line up with the keys above; the description is sometimes the integer 3, a
        // value of the wrong kind.
        std::vector<uint32_t> v{text(std::string(rng() % (rng() % 8 == 0 ? 2000 : 20), 't')),
                                rng() % 8 ? text("desc") : m.integer(3), m.add(icon),
                                text("evJumpTo"), m.dict({text("url")}, {text("http://127.0.0.1/app")})};
        // One row in 16 is the integer 1 instead of a dictionary.
        items.push_back(rng() % 16 ? m.dict(k, v) : m.integer(1));
    }
    // The items entry is sometimes a string instead of an array.
    m.top = m.dict({m.str("items")}, {rng() % 16 ? m.array(items) : m.str("items")});
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // fromRawData wraps the fuzzer's buffer without copying, so the bytes are valid only during
    // this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    // The result is ignored; only crashes and sanitizer reports count.
    AdList::parse(bytes, &error);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed)
{
    // libFuzzer calls this hook to mutate an input in place and uses the returned size; the lambda
    // supplies a freshly generated ad list.
    return fuzz::mutate(data, size, maxSize, seed, [maxSize](fuzz::Rng& rng) {
        return fuzz::writeRandomly(randomAdList(rng), rng, maxSize);
    });
}
