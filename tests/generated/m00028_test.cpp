// The driver of the dompq and dompy equations and its two one-to-one terms through subset
// 14, with recording executors.
#include "generated/eqprices_fixture.h"

namespace m00028_test {

namespace {

using eqprices::PriceModel;

// The driver's terms as its description lists them, typed apart from the driver.
const char* const kM00028 =
    "EE_dompq130 S137:249:0:1 S317:249:0:1 "
    "EE_domq140 S138:250:0:1 S318:250:0:1 "
    "EE_dompq150 S134:251:0:1 S319:251:0:1 "
    "EE_dompq100 S314:252:216:33 S315:252:217:33 S316:252:218:33 S317:252:219:33 S318:252:220:33 "
    "S319:252:221:33 "
    "EE_dompq210 G152:253 G154:253 S321:253:0:1 "
    "EE_dompq220 S153:254:0:1 S155:254:0:1 S322:254:0:1 "
    "EE_dompq200 S320:255:222:33 S321:255:223:33 S322:255:224:33 "
    "EE_dompq310 S69:256:0:1 S143:256:0:1 S324:256:0:1 "
    "EE_dompq320 S69:257:0:1 S147:257:0:1 S325:257:0:1 "
    "EE_dompq300 S323:258:225:33 S324:258:226:33 S325:258:227:33 "
    "EE_dompq000 S313:259:215:33 S314:259:216:33 S320:259:222:33 S323:259:225:33 "
    "EE_dompy100 S240:260:0:1 S327:260:0:1 "
    "EE_dompy120 S274:261:0:1 S327:261:0:1 S329:261:0:1 "
    "EE_dompy110 S327:262:229:33 S328:262:230:33 S329:262:231:33 "
    "EE_E_dompy200 S255:263:0:1 S330:263:0:1 "
    "EE_dompy220 S275:264:0:1 S330:264:0:1 S332:264:0:1 "
    "EE_dompy210 S330:265:232:33 S331:265:233:33 S332:265:234:33 ";

class M00028 : public PriceModel {};

TEST_F(M00028, MakesItsCallsInTheOrderOfItsTerms)
{
    Status s;
    generated::equations::m00028(pass(false, false, true, 1), s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(eqprices::shape(run.calls), kM00028);
    EXPECT_EQ(run.count("yqcsm2"), 48);
}

// Both generated terms give row i of set 13 the entry -1 in the column of set 15 at which
// subset 14 places element i (subset 9, over the same small set, places it elsewhere);
// with exogenous columns split off, an 'x' column leaves its row empty but handed over.
TEST_F(M00028, GeneratedTermsPutMinusOneThroughSubset14)
{
    for (bool split : {false, true}) {
        SCOPED_TRACE(split ? "split" : "not split");
        run = eqfixture::RecordingEquations();
        Status s;
        generated::equations::m00028(pass(false, split), s);
        ASSERT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(run.count("yqanz2"), 2 * ssz(13));
        EXPECT_TRUE(oneToOneRows(152, 253, 14, -1.0f, split));
        EXPECT_TRUE(oneToOneRows(154, 253, 14, -1.0f, split));
    }
}

// With the equations flag false every simple-form term still reads its records and
// nothing else happens; with set 13 empty the generated terms hand over no rows.
TEST_F(M00028, ReadsEveryGroupWithTheFlagFalseAndNoRowsForAnEmptySet)
{
    Status s;
    generated::equations::m00028(pass(false, false, false, 1), s);
    ASSERT_FALSE(s.failed());
    EXPECT_EQ(run.count("yqcsm2"), 48);
    EXPECT_EQ(run.calls.size(), 48u);

    run = eqfixture::RecordingEquations();
    ssz(13) = 0;
    Status t;
    generated::equations::m00028(pass(), t);
    ASSERT_FALSE(t.failed()) << t.str();
    EXPECT_EQ(run.count("yqanz2"), 0);
    EXPECT_EQ(run.count("yqcsm2"), 48);
}

// The first 'E' ends the driver with its trace line: at the log line of E_dompq210 no term
// of it is built; at the 20th term (the 18th simple-form one) the later ones are not called.
TEST_F(M00028, StopsAtTheFirstError)
{
    run.inject("zkto1", 5, "E-Write error");
    Status s;
    generated::equations::m00028(pass(false, false, true, 1), s);
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(run.count("yqanz2"), 0);
    EXPECT_EQ(run.count("yqcsm2"), 12);
    const std::string out = output();
    const std::string trace = "(ERROR RETURN FROM ROUTINE: M00028)";
    EXPECT_NE(out.find(trace), std::string::npos);
    EXPECT_EQ(out.find(trace), out.rfind(trace));

    run = eqfixture::RecordingEquations();
    run.inject("yqcsm2", 18, "E-Bad record");
    Status t;
    generated::equations::m00028(pass(), t);
    EXPECT_TRUE(t.failed());
    EXPECT_EQ(run.count("yqcsm2"), 18);
    EXPECT_EQ(run.count("yqanz2"), 2 * ssz(13));
}

// A subset-14 map that leaves set 15 is refused before any row.
TEST_F(M00028, RefusesAMapOutsideItsBigSet)
{
    maps[14][2] = 7;
    placeMaps();
    Status s;
    generated::equations::m00028(pass(), s);
    EXPECT_EQ(s.str().substr(0, 32), "E-Subset map outside its big set");
    EXPECT_EQ(run.count("yqanz2"), 0);
    EXPECT_EQ(run.count("yqcsm2"), 12);
}

}  // namespace

}  // namespace m00028_test
