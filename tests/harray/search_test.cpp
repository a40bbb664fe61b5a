// Finding arrays: the header and key searches and where they leave the file, the reading
// and checking of descriptor records, the size queries, and the skipping of arrays of
// blocked records.
#include <functional>
#include <string>
#include <vector>

#include "harray_fixture.h"

namespace search_test {

namespace {

class Search : public HarrayTest {
protected:
    // Three arrays: "abcd" (2R, 3 x 4), "EFGH" (1C, 5 strings of 12), "IJKL" (2I, 2 x 2);
    // records 1-3, 4-6 and 7-9. The file is rewound.
    int32_t sample()
    {
        const int32_t unit = newFile();
        std::vector<float> reals(12, 1.5f);
        std::vector<int32_t> ints = {1, 2, 3, 4};
        TextArray names(12, 5);
        putrv(unit, "abcd", vecView(reals.data(), 12), 12, 1, 3, 4, "reals", errmes);
        putcv(unit, "EFGH", names, 5, 1, 5, 12, "names", errmes);
        putiv(unit, "IJKL", vecView(ints.data(), 4), 4, 1, 2, 2, "integers", errmes);
        EXPECT_TRUE(errmes.ok());
        unitio::rewind(unit);
        return unit;
    }
    // The first characters of the record read next, or "EOF".
    std::string next(int32_t unit, std::size_t n = 4)
    {
        Bytes r;
        if (unitio::readRecord(unit, r) != unitio::kOk) return "EOF";
        return std::string(r.begin(), r.begin() + static_cast<long>(std::min(n, r.size())));
    }
    void skipRecords(int32_t unit, int n)
    {
        for (int i = 0; i < n; ++i) unitio::skipRecord(unit);
    }
};

TEST_F(Search, HeaderSearchIgnoresCaseAndKeySearchesDoNot)
{
    const int32_t unit = sample();
    int32_t found = 0;
    ps4bfs(unit, "ABCD", found, errmes);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(next(unit, 10), "    2RFULL");  // positioned after the header record

    FText<4> buffer;
    psfils(unit, "ABCD", buffer, found, errmes);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(next(unit), "abcd");  // rewound

    FText<4> foundText;
    psfil2(unit, "ABCD", buffer, 0, 0, found, foundText, errmes);
    EXPECT_EQ(found, 0);
    psfil2(unit, "ABCD", buffer, 1, 0, found, foundText, errmes);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(foundText.str(), "abcd");
    EXPECT_TRUE(errmes.ok());

    posfil(unit, "ABCD", buffer, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E--TYPE: 5");
    EXPECT_NE(output().find("unable to find header 'ABCD'."), std::string::npos);
    EXPECT_EQ(next(unit), "EOF");  // an absent key leaves posfil's file at its end
}

TEST_F(Search, HeaderBeforeThePositionIsFoundAfterOneRewind)
{
    const int32_t unit = sample();
    skipRecords(unit, 7);
    int32_t found = 0;
    ps4bfsbs(unit, "EFGH", found, errmes);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(next(unit), "EFGH");  // backspaced onto the header record

    ps4bfs(unit, "NONE", found, errmes);
    EXPECT_EQ(found, 0);
    EXPECT_TRUE(errmes.ok());
    EXPECT_EQ(next(unit), "abcd");  // rewound after a search that found nothing
}

TEST_F(Search, BadSearchKeysAreRefused)
{
    const int32_t unit = sample();
    struct KeyCase {
        std::string header;
        std::string status;
    };
    const std::vector<KeyCase> cases = {
        {"    ", "E-INVALID HEADER: ALL BLANKS"},
        {"ABC", "E-HEADER HAS WRONG LENGTH"},
        {"ABCDE", "E-HEADER HAS WRONG LENGTH"},
    };
    for (const KeyCase& c : cases) {
        errmes.clear();
        int32_t found = 0;
        ps4bfs(unit, c.header, found, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
    }
    FText<5> longBuffer;
    errmes.clear();
    int32_t found = 0;
    FText<4> foundText;
    psfil2(unit, "ABCD", longBuffer, 0, 0, found, foundText, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-LENCH problem");
    errmes.clear();
    psfils(unit, "ABCD", longBuffer, found, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E--TYPE: 1  POSITION: 110");
}

TEST_F(Search, AbsentHeaderIsReportedWhenAsked)
{
    const int32_t unit = sample();
    FText<4> buffer;
    FText<4> foundText;
    int32_t found = 1;
    psfil2(unit, "NONE", buffer, 1, 1, found, foundText, errmes);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(errmes.trimmedStr(), "E-header \"NONE\" not found");
    EXPECT_NE(output().find("unable to find header \"NONE\"."), std::string::npos);
}

TEST_F(Search, SizesOfArraysLeaveTheHeaderToBeReadNext)
{
    const int32_t unit = sample();
    struct SizeCase {
        std::string header;
        int32_t count;
    };
    for (const SizeCase& c : {SizeCase{"IJKL", 4}, SizeCase{"efgh", 5}, SizeCase{"abcd", 12}}) {
        int32_t count = 0;
        hahmd1(unit, c.header, count, errmes);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(next(unit), c.header == "efgh" ? "EFGH" : c.header);
    }
    FText<2> type;
    FText<70> longName;
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t found = 0;
    fndarr(unit, "EFGH", type, rows, columns, longName, found, errmes);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(type.str() + " " + std::to_string(rows) + "x" + std::to_string(columns), "1C 5x12");
    EXPECT_EQ(longName.trimmedStr(), "names");
    fndarr(unit, "NONE", type, rows, columns, longName, found, errmes);
    EXPECT_EQ(found, 0);
    EXPECT_TRUE(errmes.ok());

    int32_t count = 0;
    hahmd1(unit, "NONE", count, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-HEADER NOT FOUND");
    EXPECT_NE(output().find("There is no header 'NONE' on the file."), std::string::npos);
}

// A file holding one header record and the given descriptor record.
Bytes withDescriptor(const Bytes& descriptor) { return framed({Fields().text("HEAD").bytes(), descriptor}); }

TEST_F(Search, DescriptorsAreChecked)
{
    struct DescriptorCase {
        std::string what;
        Bytes record;
        std::string status;
    };
    const std::vector<int32_t> ones7 = {1, 1, 1, 1, 1, 1, 1};
    Bytes cutShort = descriptor("2R", "x", {1, 1});
    cutShort.resize(cutShort.size() - 4);
    const std::vector<DescriptorCase> cases = {
        {"8 dimensions", descriptor("RL", "x", {1, 1, 1, 1, 1, 1, 1, 1}), "E--TYPE: 3  POSITION: 110"},
        {"0 dimensions", descriptor("2R", "x", {}), "E--TYPE: 3  POSITION: 105"},
        {"lead not blank", descriptor("2R", "x", {1, 1}, "xxxx"), "E--TYPE: 3  POSITION: 120"},
        {"strings of length 0", descriptor("1C", "x", {3, 0}), "E--TYPE: 3  POSITION: 250"},
        {"-1 strings", descriptor("1C", "x", {-1, 4}), "E--TYPE: 3  POSITION: 240"},
        {"matrix of 3 dimensions", descriptor("2I", "x", {1, 1, 1}), "E--TYPE: 3  POSITION: 330"},
        {"negative columns", descriptor("2I", "x", {1, -1}), "E--TYPE: 3  POSITION: 350"},
        {"lower-case type", descriptor("re", "x", ones7), "E-UNEXPECTED DATA TYPE"},
        {"storage not FULL", descriptor("2R", "x", {1, 1}, "    ", "SPSE"), "E-UNEXPECTED STORAGE METHOD"},
        {"record cut short", cutShort, "E--READ ERROR"},
        {"a 2R of no rows", descriptor("2R", "x", {0, 4}), ""},
        {"an RE array", descriptor("RE", "x", ones7), ""},
    };
    for (const DescriptorCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t unit = fileOf(withDescriptor(c.record), numbered("d", &c - cases.data()));
        unitio::skipRecord(unit);
        FText<2> type;
        FText<4> storage;
        FText<70> longName;
        int32_t ndim = 0;
        std::vector<int32_t> dims(7, 0);
        errmes.clear();
        rdr2ha(unit, type, storage, 7, ndim, vecView(dims.data(), 7), longName, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
    }
    // The end of the file where the descriptor should be.
    const int32_t unit = fileOf(framed({Fields().text("HEAD").bytes()}), "eof");
    unitio::skipRecord(unit);
    int32_t count = 0;
    errmes.clear();
    hahmd0(unit, count, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E--END OF FILE DURING READ");
    EXPECT_NE(output().find("** END OF FILE reached during"), std::string::npos);
}

TEST_F(Search, SizeOfAnArrayThatCannotFitIsRefused)
{
    const Bytes file = withDescriptor(descriptor("RL", "huge", {65536, 65536, 1, 1, 1, 1, 1}));
    const int32_t unit = fileOf(file);
    int32_t count = 0;
    hahmd1(unit, "HEAD", count, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-UNEXPECTED DIMENSIONS ON FILE");
}

TEST_F(Search, BlockedArraysAreMeasuredAndSkipped)
{
    const int32_t unit = fileOf(blockedFile({3, 2, 1}));
    int32_t found = 0;
    int32_t count = 0;
    rhmdv2(unit, "4b", "ONE ", 1, found, count, errmes);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(next(unit), "TWO ");  // after the third blocked record
    rhmdv2(unit, "4b", "TWO ", 1, found, count, errmes);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(next(unit), "EOF");
    EXPECT_TRUE(errmes.ok());

    rhmdv2(unit, "4b", "NONE", 0, found, count, errmes);
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(errmes.ok());
    rhmdv2(unit, "4b", "NONE", 1, found, count, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Header not found");

    errmes.clear();
    rhmdv2(unit, "xy", "ONE ", 1, found, count, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected ReadStyle:xy");
}

TEST_F(Search, SkippingChecksTheCountsOfEveryRecord)
{
    struct SkipCase {
        std::vector<int32_t> counts;
        std::string status;
    };
    const std::vector<SkipCase> cases = {
        {{3, 2, 1}, ""},
        {{1}, ""},
        {{3, 2, 2}, "E--TYPE: 2  POSITION: 140"},
        {{3, 1}, "E--TYPE: 2  POSITION: 130"},
        {{4, 2, 2, 1}, "E--TYPE: 2  POSITION: 130"},
        {{0}, "E--TYPE: 2  POSITION: 120"},
        {{5, 4}, "E--READ ERROR"},  // the next array's header record where a blocked record should be
    };
    for (const SkipCase& c : cases) {
        const int32_t unit = fileOf(blockedFile(c.counts), numbered("b", &c - cases.data()));
        unitio::skipRecord(unit);
        FText<4> buffer;
        errmes.clear();
        skarb(unit, 1, "    ", buffer, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        if (c.status.empty()) {
            EXPECT_EQ(next(unit), "TWO ");
        }
    }
    // A run that the file ends inside.
    const int32_t unit = fileOf(framed({Fields().text("    ").i32(3).i32(1).bytes()}), "short");
    errmes.clear();
    FText<4> buffer;
    skarb(unit, 1, "    ", buffer, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E--END OF FILE DURING READ");
}

}  // namespace

namespace {

// The outcome of a header search worked out from the records alone: the search passes
// the records from `at` to the end, then all from the first; `end` is where it leaves the
// file (after the record found, or the start when nothing is found).
struct Expected {
    bool found;
    int64_t end;
};
Expected searchOf(const std::vector<Bytes>& records, std::size_t at, const std::string& header)
{
    const auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    std::vector<int64_t> ends;
    int64_t position = 0;
    for (const Bytes& r : records) ends.push_back(position += 8 + static_cast<int64_t>(r.size()));
    for (std::size_t pass = 0, from = at; pass < 2; ++pass, from = 0) {
        for (std::size_t k = from; k < records.size(); ++k) {
            if (upper(textAt(records[k], 0, 4)) == upper(header)) return {true, ends[k]};
        }
    }
    return {false, 0};
}

}  // namespace

// Many searches in every order, from every record, against the outcome worked out from
// the records: where a search ends and what it finds.
TEST_F(Search, SearchesInAnyOrderEndWhereTheRecordsSay)
{
    std::vector<Bytes> records;
    std::vector<std::string> headers;
    for (int a = 0; a < 30; ++a) {
        const std::string header = numbered(a % 2 == 0 ? "h" : "H", 100 + a);
        headers.push_back(header);
        records.push_back(Fields().text(header).bytes());
        for (int d = 0; d <= a % 4; ++d) records.push_back(Fields().text("    ").i32(a).i32(d).bytes());
    }
    headers.push_back("NONE");
    const int32_t unit = fileOf(framed(records));
    uint32_t seed = 12345;
    const auto random = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    std::size_t at = 0;  // the record the file is at
    for (int step = 0; step < 2000; ++step) {
        if (random(4) == 0) {  // move to another record, as reading arrays does
            at = random(static_cast<uint32_t>(records.size() + 1));
            unitio::rewind(unit);
            skipRecords(unit, static_cast<int>(at));
            continue;
        }
        const std::string header = headers[random(static_cast<uint32_t>(headers.size()))];
        const bool caseBlind = random(2) == 0;
        std::string wanted = header;
        if (caseBlind) wanted[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(wanted[0])));
        int32_t found = 0;
        FText<4> buffer;
        if (caseBlind) {
            ps4bfs(unit, wanted, found, errmes);
        } else {
            psfils(unit, wanted, buffer, found, errmes);
        }
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        const Expected e = searchOf(records, at, wanted);  // no two headers differ only in case
        ASSERT_EQ(found != 0, e.found) << step << " " << wanted;
        at = 0;
        for (int64_t position = 0; position < e.end; ++at) position += 8 + static_cast<int64_t>(records[at].size());
        // The record read next is the one after where the search ends.
        Bytes r;
        const int read = unitio::readRecord(unit, r);
        if (at == records.size()) {
            ASSERT_EQ(read, unitio::kEndOfFile) << step << " " << wanted;
        } else {
            ASSERT_EQ(read, unitio::kOk);
            ASSERT_EQ(r, records[at]) << step << " " << wanted;
            unitio::backspace(unit);
        }
    }
}

// A record written after a search is found by the next, and so is a header of another
// file opened on the unit.
TEST_F(Search, WritingOrReopeningTheFileIsSeenByTheNextSearch)
{
    const int32_t unit = sample();
    int32_t found = 0;
    ps4bfs(unit, "NEWA", found, errmes);  // every record passed: the file is known
    ASSERT_EQ(found, 0);
    skipRecords(unit, 9);
    std::vector<int32_t> ints = {7};
    putiv(unit, "NEWA", vecView(ints.data(), 1), 1, 1, 1, 1, "added", errmes);
    unitio::rewind(unit);
    ps4bfs(unit, "NEWA", found, errmes);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(next(unit, 10), "    2IFULL");

    unitio::close(unit, true);
    testing_support::writeBytes(file("other.har"), framed({Fields().text("OTHR").bytes(), Fields().text("    ").bytes()}));
    unitio::OpenOptions o;
    o.form = unitio::Form::Unformatted;
    ASSERT_EQ(unitio::open(unit, file("other.har"), o), unitio::kOk);
    ps4bfs(unit, "OTHR", found, errmes);
    EXPECT_EQ(found, 1);
    ps4bfs(unit, "IJKL", found, errmes);
    EXPECT_EQ(found, 0);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
}

// A damaged record where no search has passed yet is reported by every search that meets
// it, with the same lines each time.
TEST_F(Search, ADamagedRecordIsReportedByEverySearchThatMeetsIt)
{
    const Bytes file = framed({Fields().text("ONE ").bytes(), Fields().text("    ").i32(1).bytes(),
                               Fields().text("TWO ").bytes(), Bytes{'x', 'y'}, Fields().text("LAST").bytes()});
    const int32_t unit = fileOf(file);
    int32_t found = 0;
    ps4bfs(unit, "TWO ", found, errmes);
    ASSERT_EQ(found, 1);
    std::vector<std::string> reports;
    for (int search = 0; search < 2; ++search) {
        const std::size_t before = output().size();
        errmes.clear();
        ps4bfs(unit, "LAST", found, errmes);
        EXPECT_EQ(found, 0);
        EXPECT_TRUE(errmes.failed());
        reports.push_back(errmes.str() + output().substr(before));
        unitio::rewind(unit);
    }
    EXPECT_EQ(reports[0], reports[1]);
}

// A file rewritten behind a unit that keeps it open, through another unit or by another
// program, and a file rewritten and opened again on the same unit: the searches after it
// find the headers where the new file has them, though searches had passed every record
// of the old one.
TEST_F(Search, AFileRewrittenBehindTheUnitIsSearchedAsItIsNow)
{
    // Headers, each followed by a data record holding its place in the file.
    const auto layout = [](const std::vector<std::string>& headers) {
        std::vector<Bytes> records;
        for (std::size_t k = 0; k < headers.size(); ++k) {
            records.push_back(Fields().text(headers[k]).bytes());
            records.push_back(Fields().text("    ").i32(static_cast<int32_t>(k)).bytes());
        }
        return records;
    };
    const auto throughAnotherUnit = [this](const std::vector<Bytes>& records) {
        const int32_t writer = openOn(file("in.har"), unitio::Disposition::New);
        for (const Bytes& r : records) ASSERT_EQ(unitio::writeRecord(writer, r.data(), r.size()), unitio::kOk);
        closeFile(writer);
    };
    const auto byAnotherProgram = [this](const std::vector<Bytes>& records) {
        testing_support::writeBytes(file("in.har"), framed(records));
    };
    const struct {
        const char* how;
        std::function<void(const std::vector<Bytes>&)> rewrite;
    } cases[] = {{"through another unit", throughAnotherUnit}, {"by another program", byAnotherProgram}};
    // The place (in the new file) of the data record read after a search for `header`.
    const auto placeAfter = [this](int32_t unit, const std::string& header) {
        int32_t found = 0;
        ps4bfs(unit, header, found, errmes);
        EXPECT_TRUE(errmes.ok()) << errmes.str();
        Bytes r;
        if (found == 0 || unitio::readRecord(unit, r) != unitio::kOk || r.size() != 8) return -1;
        return r[4] | r[5] << 8 | r[6] << 16 | r[7] << 24;  // small, little-endian
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const int32_t unit = fileOf(framed(layout({"AAAA", "BBBB", "CCCC"})));
        EXPECT_EQ(placeAfter(unit, "CCCC"), 2);
        EXPECT_EQ(placeAfter(unit, "NONE"), -1);  // every record passed
        // The same size, the headers in another order.
        c.rewrite(layout({"CCCC", "BBBB", "AAAA"}));
        unitio::rewind(unit);
        EXPECT_EQ(placeAfter(unit, "CCCC"), 0);
        EXPECT_EQ(placeAfter(unit, "AAAA"), 2);
        EXPECT_EQ(placeAfter(unit, "BBBB"), 1);
        EXPECT_EQ(placeAfter(unit, "NONE"), -1);

        // Closed, rewritten with other headers and opened again on the same unit.
        unitio::close(unit, true);
        c.rewrite(layout({"DDDD", "CCCC", "EEEE", "FFFF"}));
        unitio::OpenOptions o;
        o.form = unitio::Form::Unformatted;
        ASSERT_EQ(unitio::open(unit, file("in.har"), o), unitio::kOk);
        EXPECT_EQ(placeAfter(unit, "FFFF"), 3);
        EXPECT_EQ(placeAfter(unit, "CCCC"), 1);
        EXPECT_EQ(placeAfter(unit, "AAAA"), -1);
        closeFile(unit);
    }
}

}  // namespace search_test
