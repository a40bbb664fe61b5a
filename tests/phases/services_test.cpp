// The main program's services to other subsystems: a coefficient or an update array copied
// into the tail of a caller's vector, and the post-simulation letters of the model tables.
#include <functional>
#include <numeric>
#include <vector>

#include "phases/services.h"
#include "generated/stores/coefnames.h"
#include "generated/stores/updatenames.h"
#include "model/store_fixture.h"

namespace services_test {

namespace {

using ServicesTest = StoreTest;

// The copied values count up from 1 or are 42, so a negative number can only mean that a position
// was left alone.
constexpr float kUntouched = -7.0f;

// A coefficient goes in at a start position counted from 1, and the places before and after it
// keep what the caller had there.
TEST_F(ServicesTest, CoefficientFillsTheCallersVectorFromTheStartPosition)
{
    sizeSets(5);  // coefficient 258 has five values, 136 is integer
    Status s;
    // Both coefficients are set up through ssal1c after the sets have their sizes and before the
    // test writes its own values into them.
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 258, MMNST(), SSZ(), coefficientFill, s);
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 136, MMNST(), SSZ(), coefficientFill, s);
    std::iota(vask_c1::C00258.begin(), vask_c1::C00258.end(), 1.0f);
    vask_c1::C00136.flat(1) = 42;
    // The front, the middle and the last start that still fits: five values from position 6 end at
    // 6 + 5 - 1 = 10, the vector's length.
    for (int32_t start : {1, 4, 6}) {
        std::vector<float> r(10, kUntouched);
        std::vector<int32_t> i(3, 0);
        yqctri(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 258, {10, vecView(r.data(), 10), start}, {3, vecView(i.data(), 3), 3}, s);
        ASSERT_FALSE(s.failed()) << start;
        for (int32_t p = 1; p <= 10; ++p) {
            // With start 4, positions 4 to 8 are filled: p = 4 expects 1, p = 8 expects 5, and
            // positions 3 and 9 still hold the mark.
            const bool filled = p >= start && p < start + 5;
            EXPECT_EQ(r[static_cast<std::size_t>(p - 1)], filled ? static_cast<float>(p - start + 1) : kUntouched)
                << start << " " << p;
        }
        // A real coefficient must leave the integer vector alone, although one is handed over with
        // it.
        EXPECT_EQ(i, (std::vector<int32_t>{0, 0, 0}));
    }
    // An integer coefficient goes to the integer vector at its own start position.
    std::vector<float> r(2, kUntouched);
    std::vector<int32_t> i(3, 0);
    // The two vectors have different starts, 1 for the reals and 2 for the integers, so 42 in the
    // second place shows which of them was used.
    yqctri(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 136, {2, vecView(r.data(), 2), 1}, {3, vecView(i.data(), 3), 2}, s);
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(i, (std::vector<int32_t>{0, 42, 0}));
    EXPECT_EQ(r, std::vector<float>(2, kUntouched));
}

