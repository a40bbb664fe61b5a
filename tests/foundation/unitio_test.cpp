// The platform file layer: the forms of connection, their framing on disk, positioning,
// damaged files, the console, and records exchanged with a Fortran program.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/recordbytes.h"
#include "fileio/unitio.h"
#include "support/support.h"

namespace unitio_test {

using namespace unitio;
using testing_support::TempDir;
using Bytes = std::vector<unsigned char>;

namespace {

// Units are numbers known to the whole process, not objects of the test, so a unit left open would
// still be connected when the next test opens the same number. TearDown closes them all before the
// members, the folder among them, are destroyed.
class UnitIo : public ::testing::Test {
protected:
    void TearDown() override { closeAll(); }

    // Fields not set here keep the defaults of OpenOptions; tests add a record length, staging or
    // read-only access to the returned copy.
    OpenOptions form(Form f, Disposition d = Disposition::New) const
    {
        OpenOptions o;
        o.form = f;
        o.disposition = d;
        return o;
    }
    // Reads until the first code other than kOk. Ending on anything but the end of the file is
    // reported as a test failure, yet the lines read so far are still returned.
    std::vector<std::string> readAllLines(int unit) const
    {
        std::vector<std::string> lines;
        std::string line;
        int code;
        while ((code = readLine(unit, line)) == kOk) lines.push_back(line);
        EXPECT_EQ(code, kEndOfFile);
        return lines;
    }
    TempDir dir;
};

// A record as it stands on disk: its byte count, the bytes, the byte count again.
Bytes framed(const Bytes& body)
{
    // The counts are four bytes each, low byte first, so {7, 8} becomes 2 0 0 0 7 8 2 0 0 0.
    // Building this without unitio gives the tests a layout to hold its files against.
    const auto count = static_cast<int32_t>(body.size());
    Bytes out(body.size() + 8);
    putInt32LE(out.data(), count);
    std::copy(body.begin(), body.end(), out.begin() + 4);
    putInt32LE(out.data() + 4 + body.size(), count);
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST_F(UnitIo, TextLinesRoundTripAndCarriageReturnsAreDropped)
{
    const std::string name = dir.file("a.txt");
    // Four lines are expected: the empty one counts, blanks at both ends stay, and the last is a
    // full line although no newline ends it.
    testing_support::writeText(name, "first\r\n\r\n  blanks kept  \nlast without newline");
    ASSERT_EQ(open(51, name, form(Form::Formatted, Disposition::Old)), kOk);
    EXPECT_EQ(readAllLines(51), (std::vector<std::string>{"first", "", "  blanks kept  ", "last without newline"}));
    // The end of the file must empty the caller's string, not leave the previous text there to be
    // taken for a line. Asking again past the end gives the same code.
    std::string line = "stale";
    EXPECT_EQ(readLine(51, line), kEndOfFile);
    EXPECT_EQ(line, "");

    ASSERT_EQ(open(52, dir.file("b.txt"), form(Form::Formatted)), kOk);
    for (const char* l : {"one", "", "three"}) ASSERT_EQ(writeLine(52, l), kOk);
    ASSERT_EQ(close(52, true), kOk);
    EXPECT_EQ(testing_support::readText(dir.file("b.txt")), "one\n\nthree\n");
}

TEST_F(UnitIo, BackspaceStepsBackOneLineOrRecord)
{
    ASSERT_EQ(open(51, dir.file("a.txt"), form(Form::Formatted)), kOk);
    for (const char* l : {"alpha", "", "gamma"}) ASSERT_EQ(writeLine(51, l), kOk);
    // Writing leaves the unit after "gamma", so one step back makes that line the next to be read.
    ASSERT_EQ(backspace(51), kOk);
    std::string line;
    ASSERT_EQ(readLine(51, line), kOk);
    EXPECT_EQ(line, "gamma");
    // Reading "gamma" moved past it again: the first step goes back over it, the second over the
    // empty line, which is nothing but a newline and must still count as a line.
    ASSERT_EQ(backspace(51), kOk);
    ASSERT_EQ(backspace(51), kOk);
    ASSERT_EQ(readLine(51, line), kOk);
    EXPECT_EQ(line, "");
    ASSERT_EQ(rewind(51), kOk);
    EXPECT_EQ(backspace(51), kOk);  // at the start: nothing happens
    ASSERT_EQ(readLine(51, line), kOk);
    EXPECT_EQ(line, "alpha");

    ASSERT_EQ(open(52, dir.file("u.bin"), form(Form::Unformatted)), kOk);
    // The empty record still takes eight bytes of framing. The two steps back therefore go from
    // byte 19 to 11 and from 11 to 0, by the trailing counts 0 and 3.
    const Bytes r1{1, 2, 3}, r2{};
    ASSERT_EQ(writeRecord(52, r1.data(), r1.size()), kOk);
    ASSERT_EQ(writeRecord(52, r2.data(), r2.size()), kOk);
    ASSERT_EQ(backspace(52), kOk);
    ASSERT_EQ(backspace(52), kOk);
    Bytes got;
    ASSERT_EQ(readRecord(52, got), kOk);
    EXPECT_EQ(got, r1);
    ASSERT_EQ(readRecord(52, got), kOk);
    EXPECT_TRUE(got.empty());
}

TEST_F(UnitIo, AfterTheEndOfFileOneBackspaceLetsWritingAppend)
{
    const std::string name = dir.file("a.txt");
    // The second round leaves out the final newline, which the unit then has to supply before the
    // appended line.
    for (const char* last : {"two\n", "two"}) {
        testing_support::writeText(name, std::string("one\n") + last);
        ASSERT_EQ(open(51, name, form(Form::Formatted, Disposition::Old)), kOk);
        readAllLines(51);
        // Having met the end of the file, the unit stands beyond it. This step goes back over the
        // end alone and not over "two", so the write appends instead of replacing the last line.
        ASSERT_EQ(backspace(51), kOk);
        ASSERT_EQ(writeLine(51, "three"), kOk);
        ASSERT_EQ(close(51, true), kOk);
        EXPECT_EQ(testing_support::readText(name), "one\ntwo\nthree\n");  // never "twothree"
    }
}

TEST_F(UnitIo, WritingMakesTheRecordTheLastOfTheFile)
{
    const std::string name = dir.file("a.txt");
    testing_support::writeText(name, "one\ntwo\nthree\n");
    ASSERT_EQ(open(51, name, form(Form::Formatted, Disposition::Old)), kOk);
    std::string line;
    ASSERT_EQ(readLine(51, line), kOk);
    // The write starts at byte 4, just after "one\n", and what followed is dropped: "three" is
    // gone although "TWO" is as long as the line it replaced.
    ASSERT_EQ(writeLine(51, "TWO"), kOk);
    ASSERT_EQ(rewind(51), kOk);
    EXPECT_EQ(readAllLines(51), (std::vector<std::string>{"one", "TWO"}));

    // An end-of-file record cuts the file at the position.
    ASSERT_EQ(rewind(51), kOk);
    // Reading one line puts the position at byte 4, which is where the file is then cut.
    ASSERT_EQ(readLine(51, line), kOk);
    ASSERT_EQ(endfile(51), kOk);
    ASSERT_EQ(close(51, true), kOk);
    EXPECT_EQ(testing_support::readText(name), "one\n");
}

TEST_F(UnitIo, UnformattedRecordsAreFramedByTheirByteCount)
{
    const std::string name = dir.file("u.bin");
    ASSERT_EQ(open(51, name, form(Form::Unformatted)), kOk);
    const Bytes small{'a', 'b', 'c'}, empty{};
    Bytes big(70000);
    // The pattern repeats only after 256 bytes, so data shifted by a few bytes would not compare
    // equal.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 31);
    for (const Bytes& r : {small, empty, big}) ASSERT_EQ(writeRecord(51, r.data(), r.size()), kOk);
    // 70003 bytes of data and 24 of framing make 70027. The size is asked for while the unit is
    // still open, so it has to include what was just written.
    EXPECT_EQ(fileSize(51), static_cast<int64_t>(3 + 0 + 70000 + 3 * 8));

    ASSERT_EQ(rewind(51), kOk);
    std::size_t length = 0;
    // Peeking does not move the unit: the skip that follows still passes over this same first
    // record.
    ASSERT_EQ(peekRecordLength(51, length), kOk);
    EXPECT_EQ(length, 3u);
    ASSERT_EQ(skipRecord(51), kOk);
    ASSERT_EQ(peekRecordLength(51, length), kOk);
    EXPECT_EQ(length, 0u);
    Bytes got;
    ASSERT_EQ(readRecord(51, got), kOk);
    EXPECT_TRUE(got.empty());
    ASSERT_EQ(readRecord(51, got), kOk);
    EXPECT_EQ(got, big);
    EXPECT_EQ(readRecord(51, got), kEndOfFile);
    EXPECT_EQ(peekRecordLength(51, length), kEndOfFile);
    ASSERT_EQ(close(51, true), kOk);
    EXPECT_EQ(testing_support::readBytes(name), concat({framed(small), framed(empty), framed(big)}));
}

// Records passed over, short and long, within the read buffer and across its end, land the
// unit on the next record's start: on a file written from the record framing alone.
TEST_F(UnitIo, PassingOverRecordsLandsOnTheNextRecord)
{
    std::vector<Bytes> records;
    // With four or eight bytes of framing added, several sizes fall right around 4096: 4087 + 8 is
    // 4095 and 4092 + 4 is 4096. Very short records between long ones test landing just before and
    // after such places.
    for (std::size_t n : {0, 1, 4087, 4092, 4095, 4096, 4097, 9000, 65520, 3, 70000, 12}) {
        Bytes r(n);
        // Adding the record's index shifts the pattern, so most records differ from their
        // neighbours even where their lengths are close.
        for (std::size_t i = 0; i < n; ++i) r[i] = static_cast<unsigned char>(i * 7 + records.size());
        records.push_back(r);
    }
    Bytes file;
    std::vector<int64_t> starts;
    for (const Bytes& r : records) {
        // The start is noted before the record is appended: the first is 0, the second 8 after an
        // empty record, the third 17 after a record of one byte.
        starts.push_back(static_cast<int64_t>(file.size()));
        const Bytes f = framed(r);
        file.insert(file.end(), f.begin(), f.end());
    }
    const std::string name = dir.file("many.bin");
    testing_support::writeBytes(name, file);
    ASSERT_EQ(open(51, name, form(Form::Unformatted, Disposition::Old)), kOk);
    // Each round starts from the beginning and reaches its record by skipping alone, then checks
    // position, length and contents, so an error in the skipping shows at the first record it
    // spoils.
    for (std::size_t skipped = 0; skipped < records.size(); ++skipped) {
        SCOPED_TRACE(testing::Message() << skipped << " records passed over");
        ASSERT_EQ(rewind(51), kOk);
        for (std::size_t k = 0; k < skipped; ++k) ASSERT_EQ(skipRecord(51), kOk);
        EXPECT_EQ(tell(51), starts[skipped]);
        std::size_t length = 0;
        ASSERT_EQ(peekRecordLength(51, length), kOk);
        EXPECT_EQ(length, records[skipped].size());
        Bytes got;
        ASSERT_EQ(readRecord(51, got), kOk);
        EXPECT_EQ(got, records[skipped]);
    }
    ASSERT_EQ(rewind(51), kOk);
    for (const Bytes& r : records) {
        Bytes start;
        // Hands over at most two bytes but moves past the whole record, or the next call would
        // take data for a count. Records of zero and one byte give just what they have.
        ASSERT_EQ(readRecordStart(51, 2, start), kOk);
        EXPECT_EQ(start, Bytes(r.begin(), r.begin() + std::min<std::size_t>(2, r.size())));
    }
    EXPECT_EQ(skipRecord(51), kEndOfFile);
}

TEST_F(UnitIo, DamagedRecordFramingIsAReadErrorAndTheUnitStaysAtTheRecord)
{
    const Bytes good = framed({7, 8});
    Bytes huge(4), negative(4), shortTrailer = framed({1, 2, 3});
    // One count claims 2147483632 bytes with 16 following. The other is negative, and together
    // with the eight framing bytes it adds up to zero, so a plain sum would step nowhere.
    putInt32LE(huge.data(), 0x7ffffff0);
    putInt32LE(negative.data(), -8);
    // The record is 11 bytes long, so this is byte 7, the low byte of the trailing count, which
    // now says 2 against a leading 3.
    shortTrailer[shortTrailer.size() - 4] = 2;
    Bytes truncated = framed({1, 2, 3, 4});
    // Leaves 11 of 12 bytes: the data is whole but the trailing count has three of its four bytes.
    truncated.resize(truncated.size() - 1);
    struct Case { const char* what; Bytes tail; };
    const Case cases[] = {
        {"length far beyond the file", concat({huge, Bytes(16, 0)})},
        {"negative length", concat({negative, Bytes(16, 0)})},
        {"trailing count differs", shortTrailer},
        {"file cut inside the trailing count", truncated},
        {"file cut inside the leading count", Bytes{3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = dir.file("bad.bin");
        // A sound record comes first, so that the failure has a known position to stay at and
        // something to step back over.
        testing_support::writeBytes(name, concat({good, c.tail}));
        ASSERT_EQ(open(51, name, form(Form::Unformatted, Disposition::Old)), kOk);
        Bytes got;
        ASSERT_EQ(readRecord(51, got), kOk);
        EXPECT_EQ(readRecord(51, got), kReadFailed);
        EXPECT_TRUE(got.empty());
        EXPECT_EQ(readRecord(51, got), kReadFailed);  // still at the damaged record
        EXPECT_EQ(skipRecord(51), kReadFailed);
        std::size_t length = 0;
        EXPECT_EQ(peekRecordLength(51, length), kReadFailed);
        // The position is still the start of the damaged record, so stepping back uses the sound
        // record's trailing count and works whatever follows it.
        EXPECT_EQ(backspace(51), kOk);
        ASSERT_EQ(readRecord(51, got), kOk);
        EXPECT_EQ(got, (Bytes{7, 8}));
        ASSERT_EQ(close(51, true), kOk);
    }
}

TEST_F(UnitIo, BackspaceOverADamagedTrailingCountFails)
{
    const std::string name = dir.file("u.bin");
    const Bytes good = concat({framed({9}), framed({1, 2, 3})});
    // The file has 20 bytes. A count of 1000 points before its start, 2 points to byte 10, inside
    // the record, where no matching leading count stands, and -1 is no length at all.
    for (int32_t trailer : {1000, 2, -1}) {
        SCOPED_TRACE(trailer);
        testing_support::writeBytes(name, good);
        ASSERT_EQ(open(51, name, form(Form::Unformatted, Disposition::Old)), kOk);
        Bytes got;
        ASSERT_EQ(readRecord(51, got), kOk);
        ASSERT_EQ(readRecord(51, got), kOk);
        Bytes damaged = good;  // rewritten in place under the open unit
        putInt32LE(damaged.data() + damaged.size() - 4, trailer);
        // The length stays the same and just the last four bytes change. Stepping back must
        // therefore consult the count in the file and not rely on the record it has just read.
        testing_support::writeBytes(name, damaged);
        EXPECT_EQ(backspace(51), kPositionFailed);
        ASSERT_EQ(close(51, true), kOk);
    }
}

TEST_F(UnitIo, OpeningFollowsTheDisposition)
{
    const std::string existing = dir.file("there.txt");
    testing_support::writeText(existing, "old contents\n");
    EXPECT_EQ(open(51, dir.file("missing.txt"), form(Form::Formatted, Disposition::Old)), kOpenFailed);
    EXPECT_EQ(open(51, existing, form(Form::Formatted, Disposition::NewExclusive)), kExists);
    // A folder exists under its name but cannot be connected as a file.
    EXPECT_EQ(open(51, dir.path().string(), form(Form::Formatted, Disposition::Old)), kOpenFailed);
    EXPECT_EQ(open(51, "", form(Form::Formatted)), kOpenFailed);
    // A C string ends at the zero byte, so passing this name on unchecked would open the existing
    // file and, with the default disposition, empty it. The check of the old contents below covers
    // that.
    EXPECT_EQ(open(51, existing + std::string(1, '\0') + "x", form(Form::Formatted)), kOpenFailed);
    EXPECT_EQ(testing_support::readText(existing), "old contents\n");
    EXPECT_EQ(open(-3, existing, form(Form::Formatted, Disposition::Old)), kBadUnit);
    // None of the refused calls may leave the unit half connected.
    EXPECT_FALSE(isConnected(51));

    ASSERT_EQ(open(51, existing, form(Form::Formatted, Disposition::New)), kOk);
    // Opening a connected unit again is refused, even for the same file, and the first connection
    // stays as it was.
    EXPECT_EQ(open(51, existing, form(Form::Formatted, Disposition::Old)), kAlreadyConnected);
    EXPECT_TRUE(isConnected(51));
    EXPECT_EQ(connectedName(51), existing);
    EXPECT_EQ(connectedForm(51), Form::Formatted);
    EXPECT_EQ(fileSize(51), 0);  // "new" replaced the old contents
    ASSERT_EQ(close(51, true), kOk);
    EXPECT_EQ(close(51, true), kOk);  // a unit with no file: nothing to do
    EXPECT_EQ(connectedName(51), "");

    OpenOptions readOnly = form(Form::Formatted, Disposition::Old);
    readOnly.readOnly = true;
    ASSERT_EQ(open(52, existing, readOnly), kOk);
    // Refusal comes from the write call itself, not later when a buffer would go out.
    EXPECT_EQ(writeLine(52, "x"), kWriteFailed);
    EXPECT_EQ(endfile(52), kWriteFailed);

    ASSERT_EQ(open(53, dir.file("fresh.txt"), form(Form::Formatted, Disposition::NewExclusive)), kOk);
    EXPECT_TRUE(fileExists(dir.file("fresh.txt")));
}

TEST_F(UnitIo, ClosingKeepsOrDeletesTheFile)
{
    for (bool keep : {true, false}) {
        const std::string name = dir.file(keep ? "kept.txt" : "gone.txt");
        ASSERT_EQ(open(51, name, form(Form::Formatted)), kOk);
        ASSERT_EQ(writeLine(51, "x"), kOk);
        ASSERT_EQ(close(51, keep), kOk);
        EXPECT_EQ(fileExists(name), keep);
    }
    // The result tells whether a file was removed, so the second call on the same name gives
    // false.
    EXPECT_TRUE(removeFile(dir.file("kept.txt")));
    EXPECT_FALSE(removeFile(dir.file("kept.txt")));
}

TEST_F(UnitIo, OperationsThatDoNotFitTheConnectionAreRefused)
{
    ASSERT_EQ(open(51, dir.file("f.txt"), form(Form::Formatted)), kOk);
    ASSERT_EQ(open(52, dir.file("u.bin"), form(Form::Unformatted)), kOk);
    OpenOptions direct = form(Form::Direct);
    // Direct access needs a record length, since a record's place is computed from it; further
    // down, an open without one is refused with kWrongForm.
    direct.recordLength = 8;
    ASSERT_EQ(open(53, dir.file("d.bin"), direct), kOk);
    ASSERT_EQ(open(54, dir.file("s.bin"), form(Form::Stream)), kOk);
    const unsigned char b[4] = {};
    Bytes got;
    std::string line;
    std::size_t n = 0;
    EXPECT_EQ(writeRecord(51, b, 4), kWrongForm);
    EXPECT_EQ(readRecord(51, got), kWrongForm);
    EXPECT_EQ(writeLine(52, "x"), kWrongForm);
    EXPECT_EQ(readLine(52, line), kWrongForm);
    EXPECT_EQ(writeDirect(52, 1, b, 4), kWrongForm);
    // Direct records are addressed by number, so there is no sequential position to move. A stream
    // can be rewound but has no records to step back over.
    EXPECT_EQ(rewind(53), kWrongForm);
    EXPECT_EQ(backspace(53), kWrongForm);
    EXPECT_EQ(backspace(54), kWrongForm);
    // The form is checked even though zero bytes are asked for, so an empty request does not pass
    // as a success.
    EXPECT_EQ(readBytes(51, got.data(), 0, n), kWrongForm);
    EXPECT_EQ(writeBytes(52, b, 4), kWrongForm);
    EXPECT_EQ(writeLine(77, "x"), kNotConnected);
    // Unit 77 was never opened. Rewinding it counts as done, while writing or stepping back
    // reports the missing connection.
    EXPECT_EQ(rewind(77), kOk);
    EXPECT_EQ(backspace(77), kNotConnected);
    EXPECT_EQ(recordLength(53), 8);
    EXPECT_EQ(recordLength(52), 0);
    OpenOptions noLength = form(Form::Direct);
    EXPECT_EQ(open(55, dir.file("d2.bin"), noLength), kWrongForm);
    EXPECT_NE(iostatMessage(kReadFailed), "");
    EXPECT_EQ(iostatMessage(kOk), "");
}

TEST_F(UnitIo, DirectRecordsHaveAFixedLengthAndAreFoundByNumber)
{
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "text records" : "binary records");
        const std::string name = dir.file(text ? "t.dat" : "b.dat");
        OpenOptions o = form(Form::Direct);
        o.recordLength = 6;
        o.textRecords = text;
        ASSERT_EQ(open(51, name, o), kOk);
        // Record 2 starts at byte (2 - 1) * 6 = 6. Its three missing characters are filled with
        // blanks in a text file and with zero bytes in a binary one.
        ASSERT_EQ(writeDirect(51, 2, "xyz", 3), kOk);  // record 1 is left as a gap
        ASSERT_EQ(writeDirect(51, 1, "abcdef", 6), kOk);
        EXPECT_EQ(writeDirect(51, 1, "abcdefg", 7), kRecordTooLong);
        EXPECT_EQ(writeDirect(51, 0, "a", 1), kBadRecordNumber);
        char buf[7] = {};
        ASSERT_EQ(readDirect(51, 2, buf, 6), kOk);
        EXPECT_EQ(std::string(buf, 6), text ? std::string("xyz   ") : std::string("xyz\0\0\0", 6));
        // Reading less than a record is allowed and gives its first bytes; asking for more than
        // the record length is refused.
        ASSERT_EQ(readDirect(51, 1, buf, 4), kOk);
        EXPECT_EQ(std::string(buf, 4), "abcd");
        // Record 3 would start at byte 12, which is the end of the file.
        EXPECT_EQ(readDirect(51, 3, buf, 6), kBadRecordNumber);
        EXPECT_EQ(readDirect(51, -1, buf, 6), kBadRecordNumber);
        EXPECT_EQ(readDirect(51, 1, buf, 7), kRecordTooLong);
        ASSERT_EQ(close(51, true), kOk);
        // Two records of six bytes: the refused writes have added nothing.
        EXPECT_EQ(testing_support::readBytes(name).size(), 12u);
    }
}

TEST_F(UnitIo, ALongRecordIsPaddedToItsWholeLength)
{
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "text records" : "binary records");
        const std::string name = dir.file(text ? "long-t.dat" : "long-b.dat");
        OpenOptions o = form(Form::Direct);
        o.recordLength = 1301;  // padding of more than two blocks of the writer
        o.textRecords = text;
        ASSERT_EQ(open(51, name, o), kOk);
        ASSERT_EQ(writeDirect(51, 1, "q", 1), kOk);
        // The second record starts at byte 1301, so the padding of the first must be complete and
        // no longer than that for the two to stand as expected.
        ASSERT_EQ(writeDirect(51, 2, "rs", 2), kOk);
        ASSERT_EQ(close(51, true), kOk);
        const char pad = text ? ' ' : '\0';
        const std::string expected = "q" + std::string(1300, pad) + "rs" + std::string(1299, pad);
        const std::vector<unsigned char> bytes = testing_support::readBytes(name);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
    }
}

TEST_F(UnitIo, DirectRecordsWrittenInAnyOrderReadBackThroughEitherUnitOnTheFile)
{
    const std::string name = dir.file("d.dat");
    OpenOptions o = form(Form::Direct);
    o.recordLength = 4;
    ASSERT_EQ(open(51, name, o), kOk);
    OpenOptions old = o;
    old.disposition = Disposition::Old;
    ASSERT_EQ(open(52, name, old), kOk);
    // A failed read gives "none", which matches no record, so the comparison shows the failure
    // without stopping the test.
    const auto record = [](int unit, int32_t rec) {
        char buf[4] = {};
        return readDirect(unit, rec, buf, 4) == kOk ? std::string(buf, 4) : std::string("none");
    };
    // One after another, back over one, on from there, past a gap and into it.
    for (const auto& [rec, text] : std::vector<std::pair<int32_t, std::string>>{
             {1, "aaaa"}, {2, "bbbb"}, {3, "cccc"}, {2, "BBBB"}, {3, "CCCC"}, {5, "eeee"}, {4, "dddd"}})
        ASSERT_EQ(writeDirect(51, rec, text.data(), 4), kOk) << rec;
    // Unit 51 is still open here, so what it wrote must already be visible through unit 52 without
    // a close.
    for (const int unit : {52, 51}) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(record(unit, 1), "aaaa");
        EXPECT_EQ(record(unit, 2), "BBBB");
        EXPECT_EQ(record(unit, 3), "CCCC");
        EXPECT_EQ(record(unit, 4), "dddd");
        EXPECT_EQ(record(unit, 5), "eeee");
    }
    // Writes after reads, each seen at once by the other unit.
    ASSERT_EQ(writeDirect(51, 5, "EEEE", 4), kOk);
    // Record 6 lengthens the file after unit 52 has read from it, so that unit may not rely on an
    // end it saw earlier.
    ASSERT_EQ(writeDirect(51, 6, "ffff", 4), kOk);
    EXPECT_EQ(record(52, 5), "EEEE");
    EXPECT_EQ(record(52, 6), "ffff");
    ASSERT_EQ(close(51, true), kOk);
    EXPECT_EQ(testing_support::readBytes(name).size(), 24u);
}

