// The drivers m00004 to m00008 with the recording executors: the calls each makes on the
// preliminary pass, the first step and a later step, in order and consuming exactly their
// records; the first-step-only formulas; the ZERODIVIDE statements; the allocation of
// C00258 at the size of set 17; the room of subsets 17 to 24; and how a failure ends a
// driver.
#include <cmath>

#include "generated/firstgroup_fixture.h"
#include "generated/generated.h"

namespace firstgroup_drivers_test {

namespace {

using vaskfixture::Call;

// The calls as one line: READ/WRITE/DISPLAY "R", log lines "L", ZERODIVIDE "Z<default>",
// SET "T<set>", SUBSET "S<subset>", pool growth "P", allocation "A<coefficient>".
std::string shape(const std::vector<Call>& calls)
{
    std::string out;
    for (const Call& c : calls) {
        if (c.kind == "yqscrs") out += "R ";
        if (c.kind == "zkto1") out += "L ";
        if (c.kind == "zerodivide") out += "Z" + std::to_string(c.number) + " ";
        if (c.kind == "yqst") out += "T" + std::to_string(c.number) + " ";
        if (c.kind == "yqniss") out += "S" + std::to_string(c.number) + " ";
        if (c.kind == "yqincp") out += "P ";
        if (c.kind == "ssal1c") out += "A" + std::to_string(c.number) + " ";
    }
    return out;
}

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int k = 0; k < n; ++k) out += s;
    return out;
}

enum class Pass { preliminary, firstStep, laterStep };

// The calls of each driver on a pass, with the log switch on and every letter 'y'.
std::array<std::string, 5> expectedShapes(Pass pass)
{
    const bool first = pass != Pass::laterStep;
    const std::string f = first ? "L " : "";  // a first-step-only formula
    const bool prelim = pass == Pass::preliminary;
    std::string subsets;
    for (int32_t s = 17; s <= 23; ++s) subsets += std::string(prelim ? "P " : "") + "S" + std::to_string(s) + " ";
    return {
        "R R Z0 L L Z1 " + repeat("L ", 15) + repeat("R ", 10) + "L " + f + "R " + f + "R " + f + repeat("R ", 11) +
            repeat("L ", 4),
        repeat("L ", 20) + repeat("R ", 12) + repeat("L ", 3) + repeat("R ", 15),
        repeat("R ", 5) + "L L " + repeat("R ", 26) + repeat("L ", 11) + "T17 " + (prelim ? "A258 " : "") + "R R R " + f +
            "R L ",
        f + "R L " + f + "R " + f + "R L " + f + repeat("R ", 7) + f + "R " + f + "R L L L " + f + "R L R R " +
            "T18 T19 T20 T21 T22 T23 T24 " + subsets + repeat("L ", 7) + "T25 ",
        std::string(prelim ? "P " : "") + "S24 ",
    };
}

class LaterDrivers : public FirstGroupTest {
protected:
    // Runs the five drivers one by one, checking each one's calls and records.
    void expectCalls(Pass pass)
    {
        ctx.PRELIM = pass == Pass::preliminary;
        ctx.FSTPAS = pass == Pass::firstStep;
        ctx.ECHO1 = 1;
        const std::array<std::string, 5> shapes = expectedShapes(pass);
        std::size_t records = 0;
        for (int32_t d = 0; d < 5; ++d) {
            SCOPED_TRACE("m0000" + std::to_string(d + 4));
            const std::size_t before = run.calls.size();
            Status s;
            kFirstGroup[static_cast<std::size_t>(d)](ctx, s);
            ASSERT_FALSE(s.failed()) << s.str() << output();
            EXPECT_EQ(shape(std::vector<Call>(run.calls.begin() + static_cast<std::ptrdiff_t>(before), run.calls.end())),
                      shapes[static_cast<std::size_t>(d)]);
            records += vaskfixture::driverRecords(d + 4).size();
            EXPECT_EQ(run.consumed(), records);
        }
    }
};

TEST_F(LaterDrivers, EachPassMakesEveryExecutorCallInOrderAndConsumesExactlyItsRecords)
{
    openingPass(vaskfixture::Data::balanced);
    expectCalls(Pass::preliminary);
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 25u + 23u + 15u + 20u);
    EXPECT_EQ(lines.front(), " Formula for 'S3COM'");
    EXPECT_EQ(lines[6], " Formula for 'SALES'");
    EXPECT_EQ(lines[7], " Formula for 'SALES'");
    EXPECT_EQ(lines[24], " Formula for 'C_Z04_R'");
    EXPECT_EQ(lines.back(), " Formula for 'C_YN_NUE'");
    for (const Pass pass : {Pass::firstStep, Pass::laterStep}) {
        SCOPED_TRACE(pass == Pass::firstStep ? "first step" : "later step");
        laterRecords(vaskfixture::Data::balanced);
        expectCalls(pass);
    }
    // A later step logs 25 - 3, 23, 15 - 1 and 20 - 7 formulas.
    EXPECT_EQ(logLines().size(), 22u + 23u + 14u + 13u);
}

