// The shock statements of the Command file read in-process on a model of variables
// without arguments: the components chosen, the values merged in component order whatever
// the order of the statements, additional and target shocks, the conversions of levels
// statements against double-precision formulas, shock files, and the refusals.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "closure/shock_fixture.h"
#include "harray/harray.h"
#include "support/auxwriter.h"
#include "support/support.h"

namespace shockstatements_test {

namespace {

// What a set of statements must leave behind. shcomp counts the shocks of each variable in model
// order, x, y, z, w, q, k; shocks holds the values in that same order; shlst names the components,
// but just for variables shocked in part.
struct Merged {
    std::string statements;
    std::vector<int32_t> shcomp;
    std::vector<float> shocks;
    std::vector<int32_t> shlst;
};

TEST_F(ShockStatements, ValuesGoToTheChosenComponentsInComponentOrder)
{
    // Percent changes compound while changes add: on x, 10 and 10 give (1.1 * 1.1 - 1) * 100 = 21,
    // but on y, 2 and 10 give 12. In 1,2*5 the 2* is a repeat count, so the values are 1, 5, 5. x
    // has 5 components, so its 3 shocks are listed as 2, 4, 5; y has 3 and is shocked in full, so
    // it adds nothing to the list unless a statement leaves some out.
    for (const Merged& c : {
             // The whole variable: its exogenous components 2, 4, 5.
             Merged{"shock x = 1 2 3 ;", {3, 0, 0, 0, 0, 0}, {1, 2, 3}, {2, 4, 5}},
             // Two statements on one variable, in any order; a later variable's values stay after.
             Merged{"shock y = 7 8 9 ;\nshock x 5 = 3 ;\nshock x 2 = 1 ;", {2, 3, 0, 0, 0, 0}, {1, 3, 7, 8, 9}, {2, 5}},
             // Several numbers in one word, repeat counts, uniform values.
             Merged{"shock y = 1,2*5 ;\nshock w = uniform -4 ;", {0, 3, 0, 2, 0, 0}, {1, 5, 5, -4, -4}, {}},
             // Additional and target shocks act on the others wherever they stand.
             Merged{"tshock y 1 = 7 ;\nashock y 2 = 10 ;\nshock y = uniform 2 ;", {0, 3, 0, 0, 0, 0}, {7, 12, 2}, {}},
             Merged{"ashock x 2 = 10 ;\nshock x 2 = 10 ;", {1, 0, 0, 0, 0, 0}, {21}, {2}},
             // An ashock on a component with no shock gives it one; a tshock replaces.
             Merged{"ashock x 4 = 3 ;\nshock x 2 = 1 ;\ntshock x 2 = 6 ;", {2, 0, 0, 0, 0, 0}, {6, 3}, {2, 4}},
             // An unchanged-type variable may be shocked; zero values are kept here.
             Merged{"shock k = 0 ;", {0, 0, 0, 0, 0, 1}, {0}, {}},
         }) {
        take(c.statements);
        ASSERT_TRUE(errmes.ok()) << c.statements << "\n" << said();
        EXPECT_EQ(shcomp(), c.shcomp) << c.statements;
        EXPECT_EQ(shocks(), c.shocks) << c.statements;
        EXPECT_EQ(shlst(), c.shlst) << c.statements;
    }
    take("ashock x 2 = 10 ;\nshock x 2 = 10 ;");
    EXPECT_NE(said().find("(Accumulated shock for component number 2 of variable 'x' is 21.000000.)"), std::string::npos)
        << said();
    // On a component that already has a shock the target value replaces it instead of compounding,
    // and the output must say so.
    take("shock y 1 = 1 ;\ntshock y 1 = 6 ;");
    EXPECT_NE(said().find("overrides other shock to this.)"), std::string::npos) << said();
}

// Levels statements turned into shocks, against the same formulas in double precision.
struct Converted {
    std::string statement;
    double expected;
};

TEST_F(ShockStatements, LevelsStatementsBecomeShocks)
{
    const double L = 100.0, Y = 50.0, P = 1.2;
    // The rate is the part of the level above 1, so P = 1.2 means 20 percent. Raising it by 10
    // percent gives R1 = 1.1 * 0.2 * 100 = 22.
    const double R1 = (10.0 / 100 + 1) * (P - 1) * 100;
    // x takes percent changes and y takes changes, so the same kind of statement converts
    // differently. A final level of 110 on 100 is a shock of 10 percent, and 60 on 50 is a change
    // of 10. percent_change passes through on x but becomes 10 * 50 / 100 = 5 on y. x 5 has a
    // level of zero, and asking for zero again gives a shock of zero.
    for (const Converted& c : {
             Converted{"final_level x 2 = 110 ;", (110 - L) * 100 / L},
             Converted{"change x 2 = 5 ;", 100 * 5 / L},
             Converted{"percent_change x 2 = 7 ;", 7},
             Converted{"final_level y 1 = 60 ;", 60 - Y},
             Converted{"change y 1 = 5 ;", 5},
             Converted{"percent_change y 1 = 10 ;", 10 * Y / 100},
             Converted{"final_level x 5 = 0 ;", 0},
             Converted{"shock z = rate% 10 ;", ((R1 / 100 + 1) - P) * 100 / P},
         }) {
        take(c.statement);
        ASSERT_TRUE(errmes.ok()) << c.statement << "\n" << said();
        ASSERT_EQ(nshk, 1) << c.statement;
        // The tolerance is relative for large values and absolute below 1, since the shocks are
        // stored in single precision and one expected value is zero.
        EXPECT_NEAR(modelTables.pass.closure.shock(1), c.expected, 1e-5 * std::max(1.0, std::abs(c.expected))) << c.statement;
    }
    // A number worked out by hand, so that a mistake shared by the formula above and the program
    // would still show: (1.22 - 1.2) / 1.2 * 100.
    take("shock z = rate% 10 ;");
    EXPECT_NEAR(modelTables.pass.closure.shock(1), 1.6667, 1e-4);
    EXPECT_NE(said().find("Rate% values:"), std::string::npos) << said();
    EXPECT_NE(said().find("Shock values (percent changes):"), std::string::npos);
    take("final_level x 2 4 = 110 120 ;");
    EXPECT_NE(said().find("FINAL_LEVEL STATEMENTS\n  ----------------------"), std::string::npos) << said();
    EXPECT_NE(said().find("Final Level values:"), std::string::npos);
}

struct Refused {
    std::string statements;
    std::string status;
    std::string line;
};

TEST_F(ShockStatements, BadStatementsEndWithTheirStatus)
{
    // x has 3 exogenous components, 2, 4 and 5, which fixes what is too many, too few or not
    // exogenous. x 5 starts from a level of zero, so no percent change can bring it to 1. A rate%
    // of -600 would give (-6 + 1) * 20 = -100 percent, outside the range. Doubled components have
    // their own status for the plain, ashock and tshock kinds, and an ashock and a tshock on one
    // component exclude each other.
    for (const Refused& c : {
             Refused{"exogenous x ;", "E-No shock statements", "There are no \"shock\" statements in the Command file."},
             Refused{"shock q = 1 2 ;", "E-Invalid shock statement", "No components of 'q' are exogenous."},
             Refused{"shock x 4 2 = 1 2 ;", "E-Component numbers not in increasing order",
                     "The components of 'x' are not in increasing order."},
             Refused{"shock x = 1 2 3 4 ;", "E-Too many shock values",
                     "Expected to find 3 shock values for 'x', but found at least 4."},
             Refused{"shock x = 1 2 ;", "E-Too few shock values", "Expected to find 3 shock values for 'x',  but found only 2."},
             Refused{"shock x = 1 ;", "E-Too few shock values", "use the word \"uniform\" as in"},
             // A repeat count is checked before anything is sized by it.
             Refused{"shock x = 1000000000*1 ;", "E-Too many shock values", "but found at least 1000000000."},
             Refused{"shock x = 1 two 3 ;", "E-problem converting character to real in shock command",
                     "Shock value input 'two' not as expected."},
             Refused{"change x 2 = rate% 3 ;", "E-Rate% only allowed in shock statements;", "is only allowed in statements"},
             Refused{"shock z = rate% -600 ;", "E-Post-sim rate out of range in Rate% case", "rate in this Rate% shock is negative"},
             Refused{"shock y = rate% 5 ;", "E-Change variables not allowed with Rate%", "Rate% shock statements."},
             Refused{"final_level x 5 = 1 ;", "E-LEVEL not possible via %-change shock", "Original levels value of LX is zero."},
             Refused{"change x 5 = 1 ;", "E-CHANGE not possible via %-change shock", "Cannot change value by"},
             Refused{"final_level w = 1 1 ;", "E-Values of coeff not available", "No levels values have been specified"},
             Refused{"shock y 1 = 1 ;\nchange y 1 = 2 ;", "E-Components specified more than once", "have been specified more than once."},
             Refused{"ashock y 1 = 1 ;\nashock y 1 = 2 ;", "E-Components specified more than once (ashock case)",
                     "more than once in \"ashock\" statements."},
             Refused{"ashock y 1 = 1 ;\ntshock y 1 = 2 ;", "E-Components specified more than once (tshock case)",
                     "[Cannot give \"tshock\" to component already given \"ashock\".]"},
             Refused{"shock k = 1 ;\nashock k = 1 ;", "E-Invalid ashock statement", "Hence not allowed for variable 'k'."},
             Refused{"shock x 1 = 1 ;", "E-Unexpected input in non-recovery mode", "is not"},
             Refused{"shock x = file \"none.txt\" ;", "E-Shock file not opened", ""},
         }) {
        take(c.statements);
        // Both results are checked: the status left in errmes, and the explaining line in the
        // output, which names the variable or value at fault.
        EXPECT_EQ(errmes.trimmedStr(), c.status) << c.statements << "\n" << said();
        EXPECT_NE(said().find(c.line), std::string::npos) << c.statements << "\n" << said();
    }
}

TEST_F(ShockStatements, EchoesAllEqualValuesOnceAndManyValuesNotAtAll)
{
    // 201 is the first size above the echo limit of 200. The total and the exogenous count are set
    // together so that y stays exogenous in full.
    modelTables.pass.layout.zvinc1.cvcncp(2) = modelTables.pass.closure.excmp(2) = 201;
    modelTables.pass.closure.shock.deallocate();
    // The shock array is released first and then made again with room for 1000 values, enough for
    // the enlarged y.
    zvinc5::allsh(modelTables.pass.closure, modelTables.pass.simulation, 1000, errmes);
    take("shock y = uniform 3 ;");
    EXPECT_NE(said().find("All 201 are equal to 3.0000000."), std::string::npos) << said();
    std::string values;
    // A line break after every 20 numbers keeps the lines of the statement short.
    for (int i = 1; i <= 201; ++i) values += std::to_string(i) + (i % 20 == 0 ? "\n" : " ");
    take("shock y = " + values + ";");
    EXPECT_NE(said().find("  [Values not echoed - more than 200 of them]"), std::string::npos);
    // Entry 167 is debug switch 168, as the array counts from zero.
    debug_[167] = 1;
    take("shock y = " + values + ";");
    EXPECT_EQ(said().find("[Values not echoed"), std::string::npos) << "debug switch 168 echoes them all";
}

TEST_F(ShockStatements, ShockFilesGiveTheValuesOfTheWholeVariableOrOfTheChosen)
{
    testing_support::writeText(file("three.txt"), "3 real ;\n1 2 3\n");
    testing_support::writeText(file("five.txt"), "5 real ;\n10 20 30 40 50\n");
    // The count line promises a thousand million values and three follow. The refusal must come
    // from comparing that count with the 3 expected, before memory or reading depends on it.
    testing_support::writeText(file("huge.txt"), "1000000000 real ;\n1 2 3\n");
    const int32_t unit = newUnit();
    unitio::OpenOptions o;
    o.disposition = unitio::Disposition::New;
    o.form = unitio::Form::Unformatted;
    ASSERT_EQ(unitio::open(unit, file("s.har"), o), unitio::kOk);
    std::vector<float> xs{5, 6, 7};
    putrv(unit, "XSHK", vecView(xs.data(), 3), 3, 1, 3, 1, "x shocks", errmes);
    std::vector<float> square{1, 2, 3, 4};
    putrv(unit, "SQRE", vecView(square.data(), 4), 4, 1, 2, 2, "a 2 x 2 array", errmes);
    unitio::close(unit, true);
    const std::string har = file("s.har");
    // A plain file holds one value for each chosen component. With "select from" it holds one for
    // each component of the variable, so of 10 to 50 the shocks take places 2, 4 and 5: 20, 40 and
    // 50. The header name is found in either letter case.
    for (const Merged& c : {
             Merged{"shock x = file \"" + file("three.txt") + "\" ;", {3, 0, 0, 0, 0, 0}, {1, 2, 3}, {2, 4, 5}},
             Merged{"shock x = select from file " + file("five.txt") + " ;", {3, 0, 0, 0, 0, 0}, {20, 40, 50}, {2, 4, 5}},
             Merged{"shock x = file " + har + " header \"xshk\" ;\nshock y = file " + har + " header \"XSHK\" ;",
                    {3, 3, 0, 0, 0, 0}, {5, 6, 7, 5, 6, 7}, {2, 4, 5}},
         }) {
        take(c.statements);
        ASSERT_TRUE(errmes.ok()) << c.statements << "\n" << said();
        EXPECT_EQ(shocks(), c.shocks) << c.statements;
    }
    // The option lets a select-mode statement name a variable with no exogenous component.
    testing_support::writeText(file("two.txt"), "2 real ;\n1 2\n");
    // The option is on for this one reading and off again at once, since the cases that follow
    // expect the normal rules. The statement for q is passed over and z still gets its shock, so
    // the counts show just z.
    input.noExogenousAllowed = true;
    take("shock q = select from file " + file("two.txt") + " ;\nshock z = 1 ;");
    input.noExogenousAllowed = false;
    ASSERT_TRUE(errmes.ok()) << said();
    EXPECT_EQ(shcomp(), (std::vector<int32_t>{0, 0, 1, 0, 0, 0}));
    EXPECT_NE(said().find("are exogenous, so none will be shocked."), std::string::npos) << said();
    // A 2 x 2 array for the whole of a variable without arguments has the wrong shape.
    modelTables.pass.layout.zvinc1.cvcncp(2) = modelTables.pass.closure.excmp(2) = 4;
    // y now has 4 exogenous components and the array holds 4 values, so the amount fits and the
    // refusal can come just from the shape.
    take("shock y = file " + har + " header \"SQRE\" ;");
    EXPECT_EQ(errmes.trimmedStr(), "E-Error reading shocks");
    EXPECT_NE(said().find("[See section 5.8 of ZKD-3.]"), std::string::npos) << said();
    // Gives y back its 3 components before the next cases run.
    modelTables.pass.layout.zvinc1.cvcncp(2) = modelTables.pass.closure.excmp(2) = 3;
    // Without "select" the file of 5 values is refused for the 3 exogenous components of x. The
    // same array that served x above does not fit w, which has 2.
    for (const Refused& c : {
             Refused{"shock x = file " + har + " header \"NONE\" ;", "E - Header not found on shock file",
                     "Header \"NONE\" not found on shock file"},
             Refused{"shock x = file " + har + " header \"TOOLONG\" ;", "E - Syntax error reading CMF shock statement",
                     "Incorrect syntax for header name [\"TOOLONG\"]"},
             Refused{"shock x = file " + file("five.txt") + " ;", "E-Error reading shocks", "Expected 3 values but found 5."},
             Refused{"shock x = file " + file("huge.txt") + " ;", "E-Error reading shocks",
                     "Expected 3 values but found 1000000000."},
             Refused{"shock w = file " + har + " header \"XSHK\" ;", "E-Error reading shocks", "Expected 2 values but found 3."},
         }) {
        take(c.statements);
        EXPECT_EQ(errmes.trimmedStr(), c.status) << c.statements << "\n" << said();
        EXPECT_NE(said().find(c.line), std::string::npos) << c.statements << "\n" << said();
    }
}

TEST_F(ShockStatements, SliceOfALabelledArray)
{
    // V1BAS(COM,IND,REG) of the small model's data file; its slice at "food" is IND x REG,
    // the arguments given to y here.
    auxfixture::writeDataFile(auxfixture::smallModel(), file("d.har"));
    // 4 elements of IND times 2 of REG make the 8 components of y.
    modelTables.pass.layout.zvinc1.cvcncp(2) = modelTables.pass.closure.excmp(2) = 8;
    zvinc5::allst(modelTables, "p", 3, errmes);
    modelTables.pass.layout.zvinc5.NUMST = 3;
    modelTables.pass.layout.zvinc5.ssz(2) = 2;
    modelTables.pass.layout.zvinc5.ssz(3) = 4;
    zvinc1::allcvs(modelTables, 2, errmes);
    modelTables.pass.layout.zvinc1.cvcnin(2) = 2;
    // The first argument of y is set 3, of 4 elements, and the second is set 2, of 2 elements.
    // This order must match the slice, IND before REG, or the shapes would differ.
    modelTables.pass.layout.zvinc1.cvcstn(1) = 3;
    modelTables.pass.layout.zvinc1.cvcstn(2) = 2;
    modelTables.pass.closure.shock.deallocate();
    zvinc5::allsh(modelTables.pass.closure, modelTables.pass.simulation, 40, errmes);
    take("shock y = file " + file("d.har") + " header \"1BAS\" slice \"food\" ;");
    ASSERT_TRUE(errmes.ok()) << said();
    std::vector<float> expected;
    // The first index runs fastest in the file, so a step in IND skips the 3 elements of COM and a
    // step in REG skips 3 * 4 = 12. With "food" first in COM, the slice takes positions 1, 4, 7,
    // 10 and then 13, 16, 19, 22.
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t i = 0; i < 4; ++i) expected.push_back(auxfixture::dataValue(1, 1 + 3 * i + 12 * r));
    EXPECT_EQ(shocks(), expected);
    // A name of acceptable length that is not an element fails when the array is read, while the
    // overlong one below fails as a syntax error of the statement.
    take("shock y = file " + file("d.har") + " header \"1BAS\" slice \"nosuch\" ;");
    EXPECT_EQ(errmes.trimmedStr(), "E - error reading slice of header array") << said();
    take("shock y = file " + file("d.har") + " header \"1BAS\" slice \"far_too_long_name\" ;");
    EXPECT_EQ(errmes.trimmedStr(), "E - Syntax error reading CMF shock statement") << said();
}

}  // namespace

}  // namespace shockstatements_test