// A refused copy must do three things: set its message in the status, name the routine on the
// terminal, and leave the vector as it was.
TEST_F(ServicesTest, CopyThatDoesNotFitOrNamesNoArrayIsRefusedWithTheTrace)
{
    sizeSets(5);
    Status s;
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 258, MMNST(), SSZ(), coefficientFill, s);
    vask_u3::ssaluc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), s);  // U00272 has 33 values
    ASSERT_FALSE(s.failed());
    // The copies below hold this vector and the integer one by reference, so both must outlive the
    // table of cases.
    std::vector<float> v(40, kUntouched);
    std::vector<int32_t> i(1, 0);
    struct Case {
        const char* what;
        std::function<void(Status&)> copy;
        const char* message;
        const char* trace;
    };
    // The sizes sit just past the limits: start 5 of 8 leaves four places for five values, start 9
    // of 8 leaves none, and start 9 of 40 leaves 32 places for 33.
    const std::vector<Case> cases = {
        {"room for four of five", [&](Status& e) { yqctri(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 258, {8, vecView(v.data(), 8), 5}, {1,
                                                           vecView(i.data(), 1), 1}, e); },
         "E-Parameter value problem", "YQCTRI"},
        {"start beyond the vector", [&](Status& e) { yqctri(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 258, {8, vecView(v.data(), 8), 9}, {1,
                                                             vecView(i.data(), 1), 1}, e); },
         "E-Parameter value problem", "YQCTRI"},
        {"unknown coefficient", [&](Status& e) { yqctri(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 503, {8, vecView(v.data(), 8), 1}, {1,
                                                         vecView(i.data(), 1), 1}, e); },
         "E-Unexpected CSNO", "YQCTRI"},
        {"update: room for 32 of 33", [&](Status& e) { yqutv(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 272, 40, vecView(v.data(), 40), 9, e); },
         "E-Parameter value problem", "YQUTV"},
        {"coefficient without updates", [&](Status& e) { yqutv(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 23, 40, vecView(v.data(), 40), 1, e); },
         "E-Unexpected CSNO", "YQUTV"},
    };
    for (const Case& c : cases) {
        // Each case gets a new status, so a message left by an earlier refusal cannot pass for
        // this one's.
        Status e;
        c.copy(e);
        EXPECT_EQ(e.trimmedStr(), c.message) << c.what;
        EXPECT_NE(terminal.text().find(std::string("(ERROR RETURN FROM ROUTINE: ") + c.trace + ")"),
                  std::string::npos)
            << c.what;
        // All forty places are compared even when the copy was told of only eight, so a write
        // beyond the stated length shows too.
        EXPECT_EQ(v, std::vector<float>(40, kUntouched)) << c.what;
    }
}

// The exact fit beside the refusal above: 33 values from position 8 end at 8 + 33 - 1 = 40, so
// position 8 holds 1 and position 40 holds 33.
TEST_F(ServicesTest, UpdateArrayFillsTheTailOfTheVector)
{
    sizeSets(5);
    Status s;
    vask_u3::ssaluc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), s);
    std::iota(vask_u1::U00272.begin(), vask_u1::U00272.end(), 1.0f);
    std::vector<float> v(40, kUntouched);
    yqutv(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 272, 40, vecView(v.data(), 40), 8, s);
    EXPECT_FALSE(s.failed());
    for (int32_t p = 1; p <= 40; ++p)
        EXPECT_EQ(v[static_cast<std::size_t>(p - 1)], p >= 8 ? static_cast<float>(p - 7) : kUntouched) << p;
}

TEST_F(ServicesTest, PostSimulationLettersComeFromTheTablesAndNoItemIsNo)
{
    // Pairs a lookup with the table it must read, so a lookup that went to another table would be
    // caught.
    struct Lookup {
        void (*letterOf)(const ModelDescription&, int32_t, TextRef);
        TextArray* table;
    };
    for (const Lookup& l : {Lookup{tbsstp, &modelTables.description.zvinc5.stpostsim}, Lookup{tbsssp, &modelTables.description.zvinc5.sspostsim},
                           Lookup{tbscsp, &modelTables.description.zvinc1.cspostsim}}) {
        l.table->resize(1, 2);
        (*l.table)(1) = "n";
        (*l.table)(2) = "y";
        // Entries 1 and 2 hold different letters, so reading the wrong one shows. Numbers 0 and -3
        // have no entry and must give "n".
        for (const auto& [n, expected] : std::vector<std::pair<int32_t, const char*>>{{2, "y"}, {1, "n"}, {0, "n"},
                                                                                       {-3, "n"}}) {
            // Starts as neither letter, so a lookup that writes nothing fails.
            FText<1> letter("?");
            l.letterOf(modelTables.description, n, letter);
            EXPECT_EQ(letter.str(), expected) << n;
        }
    }
}

}  // namespace

}  // namespace services_test
