// Published Header Array files as original data: each one is named, opened and reopened
// for reading like a model's data file, with the echo of its creation information on and
// off, and its string arrays and headers read through the data unit equal what a reading
// of the bytes finds. Files whose creation information cannot be read are warned of and
// still read.
#include <filesystem>
#include <string>
#include <vector>

#include "command/datafile_fixture.h"
#include "foundation/errtrace.h"

namespace datafiles_shared_test {

namespace {

using Bytes = std::vector<unsigned char>;

int32_t intAt(const Bytes& r, std::size_t at)
{
    uint32_t u = 0;
    for (std::size_t k = 0; k < 4; ++k) u |= static_cast<uint32_t>(r.at(at + k)) << (8 * k);
    return static_cast<int32_t>(u);
}
std::string textAt(const Bytes& r, std::size_t at, std::size_t n)
{
    if (at + n > r.size()) return {};
    return std::string(r.begin() + static_cast<long>(at), r.begin() + static_cast<long>(at + n));
}

// The records of a file framed as a byte count, the bytes and the count again.
std::vector<Bytes> unframed(const Bytes& file)
{
    std::vector<Bytes> records;
    for (std::size_t p = 0; p + 8 <= file.size();) {
        const std::size_t n = static_cast<std::size_t>(intAt(file, p));
        if (p + 8 + n > file.size()) break;
        records.emplace_back(file.begin() + static_cast<long>(p + 4), file.begin() + static_cast<long>(p + 4 + n));
        p += 8 + n;
    }
    return records;
}
Bytes framed(const std::vector<Bytes>& records)
{
    Bytes out;
    for (const Bytes& r : records) {
        const uint32_t n = static_cast<uint32_t>(r.size());
        for (int pass = 0; pass < 2; ++pass) {
            for (int k = 0; k < 4; ++k) out.push_back(static_cast<unsigned char>(n >> (8 * k)));
            if (pass == 0) out.insert(out.end(), r.begin(), r.end());
        }
    }
    return out;
}

const std::string kExternal = std::string(VASK_SHARED_DATA) + "/external";

struct RawStrings {
    std::string header;
    int32_t length = 0;
    std::vector<std::string> strings;
};

// The headers of a file and its "1C" arrays, straight from the bytes: a record not led by
// four blanks is a header, the next one its descriptor.
void rawParse(const std::string& path, std::vector<std::string>& headers, std::vector<RawStrings>& stringArrays)
{
    const std::vector<Bytes> records = unframed(testing_support::readBytes(path));
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].size() < 4 || textAt(records[i], 0, 4) == "    ") continue;
        headers.push_back(textAt(records[i], 0, 4));
        const Bytes& d = records.at(++i);
        if (textAt(d, 4, 2) != "1C") continue;
        RawStrings a{headers.back(), intAt(d, 88), {}};
        for (int32_t krec = 2; krec > 1;) {
            const Bytes& r = records.at(++i);
            krec = intAt(r, 4);
            for (int32_t k = 0; k < intAt(r, 12); ++k)
                a.strings.push_back(textAt(r, 16 + static_cast<std::size_t>(k * a.length), static_cast<std::size_t>(a.length)));
        }
        stringArrays.push_back(a);
    }
}

// The records of `file` with the array under `header` replaced by the records of
// `replacement` (none: the array left out).
Bytes withArrayReplaced(const Bytes& file, const std::string& header, const std::vector<Bytes>& replacement)
{
    std::vector<Bytes> records = unframed(file);
    std::vector<Bytes> out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (textAt(records[i], 0, 4) != header) {
            out.push_back(records[i]);
            continue;
        }
        out.insert(out.end(), replacement.begin(), replacement.end());
        while (i + 2 < records.size() && textAt(records[i + 2], 0, 4) == "    ") ++i;
        ++i;
    }
    return framed(out);
}

}  // namespace

