// The shock stage run as the program runs it on the closure model (s(MARG) and f 1
// exogenous): the shocks of the Command file, zero shocks dropped, the shock work file
// walked by an independent reader, the statements that do not count as shocks, and bad
// shock input ending the run.
#include "closure/closure_fixture.h"
#include "closure/shock_fixture.h"

namespace {

constexpr const char* kClosure = "exogenous s f 1 ;\nrest endogenous ;\n";

class ShockStage : public ClosureStep {
protected:
    testing_support::ShockWorkOnFile kept() const { return testing_support::readShockWorkFile(file("run.swk.kept")); }
};

TEST_F(ShockStage, ShocksAreMergedAndWrittenToTheWorkFile)
{
    const auto r = run(std::string(kClosure) + "ashock f 1 = 10 ;\nshock s = 1 0 ;\nshock f 1 = 5 ;\n");
    EXPECT_RUN(r, 0, " SHOCKS\n  ------", "ADDITIONAL SHOCKS (ashocks)",
               "(Accumulated shock for component number 1 of variable 'f' is 15.500000.)",
               "(Total number of nonzero shocks is 2.)");
    const auto w = kept();
    ASSERT_TRUE(w.ok) << r.output;
    EXPECT_EQ(w.shocks, (std::vector<float>{1.0f, 15.5f}));
    EXPECT_EQ(w.shocksAgain, w.shocks);
    EXPECT_EQ(w.exoPointers, (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(w.exoList, (std::vector<int32_t>{1}));
    EXPECT_EQ(w.endoPointers, (std::vector<int32_t>{6, 0, 1}));
    EXPECT_EQ(w.shockPointers, (std::vector<int32_t>{0, 1, 1}));
    EXPECT_EQ(w.shockList, (std::vector<int32_t>{1, 1}));
}

TEST_F(ShockStage, AllZeroShocksStayAndGiveNoTotal)
{
    const auto r = run(std::string(kClosure) + "shock s = 0 0 ;\n");
    EXPECT_RUN(r, 0, " SHOCKS");
    EXPECT_FALSE(shows(r.output, "Total number of nonzero shocks")) << r.output;
    const auto w = kept();
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.shocks, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(w.shockPointers, (std::vector<int32_t>{0, 2, 0}));
}

TEST_F(ShockStage, TargetShocksAloneAreNotShockStatements)
{
    // Stored Command files rely on it: without a "shock" kind the shock stage is not run.
    const auto r = run(std::string(kClosure) + "tshock s = 1 2 ;\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(shows(r.output, " SHOCKS")) << r.output;
    EXPECT_FALSE(std::filesystem::exists(file("run.swk.kept")));
}

struct BadShocks {
    std::string statements;
    std::string status;
};

TEST_F(ShockStage, BadShockInputEndsTheRun)
{
    for (const BadShocks& c : {
             BadShocks{"shock s = 1 ;\n", "(E-Too few shock values)"},
             BadShocks{"shock p = 1 ;\n", "(E-Invalid shock statement)"},
             BadShocks{"shock s = 1 2 3 ;\n", "(E-Too many shock values)"},
             BadShocks{"shock s 2 1 = 1 2 ;\n", "(E-Component numbers not in increasing order)"},
             BadShocks{"shock s = file none.har header \"SHK\" ;\n", "(E-Shock file not opened)"},
         }) {
        const auto r = run(std::string(kClosure) + c.statements);
        EXPECT_RUN(r, 1, c.status, kEnded);
    }
}

// The stage in-process: the shocks of a multi-pass run, a Newton run and debug switch 97.
class ShockStageInProcess : public ShockStatements {
protected:
    void stageRun(const std::string& statements, const ::ShockStage& stage)
    {
        ASSERT_TRUE(read(statements).ok());
        before_ = output().size();
        errmes.clear();
        OpenDataFile none;
        ::ShockStage s = stage;
        s.input = input;
        s.simulates = false;
        yqshk(s, none, zkcm, errmes);
        nshk = shkstat.nshk;
    }
};

TEST_F(ShockStageInProcess, ZeroShocksAreDroppedUnlessAskedToKeepThem)
{
    stageRun("shock y = 1 0 2 ;", {});
    ASSERT_TRUE(errmes.ok()) << said();
    EXPECT_EQ(shocks(), (std::vector<float>{1, 2}));
    EXPECT_EQ(shlst(), (std::vector<int32_t>{1, 3}));
    EXPECT_NE(said().find("(Total number of nonzero shocks is 2.)"), std::string::npos) << said();
    debug_[96] = 1;
    stageRun("shock y = 1 0 2 ;", {});
    EXPECT_EQ(shocks(), (std::vector<float>{1, 0, 2}));
    EXPECT_EQ(said().find("nonzero shocks"), std::string::npos);
}

TEST_F(ShockStageInProcess, NewtonRunsShockTheNewtonVariableByZero)
{
    ::ShockStage stage;
    stage.newton = true;
    stageRun("shock y = 1 2 3 ;", stage);
    EXPECT_EQ(errmes.trimmedStr(), "E-Newton variable not found");
    EXPECT_NE(said().find("The Newton variable \"$del_Newton\" is not in the model."), std::string::npos) << said();
    zvinc1::cvcnam(4) = TextView("$del_Newton");
    stageRun("shock y = 1 2 3 ;\nshock k = 4 ;", stage);
    ASSERT_TRUE(errmes.ok()) << said();
    EXPECT_EQ(shocks(), (std::vector<float>{1, 2, 3, 0, 4}));
    EXPECT_EQ(shcomp(), (std::vector<int32_t>{0, 3, 0, 1, 0, 1}));
    stageRun("shock $del_Newton = 1 1 ;", stage);
    EXPECT_EQ(errmes.trimmedStr(), "E-Newton variable should not be shocked");
}

TEST_F(ShockStageInProcess, MultiPassRunsRefuseVariablesOfUnspecifiedType)
{
    zvinc1::cvctp(2) = TextView("x");
    ::ShockStage stage;
    stage.passes = 4;
    stageRun("shock y = 1 2 3 ;", stage);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected input in non-recovery mode");
    EXPECT_NE(said().find("Variable 'y' is of unspecified type, and so"), std::string::npos) << said();
    stage.passes = 1;
    stageRun("shock y = 1 2 3 ;", stage);
    EXPECT_TRUE(errmes.ok()) << "a one-pass run shocks any type";
}

TEST_F(ShockStageInProcess, InteractiveShocksAreChosenThenGivenValues)
{
    zkscmf(false);
    // All exogenous components shocked; x typed, y uniform, z one value, w from a file, k one value.
    testing_support::writeText(file("w.txt"), "2 real ;\n8 9\n");
    type("a\nn\nn\nt\n1 2 3\ny\n5\n7\nn\nf\n" + file("w.txt") + "\n0.5\n");
    stageRun("", {});
    ASSERT_TRUE(errmes.ok()) << said();
    EXPECT_EQ(shocks(), (std::vector<float>{1, 2, 3, 5, 5, 5, 7, 8, 9, 0.5f}));
    EXPECT_EQ(shcomp(), (std::vector<int32_t>{3, 3, 1, 2, 0, 1}));
    type("a\ny\n");
    stageRun("", {});
    EXPECT_NE(said().find("All shocks equal 1%."), std::string::npos) << said();
    EXPECT_EQ(nshk, 10);
}

}  // namespace
