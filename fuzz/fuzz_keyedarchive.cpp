// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the keyed-archive reader over the property-list reader.
#include "ArchiveModel.h"
#include "KeyedArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    // "drjt" is the same name the generator below builds its archives with.
    KeyedArchive::decode(bytes, QStringLiteral("drjt"), &error);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed)
{
    return fuzz::mutate(data, size, maxSize, seed, [maxSize](fuzz::Rng& rng) {
        // The generic archives use "title" and "items" as keys, the names this target seeds with.
        return fuzz::writeRandomly(fuzz::randomArchive(rng, "drjt", {"title", "items"}), rng, maxSize);
    });
}