TEST_F(UnitIo, StreamAccessReadsAndWritesRawBytes)
{
    const std::string name = dir.file("s.bin");
    ASSERT_EQ(open(51, name, form(Form::Stream)), kOk);
    const unsigned char out[5] = {0xFD, 1, 2, 3, 4};
    ASSERT_EQ(writeBytes(51, out, 5), kOk);
    // Stream access adds no framing: five bytes written are five bytes in the file.
    EXPECT_EQ(fileSize(51), 5);
    ASSERT_EQ(rewind(51), kOk);
    unsigned char in[8] = {};
    std::size_t got = 0;
    ASSERT_EQ(readBytes(51, in, 2, got), kOk);
    EXPECT_EQ(got, 2u);
    // Eight bytes are asked for and three remain. The code reports the end, yet the three bytes
    // are delivered and counted, so a caller must look at the count as well.
    EXPECT_EQ(readBytes(51, in, 8, got), kEndOfFile);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(in[0], 2);
    EXPECT_EQ(fileSize(99), -1);
}

TEST_F(UnitIo, TerminalLinesGoToTheChosenStreams)
{
    const std::string outName = dir.file("out.txt"), inName = dir.file("in.txt");
    // The input has one line ending in carriage return and newline and one with no ending; both
    // must come back as plain text, as from a file.
    testing_support::writeText(inName, "answer one\r\nanswer two");
    std::FILE* out = std::fopen(outName.c_str(), "wb");
    std::FILE* in = std::fopen(inName.c_str(), "rb");
    ASSERT_TRUE(out && in);
    setTerminalOutput(out);
    setTerminalInput(in);
    EXPECT_EQ(writeTerminal(" Hello"), kOk);
    EXPECT_EQ(writeTerminal(""), kOk);
    std::string line;
    EXPECT_EQ(readTerminal(line), kOk);
    EXPECT_EQ(line, "answer one");
    EXPECT_EQ(readTerminal(line), kOk);
    EXPECT_EQ(line, "answer two");
    EXPECT_EQ(readTerminal(line), kEndOfFile);
    // The redirection ends before the streams are closed, so no later terminal line goes to a
    // closed stream.
    setTerminalOutput(nullptr);
    setTerminalInput(nullptr);
    std::fclose(out);
    std::fclose(in);
    // The leading blank is written as it stands and an empty line is a bare newline. Closing the
    // stream above has flushed it, so the file is complete.
    EXPECT_EQ(testing_support::readText(outName), " Hello\n\n");
}

