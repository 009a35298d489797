// SPDX-License-Identifier: GPL-3.0-or-later
// A property list as an object table (the way the binary form stores it, so objects can be
// shared and can even refer to themselves), written out as binary or XML. The fuzz generators
// build hostile lists in this form; the writers are deliberately lax (any reference, any size
// field) so they can produce the damage a reader has to survive.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace fuzz {

struct PNode {
    enum Kind : uint8_t { Bool, Int, Real, String, Data, Uid, Array, Dict, Date };
    Kind kind = Bool;
    bool b = false;
    int64_t i = 0;           // Int, Uid
    double r = 0;            // Real, Date
    std::string s;           // String, Data
    std::vector<uint32_t> refs;  // Array: items; Dict: keys, then values
};

struct PModel {
    std::vector<PNode> objects;
    uint32_t top = 0;

    uint32_t add(PNode node)
    {
        objects.push_back(std::move(node));
        return uint32_t(objects.size() - 1);
    }
    uint32_t str(std::string s)
    {
        PNode n;
        n.kind = PNode::String;
        n.s = std::move(s);
        return add(std::move(n));
    }
    uint32_t integer(int64_t v)
    {
        PNode n;
        n.kind = PNode::Int;
        n.i = v;
        return add(std::move(n));
    }
    uint32_t uid(int64_t v)
    {
        PNode n;
        n.kind = PNode::Uid;
        n.i = v;
        return add(std::move(n));
    }
    uint32_t array(std::vector<uint32_t> refs)
    {
        PNode n;
        n.kind = PNode::Array;
        n.refs = std::move(refs);
        return add(std::move(n));
    }
    uint32_t dict(const std::vector<uint32_t>& keys, const std::vector<uint32_t>& values)
    {
        PNode n;
        n.kind = PNode::Dict;
        n.refs = keys;
        n.refs.insert(n.refs.end(), values.begin(), values.end());
        return add(std::move(n));
    }
};

struct BinaryOptions {
    int offsetSize = 0;      // 0: the smallest that fits
    int refSize = 0;         // 0: the smallest that fits
    bool wideCounts = false; // write every count as an 8-byte integer after the marker
};
std::string writeBinary(const PModel& model, const BinaryOptions& options = {});

struct XmlOptions {
    size_t maxBytes = 1 << 20;   // containers beyond this are written empty
    bool comments = false;       // sprinkle comments holding tags between values
    bool cdata = false;          // write strings as CDATA sections
};
// Expands the table from its top as a tree; a reference to an object already on the path is
// written as an empty array, one out of range as <true/>.
std::string writeXml(const PModel& model, const XmlOptions& options = {});

using Rng = std::mt19937_64;

// Random graphs that grow depth and sharing: a chain `depth` deep where each level refers to
// the level below `fanout` times (so the expanded tree has fanout^depth leaves), plus random
// scalars, cross references and the odd cycle.
PModel randomPlist(Rng& rng);

// Appends a sharing chain on top of an existing binary list and rewrites its table and
// trailer; false when the bytes are not a binary list whose trailer can be followed.
bool growBinary(std::string& bytes, Rng& rng, size_t maxSize);

// Byte-level mutations aimed at structure: repeat a slice (deepens XML), set a size field
// of the binary trailer to a boundary value, or insert a structural token.
void structuralMutation(std::string& bytes, Rng& rng, size_t maxSize);

} // namespace fuzz
