// The driver of the household-income, pbp and softq equations, its four one-to-one terms
// through subset 9 and the one-row sum of E_softq400, with recording executors.
#include <cmath>

#include "generated/eqprices_fixture.h"

namespace m00026_test {

namespace {

using eqprices::PriceModel;

// The driver's terms as its description lists them, typed apart from the driver.
const char* const kM00026 =
    "EE_hhldy410 S263:212:0:1 S268:212:0:1 S274:212:0:1 "
    "EE_hhldy420 S269:213:0:1 S276:213:0:1 "
    "EE_hhldy400 S267:214:184:33 S268:214:185:33 S269:214:186:33 "
    "EE_hhldy000 S261:215:178:33 S262:215:179:33 S265:215:182:33 S266:215:183:33 S267:215:184:33 "
    "EE_ydr S261:216:0:1 S271:216:0:1 "
    "EE_pbp_r S265:217:0:1 G277:217 "
    "EE_pbpA S265:218:182:33 S278:218:190:1 "
    "EE_pbpB S277:219:189:34 S278:219:190:1 "
    "EE_softq110 S281:220:0:1 S286:220:0:1 "
    "EE_softq120 S282:221:0:1 S287:221:0:1 "
    "EE_softq100 S285:222:194:34 S286:222:195:34 S287:222:196:34 "
    "EE_softq200 S265:223:0:1 G288:223 "
    "EE_softq200A S277:224:0:1 S288:224:0:1 "
    "EE_softq300A S270:225:0:1 G289:225 G311:225 "
    "EE_softq300B S283:226:0:1 S289:226:0:1 S311:226:0:1 "
    "EE_softq400 S290:227:199:34 G300:227 "
    "EE_softq500 S284:228:0:1 S291:228:0:1 S310:228:0:1 "
    "EE_softq000 S284:229:193:34 S285:229:194:34 S288:229:197:34 S289:229:198:34 S290:229:199:34 "
    "S291:229:200:34 "
    "EE_softy111 S295:230:0:1 S306:230:0:1 ";

constexpr int32_t kSofty130 = 209;  // C_SOFTY130, over set 12

class M00026 : public PriceModel {
protected:
    void SetUp() override
    {
        PriceModel::SetUp();
        varSets[300] = {12};
        layOut();
        // C_SOFTY130 at every position of set 12; a zero and a NaN at mapped positions.
        softy130 = {0.75f, 0.0f, -1.5f, 2.25f, std::nanf("")};
        storeCoefficient(kSofty130, {12}, softy130);
    }
    // The rows handed over for variable 300 in E_softq400.
    std::vector<std::vector<std::pair<float, int32_t>>> softq400Rows()
    {
        std::vector<std::vector<std::pair<float, int32_t>>> rows;
        for (const eqfixture::Call& c : run.calls)
            if (c.kind == "yqanz2" && c.V == 300 && c.E == 227) rows.push_back(c.entries);
        return rows;
    }
    std::vector<float> softy130;
};

TEST_F(M00026, MakesItsCallsInTheOrderOfItsTerms)
{
    Status s;
    generated::equations::m00026(pass(false, false, true, 1), s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(eqprices::shape(run.calls), kM00026);
    EXPECT_EQ(run.count("yqcsm2"), 46);
}

// The one-to-one terms give row i of set 13 their sign in the column of set 12 at which
// subset 9 places element i.
TEST_F(M00026, OneToOneTermsPutTheirSignThroughSubset9)
{
    struct Case {
        int32_t V, E;
        float value;
    };
    const Case cases[] = {{277, 217, 1.0f}, {288, 223, 1.0f}, {289, 225, 1.0f}, {311, 225, -1.0f}};
    for (bool split : {false, true}) {
        SCOPED_TRACE(split ? "split" : "not split");
        run = eqfixture::RecordingEquations();
        Status s;
        generated::equations::m00026(pass(false, split), s);
        ASSERT_FALSE(s.failed()) << s.str();
        for (const Case& c : cases) EXPECT_TRUE(oneToOneRows(c.V, c.E, 9, c.value, split)) << c.V << " in " << c.E;
    }
}

// E_softq400's term is one row: for each element i of set 13 in order, minus C_SOFTY130 at
// the position q = map9(i) in column q; a zero is dropped unless zeros are kept, a NaN
// kept, an 'x' column dropped when split off.
TEST_F(M00026, SumTermIsOneRowOfNegatedCoefficientsThroughSubset9)
{
    for (bool keep : {false, true}) {
        for (bool split : {false, true}) {
            SCOPED_TRACE(std::string(keep ? "keep" : "drop") + (split ? " split" : ""));
            run = eqfixture::RecordingEquations();
            Status s;
            generated::equations::m00026(pass(keep, split), s);
            ASSERT_FALSE(s.failed()) << s.str();
            const auto rows = softq400Rows();
            ASSERT_EQ(rows.size(), 1u);
            std::vector<std::pair<float, int32_t>> want;
            for (int32_t q : maps[9]) {
                const float x = softy130[static_cast<std::size_t>(q - 1)];
                if ((x == 0.0f && !keep) || (split && exogenous(300, q))) continue;
                want.emplace_back(-x, q);
            }
            ASSERT_EQ(rows[0].size(), want.size());
            for (std::size_t k = 0; k < want.size(); ++k) {
                EXPECT_EQ(rows[0][k].second, want[k].second);
                if (std::isnan(want[k].first)) {
                    EXPECT_TRUE(std::isnan(rows[0][k].first));
                } else {
                    EXPECT_EQ(rows[0][k].first, want[k].first);
                }
            }
        }
    }
}

// With set 13 empty the one-to-one terms hand over no row; the sum term still hands over
// its one row, empty.
TEST_F(M00026, EmptySet13LeavesOnlyTheEmptyRowOfTheSum)
{
    ssz(13) = 0;
    Status s;
    generated::equations::m00026(pass(), s);
    ASSERT_FALSE(s.failed()) << s.str();
    ASSERT_EQ(run.count("yqanz2"), 1);
    const auto rows = softq400Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].empty());
    EXPECT_EQ(run.count("yqcsm2"), 46);
}

// An 'E' after the first log line stops the driver before its first term, with one trace
// line; a 'W' anywhere lets it go on; the flag false still reads every group.
TEST_F(M00026, StopsAtTheFirstErrorOnly)
{
    run.inject("zkto1", 1, "E-Write error");
    Status s;
    generated::equations::m00026(pass(false, false, true, 1), s);
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(run.calls.size(), 1u);
    const std::string out = output();
    const std::string trace = "(ERROR RETURN FROM ROUTINE: M00026)";
    EXPECT_NE(out.find(trace), std::string::npos);
    EXPECT_EQ(out.find(trace), out.rfind(trace));

    run = eqfixture::RecordingEquations();
    run.inject("yqcsm2", 1, "W-Note");
    Status w;
    generated::equations::m00026(pass(), w);
    EXPECT_EQ(run.count("yqcsm2"), 46);

    run = eqfixture::RecordingEquations();
    Status f;
    generated::equations::m00026(pass(false, false, false, 1), f);
    ASSERT_FALSE(f.failed());
    EXPECT_EQ(run.calls.size(), 46u);
}

// Every coefficient the fixture stores, in turn all NaN: each generated term reads only the
// coefficients its procedure lists.
TEST_F(M00026, GeneratedTermsReadOnlyTheCoefficientsTheyList)
{
    expectUnlistedCoefficientsUnread(generated::equations::m00026, {
        {{277, 217}, {}}, {{288, 223}, {}}, {{289, 225}, {}}, {{311, 225}, {}}, {{300, 227}, {209}},
    });
}

}  // namespace

}  // namespace m00026_test