// Records exchanged with a program compiled by gfortran, whose unformatted sequential
// files use the same framing: each side reads exactly what the other wrote.
namespace {

// The first argument chooses writing or checking, the second names the file. Each check stops with
// its own code from 11 to 18, which tells the failing record. The final read must give a negative
// iostat, Fortran's sign for the end of the file. Comparing with 'mixed' works because Fortran
// pads the shorter text with blanks.
const char* const kFortranProgram = R"(program exchange
  implicit none
  integer :: i, ios, n(3), big(20000), k
  real :: r(3), x
  character(len=11) :: c
  character(len=16) :: mode
  character(len=4096) :: file
  call get_command_argument(1, mode)
  call get_command_argument(2, file)
  if (mode == 'write') then
    open(10, file=trim(file), form='unformatted', access='sequential', status='replace')
    write(10) 1, -2, 2147483647
    write(10) 1.5, -0.25, 3.4028235e38
    write(10) 'Hello, unit'
    write(10)
    write(10) (i * 7 - 3, i = 1, 20000)
    write(10) 42, 2.5, 'mixed      '
    close(10)
  else
    open(10, file=trim(file), form='unformatted', access='sequential', status='old')
    read(10, iostat=ios) n
    if (ios /= 0 .or. any(n /= (/ 1, -2, 2147483647 /))) stop 11
    read(10, iostat=ios) r
    if (ios /= 0 .or. any(r /= (/ 1.5, -0.25, 3.4028235e38 /))) stop 12
    read(10, iostat=ios) c
    if (ios /= 0 .or. c /= 'Hello, unit') stop 13
    read(10, iostat=ios)
    if (ios /= 0) stop 14
    read(10, iostat=ios) big
    if (ios /= 0) stop 15
    do i = 1, 20000
      if (big(i) /= i * 7 - 3) stop 16
    end do
    read(10, iostat=ios) k, x, c
    if (ios /= 0 .or. k /= 42 .or. x /= 2.5 .or. c /= 'mixed') stop 17
    read(10, iostat=ios) k
    if (ios >= 0) stop 18
    close(10)
    print '(a)', 'all records match'
  end if
end program exchange
)";

