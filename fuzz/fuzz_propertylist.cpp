// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the property-list reader (the structure checks and libplist behind them).
#include "ArchiveModel.h"
#include "PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    PropertyList::parse(bytes, PropertyList::Root::Any, &error);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed)
{
    return fuzz::mutate(data, size, maxSize, seed, [maxSize](fuzz::Rng& rng) {
        return fuzz::writeRandomly(fuzz::randomPlist(rng), rng, maxSize);
    });
}
