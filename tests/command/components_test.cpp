// Lists of variable components: argument lists v(REG,"food",COM) with their refusals
// shown under the word, component numbers of index tuples, per-component marks and
// values of chosen lists (numbers out of range refused), number lists "1 - 3, 5 7" over
// several texts with their end rules, and the compact printing of sorted lists.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/components.h"
#include "command/console_fixture.h"

namespace components_test {

namespace {

// Shared state for the list tests: three set names whose positions 1 to 3 are the codes expected
// from parsing, one argument list and one status. Calls within a test reuse these members, so a
// list can continue over two texts and a status holds its message until it is cleared; googletest
// builds a new fixture for each test.
class ComponentLists : public CleanRun {
protected:
    void SetUp() override
    {
        // The base must run first: it resets the shared records and starts the terminal capture
        // that output() reads.
        CleanRun::SetUp();
        zksrec(false);
        // Width 12, the longest element name the parser accepts, and 3 entries counted from 1.
        sets = TextArray(12, 3);
        sets(1) = "REG";
        sets(2) = "COM";
        sets(3) = "IND";
    }
    // Parses `text` as one list ("w") and returns the output written.
    std::string parse(const std::string& text, int32_t limit = 7, bool elements = true, bool colon = false,
                      const std::string& action = "w")
    {
        // output() returns everything shown since SetUp, so the length before the call marks where
        // this call's text starts.
        const std::size_t before = output().size();
        clas(action, text, 3, 3, sets, elements, limit, args, colon, errmes);
        // A refused list is not an error status: refusals come back in the flags of args and on
        // the terminal, so this must hold for bad lists too.
        EXPECT_FALSE(errmes.failed()) << errmes.str();
        return output().substr(before);
    }
    std::vector<int32_t> codes() const
    {
        // Reads the codes counting from 1: K for set number K, 0 for a quoted element, -K for the
        // colon form.
        std::vector<int32_t> v;
        for (int32_t k = 1; k <= args.count; ++k) v.push_back(args.setCodes(k));
        return v;
    }
    TextArray sets;
    ArgumentList args;
    Status errmes;
};

TEST_F(ComponentLists, ArgumentListGivesSetCodesElementNamesAndTheClosingBracket)
{
    parse("(REG, \"food\", COM)");
    EXPECT_TRUE(args.syntaxOk && args.namesOk && args.closed);
    EXPECT_EQ(codes(), (std::vector<int32_t>{1, 0, 2}));
    EXPECT_EQ(args.elementNames(2).trimmedStr(), "food");
    EXPECT_TRUE(isBlank(args.elementNames(1)));
    // Columns count from 1 and include blanks: the 17 characters up to COM put the bracket at 18.
    EXPECT_EQ(args.closePosition, 18);

    // Colon form: "dom":REG is one argument with the code -K(REG).
    parse("(\"dom\":REG)", 7, true, true);
    EXPECT_TRUE(args.closed);
    // REG is set 1, so the pair gives -1 and the name stays in elementNames(1).
    EXPECT_EQ(codes(), (std::vector<int32_t>{-1}));
    EXPECT_EQ(args.elementNames(1).trimmedStr(), "dom");

    // A list over two texts: "s" returns quietly, "c" completes it.
    EXPECT_EQ(parse("(REG,", 7, true, false, "s"), "");
    EXPECT_FALSE(args.closed);
    // Relies on args being untouched since the "s" call: code 1 for REG comes from the first text,
    // and COM adds code 2.
    parse("COM)", 7, true, false, "c");
    EXPECT_TRUE(args.closed);
    EXPECT_EQ(codes(), (std::vector<int32_t>{1, 2}));

    // 12 characters between the quotes are accepted.
    parse("(\"abcdefghijkl\")");
    EXPECT_TRUE(args.namesOk && args.closed);
}

// One refused list with the exact output and flags expected. A text can earn several marks, listed
// in the order they are shown.
struct Refused {
    std::string text;
    int32_t limit;
    bool colon;
    std::vector<std::pair<int, std::string>> marks;  // column of "?" and the message after it
    // Expected args.syntaxOk and args.namesOk. They are separate: a missing comma spoils only the
    // syntax, an unknown set name both.
    bool syntax, names;
    std::string before = "";  // the lines before the marks
};

TEST_F(ComponentLists, RefusedArgumentListsAreShownUnderTheWordAndFlagged)
{
    for (const Refused& c : {
             // Columns are those of the offending character: in (REG "food") the opening quote is
             // character 6, and in the 13-letter case the quote is 2 and the bracket 17.
             Refused{"(REG \"food\")", 7, false, {{6, "Expected ',' or ')'."}}, false, true},
             Refused{"(REG,)", 7, false, {{6, "Expecting a set name"}}, false, true},
             Refused{"(REG,", 7, false, {{6, "Expecting set/element followed by ')' to end arguments"}}, false, true},
             Refused{"(\"abcdefghijklm\")", 7, false,
                     {{2, "Element names are restricted to 12 characters."}, {17, "Expecting a set name"}}, false,
                     false},
             // A name that is no set may be an element without its quotes: said first.
             Refused{"(BAD,COM)", 7, false, {{2, "Unknown set name 'BAD'."}, {5, "Expecting a set name"}}, false, false,
                     "  %% 'BAD' is no set of the model. An element is written in double quotes,\n"
                     "  as (\"BAD\"): a name without them is taken for a set.\n"},
             Refused{"(REG,COM,IND)", 2, false,
                     {{10, "Too many arguments. At most 2 are allowed."}, {13, "Expecting a set name"}}, false, false},
             Refused{"(\"dom\",REG)", 7, true, {{7, "Expected ':' and setname."}}, false, true},
         }) {
        // Each "w" call must start from fresh flags: the last case expects namesOk true right
        // after a case that left it false.
        const std::string said = parse(c.text, c.limit, true, c.colon);
        EXPECT_EQ(args.syntaxOk, c.syntax) << c.text;
        EXPECT_EQ(args.namesOk, c.names) << c.text;
        std::string expected = c.before;
        // Each mark repeats the whole text behind one blank. The "?" line has that same blank plus
        // column - 1 more, so for column 6 six blanks precede the "?", putting it under character
        // 6.
        for (const auto& [column, message] : c.marks)
            expected += " " + c.text + "\n " + std::string(static_cast<std::size_t>(column - 1), ' ') + "?\n " +
                        message + "\n";
        EXPECT_EQ(said, expected) << c.text;
    }
}

TEST_F(ComponentLists, ComponentNumberVariesTheFirstIndexFastest)
{
    std::vector<int32_t> sizes{3, 4, 2}, indices{2, 3, 2};
    // Only the first two indices count here: 2 + 3 * (3 - 1) = 8.
    EXPECT_EQ(zkparg("f", 7, 2, vecView(sizes.data(), 3), vecView(indices.data(), 3), errmes), 8);
    EXPECT_EQ(zkparg("f", 7, 3, vecView(sizes.data(), 3), vecView(indices.data(), 3), errmes), 2 + 3 * 2 + 12 * 1);
    // With no indices there is still one component, number 1.
    EXPECT_EQ(zkparg("f", 7, 0, vecView(sizes.data(), 3), vecView(indices.data(), 3), errmes), 1);
    EXPECT_TRUE(errmes.ok());
    // The second argument is the room for indices; 2 is too small for three, which is an error
    // rather than a shortened result.
    zkparg("f", 2, 3, vecView(sizes.data(), 3), vecView(indices.data(), 3), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-MMARG is not large enough");
}

TEST_F(ComponentLists, PositionsFollowTheSubsetChainToTheVariablesSet)
{
    // Subset 1 maps its positions 1, 2 to 3, 1 of its big set; subset 2 (intertemporal)
    // sits at offset 4 in its big set.
    std::vector<int32_t> ssmpst{1, 0}, ssios{0, 4}, ssmp{3, 1}, kinds{1, 2, -1}, elements{0, 0, 7};
    // Argument 1 follows the chain entry naming subset 1, argument 2 the one naming subset 2; the
    // third argument is an element and needs no entry.
    std::vector<int32_t> starts{0, 1, 2}, chain{1, 2};
    TextArray sttp(1, 2);
    sttp(1) = "n";
    sttp(2) = "i";
    auto position = [&](int32_t p, int32_t L) {
        int32_t result = 0;
        clcma1(p, L, vecView(ssmpst.data(), 2), sttp, 2, vecView(ssios.data(), 2), 3, vecView(kinds.data(), 3),
               vecView(elements.data(), 3), 2, vecView(ssmp.data(), 2), vecView(starts.data(), 3), 2,
               vecView(chain.data(), 2), result, errmes);
        return result;
    };
    // Mapped subset: positions 1 and 2 are looked up in ssmp and give 3 and 1.
    EXPECT_EQ(position(1, 1), 3);
    EXPECT_EQ(position(2, 1), 1);
    // Intertemporal subset: no lookup, just the offset, 2 + 4 = 6.
    EXPECT_EQ(position(2, 2), 6);
    // The position 9 plays no part: the result is the 7 stored in elements for this argument.
    EXPECT_EQ(position(9, 3), 7);  // an element argument
    EXPECT_EQ(position(9, 4), 1);  // beyond the arguments
    EXPECT_TRUE(errmes.ok());
    position(3, 1);  // outside the map
    EXPECT_EQ(errmes.trimmedStr(), "E-Bad SSMP POS");
}

TEST_F(ComponentLists, MarksAndValuesOfChosenComponents)
{
    // Two variables with 3 and 4 components. All 3 of the first are chosen, so list holds numbers
    // only for the second: its components 4 and 1.
    std::vector<int32_t> components{3, 4}, chosen{3, 2}, list{4, 1};
    TextArray marks(1, 8);
    ssltc2(false, 'y', 'n', vecView(chosen.data(), 2), vecView(list.data(), 2), vecView(components.data(), 2), 7, 2,
           8, 1, marks, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    std::string all;
    for (int i = 1; i <= 7; ++i) all += marks(i)[0];
    // The first variable fills marks 1 to 3; components 1 and 4 of the second land at 3 + 1 = 4
    // and 3 + 4 = 7.
    EXPECT_EQ(all, "yyyynny");

    std::vector<int32_t> values(4, 0);
    int32_t position = 0;
    vlset(4, 2, 9, vecView(list.data(), 2), position, vecView(values.data(), 4), errmes);
    EXPECT_EQ(values, (std::vector<int32_t>{9, 0, 0, 9}));
    // position moves from 0 past the two list entries used.
    EXPECT_EQ(position, 2);

    // A number outside the variable, or more chosen than it has, is an internal fault.
    std::vector<int32_t> bad{5, 1};
    // The unary plus turns each captureless lambda into a plain function pointer; without it the
    // two would have different types and could not share one braced list.
    for (auto call : {+[](std::vector<int32_t>& l, Status& s) {
                          std::vector<int32_t> v(4, 0);
                          int32_t p = 0;
                          // 5 is beyond the 4 components.
                          vlset(4, 2, 1, vecView(l.data(), 2), p, vecView(v.data(), 4), s);
                      },
                      +[](std::vector<int32_t>& l, Status& s) {
                          std::vector<int32_t> v(4, 0);
                          int32_t p = 0;
                          // Two are chosen from a variable with only 1 component.
                          vlset(1, 2, 1, vecView(l.data(), 2), p, vecView(v.data(), 4), s);
                      }}) {
        Status s;
        call(bad, s);
        EXPECT_TRUE(s.failed());
    }
    chosen = {3, 2};
    // The same 5 is refused here against the second variable's 4 components.
    ssltc2(false, 'y', 'n', vecView(chosen.data(), 2), vecView(bad.data(), 2), vecView(components.data(), 2), 7, 2, 8,
           1, marks, errmes);
    EXPECT_TRUE(errmes.failed());
}

// One number list, possibly split over several texts, with the end rule and the results expected
// after the last text.
struct ListCase {
    std::vector<std::pair<std::string, std::string>> texts;  // action, text
    ListEnd rule;
    std::vector<int32_t> numbers;
    // The flags vary independently: "2 4 2 ;" without leave for duplicates ends properly, yet is
    // neither ok nor ordered.
    bool ok, ordered, ended;
    std::string shown;  // a message of the refusal, "" when none
};

TEST_F(ComponentLists, NumberListsWithTheirEndRules)
{
    ListEnd total7{.total = 7};
    ListEnd total3{.total = 3};
    ListEnd semicolon{.atSemicolon = true};
    ListEnd nonInteger{.atNonInteger = true};
    ListEnd dups{.atSemicolon = true, .duplicatesAllowed = true};
    for (const ListCase& c : {
             // 1 - 3 gives three numbers, 5 one and 7-9 three, making the total of 7. In refused
             // cases the numbers before the fault are kept, but the start of a faulty range is
             // not: "4 -;" leaves the list empty.
             ListCase{{{"w", "1 - 3, 5 7-9"}}, total7, {1, 2, 3, 5, 7, 8, 9}, true, true, false, ""},
             ListCase{{{"w", "3 4;"}}, semicolon, {3, 4}, true, true, true, ""},
             ListCase{{{"w", "3,4 ;"}}, semicolon, {3, 4}, true, true, true, ""},
             ListCase{{{"w", "1 - 3, 5 ;"}}, semicolon, {1, 2, 3, 5}, true, true, true, ""},
             ListCase{{{"w", "5 - 3 ;"}}, semicolon, {}, false, true, false,
                      "Input of the form M - N is only accepted if M is less than or equal to N."},
             ListCase{{{"w", "2 4 2 ;"}}, semicolon, {2, 4, 2}, false, false, true, "Number 2 is duplicated."},
             ListCase{{{"w", "2 4 2 ;"}}, dups, {2, 4, 2}, true, false, true, ""},
             ListCase{{{"w", "1 - 3, , 5 ;"}}, semicolon, {1, 2, 3}, false, true, false, "Expecting an integer."},
             ListCase{{{"w", "1, , 5 ;"}}, semicolon, {1}, false, true, false, "Expecting an integer."},
             ListCase{{{"w", "4 -;"}}, semicolon, {}, false, true, false, "Expecting an integer."},
             // Over-full: the count says one more than the total.
             ListCase{{{"w", "1 2 3 4"}}, total3, {1, 2, 3, 0}, false, true, true, "Expected 3 integers but found 4."},
             ListCase{{{"s", "1 2"}, {"c", "3"}}, total3, {1, 2, 3}, true, true, true, ""},
             ListCase{{{"w", "4 6 xyz"}}, nonInteger, {4, 6}, true, true, true, ""},
         }) {
        // Zeroed for each case because the over-full list is compared through its count of 4: the
        // fourth number is not stored, so a 0 must show there.
        std::vector<int32_t> list(10, 0);
        // Declared outside the loop over texts, since the "c" call goes on from the count the "s"
        // call left in it.
        NumberList r;
        const std::size_t before = output().size();
        for (const auto& [action, text] : c.texts) {
            clcmp(action, text, 10, "MMLIST", vecView(list.data(), 10), 0, c.rule, r, errmes);
            ASSERT_FALSE(errmes.failed()) << errmes.str();
        }
        const std::string label = c.texts.back().second;
        EXPECT_EQ(std::vector<int32_t>(list.begin(), list.begin() + r.count), c.numbers) << label;
        EXPECT_EQ(r.ok, c.ok) << label;
        EXPECT_EQ(r.ordered, c.ordered) << label;
        EXPECT_EQ(r.ended, c.ended) << label;
        const std::string said = output().substr(before);
        if (c.shown.empty()) {
            EXPECT_EQ(said, "") << label;
        } else {
            EXPECT_NE(said.find(c.shown), std::string::npos) << label << "\n" << said;
        }
    }
    // The position after the list: behind ";", or at the word that is not a number.
    std::vector<int32_t> list(10, 0);
    NumberList r;
    clcmp("w", "4 5; x", 10, "MMLIST", vecView(list.data(), 10), 0, semicolon, r, errmes);
    // Counted from 1: ";" is character 4, so the next is 5. In the call below, the x of xyz is
    // itself character 5.
    EXPECT_EQ(r.after, 5);
    clcmp("w", "4 6 xyz", 10, "MMLIST", vecView(list.data(), 10), 0, nonInteger, r, errmes);
    EXPECT_EQ(r.after, 5);
}

TEST_F(ComponentLists, NumbersBeyondTheListOrTheVariableAreErrors)
{
    std::vector<int32_t> list(4, 0);
    NumberList r;
    ListEnd semicolon{.atSemicolon = true};
    clcmp("w", "1 - 9 ;", 4, "MMLIST", vecView(list.data(), 4), 0, semicolon, r, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Parameter value problem");
    // A range that does not fit is not stored in part: nothing of 1 - 9 is counted, although 4
    // places were free.
    EXPECT_EQ(r.count, 0);
    errmes.clear();
    // Nine numbers exceed both the 4 places and the variable's 3 components; the variable's limit
    // is the one reported.
    clcmp2("w", "1 - 9 ;", true, "v", 3, {4, "MMLIST", vecView(list.data(), 4), 0}, semicolon, r, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Too many components specified");
    EXPECT_NE(output().find("variable 'v' but this only has 3 components."), std::string::npos);
}

TEST_F(ComponentLists, ReadingAListOfKnownLengthWarnsOnceAboutLongLines)
{
    type("1 2\n3\n");
    std::vector<int32_t> list(5, 0);
    FText<2> answer;
    // Three numbers are wanted, so reading goes on to the second line. The width of 300 brings
    // only a warning: the answer is still "ok" and the two spare places stay 0.
    rdcmp(5, "MMLIST", vecView(list.data(), 5), 3, 0, 300, answer, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "W-INPUT LINE SHORTENED IN RDCMP");
    EXPECT_EQ(answer.str(), "ok");
    EXPECT_EQ(list, (std::vector<int32_t>{1, 2, 3, 0, 0}));
    errmes.clear();
    // Replaces the terminal input; the repeated 1 makes the answer "no".
    type("1 1\n");
    rdcmp(5, "MMLIST", vecView(list.data(), 5), 2, 0, 80, answer, errmes);
    EXPECT_EQ(answer.str(), "no");
}

TEST_F(ComponentLists, CompactLinesWriteRunsAsRanges)
{
    std::vector<int32_t> list{1, 2, 3, 5, 8, 9, 10, 11};
    FText<80> line;
    int32_t used = 0;
    int32_t written = 0;
    prcmpc(8, vecView(list.data(), 8), 8, 0, 80, line, used, written, errmes);
    EXPECT_EQ(line.trimmedStr(), "1 - 3, 5, 8 - 11");
    EXPECT_EQ(used, 16);
    EXPECT_EQ(written, 8);
    prcmpc(8, vecView(list.data(), 8), 8, 0, 12, line, used, written, errmes);
    // The next piece " 8 - 11" would take the line from 9 to 16 characters, over the 12 allowed.
    // The comma stays to show that more follows, and written counts the numbers 1, 2, 3 and 5, not
    // the pieces.
    EXPECT_EQ(line.trimmedStr(), "1 - 3, 5,");
    EXPECT_EQ(used, 9);
    EXPECT_EQ(written, 4);
    // Continues with the 4 numbers left, starting after the 4 already written.
    prcmpc(8, vecView(list.data(), 8), 4, written, 12, line, used, written, errmes);
    EXPECT_EQ(line.trimmedStr(), "8 - 11");
    // A number of 3 digits needs 4 free characters although it uses 3.
    std::vector<int32_t> big{100};
    prcmpc(1, vecView(big.data(), 1), 1, 0, 3, line, used, written, errmes);
    // Too narrow a line is told through written staying 0, not through the status, so a caller
    // looping until all are written must check for it.
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(errmes.ok());
}

TEST_F(ComponentLists, StreamedRunsFillLinesOfTheUsableWidth)
{
    // At width 10, "  1-3, 5," takes 9 characters and " 7-8" no longer fits, so it opens a new
    // line behind one blank.
    for (const auto& [width, expected] : {std::pair<int32_t, std::string>{80, "  1-3, 5, 7-8\n"},
                                          std::pair<int32_t, std::string>{10, "  1-3, 5,\n 7-8\n"}}) {
        const std::size_t before = output().size();
        FText<80> line;
        StreamedRun run;
        // Numbers arrive one at a time and run holds the open range between calls, because 1, 2, 3
        // can be written as 1-3 only once 5 breaks it.
        for (int32_t n : {1, 2, 3, 5, 7, 8}) zklstc(0, width, line, true, n, run, errmes);
        // The call with false closes the list: after 8 the range could still grow, so 7-8 and the
        // last line wait for it. The 0 is not a list number.
        zklstc(0, width, line, false, 0, run, errmes);
        ASSERT_TRUE(errmes.ok());
        EXPECT_EQ(output().substr(before), expected);
    }
}

}  // namespace

}  // namespace components_test
