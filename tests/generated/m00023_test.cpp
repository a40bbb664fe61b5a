// The driver of E_wage_diff to E_lambda, the psexp term of E_totdom and the LAB_OCC_IND
// terms of E_lambda, with recording executors.
#include <cstring>
#include <functional>

#include "generated/eqprices_fixture.h"

namespace m00023_test {

namespace {

using eqprices::PriceModel;
using Entries = std::vector<std::pair<float, int32_t>>;

// The driver's terms as its description lists them, typed apart from the driver.
const char* const kM00023 =
    "EE_wage_diff S193:163:0:1 S211:163:0:1 S213:163:0:1 S214:163:0:1 "
    "EE_natp1cap S161:164:0:1 S168:164:0:1 S215:164:0:1 "
    "EE_natpwage S211:165:58:33 S216:165:59:1 "
    "EE_natpwage_p S212:166:58:33 S217:166:59:1 "
    "EE_natrwage_w S213:167:0:1 S218:167:0:1 "
    "EE_natrwage_p S191:168:0:1 S217:168:0:1 S219:168:0:1 "
    "EE_natxiplpk S215:169:0:1 S217:169:0:1 S220:169:0:1 "
    "EE_reg_p1cap S123:170:0:1 S131:170:0:1 S221:170:0:1 "
    "EE_realwage_w S13:171:0:1 S211:171:0:1 S224:171:0:1 "
    "EE_realwage_p S212:172:0:1 S222:172:0:1 S223:172:0:1 "
    "EE_totdom G152:173 S153:173:0:1 S225:173:0:1 "
    "EE_totfor S145:174:0:1 S149:174:0:1 S226:174:0:1 "
    "EE_r0_tot S227:175:60:33 S228:175:20:7 "
    "EE_xiplpk_ind S15:176:0:1 S20:176:0:1 S229:176:0:1 "
    "EE_xiplpk S212:177:0:1 S221:177:0:1 S230:177:0:1 "
    "EE_lambda G15:178 G16:178 G17:178 G18:178 S25:178:502:1 G206:178 G207:178 S231:178:56:1 ";

double d(float x) { return static_cast<double>(x); }

class M00023 : public PriceModel {
protected:
    void SetUp() override
    {
        PriceModel::SetUp();
        ssz(10) = 3;
        ssz(1) = 3;
        layOut();
        std::mt19937 gen(13);
        std::uniform_real_distribution<float> value(-2.0f, 2.0f);
        const auto fill = [&](int32_t c, std::size_t n) {
            coef[c].resize(n);
            for (float& x : coef[c]) x = value(gen);
        };
        const auto n = static_cast<std::size_t>(ssz(1) * ssz(13));
        fill(19, n * static_cast<std::size_t>(ssz(10)));
        fill(29, n);
        fill(30, n);
        fill(39, n);
        coef[19][4] = 0.0f;   // a zero weight: every term's entry there is zero
        coef[29][2] = coef[30][2];  // p1lab's entry is zero at component 3
        coef[29][5] = 1.0f;  // a1lab's entry is zero at component 6
        storeCoefficient(19, {10, 1, 13}, coef[19]);
        for (int32_t c : {29, 30, 39}) storeCoefficient(c, {1, 13}, coef[c]);
    }
    std::map<int32_t, std::vector<float>> coef;
};

TEST_F(M00023, MakesItsCallsInTheOrderOfItsTerms)
{
    Status s;
    generated::equations::m00023(pass(false, false, true, 1), s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(eqprices::shape(run.calls), kM00023);
    EXPECT_EQ(run.count("yqcsm2"), 43);
}

// Row (o, r) of E_lambda holds, for each c of set 1 in order, LAB_OCC_IND(o, c, r) times
// each term's weight at component (c, r), in double precision rounded once.
TEST_F(M00023, LabOccTermsWeighTheirCoefficients)
{
    using Weight = std::function<double(double L, std::size_t k)>;
    const auto C = [this](int32_t c, std::size_t k) { return d(coef[c][k]); };
    const std::vector<std::pair<int32_t, Weight>> terms = {
        {15, [&](double L, std::size_t k) { return (C(29, k) - C(30, k)) * L; }},
        {16, [&](double L, std::size_t k) { return -((1.0 - C(29, k)) * L); }},
        {17, [&](double L, std::size_t k) { return -(L * C(39, k)); }},
        {18, [&](double L, std::size_t k) { return -(L * C(29, k)); }},
        {206, [&](double L, std::size_t k) { return L * C(30, k); }},
        {207, [&](double L, std::size_t k) { return L * C(30, k); }},
    };
    const auto n10 = static_cast<std::size_t>(ssz(10));
    for (bool keep : {false, true}) {
        for (bool split : {false, true}) {
            SCOPED_TRACE(std::string(keep ? "keep" : "drop") + (split ? " split" : ""));
            run = eqfixture::RecordingEquations();
            Status s;
            generated::equations::m00023(pass(keep, split), s);
            ASSERT_FALSE(s.failed()) << s.str();
            for (const auto& [v, weight] : terms) {
                std::vector<Entries> got;
                for (const eqfixture::Call& c : run.calls)
                    if (c.kind == "yqanz2" && c.V == v && c.E == 178) got.push_back(c.entries);
                ASSERT_EQ(static_cast<int32_t>(got.size()), ssz(10) * ssz(13)) << v;
                for (int32_t r = 1; r <= ssz(13); ++r) {
                    for (int32_t o = 1; o <= ssz(10); ++o) {
                        Entries want;
                        for (int32_t c = 1; c <= ssz(1); ++c) {
                            const int32_t column = (r - 1) * ssz(1) + c;
                            const auto k = static_cast<std::size_t>(column - 1);
                            const double L = C(19, k * n10 + static_cast<std::size_t>(o - 1));
                            const float x = static_cast<float>(weight(L, k));
                            if ((x == 0.0f && !keep) || (split && exogenous(v, column))) continue;
                            want.emplace_back(x, column);
                        }
                        const Entries& row = got[static_cast<std::size_t>((r - 1) * ssz(10) + o - 1)];
                        ASSERT_EQ(row.size(), want.size()) << v << " row " << o << "," << r;
                        for (std::size_t k = 0; k < want.size(); ++k) {
                            EXPECT_EQ(row[k].second, want[k].second);
                            EXPECT_EQ(std::memcmp(&row[k].first, &want[k].first, sizeof(float)), 0) << v;
                        }
                    }
                }
            }
        }
    }
}

// psexp in E_totdom: -1 in the column of set 15 at which subset 14 places element i.
TEST_F(M00023, PsexpTermGoesThroughSubset14)
{
    for (bool split : {false, true}) {
        run = eqfixture::RecordingEquations();
        Status s;
        generated::equations::m00023(pass(false, split), s);
        ASSERT_FALSE(s.failed()) << s.str();
        EXPECT_TRUE(oneToOneRows(152, 173, 14, -1.0f, split));
    }
}

// An 'E' from the first simple-form term leaves the 49 later terms unbuilt; with set 1
// empty the rows of E_lambda are still handed over, empty.
TEST_F(M00023, StopsAtTheFirstErrorAndHandsOverEmptyRows)
{
    run.inject("yqcsm2", 1, "E-Bad record");
    Status s;
    generated::equations::m00023(pass(), s);
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(run.calls.size(), 1u);
    EXPECT_NE(output().find("(ERROR RETURN FROM ROUTINE: M00023)"), std::string::npos);

    ssz(1) = 0;
    layOut();
    storeCoefficient(19, {10, 1, 13}, {});
    for (int32_t c : {29, 30, 39}) storeCoefficient(c, {1, 13}, {});
    run = eqfixture::RecordingEquations();
    Status t;
    generated::equations::m00023(pass(), t);
    ASSERT_FALSE(t.failed()) << t.str();
    int32_t rows = 0;
    for (const eqfixture::Call& c : run.calls)
        if (c.kind == "yqanz2" && c.E == 178) {
            ++rows;
            EXPECT_TRUE(c.entries.empty());
        }
    EXPECT_EQ(rows, 6 * ssz(10) * ssz(13));
}

// Every coefficient the fixture stores, in turn all NaN: each generated term reads only the
// coefficients its procedure lists.
TEST_F(M00023, GeneratedTermsReadOnlyTheCoefficientsTheyList)
{
    expectUnlistedCoefficientsUnread(generated::equations::m00023, {
        {{152, 173}, {}}, {{15, 178}, {19, 29, 30}}, {{16, 178}, {19, 29}}, {{17, 178}, {19, 39}},
        {{18, 178}, {19, 29}}, {{206, 178}, {19, 30}}, {{207, 178}, {19, 30}},
    });
}

}  // namespace

}  // namespace m00023_test