TEST_F(LaterDrivers, NoLogLineWithTheLogSwitchOffOrALetterOtherThanLowerCaseY)
{
    openingPass(vaskfixture::Data::balanced);
    ctx.PRELIM = true;
    ASSERT_TRUE(laterDrivers().ok()) << output();
    EXPECT_TRUE(logLines().empty());
    ctx.PRELIM = false;
    ctx.FSTPAS = true;
    for (const char letter : {'n', 'N'}) {
        laterRecords(vaskfixture::Data::balanced);
        setLetters(letter);
        ctx.ECHO1 = 1;
        ASSERT_TRUE(laterDrivers().ok()) << output();
        EXPECT_TRUE(logLines().empty());
        EXPECT_EQ(run.consumed(), run.records());
    }
}

// VALK_0, VALK_T1, INVEST_0, P_GLOBAL, B0, N_DEBT, DEBT_RATIO_0, DEBT0, C_FM_0, C_G_0, C_RM_0.
const std::vector<int32_t> kFirstStepOnly = {139, 140, 141, 259, 250, 257, 255, 254, 262, 264, 271};

TEST_F(LaterDrivers, FirstStepOnlyFormulasAreSkippedOnEveryOtherStepAndKeepTheirValues)
{
    EXPECT_TRUE(std::equal(kFirstStepOnly.begin(), kFirstStepOnly.end(), generated::kFirstStepOnly.begin(),
                           generated::kFirstStepOnly.end()));
    fullPreliminaryPass(vaskfixture::Data::balanced);
    const float marker = -7.0f;
    for (int32_t c : kFirstStepOnly) fill(c, marker);
    // A later step (pass 2, or pass 1 of solution 2 or of subinterval 2): not called.
    laterRecords(vaskfixture::Data::balanced);
    ctx.PRELIM = false;
    ctx.FSTPAS = false;
    ctx.ECHO1 = 1;
    ASSERT_TRUE(laterDrivers().ok()) << output();
    for (int32_t c : kFirstStepOnly) EXPECT_EQ(at(c), marker) << "coefficient " << c;
    // BT = (NATAGGIMP - NATAGGEXP) / P_GLOBAL reads the kept P_GLOBAL.
    EXPECT_EQ(at(251), static_cast<float>((static_cast<double>(at(86)) - at(78)) / marker));
    for (const std::string name : {"VALK_0", "P_GLOBAL", "B0", "N_DEBT", "C_RM_0"}) {
        const std::vector<std::string> lines = logLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), " Formula for '" + name + "'"), 0) << name;
    }
    // The first step computes them again.
    laterRecords(vaskfixture::Data::balanced);
    ctx.FSTPAS = true;
    ASSERT_TRUE(laterDrivers().ok()) << output();
    for (int32_t c : kFirstStepOnly) EXPECT_NE(at(c), marker) << "coefficient " << c;
    EXPECT_EQ(at(259), 1.0f);
    EXPECT_EQ(at(250), at(251));  // B0 = BT
}

TEST_F(LaterDrivers, ZeroDivideStatementsSetTheDefaultExceptOnPostSimulationPassesTwoAndThree)
{
    fullPreliminaryPass(vaskfixture::Data::balanced);
    // S3COM(1,1) = 0 / AGGCON(1) = 0; EPS(1,1) = DELTA(1,1) / 0 with DELTA(1,1) = 0 takes the
    // default in force: 1.0 on an ordinary pass, the reset 0.0 on post-simulation passes 2, 3.
    struct Case {
        bool pass2, pass3;
        float eps;
        std::string zerodivides;
    };
    for (const Case& c : {Case{false, false, 1.0f, "Z0 Z1 "}, Case{true, false, 0.0f, ""}, Case{false, true, 0.0f, ""}}) {
        zvzdi.reset();
        freshRun(vaskfixture::firstGroupRecords());  // the statements read no data
        at(50) = 0.0f;
        at(116) = 0.0f;
        ctx.PRELIM = false;
        ctx.POSTSIMPASS2 = c.pass2;
        ctx.POSTSIMPASS3 = c.pass3;
        ctx.ECHO1 = 1;
        ASSERT_TRUE(laterDrivers().ok()) << output();
        std::vector<Call> zd;
        std::copy_if(run.calls.begin(), run.calls.end(), std::back_inserter(zd), [](const Call& x) { return x.kind == "zerodivide"; });
        EXPECT_EQ(shape(zd), c.zerodivides);
        EXPECT_EQ(at(117), 0.0f);
        EXPECT_EQ(at(119), c.eps);
        EXPECT_EQ(zvzdi.zeroByZero, c.eps);
    }
}

