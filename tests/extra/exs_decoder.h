// A reader of the EXS statement work file written from its record layouts alone: records
// framed by a 4-byte length before and after, groups led by a header record of four
// blanks and a two-letter kind, the fields of the "st", "ss", "tr" and "3t" groups in
// their order (4-byte little-endian integers and logicals, fixed-width texts). It shares no code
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
    // The whole file is held in memory, and the copies made below keep no tie to it, so the
    // returned records stay valid after this buffer is gone.
    const Bytes all = testing_support::readBytes(file);
    // Reads the four bytes at an offset, lowest byte first; the check comes before the read, so a
    // file cut off inside a length throws.
    const auto length = [&all](std::size_t at) {
        if (at + 4 > all.size()) throw std::runtime_error("record length beyond the end");
        return static_cast<std::size_t>(all[at] | (all[at + 1] << 8) | (all[at + 2] << 16) | (all[at + 3] << 24));
    };
    std::vector<Bytes> out;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t n = length(at);
        // The length is repeated after the data. With n = 3 at offset 0 the data fills bytes 4 to
        // 6 and the second length must stand at byte 7; a mismatch means the walk has lost its
        // place.
        if (length(at + 4 + n) != n) throw std::runtime_error("record framing differs");
        out.emplace_back(all.begin() + static_cast<long>(at + 4), all.begin() + static_cast<long>(at + 4 + n));
        // Steps over the data and both lengths: a record of 3 bytes takes 11 in the file.
        at += n + 8;
    }
    return out;
}

// Fields of one record in order.
class Fields {
public:
    // Keeps a reference to the record, not a copy, so the record must outlive this reader; a
    // temporary must not be passed.
    explicit Fields(const Bytes& b) : b_(b) {}
    int32_t integer()
    {
        need(4);
        // Each byte is widened to unsigned before its shift, so a high bit in the last byte ends
        // up as the sign: FF FF FF FF gives -1, and 2C 01 00 00 gives 300.
        const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(b_[at_]) | (static_cast<uint32_t>(b_[at_ + 1]) << 8) |
                                               (static_cast<uint32_t>(b_[at_ + 2]) << 16) |
                                               (static_cast<uint32_t>(b_[at_ + 3]) << 24));
        at_ += 4;
        return v;
    }
    // Takes exactly n bytes and keeps the padding blanks, so a 12-wide name is returned as 12
    // characters and has to be compared as such.
    std::string text(std::size_t n)
    {
        need(n);
        std::string s(b_.begin() + static_cast<long>(at_), b_.begin() + static_cast<long>(at_ + n));
        at_ += n;
        return s;
    }
    char letter() { return text(1)[0]; }
    // Takes a full four-byte integer, not one byte. Refusing values other than 0 and 1 makes a
    // reader that is out of step with the layout fail here.
    bool logical()
    {
        const int32_t v = integer();
        if (v != 0 && v != 1) throw std::runtime_error("logical neither 0 nor 1");
        return v == 1;
    }
    std::vector<int32_t> integers(int32_t n)
    {
        // The bound is tested before anything is read, so a count taken from the wrong place is
        // reported as such; zero is allowed and gives an empty list.
        if (n < 0 || n > 1000) throw std::runtime_error("count out of range");
        std::vector<int32_t> v;
        for (int32_t i = 0; i < n; ++i) v.push_back(integer());
        return v;
    }
    std::size_t left() const { return b_.size() - at_; }
    // The decoders ask this after their last field: need() catches a record that is too short,
    // this one catches a record that is too long.
    bool done() const { return at_ == b_.size(); }

private:
    // Has to run before each read, since the byte accesses that follow it are not checked
    // themselves.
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
    // Filled only when kind is 'C'; elementFile and elementHeader are set only for detail 'N', and
    // status only for 'I'.
    std::vector<int32_t> chain;
    std::string elementHeader, smallName, bigName;
    char status = ' ', postsim = ' ';
};

struct TransferGroup {
    std::string header;
    int32_t from = 0, to = 0;
};

