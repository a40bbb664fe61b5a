// The books of the accuracy summaries: combined codes and accuracy records across
// subintervals, the layout of a summary and the lines kept for the Solution file, the
// texts naming components, and the summary arrays written under "ACSV" and "ACSD".
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/runflags.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "simulation/model_fixture.h"

namespace accuracysummary_test {

namespace {

class AccuracySummary : public SmallModel {};

TEST_F(AccuracySummary, CodesCombineAcrossSubintervals)
{
    struct Case {
        int32_t previous, code, combined;
    };
    // The result is not simply the larger or the smaller code: 3 with 5 gives 7 and 9 with 4 gives
    // 8, which are neither of the two, while 10 with 9 gives 9 and 12 with 16 gives 16.
    for (const Case& c : {Case{3, 5, 7}, Case{5, 4, 7}, Case{6, 3, 8}, Case{9, 4, 8}, Case{2, 15, 8}, Case{10, 9, 9},
                          Case{14, 10, 14}, Case{15, 9, 14}, Case{14, 15, 14}, Case{12, 16, 16}, Case{6, 5, 6},
                          Case{18, 3, 18}, Case{11, 11, 11}}) {
        EXPECT_EQ(combinedCode(c.previous, c.code), c.combined) << c.previous << "+" << c.code;
    }
}

// Characters 1 and 2 hold the previous and the accumulated a, 3 and 4 the same for l, 5 and 6 the
// same for the code. The accumulated accuracy is the smaller one: "556637" with code 16, a = 2, l
// = 3 moves 5, 6 and 7 to the previous places and stores 2, 3 and '@', giving "52637@".
TEST_F(AccuracySummary, TheAccuracyRecordKeepsThePreviousAndTheAccumulatedAccuracy)
{
    struct Case {
        std::string previous;  // blank: subinterval 1
        bool redo;
        int32_t code, a, l;
        std::string record;
    };
    // In subinterval 1 there is nothing before, so the previous accuracies are the maximum, 6, and
    // the previous code is the code itself. An a of -1 also leaves the accumulated place at 6, as
    // in "666655".
    for (const Case& c : {Case{"", false, 3, 5, 6, "656633"},
                          Case{"656633", false, 5, -1, 6, "556637"},  // no agreement for code 5: character 2 stays
                          Case{"653633", false, 5, -1, 6, "556637"},
                          Case{"556637", false, 16, 2, 3, "52637@"},  // 7 with 16 is 16, stored as '0' + 16
                          Case{"", false, 5, -1, 6, "666655"},
                          // The redo of a rejected subinterval whose attempt gave code 16, a = 2, l = 3:
                          // the record as it was before that attempt is combined with the redo.
                          Case{"52637@", true, 3, 6, 6, "556677"}}) {
        FText<6> record(TextView(c.previous));
        // For a redo the previous places are the starting point. "52637@" gives back 5, 6 and 7,
        // and with code 3, a = 6, l = 6 these become "556677".
        updateAccuracyRecord(record, c.previous.empty(), c.redo, 6, c.code, c.a, c.l);
        EXPECT_EQ(record.str(), c.record) << c.previous << " with code " << c.code;
    }
}

TEST_F(AccuracySummary, ASummaryLinesUpUnderItsHeadingAndIsKeptForTheSolutionFile)
{
    AccuracyTally t;
    t.clear(6);
    t.count[3] = 12, t.least[3] = 6;
    // A least of -1 stands for no agreement, and the line for this code then leaves the figures
    // column blank.
    t.count[5] = 2, t.least[5] = -1;
    t.count[16] = 1, t.least[16] = 2;
    // Indexed by the number of figures: 12 results are accurate to 6 figures and 1 to 2 figures.
    // The summary lists them in ascending order and leaves out the empty ones.
    t.figures[6] = 12, t.figures[2] = 1;
    t.levels[6] = 14, t.levels[3] = 1;
    TextArray labels(3, MMRES);
    yqwexs({"t", 0}, 6, false, true, t, labels, true, &zkaccsum, "v", errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // The call fills labels as well, indexed by code.
    EXPECT_EQ(labels(16).str(), "OC?");
    ASSERT_EQ(zkaccsum.VarAccSumType, '1');
    std::vector<std::string> kept;
    for (int32_t k = 1; k <= zkaccsum.VarAccSumLines; ++k) kept.push_back(zkaccsum.VarAccSumStrings(k).trimmedStr());
    const std::vector<std::string> expected = {
        "       SUMMARY OF CONVERGENCE RESULTS                  Number   Min Figs Agree",
        "       ------------------------------                  ------   --------------",
        "  XMA  Three extrapolations equal to machine accuracy      12         6",
        "  C0   Confidence that the result is zero                   2",
        "  OC?  Oscillating, but appears to be converging            1         2",
        "",
        "  1 results are judged accurate to 2 figures.",
        "  12 results are judged accurate to 6 figures.",
        "",
        " Above is for linearised variables.",
        " Below are for levels values of percent-change change results.",
        "",
        "  1 results are judged accurate to 3 figures.",
        "  14 results are judged accurate to 6 figures.",
    };
    EXPECT_EQ(kept, expected);
    // The count ends under "Number" and the least figures stand under "Figs".
    EXPECT_EQ(kept[0].find("Number") + 6, 61u);
    // Counted from 0, "Number" takes columns 55 to 60, so three characters from 58 end under its
    // last letter.
    EXPECT_EQ(kept[2].substr(58, 3), " 12");
    EXPECT_EQ(kept[0].substr(68, 4), "Figs");
    // Column 70 lies under the "g" of "Figs", which starts at 68.
    EXPECT_EQ(kept[2].substr(70, 1), "6");
    // The terminal shows the levels sentence as written, "and" included.
    EXPECT_NE(output().find("Below are for levels values of percent-change and change results."), std::string::npos);

    // A data summary kept, then the overall variable summary drops it.
    yqwexs({"t", 0}, 6, false, true, t, labels, true, &zkaccsum, "d", errmes);
    EXPECT_EQ(zkaccsum.DataAccSumType, '1');
    yqwexs({"t", 0}, 6, false, true, t, labels, true, &zkaccsum, "ov", errmes);
    EXPECT_EQ(zkaccsum.VarAccSumType, 'o');
    EXPECT_EQ(zkaccsum.DataAccSumLines, 0);
    EXPECT_EQ(zkaccsum.DataAccSumType, ' ');
    // An unknown kind of summary is refused with its letter in the message.
    yqwexs({"t", 0}, 6, false, false, t, labels, false, &zkaccsum, "x", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected FormAccSumType:x");
}

TEST_F(AccuracySummary, ComponentsAreNamedByTheirElements)
{
    struct Case {
        std::string kind;
        int32_t index, byComponent, cmpno;
        std::string text;
    };
    // Component 0 gives the name with its set, as in x(COM), and a positive one gives the element.
    // A scalar has no brackets. With byComponent 0 the element comes from the list of positions
    // instead: its first entry, 2, gives x(mfg).
    for (const Case& c : {Case{"vb", 1, 1, 0, "x(COM)"}, Case{"vb", 2, 1, 2, "y(mfg)"}, Case{"vc", 3, 1, 1, "s"},
                          Case{"va", 4, 1, 0, "V"}, Case{"vb", 1, 0, 0, "x(mfg)"}}) {
        FText<128> text;
        // Starts at -1, which no text can have as its length, so a length left unset would be
        // noticed.
        int32_t length = -1;
        yqcvac(modelTables.description, modelTables.pass.layout, TextView(c.kind), c.index, c.byComponent, c.cmpno,
               {2, 1, 1, 1, 1, 1, 1}, ",", false, text, length, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(text.sub(1, length).str(), c.text);
        EXPECT_EQ(length, static_cast<int32_t>(c.text.size()));
    }
    struct Fault {
        std::string kind;
        int32_t cmpno;
        std::string status;
    };
    // x has two components, so 3 is beyond the end, while a negative number gets a message of its
    // own.
    for (const Fault& f : {Fault{"vb", 3, "E-CMPNO out of range"}, Fault{"vb", -1, "E-Unexpected Cmpno"},
                           Fault{"zz", 1, "E-Unexpected CSVCTP:zz"}}) {
        // The fault before this one left its status in errmes.
        errmes.clear();
        FText<128> text;
        int32_t length = 0;
        yqcvac(modelTables.description, modelTables.pass.layout, TextView(f.kind), 1, 1, f.cmpno, {}, ",", false, text,
               length, errmes);
        EXPECT_EQ(errmes.trimmedStr(), f.status);
    }
    EXPECT_NE(output().find("ThisName=x, cmpno=3, ThisSize=2"), std::string::npos);
}

TEST_F(AccuracySummary, TheKeptLinesGoToTheSolutionFileAndCopyFromAnother)
{
    AccuracyTally t;
    t.clear(6);
    // least is not set here, yet the line checked below shows 6: clear(6) starts the least figures
    // at the maximum.
    t.count[3] = 2, t.figures[6] = 2, t.levels[6] = 2;
    TextArray labels(3, MMRES);
    // Comes before the summary is kept, and involves no file, so both units are 0.
    zkwiacs("i", 0, 0, zkaccsum, errmes);
    yqwexs({"t", 0}, 6, false, true, t, labels, true, &zkaccsum, "ov", errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // Opens an unformatted file on a new unit. A new file first gets its type record, "ha", ahead
    // of any arrays.
    const auto haFile = [&](const std::string& name, unitio::Disposition d) {
        const int32_t unit = newUnit();
        unitio::OpenOptions o;
        o.form = unitio::Form::Unformatted;
        o.disposition = d;
        EXPECT_EQ(unitio::open(unit, file(name), o), unitio::kOk);
        FText<2> type = "ha";
        if (d == unitio::Disposition::New) zkflwt("wr", unit, type, errmes);
        return unit;
    };
    const int32_t first = haFile("a.sl4", unitio::Disposition::New);
    zkwiacs("w", first, 0, zkaccsum, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const int32_t second = haFile("b.sl4", unitio::Disposition::New);
    // Writing left the first file at its end, and the copy has to read it from the start.
    unitio::rewind(first);
    zkwiacs("rw", second, first, zkaccsum, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // The copy must read back exactly like the file it was made from.
    for (int32_t unit : {first, second}) {
        TextArray lines(132, 40);
        int32_t n = 0, width = 0;
        FText<70> longName;
        unitio::rewind(unit);
        getcvn(unit, "ACSV", lines, 40, 1, n, width, longName, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(n, zkaccsum.VarAccSumLines);
        EXPECT_EQ(longName.trimmedStr(), "Overall Variable Accuracy Summary");
        EXPECT_EQ(lines(3).trimmedStr(), "  XMA  Three extrapolations equal to machine accuracy       2         6");
        // "Min Figs Agree" starts at column 64, counted from 0, and is 14 characters long, which
        // makes 78.
        EXPECT_EQ(width, 78);  // the heading, the longest line without trailing blanks
    }
    // An unknown action is refused with its letter in the message.
    zkwiacs("q", 0, 0, zkaccsum, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected ACTION:q");
}

}  // namespace

}  // namespace accuracysummary_test