TEST_F(LaterDrivers, C00258IsAllocatedAtTheSizeOfSet17OnThePreliminaryPassOnly)
{
    for (const int32_t size : {5, 0}) {
        SCOPED_TRACE(size);
        restart();
        preliminaryPass(vaskfixture::Data::balanced);
        freshRun(vaskfixture::firstGroupRecords());
        run.sizes[17] = size;
        setLetters('n');
        ctx.PRELIM = true;
        ASSERT_TRUE(laterDrivers().ok()) << output();
        ASSERT_TRUE(vask_c1::reals[258].allocated());
        EXPECT_EQ(vask_c1::reals[258].size(), size);
        EXPECT_EQ(run.count("ssal1c"), 1);
        freshRun(vaskfixture::firstGroupRecords());
        ctx.PRELIM = false;
        ASSERT_TRUE(laterDrivers().ok()) << output();
        EXPECT_EQ(run.count("ssal1c"), 0);
    }
}

TEST_F(LaterDrivers, SubsetsOfTheDataAreGivenRoomOnceAfterTheWordsInUse)
{
    openingPass(vaskfixture::Data::balanced);
    const int32_t inUse = NSSMP;
    ctx.PRELIM = true;
    ASSERT_TRUE(laterDrivers().ok()) << output();
    int32_t next = inUse + 1;
    for (int32_t sub = 17; sub <= 24; ++sub) {
        EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst(sub), next) << "subset " << sub;
        const std::vector<int32_t> map = vaskfixture::subsetMap(sub);
        for (std::size_t q = 0; q < map.size(); ++q) EXPECT_EQ(mapped(sub, static_cast<int32_t>(q) + 1), map[q]);
        next += vaskfixture::setSize(vaskfixture::subsetShape(sub).small);
    }
    EXPECT_EQ(NSSMP, inUse + 33 + 3);
    // Placed once: post-simulation pass 2 would place them if they belonged to that part,
    // but they are placed already.
    for (int32_t sub = 17; sub <= 24; ++sub) modelTables.description.zvinc5.sspostsim(sub) = "y";
    laterRecords(vaskfixture::Data::balanced);
    ctx.PRELIM = false;
    ctx.POSTSIMPASS2 = true;
    ASSERT_TRUE(laterDrivers().ok()) << output();
    EXPECT_EQ(run.count("yqincp"), 0);
    EXPECT_EQ(NSSMP, inUse + 36);
}

TEST_F(LaterDrivers, AFailureEndsItsDriverWithTheTraceOfTheCalleeAndTheDriver)
{
    fullPreliminaryPass(vaskfixture::Data::balanced);
    // C_LABSUP = C_EMPLOY in region 2: C_HHLDD001(2) is 1.0, every other element computed,
    // and m00005 stops before C_HHLDD002.
    freshRun(vaskfixture::firstGroupRecords());
    ctx.PRELIM = false;
    at(191, 1) = at(192, 1);
    fill(188, std::numeric_limits<float>::quiet_NaN());
    fill(187, -1.0f);
    Status s;
    firstgroup::m00004(ctx, s);
    ASSERT_TRUE(s.ok());
    firstgroup::m00005(ctx, s);
    EXPECT_EQ(s.trimmedStr(), "E-Division by zero");
    EXPECT_EQ(at(187, 1), 1.0f);
    EXPECT_EQ(at(187, 32), static_cast<float>(static_cast<double>(at(191, 32)) / static_cast<float>(static_cast<double>(at(191, 32)) - at(192, 32))));
    EXPECT_TRUE(std::isnan(at(188, 0)));
    EXPECT_EQ(run.consumed(), 25u + 12u);
    const std::string log = output();
    EXPECT_LT(log.find("(ERROR RETURN FROM ROUTINE: S00127)"), log.find("(ERROR RETURN FROM ROUTINE: M00005)")) << log;

    // A failing SET statement of m00006 on the preliminary pass leaves C00258 unallocated.
    restart();
    openingPass(vaskfixture::Data::balanced);
    run.inject("yqst", 17, "E-Set problem");
    ctx.PRELIM = true;
    s = laterDrivers();
    EXPECT_EQ(s.trimmedStr(), "E-Set problem");
    EXPECT_FALSE(vask_c1::reals[258].allocated());
    EXPECT_NE(output().find("(ERROR RETURN FROM ROUTINE: M00006)"), std::string::npos);

    // A failing log line stops m00004 before S3COM is called.
    restart();
    openingPass(vaskfixture::Data::balanced);
    fill(117, -3.0f);
    run.inject("zkto1", 0, "E-No room for the message");
    ctx.ECHO1 = 1;
    ctx.PRELIM = true;
    s = laterDrivers();
    EXPECT_EQ(s.trimmedStr(), "E-No room for the message");
    EXPECT_EQ(at(117), -3.0f);
    EXPECT_EQ(run.consumed(), 2u);
}

}  // namespace

}  // namespace firstgroup_drivers_test