// A write or display: the kind record, the mapping record of "wm", the 24-field statement
// record, the long name of a write and the arguments record of 'c' and 'S'.
struct WriteGroup {
    std::string kind;  // "wr", "wm" or "ds"
    int32_t group = 0;
    // This and the other mapping fields keep their defaults unless kind is "wm".
    char mapMode = ' ';
    int32_t mapObject = 0;
    std::string mapName;
    int32_t domain = 0, codomain = 0, mapNameLength = 0;
    char form = ' ';  // ACTP
    int32_t object = 0;
    std::vector<int32_t> argumentSets;
    int32_t file = 0, newFile = 0;
    char fileForm = ' ';
    std::string header, header2;
    int32_t longNameLength = 0;
    char type = ' ';
    bool notInMemory = false;
    std::string name;
    bool updateMode = false;
    char flag = ' ';
    std::string layout;
    char fileLetter = ' ';
    int32_t zero = 0;
    char letter20 = ' ';
    std::string label;
    char postsim = ' ';
    bool writtenVariable = false;
    char letter24 = ' ';
    // Stays empty for "ds", which has no long-name record.
    std::string longName;
    // Tells an arguments record with no elements from no such record at all.
    bool hasArguments = false;
    std::vector<int32_t> elements, argumentRange, mapCounts, maps;
};

// Only the member that matches kind is filled; the others keep their defaults, and for "dn" all of
// them do.
struct Group {
    std::string kind;
    SetGroup set;
    SubsetGroup subset;
    TransferGroup transfer;
    WriteGroup write;
};

// The size is what sets a header apart, because the other records decoded here also begin with
// four blanks but are longer than six bytes.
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
    // The fields add up to 75 bytes, tag included; any other length throws, either here or in an
    // earlier read.
    if (!f.done()) throw std::runtime_error("st record longer than its fields");
    return s;
}

// Needs kind, subset and small already set from the group's second record: kind selects the
// layout, and the two numbers are compared with their repeats here.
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
        // The length decides because the two layouts differ in it: 16 bytes of tag and integers
        // and 25 of names and postsim are common, and 9 more for kind, file and header make 50,
        // against 1 more for the status, which makes 42. A record of another length is taken as
        // 'I' and then fails on its fields.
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

inline void tag(Fields& f, const char* what)
{
    if (f.text(4) != "    ") throw std::runtime_error(std::string(what) + " tag");
}

inline void decodeStatement(const Bytes& r, WriteGroup& w)
{
    Fields f(r);
    tag(f, "3t statement");
    w.form = f.letter();
    w.object = f.integer();
    // The inner call reads the count, the outer one that many integers. The record therefore
    // varies in length: 154 bytes without argument sets, 162 with two.
    w.argumentSets = f.integers(f.integer());
    w.file = f.integer();
    w.newFile = f.integer();
    w.fileForm = f.letter();
    w.header = f.text(4);
    w.header2 = f.text(4);
    // Only the length is in this record; decodeLongName uses it on the next one, so the statement
    // must be decoded first.
    w.longNameLength = f.integer();
    w.type = f.letter();
    w.notInMemory = f.logical();
    w.name = f.text(15);
    w.updateMode = f.logical();
    w.flag = f.letter();
    w.layout = f.text(3);
    w.fileLetter = f.letter();
    w.zero = f.integer();
    w.letter20 = f.letter();
    w.label = f.text(80);
    w.postsim = f.letter();
    w.writtenVariable = f.logical();
    w.letter24 = f.letter();
    if (!f.done()) throw std::runtime_error("3t statement record longer than its fields");
}

