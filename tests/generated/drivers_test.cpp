// The three drivers with the recording executors: the calls each makes on each kind of
// pass and in which order, the coefficients allocated and the subset maps placed, the log
// lines of the formulas, and how a failure or a warning at any call ends or leaves them.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "generated/generated_fixture.h"

namespace drivers_test {

namespace {

using vaskfixture::Call;

// The sizes of the allocation groups in the order of the set-up driver.
const std::vector<int32_t> kGroupSizes = {70, 4, 13, 1, 23, 225, 48, 114, 3};

// The calls as one line: allocation runs as "A<count>", SET statements "T<set>", SUBSET
// statements "S<subset>", pool growth "P", READ/WRITE/DISPLAY "R", log lines "L", in order.
std::string shape(const std::vector<Call>& calls)
{
    std::string out;
    int32_t run = 0;
    // Writes the pending allocation count and resets it; a count of zero writes nothing. Three
    // allocations followed by SET statement 4 come out as "A3 T4 ".
    auto flush = [&] {
        if (run > 0) out += "A" + std::to_string(run) + " ";
        run = 0;
    };
    for (const Call& c : calls) {
        // Allocations are only counted here, so a run stays open until a call of another kind
        // closes it.
        if (c.kind == "ssal1c") {
            ++run;
            continue;
        }
        flush();
        if (c.kind == "yqst") out += "T" + std::to_string(c.number) + " ";
        if (c.kind == "yqniss") out += "S" + std::to_string(c.number) + " ";
        if (c.kind == "yqincp") out += "P ";
        if (c.kind == "yqscrs") out += "R ";
        if (c.kind == "zkto1") out += "L ";
    }
    // Without this last flush, allocations that end the call list would be missing from the line.
    flush();
    return out;
}

// How often `line` stands in `text`.
int32_t occurrences(const std::string& text, const std::string& line)
{
    int32_t n = 0;
    // The search resumes one character after the start of each match, so overlapping matches count
    // too: "aa" stands twice in "aaa".
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int k = 0; k < n; ++k) out += s;
    return out;
}

// The allocation runs add up to 70 + 4 + 13 + 1 + 23 + 225 + 48 + 114 + 3 = 501. The 16 T, 16 S
// and 18 R entries are the 50 statements consumed. Each P stands directly before the S whose map
// it makes room for.
const std::string kPreliminaryShape =
    "A70 T1 A4 T2 P S1 T3 P S2 T4 A13 T5 P S3 T6 P S4 T7 T8 P S5 P S6 T9 T10 A1 T11 T12 A23 T13 A225 P S7 P S8 P S9 "
    "T14 A48 T15 A114 P S10 T16 A3 P S11 P S12 P S13 P S14 P S15 P S16 " + repeat("R ", 18);
// The same 50 statements in the same order as on the preliminary pass, with every A and P entry
// gone.
const std::string kLaterShape = "T1 T2 S1 T3 S2 T4 T5 S3 T6 S4 T7 T8 S5 S6 T9 T10 T11 T12 T13 S7 S8 S9 T14 T15 S10 T16 "
                                "S11 S12 S13 S14 S15 S16 " + repeat("R ", 18);

// Runs the set-up driver on the context and tables of the base fixture, so a test prepares its
// state first and then calls runSetup.
class SetupDriver : public GeneratedTest {
protected:
    Status runSetup()
    {
        Status s;
        opening::m00001(ctx, s);
        return s;
    }
    // Coefficient numbers in the order of the calls, with duplicates kept so that a test can
    // detect a second allocation. A call that failed is listed as well.
    std::vector<int32_t> allocated() const
    {
        std::vector<int32_t> c;
        for (const Call& call : run.calls) {
            if (call.kind == "ssal1c") c.push_back(call.number);
        }
        return c;
    }
};

TEST_F(SetupDriver, PreliminaryPassAllocatesInGroupsAndPlacesEveryMapInTableOrder)
{
    // A nonzero start shows that the driver places maps relative to NSSMP: the first one must
    // begin at word 6.
    NSSMP = 5;
    // The temporary Status lives until the end of this full expression, so the reference is valid
    // for the whole call; its outcome is not looked at.
    zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "d", 5, *std::make_unique<Status>());
    ctx.PRELIM = true;
    const Status s = runSetup();
    ASSERT_TRUE(s.ok()) << s.str() << output();
    EXPECT_EQ(shape(run.calls), kPreliminaryShape);
    EXPECT_EQ(run.consumed(), 50u);
    EXPECT_TRUE(std::all_of(run.calls.begin(), run.calls.end(), [](const Call& call) { return call.pass == "p"; }));
    // 501 allocations, one per coefficient but 258, 59 first and 49 last, each made.
    const std::vector<int32_t> c = allocated();
    ASSERT_EQ(c.size(), 501u);
    EXPECT_EQ(c.front(), 59);
    EXPECT_EQ(c.back(), 49);
    std::vector<int32_t> sorted = c;
    std::sort(sorted.begin(), sorted.end());
    // Equal numbers become neighbours once sorted, so finding no adjacent pair means that no
    // coefficient was requested twice.
    EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
    EXPECT_EQ(std::count(c.begin(), c.end(), 258), 0);
    // A coefficient may live in either the real or the integer store, so both are asked; number
    // 258 must be in neither.
    for (int32_t k = 1; k <= 502; ++k) EXPECT_EQ(vask_c1::reals[k].allocated() || vask_c1::integers[k].allocated(), k != 258) << k;
    // The maps lie one after the other from NSSMP + 1 on, in table order; each request
    // to the pool is the advanced NSSMP.
    const int32_t order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    int32_t next = 6;
    std::vector<int32_t> requests;
    for (int32_t sub : order) {
        EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst(sub), next) << "subset " << sub;
        next += vaskfixture::setSize(vaskfixture::subsetShape(sub).small);
        // The request names the last word of the map, not its length. A first map of 4 words would
        // start at 6, move next to 10 and ask for 9.
        requests.push_back(next - 1);
    }
    EXPECT_EQ(NSSMP, next - 1);
    std::vector<int32_t> asked;
    for (const Call& call : run.calls) {
        if (call.kind == "yqincp") asked.push_back(call.number);
    }
    EXPECT_EQ(asked, requests);
    // Reads every map back from the pool, element q at the subset's start plus q, to show that the
    // contents as well as the starts are right.
    for (int32_t sub = 1; sub <= 16; ++sub) {
        const std::vector<int32_t> map = vaskfixture::subsetMap(sub);
        for (std::size_t q = 0; q < map.size(); ++q) EXPECT_EQ(modelTables.pass.coefficients.zvinc6.ssmp(modelTables.pass.layout.zvinc5.ssmpst(sub) + static_cast<int32_t>(q)), map[q]);
    }
}