// The records the program writes, built the system's way.
std::vector<Bytes> exchangeRecords()
{
    // Order and types must match the write statements of the Fortran program one for one. The
    // lengths are 12, 12, 11, 0, 80000 and 19 bytes, so an empty record and a long one are both
    // covered.
    std::vector<Bytes> records;
    records.push_back(RecordWriter().int32(1).int32(-2).int32(2147483647).data());
    records.push_back(RecordWriter().real(1.5f).real(-0.25f).real(3.4028235e38f).data());
    records.push_back(RecordWriter().chars("Hello, unit").data());
    records.push_back({});
    RecordWriter big;
    for (int32_t i = 1; i <= 20000; ++i) big.int32(i * 7 - 3);
    records.push_back(big.data());
    records.push_back(RecordWriter().int32(42).real(2.5f).chars("mixed      ").data());
    return records;
}

// Runs the words, each quoted for the shell, with the output sent to `output`.
int runShell(const std::vector<std::string>& words, const std::string& output = "/dev/null")
{
    // Single quotes keep blanks and special characters from the shell, so the words themselves
    // must not contain one. The result is the status of std::system, not a plain exit code, and
    // callers just compare it with 0.
    std::string command;
    for (const std::string& w : words) {
        command += '\'';
        command += w;
        command += "' ";
    }
    command += "> '";
    command += output;
    command += "' 2>&1";
    return std::system(command.c_str());
}

}  // namespace