// The long name: its first LNLEN characters; anything after them in the record blank.
inline void decodeLongName(const Bytes& r, WriteGroup& w)
{
    Fields f(r);
    tag(f, "3t long name");
    // The record does not state the width of its text, so all that is left after the tag is taken,
    // at most 70 characters.
    const std::size_t n = f.left();
    if (w.longNameLength < 1 || static_cast<std::size_t>(w.longNameLength) > n || n > 70)
        throw std::runtime_error("long-name record does not fit LNLEN");
    const std::string all = f.text(n);
    w.longName = all.substr(0, static_cast<std::size_t>(w.longNameLength));
    // With a length of 5 in a 70-character text, positions 0 to 4 are the name and 5 to 69 must be
    // blank.
    if (all.find_first_not_of(' ', w.longName.size()) != std::string::npos)
        throw std::runtime_error("long name beyond LNLEN");
}

inline void decodeArguments(const Bytes& r, WriteGroup& w)
{
    Fields f(r);
    tag(f, "3t arguments");
    // The lists below carry no count of their own; their length is the number of argument sets in
    // the statement record, so that must be decoded before this.
    const auto dim = static_cast<int32_t>(w.argumentSets.size());
    w.hasArguments = true;
    w.elements = f.integers(dim);
    if (w.form == 'S') {
        w.argumentRange = f.integers(dim);
        w.mapCounts = f.integers(dim);
        // Unlike the three lists before it, this one is preceded by its own count. With two
        // argument sets and three maps the 'S' record has 48 bytes; a 'c' record with two sets has
        // 16.
        w.maps = f.integers(f.integer());
    }
    if (f.logical()) throw std::runtime_error("3t arguments logical set");
    if (!f.done()) throw std::runtime_error("3t arguments record longer than its fields");
}

// The records of a "3t" group from `i` on; `i` left at its last record.
inline WriteGroup decodeWrite(const std::vector<Bytes>& all, std::size_t& i)
{
    WriteGroup w;
    {
        // On entry `i` is at the group header, so each step moves on before it reads; at() throws
        // when the file ends in the middle of a group.
        Fields f(all.at(++i));
        tag(f, "3t kind");
        w.kind = f.text(2);
        w.group = f.integer();
        if (!f.done()) throw std::runtime_error("3t kind record longer than its fields");
    }
    if (w.kind == "wm") {
        Fields f(all.at(++i));
        tag(f, "3t mapping");
        w.mapMode = f.letter();
        w.mapObject = f.integer();
        w.mapName = f.text(12);
        w.domain = f.integer();
        w.codomain = f.integer();
        w.mapNameLength = f.integer();
        if (!f.done()) throw std::runtime_error("3t mapping record longer than its fields");
    } else if (w.kind != "wr" && w.kind != "ds") {
        throw std::runtime_error("3t kind " + w.kind);
    }
    // The order is fixed by the file and by the data: the statement supplies the name length, the
    // form and the argument sets that the next two calls rely on.
    decodeStatement(all.at(++i), w);
    if (w.kind != "ds") decodeLongName(all.at(++i), w);
    if (w.form == 'c' || w.form == 'S') decodeArguments(all.at(++i), w);
    return w;
}

// The groups of the file in order; the last is "dn".
inline std::vector<Group> groups(const std::string& file)
{
    const std::vector<Bytes> all = records(file);
    std::vector<Group> out;
    // Each branch leaves `i` at the last record it used, so the loop's own increment lands on the
    // next header.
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
            // The third record is optional. Looking ahead without moving tells whether it is
            // there: if the next record is a header, or there is none, detail stays blank and the
            // group ends here.
            if (i + 1 < all.size() && !isHeader(all[i + 1])) decodeSubsetDetail(all[++i], g.subset);
        } else if (g.kind == "tr") {
            Fields f(all.at(++i));
            tag(f, "tr");
            g.transfer.header = f.text(4);
            g.transfer.from = f.integer();
            g.transfer.to = f.integer();
            if (!f.done()) throw std::runtime_error("tr record longer than its fields");
        } else if (g.kind == "3t") {
            g.write = decodeWrite(all, i);
        } else if (g.kind != "dn") {
            throw std::runtime_error("unexpected group kind " + g.kind);
        }
        out.push_back(g);
    }
    return out;
}

}  // namespace exs