// Each coefficient is allocated directly after the SET statement of the last-formed of its
// sets (sets are formed in number order), one over no set before any SET statement.
TEST_F(SetupDriver, EachCoefficientIsAllocatedRightAfterItsLastSetIsFormed)
{
    ctx.PRELIM = true;
    ASSERT_TRUE(runSetup().ok());
    // An empty set list alone does not mark a coefficient as a scalar. Those named here are
    // expected before any SET statement; others with an empty list are skipped below.
    const std::vector<int32_t> scalars = {59, 61, 63, 65, 67, 73, 75, 78, 80, 82, 86, 94, 95, 96, 97, 98, 99, 100, 101, 103, 104, 112};
    // Stays 0 until the first SET statement, which is the value expected of a scalar.
    int32_t lastSet = 0;
    int32_t checked = 0;
    for (const Call& call : run.calls) {
        if (call.kind == "yqst") lastSet = call.number;
        if (call.kind != "ssal1c" || call.number > 135) continue;
        const std::vector<int32_t> sets = vaskfixture::coefficientSets(call.number);
        const bool scalar = std::find(scalars.begin(), scalars.end(), call.number) != scalars.end();
        if (sets.empty() && !scalar) continue;
        // As sets are formed in number order, the highest number is the last one needed: a
        // coefficient over sets 1 and 13 must follow SET statement 13.
        EXPECT_EQ(lastSet, sets.empty() ? 0 : *std::max_element(sets.begin(), sets.end())) << "coefficient " << call.number;
        ++checked;
    }
    EXPECT_EQ(checked, 134);  // every coefficient up to 135 but TINY, of one value
}