TEST_F(UnitIo, UnformattedRecordsAreExchangedExactlyWithFortran)
{
    // The compiler is an outside tool, so its absence skips the test instead of failing it.
    if (runShell({"gfortran", "--version"}) != 0) GTEST_SKIP() << "gfortran is not installed";
    const std::string source = dir.file("exchange.f90"), program = dir.file("exchange");
    testing_support::writeText(source, kFortranProgram);
    ASSERT_EQ(runShell({"gfortran", "-o", program, source}), 0);
    const std::vector<Bytes> expected = exchangeRecords();

    // Fortran writes, unitio reads.
    const std::string fromFortran = dir.file("from_fortran.bin");
    ASSERT_EQ(runShell({program, "write", fromFortran}), 0);
    ASSERT_EQ(open(51, fromFortran, form(Form::Unformatted, Disposition::Old)), kOk);
    Bytes got;
    for (const Bytes& record : expected) {
        ASSERT_EQ(readRecord(51, got), kOk);
        EXPECT_EQ(got, record);
    }
    EXPECT_EQ(readRecord(51, got), kEndOfFile);
    ASSERT_EQ(close(51, true), kOk);

    // unitio writes, Fortran reads and checks every value.
    const std::string toFortran = dir.file("to_fortran.bin");
    ASSERT_EQ(open(52, toFortran, form(Form::Unformatted)), kOk);
    for (const Bytes& record : expected) ASSERT_EQ(writeRecord(52, record.data(), record.size()), kOk);
    ASSERT_EQ(close(52, true), kOk);
    // Stronger than each side reading the other: both files must agree byte for byte, framing
    // included.
    EXPECT_EQ(testing_support::readBytes(toFortran), testing_support::readBytes(fromFortran));
    const std::string output = dir.file("fortran_output.txt");
    EXPECT_EQ(runShell({program, "read", toFortran}, output), 0);
    // Error output goes to the same file, so an exact match also shows that the Fortran runtime
    // printed nothing else.
    EXPECT_EQ(testing_support::readText(output), "all records match\n");
}

