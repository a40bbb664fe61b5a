// Levels results on the Solution file: the "ha" arrays, the "4b" sections with STLV built
// by hand from the record layout, the selection letters and the refusals.
#include <string>
#include <vector>

#include "harray/modelrecords.h"
#include "harray_fixture.h"

namespace wrlsl4_test {

namespace {

// Three variables: 2 components with levels, 2 without, 1 with; the condensed components
// are both of the first, the second of the second and none of the third.
struct Levels {
    std::string marks = "yny";
    std::vector<int32_t> perVariable{2, 2, 1};
    std::vector<float> components{0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    std::vector<float> pre{10.0f, 20.0f, 30.0f};
    std::vector<float> post{11.0f, 22.0f, 33.0f};
    std::vector<int32_t> condensedCounts{2, 1, 0};
    std::vector<int32_t> condensedList{2};
};

// A blocked record of one run: tag, records to come, total, count, the values.
Bytes blocked(const std::vector<int32_t>& ints, const std::vector<float>& reals = {})
{
    Fields f;
    const int32_t n = static_cast<int32_t>(ints.size() + reals.size());
    f.text("    ").i32(1).i32(n).i32(n);
    for (int32_t v : ints) f.i32(v);
    for (float v : reals) f.f32(v);
    return f.bytes();
}

}  // namespace

class LevelsResults : public HarrayTest {
protected:
    void write(TextView writeType, char which)
    {
        const int32_t unit = newFile("sol.sl4");
        wrlsl4(unit, writeType, which, 3, TextView(l.marks), 5, 5, vecView(l.components.data(), 5), 3, 3,
               vecView(l.pre.data(), 3), vecView(l.post.data(), 3), vecView(l.perVariable.data(), 3), condensed, 5,
               cndwk, errmes);
        records = recordsOf(unit, "sol.sl4");
    }
    // The CND Work file, written by the system's pointer-and-list writer.
    void writeCndWork()
    {
        const int32_t unit = newFile("sol.cdk");
        Status s;
        wrptr(unit, "CMND", "ha", "condensed components", 3, 3, vecView(l.condensedCounts.data(), 3), 1, 1,
              vecView(l.condensedList.data(), 1), s);
        ASSERT_FALSE(s.failed()) << s.str();
        unitio::close(unit, true);
        cndwk.name = TextView(file("sol.cdk"));
    }
    std::vector<std::string> headers() const
    {
        std::vector<std::string> h;
        for (const Bytes& r : records) {
            if (r.size() == 4 || textAt(r, 0, 4) != "    ") h.push_back(textAt(r, 0, 4));
        }
        return h;
    }

    Levels l;
    int32_t condensed = 1;
    CndwkRecord cndwk;  // the CND Work file the levels are written with
    std::vector<Bytes> records;
};

TEST_F(LevelsResults, HaFormWritesTheFourArrays)
{
    write("ha", 'A');
    ASSERT_FALSE(errmes.failed()) << errmes.str();
    EXPECT_EQ(headers(), (std::vector<std::string>{"LV61", "LVOK", "LEVB", "LEVA"}));
    // LV61: a "2I" array of 0 rows and 0 columns with one data record.
    ASSERT_GE(records.size(), 4u);
    EXPECT_EQ(textAt(records[1], 4, 2), "2I");
    EXPECT_EQ(textAt(records[1], 10, 70), "No data here. Just a marker on the file." + std::string(30, ' '));
    EXPECT_EQ(intsAt(records[1], 80, 3), (std::vector<int32_t>{2, 0, 0}));
    EXPECT_EQ(textAt(records[3], 0, 4), "LVOK");
    EXPECT_EQ(textAt(records[4], 10, 70),
              "VCLVC1(NUMBVC) - which var [header VARS] have levels results available");
    // LEVA keeps its long name without the closing parenthesis.
    EXPECT_EQ(textAt(records[records.size() - 2], 10, 70),
              "Post-sim levels results for all levels variables (cond+backs, inc exog");
}

TEST_F(LevelsResults, LettersSelectWhatIsWritten)
{
    struct Case {
        std::string writeType;
        char which;
        std::vector<std::string> headers;
    };
    for (const Case& c : {Case{"ha", 'L', {}}, Case{"ha", 'v', {"LVOK"}}, Case{"ha", 'b', {"LEVB"}},
                          Case{"4b", 'L', {"LINS"}}, Case{"4b", 'a', {"LEVA"}}}) {
        SCOPED_TRACE(c.writeType + " " + c.which);
        errmes.clear();
        write(TextView(c.writeType), c.which);
        EXPECT_FALSE(errmes.failed()) << errmes.str();
        EXPECT_EQ(headers(), c.headers);
    }
}

TEST_F(LevelsResults, FourBFormWithTheCondensedLevels)
{
    writeCndWork();
    write("4b", 'A');
    ASSERT_FALSE(errmes.failed()) << errmes.str();
    // LV61 alone, LVOK, LINS, LEVB, LEVA, each header with one blocked record.
    ASSERT_GE(records.size(), 10u);
    EXPECT_EQ(records[0], Fields().text("LV61").bytes());
    EXPECT_EQ(records[2], Fields().text("    ").i32(1).i32(3).i32(3).text("yny").bytes());
    EXPECT_EQ(records[4], blocked({}, l.components));

    std::vector<Bytes> stlv{Fields().text("STLV").bytes(), Fields().text("    ").i32(3).bytes(),
                            Fields().text("    ").i32(3).bytes()};
    const std::vector<std::string> descriptions{"Original (that is, pre-simulation) levels values",
                                                "Final (that is, post-simulation) levels values",
                                                "Changes in levels values"};
    const std::vector<std::vector<float>> values{{10.0f, 20.0f, 1.0E10f}, {11.0f, 22.0f, 1.0E10f}, {1.0f, 2.0f, 1.0E10f}};
    for (int32_t k = 1; k <= 3; ++k) {
        std::string description = descriptions[static_cast<std::size_t>(k - 1)];
        description.resize(77, ' ');
        stlv.push_back(Fields().text("    ").i32(0).i32(k).bytes());
        stlv.push_back(Fields().text("    ").text(description).bytes());
        stlv.push_back(blocked(l.condensedCounts));
        stlv.push_back(blocked(l.condensedList));
        stlv.push_back(blocked({}, values[static_cast<std::size_t>(k - 1)]));
    }
    const std::vector<Bytes> tail(records.end() - static_cast<long>(stlv.size()), records.end());
    EXPECT_EQ(tail, stlv);
}

TEST_F(LevelsResults, Refusals)
{
    struct Case {
        std::string writeType;
        char which;
        int32_t condensed;
        bool cndWork;
        std::string status;
    };
    for (const Case& c : {Case{"ha", 'x', 1, true, "E-Unexpected WhichToWrite:x"},
                          Case{"hb", 'A', 1, true, "E-Unexpected WriteType:hb"},
                          Case{"4b", 'A', 1, false, "E-Unable to open CND Work file"},
                          Case{"4b", 'A', 2, true, "E-TCNLST problem"}}) {
        SCOPED_TRACE(c.status);
        errmes.clear();
        cndwk.name = "missing.cdk";
        if (c.cndWork) writeCndWork();
        condensed = c.condensed;
        write(TextView(c.writeType), c.which);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
    }
    // What was written before the failure stays: the four sections before STLV.
    EXPECT_EQ(headers(), (std::vector<std::string>{"LV61", "LVOK", "LINS", "LEVB", "LEVA"}));
}

}  // namespace wrlsl4_test
