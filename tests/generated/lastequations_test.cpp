// The last four equation drivers (m00029 to m00032) and their 29 submatrix procedures:
// the drivers' calls against tables typed from their descriptions, the procedures'
// streams against the second evaluation (lastref) on random data, their identities, the
// guards and their stops, and the checks before the terms.
#include <functional>
#include <sstream>

#include "generated/lastequations_fixture.h"

namespace lastequations_test {

namespace {

using namespace lastfixture;
using generated::equations::EquationPass;

// ---------------------------------------------------------------- the procedures

// Every member's rows equal the second evaluation's, for every setting of the keep and
// split switches and several seeds; the variable and equation of each row are its own.
TEST_F(LastEquations, EveryMemberMatchesTheSecondEvaluation)
{
    for (uint32_t seed : {7u, 11u, 23u}) {
        randomData(seed);
        layOut(seed);
        for (const lastref::Member& m : lastref::members()) {
            for (int mode = 0; mode < 4; ++mode) {
                const bool keep = mode & 1;
                const bool split = mode & 2;
                SCOPED_TRACE(testing::Message() << "seed " << seed << " s0" << m.statement << " keep " << keep
                                                << " split " << split);
                const lastref::Outcome want = expected(m.statement, keep, split);
                EXPECT_TRUE(sameRows(rowsOf(m.statement, pass(keep, split)), want.rows));
                for (const eqfixture::Call& c : run.calls) {
                    if (c.kind != "yqanz2") continue;
                    EXPECT_EQ(c.V, m.V);
                    EXPECT_EQ(c.E, m.E);
                }
            }
        }
    }
}

// The frame around the rows for each member: 'n' and the equations flag false hand
// nothing over; the log line and the count line carry the member's variable.
TEST_F(LastEquations, EveryMemberKeepsTheFrame)
{
    model.c137 = 2;
    model.coef.at(252) = {4.0f};  // DEBT: no guard
    storeAll();
    for (const lastref::Member& m : lastref::members()) {
        SCOPED_TRACE(m.statement);
        const bool oneRow = m.statement >= 1325 || (m.statement >= 1257 && m.statement <= 1262);
        Status s;
        run = eqfixture::RecordingEquations();
        call(m.statement, pass(), s, "n");
        call(m.statement, pass(false, false, false, 1), s);
        EXPECT_FALSE(s.failed()) << s.str();
        EXPECT_TRUE(run.calls.empty());

        call(m.statement, pass(false, false, true, 1), s);
        ASSERT_FALSE(run.calls.empty());
        EXPECT_EQ(run.calls.front().text, "    Submatrix for variable '" + m.variable + "'");
        EXPECT_EQ(run.calls.back().kind, "count");
        EXPECT_EQ(run.count("yqanz2"), oneRow ? 1 : N(13));
    }
}

// The twins: g_r and ig_r give one stream; with C_DOMPQ000 one everywhere, each yr_r
// member gives its ev twin's stream.
TEST_F(LastEquations, TwinsGiveEqualStreams)
{
    EXPECT_TRUE(sameRows(rowsOf(1235, pass()), rowsOf(1241, pass())));
    for (int32_t c = 1; c <= N(12); ++c) shenv(colbf(282) + c) = shenv(colbf(281) + c);
    EXPECT_TRUE(sameRows(rowsOf(1235, pass(false, true)), rowsOf(1241, pass(false, true))));
    setAll(215, 1.0f);
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        for (bool split : {false, true}) {
            // yr_r and ev lie at different columns: give them the same letters.
            for (int32_t c = 1; c <= N(13); ++c) shenv(colbf(388) + c) = shenv(colbf(350) + c);
            EXPECT_TRUE(sameRows(rowsOf(1325 + 2 * k, pass(false, split)), rowsOf(1339 + 2 * k, pass(false, split))));
        }
    }
}

// Rows over set 13 follow set 13's order: the mapped columns of s01168 and s01196 come in
// the map's order, and the value of s01196 is the row element's, not the mapped one's.
TEST_F(LastEquations, MappedColumnsFollowTheRows)
{
    setAll(90, 1.0f);
    for (int32_t i = 1; i <= N(13); ++i) model.coef.at(223)[static_cast<std::size_t>(i - 1)] = static_cast<float>(i);
    storeAll();
    const std::vector<subref::Row> taxrev4 = rowsOf(1168, pass());
    const std::vector<subref::Row> psexp = rowsOf(1196, pass());
    ASSERT_EQ(psexp.size(), 5u);
    for (int32_t i = 1; i <= 5; ++i) {
        const int32_t k = model.maps.at(14)[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(taxrev4[static_cast<std::size_t>(i - 1)], (subref::Row{{-1.0f, k}}));
        EXPECT_EQ(psexp[static_cast<std::size_t>(i - 1)], (subref::Row{{-static_cast<float>(i), k}}));
    }
}

// Elements of a coefficient that a member does not read may hold anything: NaN in every
// position outside the maps' images changes no stream.
TEST_F(LastEquations, UnreadElementsAreNeverRead)
{
    std::map<int32_t, std::vector<subref::Row>> before;
    for (int32_t st : {1168, 1325, 1327, 1329, 1331, 1333, 1335, 1337}) before[st] = rowsOf(st, pass(true));
    // Set 15 element 4 is no element of set 13's map; C_DOMPQ000 beyond each group's image.
    model.coef.at(90)[3] = kNaN;
    storeAll();
    EXPECT_TRUE(sameRows(rowsOf(1168, pass(true)), before[1168]));
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        const std::vector<float> kept = model.coef.at(215);
        std::vector<bool> inImage(5, false);
        for (int32_t q : model.maps.at(17 + k)) inImage[static_cast<std::size_t>(q - 1)] = true;
        for (std::size_t q = 0; q < 5; ++q)
            if (!inImage[q]) model.coef.at(215)[q] = kNaN;
        storeAll();
        EXPECT_TRUE(sameRows(rowsOf(1325 + 2 * k, pass(true)), before[1325 + 2 * k]));
        model.coef.at(215) = kept;
        storeAll();
    }
}

// The guards of s01261, s01262 and s01311: case by case, the value handed over and the
// code, whose text the status then carries, with the member's trace and no count line.
TEST_F(LastEquations, GuardsHandTheRowOverThenStop)
{
    struct Case {
        const char* what;
        int32_t statement;
        float x;     // DEBT (s01261) or C00260 (s01262)
        int32_t y;   // C00137
        const char* status;
    };
    const Case cases[] = {
        {"debt zero", 1261, 0.0f, 0, "E-Division by zero"},
        {"debt negative zero", 1261, -0.0f, 0, "E-Division by zero"},
        {"debt nonzero", 1261, 4.0f, 0, ""},
        {"debt NaN", 1261, kNaN, 0, ""},
        {"x positive", 1262, 1.5f, -2, ""},
        {"x zero, y positive", 1262, 0.0f, 2, ""},
        {"x zero, y zero", 1262, 0.0f, 0, "E-Zero raised to power zero"},
        {"x zero, y negative", 1262, 0.0f, -1, "E-Zero raised to negative power"},
        {"x negative, y zero", 1262, -2.0f, 0, "E-Negative number raised to power zero"},
        {"x NaN, y zero", 1262, kNaN, 0, "E-Negative number raised to power zero"},
        {"x negative, y odd", 1262, -2.0f, 3, ""},
        {"x negative, y negative", 1262, -2.0f, -2, ""},
        {"x NaN, y integer", 1262, kNaN, 2, ""},
        {"x negative, y 2^31", 1262, -2.0f, 2147483647, "E-Negative raised to non-integer power"},
        {"n zero", 1311, 0.0f, 0, "E-Division by zero"},
        {"n one", 1311, 0.0f, 1, ""},
        {"n negative", 1311, 0.0f, -3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.c137 = c.y;
        model.coef.at(252) = {c.x};
        model.coef.at(260) = {c.x};
        storeAll();
        const lastref::Outcome want = expected(c.statement, false, false);
        run = eqfixture::RecordingEquations();
        Status s;
        call(c.statement, pass(false, false, true, 1), s);
        EXPECT_TRUE(sameRows(run.rows(), want.rows));
        EXPECT_EQ(want.code != 0, std::string(c.status) != "");
        if (std::string(c.status).empty()) {
            EXPECT_FALSE(s.failed()) << s.str();
            EXPECT_EQ(run.calls.back().kind, "count");
        } else {
            EXPECT_EQ(statusText(s), c.status);
            EXPECT_EQ(run.count("count"), 0);
            const std::string trace = "(ERROR RETURN FROM ROUTINE: S0" + std::to_string(c.statement) + ")";
            EXPECT_NE(output().find(trace), std::string::npos) << output();
            EXPECT_EQ(output().find("while calculating submatrix"), std::string::npos);
        }
    }
}

// s01262's value for a few hand-worked cases; s01311 with n = 1 gives nothing.
TEST_F(LastEquations, DebtAndPopulationValuesByHand)
{
    model.coef.at(250) = {2.0f};   // B0
    model.coef.at(254) = {10.0f};  // DEBT0
    model.coef.at(257) = {3.0f};   // N_DEBT
    model.coef.at(260) = {0.0f};
    model.c137 = 4;
    storeAll();
    EXPECT_EQ(rowsOf(1262, pass()), (std::vector<subref::Row>{{{4.0f, 1}}}));  // -((0-1)*10 + 6)
    model.coef.at(260) = {-2.0f};
    model.c137 = 3;
    storeAll();
    EXPECT_EQ(rowsOf(1262, pass()), (std::vector<subref::Row>{{{84.0f, 1}}}));  // -((-8-1)*10 + 6)
    model.coef.at(254) = {0.0f};  // DEBT = 0 in the product leaves -B0 * N_DEBT
    storeAll();
    EXPECT_EQ(rowsOf(1262, pass()), (std::vector<subref::Row>{{{-6.0f, 1}}}));

    model.c137 = 1;
    model.coef.at(268) = {1.5f, -2.25f, 0.3f, 7.0f, -0.1f};
    storeAll();
    for (const subref::Row& r : rowsOf(1311, pass())) EXPECT_TRUE(r.empty());
    EXPECT_EQ(run.count("yqanz2"), N(13));
}

// Every member matches the second evaluation over a sweep of values of widely different
// magnitudes, so that a value formed in single precision instead of double shows.
TEST_F(LastEquations, ValuesMatchOverASweep)
{
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> exponent(-3.0f, 3.0f);
    std::bernoulli_distribution negative(0.5);
    model.coef.at(252) = {4.0f};  // DEBT: s01261 divides
    for (int k = 0; k < 200; ++k) {
        for (auto& [c, v] : model.coef) {
            if (c == 252) continue;
            for (float& x : v) x = (negative(gen) ? -1.0f : 1.0f) * std::pow(10.0f, exponent(gen));
        }
        storeAll();
        for (const lastref::Member& m : lastref::members()) {
            SCOPED_TRACE(testing::Message() << "s0" << m.statement << " sweep " << k);
            EXPECT_TRUE(sameRows(rowsOf(m.statement, pass()), expected(m.statement, false, false).rows));
        }
    }
}

// With set 13 empty the members over it hand nothing over and set no code; the scalar
// members and the region groups still hand over their one row.
TEST_F(LastEquations, AnEmptySet13BuildsNoRows)
{
    model.size[13] = 0;
    for (int32_t subset : {9, 14}) model.maps[subset].clear();
    model.c137 = 0;
    for (int32_t s = 18; s <= 24; ++s) model.size[static_cast<std::size_t>(s)] = 0;
    for (int32_t subset = 17; subset <= 23; ++subset) model.maps[subset].clear();
    randomData(5);
    layOut(5);
    for (const lastref::Member& m : lastref::members()) {
        SCOPED_TRACE(m.statement);
        run = eqfixture::RecordingEquations();
        Status s;
        call(m.statement, pass(false, false, true, 1), s);
        const bool scalar = m.varSet == 0 && m.statement != 1306;
        const bool group = m.statement >= 1325;
        if (m.statement == 1261 || m.statement == 1262) continue;  // their guards have own cases
        EXPECT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(run.count("yqanz2"), scalar || group ? 1 : 0);
        EXPECT_EQ(run.calls.back().kind, "count");
        if (!scalar) {
            EXPECT_EQ(run.calls.back().text, "0");
        }
    }
}

// ---------------------------------------------------------------- the drivers

// The calls in order: "E<name>" a log line, "S<V>:<E>:<coefficient>:<extents>" a
// simple-form term, "G<V>:<E>" a generated term (its log line).
std::string driverShape(const std::vector<eqfixture::Call>& calls)
{
    std::ostringstream out;
    int32_t pendingV = 0;
    for (const eqfixture::Call& c : calls) {
        if (c.kind == "zkto1" && c.text.rfind("\n Equation '", 0) == 0) {
            out << "E" << c.text.substr(12, c.text.size() - 13) << " ";
        } else if (c.kind == "zkto1") {
            pendingV = 1;
        } else if (c.kind == "yqcsm2") {
            out << "S" << c.V << ":" << c.E << ":" << c.coefficient << ":" << c.extents[0] << "x" << c.extents[1] << " ";
        } else if (c.kind == "yqanz2" && pendingV) {
            out << "G" << c.V << ":" << c.E << " ";
            pendingV = 0;
        }
    }
    return out.str();
}

// The drivers' terms as their descriptions list them, typed apart from the drivers.
const char* const kM00029 =
    "EE_dompy310 S127:266:0:1x1 S334:266:0:1x1 "
    "EE_dompy320 S77:267:87:33x1 S78:267:88:33x1 S79:267:89:33x1 G80:267 S81:267:91:33x1 S82:267:92:33x1 "
    "S335:267:214:33x1 "
    "EE_dompy330 S258:268:0:1x1 S336:268:0:1x1 "
    "EE_dompy300 S333:269:235:33x1 S334:269:236:33x1 S335:269:214:33x1 S336:269:237:33x1 "
    "EE_dompy000 S326:270:228:33x1 S327:270:229:33x1 S330:270:232:33x1 S333:270:235:33x1 "
    "EE_tir S304:271:0:1x1 S335:271:0:1x1 "
    "EE_ti S305:272:212:1x1 S335:272:214:33x1 "
    "EE_yn_r S270:273:0:1x1 S313:273:0:1x1 "
    "EE_yn S283:274:242:1x1 S313:274:215:33x1 "
    "EE_xiy_r S13:275:217:33x1 G136:275 S141:275:219:33x1 S142:275:220:33x1 S145:275:226:33x1 "
    "S149:275:227:33x1 G152:275 S153:275:224:33x1 S222:275:215:33x1 "
    "EE_xiy S222:276:215:33x1 S343:276:242:1x1 "
    "EE_yr_r S222:277:0:1x1 S270:277:0:1x1 S350:277:0:1x1 "
    "EE_yr S283:278:0:1x1 S343:278:0:1x1 S347:278:0:1x1 "
    "EE_yf S327:279:229:33x1 S330:279:232:33x1 S344:279:241:1x1 "
    "EE_bstar S283:280:245:1x1 S323:280:225:33x1 S337:280:242:1x1 ";

const char* const kM00030 =
    "EE_ty S306:281:240:1x1 S329:281:231:33x1 S332:281:234:33x1 "
    "EE_gspin S326:282:0:1x1 S348:282:0:1x1 "
    "EE_gspexp S249:283:161:33x1 S313:283:215:33x1 G349:283 "
    "EE_yl S327:284:229:33x1 S345:284:243:1x1 "
    "EE_wn S169:285:0:1x1 S340:285:0:1x1 S345:285:0:1x1 "
    "EE_ylstar S328:286:230:33x1 S346:286:244:1x1 "
    "EE_wnstar S169:287:0:1x1 S341:287:0:1x1 S346:287:0:1x1 "
    "EE_wrstar S193:288:0:1x1 S341:288:0:1x1 S342:288:0:1x1 "
    "EE_g_rA S137:289:0:1x1 G281:289 "
    "EE_g_rB S178:290:0:1x1 S281:290:0:1x1 "
    "EE_ip S134:291:249:33x1 S339:291:239:1x1 "
    "EE_ig_r_reg S134:292:0:1x1 G282:292 "
    "EE_ig S173:293:73:1x1 S338:293:238:1x1 S339:293:239:1x1 "
    "EE_ig_r_fed S282:294:248:34x1 S338:294:238:1x1 "
    "EE_c_b S133:295:0:1x1 S271:295:0:1x1 S351:295:0:1x1 "
    "EE_rl S274:296:0:1x1 S275:296:0:1x1 S352:296:0:1x1 "
    "EE_delbt S184:297:78:1x1 S185:297:78:1x1 S187:297:86:1x1 S188:297:78:1x1 G355:297 "
    "EE_deldebt_ratio G188:298 G189:298 S356:298:0:1x1 G357:298 "
    "EE_deldebt G353:299 S355:299:256:1x1 S357:299:0:1x1 ";

const char* const kM00031 =
    "EE_levdebt_ratio S354:300:255:1x1 S356:300:0:1x1 S358:300:0:1x1 "
    "EE_delNatFM S359:301:0:1x1 S369:301:0:1x1 "
    "EE_delnatg S360:302:0:1x1 S372:302:0:1x1 "
    "EE_natlabsup S272:303:191:33x1 S366:303:265:1x1 "
    "EE_Natemploy S367:304:266:1x1 S381:304:192:33x1 "
    "EE_NatUnr S361:305:265:1x1 S366:305:266:1x1 S367:305:266:1x1 "
    "EE_rempl_interf S130:306:0:1x1 S381:306:0:1x1 S382:306:0:1x1 "
    "EE_del_labsup S272:307:192:33x1 S380:307:191:33x1 S381:307:192:33x1 "
    "EE_wpop S272:308:0:1x1 S386:308:0:1x1 S387:308:0:1x1 "
    "EE_Pop S273:309:0:1x1 S384:309:0:1x1 S387:309:0:1x1 "
    "EE_del_RM S273:310:268:33x1 S369:310:267:1x1 S372:310:267:1x1 S375:310:267:1x1 S379:310:269:33x1 "
    "S383:310:0:1x1 "
    "EE_pop_interf S48:311:0:1x1 S273:311:0:1x1 S385:311:0:1x1 "
    "EE_RM_addup S362:312:0:1x1 S375:312:0:1x1 "
    "EE_RM_0 S364:313:0:1x1 S375:313:0:1x1 S376:313:0:1x1 "
    "EE_popt G273:314 G365:314 S370:314:0:1x1 S373:314:0:1x1 S374:314:0:1x1 S377:314:0:1x1 "
    "EE_pop1t G273:315 S371:315:0:1x1 S374:315:0:1x1 "
    "EE_GT S273:316:264:33x1 G368:316 S373:316:0:1x1 ";

const char* const kM00032 =
    "EE_RMT0 S363:317:0:1x1 S377:317:0:1x1 S378:317:0:1x1 "
    "EE_addup S377:318:0:1x1 "
    "EE_ev S49:319:178:33x1 S388:319:0:1x1 "
    "EE_ev_r S388:320:0:1x1 S389:320:0:1x1 "
    "EE_yr_car G350:321 S390:321:273:1x1 EE_yr_occ G350:322 S391:322:274:1x1 "
    "EE_yr_nor G350:323 S392:323:275:1x1 EE_yr_sur G350:324 S393:324:276:1x1 "
    "EE_yr_pac G350:325 S394:325:277:1x1 EE_yr_bog G350:326 S395:326:278:1x1 "
    "EE_yr_nue G350:327 S396:327:279:1x1 "
    "EE_ev_car G388:328 S397:328:0:1x1 EE_ev_occ G388:329 S398:329:0:1x1 "
    "EE_ev_nor G388:330 S399:330:0:1x1 EE_ev_sur G388:331 S400:331:0:1x1 "
    "EE_ev_pac G388:332 S401:332:0:1x1 EE_ev_bog G388:333 S402:333:0:1x1 "
    "EE_ev_nue G388:334 S403:334:0:1x1 "
    "EE_z_tot_sec S12:335:68:7x33 S404:335:280:33x1 ";

using Driver = void (*)(const EquationPass&, Status&);
struct DriverCase {
    const char* name;
    Driver run;
    std::span<const generated::equations::DriverEquation> (*table)();
    const char* shape;
    int32_t simple, generated;
};
const DriverCase kDrivers[] = {
    {"M00029", generated::equations::m00029, generated::equations::m00029Equations, kM00029, 47, 3},
    {"M00030", generated::equations::m00030, generated::equations::m00030Equations, kM00030, 44, 8},
    {"M00031", generated::equations::m00031, generated::equations::m00031Equations, kM00031, 48, 4},
    {"M00032", generated::equations::m00032, generated::equations::m00032Equations, kM00032, 24, 14},
};

class LastDrivers : public LastEquations {
protected:
    void SetUp() override
    {
        LastEquations::SetUp();
        model.c137 = 2;
        model.coef.at(252) = {4.0f};  // DEBT: no guard stops the pass
        storeAll();
    }
};

// Each driver makes its calls in the order of its terms, with its equations' log lines.
TEST_F(LastDrivers, MakeTheirCallsInTheOrderOfTheirTerms)
{
    for (const DriverCase& d : kDrivers) {
        SCOPED_TRACE(d.name);
        run = eqfixture::RecordingEquations();
        Status s;
        d.run(pass(false, false, true, 1), s);
        ASSERT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(driverShape(run.calls), d.shape);
        EXPECT_EQ(run.count("yqcsm2"), d.simple);
    }
}

// The terms are statements 1163 to 1354 in table order, and each generated term calls the
// procedure bearing its statement's number.
TEST_F(LastDrivers, TermsAreTheStatementsInOrder)
{
    int32_t next = 1163;
    for (const DriverCase& d : kDrivers) {
        int32_t generatedTerms = 0;
        for (const auto& eq : d.table()) {
            for (const auto& t : eq.terms) {
                EXPECT_EQ(t.statement, next++);
                if (!t.procedure) continue;
                ++generatedTerms;
                EXPECT_EQ(t.procedure, procedureOf(t.statement)) << t.statement;
                EXPECT_EQ(t.V, lastref::member(t.statement).V);
                EXPECT_EQ(eq.E, lastref::member(t.statement).E);
                std::vector<int32_t> coefficients;
                for (int16_t c : t.coefficients)
                    if (c != 0) coefficients.push_back(c);
                EXPECT_EQ(coefficients, lastref::member(t.statement).arguments) << t.statement;
            }
        }
        EXPECT_EQ(generatedTerms, d.generated) << d.name;
    }
    EXPECT_EQ(next, 1355);
}

// The rows a driver hands over are those of its procedures called alone, in order.
TEST_F(LastDrivers, HandOverTheRowsOfTheirProcedures)
{
    for (const DriverCase& d : kDrivers) {
        SCOPED_TRACE(d.name);
        std::vector<subref::Row> alone;
        for (const auto& eq : d.table())
            for (const auto& t : eq.terms)
                if (t.procedure)
                    for (const subref::Row& r : expected(t.statement, false, true).rows) alone.push_back(r);
        run = eqfixture::RecordingEquations();
        Status s;
        d.run(pass(false, true), s);
        ASSERT_FALSE(s.failed()) << s.str();
        EXPECT_TRUE(sameRows(run.rows(), alone));
    }
}

// With the equations flag false, or every variable lettered 'n', every simple-form call
// is still made (so every record group is read) and nothing else happens.
TEST_F(LastDrivers, EveryCallIsMadeWithTheFlagFalseOrTheLetterN)
{
    for (int mode = 0; mode < 2; ++mode) {
        if (mode == 1)
            for (int32_t v = 1; v <= kVariables; ++v) smnd(v) = "n";
        for (const DriverCase& d : kDrivers) {
            SCOPED_TRACE(d.name);
            run = eqfixture::RecordingEquations();
            Status s;
            d.run(pass(false, false, mode == 1, 1), s);
            ASSERT_FALSE(s.failed()) << s.str();
            EXPECT_EQ(run.count("yqcsm2"), d.simple);
            // Only the equations' log lines, and those only with the flag true.
            for (const eqfixture::Call& c : run.calls) {
                if (c.kind == "yqcsm2") continue;
                EXPECT_EQ(mode, 1) << c.kind;
                EXPECT_EQ(c.text.rfind("\n Equation '", 0), 0u) << c.text;
            }
        }
    }
}

// A guard stop unwinds with the member's trace line, then the driver's; no later term.
TEST_F(LastDrivers, GuardStopsEndTheDriver)
{
    model.coef.at(252) = {0.0f};
    storeAll();
    Status s;
    generated::equations::m00030(pass(), s);
    EXPECT_EQ(statusText(s), "E-Division by zero");
    const std::string text = output();
    const std::size_t member = text.find("(ERROR RETURN FROM ROUTINE: S01261)");
    ASSERT_NE(member, std::string::npos) << text;
    EXPECT_NE(text.find("(ERROR RETURN FROM ROUTINE: M00030)", member), std::string::npos);
    EXPECT_EQ(run.calls.back().kind, "yqanz2");
    EXPECT_EQ(run.calls.back().V, 357);

    model.c137 = 0;
    storeAll();
    run = eqfixture::RecordingEquations();
    Status t;
    generated::equations::m00031(pass(), t);
    EXPECT_EQ(statusText(t), "E-Division by zero");
    const std::string more = output();
    const std::size_t pop = more.find("(ERROR RETURN FROM ROUTINE: S01311)");
    ASSERT_NE(pop, std::string::npos) << more;
    EXPECT_NE(more.find("(ERROR RETURN FROM ROUTINE: M00031)", pop), std::string::npos);
    EXPECT_EQ(run.count("yqcsm2"), 48 - 4);  // E_pop1t's and E_GT's simple-form terms unread
}

// An 'E' from a simple-form call stops the driver there; a warning stops nothing.
TEST_F(LastDrivers, StopAtTheFirstError)
{
    run.inject("yqcsm2", 3, "E-Bad record");
    Status s;
    generated::equations::m00032(pass(), s);
    EXPECT_EQ(statusText(s), "E-Bad record");
    EXPECT_EQ(run.count("yqcsm2"), 3);
    EXPECT_NE(output().find("(ERROR RETURN FROM ROUTINE: M00032)"), std::string::npos);

    run = eqfixture::RecordingEquations();
    run.inject("yqanz2", 1, "W-Note");
    Status w;
    generated::equations::m00032(pass(), w);
    EXPECT_EQ(run.count("yqcsm2"), 24);
}

// Before the first term the drivers refuse tables that their procedures would overrun.
TEST_F(LastDrivers, RefuseTablesTheirTermsWouldOverrun)
{
    struct Case {
        const char* what;
        Driver driver;
        std::function<void()> spoil;
        const char* status;
    };
    const Case cases[] = {
        {"pop components", generated::equations::m00031, [this] { ncp(273) = 4; },
         "E-Components of variable 'pop' differ from its sets"},
        {"g_r components", generated::equations::m00030, [this] { ncp(281) = 33; },
         "E-Components of variable 'g_r' differ from its sets"},
        {"group beyond the buffers", generated::equations::m00032,
         [this] { ssz(22) = 40; },
         "E-Row buffers too short for the region group of set 22"},
        {"set 14 short", generated::equations::m00029, [this] { ssz(14) = 33; },
         "E-Set 14 has fewer than 34 elements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layOut(7);
        c.spoil();
        run = eqfixture::RecordingEquations();
        Status s;
        c.driver(pass(), s);
        EXPECT_EQ(s.str().substr(0, std::string(c.status).size()), c.status);
        EXPECT_TRUE(run.calls.empty());
    }
}

}  // namespace

}  // namespace lastequations_test