class SharedDataFiles : public DataFileRun {
protected:
    // Names `path` as the original of the one logical file and reopens it to read; the
    // arrays read through the data unit are compared with the bytes.
    void readAsOriginal(const std::string& path, bool echo)
    {
        modelTables = ModelTables();
        useFiles({{"BASEDATA", "old", 'h', 'n'}});
        zksefo(echo);
        zkseci(echo);
        const Status s = nameFiles("file basedata = " + path + " ;\n");
        ASSERT_FALSE(s.failed()) << s.str() << output();
        EXPECT_EQ(state(1, 1), 'k');
        int32_t open = 0;
        Status r;
        yqcofl(modelTables.pass.files, modelTables.description.zvinc5.afnAt(1, 1), units.RDUN, open, ' ', "r", 'h', 1, 1, 0, r);
        ASSERT_FALSE(r.failed()) << r.str();

        std::vector<std::string> rawHeaders;
        std::vector<RawStrings> rawStrings;
        rawParse(path, rawHeaders, rawStrings);
        TextArray headers(4, static_cast<int>(rawHeaders.size()));
        int32_t count = 0;
        lsthd2(units.RDUN, false, static_cast<int32_t>(rawHeaders.size()), "MMHEAD", headers, count, r);
        ASSERT_FALSE(r.failed()) << r.str();
        ASSERT_EQ(count, static_cast<int32_t>(rawHeaders.size()));
        for (int32_t k = 1; k <= count; ++k) EXPECT_EQ(headers(k).str(), rawHeaders[static_cast<std::size_t>(k - 1)]);
        for (const RawStrings& a : rawStrings) {
            TextArray strings(a.length, static_cast<int>(a.strings.size()));
            int32_t n = 0, length = 0;
            FText<70> longName;
            getcvn(units.RDUN, TextView(a.header), strings, static_cast<int32_t>(a.strings.size()), 1, n, length,
                   longName, r);
            ASSERT_FALSE(r.failed()) << a.header << " " << r.str();
            ASSERT_EQ(n, static_cast<int32_t>(a.strings.size()));
            for (int32_t k = 1; k <= n; ++k) EXPECT_EQ(strings(k).str(), a.strings[static_cast<std::size_t>(k - 1)]);
        }
        unitio::closeAll();
    }
};

TEST_F(SharedDataFiles, EveryPublishedFileIsReadAsOriginalData)
{
    if (!std::filesystem::exists(kExternal)) GTEST_SKIP() << "no shared data at " << kExternal;
    for (const auto& entry : std::filesystem::directory_iterator(kExternal)) {
        for (bool echo : {false, true}) {
            SCOPED_TRACE(entry.path().string() + (echo ? " echo" : ""));
            readAsOriginal(entry.path().string(), echo);
        }
    }
}

// Creation information that cannot be read: with the echo on it is warned of and counted,
// and the file is read all the same.
TEST_F(SharedDataFiles, DamagedCreationInformationIsReadWithAWarning)
{
    const std::string sets = kExternal + "/sets.har";
    if (!std::filesystem::exists(sets)) GTEST_SKIP() << "no shared data at " << sets;
    // The replacement arrays, written by the system's own writers.
    const int32_t unit = newUnit();
    int32_t ok = 0;
    Status s;
    opflpn(unit, "xxcr.har", "new", "header", ok, s);
    TextArray sixty(60, 2);
    sixty(1) = "<a program of another kind>";
    sixty(2) = "<release>";
    putcv(unit, "XXCR", sixty, 2, 1, 2, 60, "Creation information", s);
    std::vector<int32_t> numbers{1, 2};
    putiv(unit, "XXCR", vecView(numbers.data(), 2), 2, 1, 2, 1, "Creation information", s);
    unitio::close(unit, true);
    ASSERT_FALSE(s.failed()) << s.str();
    const std::vector<Bytes> written = unframed(testing_support::readBytes("xxcr.har"));
    ASSERT_GE(written.size(), 6u);
    const std::vector<Bytes> strings(written.begin(), written.begin() + 3);
    const std::vector<Bytes> integers(written.begin() + 3, written.end());

    struct Damage {
        std::string name;
        std::vector<Bytes> xxcr;
        bool warns;
    };
    const Bytes original = testing_support::readBytes(sets);
    for (const Damage& d : {Damage{"sixty.har", strings, true}, Damage{"none.har", {}, false},
                            Damage{"integers.har", integers, true}}) {
        SCOPED_TRACE(d.name);
        testing_support::writeBytes(d.name, withArrayReplaced(original, "XXCR", d.xxcr));
        int32_t warningsBefore = 0;
        zkwrn("hm", warningsBefore);
        const std::size_t before = output().size();
        readAsOriginal(file(d.name), true);
        int32_t warningsAfter = 0;
        zkwrn("hm", warningsAfter);
        // Counted once: the naming turns the echo off when it ends.
        EXPECT_EQ(warningsAfter - warningsBefore, d.warns ? 1 : 0);
        EXPECT_EQ(shownSince(before, "Despite that, continue executing the program."), d.warns);
    }
}

}  // namespace datafiles_shared_test
