// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the promotional-package decoder (keyed archive, value checks, and the picture decoded
// under its caps).
#include "ArchiveModel.h"
#include "PromoPackage.h"

namespace {

// A package-shaped archive: a picture, rectangles whose numbers are of every kind and size,
// and tappable areas with their actions; now and then a generic deep, shared archive instead.
fuzz::PModel randomPackage(fuzz::Rng& rng)
{
    // One time in four a generic deep, shared archive that still uses the package's key names.
    if (rng() % 4 == 0)
        return fuzz::randomArchive(rng, "drjt", {"Img", "Frame", "ContentSize", "Content", "Child", "Ename", "Data"});
    fuzz::ArchiveBuilder a(rng);
    // Numbers span every kind the reader may meet: thirds within about ±3333, full 64-bit
    // integers, numeric strings, 1e300 or -0.0, and (two times in six) small integers.
    const auto number = [&]() {
        fuzz::PNode n;
        switch (rng() % 6) {
        case 0: n.kind = fuzz::PNode::Real; n.r = double(int64_t(rng() % 20000) - 10000) / 3; break;
        case 1: n.kind = fuzz::PNode::Int; n.i = int64_t(rng()); break;
        case 2: n.kind = fuzz::PNode::String; n.s = std::to_string(int(rng() % 5000) - 100); break;
        case 3: n.kind = fuzz::PNode::Real; n.r = rng() % 2 ? 1e300 : -0.0; break;
        default: n.kind = fuzz::PNode::Int; n.i = int64_t(rng() % 1000); break;
        }
        return a.scalar(n);
    };
    // With size true only "w" and "h" are written; each key is also dropped one time in 20, so
    // rectangles can be incomplete.
    const auto rect = [&](bool size) {
        std::vector<uint32_t> keys, values;
        for (const char* k : {"x", "y", "w", "h"}) {
            if (size && (k[0] == 'x' || k[0] == 'y'))
                continue;
            if (rng() % 20 == 0)
                continue;
            keys.push_back(a.string(k));
            values.push_back(number());
        }
        return a.dict(keys, values);
    };
    std::vector<uint32_t> keys, values;
    fuzz::PNode image;
    image.kind = fuzz::PNode::Data;
    // Static, so the picture is decoded once for all runs.
    static const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=");
    image.s.assign(png.constData(), size_t(png.size()));
    // One time in four a single random byte of the picture is overwritten, damaging it before the
    // picture decoder sees it.
    if (rng() % 4 == 0)
        image.s[size_t(rng() % image.s.size())] = char(rng());
    keys.push_back(a.string("Img"));
    values.push_back(a.scalar(image));
    keys.push_back(a.string("Frame"));
    values.push_back(rect(false));
    // The content rectangle's key alternates between two spellings.
    keys.push_back(a.string(rng() % 2 ? "ContentSize" : "Content"));
    values.push_back(rect(true));
    std::vector<uint32_t> children;
    // Usually up to 4 tappable areas, one time in 8 up to 79.
    for (int n = int(rng() % (rng() % 8 == 0 ? 80 : 5)); n > 0; --n) {
        fuzz::PNode text;
        text.kind = fuzz::PNode::String;
        // "url" two times in three, otherwise "email" or "javascript" evenly.
        text.s = rng() % 3 ? "url" : rng() % 2 ? "email" : "javascript";
        fuzz::PNode target;
        target.kind = fuzz::PNode::String;
        target.s = rng() % 2 ? "http://127.0.0.1/x" : "mailto:a@127.0.0.1";
        // The data's key is chosen apart from the action name, so the two often disagree.
        const uint32_t data = a.dict({a.string(rng() % 2 ? "url" : "email")}, {a.scalar(target)});
        children.push_back(a.dict({a.string("Frame"), a.string("Ename"), a.string("Data")},
                                  {rect(false), a.scalar(text), data}));
    }
    keys.push_back(a.string("Child"));
    values.push_back(a.array(children));
    return a.finish("drjt", a.dict(keys, values));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    // The picture is decoded only when the package itself decoded; isPackage then runs on every
    // input, valid or not.
    const std::optional<PromoPackage> package = PromoPackage::decode(bytes, &error);
    if (package)
        PromoPackage::decodeImage(package->imageData);
    PromoPackage::isPackage(bytes);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed)
{
    // The generator lambda yields a package-shaped archive, or a generic one a quarter of the
    // time.
    return fuzz::mutate(data, size, maxSize, seed, [maxSize](fuzz::Rng& rng) {
        return fuzz::writeRandomly(randomPackage(rng), rng, maxSize);
    });
}
