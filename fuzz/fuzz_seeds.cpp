// SPDX-License-Identifier: GPL-3.0-or-later
// Writes small seed inputs for the fuzz targets: `fuzz_seeds DIR` fills DIR/<target>/ with
// generated property lists and keyed archives in both forms, small enough to mutate quickly.
#include "ArchiveModel.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

void write(const std::filesystem::path& dir, int n, const std::string& bytes)
{
    std::filesystem::create_directories(dir);
    std::ofstream(dir / ("seed-" + std::to_string(n)), std::ios::binary) << bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    fuzz::Rng rng(20261213);
    constexpr size_t kSeedBytes = 16 << 10;
    int written = 0;
    for (int n = 0; written < 48 && n < 1000; ++n) {
        const std::string bytes = fuzz::writeRandomly(fuzz::randomPlist(rng), rng, kSeedBytes);
        if (bytes.size() <= kSeedBytes)
            write(root / "fuzz_propertylist", written++, bytes);
    }
    written = 0;
    for (int n = 0; written < 48 && n < 1000; ++n) {
        const std::string bytes = fuzz::writeRandomly(fuzz::randomArchive(rng, "drjt", {"title", "items"}), rng, kSeedBytes);
        if (bytes.size() <= kSeedBytes) {
            write(root / "fuzz_promopackage", written, bytes);
            write(root / "fuzz_keyedarchive", written++, bytes);
        }
    }
    // The validator cache and other readers of plain lists start from small lists.
    for (int n = 0; n < 16; ++n) {
        fuzz::PModel m;
        m.top = m.dict({m.str("http://127.0.0.1/pkg/ad.plist")}, {m.str("Wed, 21 Oct 2015 07:28:00 GMT")});
        if (n % 4 == 3)
            m = fuzz::randomPlist(rng);
        const std::string bytes = fuzz::writeRandomly(m, rng, kSeedBytes);
        write(root / "fuzz_cacheutils", n, bytes);
        write(root / "fuzz_adlist", n, bytes);
    }
    return 0;
}
