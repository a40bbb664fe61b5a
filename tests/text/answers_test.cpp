// Answers to questions: one-letter choices, integers within bounds, reals.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "support/support.h"
#include "text/answers.h"

namespace answers_test {

namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace

using Answers = CleanRun;

// Each answer is read case-blind where only one case of the letter is a choice, so "Y" gives 'y'.
// With both cases on offer, as in "aA", the letter is kept as typed. An empty line answers the
// blank choice.
TEST_F(Answers, OneLetterAmongTheChoices)
{
    struct Case { std::string typed; std::string choices; char answer; };
    for (const Case& c : {Case{"y\n", "yn", 'y'}, Case{"Y\n", "yn", 'y'}, Case{"a\n", "aA", 'a'},
                          Case{"A\n", "aA", 'A'}, Case{"\n", " yn", ' '}, Case{"x\nN\n", "yn", 'n'}}) {
        // The last case types two lines because 'x' is refused and the question is put again; "N"
        // then answers it as 'n'.
        type(c.typed);
        FText<1> answer;
        Status s;
        ansck(answer, c.choices, s);
        EXPECT_FALSE(s.failed()) << c.typed;
        EXPECT_EQ(answer[0], c.answer) << c.typed;
    }
    // The output gathers over all cases, but only the last one types an 'x', so the refusal must
    // come from there.
    EXPECT_TRUE(contains(output(), "Your choice 'x' is not one of those expected.")) << output();
    EXPECT_TRUE(contains(output(), "Please enter your choice again."));
}

// With zksrec(false) a refused letter ends in a failed Status instead of a second question, so one
// typed line is enough for each call.
TEST_F(Answers, RefusedLetterInABatchRun)
{
    zksrec(false);
    type("x\n");
    FText<1> answer;
    Status s;
    ansck(answer, "yn", s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected choice in batch");
    EXPECT_TRUE(contains(output(), "Your choice must be one of the following:\n   y  n\n")) << output();

    type("x\n");
    Status many;
    // Twenty-one choices, none of them 'x'. The refusal is still shown, but the list of choices is
    // left out when it is this long.
    ansck(answer, "abcdefghijklmnopqrstu", many);
    // The first refusal did print the list, so the search starts at the last 'x' in the gathered
    // output.
    EXPECT_FALSE(contains(output().substr(output().rfind("'x'")), "following")) << output();

    // The answer must be exactly one character long; a two-character text fails the call, although
    // "yn" is a valid list.
    FText<2> wide;
    Status length;
    ansck(wide, "yn", length);
    EXPECT_TRUE(length.failed());
}

TEST_F(Answers, IntegersWithinBounds)
{
    // The lines are used up in order: 3 by the first call, 11, 0 and 5 by the second, 4 and 6 by
    // zkinim. A call that took one line too many or too few would upset the values after it.
    type("3\n11\n0\n5\n4\n6\n");
    int32_t value = 0;
    Status s;
    // Equal bounds are a valid range holding one number; only a lower bound above the upper one
    // fails, as 5 and 4 do below.
    zkbet(3, 3, value, s);
    EXPECT_EQ(value, 3);
    zkbet(1, 10, value, s);
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(contains(output(), "Your input 11 is larger than expected.")) << output();
    EXPECT_TRUE(contains(output(), "Your input 0 is lower than expected."));
    EXPECT_TRUE(contains(output(), "(It must be between 1 and 10.)"));
    zkinim(value, 5, s);
    EXPECT_EQ(value, 6);
    EXPECT_TRUE(contains(output(), "Your response must be greater than or equal to 5."));
    EXPECT_FALSE(s.failed());

    Status reversed;
    zkbet(5, 4, value, reversed);
    EXPECT_TRUE(reversed.failed());

    // Without recovery the out-of-range 0 is not asked again, and the Status carries the failure.
    zksrec(false);
    type("0\n");
    Status batch;
    zkbet(1, 10, value, batch);
    EXPECT_EQ(batch.trimmedStr(), "E-INVALID INPUT IN NON-RECOVERY MODE");
}

TEST_F(Answers, RealNumbersTyped)
{
    // `marked` is the position, counted from 1, of the character the mark stands under, and 0 for
    // accepted input. In "3*0 5" the repeat already gives three numbers, so the 5 at position 5 is
    // the fourth and is marked.
    struct Case { std::string typed; std::vector<float> values; int marked; std::string refusal; };
    const std::vector<Case> cases{
        {"1 2\n3", {1, 2, 3}, 0, ""},
        {"2*1.5 7", {1.5f, 1.5f, 7}, 0, ""},
        {"1, 2, 3", {1, 2, 3}, 0, ""},
        {"1,,2", {}, 3, "Expecting one or more real numbers."},
        {"1 2 3 4", {}, 7, "Expecting 3 real numbers but found (at least) 4."},
        {"3*0 5", {}, 5, "Expecting 3 real numbers but found (at least) 4."},
        {"1\t2 x", {}, 5, "Expecting one or more real numbers."},
    };
    for (const Case& c : cases) {
        // The second line serves the repeated question after a refusal. An accepted case must not
        // take numbers from it, which the comparison with its own values shows.
        type(c.typed + "\n9 8 7\n");
        // Output is never cleared between cases, so only the text added after this point belongs
        // to the case at hand.
        const std::size_t before = output().size();
        std::vector<float> values(3, -1.0f);
        bool done = false;
        Status s;
        zkinra(0, "zk", 3, vecView(values.data(), 3), 1, 3, 1, done, s);
        EXPECT_TRUE(done) << c.typed;
        const std::string said = output().substr(before);
        if (c.refusal.empty()) {
            EXPECT_EQ(values, c.values) << c.typed;
        } else {
            EXPECT_EQ(values, (std::vector<float>{9, 8, 7})) << c.typed;  // asked again
            EXPECT_TRUE(contains(said, c.refusal)) << c.typed << said;
            std::string shown = c.typed;
            for (char& ch : shown) ch = ch == '\t' ? ' ' : ch;  // a typed TAB reads as a blank
            EXPECT_TRUE(showsMarkUnder(said, shown, c.marked)) << c.typed << said;
            EXPECT_TRUE(contains(said, "Please input the 3 numbers again.")) << said;
        }
    }
    type("2.5\n");
    float one = 0.0f;
    Status s;
    zkinrl(one, s);
    EXPECT_EQ(one, 2.5f);
}

TEST_F(Answers, RealNumbersFromATextFile)
{
    // The first line holds two numbers where three are wanted, so reading has to go on into the
    // line of 600 digits.
    testing_support::writeText("reals.txt", "1 2\n" + std::string(600, '3') + "\n");
    const int32_t unit = newUnit();
    int32_t ok = 0;
    Status s;
    opflpn(unit, "reals.txt", "old", "formatted", ok, s);
    std::vector<float> values(3, 0.0f);
    bool done = true;
    zkinra(unit, "zk", 3, vecView(values.data(), 3), 1, 0, 1, done, s);
    EXPECT_TRUE(done);  // nothing asked, nothing read
    zkinra(unit, "zk", 3, vecView(values.data(), 3), 1, 3, 1, done, s);
    EXPECT_FALSE(done);  // the long line is refused and the file given up
    // Input refused from a file cannot be asked again: `done` turns false while the Status stays
    // good, so callers must look at both.
    EXPECT_FALSE(s.failed());
    EXPECT_TRUE(contains(output(), "(Reading real data from a text file.)")) << output();
    EXPECT_TRUE(contains(output(), "Line is too long."));
    zkinra(unit, "zk", 3, vecView(values.data(), 3), 1, 3, 1, done, s);
    EXPECT_FALSE(done);  // the file has ended
    EXPECT_FALSE(s.failed());

    Status style;
    zkinra(unit, "ft", 3, vecView(values.data(), 3), 1, 1, 1, done, style);
    EXPECT_EQ(style.trimmedStr(), "E-Unexpected STYLE");
}

}  // namespace answers_test
