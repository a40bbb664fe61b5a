// Writing strings, integer matrices and real matrices: the exact records on the file
// (header, descriptor, data records cut at the record limit), the checks of header and
// long name, the echo line, and the reports of faults.
#include <string>
#include <vector>

#include "harray_fixture.h"

namespace write_matrices_test {

namespace {

// Byte offset of the first value: four characters of lead plus seven 4-byte integers give 4 + 7 *
// 4 = 32.
constexpr int kDataStart = 32;  // lead, KREC, M, N, r1, r2, c1, c2

// The value the test matrices hold at (i, j).
float realValue(int i, int j) { return static_cast<float>(i) + 0.25f * static_cast<float>(j); }

// The 1-based, inclusive block of rows and columns one data record carries. An empty range has its
// end one below its start, as in {1, 0, 1, 5} for a matrix without rows.
struct Piece {
    int r1, r2, c1, c2;
};
// A matrix size with the data records expected for it in file order; the length of the list also
// fixes the countdown value KREC of each record.
struct MatrixCase {
    int rows, cols;
    std::vector<Piece> records;
};

class WriteMatrices : public HarrayTest {};

// Records hold whole columns where a column fits: for 100 x 80, 79 columns make 7900 values and an
// 80th would make 8000, above 7991, so column 80 goes to a second record. A single column that is
// too long is cut by rows instead, 10000 into 7991 and 2009. A row vector of 20000 is cut by
// columns at the same points.
TEST_F(WriteMatrices, RealMatrixIsCutIntoRecordsOfAtMost7991Values)
{
    const std::vector<MatrixCase> cases = {
        {10000, 1, {{1, 7991, 1, 1}, {7992, 10000, 1, 1}}},
        {20000, 1, {{1, 7991, 1, 1}, {7992, 15982, 1, 1}, {15983, 20000, 1, 1}}},
        {1, 20000, {{1, 1, 1, 7991}, {1, 1, 7992, 15982}, {1, 1, 15983, 20000}}},
        {100, 80, {{1, 100, 1, 79}, {1, 100, 80, 80}}},
        {3, 4, {{1, 3, 1, 4}}},
        {0, 5, {{1, 0, 1, 5}}},
        {4, 0, {{1, 4, 1, 0}}},
    };
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
        Array<float, 2> m;
        // The array gets at least one row and one column, even for the empty cases. The declared
        // sizes passed to putrm follow the same rule, while the true sizes, possibly 0, go in as
        // separate arguments.
        ASSERT_EQ(m.allocate({std::max(c.rows, 1), std::max(c.cols, 1)}), 0);
        for (int j = 1; j <= c.cols; ++j)
            for (int i = 1; i <= c.rows; ++i) m(i, j) = realValue(i, j);
        const int32_t unit = newFile();
        errmes.clear();
        putrm(unit, "ABCD", m, std::max(c.rows, 1), std::max(c.cols, 1), c.rows, c.cols, "a real matrix", errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();

        const std::vector<Bytes> records = recordsOf(unit);
        // One header record and one descriptor come before the data. An empty matrix still has one
        // data record, so its total is 3.
        ASSERT_EQ(records.size(), 2 + c.records.size());
        EXPECT_EQ(records[0], Fields().text("ABCD").bytes());
        EXPECT_EQ(records[1], descriptor("2R", "a real matrix", {c.rows, c.cols}));
        for (std::size_t k = 0; k < c.records.size(); ++k) {
            const Bytes& r = records[2 + k];
            const Piece& p = c.records[k];
            // KREC counts down to 1 on the last record: the three records of 20000 x 1 carry 3, 2
            // and 1.
            const int krec = static_cast<int>(c.records.size() - k);
            EXPECT_EQ(textAt(r, 0, 4), "    ");
            EXPECT_EQ(intsAt(r, 4, 7), (std::vector<int32_t>{krec, c.rows, c.cols, p.r1, p.r2, p.c1, p.c2}));
            // For the empty ranges the difference gives 0, so the record must end right after its
            // 32 leading bytes.
            const int nr = std::max(0, p.r2 - p.r1 + 1);
            const int nc = std::max(0, p.c2 - p.c1 + 1);
            ASSERT_EQ(r.size(), static_cast<std::size_t>(kDataStart + 4 * nr * nc));
            std::size_t at = kDataStart;
            for (int j = p.c1; j <= p.c2; ++j) {
                // Values lie column by column with the row index running fastest, and the position
                // moves on by 4 bytes per value. The assertion ends the test at the first
                // mismatch, which avoids thousands of failure lines.
                for (int i = p.r1; i <= p.r2; ++i, at += 4) ASSERT_EQ(realAt(r, at), realValue(i, j));
            }
        }
    }
}

TEST_F(WriteMatrices, IntegerVectorAndBlockGiveOrdinaryMatrices)
{
    // A 2 x 3 block from row 2, column 3 of a 4 x 6 matrix, and the same values as a vector.
    Array<int32_t, 2> big;
    ASSERT_EQ(big.allocate({4, 6}), 0);
    // The tens digit is the row and the units digit the column, so a misplaced value shows where
    // it came from: 23 is row 2, column 3.
    for (int j = 1; j <= 6; ++j)
        for (int i = 1; i <= 4; ++i) big(i, j) = 10 * i + j;
    std::vector<int32_t> vec = {23, 33, 24, 34, 25, 35};
    // Two leading fillers make the vector start at position 3. A -1 in the record would mean that
    // the start position was ignored.
    std::vector<int32_t> padded = {-1, -1};
    padded.insert(padded.end(), vec.begin(), vec.end());

    const int32_t unit = newFile();
    putis(unit, "blok", big, 4, 6, 2, 3, 2, 3, "block", errmes);
    putiv(unit, "vect", vecView(padded.data(), 8), 8, 3, 2, 3, "vector", errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();

    const std::vector<Bytes> records = recordsOf(unit);
    // Two arrays of three records each, so the data records sit at indexes 2 and 5. Both must
    // equal the same expected bytes, whether the values came from a block or from a vector.
    ASSERT_EQ(records.size(), 6u);
    Fields expected;
    expected.text("    ").i32(1).i32(2).i32(3).i32(1).i32(2).i32(1).i32(3);
    for (int32_t v : vec) expected.i32(v);
    EXPECT_EQ(records[1], descriptor("2I", "block", {2, 3}));
    EXPECT_EQ(records[2], expected.bytes());
    EXPECT_EQ(records[5], expected.bytes());
}

// With strings of 12 characters, 2499 of them (29988 characters) fit in a record and 2500 (30000
// characters) do not. No strings at all still give one record with a count of 0.
TEST_F(WriteMatrices, StringsPerRecordFollowTheCharacterLimit)
{
    struct StringsCase {
        int count;
        std::vector<int> perRecord;
    };
    for (const StringsCase& c : {StringsCase{2499, {2499}}, StringsCase{2500, {2499, 1}}, StringsCase{0, {0}},
                                 StringsCase{5000, {2499, 2499, 2}}}) {
        SCOPED_TRACE(c.count);
        TextArray names(12, std::max(c.count, 1));
        for (int i = 1; i <= c.count; ++i) names(i) = numbered("e", i);
        const int32_t unit = newFile();
        errmes.clear();
        putcv(unit, "STRS", names, names.count(), 1, c.count, 12, "names", errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();

        const std::vector<Bytes> records = recordsOf(unit);
        ASSERT_EQ(records.size(), 2 + c.perRecord.size());
        EXPECT_EQ(records[1], descriptor("1C", "names", {c.count, 12}));
        // Runs on across the records of a case, so a string lost or repeated at a cut shifts the
        // later ones and fails the comparison.
        int next = 1;
        for (std::size_t k = 0; k < c.perRecord.size(); ++k) {
            Fields expected;
            // After the lead come the countdown, the total number of strings and the number in
            // this record; for 5000 strings the last record holds 1, 5000 and 2.
            expected.text("    ").i32(static_cast<int32_t>(c.perRecord.size() - k)).i32(c.count).i32(c.perRecord[k]);
            for (int i = 0; i < c.perRecord[k]; ++i, ++next) expected.text(names(next).str());
            EXPECT_EQ(records[2 + k], expected.bytes());
        }
    }
}

TEST_F(WriteMatrices, StringsAreCutToTheWrittenLength)
{
    TextArray names = textsOf(20, {"abcdefghijklmnopqrst", "short", "123456789012345"});
    const int32_t unit = newFile();
    // Starts at the second of three strings and writes two of them at length 12, though they are
    // stored with length 20. "short" is filled up with seven blanks and the 15 digits lose their
    // last three.
    putcv(unit, "CUTS", names, 3, 2, 2, 12, "cut", errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const std::vector<Bytes> records = recordsOf(unit);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2], Fields().text("    ").i32(1).i32(2).i32(2).text("short       ").text("123456789012").bytes());
}

TEST_F(WriteMatrices, BadHeadersAreRefusedBeforeAnyRecord)
{
    struct HeaderCase {
        std::string header;
        std::string status;
    };
    std::vector<float> v(4, 1.0f);
    // A blank header has the right length of four but gets its own status; three and five
    // characters are refused for their length.
    for (const HeaderCase& c : {HeaderCase{"    ", "E-INVALID HEADER"}, HeaderCase{"ABC", "E-UNEXPECTED HEADER LENGTH"},
                                HeaderCase{"ABCDE", "E-UNEXPECTED HEADER LENGTH"}}) {
        SCOPED_TRACE("'" + c.header + "'");
        const int32_t unit = newFile();
        errmes.clear();
        putrv(unit, c.header, vecView(v.data(), 4), 4, 1, 2, 2, "x", errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        EXPECT_TRUE(recordsOf(unit).empty());
    }
    EXPECT_NE(output().find("This is not a valid header."), std::string::npos);
}

TEST_F(WriteMatrices, LongNameBeyond70CharactersIsCutWithAWarning)
{
    // 70 letters and then five more characters, so any part of "TAIL " in the descriptor would
    // show that the cut came too late.
    const std::string name75 = std::string(70, 'n') + "TAIL ";
    std::vector<int32_t> v = {7};
    const int32_t unit = newFile();
    putiv(unit, "LONG", vecView(v.data(), 1), 1, 1, 1, 1, name75, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "W-Long name truncated");
    int32_t warnings = 0;
    zkwrn("hm", warnings);
    EXPECT_EQ(warnings, 1);
    EXPECT_NE(output().find("It has been truncated to:"), std::string::npos);
    const std::vector<Bytes> records = recordsOf(unit);
    ASSERT_EQ(records.size(), 3u);  // the array is written in full
    // The long name takes bytes 10 to 79 of the descriptor.
    EXPECT_EQ(textAt(records[1], 10, 70), std::string(70, 'n'));
}

// Headers beginning with "xx" in either case are written without an echo even while it is on;
// "efgh" is an ordinary header and stays quiet because the echo is off by then.
TEST_F(WriteMatrices, EchoFollowsTheSettingAndSkipsSystemHeaders)
{
    std::vector<float> v(6, 2.0f);
    const int32_t unit = newFile();
    echo("on");
    putrv(unit, "abcd", vecView(v.data(), 6), 6, 1, 2, 3, "echoed", errmes);
    putrv(unit, "xxab", vecView(v.data(), 6), 6, 1, 2, 3, "system", errmes);
    putrv(unit, "XXAB", vecView(v.data(), 6), 6, 1, 2, 3, "system", errmes);
    echo("off");
    putrv(unit, "efgh", vecView(v.data(), 6), 6, 1, 3, 2, "quiet", errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const std::string out = output();
    EXPECT_NE(out.find("(Real matrix with 2 rows and 3 columns written. Header 'abcd')"), std::string::npos) << out;
    EXPECT_EQ(out.find("xxab"), std::string::npos);
    EXPECT_EQ(out.find("XXAB"), std::string::npos);
    EXPECT_EQ(out.find("efgh"), std::string::npos);
}

TEST_F(WriteMatrices, TextIsWrittenInPiecesOfTheGivenLength)
{
    struct TextCase {
        std::string text;
        int pieceLength;
        std::string status;
        int pieces;
    };
    // The number of pieces is the length divided by the piece length, rounded up, and at least 1
    // for blank text. 300 characters at 128 need 3 pieces. 1280 fill exactly 10, while 1281 would
    // need an eleventh and are refused. A piece length of 1100 is refused although the text would
    // fit in one piece.
    const std::vector<TextCase> cases = {
        {std::string(300, 'a'), 128, "", 3},
        {"   ", 128, "", 1},
        {std::string(1280, 'b'), 128, "", 10},
        {std::string(1281, 'c'), 128, "E-LocalMaxNumStrings is too small", 0},
        {std::string(1100, 'd'), 1100, "E-LocalMaxLen is too small", 0},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text.size());
        const int32_t unit = newFile();
        errmes.clear();
        putcsha(c.text, unit, "CMDL", "the command line", c.pieceLength, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        const std::vector<Bytes> records = recordsOf(unit);
        // Zero pieces marks a refused case: not even the header may have reached the file.
        if (c.pieces == 0) {
            EXPECT_TRUE(records.empty());
            continue;
        }
        ASSERT_EQ(records.size(), 3u);  // at most 29 strings of 1024 fit one record
        // The two sizes start at byte 84 of the descriptor, here the number of strings and their
        // length.
        EXPECT_EQ(intsAt(records[1], 84, 2), (std::vector<int32_t>{c.pieces, c.pieceLength}));
        std::string padded = c.text;
        // The last piece is filled with blanks: 300 characters in 3 pieces of 128 become 384, with
        // 84 blanks at the end. The strings begin at byte 16, after the lead and three integers.
        padded.resize(static_cast<std::size_t>(c.pieces * c.pieceLength), ' ');
        EXPECT_EQ(textAt(records[2], 16, padded.size()), padded);
    }
}

TEST_F(WriteMatrices, RangesOutsideTheCallersArrayAreInternalErrors)
{
    struct BadCall {
        int size, start, m, n, limit;
        std::string status;
    };
    std::vector<float> v(10, 0.0f);
    // Each call spoils one argument, and the position in the status tells which check refused it.
    // In the third, 2 x 2 values from position 8 would reach position 11 of an array of 10.
    for (const BadCall& c : {BadCall{10, 1, -1, 2, 8000, "E--TYPE: 1  POSITION: 120"},
                             BadCall{10, 0, 2, 2, 8000, "E--TYPE: 1  POSITION: 110"},
                             BadCall{10, 8, 2, 2, 8000, "E--TYPE: 1  POSITION: 140"},
                             BadCall{10, 1, 2, 2, 9, "E--TYPE: 1  POSITION: 150"}}) {
        const int32_t unit = newFile();
        errmes.clear();
        xw1r2b(unit, c.size, vecView(v.data(), 10), c.start, c.m, c.n, c.limit, "    ", errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        EXPECT_TRUE(recordsOf(unit).empty());
    }
    Array<float, 2> m;
    ASSERT_EQ(m.allocate({4, 5}), 0);
    const int32_t unit = newFile();
    errmes.clear();
    xw2r2b(unit, 4, 5, m, 3, 1, 3, 2, 8000, "    ", errmes);  // rows 3..5 of 4
    EXPECT_EQ(errmes.trimmedStr(), "E--TYPE: 1  POSITION: 170");
    EXPECT_NE(output().find("A fatal error has occurred"), std::string::npos);
}

TEST_F(WriteMatrices, RangesReachingBeyondTheLargestIntegerAreRefused)
{
    constexpr int32_t kHuge = INT32_MAX;
    Array<float, 2> m;
    ASSERT_EQ(m.allocate({4, 5}), 0);
    struct BlockCall {
        int32_t firstRow, firstCol, m, n;
        std::string status;
    };
    // The end of the range does not fit in 32 bits: row 3 plus 2147483647 rows ends at 2147483649.
    // A sum wrapped to a negative number would pass a plain comparison with the array size, so
    // these calls must still give the ordinary range errors.
    for (const BlockCall& c : {BlockCall{3, 1, kHuge, 1, "E--TYPE: 1  POSITION: 170"},
                               BlockCall{1, 2, 1, kHuge, "E--TYPE: 1  POSITION: 180"}}) {
        SCOPED_TRACE(c.status);
        const int32_t unit = newFile();
        errmes.clear();
        xw2r2b(unit, 4, 5, m, c.firstRow, c.firstCol, c.m, c.n, 8000, "    ", errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        EXPECT_TRUE(recordsOf(unit).empty());
    }
    const TextArray names = textsOf(12, {"a", "b", "c"});
    const int32_t unit = newFile();
    errmes.clear();
    // The same for strings: starting at 2, the last index would be 2147483648, one above the
    // largest integer.
    xmpwcb(unit, 3, names, 2, kHuge, 12, 30000, "    ", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E--TYPE: 1  POSITION: 140");
    EXPECT_TRUE(recordsOf(unit).empty());
}

TEST_F(WriteMatrices, FailedHeaderWriteIsReported)
{
    // The file must exist before it can be opened read-only, so an empty one is made first. The
    // open then succeeds and the failure comes from writing the header.
    testing_support::writeBytes(file("ro.har"), {});
    const int32_t unit = newUnit();
    unitio::OpenOptions o;
    o.form = unitio::Form::Unformatted;
    o.readOnly = true;
    ASSERT_EQ(unitio::open(unit, file("ro.har"), o), unitio::kOk);
    std::vector<int32_t> v = {1};
    putiv(unit, "READ", vecView(v.data(), 1), 1, 1, 1, 1, "cannot be written", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-WRITE ERROR");
    // The output must also name PUTIV, the routine the caller used, along with the write error in
    // the status.
    const std::string out = output();
    EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: PUTIV)"), std::string::npos) << out;
}

}  // namespace

}  // namespace write_matrices_test
