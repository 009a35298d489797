// SPDX-License-Identifier: GPL-3.0-or-later
// Random keyed archives for the fuzzers: an object graph with the archiver's classes (and some
// it never writes), references in and out of range, deep chains, exponential sharing and the
// odd cycle, stored in the property-list model so it can be written as binary or XML.
#pragma once

#include "PlistModel.h"

#include <functional>
#include <string>
#include <vector>

namespace fuzz {

// Builds the archive's objects; `index` values are positions in "$objects" (0 is "$null").
class ArchiveBuilder {
public:
    explicit ArchiveBuilder(Rng& rng);

    PModel model;
    Rng& rng;

    uint32_t string(const std::string& s);
    uint32_t scalar(PNode node);
    uint32_t array(const std::vector<uint32_t>& items, bool mutableClass = false);
    uint32_t dict(const std::vector<uint32_t>& keys, const std::vector<uint32_t>& values, bool mutableClass = false);
    uint32_t wrapped(const std::string& className, const std::string& field, PNode value);
    uint32_t count() const { return uint32_t(m_objects.size()); }

    // The archive with `root` stored under `key` in "$top".
    PModel finish(const std::string& key, uint32_t root, bool keyedArchiver = true);

private:
    uint32_t place(uint32_t plistIndex);
    uint32_t cls(const std::string& name);
    uint32_t uidNode(uint32_t index);
    std::vector<uint32_t> m_objects;  // plist index of each archive object
};

// A random archive under `key`. `vocabulary` lists dictionary keys worth using (the ones a
// decoder looks for); `leaf` may add domain values (strings, numbers, data) and returns an
// archive index, or a negative number to let the generator choose.
PModel randomArchive(Rng& rng, const std::string& key, const std::vector<std::string>& vocabulary);

// Writes a model in a random form (binary with random widths, or XML with or without comments).
std::string writeRandomly(const PModel& model, Rng& rng, size_t maxSize);

// The shared custom mutator: the fuzzer's own mutations, fresh inputs from `generate`, grown
// binary sharing chains and structural byte mutations, in turn.
size_t mutate(uint8_t* data, size_t size, size_t maxSize, unsigned seed,
              const std::function<std::string(Rng&)>& generate);

} // namespace fuzz
