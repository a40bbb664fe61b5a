// The top of the Solution file, read back by the independent reader: every header in its
// order with its type and dimensions, the shocks and their start positions, the status
// letters, the CND Work file, and the calls that must write nothing or fail.
#include <string>
#include <vector>

#include "foundation/runflags.h"
#include "harray/modelrecords.h"
#include "results/results.h"
#include "support/habytes.h"
#include "support/hareader.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace solutiontop_test {

namespace {

// Variables: 1 "p1" condensed over REG (2 components: both exogenous, the second shocked
// by 5); 2 "x" omitted; 3 "y" backsolved over REG; 4 "q" condensed, no arguments,
// endogenous; 5 "w" substituted ('B').
class SolutionTop : public HarrayTest {
protected:
    void SetUp() override
    {
        HarrayTest::SetUp();
        // Every table is sized here before the lines below fill it. The sizes must cover the
        // counts set later: 5 variables, 3 argument places, 2 condensed and 3 condensed or
        // backsolved variables.
        zvinc1::allvc(modelTables, 5, errmes);
        zvinc1::allvcs(modelTables.description.zvinc1, 3, errmes);
        zvinc1::allcvc(modelTables, 2, errmes);
        zvinc1::allbvc(modelTables, 3, errmes);
        zvinc1::allbvs(modelTables, 3, errmes);
        zvinc5::allst(modelTables, "p", 1, errmes);
        zvinc5::allss(modelTables, "p", 0, errmes);
        zvinc3::allel(modelTables.pass.layout.zvinc3, "p", 2, errmes);
        zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "p", 1, errmes);
        zvinc5::allmli(modelTables.pass.closure, modelTables.pass.simulation, 5, errmes);
        zvinc5::allsh(modelTables.pass.closure, modelTables.pass.simulation, 2, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        Zvinc1Description& variables = modelTables.description.zvinc1;
        ClosureColumns& closure = modelTables.pass.closure;
        Zvinc5Layout& setLayout = modelTables.pass.layout.zvinc5;
        variables.NUMVC = 5;
        variables.NVCSTN = 3;
        const char* names[] = {"p1", "x", "y", "q", "w"};
        const char* status = "cobcB";
        const int32_t nind[] = {1, 0, 1, 0, 1};
        // Each start is the place in vcstn of the variable's first argument, a running sum of
        // nind: 1, then 2 after p1, still 2 after x, 3 after y. A variable without arguments
        // shares its start with the next one.
        const int32_t starts[] = {1, 2, 2, 3, 3};
        for (int v = 1; v <= 5; ++v) {
            variables.vcnam(v) = std::string(names[v - 1]);
            variables.vcstat(v) = std::string(1, status[v - 1]);
            variables.vctp(v) = v == 4 ? "c" : "p";
            variables.vclb(v) = "label of " + std::string(names[v - 1]);
            variables.vcnind(v) = nind[v - 1];
            variables.vcstnp(v) = starts[v - 1];
        }
        // All three arguments, one each of p1, y and w, range over set 1.
        for (int k = 1; k <= 3; ++k) variables.vcstn(k) = 1;
        variables.NUMCVC = 2;
        modelTables.pass.layout.zvinc1.cvcncp(1) = 2;
        modelTables.pass.layout.zvinc1.cvcncp(2) = 1;
        // For each condensed variable the exogenous and endogenous components add up to its
        // component count: 2 + 0 for p1 and 0 + 1 for q. shcomp counts the shocked ones among the
        // exogenous.
        closure.excmp(1) = 2;
        closure.endcmp(1) = 0;
        closure.shcomp(1) = 1;
        closure.excmp(2) = 0;
        closure.endcmp(2) = 1;
        closure.shcomp(2) = 0;
        variables.NUMBVC = 3;
        // This list runs over condensed and backsolved variables together in variable order: p1,
        // y, q. Arrays with three rows, such as ORND and SHCK, follow the same order.
        modelTables.pass.layout.zvinc1.bvcncp(1) = 2;
        modelTables.pass.layout.zvinc1.bvcncp(2) = 2;
        modelTables.pass.layout.zvinc1.bvcncp(3) = 1;
        // The shock list holds component numbers, so 2 is p1's second component, and shock(1) is
        // the value that belongs to that entry.
        closure.shlst(1) = 2;
        closure.shock(1) = 5.0f;
        setLayout.NUMST = 1;
        setLayout.stnm(1) = "REG";
        modelTables.description.zvinc5.stlb(1) = "regions";
        setLayout.ssz(1) = 2;
        setLayout.stelst(1) = "k";
        setLayout.elad(1) = 1;
        setLayout.sttp(1) = "n";
        modelTables.description.zvinc5.stpostsim(1) = "n";
        modelTables.pass.layout.zvinc3.stel(1) = "north";
        modelTables.pass.layout.zvinc3.stel(2) = "south";
        // The record and the run must name the same file, since the tests read the CND Work file
        // back under this name.
        cndwk.name = file("run.cnd");
        run.cndWorkFile = cndwk.name;
        zkscmf(true);
        // Stands in for the user's choice of components. It takes the default selection when the
        // letter is 'd' and otherwise every candidate, so no test waits for input.
        choices.choose = [](const ComponentChoice& c, VecView<int32_t> counts, VecView<int32_t> list, int32_t& length,
                            int32_t& chosen, Status&) {
            const bool defaults = c.defaultLetter == 'd';
            VecView<int32_t> from = defaults ? c.defaultCounts : c.candidateCounts;
            VecView<int32_t> fromList = defaults ? c.defaultList : c.candidateList;
            length = defaults ? c.defaultLength : c.candidateLength;
            chosen = 0;
            // One statement copies the count of each of the three variables and adds it to the
            // total in chosen.
            for (int v = 1; v <= 3; ++v) chosen += counts(v) = from(v);
            for (int k = 1; k <= length; ++k) list(k) = fromList(k);
        };
        choices.describe = [](TextArray& lines, int32_t& count, Status&) {
            // Two lines of 79 characters, which is where the 2x79 of VDSC comes from.
            lines.resize(79, 2);
            lines(1) = "A tariff cut";
            lines(2) = "in two regions";
            count = 2;
        };
        run.modelName = "VASK";
        run.identifier = "small";
    }
    hareader::File write(TextView action = "all")
    {
        // Each call opens run.sl4 as a new file, so the result holds only what this call wrote.
        // The unit is closed before reading, so that the reader sees the complete file.
        run.unit = openOn(file("run.sl4"), unitio::Disposition::New);
        // slnsel lives in the fixture and keeps its state from one write to the next. A test that
        // wants a second full top has to reset it.
        yqssim(action, false, modelTables.description, modelTables.pass, run, choices, slnsel, errmes);
        unitio::close(run.unit, true);
        return hareader::read(file("run.sl4"));
    }
    std::vector<std::string> forms(const hareader::File& f)
    {
        std::vector<std::string> out;
        // A header keeps its trailing blank, which is why "SSZ  2I 1x1" has two spaces in the
        // expected list.
        for (const hareader::Array& a : f.arrays) out.push_back(a.header + " " + a.form());
        return out;
    }

