// The shock stage run as the program runs it on the closure model (s(MARG) and f 1
// exogenous): the shocks of the Command file, zero shocks dropped, the shock work file
// walked by an independent reader, the statements that do not count as shocks, and bad
// shock input ending the run.
#include "closure/closure_fixture.h"
#include "closure/shock_fixture.h"

namespace shockstage_test {

namespace {

constexpr const char* kClosure = "exogenous s f 1 ;\nrest endogenous ;\n";

// This name hides the program's own global ShockStage inside the namespace, so code below that
// wants the program's type has to write ::ShockStage.
class ShockStage : public ClosureStep {
protected:
    // Reads what is on disk at the moment of the call, so a test that runs the program twice must
    // call this after the run it wants to judge.
    testing_support::ShockWorkOnFile kept() const { return testing_support::readShockWorkFile(file("run.swk.kept")); }
};

TEST_F(ShockStage, ShocksAreMergedAndWrittenToTheWorkFile)
{
    // The ashock on f stands before the shock it adds to, and the result must not depend on that.
    // The two percent changes compound: (1.05 * 1.10 - 1) * 100 = 15.5, not 15. The zero for the
    // second component of s is dropped, which leaves 2 nonzero shocks.
    const auto r = run(std::string(kClosure) + "ashock f 1 = 10 ;\nshock s = 1 0 ;\nshock f 1 = 5 ;\n");
    EXPECT_RUN(r, 0, " SHOCKS\n  ------", "ADDITIONAL SHOCKS (ashocks)",
               "(Accumulated shock for component number 1 of variable 'f' is 15.500000.)",
               "(Total number of nonzero shocks is 2.)");
    const auto w = kept();
    ASSERT_TRUE(w.ok) << r.output;
    EXPECT_EQ(w.shocks, (std::vector<float>{1.0f, 15.5f}));
    EXPECT_EQ(w.shocksAgain, w.shocks);
    EXPECT_EQ(w.exoPointers, (std::vector<int32_t>{0, 2, 1}));
    // Components are listed just for a variable that is partly exogenous. s is exogenous in full,
    // its count 2 being its size, so the single entry belongs to f.
    EXPECT_EQ(w.exoList, (std::vector<int32_t>{1}));
    EXPECT_EQ(w.endoPointers, (std::vector<int32_t>{6, 0, 1}));
    EXPECT_EQ(w.shockPointers, (std::vector<int32_t>{0, 1, 1}));
    EXPECT_EQ(w.shockList, (std::vector<int32_t>{1, 1}));
}

// Zeros are dropped when some other shock is nonzero. Here there is nothing else, so both stay and
// the count for s is 2, its whole size.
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

TEST_F(ShockStage, ArgumentListsChooseComponentsByElementAndSubset)
{
    // f(REG) and s(MARG) exogenous; f("south") is component 2, s(MARG) both components.
    const auto r = run("exogenous s f ;\nrest endogenous ;\nshock f(\"south\") = 3 ;\nshock s(MARG) = 1 2 ;\n");
    EXPECT_EQ(r.status, 1) << "three exogenous components too many for R = 7: the closure is refused first";
    const auto valid = run("exogenous s f 2 ;\nrest endogenous ;\nshock f(\"south\") = 3 ;\nshock s(MARG) = 1 2 ;\n");
    EXPECT_EQ(valid.status, 0) << valid.output;
    const auto w = kept();
    ASSERT_TRUE(w.ok) << valid.output;
    EXPECT_EQ(w.shocks, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(w.shockPointers, (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(w.shockList, (std::vector<int32_t>{2}));
}

// An interactive run from a Stored-input file: the closure by the lists dialogue, then the
// shocks chosen among the exogenous components and given their values.
TEST_F(ShockStage, InteractiveRunFromAStoredInputFile)
{
    // Overwrites run.sti with the answers that open the small model plus those of the caller, then
    // runs the program on it. The answers are taken in turn, so a line too many or too few shifts
    // the ones that follow.
    const auto runAnswers = [&](const std::string& closureAndShocks) {
        testing_support::writeText(file("run.sti"),
                                   std::string("\nj\n") + testing_support::kSmallModelFileAnswers + closureAndShocks);
        return testing_support::runProgram({"-sti", "run.sti"}, dir_.path().string(), "", program());
    };
    const std::string closure = "p\nL\na s\ns f\n1\n1\nf\nu\n\n0.1\n";
    // The y accepts uniform shocks for s and the 5 then goes to both of its components, hence two
    // equal values in the work file.
    const auto r = runAnswers(closure + "1\ns\nn\ny\n5\n");
    EXPECT_RUN(r, 0, "(All components of 's' chosen to be exogenous.)", "(Completed specifying a closure.)",
               "CHOICE OF WHICH exogenous VARIABLES YOU WANT", "Do you want uniform shocks for 's'  [y/n]?");
    const auto w = kept();
    ASSERT_TRUE(w.ok) << r.output;
    EXPECT_EQ(w.shocks, (std::vector<float>{5.0f, 5.0f}));
    EXPECT_EQ(w.exoPointers, (std::vector<int32_t>{0, 2, 1}));
    // A bad answer ends the batch run with its status.
    EXPECT_RUN(runAnswers(closure + "z\n"), 1, "(E-Unexpected choice in batch)", kEnded);
    // Items by argument form and by argument list: s ranges over MARG, f("north") is f 1.
    const auto byArguments = runAnswers("p\nL\na (MARG) f(\"north\")\nf\nu\n\n0.1\nL\na f\nf\nn\n2\n");
    EXPECT_RUN(byArguments, 0, "(All components of 's' chosen to be exogenous.)");
    EXPECT_EQ(kept().shocks, (std::vector<float>{2.0f}));
    // p has the arguments COM and then REG, so the reversed form matches no variable: the order of
    // the arguments counts.
    EXPECT_RUN(runAnswers("p\nL\na (REG,COM)\n"), 1, "There are no variables of the form", " '(REG,COM)'",
               "(E-Unexpected input in non-recovery mode)");
}

struct BadShocks {
    std::string statements;
    std::string status;
};

TEST_F(ShockStage, BadShockInputEndsTheRun)
{
    // s has 2 exogenous components, so 1 value is too few and 3 are too many, while p has none to
    // shock. The component numbers 2 1 are refused although two values are given for them.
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
    // Reads the statements and then runs the stage on them. A failed ASSERT leaves just this
    // helper, so callers still check errmes themselves. The input, simulates and workUnit of the
    // stage passed in are overwritten below; a test steers the run through the other fields, such
    // as passes or newton.
    void stageRun(const std::string& statements, const ::ShockStage& stage)
    {
        ASSERT_TRUE(read(statements).ok());
        // The output mark is moved and the status cleared after the reading, so said() and errmes
        // tell of the stage alone.
        before_ = output().size();
        errmes.clear();
        OpenDataFile none;
        ::ShockStage s = stage;
        s.input = input;
        // The stage simulates, and so needs its work file, when keepWorkFile has supplied a unit;
        // with unit 0 the shocks are still merged in memory.
        s.simulates = workUnit != 0;
        s.workUnit = workUnit;
        yqshk(modelTables.description, modelTables.pass, s, none, closureRecords, zkcm, errmes);
        nshk = closureRecords.shkstat.nshk;
    }
    // The shock work file of the next stage run, on a unit left open.
    void keepWorkFile()
    {
        workUnit = newUnit();
        unitio::OpenOptions o;
        o.disposition = unitio::Disposition::New;
        o.form = unitio::Form::Unformatted;
        ASSERT_EQ(unitio::open(workUnit, file("run.swk"), o), unitio::kOk);
    }
    testing_support::ShockWorkOnFile workFile()
    {
        // The unit is closed before the file is read by name. Setting it to zero makes later stage
        // runs go without a work file until keepWorkFile is called again.
        unitio::close(workUnit, true);
        workUnit = 0;
        return testing_support::readShockWorkFile(file("run.swk"));
    }
    int32_t workUnit = 0;
};

TEST_F(ShockStageInProcess, EveryKindOfStatementInOneCommandFile)
{
    testing_support::writeText(file("w.txt"), "2 real ;\n3 0\n");
    keepWorkFile();
    stageRun("tshock x 4 = 9 ;\nashock y 3 = 1 ;\nshock x 2 4 = 1 2 ;\nfinal_level x 5 = 0 ;\n"
             "change y 1 = 5 ;\npercent_change y 2 = 10 ;\nshock w = file w.txt ;\nshock z = rate% 10 ;",
             {});
    ASSERT_TRUE(errmes.ok()) << said();
    const std::string out = said();
    // Each search starts at the heading found before it, so the headings must come in this order.
    // Once one is missing, at is npos and the later searches fail too; the first failure is the
    // one to look at.
    std::size_t at = 0;
    for (const char* heading : {"SHOCKS", "FINAL_LEVEL STATEMENTS", "Final Level values:", "CHANGE STATEMENTS",
                                "Change values:", "Shock values (changes):", "PERCENT_CHANGE STATEMENTS",
                                "Percent_change values:", "ADDITIONAL SHOCKS (ashocks)", "TARGET SHOCKS (tshocks)",
                                "(Total number of nonzero shocks is 7.)"}) {
        at = out.find(heading, at);
        EXPECT_NE(at, std::string::npos) << heading << "\n" << out;
    }
    // x 2, 4 (tshock 9); y 1 = 5, y 2 = 10 * 50 / 100, y 3 ashock 1; z; w 1 (its 0 dropped); x 5 = 0 dropped.
    const auto w = workFile();
    ASSERT_TRUE(w.ok);
    ASSERT_EQ(w.shocks.size(), 7u);
    EXPECT_EQ(w.shocks[0], 1.0f);
    EXPECT_EQ(w.shocks[1], 9.0f);
    EXPECT_EQ((std::vector<float>{w.shocks[2], w.shocks[3], w.shocks[4]}), (std::vector<float>{5, 5, 1}));
    // The rate rises by 10 percent of itself, from 20 to 22 percent, so z goes from 1.2 to 1.22,
    // and 0.02 / 1.2 * 100 = 1.6667.
    EXPECT_NEAR(w.shocks[5], 1.6667, 1e-4);
    EXPECT_EQ(w.shocks[6], 3.0f);
    EXPECT_EQ(w.shocksAgain, w.shocks);
    // Counts for x, y, z, w, q and k, adding to 7. y and z are shocked in full and need no list
    // entries; x gives 2 and 4, and w gives 1.
    EXPECT_EQ(w.shockPointers, (std::vector<int32_t>{2, 3, 1, 1, 0, 0}));
    EXPECT_EQ(w.shockList, (std::vector<int32_t>{2, 4, 1}));
}

TEST_F(ShockStageInProcess, ZeroShocksAreDroppedUnlessAskedToKeepThem)
{
    stageRun("shock y = 1 0 2 ;", {});
    ASSERT_TRUE(errmes.ok()) << said();
    EXPECT_EQ(shocks(), (std::vector<float>{1, 2}));
    EXPECT_EQ(shlst(), (std::vector<int32_t>{1, 3}));
    EXPECT_NE(said().find("(Total number of nonzero shocks is 2.)"), std::string::npos) << said();
    // The array counts from zero, so entry 96 is debug switch 97. With it on, the zero stays and
    // the line with the total is left out.
    debug_[96] = 1;
    stageRun("shock y = 1 0 2 ;", {});
    EXPECT_EQ(shocks(), (std::vector<float>{1, 0, 2}));
    EXPECT_EQ(said().find("nonzero shocks"), std::string::npos);
}

TEST_F(ShockStageInProcess, TheDataFileLeftOpenByTheReadsIsClosedAndMarked)
{
    zvinc5::allfl(modelTables, 2, errmes);
    for (const auto& [version, letter] : {std::pair{4, "d"}, std::pair{2, "k"}}) {
        const int32_t unit = newUnit();
        testing_support::writeText(file("data.txt"), "1\n");
        ASSERT_EQ(unitio::open(unit, file("data.txt"), unitio::OpenOptions{}), unitio::kOk);
        // Data file number 2 is still open on this unit when the stage begins. stageRun passes an
        // empty record, so this test calls yqshk directly.
        OpenDataFile open{2, 't', unit, version};
        ASSERT_TRUE(read("shock y = 1 2 3 ;").ok());
        errmes.clear();
        ::ShockStage stage;
        stage.simulates = false;
        stage.input = input;
        yqshk(modelTables.description, modelTables.pass, stage, open, closureRecords, zkcm, errmes);
        ASSERT_TRUE(errmes.ok()) << said();
        EXPECT_FALSE(unitio::isConnected(unit));
        EXPECT_EQ(open.file, 0);
        EXPECT_EQ(modelTables.pass.files.afsAt(2, version).trimmedStr(), letter);
    }
}

TEST_F(ShockStageInProcess, NewtonRunsShockTheNewtonVariableByZero)
{
    ::ShockStage stage;
    stage.newton = true;
    stageRun("shock y = 1 2 3 ;", stage);
    EXPECT_EQ(errmes.trimmedStr(), "E-Newton variable not found");
    EXPECT_NE(said().find("The Newton variable \"$del_Newton\" is not in the model."), std::string::npos) << said();
    modelTables.pass.layout.zvinc1.cvcnam(4) = TextView("$del_Newton");
    keepWorkFile();
    stageRun("shock y = 1 2 3 ;\nshock k = 4 ;", stage);
    ASSERT_TRUE(errmes.ok()) << said();
    // The Newton variable is variable 4, so its one shock stands between those of y and k. Its
    // zero is kept although other shocks are nonzero.
    EXPECT_EQ(shocks(), (std::vector<float>{1, 2, 3, 0, 4}));
    EXPECT_EQ(workFile().shocks, (std::vector<float>{1, 2, 3, 0, 4})) << "the file holds 0.0 at its place";
    EXPECT_EQ(shcomp(), (std::vector<int32_t>{0, 3, 0, 1, 0, 1}));
    // Variable 4 still has 2 exogenous components under its new name, so the number of values fits
    // and the refusal is about the variable itself.
    stageRun("shock $del_Newton = 1 1 ;", stage);
    EXPECT_EQ(errmes.trimmedStr(), "E-Newton variable should not be shocked");
}

TEST_F(ShockStageInProcess, ComplementaritiesShockTheirVariableAndMarkTheComponents)
{
    modelTables.pass.layout.zvinc1.cvcnam(6) = TextView("$del_Comp");
    input.complementarities = true;
    modelTables.pass.simulation.MMNCOL = 0;
    zvinc5::allmnc(modelTables.pass.closure, modelTables.pass.simulation, 14, errmes);
    ::ShockStage stage;
    stage.NSUBIN = 2;
    stageRun("shock y 2 = 4 ;", stage);
    ASSERT_TRUE(errmes.ok()) << said();
    EXPECT_NE(said().find("(Complementarity variable $del_Comp automatically shocked by 1.)"), std::string::npos);
    // Just the 4 comes from a statement. The stage adds the 1, which stands last because $del_Comp
    // is the last variable.
    EXPECT_EQ(shocks(), (std::vector<float>{4, 1}));
    std::string exo, shocked;
    for (int32_t c = 1; c <= 14; ++c) {
        exo += modelTables.pass.closure.cpxnap(c)[0];
        shocked += modelTables.pass.closure.cpshap(c)[0];
    }
    // x 1-5, y 6-8, z 9, w 10-11, q 12-13, $del_Comp 14.
    EXPECT_EQ(exo, "nxnxx" "xxx" "x" "xx" "nn" "x");
    EXPECT_EQ(shocked, "nnnnn" "nyn" "n" "nn" "nn" "y");
}

TEST_F(ShockStageInProcess, MultiPassRunsRefuseVariablesOfUnspecifiedType)
{
    modelTables.description.zvinc1.cvctp(2) = TextView("x");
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
    // The first n turns down one shock for everything and the second turns down uniform shocks for
    // x, whose values are then typed. z and k have one exogenous component each and go straight to
    // a value, without the uniform question.
    type("a\nn\nn\nt\n1 2 3\ny\n5\n7\nn\nf\n" + file("w.txt") + "\n0.5\n");
    stageRun("", {});
    ASSERT_TRUE(errmes.ok()) << said();
    EXPECT_EQ(shocks(), (std::vector<float>{1, 2, 3, 5, 5, 5, 7, 8, 9, 0.5f}));
    EXPECT_EQ(shcomp(), (std::vector<int32_t>{3, 3, 1, 2, 0, 1}));
    // A file of 3 values for the 2 shocks of w is refused.
    testing_support::writeText(file("w3.txt"), "3 real ;\n8 9 10\n");
    type("a\nn\nn\nt\n1 2 3\ny\n5\n7\nn\nf\n" + file("w3.txt") + "\n");
    stageRun("", {});
    EXPECT_EQ(errmes.trimmedStr(), "E-Error reading shocks");
    EXPECT_NE(said().find("Expected 2 values but found 3."), std::string::npos) << said();
    // Here y accepts the offer that the first n refused above, so the ten exogenous components get
    // 1 each: 3 of x, 3 of y, 1 of z, 2 of w and 1 of k.
    type("a\ny\n");
    stageRun("", {});
    EXPECT_NE(said().find("All shocks equal 1%."), std::string::npos) << said();
    EXPECT_EQ(nshk, 10);
}

}  // namespace

}  // namespace shockstage_test
