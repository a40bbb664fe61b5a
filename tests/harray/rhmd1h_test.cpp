// The size of an array on a file whose write type the file itself states: "ha" files
// answer from the descriptor and leave the header record to be read next, "4b" files
// (without XXWT) from the first blocked record and leave the array passed; every failure
// adds the plain "Header is" line before the trace.
#include <string>
#include <vector>

#include "harray_fixture.h"

namespace rhmd1h_test {

namespace {

class SizeByWriteType : public HarrayTest {
protected:
    // The first 4 characters of the record read next, or "EOF".
    static std::string next(int32_t unit)
    {
        Bytes r;
        if (unitio::readRecord(unit, r) != unitio::kOk) return "EOF";
        return std::string(r.begin(), r.begin() + static_cast<long>(std::min<std::size_t>(4, r.size())));
    }
    // A file whose XXWT holds "zz", followed by the header record "ONE ".
    Bytes unknownWriteType()
    {
        const int32_t unit = newFile("zz.har");
        TextArray value = textsOf(2, {"zz"});
        putcv(unit, "XXWT", value, 1, 1, 1, 2, "How this file is written - ha or 4b", errmes);
        EXPECT_TRUE(errmes.ok());
        unitio::close(unit, true);
        Bytes bytes = testing_support::readBytes(file("zz.har"));
        const Bytes header = framed({Fields().text("ONE ").bytes()});
        bytes.insert(bytes.end(), header.begin(), header.end());
        return bytes;
    }
};

TEST_F(SizeByWriteType, HaFileAnswersFromTheDescriptor)
{
    const int32_t unit = newFile();
    FText<2> ha("ha");
    std::vector<float> reals(12, 1.0f);
    std::vector<int32_t> ints = {1, 2};
    zkflwt("wr", unit, ha, errmes);
    putrv(unit, "abcd", vecView(reals.data(), 12), 12, 1, 3, 4, "reals", errmes);
    putiv(unit, "EFGH", vecView(ints.data(), 2), 2, 1, 2, 1, "integers", errmes);
    ASSERT_TRUE(errmes.ok());

    int32_t count = 0;
    rhmd1h(unit, "EFGH", count, errmes);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(next(unit), "EFGH");
    rhmd1h(unit, "ABCD", count, errmes);  // before the position, and of another case
    EXPECT_EQ(count, 12);
    EXPECT_EQ(next(unit), "abcd");
    EXPECT_TRUE(errmes.ok());
    EXPECT_EQ(output().find("Header is"), std::string::npos);
}

TEST_F(SizeByWriteType, FileWithoutWriteTypeIsReadAs4b)
{
    const int32_t unit = fileOf(blockedFile({3, 2, 1}));
    int32_t count = 0;
    rhmd1h(unit, "ONE ", count, errmes);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(next(unit), "TWO ");  // after the array's third blocked record
    rhmd1h(unit, "TWO ", count, errmes);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(next(unit), "EOF");
    EXPECT_TRUE(errmes.ok());
}

TEST_F(SizeByWriteType, FailuresNameTheHeaderBeforeTheTrace)
{
    struct FailureCase {
        const char* what;
        Bytes file;
        std::string header;
        std::string status;
    };
    const std::vector<FailureCase> cases = {
        {"absent header", blockedFile({1}), "NONE", "E-Header not found"},
        {"write type neither ha nor 4b", unknownWriteType(), "ONE ", "E-Unexpected WriteType:zz"},
        {"blocked counts that do not run down", blockedFile({3, 2, 2}), "ONE ", "E--TYPE: 2  POSITION: 140"},
        {"file ending inside the array",
         framed({Fields().text("ONE ").bytes(), Fields().text("    ").i32(3).i32(10).i32(0).bytes()}), "ONE ",
         "E--END OF FILE DURING READ"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t unit = fileOf(c.file);
        errmes.clear();
        int32_t count = 0;
        rhmd1h(unit, c.header, count, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        const std::string out = output();
        const std::string named = " Header is " + c.header + "\n";
        const std::size_t at = out.rfind(named);
        ASSERT_NE(at, std::string::npos);
        const std::size_t next = at + named.size();
        EXPECT_EQ(out.substr(next, out.find('\n', next) - next), "   (ERROR RETURN FROM ROUTINE: RHMD1H)");
        closeFile(unit);
    }
}

}  // namespace

}  // namespace rhmd1h_test
