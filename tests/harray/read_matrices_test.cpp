// Reading strings and matrices: arrays written by the writers read back exactly, the
// comparisons with what the caller asked for and the room offered, the echo, and files
// damaged in every way a record can be damaged, which must give an "E-" status (never a
// crash, a store outside the caller's memory, or a wrong result reported as success).
#include <functional>
#include <string>
#include <vector>

#include "harray_fixture.h"

namespace read_matrices_test {

namespace {

// One way to spoil a file: `apply` returns a changed copy and leaves the good bytes as they were,
// so one good file serves a whole table of cases.
struct Damage {
    std::string what;
    std::function<Bytes(const Bytes&)> apply;
    std::string status;
};

// Holds the steps shared by the damage tests: take the bytes of a file the writers made, spoil
// them in one way at a time, and compare the status a reader gives.
class ReadMatrices : public HarrayTest {
protected:
    // Returns the content of t.har, whatever unit is passed; the argument is used for the rewind
    // alone. The caller must therefore pass the unit that is open on that file.
    Bytes fileBytes(int32_t unit)
    {
        unitio::rewind(unit);
        return testing_support::readBytes(file("t.har"));
    }
    // Each damage applied to the good file, read by `read`, gives its status.
    void expectStatuses(const Bytes& good, const std::vector<Damage>& damages,
                        const std::function<void(int32_t unit, Status& e)>& read)
    {
        // Every case reuses the name damaged.har, so the unit is closed before the next round
        // writes the file again. A new Status each time keeps one failure from showing up in the
        // next case. The whole trimmed status must match, not just its beginning.
        for (const Damage& d : damages) {
            SCOPED_TRACE(d.what);
            const int32_t in = fileOf(d.apply(good), "damaged.har");
            Status e;
            read(in, e);
            EXPECT_EQ(e.trimmedStr(), d.status);
            closeFile(in);
        }
    }
};

// Gives multiples of one half, from -1000 for i = 0 to 9000 for i = 20000. A float holds all of
// these exactly, so the tests can compare with == and need no tolerance.
float valueAt(int i) { return 0.5f * static_cast<float>(i) - 1000.0f; }

// Writes a real and an integer array of the same shape, then reads the second before the first.
// The shapes cover a long column, a long row, a matrix with no rows and small ones.
TEST_F(ReadMatrices, MatricesReadBackExactly)
{
    struct Shape {
        int rows, cols;
    };
    for (const Shape s : {Shape{20000, 1}, Shape{1, 20000}, Shape{100, 80}, Shape{0, 5}, Shape{3, 4}}) {
        SCOPED_TRACE(std::to_string(s.rows) + " x " + std::to_string(s.cols));
        const int n = s.rows * s.cols;
        // At least one element even for the 0 x 5 shape, so that the vectors have storage and
        // `size`, passed as the room, is 1 and not 0.
        std::vector<float> reals(static_cast<std::size_t>(std::max(n, 1)));
        std::vector<int32_t> ints(reals.size());
        for (int i = 1; i <= n; ++i) {
            reals[static_cast<std::size_t>(i - 1)] = valueAt(i);
            ints[static_cast<std::size_t>(i - 1)] = i * 7 - 3;
        }
        const int size = static_cast<int>(reals.size());
        const int32_t unit = newFile();
        errmes.clear();
        putrv(unit, "REAL", vecView(reals.data(), size), size, 1, s.rows, s.cols, "reals", errmes);
        putiv(unit, "INTS", vecView(ints.data(), size), size, 1, s.rows, s.cols, "integers", errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        unitio::rewind(unit);

        // Read in the other order: the integer array lies after the real one.
        std::vector<int32_t> intsBack(ints.size() + 1, -99);
        int32_t rows = -1;
        int32_t cols = -1;
        FText<70> longName;
        // Asks for "ints" although the header was written as "INTS", so the lookup must not depend
        // on case. Reading starts at position 2 of size + 1 elements; the -99 in front must
        // survive.
        getivn(unit, "ints", vecView(intsBack.data(), size + 1), size + 1, 2, rows, cols, longName, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(rows, s.rows);
        EXPECT_EQ(cols, s.cols);
        EXPECT_EQ(intsBack[0], -99);
        // Takes n elements after the spare one. For the 0 x 5 shape n is 0 and both sides are
        // empty, which leaves the rows and columns above as the real check.
        const std::vector<int32_t> readBack(intsBack.begin() + 1, intsBack.begin() + 1 + n);
        EXPECT_EQ(readBack, std::vector<int32_t>(ints.begin(), ints.begin() + n));
        EXPECT_EQ(longName.trimmedStr(), "integers");

        Array<float, 2> m;
        // One row and one column larger than the matrix, filled with -1, so that a store past the
        // shape read shows in the far corner.
        ASSERT_EQ(m.allocate({s.rows + 1, s.cols + 1}, -1.0f), 0);
        // The unit is not rewound after the integer array, though REAL lies before it on the file;
        // the reader has to find a header that is behind the current position.
        getrmc(unit, "REAL", m, s.rows + 1, s.cols + 1, s.rows, s.cols, longName, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        // Matrices lie on the file column by column. In the 3 x 4 shape, m(2, 3) is element (3 -
        // 1) * 3 + 2 = 8 of the vector written, so valueAt(8) = -996.
        for (int j = 1; j <= s.cols; ++j)
            for (int i = 1; i <= s.rows; ++i) ASSERT_EQ(m(i, j), valueAt((j - 1) * s.rows + i));
        EXPECT_EQ(m(s.rows + 1, s.cols + 1), -1.0f);  // outside the matrix read: untouched
    }
}

// Reads strings of 12 characters into elements of 20. The first 12 characters are replaced,
// trailing blanks included, and the other 8 stay as the caller left them.
TEST_F(ReadMatrices, StringsReplaceOnlyTheirOwnCharacters)
{
    TextArray names = textsOf(12, {"first", "second", "third"});
    const int32_t unit = newFile();
    putcv(unit, "NAME", names, 3, 1, 3, 12, "three names", errmes);
    unitio::rewind(unit);

    TextArray into(20, 4);
    for (int i = 1; i <= 4; ++i) into(i) = "XXXXXXXXXXXXXXXXXXXX";
    FText<70> longName;
    // Three strings from position 2 fill elements 2 to 4, exactly the room given; element 1 must
    // keep its X's.
    getcvc(unit, "NAME", into, 4, 2, 3, 12, longName, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(into(1).str(), "XXXXXXXXXXXXXXXXXXXX");
    EXPECT_EQ(into(2).str(), "first       XXXXXXXX");
    EXPECT_EQ(into(4).str(), "third       XXXXXXXX");

    int32_t count = 0;
    int32_t length = 0;
    TextArray exact(12, 3);
    // Unlike getcvc above, which is told to expect 3 strings of 12, this call gets the count and
    // the length back from the file.
    getcvn(unit, "name", exact, 3, 1, count, length, longName, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(count, 3);
    EXPECT_EQ(length, 12);
    EXPECT_EQ(exact(2).str(), "second      ");
}

TEST_F(ReadMatrices, RequestsThatDoNotMatchTheFileAreRefused)
{
    TextArray names(12, 2);
    std::vector<int32_t> ints(12, 5);
    const int32_t unit = newFile();
    putcv(unit, "NAME", names, 2, 1, 2, 12, "two names", errmes);
    putiv(unit, "MATR", vecView(ints.data(), 12), 12, 1, 3, 4, "3 x 4", errmes);
    std::vector<float> values(12, 0.5f);
    putrv(unit, "REAL", vecView(values.data(), 12), 12, 1, 3, 4, "reals", errmes);
    ASSERT_TRUE(errmes.ok());

    // One call with its expected outcome: `read` makes the request on a Status supplied by the
    // loop, `status` must match in full, and `message` need only occur somewhere in the printed
    // output.
    struct Request {
        std::string what;
        std::function<void(Status&)> read;
        std::string status;
        std::string message;
    };
    TextArray into12(12, 5);
    TextArray into8(8, 5);
    FText<70> longName;
    Array<int32_t, 2> m46;
    ASSERT_EQ(m46.allocate({4, 6}), 0);
    std::vector<float> reals(20);
    std::vector<int32_t> vec(20);
    const VecView<float> vecR = vecView(reals.data(), 20);
    const VecView<int32_t> vecI = vecView(vec.data(), 20);
    int32_t rows = 0;
    int32_t cols = 0;
    // Some cases fix the order of the checks. Twelve characters into 8 is asked of the absent
    // header NONE, yet gives the length error, so the caller's arguments are judged before the
    // search. With no strings asked for, the short elements are not an error and the count
    // mismatch is reported. Room is counted from the start position: 5 + 2 - 1 = 6 strings, 10 +
    // 12 - 1 = 21 reals, and for 3 x 4 from (2, 3) 4 rows and 3 + 4 - 1 = 6 columns.
    const std::vector<Request> requests = {
        {"no strings of 2", [&](Status& e) { getcvc(unit, "NAME", into12, 5, 1, 0, 12, longName, e); },
         "E-UNEXPECTED NUMBER OF STRINGS", "Array on file contains 2 strings but"},
        {"strings of 10", [&](Status& e) { getcvc(unit, "NAME", into12, 5, 1, 2, 10, longName, e); },
         "E-UNEXPECTED LENGTH OF STRINGS", "The strings on the file have length 12 but"},
        {"12 characters into 8", [&](Status& e) { getcvc(unit, "NONE", into8, 5, 1, 2, 12, longName, e); },
         "E-LENGTH ERROR IN SUBROUTINE GETCVC", "substrings of an array of strings of length 8."},
        {"no strings asked into short elements",
         [&](Status& e) { getcvc(unit, "NAME", into8, 5, 1, 0, 12, longName, e); },
         "E-UNEXPECTED NUMBER OF STRINGS", "number of strings specified is 0."},
        {"no room for strings", [&](Status& e) { getcvc(unit, "NAME", into12, 5, 5, 2, 12, longName, e); },
         "E-INSUFFICIENT MEMORY TO READ DATA", "vector in (ii) to at least 6."},
        {"absent header", [&](Status& e) { getcvc(unit, "NONE", into12, 5, 1, 2, 12, longName, e); },
         "E-HEADER NOT FOUND", "There is no header 'NONE' on the file."},
        {"strings from a matrix", [&](Status& e) { getcvc(unit, "MATR", into12, 5, 1, 2, 12, longName, e); },
         "E-Unexpected data type and storage method", "Expected character data, found integer data"},
        {"3 x 4 into 4 x 5 from (2, 3)", [&](Status& e) { getisc(unit, "MATR", m46, 4, 5, 2, 3, 3, 4, longName, e); },
         "E-INSUFFICIENT MEMORY TO READ DATA", "matrix in (ii) to at least 4 rows and 6 columns."},
        {"3 x 4 asked as 4 x 3", [&](Status& e) { getimc(unit, "MATR", m46, 4, 6, 4, 3, longName, e); },
         "E-SIZES DO NOT MATCH", "This does not match the specified size of"},
        {"integers from reals", [&](Status& e) { getivn(unit, "REAL", vecI, 20, 1, rows, cols, longName, e); },
         "E-Unexpected data type and storage method", "Expected integer data, found real data"},
        {"reals from integers", [&](Status& e) { getrvn(unit, "MATR", vecR, 20, 1, rows, cols, longName, e); },
         "E-Unexpected data type and storage method", "Expected real data, found integer data"},
        {"no room in the vector", [&](Status& e) { getrvn(unit, "REAL", vecR, 20, 10, rows, cols, longName, e); },
         "E-INSUFFICIENT MEMORY TO READ DATA", "vector in (ii) to at least 21."},
    };
    // All requests use the same unit one after another, so each must also cope with the position a
    // refused one left behind.
    for (const Request& r : requests) {
        SCOPED_TRACE(r.what);
        Status e;
        r.read(e);
        EXPECT_EQ(e.trimmedStr(), r.status);
        EXPECT_NE(output().find(r.message), std::string::npos) << r.message;
    }
    // Not an error when the file has the array that fits.
    errmes.clear();
    // The request refused above for 5 columns, now with 6: the matrix covers rows 2 to 4 and
    // columns 3 to 6, and its last element lands on m46(4, 6).
    getisc(unit, "MATR", m46, 4, 6, 2, 3, 3, 4, longName, errmes);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(m46(4, 6), 5);
}

// The two elements would fit the room of 4, so the refusal has to come from the way the array is
// stored. getrvn fails although the data are real; getivn also has the wrong type, and its message
// says so.
TEST_F(ReadMatrices, RealArraysOfSevenDimensionsAreNotMatrices)
{
    // Just a header record and a descriptor, with no data behind them: the readers must refuse on
    // the descriptor, before they look for values.
    std::vector<Bytes> records = {Fields().text("SEVN").bytes(), descriptor("RE", "", {2, 1, 1, 1, 1, 1, 1})};
    const int32_t unit = fileOf(framed(records));
    std::vector<float> reals(4);
    std::vector<int32_t> ints(4);
    int32_t rows = 0;
    int32_t cols = 0;
    FText<70> longName;
    getrvn(unit, "SEVN", vecView(reals.data(), 4), 4, 1, rows, cols, longName, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected data type and storage method");
    EXPECT_NE(output().find("Unexpected data type and storage method"), std::string::npos);
    errmes.clear();
    getivn(unit, "SEVN", vecView(ints.data(), 4), 4, 1, rows, cols, longName, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected data type and storage method");
    EXPECT_NE(output().find("Expected integer data, found real data"), std::string::npos);
}

// Headers starting with XX, in either case, must be read without a line in the echo, while ABCD
// gets its line.
TEST_F(ReadMatrices, EchoNamesTheArrayButNeverASystemHeader)
{
    TextArray names(12, 1);
    const int32_t unit = newFile();
    for (const std::string header : {"XXCD", "xxcd", "ABCD"}) putcv(unit, header, names, 1, 1, 1, 12, "n", errmes);
    unitio::rewind(unit);
    // Switched on after the writing and before the reads, whose echo is what the checks below look
    // for.
    echo("on");
    FText<70> longName;
    for (const std::string header : {"XXCD", "xxcd", "ABCD"}) {
        getcvc(unit, header, names, 1, 1, 1, 12, longName, errmes);
    }
    ASSERT_TRUE(errmes.ok());
    const std::string out = output();
    EXPECT_NE(out.find("(1 character strings, each of length 12 read. Header 'ABCD')"), std::string::npos) << out;
    EXPECT_EQ(out.find("XXCD"), std::string::npos);
    EXPECT_EQ(out.find("xxcd"), std::string::npos);
}

// --- Damaged files --------------------------------------------------------------------------

// Sets the integer at `offset` of record `index` (counted from 0) of a file.
Bytes withInt(const Bytes& file, std::size_t index, std::size_t offset, int32_t value)
{
    // Splitting the file into records and framing them again keeps the record lengths right, so
    // the reader meets a well-formed file with one wrong integer. A missing record makes at()
    // throw, but the offset is not checked: offset + 4 must stay within the record.
    std::vector<Bytes> records = unframed(file);
    Fields v;
    v.i32(value);
    std::copy(v.bytes().begin(), v.bytes().end(), records.at(index).begin() + static_cast<long>(offset));
    return framed(records);
}

// Matrix data record fields: KREC at 4, R 8, C 12, r1 16, r2 20, c1 24, c2 28.
TEST_F(ReadMatrices, DamagedMatrixRecordsGiveAnErrorStatus)
{
    std::vector<float> values(20000);
    for (int i = 0; i < 20000; ++i) values[static_cast<std::size_t>(i)] = valueAt(i);
    const int32_t unit = newFile();
    // The column is long enough to need three data records, so the tests can break the agreement
    // between records as well as the fields of a single one.
    putrv(unit, "MATR", vecView(values.data(), 20000), 20000, 1, 20000, 1, "3 records", errmes);
    ASSERT_TRUE(errmes.ok());
    const Bytes good = fileBytes(unit);  // records 2, 3, 4 hold rows 1-7991, 7992-15982, 15983-20000

    // Each change is chosen to pass the checks before the one it aims at. An r1 of 8000 is within
    // R but after r2 = 7991. A huge R still contains r2, so it fails as TYPE 3 and not as a range
    // error. With R = 19999 in the second record, its last row 15982 still fits, and the
    // difference from the first record is what remains to be found.
    const std::vector<Damage> damages = {
        {"counts 3, 1", [](const Bytes& f) { return withInt(f, 3, 4, 1); }, "E--TYPE: 2  POSITION: 210"},
        {"r2 beyond R", [](const Bytes& f) { return withInt(f, 2, 20, 20001); }, "E--TYPE: 2  POSITION: 260"},
        {"r1 of 0", [](const Bytes& f) { return withInt(f, 2, 16, 0); }, "E--TYPE: 2  POSITION: 220"},
        {"c1 of -5", [](const Bytes& f) { return withInt(f, 3, 24, -5); }, "E--TYPE: 2  POSITION: 230"},
        {"r1 after r2", [](const Bytes& f) { return withInt(f, 2, 16, 8000); }, "E--TYPE: 2  POSITION: 240"},
        {"c2 beyond C", [](const Bytes& f) { return withInt(f, 4, 28, 2); }, "E--TYPE: 2  POSITION: 270"},
        {"huge R", [](const Bytes& f) { return withInt(f, 2, 8, INT32_MAX); }, "E--TYPE: 3  POSITION: 310"},
        {"R changes", [](const Bytes& f) { return withInt(f, 3, 8, 19999); }, "E--TYPE: 3  POSITION: 330"},
        {"C changes", [](const Bytes& f) { return withInt(f, 4, 12, 2); }, "E--TYPE: 3  POSITION: 340"},
        {"lead not blank", [](const Bytes& f) { return withInt(f, 3, 0, 0x41414141); }, "E--TYPE: 2  POSITION: 205"},
        {"run ends early",
         [](const Bytes& f) {
             // Renumbers the first two data records from 3, 2 to 2, 1 and drops the third. The
             // countdown is then faultless, and the run ends with rows 15983 to 20000 never
             // supplied.
             std::vector<Bytes> r = unframed(withInt(withInt(f, 2, 4, 2), 3, 4, 1));
             r.pop_back();
             return framed(r);
         },
         "E--TYPE: 4  POSITION: 360"},
        {"record shorter than its ranges",
         [](const Bytes& f) {
             // Removes the last value of the second data record while its ranges still promise
             // 7991 rows. Framing again gives the shorter record a correct length, so the shortage
             // is in the content.
             std::vector<Bytes> r = unframed(f);
             r[3].resize(r[3].size() - 4);
             return framed(r);
         },
         "E--READ ERROR"},
        {"last record missing",
         [](const Bytes& f) {
             // Here the numbers stay 3 and 2, so the reader goes on to a record that is not there
             // and meets the end of the file.
             std::vector<Bytes> r = unframed(f);
             r.pop_back();
             return framed(r);
         },
         "E--END OF FILE DURING READ"},
        {"file cut inside a record", [](const Bytes& f) { return Bytes(f.begin(), f.end() - 100); }, "E--READ ERROR"},
        {"descriptor claims more columns than the room",
         [](const Bytes& f) { return withInt(f, 1, 88, INT32_MAX); }, "E-INSUFFICIENT MEMORY TO READ DATA"},
    };
    // One element more than the 20000 passed as capacity below. The vector is shared by all the
    // damages, so a single check at the end covers every read.
    std::vector<float> into(20001, 0.0f);
    expectStatuses(good, damages, [&](int32_t in, Status& e) {
        int32_t rows = 0;
        int32_t cols = 0;
        FText<70> longName;
        getrvn(in, "MATR", vecView(into.data(), 20001), 20000, 1, rows, cols, longName, e);
    });
    EXPECT_EQ(into[20000], 0.0f);  // never beyond the capacity given
}

// String data record fields: KREC at 4, total 8, count 12.
TEST_F(ReadMatrices, DamagedStringRecordsGiveAnErrorStatus)
{
    // The number of strings is one too many for a single data record, which leaves a second record
    // holding just the last string.
    TextArray names(12, 2500);
    for (int i = 1; i <= 2500; ++i) names(i) = numbered("n", i);
    const int32_t unit = newFile();
    putcv(unit, "NAME", names, 2500, 1, 2500, 12, "2 records", errmes);
    ASSERT_TRUE(errmes.ok());
    const Bytes good = fileBytes(unit);  // records 2 and 3 hold 2499 and 1 strings

    // The huge count and total are equal, so the count does not exceed the total, and the room is
    // what refuses them. A count of 2 in the last record fails as a read error, since that record
    // holds one string. A count of 2498 leaves 2498 + 1 = 2499 against a total of 2500. In the
    // last case the descriptor and the first record agree on 2499, and the second record still
    // says 2500.
    const std::vector<Damage> damages = {
        {"count beyond total", [](const Bytes& f) { return withInt(f, 2, 12, 2501); }, "E--TYPE: 1  POSITION: 220"},
        {"negative count", [](const Bytes& f) { return withInt(f, 3, 12, -1); }, "E--TYPE: 1  POSITION: 210"},
        {"huge count and total",
         [](const Bytes& f) { return withInt(withInt(f, 2, 8, INT32_MAX), 2, 12, INT32_MAX); },
         "E-Parameter value problem"},
        {"count beyond the record", [](const Bytes& f) { return withInt(f, 3, 12, 2); }, "E--READ ERROR"},
        {"lead not blank", [](const Bytes& f) { return withInt(f, 2, 0, 0x20202021); }, "E--TYPE: 2  POSITION: 225"},
        {"counts 2, 2", [](const Bytes& f) { return withInt(f, 3, 4, 2); }, "E--TYPE: 2  POSITION: 230"},
        {"total changes", [](const Bytes& f) { return withInt(f, 3, 8, 2499); }, "E--TYPE: 4  POSITION: 250"},
        {"counts do not add up", [](const Bytes& f) { return withInt(f, 2, 12, 2498); }, "E--TYPE: 4  POSITION: 260"},
        {"descriptor count differs from the records",
         [](const Bytes& f) { return withInt(withInt(f, 1, 84, 2499), 2, 8, 2499); },
         "E--TYPE: 4  POSITION: 250"},
    };
    // Again one element more than the capacity of 2500 given to the reader; it has to stay blank
    // through all the cases.
    TextArray into(12, 2501);
    expectStatuses(good, damages, [&](int32_t in, Status& e) {
        int32_t count = 0;
        int32_t length = 0;
        FText<70> longName;
        getcvn(in, "NAME", into, 2500, 1, count, length, longName, e);
    });
    EXPECT_TRUE(isBlank(into(2501)));  // never beyond the capacity given
}

// Reads the three arrays of the sample file, in order; the status of the first fault.
Status readSample(int32_t unit)
{
    Status s;
    TextArray names(12, 40);
    std::vector<int32_t> ints(30);
    std::vector<float> reals(30);
    FText<70> longName;
    int32_t a = 0;
    int32_t b = 0;
    getcvn(unit, "NAME", names, 40, 1, a, b, longName, s);
    if (!s.failed()) getivn(unit, "INTS", vecView(ints.data(), 30), 30, 1, a, b, longName, s);
    if (!s.failed()) getrvn(unit, "REAL", vecView(reals.data(), 30), 30, 1, a, b, longName, s);
    return s;
}

// Sweeps a small file of three arrays, one of each type, instead of picking the fields to damage.
// The sample is kept small because the second loop writes and reads it three times for every byte.
TEST_F(ReadMatrices, EveryTruncationAndEveryDamagedByteIsHandled)
{
    TextArray names(12, 40);
    std::vector<int32_t> ints(30, 3);
    std::vector<float> reals(30, 0.5f);
    const int32_t unit = newFile();
    putcv(unit, "NAME", names, 40, 1, 40, 12, "names", errmes);
    putiv(unit, "INTS", vecView(ints.data(), 30), 30, 1, 5, 6, "integers", errmes);
    putrv(unit, "REAL", vecView(reals.data(), 30), 30, 1, 6, 5, "reals", errmes);
    ASSERT_TRUE(errmes.ok());
    const Bytes good = fileBytes(unit);
    // The undamaged bytes must read without a failure first; otherwise the cuts below would fail
    // for a reason that has nothing to do with the cut.
    ASSERT_FALSE(readSample(fileOf(good, "good.har")).failed());

    // Runs from an empty file to one that lacks just its last byte. readSample goes through to the
    // last array, so no cut may pass as success.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        const int32_t in = fileOf(Bytes(good.begin(), good.begin() + static_cast<long>(cut)), "cut.har");
        const Status s = readSample(in);
        ASSERT_TRUE(s.failed()) << "cut at " << cut;
        ASSERT_EQ(s.str().substr(0, 2), "E-") << "cut at " << cut;
        closeFile(in);
    }
    for (std::size_t at = 0; at < good.size(); ++at) {
        // Puts the lowest value, the highest with the top bit clear, and all bits set in each
        // place, which makes counts and lengths zero, very large or negative. Where the byte
        // already had that value the file is unchanged, and a successful read is right.
        for (unsigned char byte : {0x00, 0x7f, 0xff}) {
            Bytes damaged = good;
            damaged[at] = byte;
            const int32_t in = fileOf(damaged, "byte.har");
            const Status s = readSample(in);  // a damaged value may still read; a damaged count may not
            ASSERT_TRUE(s.ok() || s.str().substr(0, 2) == "E-") << "byte " << at << ": " << s.str();
            closeFile(in);
        }
    }
}

}  // namespace

}  // namespace read_matrices_test
