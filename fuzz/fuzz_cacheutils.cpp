// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes loading the validator cache from a damaged or hostile file.
#include "ArchiveModel.h"
#include "CacheUtils.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

fuzz::PModel randomCache(fuzz::Rng& rng)
{
    // A dictionary of URLs to validators, with the odd value of another kind or a nested list.
    if (rng() % 4 == 0)
        return fuzz::randomPlist(rng);
    fuzz::PModel m;
    std::vector<uint32_t> keys, values;
    // Keys come from only 1000 names, so a dictionary of up to 39 entries can repeat a key.
    const int n = int(rng() % 40);
    for (int i = 0; i < n; ++i) {
        keys.push_back(m.str("http://127.0.0.1:8080/pkg/" + std::to_string(rng() % 1000) + ".qelpkg"));
        // Cases 0 to 2 give a value of the wrong kind or shape; the other three in six give a
        // well-formed date string.
        switch (rng() % 6) {
        case 0: values.push_back(m.integer(int64_t(rng()))); break;
        case 1: values.push_back(m.array({m.str("Wed, 21 Oct 2015 07:28:00 GMT")})); break;
        case 2: values.push_back(m.str(std::string(rng() % 600, 'x'))); break;
        default: values.push_back(m.str("Wed, 21 Oct 2015 07:28:00 GMT")); break;
        }
    }
    m.top = m.dict(keys, values);
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The directory is static, so it lives across runs and the same file is overwritten each time.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cache.plist"));
    {
        QFile file(path);
        // A file that cannot be written skips the run rather than testing an empty cache.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    CacheUtils cache(path);
    // The looked-up URL follows the generator's key pattern, so it is found whenever the generator
    // picked 1.
    cache.getETag(QStringLiteral("http://127.0.0.1:8080/pkg/1.qelpkg"));
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed)
{
    return fuzz::mutate(data, size, maxSize, seed, [maxSize](fuzz::Rng& rng) {
        return fuzz::writeRandomly(randomCache(rng), rng, maxSize);
    });
}
