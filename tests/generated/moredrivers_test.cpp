// The third to fifth equation drivers with recording executors: their calls against a
// table typed from their descriptions, the rows of their procedures, the equations flag,
// and the stop at an 'E' from any of their procedures with both trace lines.
#include <cstdio>

#include "generated/equations_fixture.h"
#include "support/terminal_capture.h"

namespace moredrivers_test {

namespace {

using generated::equations::DriverEquation;
using generated::equations::EquationPass;

const char* const kM00016 =
    "EE_x5a S90:57:0:1x1x1 S103:57:0:1x1x1 S104:57:0:1x1x1 S105:57:0:1x1x1 S106:57:0:1x1x1 "
    "EE_x6a S91:58:0:1x1x1 S107:58:0:1x1x1 S108:58:0:1x1x1 S109:58:0:1x1x1 S110:58:0:1x1x1 "
    "EE_mkt_clear_margins G12:65 G37:65 G47:65 G48:65 G56:65 G65:65 G70:65 G71:65 G72:65 S73:65:485:33x1x1 "
    "G74:65 G75:65 G76:65 G89:65 G90:65 G91:65 "
    "EE_mkt_clear_nomarg G12:66 G37:66 G47:66 G48:66 G56:66 G65:66 G70:66 G71:66 G72:66 G76:66 G89:66 G90:66 "
    "G91:66 "
    "EE_x0impa G12:67 G37:67 G47:67 G48:67 G56:67 G65:67 G70:67 G71:67 G72:67 G76:67 S90:67:5:7x34x33 "
    "S91:67:6:7x34x33 G117:67 ";

const char* const kM00017 =
    "EE_natx0imp S117:68:23:7x33x1 G118:68 "
    "EE_p0a S11:69:22:7x33x1 S13:69:22:7x33x1 S20:69:20:7x33x1 S23:69:21:7x33x1 S56:69:348:7x7x33 G65:69 "
    "G70:69 G76:69 G119:69 S206:69:286:7x33x1 S207:69:286:7x33x1 "
    "EE_a S16:70:54:7x33x1 S29:70:68:7x33x1 G119:70 "
    "EE_pi S56:71:384:7x7x33 G65:71 G71:71 G76:71 G120:71 "
    "EE_p0ab S65:72:0:1x1x1 S69:72:0:1x1x1 S121:72:0:1x1x1 S122:72:0:1x1x1 "
    "EE_caprev G19:73 G20:73 S123:73:0:1x1x1 "
    "EE_labrev S15:74:496:7x33x1 S16:74:497:7x33x1 S17:74:498:7x33x1 S18:74:499:7x33x1 S25:74:500:33x1x1 "
    "S124:74:0:1x1x1 S206:74:501:7x33x1 S207:74:501:7x33x1 "
    "EE_lndrev G22:75 G23:75 S125:75:0:1x1x1 "
    "EE_octrev G11:76 G12:76 S13:76:281:33x1x1 S126:76:0:1x1x1 "
    "EE_taxrevm G69:77 S117:77:24:7x33x1 S121:77:24:7x33x1 S122:77:23:7x33x1 S127:77:93:33x1x1 "
    "EE_taxind G77:78 G78:78 G79:78 G81:78 S128:78:0:1x1x1 ";

const char* const kM00018 =
    "EE_natlabind S28:79:54:7x33x1 G129:79 "
    "EE_l G28:80 S130:80:0:1x1x1 "
    "EE_kt G19:81 S131:81:0:1x1x1 "
    "EE_z_tot S12:82:68:7x33x1 S132:82:64:33x1x1 "
    "EE_c_a S47:83:455:33x1x1 S48:83:456:33x1x1 G56:83 G65:83 G72:83 G76:83 S133:83:74:33x1x1 "
    "EE_cr S13:84:0:1x1x1 S103:84:0:1x1x1 S133:84:0:1x1x1 "
    "EE_in S134:85:0:1x1x1 S135:85:0:1x1x1 S136:85:0:1x1x1 "
    "EE_ir G37:86 S135:86:0:1x1x1 "
    "EE_othnom5 S137:87:0:1x1x1 S139:87:0:1x1x1 S141:87:0:1x1x1 "
    "EE_othreal5 G90:88 S139:88:0:1x1x1 "
    "EE_othnom6 S138:89:0:1x1x1 S140:89:0:1x1x1 S142:89:0:1x1x1 "
    "EE_othreal6 S91:90:53:7x34x33 S140:90:81:33x1x1 "
    "EE_export G56:91 G65:91 S69:91:428:33x1x1 G73:91 G89:91 S143:91:0:1x1x1 "
    "EE_expvol S69:92:0:1x1x1 S143:92:0:1x1x1 S144:92:0:1x1x1 S145:92:0:1x1x1 "
    "EE_exp_for_cr S144:93:0:1x1x1 S145:93:0:1x1x1 S146:93:0:1x1x1 "
    "EE_imp G117:94 G121:94 S147:94:0:1x1x1 "
    "EE_impvol S69:95:0:1x1x1 S147:95:0:1x1x1 S148:95:0:1x1x1 S149:95:0:1x1x1 ";

struct Driver {
    const char* name;
    void (*run)(const EquationPass&, Status&);
    std::span<const DriverEquation> (*table)();
    const char* shape;
    int32_t simple, generated;
};

const Driver kDrivers[] = {
    {"M00016", generated::equations::m00016, generated::equations::m00016Equations, kM00016, 13, 39},
    {"M00017", generated::equations::m00017, generated::equations::m00017Equations, kM00017, 32, 21},
    {"M00018", generated::equations::m00018, generated::equations::m00018Equations, kM00018, 38, 15},
};

using MarketPriceAndTradeDrivers = eqfixture::DriverModel;

TEST_F(MarketPriceAndTradeDrivers, MakeTheirCallsInTheOrderOfTheirTerms)
{
    for (const Driver& d : kDrivers) {
        SCOPED_TRACE(d.name);
        run = eqfixture::RecordingEquations();
        Status s;
        d.run(pass(false, false, true, 1), s);
        ASSERT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(eqfixture::shape(run.calls), d.shape);
        EXPECT_EQ(run.count("yqcsm2"), d.simple);
        int32_t submatrixLines = 0;
        for (const eqfixture::Call& c : run.calls) submatrixLines += c.text.rfind("    Submatrix", 0) == 0;
        EXPECT_EQ(submatrixLines, d.generated);
    }
}

// The rows the drivers hand over are those of their procedures called alone, and with the
// equations flag false every simple-form term still reads its records (83 groups, 166
// records) while nothing else happens.
TEST_F(MarketPriceAndTradeDrivers, HandOverTheirProceduresRowsAndReadEveryGroupWithTheFlagFalse)
{
    std::vector<subref::Row> alone;
    Status s;
    for (const Driver& d : kDrivers) {
        d.run(pass(), s);
        ASSERT_FALSE(s.failed()) << s.str();
        for (const DriverEquation& e : d.table())
            for (const auto& t : e.terms)
                if (t.procedure)
                    for (const auto& r : expected(t.statement, false, false)) alone.push_back(r);
    }
    EXPECT_TRUE(eqfixture::sameRows(run.rows(), alone));

    run = eqfixture::RecordingEquations();
    for (const Driver& d : kDrivers) d.run(pass(false, false, false, 1), s);
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(run.count("yqcsm2"), 13 + 32 + 38);
    EXPECT_EQ(static_cast<int32_t>(run.calls.size()), 83);
}

// An 'E' from any procedure (here from its log line) ends the driver at once: no later
// call, the status kept, the procedure's trace line and then the driver's.
TEST_F(MarketPriceAndTradeDrivers, AnErrorFromAnyProcedureStopsItsDriverWithBothTraceLines)
{
    for (const Driver& d : kDrivers) {
        std::vector<int32_t> statements;
        for (const DriverEquation& e : d.table())
            for (const auto& t : e.terms)
                if (t.procedure) statements.push_back(t.statement);
        run = eqfixture::RecordingEquations();
        Status s;
        d.run(pass(false, false, true, 1), s);
        std::vector<int32_t> lineAt;  // the zkto1 number of each procedure's log line
        int32_t k = 0;
        for (const eqfixture::Call& c : run.calls)
            if (c.kind == "zkto1" && (++k, c.text.rfind("    Submatrix", 0) == 0)) lineAt.push_back(k);
        ASSERT_EQ(lineAt.size(), statements.size());
        for (std::size_t n = 0; n < statements.size(); ++n) {
            const std::string name = "S00" + std::to_string(statements[n]);
            SCOPED_TRACE(name);
            run = eqfixture::RecordingEquations();
            run.inject("zkto1", lineAt[n], "E-Injected");
            Status e;
            TerminalCapture out;
            d.run(pass(false, false, true, 1), e);
            EXPECT_EQ(e.str().substr(0, 10), "E-Injected");
            EXPECT_EQ(run.calls.back().kind, "zkto1");
            EXPECT_EQ(run.count("zkto1"), lineAt[n]);
            const std::string text = out.text();
            const std::size_t member = text.find("(ERROR RETURN FROM ROUTINE: " + name + ")");
            const std::size_t driver = text.find(std::string("(ERROR RETURN FROM ROUTINE: ") + d.name + ")");
            ASSERT_NE(member, std::string::npos);
            ASSERT_NE(driver, std::string::npos);
            EXPECT_LT(member, driver);
        }
    }
}

// A zero aggregate in a run of the drivers ends m00017 with "E-Division by zero" after every
// row of s00566, which hands over all its rows; s00567 is not called.
TEST_F(MarketPriceAndTradeDrivers, AZeroDivisorEndsTheDriverAfterTheGuardedProcedure)
{
    set(60, 1, -0.0f);  // AGGCAP of the second region
    toStore();
    Status s;
    TerminalCapture out;
    generated::equations::m00017(pass(), s);
    EXPECT_EQ(s.str().substr(0, 18), "E-Division by zero");
    EXPECT_EQ(run.calls.back().V, 19);
    int32_t rows = 0;
    for (const eqfixture::Call& c : run.calls) rows += c.kind == "yqanz2" && c.V == 19;
    EXPECT_EQ(rows, N(13));
    const std::string text = out.text();
    EXPECT_LT(text.find("S00566"), text.find("M00017"));
    EXPECT_NE(text.find("M00017"), std::string::npos);
}

// An equation table too short for a driver's equations stops it before any call.
TEST_F(MarketPriceAndTradeDrivers, RefuseAnEquationTableWithoutTheirEquations)
{
    rowbf.allocate({94}, 0);
    Status s;
    generated::equations::m00018(pass(), s);
    EXPECT_EQ(s.str().substr(0, 47), "E-Equation 'E_impvol' beyond the equation table");
    EXPECT_TRUE(run.calls.empty());
}

}  // namespace

}  // namespace moredrivers_test
