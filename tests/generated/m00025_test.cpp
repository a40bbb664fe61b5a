// The driver of E_z09_r to E_hhldy300 and the arpri term of E_rpr, with recording
// executors.
#include <cmath>
#include <cstring>

#include "generated/eqprices_fixture.h"

namespace m00025_test {

namespace {

using eqprices::PriceModel;

// The driver's terms as its description lists them, typed apart from the driver.
const char* const kM00025 =
    "EE_z09_r S11:196:150:7 S12:196:150:7 S13:196:283:33 S248:196:160:33 "
    "EE_z09 S248:197:160:33 S253:197:174:1 "
    "EE_z10_r S11:198:151:7 S12:198:151:7 S13:198:284:33 S249:198:161:33 "
    "EE_z10 S249:199:161:33 S254:199:175:1 "
    "EE_zg_r S241:200:153:33 S243:200:155:33 S245:200:157:33 S247:200:159:33 S255:200:162:33 "
    "EE_cap_hh S124:201:0:1 S161:201:0:1 S162:201:0:1 S256:201:0:1 "
    "EE_gos_hh S243:202:155:33 S255:202:162:33 S256:202:163:33 S257:202:164:33 "
    "EE_zt_r S242:203:154:33 S244:203:156:33 S246:203:158:33 S248:203:160:33 S258:203:165:33 "
    "EE_rpr G207:204 S234:204:144:7 "
    "EE_rpri S233:205:0:1 S234:205:0:1 S259:205:0:1 "
    "EE_xisfb2 S11:206:151:7 S13:206:284:33 S260:206:161:33 "
    "EE_hhldy110 S240:207:0:1 S263:207:0:1 "
    "EE_hhldy120 S257:208:0:1 S264:208:0:1 "
    "EE_hhldy100 S262:209:179:33 S263:209:180:33 S264:209:181:33 "
    "EE_hhldy200 S193:210:0:1 S265:210:0:1 S273:210:0:1 S279:210:0:1 "
    "EE_hhldy300 S266:211:0:1 S270:211:0:1 S280:211:0:1 ";

class M00025 : public PriceModel {
protected:
    void SetUp() override
    {
        PriceModel::SetUp();
        const int64_t n = ssz(1) * ssz(13);
        std::mt19937 gen(5);
        std::uniform_real_distribution<float> value(-2.0f, 2.0f);
        for (int32_t c : {142, 143, 144}) {
            std::vector<float>& v = z[c];
            v.resize(static_cast<std::size_t>(n));
            for (float& x : v) x = value(gen);
        }
        // Row 2 sums to exactly zero; row 3 holds a NaN.
        z[142][1] = 1.0f;
        z[143][1] = -1.5f;
        z[144][1] = 0.25f;
        z[143][2] = std::nanf("");
        store();
    }
    void store()
    {
        storeCoefficient(130, {}, {tiny});
        for (int32_t c : {142, 143, 144}) storeCoefficient(c, {1, 13}, z[c]);
    }
    float tiny = 0.25f;
    std::map<int32_t, std::vector<float>> z;
};

TEST_F(M00025, MakesItsCallsInTheOrderOfItsTerms)
{
    Status s;
    generated::equations::m00025(pass(false, false, true, 1), s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(eqprices::shape(run.calls), kM00025);
    EXPECT_EQ(run.count("yqcsm2"), 51);
}

// One row per (i, r), r outermost, holding -(Z01 + Z02 + Z03 + TINY) summed in double and
// rounded once, on the diagonal; a zero sum kept only with keep-zeros, a NaN kept, an 'x'
// column dropped when split off.
TEST_F(M00025, ArpriTermIsTheNegatedSumOnTheDiagonal)
{
    for (bool keep : {false, true}) {
        for (bool split : {false, true}) {
            SCOPED_TRACE(std::string(keep ? "keep" : "drop") + (split ? " split" : ""));
            run = eqfixture::RecordingEquations();
            Status s;
            generated::equations::m00025(pass(keep, split), s);
            ASSERT_FALSE(s.failed()) << s.str();
            std::vector<std::vector<std::pair<float, int32_t>>> rows;
            for (const eqfixture::Call& c : run.calls)
                if (c.kind == "yqanz2" && c.V == 207 && c.E == 204) rows.push_back(c.entries);
            ASSERT_EQ(static_cast<int32_t>(rows.size()), ssz(1) * ssz(13));
            for (int32_t k = 1; k <= ssz(1) * ssz(13); ++k) {
                const std::size_t at = static_cast<std::size_t>(k - 1);
                const double sum = static_cast<double>(z[142][at]) + static_cast<double>(z[143][at]) +
                                   static_cast<double>(z[144][at]) + static_cast<double>(tiny);
                const float want = static_cast<float>(-sum);
                const auto& row = rows[at];
                if ((want == 0.0f && !keep) || (split && exogenous(207, k))) {
                    EXPECT_TRUE(row.empty()) << "row " << k;
                    continue;
                }
                ASSERT_EQ(row.size(), 1u) << "row " << k;
                EXPECT_EQ(row[0].second, k);
                if (std::isnan(want)) {
                    EXPECT_TRUE(std::isnan(row[0].first));
                } else {
                    EXPECT_EQ(std::memcmp(&row[0].first, &want, sizeof(float)), 0) << "row " << k;
                }
            }
        }
    }
}

// The sum is not rounded on the way: with Z01 = 1, Z02 = 2^-30, Z03 = -1 and TINY 0 single
// precision additions would give 0, the double sum gives -2^-30.
TEST_F(M00025, ArpriTermRoundsOnlyOnce)
{
    z[142][0] = 1.0f;
    z[143][0] = std::ldexp(1.0f, -30);
    z[144][0] = -1.0f;
    tiny = 0.0f;
    store();
    Status s;
    generated::equations::m00025(pass(), s);
    ASSERT_FALSE(s.failed()) << s.str();
    for (const eqfixture::Call& c : run.calls) {
        if (c.kind == "yqanz2" && c.V == 207 && c.row == 1) {
            ASSERT_EQ(c.entries.size(), 1u);
            EXPECT_EQ(c.entries[0].first, -std::ldexp(1.0f, -30));
        }
    }
}

// An 'E' from the arpri term's first row ends the driver after the 30 terms before it,
// with the procedure's trace line and then the driver's.
TEST_F(M00025, StopsAtTheFirstError)
{
    run.inject("yqanz2", 1, "E-Write error");
    Status s;
    generated::equations::m00025(pass(), s);
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(run.count("yqcsm2"), 30);
    const std::string out = output();
    EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: S00990)"), std::string::npos);
    EXPECT_LT(out.find("(ERROR RETURN FROM ROUTINE: S00990)"), out.find("(ERROR RETURN FROM ROUTINE: M00025)"));
}

// Every coefficient the fixture stores, in turn all NaN: each generated term reads only the
// coefficients its procedure lists.
TEST_F(M00025, GeneratedTermsReadOnlyTheCoefficientsTheyList)
{
    expectUnlistedCoefficientsUnread(generated::equations::m00025, {
        {{207, 204}, {130, 142, 143, 144}},
    });
}

}  // namespace

}  // namespace m00025_test
