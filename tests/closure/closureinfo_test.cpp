// The Closure Information and SVI files of the closure model, checked column by column
// against the file layout: set lines, variable lines with their closure letters, argument
// lines, the runs of exogenous components, and the status, type and subset sections.
#include <fstream>
#include <string>
#include <vector>

#include "closure/closure.h"
#include "closure/closure_fixture.h"

namespace closureinfo_test {

namespace {

// Runs the program on the closure model, reads the text file it wrote back as lines, and looks for
// runs of consecutive lines that must match whole, blanks included. The expected variable lines
// are built from their fields, so a shift of one column makes a test fail. The last test needs no
// program run: it calls yqcvc directly on tables in memory.
std::vector<std::string> linesOf(const std::string& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A variable header line: number (I5), name from column 7, components (I10 in 23-32),
// arguments (I5 in 34-38), the closure letter in column 40, the label from column 41.
std::string variableLine(const std::string& number, const std::string& name, const std::string& components,
                         const std::string& arguments, char closure)
{
    // The number must be a single digit, since 4 blanks, the digit and a blank put the name in
    // column 7. A name may have at most 16 characters, because the padding length 22 - line.size()
    // is unsigned and must not go below zero.
    std::string line = "    " + number + " " + name;
    line += std::string(22 - line.size(), ' ');
    line += std::string(10 - components.size(), ' ') + components + " ";
    line += std::string(5 - arguments.size(), ' ') + arguments + " ";
    return line + closure + "variable label";
}

bool contains(const std::vector<std::string>& lines, const std::vector<std::string>& run)
{
    // Adding to k instead of subtracting from lines.size() keeps the unsigned test right when the
    // run is longer than the file; the loop is then skipped and the result is false.
    for (std::size_t k = 0; k + run.size() <= lines.size(); ++k) {
        if (std::equal(run.begin(), run.end(), lines.begin() + static_cast<long>(k))) return true;
    }
    return false;
}

std::string dump(const std::vector<std::string>& lines)
{
    // The brackets make trailing blanks visible in a failure message.
    std::string s;
    for (const std::string& l : lines) s += "[" + l + "]\n";
    return s;
}

TEST_F(ClosureStep, ClosureInformationFileListsSetsVariablesAndClosure)
{
    const auto r = run("exogenous s f 1 ;\nrest endogenous ;\nclosure information file = ci.txt ;\n");
    EXPECT_RUN(r, 0, "(Closure Information file is 'ci.txt'.)");
    const auto lines = linesOf(file("ci.txt"));
    // An assertion that ends the test here, because the lines below index up to lines[2].
    ASSERT_GE(lines.size(), 3u) << r.output;
    EXPECT_EQ(lines[0], "#SETS");
    EXPECT_EQ(lines[1], "    4");
    EXPECT_EQ(lines[2].substr(0, 18), "    1 COM         ") << dump(lines);
    EXPECT_EQ(lines[2].substr(18, 6), "     3");
    EXPECT_EQ(lines[2].substr(27), "set label");
    EXPECT_TRUE(contains(lines, {"#VARIABLES", "         4"})) << dump(lines);
    EXPECT_TRUE(contains(lines, {variableLine("1", "p", "6", "2", 'N'), "    1    2"})) << dump(lines);
    EXPECT_TRUE(contains(lines, {variableLine("2", "s", "2", "1", 'X'), "    4"})) << dump(lines);
    // f has 1 of its 2 components exogenous, hence the small 'x'. After its set number come the
    // count of runs, the run from 1 to 1, and the closing pair of zeros.
    EXPECT_TRUE(contains(lines, {variableLine("4", "f", "2", "1", 'x'), "    2", "        1", "        1        1",
                                 "        0        0"}))
        << dump(lines);
    // Four letters, not five: the omitted variable xo has no place, while the backsolved xtot
    // keeps its own as 'b' and type 'c'. The subset line puts set 4, MARG, in set 1, COM.
    EXPECT_TRUE(contains(lines, {"#VCSTAT", "ccbc", "#VCTP", "ppcp", "#SUBSETS", "     1", "     1     4     1"}))
        << dump(lines);
}

TEST_F(ClosureStep, SviFileHasNoClosure)
{
    const auto r = run("exogenous s f 1 ;\nrest endogenous ;\nSVI file = svi.txt ;\n");
    EXPECT_RUN(r, 0, "(Set/Variable Information file is 'svi.txt'.)");
    const auto lines = linesOf(file("svi.txt"));
    // f is the last variable, so #VCSTAT straight after its set number shows that no runs of
    // exogenous components were written for it.
    EXPECT_TRUE(contains(lines, {variableLine("4", "f", "2", "1", '?'), "    2", "#VCSTAT"})) << dump(lines);
    for (const std::string& l : lines) EXPECT_EQ(l.find("        0        0"), std::string::npos) << l;
}

TEST(CondensedVariableListing, SelectsByStatusAndChecksTheCount)
{
    TextArray names(15, 4), status(1, 4), selected(15, 4);
    const char* n[] = {"a", "b", "c", "d"};
    const char* st[] = {"c", "b", "o", "c"};
    for (int32_t v = 1; v <= 4; ++v) {
        names(v) = TextView(std::string_view(n[v - 1]));
        status(v) = TextView(std::string_view(st[v - 1]));
    }
    std::vector<int32_t> values{10, 20, 30, 40}, out(4, 0);
    Status errmes;
    // Selector 'b' takes condensed and backsolved variables, so a, b and d move up to places 1 to
    // 3, the omitted c is passed over and the fourth value stays 0.
    yqcvc('b', 4, names, vecView(values.data(), 4), status, 3, selected, vecView(out.data(), 4), errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(selected(2).trimmedStr(), "b");
    EXPECT_EQ(out, (std::vector<int32_t>{10, 20, 40, 0}));
    yqcvc('c', 4, names, vecView(values.data(), 4), status, 3, selected, vecView(out.data(), 4), errmes);
    EXPECT_TRUE(errmes.failed()) << "two condensed variables, not three";
}

}  // namespace

}  // namespace closureinfo_test
