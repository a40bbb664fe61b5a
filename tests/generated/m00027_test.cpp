// The driver of the softy, realdef and first dompq equations and its eight one-to-one
// terms through subset 9, with recording executors.
#include "generated/eqprices_fixture.h"

namespace m00027_test {

namespace {

using eqprices::PriceModel;

// The driver's terms as its description lists them, typed apart from the driver.
const char* const kM00027 =
    "EE_softy112A S270:231:0:1 G296:231 S307:231:0:1 "
    "EE_softy112B S283:232:0:1 S296:232:0:1 S312:232:0:1 "
    "EE_softy110 S294:233:203:34 S295:233:204:34 S296:233:205:34 "
    "EE_softy121 S165:234:0:1 S298:234:0:1 "
    "EE_softy122A S270:235:0:1 G299:235 "
    "EE_softy122B S283:236:0:1 S299:236:0:1 "
    "EE_softy120 S297:237:206:34 S298:237:207:34 S299:237:208:34 "
    "EE_softy130 S270:238:0:1 G300:238 S308:238:0:1 "
    "EE_softy140A S270:239:0:1 G301:239 G309:239 "
    "EE_softy140B S283:240:0:1 S301:240:0:1 S309:240:0:1 "
    "EE_softy100 S293:241:202:34 S294:241:203:34 S297:241:206:34 S300:241:209:34 S301:241:210:34 "
    "EE_softy200 S284:242:193:34 S293:242:202:34 S302:242:211:34 "
    "EE_realdefr S13:243:0:1 G302:243 G303:243 "
    "EE_realdeff S193:244:0:1 S302:244:0:1 S303:244:0:1 "
    "EE_softy000 S292:245:201:34 S293:245:202:34 S302:245:211:34 "
    "EE_tod_r S276:246:0:1 G296:246 "
    "EE_dompq110 S133:247:0:1 S315:247:0:1 "
    "EE_dompq120 S134:248:0:1 S316:248:0:1 ";

class M00027 : public PriceModel {};

TEST_F(M00027, MakesItsCallsInTheOrderOfItsTerms)
{
    Status s;
    generated::equations::m00027(pass(false, false, true, 1), s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(eqprices::shape(run.calls), kM00027);
    EXPECT_EQ(run.count("yqcsm2"), 42);
}

// Each generated term gives row i of set 13 its sign in the column of set 12 at which
// subset 9 places element i (subset 14, over the same small set, places it elsewhere).
TEST_F(M00027, GeneratedTermsPutTheirSignThroughSubset9)
{
    struct Case {
        int32_t V, E;
        float value;
    };
    const Case cases[] = {{296, 231, 1.0f}, {299, 235, 1.0f},  {300, 238, 1.0f},  {301, 239, 1.0f},
                          {309, 239, -1.0f}, {302, 243, -1.0f}, {303, 243, 1.0f}, {296, 246, -1.0f}};
    for (bool split : {false, true}) {
        SCOPED_TRACE(split ? "split" : "not split");
        run = eqfixture::RecordingEquations();
        Status s;
        generated::equations::m00027(pass(true, split), s);
        ASSERT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(run.count("yqanz2"), 8 * ssz(13));
        for (const Case& c : cases) EXPECT_TRUE(oneToOneRows(c.V, c.E, 9, c.value, split)) << c.V << " in " << c.E;
    }
}

// With the equations flag false every simple-form term still reads its records and
// nothing else happens; a variable lettered 'n' gets no generated rows, in either equation.
TEST_F(M00027, ReadsEveryGroupWithTheFlagFalseAndSkipsAVariableLetteredN)
{
    Status s;
    generated::equations::m00027(pass(false, false, false, 1), s);
    ASSERT_FALSE(s.failed());
    EXPECT_EQ(run.count("yqcsm2"), 42);
    EXPECT_EQ(run.calls.size(), 42u);

    run = eqfixture::RecordingEquations();
    smnd(296) = "n";
    Status t;
    generated::equations::m00027(pass(), t);
    ASSERT_FALSE(t.failed()) << t.str();
    EXPECT_EQ(run.count("yqanz2"), 6 * ssz(13));
    for (const eqfixture::Call& c : run.calls) {
        if (c.kind == "yqanz2") {
            EXPECT_NE(c.V, 296);
        }
    }
}

// An 'E' in the first row of s01064 ends the driver after one simple-form term: the
// records of variable 307 stay unread; the trace names the procedure, then the driver.
TEST_F(M00027, StopsAtTheFirstError)
{
    run.inject("yqanz2", 1, "E-Write error");
    Status s;
    generated::equations::m00027(pass(), s);
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(run.count("yqcsm2"), 1);
    EXPECT_EQ(run.count("yqanz2"), 1);
    const std::string out = output();
    EXPECT_LT(out.find("(ERROR RETURN FROM ROUTINE: S01064)"), out.find("(ERROR RETURN FROM ROUTINE: M00027)"));
    EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: M00027)"), std::string::npos);
}

// Before its first term the driver refuses a variable whose components differ from set 12.
TEST_F(M00027, RefusesAVariableThatDiffersFromItsSet)
{
    ncp(303) += 1;
    Status s;
    generated::equations::m00027(pass(), s);
    EXPECT_EQ(s.str().substr(0, 53), "E-Components of variable 'realdef' differ from its se");
    EXPECT_TRUE(run.calls.empty());
}

}  // namespace

}  // namespace m00027_test
