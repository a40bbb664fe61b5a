/*
 * Checks how a component number becomes readable text: the number is split into one position per
 * argument, each position becomes an element name or a plain number, and the item name goes in
 * front. The tests call the stages on their own (zkcnta, zkatc2, zkagst) and the whole through
 * zkcta2, on small hand-made tables. Faults are judged by their exact status text, so rewording a
 * status in those routines breaks tests here. Component numbers, positions and list indexes count
 * from 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/compnames.h"
#include "foundation/runflags.h"

namespace compnames_test {

namespace {

// Wraps the vector's own storage, so positions written by a routine land in the vector, which must
// outlive the call.
template <class T>
VecView<T> view(std::vector<T>& v)
{
    return vecView(v.data(), static_cast<int64_t>(v.size()));
}

TextArray texts(int len, const std::vector<std::string>& items)
{
    TextArray list(len, static_cast<int>(items.size()));
    // The list counts from 1 and the vector from 0, hence the shift.
    for (int i = 1; i <= list.count(); ++i) list(i) = items[static_cast<std::size_t>(i - 1)];
    return list;
}

class ComponentNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These are globals that outlive a test, so they are reset to keep one test's run state
        // out of the next.
        zkrun.reset();
        zkruni.reset();
    }
};

TEST_F(ComponentNames, NumberToPositionsFirstArgumentFastest)
{
    std::vector<int32_t> sizes = {3, 4};
    struct Case {
        int32_t cmpno;
        std::vector<int32_t> positions;
    };
    // With sizes 3 and 4, number 4 is 3 when counted from zero: 3 mod 3 = 0 gives position 1 and 3
    // / 3 = 1 gives position 2. Number 12 = 3 * 4 is the last valid one.
    for (const Case& c : {Case{1, {1, 1}}, Case{2, {2, 1}}, Case{4, {1, 2}}, Case{12, {3, 4}}}) {
        std::vector<int32_t> positions(2, 0);
        Status errmes;
        zkcnta(c.cmpno, 2, view(sizes), view(positions), errmes);
        EXPECT_FALSE(errmes.failed());
        EXPECT_EQ(positions, c.positions) << c.cmpno;
    }
}

TEST_F(ComponentNames, HugeSetsDoNotOverflowTheStrides)
{
    // The product of the sizes passes 64 bits at the third factor (about 2^93), so strides cannot
    // simply be multiplied up. A number within the first set must leave the other positions at 1.
    std::vector<int32_t> sizes(7, INT32_MAX);
    std::vector<int32_t> positions(7, 0);
    Status errmes;
    zkcnta(INT32_MAX, 7, view(sizes), view(positions), errmes);
    EXPECT_FALSE(errmes.failed());
    EXPECT_EQ(positions, (std::vector<int32_t>{INT32_MAX, 1, 1, 1, 1, 1, 1}));
}

TEST_F(ComponentNames, NumberTooBigIsReportedWithItsQuotient)
{
    std::vector<int32_t> sizes = {3, 4};
    std::vector<int32_t> positions(2, 0);
    Status errmes;
    testing::internal::CaptureStdout();
    zkcnta(13, 2, view(sizes), view(positions), errmes);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(errmes.trimmedStr(), "E-CMPNO too big");
    // N1 is the last position counted from zero: (13 - 1) / 3 = 4, while a set of 4 allows 0 to 3.
    EXPECT_NE(out.find("CMPNO=13, NARG=2, N1=4"), std::string::npos) << out;
    EXPECT_NE(out.find("SETSZ(NARG)=4"), std::string::npos) << out;
    EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: ZKCNTA)"), std::string::npos) << out;
}

TEST_F(ComponentNames, NumberToPositionsRefusesBadInput)
{
    struct Case {
        int32_t cmpno, k;
        std::vector<int32_t> sizes;
        std::string status;
    };
    // Eight arguments are one over the limit of 7, and positions has 8 places, so the count alone
    // is refused. The sizes -2 and -3 multiply to a plausible 6, so each size needs its own check.
    for (const Case& c : {Case{13, 2, {3, 4}, "E-CMPNO too big"}, Case{0, 2, {3, 4}, "E-Argument out of range"},
                          Case{1, 8, {1, 1, 1, 1, 1, 1, 1, 1}, "E-NARG too big"},
                          Case{1, 2, {0, 4}, "E-Cannot divide by DIV here"},
                          Case{1, 3, {-2, -3, 4}, "E-Cannot divide by DIV here"}}) {
        std::vector<int32_t> sizes = c.sizes;
        std::vector<int32_t> positions(8, 0);
        Status errmes;
        zkcnta(c.cmpno, c.k, view(sizes), view(positions), errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status) << c.cmpno;
    }
}

// Three items: "x" without arguments, "dom" over COM (elements known), "trade" over
// COM, REG (positions only) and COM again.
struct Tables {
    TextArray itemNames = texts(20, {"x", "dom", "trade"});
    std::vector<int32_t> argCounts = {0, 1, 3};
    // Set numbers of the items end to end: none for "x", the first entry for "dom", the other
    // three for "trade". Changing a count in argCounts shifts the entries of later items.
    std::vector<int32_t> argSets = {1, 1, 2, 1};
    std::vector<int32_t> setSizes = {2, 3};
    TextArray setLetters = texts(1, {"k", "n"});
    std::vector<int32_t> elementAddresses = {1, 0};
    TextArray elementNames = texts(12, {"COM1", "COM2"});
};

std::string component(Tables& t, int32_t item, int32_t cmpno, bool quote, int capacity, Status& errmes)
{
    // Filled with '?' so that the length comparison below fails if the routine leaves the tail
    // unblanked.
    std::string text(static_cast<std::size_t>(capacity), '?');
    int32_t length = -1;
    zkcta2(item, cmpno, 3, t.itemNames, view(t.argCounts), view(t.argSets), view(t.setSizes), t.setLetters,
           view(t.elementAddresses), t.elementNames, ",", quote, TextRef(text.data(), capacity), length, errmes);
    if (errmes.failed()) return "";
    EXPECT_EQ(length, trimmedLength(text));
    return text.substr(0, static_cast<std::size_t>(length));
}

TEST_F(ComponentNames, ItemNameWithElementNamesOrPositions)
{
    Tables t;
    struct Case {
        int32_t item, cmpno;
        bool quote;
        std::string text;
    };
    // "trade" has 2 * 3 * 2 = 12 components, and number 12 stands for positions 2, 3, 2. Quotes go
    // around names only, so the 3 stays bare.
    for (const Case& c : {Case{1, 1, false, "x"}, Case{2, 2, true, "dom(\"COM2\")"}, Case{2, 1, false, "dom(COM1)"},
                          Case{3, 1, false, "trade(COM1,1,COM1)"}, Case{3, 12, true, "trade(\"COM2\",3,\"COM2\")"}}) {
        Status errmes;
        EXPECT_EQ(component(t, c.item, c.cmpno, c.quote, 40, errmes), c.text);
        EXPECT_FALSE(errmes.failed());
    }
    Status errmes;
    component(t, 4, 1, false, 40, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-VCNO out of range");
}

TEST_F(ComponentNames, SevenQuotedLongElementNamesFitAndShortTextIsRefused)
{
    Tables t;
    t.itemNames = texts(20, {"x", "dom", "a_twenty_char_name_"});
    t.argCounts = {0, 1, 7};
    t.argSets = {1, 1, 1, 1, 1, 1, 1, 1};
    t.elementNames = texts(12, {"ABCDEFGHIJKL", "MNOPQRSTUVWX"});
    const std::string name = "\"MNOPQRSTUVWX\"";
    const std::string expected = "a_twenty_char_name_(" + name + "," + name + "," + name + "," + name + "," + name + "," +
                                 name + "," + name + ")";
    Status errmes;
    // Seven sets of 2 give 128 components, the last with every position at 2. The text takes 19 +
    // 2 + 7 * 14 + 6 = 125 characters, which fit in 130 but not in 100.
    EXPECT_EQ(component(t, 3, 128, true, 130, errmes), expected);
    EXPECT_FALSE(errmes.failed());

    Status shortText;
    component(t, 3, 128, true, 100, shortText);
    EXPECT_EQ(shortText.trimmedStr(), "E-CHAR too short");
}

TEST_F(ComponentNames, ArgumentPartRefusesTooLongElementNamesAndBadSets)
{
    Tables t;
    const auto argumentPart = [&t](int32_t k, int32_t set, const TextArray& elementNames, int32_t& length) {
        std::vector<int32_t> positions = {1};
        std::vector<int32_t> sets = {set};
        FText<30> text;
        Status errmes;
        zkatc2(k, 7, view(positions), view(sets), t.setLetters, view(t.elementAddresses), elementNames, ",", false,
               text, length, errmes);
        return errmes.trimmedStr();
    };
    int32_t length = -1;
    // There are only two sets, so set 5 has no entry in the tables.
    EXPECT_EQ(argumentPart(1, 5, t.elementNames, length), "E--TYPE: 1  POSITION: 140");
    EXPECT_EQ(argumentPart(1, 1, texts(13, {"COM1"}), length), "E--TYPE: 1  POSITION: 120");
    // Without arguments there is no fault, yet the length comes back as 1, unlike the 0 that
    // zkagst gives for an empty list.
    EXPECT_EQ(argumentPart(0, 1, t.elementNames, length), "");
    EXPECT_EQ(length, 1);
}

TEST_F(ComponentNames, ElementListInParentheses)
{
    const TextArray elements = texts(12, {"agr", "mnfcs", "svces"});
    std::vector<int32_t> index = {9, 3, 1, 2};
    FText<20> text;
    int32_t length = -1;
    Status errmes;
    // Reading starts at index entry 2, so the 9 is skipped and 3, 1, 2 pick the names in that
    // order. The result has 17 characters, which is why the text of 10 further down is refused.
    zkagst(3, elements, view(index), 2, ",", text, length, errmes);
    EXPECT_FALSE(errmes.failed());
    EXPECT_EQ(text.sub(1, length).str(), "(svces,agr,mnfcs)");

    zkagst(0, elements, view(index), 2, ",", text, length, errmes);
    EXPECT_EQ(length, 0);

    FText<10> tooShort;
    zkagst(3, elements, view(index), 2, ",", tooShort, length, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E--TYPE: 3  POSITION: 110");

    Status badIndex;
    zkagst(2, elements, view(index), 1, ",", text, length, badIndex);  // entry 9 is no element
    EXPECT_EQ(badIndex.trimmedStr(), "E--TYPE: 3  POSITION: 150");
}

}  // namespace

}  // namespace compnames_test
