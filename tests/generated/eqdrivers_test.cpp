// The first two equation drivers with recording executors: the order and content of
// their calls against a table typed from their descriptions, the equations flag, the
// letter 'n', the stop at the first 'E', and the checks of the tables before the terms.

#include "generated/equations_fixture.h"

namespace eqdrivers_test {

namespace {

using eqfixture::EquationModel;

// The drivers' terms as their descriptions list them, typed apart from the drivers.
const char* const kM00014 =
    "EE_curcap S17:9:40:7x33x1 S18:9:29:7x33x1 S19:9:0:1x1x1 S20:9:29:7x33x1 S25:9:132:7x33x1 "
    "EE_n S17:10:41:7x33x1 S18:10:29:7x33x1 S22:10:0:1x1x1 S23:10:29:7x33x1 "
    "EE_xi_fac S15:11:54:7x33x1 S16:11:54:7x33x1 G18:11 S20:11:20:7x33x1 S23:11:21:7x33x1 "
    "EE_p1lab G15:13 S206:13:285:7x33x1 S207:13:285:7x33x1 "
    "EE_labind S15:14:490:7x33x1 S16:14:491:7x33x1 S17:14:492:7x33x1 S18:14:493:7x33x1 S25:14:494:7x33x1 "
    "G28:14 S206:14:495:7x33x1 S207:14:495:7x33x1 "
    "EE_x1prim S12:15:38:7x33x1 S17:15:0:1x1x1 S29:15:0:1x1x1 "
    "EE_utility S47:24:0:1x1x1 S48:24:0:1x1x1 S49:24:0:1x1x1 S56:24:415:7x33x1 G65:24 S72:24:389:34x33x1 "
    "S76:24:389:34x33x1 "
    "EE_taxrev1 S12:41:443:7x33x1 S56:41:344:7x33x1 G65:41 G70:41 G76:41 S77:41:87:33x1x1 "
    "EE_nattaxrev1 S77:42:87:33x1x1 S83:42:94:1x1x1 "
    "EE_taxrev2 S37:43:445:7x33x1 S56:43:380:7x33x1 G65:43 G71:43 G76:43 S78:43:88:33x1x1 "
    "EE_nattaxrev2 S78:44:88:33x1x1 S84:44:95:1x1x1 ";

const char* const kM00015 =
    "EE_taxrev3 S47:45:447:33x1x1 S48:45:448:33x1x1 G56:45 G65:45 G72:45 G76:45 S79:45:89:33x1x1 "
    "EE_nattaxrev3 S79:46:89:33x1x1 S85:46:96:1x1x1 "
    "EE_taxrev4 S56:47:4:7x33x1 G65:47 S80:47:90:33x1x1 S89:47:16:7x33x1 "
    "EE_nattaxrev4 S80:48:90:33x1x1 S86:48:97:1x1x1 "
    "EE_taxrev5 S56:49:433:7x33x1 S65:49:17:7x34x33 G81:49 S90:49:17:7x34x33 "
    "EE_nattaxrev5 S81:50:91:33x1x1 G87:50 "
    "EE_taxrev6 S56:51:440:7x33x1 S65:51:18:7x34x33 G82:51 S91:51:18:7x34x33 "
    "EE_nattaxrev6 S82:52:92:33x1x1 G88:52 "
    "EE_x4r G56:53 G65:53 G69:53 G73:53 G89:53 G99:53 G100:53 G101:53 "
    "EE_aggnt_x4r S92:54:0:1x1x1 S93:54:0:1x1x1 S94:54:28:7x1x1 S95:54:28:7x1x1 S101:54:28:7x1x1 "
    "EE_nt_x4r G89:55 S92:55:0:1x1x1 S96:55:0:1x1x1 S97:55:0:1x1x1 S102:55:0:1x1x1 "
    "EE_aggnt_p4r G56:56 G65:56 S69:56:426:33x1x1 S73:56:425:33x1x1 G95:56 S98:56:0:1x1x1 ";

class EquationDrivers : public eqfixture::DriverModel {
protected:
    Status both(const generated::equations::EquationPass& p)
    {
        Status s;
        generated::equations::m00014(p, s);
        if (!s.failed()) generated::equations::m00015(p, s);
        return s;
    }
};

TEST_F(EquationDrivers, MakeTheirCallsInTheOrderOfTheirTerms)
{
    const Status s = both(pass(false, false, true, 1));
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(eqfixture::shape(run.calls), std::string(kM00014) + kM00015);
    EXPECT_EQ(run.count("yqcsm2"), 41 + 30);
}

// The rows the drivers hand over are those of their procedures called alone.
TEST_F(EquationDrivers, HandOverTheRowsOfTheirProcedures)
{
    ASSERT_FALSE(both(pass()).failed());
    const auto all = run.rows();
    std::vector<subref::Row> alone;
    for (const auto& eq : {generated::equations::m00014Equations(), generated::equations::m00015Equations()})
        for (const auto& e : eq)
            for (const auto& t : e.terms)
                if (t.procedure)
                    for (const auto& r : expected(t.statement, false, false)) alone.push_back(r);
    EXPECT_TRUE(eqfixture::sameRows(all, alone));
}

// With the equations flag false every simple-form term still reads its records; nothing
// else happens.
TEST_F(EquationDrivers, WithTheEquationsFlagFalseReadEveryGroupAndAddNothing)
{
    ASSERT_FALSE(both(pass(false, false, false, 1)).failed());
    EXPECT_EQ(run.count("yqcsm2"), 71);
    EXPECT_EQ(static_cast<int32_t>(run.calls.size()), 71);
    for (const eqfixture::Call& c : run.calls) EXPECT_FALSE(c.equations);
}

// A variable lettered 'n' gets no rows from any generated term; its simple-form terms are
// still called with its letter.
TEST_F(EquationDrivers, AVariableLetteredNGetsNoGeneratedRows)
{
    smnd(65) = "n";
    ASSERT_FALSE(both(pass()).failed());
    int32_t simple = 0;
    for (const eqfixture::Call& c : run.calls) {
        if (c.kind == "yqanz2") {
            EXPECT_NE(c.V, 65);
        }
        if (c.kind == "yqcsm2" && c.V == 65) {
            EXPECT_EQ(c.smnd, 'n');
            ++simple;
        }
    }
    EXPECT_EQ(simple, 2);  // statements 454 and 460
}

// An 'E' in the term of statement 398 stops m00014 there: the 30 later simple-form terms
// are not called; one in a simple-form call stops it likewise.
TEST_F(EquationDrivers, StopAtTheFirstError)
{
    run.inject("yqanz2", 1, "E-Write error");
    Status s;
    generated::equations::m00014(pass(), s);
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(run.count("yqcsm2"), 41 - 30);
    EXPECT_EQ(run.count("yqanz2"), 1);

    run = eqfixture::RecordingEquations();
    run.inject("yqcsm2", 5, "E-Bad record");
    Status t;
    generated::equations::m00015(pass(), t);
    EXPECT_TRUE(t.failed());
    EXPECT_EQ(run.count("yqcsm2"), 5);
    EXPECT_EQ(run.count("yqanz2"), N(13) * 4);  // the rows of s00440 to s00443

    run = eqfixture::RecordingEquations();
    run.inject("yqanz2", 1, "W-Note");
    Status w;
    generated::equations::m00014(pass(), w);
    EXPECT_EQ(run.count("yqcsm2"), 41);
}

// Before its first term a driver checks that set 14 holds element 34 and that every
// variable its procedures address has the components of its sets and fits the buffers.
TEST_F(EquationDrivers, RefuseTablesTheirTermsWouldOverrun)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"set 14 short", "E-Set 14 has fewer than 34 elements"},
        {"ncp wrong", "E-Components of variable 'a1marg_ij' differ from its sets"},
        {"buffers short", "E-Row buffers too short for variable 'p0a'"},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].first);
        build();
        if (k == 0) ssz(14) = 33;
        if (k == 1) ncp(70) -= 1;
        if (k == 2) lrw.allocate({ncp(65) - 1});
        run = eqfixture::RecordingEquations();
        Status s;
        generated::equations::m00014(pass(), s);
        EXPECT_EQ(s.str().substr(0, std::string(cases[k].second).size()), cases[k].second);
        EXPECT_TRUE(run.calls.empty());
    }
}

}  // namespace

}  // namespace eqdrivers_test
