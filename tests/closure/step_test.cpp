// The closure step run as the program runs it, on the closure model (T = 10, R = 7): the
// validity summary and its arithmetic checked on the saved Environment file by an
// independent reader, the final closure of each kind of closure section, the errors of
// closure and swap statements, closures taken from old files (round trip, both write
// types, damaged copies) and the pivot threshold.
#include <cmath>
#include <numeric>

#include "closure/closure_fixture.h"

namespace step_test {

namespace {

// The closure statements that give a valid closure: s and f 1 exogenous.
constexpr const char* kValid = "exogenous s f 1 ;\nrest endogenous ;\n";

int32_t sum(const std::vector<int32_t>& v) { return std::accumulate(v.begin(), v.end(), 0); }

TEST_F(ClosureStep, ValidClosureIsCompletedSavedAndGivesTheThreshold)
{
    const auto r = run(std::string(kValid) + "save environment file env1 ;\n");
    EXPECT_RUN(r, 0, "CHOICE OF ECONOMIC ENVIRONMENT", "(All components of 's' chosen to be exogenous.)",
               "(The following components of 'f' have been chosen to be exogenous : 1",
               "(Finished specifying closure.)", "[ Current closure is valid, namely,",
               "there are 3 exogenous and 7 endogenous.]", kCompleted, "( Saved Environment file 'env1.en4'.)",
               "(Value of pivot parameter U to be used is  0.10000000.)");
    // The file is read back by code that does not share the program's own reader, so an error made
    // alike in writing and reading would still be seen.
    const auto e = saved("env1.en4");
    ASSERT_TRUE(e.ok) << r.output;
    EXPECT_EQ(e.names, (std::vector<std::string>{"p", "s", "f"}));
    EXPECT_EQ(e.components, (std::vector<int32_t>{6, 2, 2}));
    EXPECT_EQ(e.exoPointers, (std::vector<int32_t>{0, 2, 1}));
    // Just f is split, so each list has one entry: component 1 exogenous and 2 endogenous. p and s
    // lie wholly on one side and are described by their counts alone.
    EXPECT_EQ(e.exoList, (std::vector<int32_t>{1}));
    EXPECT_EQ(e.endoPointers, (std::vector<int32_t>{6, 0, 1}));
    EXPECT_EQ(e.endoList, (std::vector<int32_t>{2}));
    // T, E and T - E as the summary gave them.
    EXPECT_EQ(sum(e.components), 10);
    EXPECT_EQ(sum(e.exoPointers), 3);
    // The endogenous count is what remains, 10 - 3 = 7, which equals R and makes the closure
    // valid.
    EXPECT_EQ(sum(e.endoPointers), sum(e.components) - sum(e.exoPointers));
}

// E is the number of exogenous components that the statements give; require is the line that tells
// the user how many to move and in which direction.
struct Invalid {
    std::string statements;
    int32_t E;
    std::string require;
};

// A closure can be complete, with every component given a side, and still be invalid because the
// two counts are wrong. That is the case tested here.
TEST_F(ClosureStep, InvalidClosureIsListedAndEndsTheRun)
{
    // R = 7 of T = 10: E = 2 asks for 1 more exogenous, E = 5 for 2 more endogenous.
    for (const Invalid& c : {Invalid{"exogenous s ;\nrest endogenous ;\n", 2, "(You require 1 more exogenous.)"},
                             Invalid{"exogenous s f p 1 ;\nrest endogenous ;\n", 5, "(You require 2 more endogenous.)"}}) {
        const auto r = run(c.statements + "save environment file never ;\n");
        EXPECT_RUN(r, 1, "[ Closure is not yet valid.",
                   "Current closure : " + std::to_string(c.E) + " exog, " + std::to_string(10 - c.E) + " endog.",
                   "You require : 3 exog, 7 endog. ]", c.require, "Current Closure on Command file:",
                   "! COM*REG [Size: 3x2=6.]", "End of Closure on Command file.", "%% E-Environment not ok for using.",
                   "(E - Error in batch mode)", kEnded);
        // The save statement was part of the input, so the missing file shows that an invalid
        // closure is not saved.
        EXPECT_FALSE(std::filesystem::exists(file("never.en4")));
    }
}

// exo holds the count of exogenous components for p, s and f. exoList holds their numbers in the
// same order of variables, leaving out a variable that is exogenous in full.
struct FinalClosure {
    std::string statements;
    std::vector<int32_t> exo, exoList;
};

TEST_F(ClosureStep, ClosureSectionsGiveTheirFinalMarks)
{
    // One value for each of the 6 components of p. Positive are 2 and 6, negative is 3, zero are 1
    // and 4. The NaN at 5 compares neither above, below nor equal to zero, so it counts as nonzero
    // and as nothing else.
    writeValues("v.har", "PVAL", {0.0f, 1.5f, -2.0f, 0.0f, std::nanf(""), 3.0f});
    // The rows are lines of the text but the values go to p with the first index running fastest,
    // so they arrive as 2, 0, 0, -1, 4, 0 and the positive ones are components 1 and 5. Taken line
    // by line they would have been 1 and 4.
    testing_support::writeText(file("v.txt"), "3 2 real ;\n2 -1\n0 4\n0 0\n");
    const std::string values = " value on file v.har header \"PVAL\" ;\n";
    // Each case ends with 3 exogenous components, or the run would be refused. In the first, p 2-6
    // goes back to endogenous and leaves p 1, which with the 2 of s makes 3. Arguments map with
    // COM running fastest: p("food",REG) is components 1 and 4, and p(MARG,"north") is 2 and 3,
    // since the elements of MARG are the second and third of COM. The two swaps with p 1 4 and p 4
    // 1 must agree, as the list is kept in increasing order.
    for (const FinalClosure& c : {
             // A later statement wins over an earlier one.
             FinalClosure{"exogenous p ;\nendogenous p 2-6 ;\nexogenous s ;\nrest endogenous ;\n", {1, 2, 0}, {1}},
             // "rest" is applied where it stands: only what is still unspecified.
             FinalClosure{"rest endogenous ;\nexogenous s f 2 ;\n", {0, 2, 1}, {2}},
             // Swaps, with components in any order.
             FinalClosure{std::string(kValid) + "swap s = p 1 4 ;\n", {2, 0, 1}, {1, 4, 1}},
             FinalClosure{std::string(kValid) + "swap s = p 4 1 ;\n", {2, 0, 1}, {1, 4, 1}},
             FinalClosure{std::string(kValid) + "swap f 1 = f 2 ;\n", {0, 2, 1}, {2}},
             // Argument lists: an element, a subset mapped into its big set, a levels name.
             FinalClosure{"exogenous p(\"food\",REG) s(\"serv\") ;\nrest endogenous ;\n", {2, 1, 0}, {1, 4, 2}},
             FinalClosure{"exogenous p(MARG,\"north\") f 2 ;\nrest endogenous ;\n", {2, 0, 1}, {2, 3, 2}},
             FinalClosure{"exogenous p( MARG , \"north\" ) f 2 ;\nrest endogenous ;\n", {2, 0, 1}, {2, 3, 2}},
             FinalClosure{"exogenous SALES 1 s ;\nrest endogenous ;\n", {1, 2, 0}, {1}},
             // Closure values: positive, negative, zero and nonzero (a NaN is nonzero).
             FinalClosure{"exogenous s 1 p = positive" + values + "rest endogenous ;\n", {2, 1, 0}, {2, 6, 1}},
             FinalClosure{"exogenous s p = negative" + values + "rest endogenous ;\n", {1, 2, 0}, {3}},
             FinalClosure{"exogenous f 1 p = zero" + values + "rest endogenous ;\n", {2, 0, 1}, {1, 4, 1}},
             FinalClosure{"exogenous p = nonzero" + values + "endogenous p 2 ;\nrest endogenous ;\n", {3, 0, 0},
                          {3, 5, 6}},
             // A text closure values file: the array of its "how much data" line, whatever its shape.
             FinalClosure{"exogenous s 1 p = positive value on file v.txt ;\nrest endogenous ;\n", {2, 1, 0}, {1, 5, 1}},
             // No component meets the criterion: nothing changes.
             FinalClosure{"exogenous f = positive value on file z.har header \"ZERO\" ;\n" + std::string(kValid),
                          {0, 2, 1}, {1}},
         }) {
        writeValues("z.har", "ZERO", {0.0f, 0.0f});
        // A file left by the case before would be read in place of a missing one and could hide a
        // save that did not happen.
        std::filesystem::remove(file("out.en4"));
        const auto r = run(c.statements + "save environment file out ;\n");
        ASSERT_EQ(r.status, 0) << c.statements << r.output;
        const auto e = saved("out.en4");
        ASSERT_TRUE(e.ok) << c.statements;
        EXPECT_EQ(e.exoPointers, c.exo) << c.statements;
        EXPECT_EQ(e.exoList, c.exoList) << c.statements;
        EXPECT_EQ(sum(e.endoPointers), 7) << c.statements;
    }
    // The closure being right is not enough here: the user must also be told that the statement
    // chose nothing.
    EXPECT_TRUE(shows(run("exogenous f = positive value on file z.har header \"ZERO\" ;\n" + std::string(kValid)).output,
                      "(No components of 'f' set exogenous.)"));
}

// When modifying, the statements start from the marks of the old file and not from an empty
// closure, so no "rest" statement is needed. The last run writes ENV1 where the old file is env1,
// so the check for the same name does not depend on letter case.
TEST_F(ClosureStep, ModifyModeAcceptsRepeatsAndAppliesTheStatementsToTheOldClosure)
{
    ASSERT_EQ(run(std::string(kValid) + "save environment file env1 ;\n").status, 0);
    // s is exogenous already: repeating it is accepted when modifying.
    auto r = run("modify closure from environment file env1 ;\nexogenous s ;\nsave environment file env2 ;\n");
    EXPECT_RUN(r, 0, "ENVIRONMENT FILE TO BE USED", "INFORMATION FROM THE OLD FILE IS AS FOLLOWS:",
               "(2 of these components were already exogenous.)", kCompleted);
    EXPECT_EQ(saved("env2.en4").exoPointers, (std::vector<int32_t>{0, 2, 1}));
    // The old closure has s and f 1 exogenous. Freeing s removes 2, and f adds just its second
    // component as the first is there already; with p 6 the count is 3 again and the closure stays
    // valid.
    r = run("modify closure from environment file env1 ;\nendogenous s ;\nexogenous f p 6 ;\nsave environment file "
            "env3 ;\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(saved("env3.en4").exoPointers, (std::vector<int32_t>{1, 0, 2}));
    EXPECT_EQ(saved("env3.en4").exoList, (std::vector<int32_t>{6}));
    // A new Environment file may not replace the one being modified.
    EXPECT_RUN(run("modify closure from environment file env1 ;\nsave environment file ENV1 ;\n"), 1,
               "Cannot save a new Environment file with same name as the old Environment file being modified.",
               "(E-Modify/Save Environment file must not have same name)");
}

TEST_F(ClosureStep, TakenClosureRoundTripsInBothWriteTypes)
{
    // Component 5 of p is made exogenous and then endogenous again, so p, s and f each end with
    // component 2 exogenous. All three are split, so both lists of the file carry entries for
    // every variable and the round trip checks them in full.
    ASSERT_EQ(run("exogenous p 2 5 ;\nendogenous p 5 ;\nexogenous s 2 f 2 ;\nrest endogenous ;\n"
                  "save environment file first ;\n")
                  .status,
              0);
    const auto first = saved("first.en4");
    auto r = run("take closure from environment file first ;\nsave environment file again ;\n");
    EXPECT_RUN(r, 0, kCompleted);
    const auto again = saved("again.en4");
    // Without both files the comparisons below could pass on two equally empty results.
    ASSERT_TRUE(first.ok && again.ok);
    EXPECT_EQ(again.exoPointers, first.exoPointers);
    EXPECT_EQ(again.exoList, first.exoList);
    EXPECT_EQ(again.endoPointers, first.endoPointers);
    EXPECT_EQ(again.endoList, first.endoList);
    EXPECT_EQ(first.exoList, (std::vector<int32_t>{2, 2, 2}));
    // A Solution file carries the same closure records: the Environment file with the long
    // name of its version array made a Solution file's (of the same 70 characters).
    std::string solution = testing_support::readText(file("first.en4"));
    // The replacement is padded with three blanks to the same 31 characters. The byte length must
    // not change, because the records around the text carry their own lengths and the file would
    // no longer be readable.
    const std::string environmentVersion = "Environment file Version number";
    const std::size_t at = solution.find(environmentVersion);
    ASSERT_NE(at, std::string::npos);
    solution.replace(at, environmentVersion.size(), "Solution file Version number   ");
    testing_support::writeText(file("sol.sl4"), solution);
    r = run("take closure from solution file sol ;\nsave environment file fromsol ;\n");
    EXPECT_RUN(r, 0, "SOLUTION FILE TO BE USED", kCompleted);
    EXPECT_EQ(saved("fromsol.en4").exoList, first.exoList);

    // Write type 4b is the older form. The name P differs in letter case from the model's p and is
    // still accepted as the same variable. p is split into 1, 3, 5 and 2, 4, 6, which gives the 3
    // exogenous components needed.
    writeEnvironment("old4b.en4", "4b", {"P", "s", "f"}, {6, 2, 2}, {3, 0, 0}, {1, 3, 5}, {3, 2, 2}, {2, 4, 6});
    const auto written = saved("old4b.en4");
    ASSERT_TRUE(written.ok);
    EXPECT_EQ(written.writeType, "4b");
    // The file name is given here with its ending, where other tests leave it off; both find the
    // file.
    r = run("take closure from environment file old4b.en4 ;\nsave environment file from4b ;\n");
    EXPECT_RUN(r, 0, "THE UNDERLYING MODEL IS 'OLD'.", kCompleted);
    EXPECT_EQ(saved("from4b.en4").exoList, (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(saved("from4b.en4").endoList, (std::vector<int32_t>{2, 4, 6}));
}

// The tables for an Environment file that is well formed but does not suit the model. exo and endo
// are counts for each variable, the lists hold the components of split variables, and each text in
// shown must appear in the output.
struct Damaged {
    std::vector<std::string> names;
    std::vector<int32_t> components, exo, exoList, endo, endoList;
    std::vector<std::string> shown;
};

TEST_F(ClosureStep, OldFilesThatDoNotFitAreRefused)
{
    const std::string take = "take closure from environment file old ;\n";
    // The first three cases and the last have a model that differs: 2 variables, another name, a
    // length of 3 where s has 2, and a fourth variable. The other two have the right model but a
    // broken closure. For f the counts 1 and 0 do not add to its 2 components; then component 1
    // stands in both lists and component 2 in neither, although the counts do add up.
    for (const Damaged& c : {
             Damaged{{"p", "s"}, {6, 2}, {0, 2}, {}, {6, 0}, {}, {"is that there are 2 vector variables.", "(E - Error in batch mode)"}},
             Damaged{{"p", "t", "f"}, {6, 2, 2}, {0, 2, 1}, {1}, {6, 0, 1}, {2}, {"is that its name is 't'."}},
             Damaged{{"p", "s", "f"}, {6, 3, 2}, {0, 3, 1}, {1}, {6, 0, 1}, {2}, {"is that its length is 3"}},
             Damaged{{"p", "s", "f"}, {6, 2, 2}, {0, 2, 1}, {1}, {6, 0, 0}, {},
                     {"is not consistent for variable 'f'.", "(E-Inconsistent closure on old file)"}},
             Damaged{{"p", "s", "f"}, {6, 2, 2}, {0, 2, 1}, {1}, {6, 0, 1}, {1},
                     {"is not consistent for variable 'f'."}},
             Damaged{{"p", "s", "f", "g"}, {6, 2, 2, 1}, {0, 2, 1, 0}, {1}, {6, 0, 1, 1}, {2},
                     {"suitable since it relates to a model with 4 variables but the current model only has 3",
                      "(E-Inappropriate closure)"}},
         }) {
        writeEnvironment("old.en4", "ha", c.names, c.components, c.exo, c.exoList, c.endo, c.endoList);
        const auto r = run(take);
        EXPECT_RUN(r, 1, kEnded);
        for (const std::string& t : c.shown) EXPECT_TRUE(shows(r.output, t)) << t << "\n" << r.output;
    }
    // An entry outside its variable, or a count beyond it, is refused by the reader.
    writeEnvironment("old.en4", "ha", {"p", "s", "f"}, {6, 2, 2}, {0, 2, 1}, {5}, {6, 0, 1}, {2});
    // f has 2 components, so the entry 5 points outside it. The refusal has to come before such a
    // number is used as an index.
    EXPECT_RUN(run(take), 1, "is not consistent for variable 'f'.", "(E-Inconsistent closure on old file)", kEnded);
    // Here the count itself is out of range: 3 endogenous components for s, which has 2. This file
    // is of the older write type, so the check is made on that path as well.
    writeEnvironment("old.en4", "4b", {"p", "s", "f"}, {6, 2, 2}, {0, 2, 1}, {1}, {6, 3, 1}, {2});
    EXPECT_RUN(run(take), 1, "is not consistent for variable 's'.", kEnded);
}

TEST_F(ClosureStep, DamagedEnvironmentFilesEndWithAnErrorNeverACrash)
{
    ASSERT_EQ(run(std::string(kValid) + "save environment file whole ;\n").status, 0);
    const std::vector<unsigned char> whole = testing_support::readBytes(file("whole.en4"));
    const std::string take = "take closure from environment file bad ;\n";
    // Starts with an empty file and stops short of the full length, so each of these files lacks
    // something at its end and must end in an error. The step of 37 moves the cut through records,
    // their lengths and their contents without trying every byte.
    for (std::size_t cut = 0; cut < whole.size(); cut += 37) {
        testing_support::writeBytes(file("bad.en4"), std::vector<unsigned char>(whole.begin(), whole.begin() + static_cast<long>(cut)));
        const auto r = run(take);
        EXPECT_EQ(r.status, 1) << "cut at " << cut << "\n" << r.output;
        EXPECT_TRUE(shows(r.output, kEnded)) << cut;
    }
    // Flips the eight bits of one byte and leaves the length alone. Each round starts from a fresh
    // copy, so just one byte is wrong at a time.
    for (std::size_t at = 0; at < whole.size(); at += 23) {
        std::vector<unsigned char> damaged = whole;
        damaged[at] ^= 0xFF;
        testing_support::writeBytes(file("bad.en4"), damaged);
        const auto r = run(take);
        // Some bytes, such as those of a descriptive text, do not affect the closure, so success
        // is allowed as well as an error. What is not allowed is another status, as from a crash,
        // or a status that does not match the closing message checked below.
        EXPECT_TRUE(r.status == 0 || r.status == 1) << "byte " << at << "\n" << r.output;
        EXPECT_TRUE(shows(r.output, r.status == 0 ? kCompleted : kEnded)) << at;
    }
}

struct StatementError {
    std::string statements;
    std::vector<std::string> shown;
    std::vector<std::string> before = {};
};

TEST_F(ClosureStep, ClosureAndSwapStatementErrorsEndTheRun)
{
    // Six values suit p, while f has 2 components. The same file can therefore serve statements
    // that fail on the amount of data and statements that fail on something else.
    writeValues("v.har", "PVAL", {0.0f, 1.5f, -2.0f, 0.0f, 1.0f, 3.0f});
    // The files the closure statements name are there, so that their statements are judged.
    for (const char* name : {"env1.en4", "a.en4", "b.lu4"}) testing_support::writeText(file(name), "");
    testing_support::writeText(file("v.txt"), "6 real ;\n1 2 3 4 5 6\n");
    // The count line promises 2 values, which suits f, but one follows, so the failure comes from
    // reading and not from the amount.
    testing_support::writeText(file("short.txt"), "2 real ;\n1\n");
    // The swap cases fail at different checks. s = p offers 2 components for 6. A swap placed
    // before the closure statements finds s not yet marked, as statements apply in the order
    // given. In f = p 1 2 the left side is mixed, f 1 exogenous and f 2 endogenous. In s = f 1 2
    // the left side is all exogenous, and f 1 on the right is exogenous too, so there is nothing
    // to exchange.
    for (const StatementError& c : {
             // An unknown name is reported differently by the two forms of the statement: "Unknown
             // variable" when values from a file choose the components, and "Unknown variables"
             // when the statement is a plain list.
             StatementError{"exogenous zz = positive value on file v.har header \"PVAL\" ;\n",
                            {"%% Unknown variable 'zz'.", "(E-Unknown variable)"}},
             StatementError{"exogenous s ;\nexogenous s ;\n",
                            {"%% Some components of 's' have been specified more than once.",
                             "(E-Components specified more than once)"}},
             StatementError{"exogenous p = big value on file v.har ;\n",
                            {"%% Expected 'zero', 'nonzero', 'positive' or 'negative' but found 'big'.",
                             "(E-Expected zero/nonzero etc)"}},
             StatementError{"exogenous f = zero value on file v.har header \"PVAL\" ;\n",
                            {"Expected 2 values but found 6.", "(E-Unexpected amount of data on closure values file)"}},
             StatementError{"exogenous f = zero value on file v.har header \"PVALS\" ;\n",
                            {"Headers are restricted to 4 characters but found header 'PVALS'.",
                             "(E-Header is too long)"}},
             StatementError{"exogenous f = zero value on file missing.har header \"PVAL\" ;\n",
                            {"(E-Closure values file not opened)"}},
             StatementError{"exogenous f = zero value on file v.har header PVAL ;\n",
                            {"%% Expected header to be specified between \"\" but found PVAL",
                             "(E-Unexpected header)"}},
             StatementError{"exogenous f = zero value on file v.har fred ;\n",
                            {"%% Expected \"header\" or \";\" but found \"fred\".", "(E-Expected \"header\" or \";\")"}},
             StatementError{"exogenous f = zero value on file v.txt ;\n",
                            {"Expected 2 values but found 6.", "(E-Unexpected amount of data on closure values file)"}},
             StatementError{"exogenous f = zero value on file short.txt ;\n", {"(E-Error reading closure values file)"}},
             StatementError{"exogenous s ;\n",
                            {"%% Not all variables have been specified exogenous or endogenous.",
                             "(E-not all variables specified exogenous or endogenous)"}},
             StatementError{"exogenous q ;\n",
                            {"'q' is not one of the variables (linear or levels).", "(E-Unknown variables)"}},
             StatementError{"exogenous p 7 ;\n",
                            {"Component number 7 chosen is out of range.", "Variable 'p' only has 6 components.",
                             "(No change made to components of 'p'.)", "(E-Unexpected input in non-recovery mode)"}},
             StatementError{"exogenous p(COM) ;\n",
                            {"Expected 2 arguments for variable 'p', but found 1.",
                             "(E-Unexpected input in non-recovery mode)"}},
             StatementError{"exogenous p(REG,COM) ;\n",
                            {"Argument number 1 of variable 'p' is 'REG'.",
                             "This is not a subset of the required set 'COM'."}},
             StatementError{"exogenous (COM) ;\n",
                            {"Variable name expected immediately before '('.", "(E-No variable name before '(')"}},
             StatementError{std::string(kValid) + "swap s = p ;\n",
                            {"Number of components to be swapped between 's' and 'p' not compatible.",
                             "This is because the number of swap components (2) of on the left hand side",
                             "is not equal to the number (6) on the right hand side.", "(E-Swap failed)"}},
             StatementError{"swap s = p 1 2 ;\n" + std::string(kValid),
                            {"s(manuf) [this is component number 1] on the LHS of the swap",
                             "statement has not been specified as exogenous or endogenous.",
                             "[Remember that the order of exog/endog/swap statements", "(E-Swap failed)"}},
             StatementError{std::string(kValid) + "swap f = p 1 2 ;\n",
                            {"f(north) [this is component number 1] and f(south) [this is component number 2] on the "
                             "LHS side of the swap",
                             "[First is exogenous while the second is endogenous.]", "(E-Swap failed)"}},
             StatementError{std::string(kValid) + "swap s = f 1 2 ;\n",
                            {"f(north) [this is component number 1] on the RHS side of the",
                             "swap statement is of the SAME exogenous/endogenous type as all",
                             "components on the LHS of the swap statement, namely exogenous.", "(E-Swap failed)"}},
             StatementError{std::string(kValid) + "swap zz = p 1 2 ;\n",
                            {"'zz' is not one of the variables (linear or levels).", "(E-Unknown variables)"}},
             StatementError{"take closure from environment file env1 ;\nexogenous s ;\n",
                            {"'take closure from' cannot be used with statements:",
                             "'exogenous...' 'endogenous...' 'swap...'",
                             "To modify a existing closure, the statement is :", "(E-Error in command file input)"}},
             StatementError{"take closure from environment file a ;\ntake closure from lu file b ;\n",
                            {"Found more than one command beginning with 'take closure from'",
                             "(E-Repeated command not allowed here)"}},
             StatementError{"use lu file lu1 ;\n",
                            {"Cannot use LU file here. Can only take closure from it.", "(E-Cannot use LU file)"}},
             StatementError{"take closure from environment file absent ;\n",
                            {"%% Cannot take closure from environment file 'absent.en4': there is no such file.",
                             "(E - Error in batch mode)"}},
             StatementError{"modify closure from lu file absent ;\n",
                            {"%% Cannot modify closure from lu file 'absent.lu4': there is no such file.",
                             "(E - Error in batch mode)"}},
             StatementError{std::string(kValid) + "simulation = no ;\nsave LU file lu ;\n",
                            {"%% Cannot save an LU file when not doing a simulation.",
                             "[Remove \"save LU file\", or \"simulation = no ;\" and \"-nosim\".]",
                             "(E-Cannot save LU file when no sim)"}},
             StatementError{std::string(kValid) + "LU decompose transpose = yes ;\nsave LU file lu ;\n",
                            {"%% Cannot save an LU file when LU decomposing the transpose of the LHS Matrix.",
                             "(E-Cannot save LU file when LU decompose transpose)"}},
         }) {
        const auto r = run(c.statements, c.before);
        EXPECT_RUN(r, 1, kEnded);
        // Each text is checked on its own, so a failure names the one that is missing.
        for (const std::string& t : c.shown) EXPECT_TRUE(shows(r.output, t)) << t << "\n" << r.output;
    }
}

TEST_F(ClosureStep, MalformedClosureStatementsEndTheRunCleanly)
{
    // These check that the run ends in order, not the words it uses. Among them are names and
    // lists cut off halfway, one argument too many, an unknown element, component 0, a component
    // given twice, a range running backwards and a range to 99999999, far past the 6 components of
    // p. In the last one everything is exogenous, so p 1 and f 1 have the same type and cannot be
    // swapped.
    for (const char* statement : {"swap = ;", "swap p ;", "swap p = ;", "swap p(COM = f ;", "exogenous = ;",
                                  "exogenous p = ;", "exogenous p = positive ;", "exogenous p = positive value on ;",
                                  "exogenous p = positive value on file ;", "exogenous p = zero value on file v header ;",
                                  "exogenous p( ;", "exogenous p(,) ;", "exogenous p(COM,REG,REG) ;",
                                  "exogenous p(\"nothing\",REG) ;", "exogenous p 0 ;", "exogenous p 3 - 1 ;",
                                  "exogenous p 1 1 ;", "exogenous p 1 - 99999999 ;", "endogenous f 3 ;",
                                  "rest exogenous ;\nswap p 1 = f 1 ;\nswap p 1 = f 1 ;"}) {
        const auto r = run(std::string(statement) + "\n");
        // A crash or a quiet success would both give a status other than 1.
        EXPECT_EQ(r.status, 1) << statement << "\n" << r.output;
        EXPECT_TRUE(shows(r.output, kEnded)) << statement;
    }
}

TEST_F(ClosureStep, LuFilesSavedUsedAndRefused)
{
    // A run saves the LU file's heading; a run that uses an existing BCV file may use it.
    ASSERT_EQ(run(std::string(kValid) + "save LU file lu1 ;\n").status, 0);
    // The LU file is told from an Environment file by the name of its version array, which the
    // independent reader returns.
    EXPECT_EQ(saved("lu1.lu4").versionName, "LU file Version number");
    // Saving one while using one is refused at the start, before the LU file is read.
    const auto both = run("use lu file lu1 ;\nsave LU file lu2 ;\n", {"-bcv"});
    // The option -bcv is given so that using an LU file would be allowed in itself, and the
    // refusal can come just from saving one at the same time.
    EXPECT_RUN(both, 1, "%% Cannot save an LU file when using one.",
               "[Remove \"save LU file\", or \"use LU file\".]", "(E-Cannot save LU file if using one)");
    // This heading is printed when the LU file is read, so its absence shows that the refusal came
    // first.
    EXPECT_FALSE(shows(both.output, "LU FILE TO BE USED")) << both.output;
    // Taking only the closure of an LU file is allowed in any run.
    EXPECT_RUN(run("take closure from lu file lu1 ;\n"), 0, "LU FILE TO BE USED", kCompleted);
    // An LU file in use supplies its own threshold, taken as it is.
    writeEnvironment("old.lu4", "ha", {"p", "s", "f"}, {6, 2, 2}, {0, 2, 1}, {1}, {6, 0, 1}, {2}, 1.7f);
    // The old file carries the threshold 1.7 and the statement asks for 0.5. The file wins, and
    // its value is kept although it lies above 1, because it belongs to the LU file in use. The
    // range check applies to values from statements.
    const auto r = run("use lu file old ;\npivot parameter = 0.5 ;\n", {"-bcv"});
    EXPECT_RUN(r, 0, "Value of U from old LU file is 1.7000000", "(Value of pivot parameter U to be used is  1.7000000.)",
               kCompleted);
    EXPECT_FALSE(shows(r.output, "value of U must be between zero and one")) << r.output;
}

// value is the threshold as it is printed, with seven decimals, and warned tells whether the
// warning about the range must appear.
struct Threshold {
    std::string statement, value;
    bool warned;
};

TEST_F(ClosureStep, PivotParameterIsClampedToZeroOne)
{
    // 1.5 is brought down to 1 with a warning. The bounds 0 and 1 are themselves allowed and must
    // pass unchanged and without one, so a check that excluded them would fail here.
    for (const Threshold& c : {Threshold{"pivot parameter = 1.5 ;\n", "1.0000000", true},
                               Threshold{"pivot parameter = 0 ;\n", "0.0000000", false},
                               Threshold{"pivot parameter = 1 ;\n", "1.0000000", false}}) {
        const auto r = run(std::string(kValid) + c.statement);
        EXPECT_RUN(r, 0, "(Value of pivot parameter U to be used is  " + c.value + ".)");
        // Comparing with warned tests both directions: a missing warning fails, and so does one
        // that is not called for.
        EXPECT_EQ(shows(r.output, "%%WARNING: value of U must be between zero and one."), c.warned) << r.output;
    }
}

}  // namespace

}  // namespace step_test