TEST_F(SetupDriver, OtherPassesOnlyConsumeTheirFiftyStatements)
{
    ctx.PRELIM = true;
    ASSERT_TRUE(runSetup().ok());
    // A copy, because the later passes work on the same table and could change it in place.
    const std::vector<int32_t> starts(modelTables.pass.layout.zvinc5.ssmpst.begin(), modelTables.pass.layout.zvinc5.ssmpst.end());
    const int32_t words = NSSMP;
    for (bool postsimPass2 : {false, true}) {
        // Renews the statements and the recorded calls, while the layout left by the preliminary
        // pass stays and is compared below.
        freshRun(vaskfixture::setupRecords());
        ctx.PRELIM = false;
        ctx.POSTSIMPASS2 = postsimPass2;
        ASSERT_TRUE(runSetup().ok());
        EXPECT_EQ(shape(run.calls), kLaterShape);
        const std::string pass = postsimPass2 ? "2" : "-";
        EXPECT_TRUE(std::all_of(run.calls.begin(), run.calls.end(), [&](const Call& call) { return call.pass == pass; }));
        EXPECT_EQ(run.count("yqst"), 16);
        EXPECT_EQ(run.count("yqniss"), 16);
        EXPECT_EQ(run.count("yqscrs"), 18);
        EXPECT_EQ(run.consumed(), 50u);
        EXPECT_EQ(NSSMP, words);
        EXPECT_TRUE(std::equal(starts.begin(), starts.end(), modelTables.pass.layout.zvinc5.ssmpst.begin()));
    }
}

TEST_F(SetupDriver, PostSimulationSubsetsArePlacedOnPostSimulationPassTwoOnly)
{
    modelTables.description.zvinc5.sspostsim(4) = "y";
    modelTables.description.zvinc5.sspostsim(12) = "y";
    // The preliminary pass must leave both marked subsets at the unset mark, while the unmarked
    // subset 5 gets its start.
    ctx.PRELIM = true;
    ASSERT_TRUE(runSetup().ok());
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst(4), kUnsetSubsetMark);
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst(12), kUnsetSubsetMark);
    const int32_t words = NSSMP;
    const int32_t start5 = modelTables.pass.layout.zvinc5.ssmpst(5);
    freshRun(vaskfixture::setupRecords());
    ctx.PRELIM = false;
    ctx.POSTSIMPASS2 = true;
    ASSERT_TRUE(runSetup().ok());
    EXPECT_EQ(run.count("ssal1c"), 0);
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst(4), words + 1);
    // Subset 4 takes the first free word and as many words as set 6 has elements, so subset 12
    // begins right behind it.
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst(12), words + 1 + vaskfixture::setSize(6));
    EXPECT_EQ(NSSMP, words + vaskfixture::setSize(6) + vaskfixture::setSize(2));
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst(5), start5);
    EXPECT_EQ(run.count("yqincp"), 2);
}

TEST_F(SetupDriver, AnEmptySmallSetIsPlacedWithoutWordsAndAPlacedMapIsLeftAlone)
{
    run.sizes[8] = 0;                  // subset 6 maps set 8
    modelTables.pass.layout.zvinc5.ssmpst(1) = 1;             // subset 1 placed before
    // Three words count as used, so subset 2, the first one still to be placed, must start at word
    // 4.
    NSSMP = 3;
    zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "d", 3, *std::make_unique<Status>());
    ctx.PRELIM = true;
    ASSERT_TRUE(runSetup().ok()) << output();
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst(1), 1);
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst(2), 4);
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst(6), modelTables.pass.layout.zvinc5.ssmpst(5) + vaskfixture::setSize(7));
    // An empty map advances nothing, so subsets 6 and 7 share one start.
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst(7), modelTables.pass.layout.zvinc5.ssmpst(6));
    std::vector<int32_t> asked;
    for (const Call& call : run.calls) {
        if (call.kind == "yqincp") asked.push_back(call.number);
    }
    ASSERT_EQ(asked.size(), 15u);  // none for subset 1
    // With subset 1 asking for nothing, entry k belongs to subset k + 2, so entry 4 is that of
    // subset 6.
    EXPECT_EQ(asked[4], modelTables.pass.layout.zvinc5.ssmpst(6));  // the empty map asks for one word at its start
    // The SUBSET statement of the map placed before is still read, once; only its placing is left
    // out.
    EXPECT_EQ(std::count(run.calls.begin(), run.calls.end(), Call{"yqniss", 1, "", "p"}), 1);
}

