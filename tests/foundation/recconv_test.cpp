// Record conventions: Kirro files recognised, converted into Tamblen copies and refused
// when damaged; markers encoded as the Kirro convention lays them out.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "runfiles/recconv.h"
#include "fileio/unitio.h"
#include "support/support.h"

namespace recconv_test {

using Bytes = std::vector<unsigned char>;
using testing_support::readBytes;
using testing_support::writeBytes;

namespace {

// The marker of `value`, byte 0 (count bits in its two low bits) first.
Bytes marker(uint32_t value)
{
    // The six low bits of the value share byte 0 with the count, and the rest follows in whole
    // bytes, lowest first. For 100 the low bits are 36, giving 0x90, and the rest is 1; with the
    // count of one further byte the marker is 0x91 0x01.
    Bytes b{static_cast<unsigned char>((value & 63u) << 2)};
    for (uint32_t rest = value >> 6; rest != 0; rest >>= 8) b.push_back(static_cast<unsigned char>(rest));
    // Two bits count at most three further bytes, so a value must stay below 2^30 (6 + 24 bits).
    b[0] = static_cast<unsigned char>(b[0] | (b.size() - 1));
    return b;
}

// Builds the expected bytes independently of the routines under test: one start byte, then each
// record between its two markers.
Bytes kirroFile(const std::vector<Bytes>& records)
{
    Bytes file{0xFD};
    for (const Bytes& r : records) {
        const Bytes lead = marker(static_cast<uint32_t>(r.size()));
        // The trailing marker counts the leading marker as well as the data, so it can be longer
        // than the leading one: 63 bytes of data take a one-byte marker in front, but the 64
        // behind need two.
        Bytes trail = marker(static_cast<uint32_t>(r.size() + lead.size()));
        file.insert(file.end(), lead.begin(), lead.end());
        file.insert(file.end(), r.begin(), r.end());
        // Written back to front, which puts the byte holding the count last, where a reader coming
        // from the end of the file meets it first.
        file.insert(file.end(), trail.rbegin(), trail.rend());
    }
    return file;
}

// Each record stands between two equal 4-byte counts of its data, lowest byte first, with no start
// byte. An empty record is therefore eight zero bytes.
Bytes tamblenFile(const std::vector<Bytes>& records)
{
    Bytes file;
    for (const Bytes& r : records) {
        const uint32_t n = static_cast<uint32_t>(r.size());
        const Bytes count{static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                          static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
        file.insert(file.end(), count.begin(), count.end());
        file.insert(file.end(), r.begin(), r.end());
        file.insert(file.end(), count.begin(), count.end());
    }
    return file;
}

// A Header Array file in small: a 4-character header record, then data records.
std::vector<Bytes> headerArrayRecords()
{
    // 20000 is above 16383, so this record needs a three-byte marker, while the 100-byte one needs
    // two and the others one.
    Bytes big(20000);
    // The pattern repeats only after 256 bytes, so data shifted or lost in copying is noticed.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 7);
    return {Bytes{'X', 'X', 'C', 'D'}, Bytes(100, 0x41), big, Bytes{}};
}

}  // namespace

using RecordConvention = CleanRun;

TEST_F(RecordConvention, MarkersOfTheConventionsLayout)
{
    // A 4-byte record: leading 0x10, trailing 0x14 (M = 5). A 100-byte record: 0x91 0x01,
    // and for M = 102 the trailing bytes 0x01 then 0x99.
    const Bytes four = kirroFile({Bytes(4, 'a')});
    EXPECT_EQ(four, (Bytes{0xFD, 0x10, 'a', 'a', 'a', 'a', 0x14}));
    const Bytes hundred = kirroFile({Bytes(100, 'b')});
    EXPECT_EQ(hundred[1], 0x91);
    EXPECT_EQ(hundred[2], 0x01);
    EXPECT_EQ(hundred[hundred.size() - 2], 0x01);
    EXPECT_EQ(hundred.back(), 0x99);

    // What wr_lse writes, get_rl reads back, at every change of marker size.
    const int32_t unit = newUnit();
    unitio::OpenOptions stream;
    stream.form = unitio::Form::Stream;
    stream.disposition = unitio::Disposition::New;
    ASSERT_EQ(unitio::open(unit, "markers", stream), unitio::kOk);
    // Pairs on both sides of each change of size, at 6, 14 and 22 bits, then the greatest value a
    // marker can hold.
    const std::vector<int32_t> values{0, 63, 64, 16383, 16384, 4194303, 4194304, (1 << 30) - 1};
    Status s;
    for (int32_t v : values) {
        int32_t further = 0;
        wr_lse(unit, "s", v, further, s);
        // further leaves out the first byte, hence the 1 added to get the whole size.
        EXPECT_EQ(further + 1, kirroMarkerSize(v));
        EXPECT_EQ(static_cast<std::size_t>(further + 1), marker(static_cast<uint32_t>(v)).size());
    }
    unitio::close(unit, true);
    // Closing and opening again as an old file puts the reading back at the first marker.
    stream.disposition = unitio::Disposition::Old;
    ASSERT_EQ(unitio::open(unit, "markers", stream), unitio::kOk);
    for (int32_t v : values) {
        int32_t length = 0, further = 0;
        bool eof = true;
        get_rl(unit, 0, length, further, eof, s);
        EXPECT_FALSE(eof);
        EXPECT_EQ(length, v);
    }
    // One read past the last marker: the end of the file is told by eof and is not an error.
    int32_t length = 0, further = 0;
    bool eof = false;
    get_rl(unit, 0, length, further, eof, s);
    EXPECT_TRUE(eof);
    EXPECT_FALSE(s.failed());
    unitio::close(unit, true);

    int32_t further2 = 0;
    wr_lse(unit, "x", 1, further2, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected ACTION");
}

TEST_F(RecordConvention, KirroFileCopiedRecordByRecordIntoTamblen)
{
    writeBytes("in.har", kirroFile(headerArrayRecords()));
    bool finished = false, good = false;
    Status s;
    // With "laq" and blanks for the output, the call only asks whether the file is a Kirro one and
    // answers in good.
    zktclf("laq", "in.har", " ", " ", true, finished, good, s);
    EXPECT_TRUE(finished && good);
    zktclf("lah", "in.har", "fuj", "out.har", true, finished, good, s);
    ASSERT_FALSE(s.failed());
    EXPECT_TRUE(finished && good);
    EXPECT_EQ(readBytes("out.har"), tamblenFile(headerArrayRecords()));

    // And back: the Tamblen file converted into Kirro is the original.
    zktclf("fuj", "out.har", "lah", "back.har", true, finished, good, s);
    EXPECT_TRUE(finished && good);
    EXPECT_EQ(readBytes("back.har"), readBytes("in.har"));
}

TEST_F(RecordConvention, OtherFilesAreNotKirroFiles)
{
    struct Case { const char* what; Bytes bytes; };
    // The two cut files end before the further bytes their count bits promise. In 0x11 the upper
    // six bits are already 4, the length of a header, so a reader that ignored the count bit would
    // take that file for a Kirro one.
    const std::vector<Case> cases{
        {"a Tamblen Header Array file", tamblenFile(headerArrayRecords())},
        {"an empty file", Bytes{}},
        {"a first record that is not a header", kirroFile({Bytes(8, 'x')})},
        {"a start byte and a cut marker", Bytes{0xFD, 0x03}},
        {"a start byte and a cut two-byte marker", Bytes{0xFD, 0x11}},
    };
    for (const Case& c : cases) {
        writeBytes("f", c.bytes);
        // good starts true, so the refusal has to come from the call; it is an answer, not an
        // error.
        bool finished = false, good = true;
        Status s;
        zktclf("laq", "f", " ", " ", true, finished, good, s);
        EXPECT_FALSE(s.failed()) << c.what;
        EXPECT_FALSE(good) << c.what;
        int32_t reason = 0;
        zklahtbf("f", reason, s);
        EXPECT_EQ(reason, 0) << c.what;
    }
}

// The test looks at the first marker alone: a length of 4 makes a Kirro file, whatever
// follows it.
TEST_F(RecordConvention, FirstMarkerOfFourIsAKirroFileHoweverShort)
{
    // 0x10 is 4 shifted left by two with no further bytes. The files hold none, one and three of
    // the four bytes promised.
    for (const Bytes& bytes : {Bytes{0xFD, 0x10}, Bytes{0xFD, 0x10, 'H'}, Bytes{0xFD, 0x10, 'H', 'E', 'A'}}) {
        SCOPED_TRACE(bytes.size());
        writeBytes("f", bytes);
        bool finished = false, good = false;
        Status s;
        zktclf("laq", "f", " ", " ", true, finished, good, s);
        EXPECT_FALSE(s.failed()) << s.str();
        EXPECT_TRUE(finished && good);
    }
}

TEST_F(RecordConvention, TrailingMarkerThatDoesNotMatchIsNotConverted)
{
    Bytes file = kirroFile(headerArrayRecords());
    // The last record is empty, so its trailing marker is the single byte 0x04, for the one byte
    // of its leading marker. The flip makes it 0x00, a count of 0 that no longer agrees with what
    // stands before it.
    file.back() ^= 0x04;  // the last trailing marker counts one byte more
    writeBytes("in.har", file);
    bool converted = true;
    FText<512> name;
    Status s;
    zklahcvb("in.har", false, converted, name, s);
    EXPECT_FALSE(s.failed()) << s.str() << output();
    EXPECT_FALSE(converted);
    // When nothing is converted the name handed back is that of the input, so a caller can open it
    // either way.
    EXPECT_EQ(name.trimmedStr(), "in.har");
}

TEST_F(RecordConvention, DamagedKirroFileIsAnErrorNotAHugeRead)
{
    const Bytes whole = kirroFile(headerArrayRecords());
    Bytes hugeLength = kirroFile({Bytes{'H', 'E', 'A', 'D'}});
    const Bytes claim = marker((1u << 30) - 1);  // a record of a gigabyte in a tiny file
    // The sound header record in front gets the file recognised, so the fault is met only at the
    // second record, which claims 2^30 - 1 bytes and has 10.
    hugeLength.insert(hugeLength.end(), claim.begin(), claim.end());
    hugeLength.insert(hugeLength.end(), 10, 'z');
    struct Case { const char* what; Bytes bytes; };
    // The first 200 bytes end 86 bytes into the 20000-byte record, whose data starts at offset
    // 114. Dropping the last byte removes the whole trailing marker of the empty record.
    for (const Case& c : {Case{"cut inside a record", Bytes(whole.begin(), whole.begin() + 200)},
                          Case{"cut inside a trailing marker", Bytes(whole.begin(), whole.end() - 1)},
                          Case{"a length beyond the file", hugeLength}}) {
        writeBytes("in.har", c.bytes);
        bool finished = false, good = false;
        Status s;
        zktclf("lah", "in.har", "fuj", "out.har", true, finished, good, s);
        EXPECT_TRUE(s.failed()) << c.what;
        EXPECT_EQ(s.sub(1, 2).str(), "E-") << c.what;
    }
}

TEST_F(RecordConvention, ConversionFollowsTheRunsSetting)
{
    // This number turns up in the name of the converted file, as the 045 of "g045" below.
    zkruni(49) = 45;
    testing_support::TempDir temp;
    setenv("TEMP", temp.path().c_str(), 1);
    writeBytes("in.har", kirroFile(headerArrayRecords()));
    struct Case { char flag; bool converted; bool message; };
    // 'Y' converts and says so, 'y' converts in silence, and 'n' leaves the file alone and hands
    // back its own name.
    for (const Case& c : {Case{'Y', true, true}, Case{'y', true, false}, Case{'n', false, false}}) {
        zkrun.flag(12) = c.flag;
        // The captured output grows from case to case, so only what this call adds is searched.
        const std::size_t before = output().size();
        bool converted = false;
        FText<512> name;
        Status s;
        zkcvbf("in.har", converted, name, s);
        ASSERT_FALSE(s.failed());
        EXPECT_EQ(converted, c.converted) << c.flag << output();
        const std::string said = output().substr(before);
        EXPECT_EQ(said.find("[Converted Kirro file") != std::string::npos, c.message) << said;
        if (c.converted) {
            // Searching backwards from position 0 can match only at the start, so this tests the
            // beginning of the name.
            EXPECT_EQ(name.trimmedStr().rfind(temp.path().string() + "/g045", 0), 0u) << name.trimmedStr();
            EXPECT_EQ(readBytes(name.trimmedStr()), tamblenFile(headerArrayRecords()));
        } else {
            EXPECT_EQ(name.trimmedStr(), "in.har");
        }
    }
    // The environment belongs to the whole process, so the setting would otherwise reach later
    // tests.
    unsetenv("TEMP");
}

}  // namespace recconv_test
