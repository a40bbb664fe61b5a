// A reader of the EXS statement work file written from its record layouts alone: records
// framed by a 4-byte length before and after, groups led by a header record of four
// blanks and a two-letter kind, the fields of the "st" and "ss" groups in their order
// (4-byte little-endian integers and logicals, fixed-width texts). It shares no code
// with the recorder, so that the two are checked against each other.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/support.h"

namespace exs {

using Bytes = std::vector<unsigned char>;

// The records of an unformatted sequential file.
inline std::vector<Bytes> records(const std::string& file)
{
    const Bytes all = testing_support::readBytes(file);
    const auto length = [&all](std::size_t at) {
        if (at + 4 > all.size()) throw std::runtime_error("record length beyond the end");
        return static_cast<std::size_t>(all[at] | (all[at + 1] << 8) | (all[at + 2] << 16) | (all[at + 3] << 24));
    };
    std::vector<Bytes> out;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t n = length(at);
        if (length(at + 4 + n) != n) throw std::runtime_error("record framing differs");
        out.emplace_back(all.begin() + static_cast<long>(at + 4), all.begin() + static_cast<long>(at + 4 + n));
        at += n + 8;
    }
    return out;
}

// Fields of one record in order.
class Fields {
public:
    explicit Fields(const Bytes& b) : b_(b) {}
    int32_t integer()
    {
        need(4);
        const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(b_[at_]) | (static_cast<uint32_t>(b_[at_ + 1]) << 8) |
                                               (static_cast<uint32_t>(b_[at_ + 2]) << 16) |
                                               (static_cast<uint32_t>(b_[at_ + 3]) << 24));
        at_ += 4;
        return v;
    }
    std::string text(std::size_t n)
    {
        need(n);
        std::string s(b_.begin() + static_cast<long>(at_), b_.begin() + static_cast<long>(at_ + n));
        at_ += n;
        return s;
    }
    char letter() { return text(1)[0]; }
    bool done() const { return at_ == b_.size(); }

private:
    void need(std::size_t n) const
    {
        if (at_ + n > b_.size()) throw std::runtime_error("field beyond the record");
    }
    const Bytes& b_;
    std::size_t at_ = 0;
};

struct SetGroup {
    int32_t set = 0;
    std::string name;
    int32_t size = 0;
    char type = ' ', sizeKind = ' ', status = ' ';
    int32_t elementFile = 0;
    std::string elementHeader;
    int32_t firstInteger = 0, secondInteger = 0, sizeCoefficient = 0, firstCode = 0, secondCode = 0;
    std::string stem;
    char operation = ' ';
    int32_t firstOperand = 0, secondOperand = 0;
    int32_t flag = 0;
    char postsim = ' ';
};

struct SubsetGroup {
    int32_t subset = 0;
    char smallType = ' ';
    int32_t small = 0;
    char kind = ' ';
    char detail = ' ';  // 'C', 'N' or 'I': which third record followed; blank none
    int32_t big = 0, removed = 0, elementFile = 0;
    std::vector<int32_t> chain;
    std::string elementHeader, smallName, bigName;
    char status = ' ', postsim = ' ';
};

struct Group {
    std::string kind;
    SetGroup set;
    SubsetGroup subset;
};

inline bool isHeader(const Bytes& r) { return r.size() == 6 && std::string(r.begin(), r.begin() + 4) == "    "; }

inline SetGroup decodeSet(const Bytes& r)
{
    Fields f(r);
    SetGroup s;
    if (f.text(4) != "    ") throw std::runtime_error("st tag");
    s.set = f.integer();
    s.name = f.text(12);
    s.size = f.integer();
    s.type = f.letter();
    s.sizeKind = f.letter();
    s.status = f.letter();
    s.elementFile = f.integer();
    s.elementHeader = f.text(4);
    s.firstInteger = f.integer();
    s.secondInteger = f.integer();
    s.sizeCoefficient = f.integer();
    s.firstCode = f.integer();
    s.secondCode = f.integer();
    s.stem = f.text(6);
    s.operation = f.letter();
    s.firstOperand = f.integer();
    s.secondOperand = f.integer();
    s.flag = f.integer();
    s.postsim = f.letter();
    if (!f.done()) throw std::runtime_error("st record longer than its fields");
    return s;
}

inline void decodeSubsetDetail(const Bytes& r, SubsetGroup& s)
{
    Fields f(r);
    if (f.text(4) != "    ") throw std::runtime_error("ss tag");
    if (s.kind == 'C') {
        s.detail = 'C';
        s.big = f.integer();
        s.removed = f.integer();
        const int32_t n = f.integer();
        for (int32_t i = 0; i < n; ++i) s.chain.push_back(f.integer());
    } else {
        if (f.integer() != s.subset) throw std::runtime_error("ss subset number differs");
        if (f.integer() != s.small) throw std::runtime_error("ss small set differs");
        s.big = f.integer();
        // Two non-intertemporal sets: kind, file and header; two intertemporal: the status.
        s.detail = r.size() == 50 ? 'N' : 'I';
        if (s.detail == 'N') {
            if (f.letter() != s.kind) throw std::runtime_error("ss kind differs");
            s.elementFile = f.integer();
            s.elementHeader = f.text(4);
        } else {
            s.status = f.letter();
        }
    }
    s.smallName = f.text(12);
    s.bigName = f.text(12);
    s.postsim = f.letter();
    if (!f.done()) throw std::runtime_error("ss record longer than its fields");
}

// The groups of the file in order; the last is "dn".
inline std::vector<Group> groups(const std::string& file)
{
    const std::vector<Bytes> all = records(file);
    std::vector<Group> out;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!isHeader(all[i])) throw std::runtime_error("expected a group header");
        Group g;
        g.kind = std::string(all[i].begin() + 4, all[i].end());
        if (g.kind == "st") {
            g.set = decodeSet(all.at(++i));
        } else if (g.kind == "ss") {
            Fields f(all.at(++i));
            if (f.text(4) != "    ") throw std::runtime_error("ss tag");
            g.subset.subset = f.integer();
            g.subset.smallType = f.letter();
            g.subset.small = f.integer();
            g.subset.kind = f.letter();
            if (!f.done()) throw std::runtime_error("ss record 2 longer than its fields");
            if (i + 1 < all.size() && !isHeader(all[i + 1])) decodeSubsetDetail(all[++i], g.subset);
        } else if (g.kind != "dn") {
            throw std::runtime_error("unexpected group kind " + g.kind);
        }
        out.push_back(g);
    }
    return out;
}

}  // namespace exs