// A failure at any call ends the driver there with its trace line; a warning does not.
TEST_F(SetupDriver, AFailureStopsAtItsCallAndAWarningGoesOn)
{
    struct Case {
        const char* kind;
        int32_t number;
        const char* status;
        Call last;              // the last call made
        int32_t allocatedCount;  // coefficients allocated at the end
    };
    // The counts follow from the group sizes: 74 = 70 + 4, 87 = 74 + 13, and 336 is the sum of the
    // first six groups, so coefficient 1 opens the seventh. For yqincp the number is the pool size
    // asked for, not a subset.
    const Case cases[] = {
        {"ssal1c", 59, "E-Insufficient memory", {"ssal1c", 59}, 0},
        {"ssal1c", 1, "E-Insufficient memory", {"ssal1c", 1}, 336},
        {"yqincp", 3, "E-curval/DSSMP problem", {"yqincp", 3}, 74},
        {"yqst", 5, "E-Expected ST", {"yqst", 5}, 87},
        {"yqniss", 16, "E-Unexpected N1", {"yqniss", 16}, 501},
        {"yqscrs", 18, "E-Unexpected IGTYPE", {"yqscrs", 18}, 501},
        {"yqst", 5, "W-Something to note", {"yqscrs", 18}, 501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.number) + " " + c.status);
        restart();
        run.inject(c.kind, c.number, c.status);
        ctx.PRELIM = true;
        const std::string trace = "(ERROR RETURN FROM ROUTINE: M00001)";
        // The output runs on from case to case, so only the increase in trace lines tells what
        // this case wrote.
        const int32_t before = occurrences(output(), trace);
        const Status s = runSetup();
        EXPECT_EQ(s.trimmedStr(), c.status);
        EXPECT_EQ(run.calls.back(), (Call{c.last.kind, c.last.number, "", "p"}));
        int32_t made = 0;
        // Each allocated coefficient adds one. The allocation that fails is not among them, hence
        // 0 when the very first call fails.
        for (int32_t k = 1; k <= 502; ++k) made += vask_c1::reals[k].allocated() || vask_c1::integers[k].allocated();
        EXPECT_EQ(made, c.allocatedCount);
        const bool failed = c.status[0] == 'E';
        EXPECT_EQ(occurrences(output(), trace) - before, failed ? 1 : 0);
    }
}

class FormulaDrivers : public GeneratedTest {
protected:
    // The formulas need allocated and filled coefficients, so a preliminary pass runs first; the
    // fresh run then drops its calls, leaving only those of the formula drivers to be checked.
    void SetUp() override
    {
        GeneratedTest::SetUp();
        preliminaryPass(vaskfixture::Data::random);
        freshRun(vaskfixture::readAndFormulaRecords());
        ctx.PRELIM = false;
    }
    std::vector<std::string> logLines() const
    {
        std::vector<std::string> lines;
        for (const Call& c : run.calls) {
            if (c.kind == "zkto1") lines.push_back(c.text);
        }
        return lines;
    }
    // Runs the second driver only if the first did not fail; a warning lets it go on with the same
    // status.
    Status both()
    {
        Status s;
        opening::m00002(ctx, s);
        if (!s.failed()) opening::m00003(ctx, s);
        return s;
    }
};