TEST_F(UnitIo, AFileLeftOpenWhenTheProcessEndsIsWrittenIntact)
{
    const std::string name = dir.file("open-at-exit.txt");
    const std::string line(200, 'x');
    // The statement runs in a child process, since std::exit would end the test program. Unit 60
    // is thus open in the child alone, and the parent then reads the file it left behind.
    EXPECT_EXIT(
        {
            open(60, name, form(Form::Formatted));
            writeLine(60, line);
            std::exit(0);  // no close: the C library flushes the file after static objects are gone
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(testing_support::readText(name), line + "\n");
}

namespace {

// Files of the process may grow to 4096 bytes only while the guard lives: a write past that
// fails as on a full disk (with the signal the limit raises ignored, as the program does).
class FileSizeLimit {
public:
    FileSizeLimit()
    {
        // The old limits are saved first, and just the soft limit is lowered, because a process
        // may raise that again up to the hard one. Without ignoring the signal, the first write
        // past the limit would end the process instead of failing with EFBIG.
        getrlimit(RLIMIT_FSIZE, &saved_);
        struct rlimit limit = saved_;
        limit.rlim_cur = kLimit;
        setrlimit(RLIMIT_FSIZE, &limit);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the signal handling, so there is no moment with the low limit
        // in force and the signal able to end the process.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    static constexpr rlim_t kLimit = 4096;

private:
    struct rlimit saved_ {};
    void (*previous_)(int) = nullptr;
};

// Writes `count` lines of 99 characters, which the unit holds in its buffer.
int writeLines(int unit, int count)
{
    // With its newline a line takes 100 bytes, so 60 lines make 6000, well past the limit of 4096.
    // The first failing code ends the loop and is returned.
    for (int i = 0; i < count; ++i)
        if (const int code = writeLine(unit, std::string(99, 'x')); code != kOk) return code;
    return kOk;
}

std::vector<std::string> folderNames(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    // The order in which a folder is listed is unspecified, so the names are sorted for
    // comparison.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// The buffer of a staged file goes out past the limit: the file is incomplete, so keeping
// it deletes it and fails, the file it was to replace stays as it was, and the failure
// names the file and the system's reason, also as the first of the run.
TEST_F(UnitIo, AStagedFileWhoseWriteFailedNeverStandsUnderItsName)
{
    const std::string name = dir.file("out.txt");
    testing_support::writeText(name, "old\n");
    OpenOptions staged = form(Form::Formatted);
    staged.staged = true;
    {
        // The limit applies to the whole process, so the guard has a block of its own and is gone
        // before the results are examined.
        FileSizeLimit limit;
        ASSERT_EQ(open(51, name, staged), kOk);
        ASSERT_EQ(writeLines(51, 60), kOk);  // 6000 bytes, all in the buffer
        EXPECT_EQ(flush(51), kWriteFailed);
        // The failed flush is not forgotten: a close that asks to keep the file reports failure
        // too.
        EXPECT_EQ(close(51, true), kCloseFailed);
    }
    EXPECT_EQ(testing_support::readText(name), "old\n");
    // No partly written file may stay in the folder under another name.
    EXPECT_EQ(folderNames(dir), std::vector<std::string>{"out.txt"});
    // Taking the failure clears the pending one, as the last check shows, while the first failure
    // of the run can still be asked for.
    const OsFailure failure = takeOsFailure();
    EXPECT_EQ(failure.name, name);
    EXPECT_EQ(failure.errnum, EFBIG);
    EXPECT_EQ(firstOsFailure().name, name);
    EXPECT_FALSE(osFailurePending());
}

// A buffer written out before a read fails as a write does: the reason is kept for the
// file whose buffer it was. A file closed to be deleted is never written out, so it fails
// nothing.
TEST_F(UnitIo, TheBufferWrittenOutBeforeAReadFailsAsAWriteAndADeletionWritesNothing)
{
    {
        FileSizeLimit limit;
        ASSERT_EQ(open(52, dir.file("gone.txt"), form(Form::Formatted)), kOk);
        ASSERT_EQ(writeLines(52, 60), kOk);
        // 6000 bytes are waiting, more than the limit lets through, so success here shows that the
        // buffer was dropped and not written out.
        EXPECT_EQ(close(52, false), kOk);
        EXPECT_FALSE(osFailurePending());
        EXPECT_EQ(firstOsFailure().errnum, 0);

        ASSERT_EQ(open(53, dir.file("work.bin"), form(Form::Unformatted)), kOk);
        const std::string bytes(6000, 'w');
        ASSERT_EQ(writeRecord(53, bytes.data(), bytes.size()), kOk);
        Bytes back;
        // Reading straight after a write first has to send the buffer out, and that fails at the
        // limit. The test asks for any failure, not one particular code.
        EXPECT_NE(readRecord(53, back), kOk);
    }
    // The name must be that of the second file, which shows that deleting the first left no
    // failure behind.
    EXPECT_EQ(takeOsFailure().name, dir.file("work.bin"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone.txt")));
}

// Lines that could not all be written are taken back whole: the file ends where it ended
// before them, and the unit writes on from there.
TEST_F(UnitIo, TruncatingTakesBackLinesThatCouldNotAllBeWritten)
{
    const std::string name = dir.file("log.txt");
    ASSERT_EQ(open(54, name, form(Form::Formatted)), kOk);
    ASSERT_EQ(writeLine(54, "kept"), kOk);
    ASSERT_EQ(flush(54), kOk);
    // The flush has put "kept\n" in the file, so this end is 5, the position to return to.
    const int64_t end = fileSize(54);
    {
        FileSizeLimit limit;
        ASSERT_EQ(writeLines(54, 60), kOk);
        EXPECT_EQ(flush(54), kWriteFailed);
        // The cut must remove what reached the disk and also what still waits in the buffer, or
        // the remains of the long lines would turn up after it. It works while the limit is still
        // in force, since it makes the file shorter.
        EXPECT_EQ(truncate(54, end), kOk);
    }
    // Written once the limit is lifted, this line must land at byte 5, directly after "kept\n",
    // with no gap where the failed lines had been.
    ASSERT_EQ(writeLine(54, "after"), kOk);
    ASSERT_EQ(close(54, true), kOk);
    EXPECT_EQ(testing_support::readText(name), "kept\nafter\n");
}

}  // namespace unitio_test