    ModelTables modelTables;
    SolutionChoices choices;
    SolutionTopRun run;
    SolutionSelections slnsel;
    CndwkRecord cndwk;  // the CND Work file the run names
};

TEST_F(SolutionTop, HeadersInOrderWithTheirTypesAndDimensions)
{
    const hareader::File f = write();
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    ASSERT_TRUE(f.ok()) << f.problems.front();
    const std::vector<std::string> expected{
        "VCNM 1C 5x15", "VCNI 2I 5x1", "VCSP 2I 5x1", "VCSN 2I 3x1", "VCS0 1C 5x1", "VCT0 1C 5x1", "VCL0 1C 5x80",
        "MODL 1C 3x60", "VDSC 1C 2x79", "VARS 1C 3x15", "VNCP 2I 3x1", "OREX 2I 3x1", "OREL 2I 0x1", "ORND 2I 3x1",
        "ORNL 2I 0x1", "UVAL 2R 1x1", "SHCK 2I 3x1", "SHCL 2I 1x1", "PSHK 2I 3x1", "SHOC 2R 1x1", "CINA 1C 1x2",
        "CMND 2I 3x1", "CMNL 2I 0x1", "STNM 1C 1x12", "SSZ  2I 1x1", "STLB 1C 1x80", "SIST 2I 1x1",
        "STIM 1C 1x6"};
    const std::vector<std::string> got = forms(f);
    // Needed before the iterators below: with fewer arrays than expected, begin() plus the
    // expected size would run past the end.
    ASSERT_GE(got.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(expected.size())), expected);
    const std::vector<std::string> last(got.end() - 4, got.end());
    EXPECT_EQ(last, (std::vector<std::string>{"VCNA 2I 3x1", "VCAR 2I 2x1", "VCLB 1C 3x80", "VCST 1C 3x1"}));
    // The substituted variable w has status 'B' in the tables but is written as 's'.
    EXPECT_EQ(f.find("VCS0")->strings, (std::vector<std::string>{"c", "o", "b", "c", "s"}));
    // Start positions in the shock values: p1's begin at 1, and 0 marks a variable without shocks.
    EXPECT_EQ(f.find("PSHK")->ints, (std::vector<int32_t>{1, 0, 0}));
    EXPECT_EQ(f.find("SHOC")->reals, std::vector<float>{5.0f});
    EXPECT_EQ(f.find("SHCK")->ints, (std::vector<int32_t>{1, 0, 0}));
    EXPECT_EQ(f.find("SHCL")->ints, std::vector<int32_t>{2});
    EXPECT_EQ(f.find("CINA")->strings, std::vector<std::string>{"yn"});
    // Endogenous components of p1, y and q: both of p1's are exogenous, y has 2 and q has 1.
    EXPECT_EQ(f.find("ORND")->ints, (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(f.find("CMND")->ints, f.find("ORND")->ints);  // no statement: every endogenous component
    EXPECT_EQ(f.find("VDSC")->strings.at(1).substr(0, 14), "in two regions");
    EXPECT_EQ(f.find("CMND")->trimmedLongName(), "Cumulatively-retained endogenous components (condensed+backsolved)");
    // Long names hold 70 characters. The prefix "LIST for " makes this one 75 long, so its last
    // five are cut.
    EXPECT_EQ(f.find("CMNL")->trimmedLongName(), "LIST for Cumulatively-retained endogenous components (condensed+backso");
    // Condensed variables with an endogenous or a shocked component; all others 'n'.
    std::string smnd;
    // p1 gets 'y' for its shock and q for its endogenous component. y stays 'n' although its
    // components are endogenous, because it is backsolved and not condensed.
    for (int v = 1; v <= 5; ++v) smnd += modelTables.pass.marks.smnd(v).str();
    EXPECT_EQ(smnd, "ynnyn");
}

TEST_F(SolutionTop, WorkFileHoldsTheXacListWhenTheRunExtrapolates)
{
    // Two solutions list the endogenous components on the Extrapolation Accuracy file
    // without asking; three take the same by default.
    for (int32_t nsol : {1, 2, 3}) {
        // Without this the second round would be refused as a second top of the Solution file.
        slnsel.reset();
        run.nsol = nsol;
        write();
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        const hareader::File cnd = hareader::read(file("run.cnd"));
        ASSERT_TRUE(cnd.ok());
        const std::vector<std::string> expected =
            nsol >= 2 ? std::vector<std::string>{"CMND", "CMNL", "SLXR", "SLXL"} : std::vector<std::string>{"CMND", "CMNL"};
        // CMND and CMNL are there for any number of solutions; the SLXR and SLXL pair is added
        // from two solutions on.
        EXPECT_EQ(cnd.headers(), expected) << nsol;
        if (nsol >= 2) {
            EXPECT_EQ(cnd.find("SLXR")->ints, (std::vector<int32_t>{0, 2, 1}));  // default: endogenous
        }
    }
}

TEST_F(SolutionTop, SubtotalsOrSeparateSolutionsMakeTheAnswerB)
{
    run.nsubto = 1;
    // Only the first letter changes, from "yn" to "bn".
    EXPECT_EQ(write().find("CINA")->strings, std::vector<std::string>{"bn"});
}

TEST_F(SolutionTop, SetHeadersFollowLaterWithPostSimulation)
{
    const hareader::File top = write("notstss");
    ASSERT_TRUE(errmes.ok());
    EXPECT_EQ(top.find("STNM"), nullptr);
    // slnsel is not reset here: writing the set headers after "notstss" is the second half of one
    // top, not a second top.
    const hareader::File sets = write("juststss");
    ASSERT_TRUE(errmes.ok());
    ASSERT_FALSE(sets.arrays.empty());
    EXPECT_EQ(sets.arrays.front().header, "STNM");
    EXPECT_EQ(sets.find("VCNM"), nullptr);
}

TEST_F(SolutionTop, SecondTopFailsAndTheAccurateRunWritesNothing)
{
    write();
    ASSERT_TRUE(errmes.ok());
    // Same fixture state, no reset, so this call must be refused.
    write();
    EXPECT_EQ(errmes.trimmedStr(), "E-Top of Solution file written twice");
    // The error from the refused call has to go, or the check at the end would see it.
    errmes.clear();
    run.accurateRun = true;
    EXPECT_TRUE(write().arrays.empty());
    EXPECT_TRUE(errmes.ok());
}

}  // namespace

namespace {

// The index of the first record that is exactly `text`, or -1.
long recordIndex(const std::vector<Bytes>& records, const std::string& text)
{
    // The whole record must match, length included, so a longer record that merely begins with the
    // same letters is passed over.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (std::string(records[i].begin(), records[i].end()) == text) return static_cast<long>(i);
    return -1;
}

TEST_F(SolutionTop, FourBFormHoldsThePivotThresholdAnswerAndShocksAsRecords)
{
    run.writeType = "4b";
    run.U = 0.25f;
    write();
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // The file is taken apart into raw records here, because the checks below are on byte
    // positions inside them.
    const std::vector<Bytes> records = unframed(testing_support::readBytes(file("run.sl4")));
    const long uval = recordIndex(records, "UVAL");
    // recordIndex gives -1 when nothing matches, and that must not be used as an index.
    ASSERT_GE(uval, 0);
    EXPECT_EQ(textAt(records[static_cast<std::size_t>(uval + 1)], 0, 4), "    ");
    // The value follows the four blanks, at byte 4. 0.25 has an exact binary form, so comparing
    // for equality is sound.
    EXPECT_EQ(realAt(records[static_cast<std::size_t>(uval + 1)], 4), 0.25f);
    const long cina = recordIndex(records, "CINA");
    ASSERT_GE(cina, 0);
    EXPECT_EQ(std::string(records[static_cast<std::size_t>(cina + 1)].begin(), records[static_cast<std::size_t>(cina + 1)].end()),
              "    yn");
    // In this form the shocks have no headers of their own, so they can only be found by their
    // place before CINA.
    EXPECT_EQ(recordIndex(records, "PSHK"), -1);
    EXPECT_EQ(recordIndex(records, "SHOC"), -1);
    // The shocks follow the shocked list as one blocked record: tag, 1 still to come, 1 value.
    const Bytes& shocks = records[static_cast<std::size_t>(cina - 1)];
    // Three 4-byte integers follow the 4-byte tag, at bytes 4, 8 and 12, which puts the shock
    // value at byte 16.
    EXPECT_EQ(intsAt(shocks, 4, 3), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(realAt(shocks, 16), 5.0f);
    EXPECT_GE(recordIndex(records, "VDSC"), 0);
}

}  // namespace

}  // namespace solutiontop_test
