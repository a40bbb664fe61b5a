// The Header Array tests' byte-level view of files, shared by every test folder: the
// framing and taking apart of files byte by byte, independently of the system's record
// layer, so that the tests check the bytes the system writes and feed it bytes it did not
// write; and the clean run with files for the arrays.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "foundation/errtrace.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "support/support.h"

using Bytes = std::vector<unsigned char>;

// Fields of a record, appended little-endian.
class Fields {
public:
    Fields& text(const std::string& t)
    {
        for (char c : t) b_.push_back(static_cast<unsigned char>(c));
        return *this;
    }
    Fields& i32(int32_t v)
    {
        uint32_t u = static_cast<uint32_t>(v);
        for (int k = 0; k < 4; ++k) b_.push_back(static_cast<unsigned char>(u >> (8 * k)));
        return *this;
    }
    Fields& f32(float v)
    {
        int32_t i;
        std::memcpy(&i, &v, 4);
        return i32(i);
    }
    const Bytes& bytes() const { return b_; }

private:
    Bytes b_;
};

// `prefix` followed by the digits of n (built by appending: GCC 12 warns falsely on
// "literal" + std::string).
inline std::string numbered(const std::string& prefix, long n)
{
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

// A list of strings of one declared length.
inline TextArray textsOf(int length, std::initializer_list<std::string> texts)
{
    TextArray list(length, static_cast<int>(texts.size()));
    int i = 0;
    for (const std::string& t : texts) list(++i) = t;
    return list;
}

// A descriptor record: the lead, type, "FULL" storage (unless given), the long name cut
// or padded to 70 characters, and the dimensions.
inline Bytes descriptor(const std::string& type, const std::string& longName, const std::vector<int32_t>& dims,
                        const std::string& lead = "    ", const std::string& storage = "FULL")
{
    std::string name = longName;
    name.resize(70, ' ');
    Fields f;
    f.text(lead + type + storage + name).i32(static_cast<int32_t>(dims.size()));
    for (int32_t d : dims) f.i32(d);
    return f.bytes();
}

// A record as the file frames it: the byte count, the bytes, the byte count.
inline Bytes framed(const std::vector<Bytes>& records)
{
    Bytes out;
    for (const Bytes& r : records) {
        Fields count;
        count.i32(static_cast<int32_t>(r.size()));
        out.insert(out.end(), count.bytes().begin(), count.bytes().end());
        out.insert(out.end(), r.begin(), r.end());
        out.insert(out.end(), count.bytes().begin(), count.bytes().end());
    }
    return out;
}

// A "4b" file without XXWT: "ONE " as an array of 10 values in blocked records whose
// counts of records still to come are `counts`, then "TWO " as one value.
inline Bytes blockedFile(const std::vector<int32_t>& counts)
{
    std::vector<Bytes> records = {Fields().text("ONE ").bytes()};
    for (int32_t k : counts) records.push_back(Fields().text("    ").i32(k).i32(10).i32(0).bytes());
    records.push_back(Fields().text("TWO ").bytes());
    records.push_back(Fields().text("    ").i32(1).i32(1).i32(1).f32(2.0f).bytes());
    return framed(records);
}

// The records of a file, the framing checked.
inline std::vector<Bytes> unframed(const Bytes& file)
{
    std::vector<Bytes> records;
    std::size_t p = 0;
    auto count = [&](std::size_t at) {
        uint32_t u = 0;
        for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(file.at(at + k)) << (8 * k);
        return static_cast<std::size_t>(u);
    };
    while (p < file.size()) {
        const std::size_t n = count(p);
        EXPECT_LE(p + 8 + n, file.size());
        if (p + 8 + n > file.size()) break;
        EXPECT_EQ(count(p + 4 + n), n);
        records.emplace_back(file.begin() + static_cast<long>(p + 4), file.begin() + static_cast<long>(p + 4 + n));
        p += 8 + n;
    }
    return records;
}

inline int32_t intAt(const Bytes& r, std::size_t offset)
{
    uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(r.at(offset + k)) << (8 * k);
    return static_cast<int32_t>(u);
}
inline float realAt(const Bytes& r, std::size_t offset)
{
    const int32_t i = intAt(r, offset);
    float v;
    std::memcpy(&v, &i, 4);
    return v;
}
inline std::string textAt(const Bytes& r, std::size_t offset, std::size_t n)
{
    EXPECT_LE(offset + n, r.size());
    if (offset + n > r.size()) return {};
    return std::string(r.begin() + static_cast<long>(offset), r.begin() + static_cast<long>(offset + n));
}

// The integers of a record from `offset` on, up to `n` of them.
inline std::vector<int32_t> intsAt(const Bytes& r, std::size_t offset, std::size_t n)
{
    std::vector<int32_t> v;
    for (std::size_t k = 0; k < n; ++k) v.push_back(intAt(r, offset + 4 * k));
    return v;
}

// The lines of a text.
inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// A clean run (run flags, unit table, terminal captured, a fresh current folder) with the
// header echo off, and files for the arrays.
class HarrayTest : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        echo("off");
    }

    void echo(const std::string& setting)
    {
        Status s;
        zkseha(setting, s);
        ASSERT_FALSE(s.failed());
    }

    // A unit with a new unformatted file (`name` in the test folder) opened on it.
    // A file made earlier under the same name is closed first.
    int32_t newFile(const std::string& name = "t.har")
    {
        if (lastNew_ != 0) unitio::close(lastNew_, true);
        lastNew_ = openOn(file(name), unitio::Disposition::New);
        return lastNew_;
    }
    // A unit with a file of the given bytes opened on it.
    int32_t fileOf(const Bytes& bytes, const std::string& name = "in.har")
    {
        testing_support::writeBytes(file(name), bytes);
        return openOn(file(name), unitio::Disposition::Old);
    }
    // Closes a file opened by fileOf and hands its unit back, so that a test may open thousands.
    void closeFile(int32_t unit)
    {
        unitio::close(unit, true);
        Status s;
        zkunit("end", unit, s);
    }
    int32_t openOn(const std::string& path, unitio::Disposition disposition)
    {
        const int32_t unit = newUnit();
        unitio::OpenOptions o;
        o.form = unitio::Form::Unformatted;
        o.disposition = disposition;
        EXPECT_EQ(unitio::open(unit, path, o), unitio::kOk);
        return unit;
    }
    // The records written on the unit so far (the unit is rewound for reading).
    std::vector<Bytes> recordsOf(int32_t unit, const std::string& name = "t.har")
    {
        unitio::rewind(unit);
        return unframed(testing_support::readBytes(file(name)));
    }

    Status errmes;

private:
    int32_t lastNew_ = 0;
};