TEST_F(FormulaDrivers, LogALineForEachFormulaDueWhenTheLogSwitchIsOn)
{
    ctx.ECHO1 = 1;
    ASSERT_TRUE(both().ok()) << output();
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 80u);
    EXPECT_EQ(lines[0], " Formula for 'IMPORTS'");
    EXPECT_EQ(lines[29], " Formula for 'AGGOCT'");
    EXPECT_EQ(lines[30], " Formula for 'NATAGGOCT'");
    EXPECT_EQ(lines[79], " Formula for 'SM'");
    EXPECT_EQ(lines[3], lines[4]);    // PVAL1T twice
    EXPECT_EQ(lines[66], lines[67]);  // AGGTAX twice
    // m00002 logs 2 + 28 = 30 formulas around its 20 reads, and m00003 logs the other 50 without
    // reading, which makes 80 lines.
    EXPECT_EQ(shape(run.calls), repeat("R ", 5) + "L L " + repeat("R ", 15) + repeat("L ", 28) + repeat("L ", 50));
    EXPECT_EQ(run.consumed(), 20u);

    // Either case of the letter switches the formulas off, yet all 20 statements must still be
    // read.
    for (const char letter : {'n', 'N'}) {
        freshRun(vaskfixture::readAndFormulaRecords());
        setLetters(letter);
        ASSERT_TRUE(both().ok());
        EXPECT_TRUE(logLines().empty());
        EXPECT_EQ(run.count("yqscrs"), 20);
    }
    // Turns the formulas on again, so that the empty log below can come only from the log switch.
    setLetters('y');
    ctx.ECHO1 = 0;
    freshRun(vaskfixture::readAndFormulaRecords());
    ASSERT_TRUE(both().ok());
    EXPECT_TRUE(logLines().empty());
}

TEST_F(FormulaDrivers, AFailureEndsTheDriverAtItsPosition)
{
    // NaN serves as a marker: a formula that ran would overwrite it, so finding it afterwards
    // shows that nothing was computed.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fifth statement of m00002: no formula runs.
    std::fill(vask_c1::reals[23].begin(), vask_c1::reals[23].end(), nan);
    // The 18 reads of the set-up driver come first in this list, so index 18 + 4 = 22 is the fifth
    // read of m00002.
    run.inject("yqscrs", vaskfixture::readCoefficients()[22], "E-Unexpected IGTYPE");
    Status s;
    opening::m00002(ctx, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected IGTYPE");
    EXPECT_EQ(run.consumed(), 5u);
    EXPECT_TRUE(std::isnan(vask_c1::reals[23].data()[0]));
    EXPECT_NE(output().rfind("(ERROR RETURN FROM ROUTINE: M00002)"), std::string::npos);

    // The log line of IMPORTS fails: IMPORTS is not computed.
    freshRun(vaskfixture::readAndFormulaRecords());
    run.inject("zkto1", 0, "E-Unit not connected");
    ctx.ECHO1 = 1;
    // The status still holds the error of the step before and must be emptied before it is used
    // again.
    s.clear();
    opening::m00002(ctx, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unit not connected");
    EXPECT_TRUE(std::isnan(vask_c1::reals[23].data()[0]));

    // A zero denominator in SX ends m00003 before SM.
    freshRun(vaskfixture::readAndFormulaRecords());
    ctx.ECHO1 = 0;
    std::fill(vask_c1::reals[114].begin(), vask_c1::reals[114].end(), nan);
    std::fill(vask_c1::reals[106].begin(), vask_c1::reals[106].end(), 0.0f);
    // All formulas are switched off and then only groups 270 and 271 on, so no earlier formula can
    // refill the zeroed denominator or fail first.
    setLetters('n');
    modelTables.pass.marks.doig(270) = "y";
    modelTables.pass.marks.doig(271) = "y";
    s.clear();
    opening::m00003(ctx, s);
    EXPECT_EQ(s.trimmedStr(), "E-Division by zero");
    EXPECT_TRUE(std::isnan(vask_c1::reals[114].data()[0]));
    const std::string out = output();
    // The inner routine writes its trace line before the driver does. Searching from the end picks
    // the latest lines, as the output also holds those of the steps above.
    EXPECT_LT(out.rfind("(ERROR RETURN FROM ROUTINE: S00079)"), out.rfind("(ERROR RETURN FROM ROUTINE: M00003)"));
    // Floating-point exception flags stay raised until cleared, so those set here would otherwise
    // still be seen by later code in the same thread.
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST_F(FormulaDrivers, AGroupBeyondTheGroupTableIsRefused)
{
    Status s;
    modelTables.pass.marks.doig.resize(1, 200);  // m00003's groups reach 271
    opening::m00003(ctx, s);
    EXPECT_EQ(s.trimmedStr(), "E-Statement group beyond the group table");
}

}  // namespace

}  // namespace drivers_test
