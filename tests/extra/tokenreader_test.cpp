// Reading back the token list of the write and display statements: single tokens with
// their integers, offsets, continued texts and operator words, and whole items
// (quantifiers, coefficients with index, element and mapped arguments); a malformed
// list is an internal error.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extra/extra_fixture.h"

namespace tokenreader_test {

namespace {

// Each test spells a list out as literal four-character records and hands it to tbnxpt, which
// reads one token, or tbnxt2, which reads a whole item with its arguments. The writer is not used
// here, so a fault common to writer and reader cannot hide.
class TokenListRead : public ExtraParse {
protected:
    // Copies the records into store at positions 1 upwards and returns a list whose length is the
    // number of records. The list is built over the member store, which the next call replaces, so
    // finish reading one list before making another.
    TokenList list(const std::vector<std::string>& records)
    {
        store = TextArray(4, static_cast<int>(records.size()));
        for (std::size_t i = 0; i < records.size(); ++i) store(static_cast<int>(i + 1)) = std::string_view(records[i]);
        return TokenList{parserRecords.units1, store, static_cast<int32_t>(records.size())};
    }
    TextArray store;
};

struct TokenCase {
    std::vector<std::string> records;
    const char* code;
    int32_t integer, offset;
    const char* text;  // the text of a text token, or the operator word of an "op"
    // Number of the first record after the token, counted from 1; a token of two records read from
    // record 1 gives 3.
    int32_t next;
};

TEST_F(TokenListRead, EachTokenGivesItsCodeValueAndNextRecord)
{
    // The first letter of a record selects the code. An integer goes on when its record ends in a
    // star, so E12* and 345 join to 12345; a text goes on when the next record starts with one.
    // The text ABC, DEF, G takes nine characters, its last two blanks included, and fXYZ begins
    // another token, so next is 4. An operator keeps three letters, and BRE is restored to BREAD.
    const TokenCase cases[] = {
        {{"S 12"}, "st", 12, 0, "", 2},
        {{"E12*", "345 "}, "el", 12345, 0, "", 3},
        {{"J7  ", "o-1 "}, "in", 7, -1, "", 3},
        {{"j4  ", "o 3 "}, "i*", 4, 3, "", 3},
        {{"fABC", "*DEF", "*G  ", "fXYZ"}, "fn", 0, 0, "ABCDEFG  ", 4},
        {{"XBRE"}, "op", 0, 0, "BREAD", 2},
        {{"XEMA"}, "op", 0, 0, "EMAXS", 2},
        {{"OALL"}, "op", 0, 0, "ALL", 2},
        {{"p$PO"}, "$p", 0, 0, "$PO", 2},
    };
    for (const TokenCase& c : cases) {
        ListToken t;
        Status s;
        tbnxpt(list(c.records), 1, t, s);
        ASSERT_FALSE(s.failed()) << c.records[0];
        EXPECT_EQ(t.code.str(), c.code) << c.records[0];
        EXPECT_EQ(t.integer, c.integer) << c.records[0];
        EXPECT_EQ(t.offset, c.offset) << c.records[0];
        EXPECT_EQ(t.next, c.next) << c.records[0];
        // The text is compared over exactly textLength characters, so its trailing blanks count,
        // while an operator word is trimmed first. Integer tokens must come back with an empty
        // text.
        const std::string text = t.code.str() == "op" ? t.word.trimmedStr() : t.text.sub(1, t.textLength).str();
        EXPECT_EQ(text, c.text) << c.records[0];
    }
}

TEST_F(TokenListRead, ItemsCarryTheirArgumentsAndQuantifiersTheirIndex)
{
    // VAL2 (coefficient 6) over COM and REG, at index 1 and element 2 of REG.
    TokenItem item;
    Status s;
    tbnxt2(modelTables.description, modelTables.pass.layout, list({"C6  ", "I1  ", "E2  ", "S2  ", "OEND"}), 1, item,
           s);
    ASSERT_FALSE(s.failed()) << output();
    EXPECT_EQ(item.code.str(), "rv");
    EXPECT_EQ(item.arguments, 2);
    // One letter for each argument: i for the index I1, e for the element E2, whose set follows in
    // S2.
    EXPECT_EQ(std::string(item.argKind.data(), 2), "ie");
    EXPECT_EQ(item.argNumber[1], 2);
    EXPECT_EQ(item.argSet[1], 2);
    // The item ends before OEND, which is record 5 and is left for the next read.
    EXPECT_EQ(item.next, 5);

    tbnxt2(modelTables.description, modelTables.pass.layout, list({"OALL", "I3  ", "S7  ", "XBCO"}), 1, item, s);
    ASSERT_FALSE(s.failed());
    EXPECT_EQ(item.index, 3);
    EXPECT_EQ(item.indexSet, 7);
    // The word BCO in record 4 is only looked at: it sets this flag, and next stays at 4 so that
    // the caller reads the condition itself.
    EXPECT_TRUE(item.conditionFollows);
    EXPECT_EQ(item.next, 4);

    // An index expression through a mapping: the item starts at the mapping token.
    tbnxt2(modelTables.description, modelTables.pass.layout, list({"n5  ", "o2  ", "I2  "}), 1, item, s);
    ASSERT_FALSE(s.failed());
    EXPECT_EQ(item.code.str(), "ie");
    // The first argument passes through one mapping, so one pointer entry is used: mapping 5 from
    // n5 with offset 2 from o2. The index itself, 2, goes to argNumber, and all three records
    // belong to the item.
    EXPECT_EQ(item.argMappings[0], 1);
    EXPECT_EQ(item.pointers, 1);
    EXPECT_EQ(item.pointerNumbers[0], 5);
    EXPECT_EQ(item.pointerOffsets[0], 2);
    EXPECT_EQ(item.argNumber[0], 2);
    EXPECT_EQ(item.next, 4);

    tbnxt2(modelTables.description, modelTables.pass.layout, list({"pPOS", "I1  ", "S1  "}), 1, item, s);
    ASSERT_FALSE(s.failed());
    // The set comes from the S1 record after the index.
    EXPECT_EQ(item.positionSet, 1);
}

struct BadList {
    std::vector<std::string> records;
    const char* status;
};

TEST_F(TokenListRead, AMalformedListIsAnInternalError)
{
    // Several cases differ from a good list in one record only. J7 needs an offset record and
    // fails both at the end of the list and before another token; E12* promises a continuation
    // that the list does not hold.
    const BadList cases[] = {
        {{"Z1  "}, "E-Unexpected next token"},
        {{"J7  "}, "E-Expected offset"},
        {{"J7  ", "S1  "}, "E-Expected offset"},
        {{"E12*"}, "E-MAXPOS too small"},
        {{"XQQQ"}, "E-Unexpected operator"},
        {{"OALL", "S1  "}, "E-Index expected"},
        {{"OALL", "I1  ", "I2  "}, "E-Set expected"},
        {{"j1  ", "o1  "}, "E-Index pointers not expected here"},
        {{"C6  ", "I1  ", "E1  ", "S3  "}, "E-STELST not fixed"},
        {{"C6  ", "I1  ", "E1  ", "S99 "}, "E-ELSTN out of range"},
        {{"C6  ", "I1  ", "E3  ", "S2  "}, "E-IEINT(INDREC) out of range"},
        {{"C6  ", "I1  ", "E1  ", "I2  "}, "E-Expect set following element"},
        {{"C6  ", "I1  ", "S1  "}, "E-Unexpected TKTP1: st"},
        {{"pPOS", "I1  ", "I1  "}, "E-Expect set for $POS"},
        {{"S1x "}, "E-Unexpected integer in token list"},
    };
    for (const BadList& c : cases) {
        TokenItem item;
        Status s;
        tbnxt2(modelTables.description, modelTables.pass.layout, list(c.records), 1, item, s);
        // The record count is printed too, because several cases begin with the same record.
        EXPECT_EQ(s.trimmedStr(), c.status) << c.records[0] << " " << c.records.size();
    }
    // The output gathers the messages of the whole loop. These three come from the S3, E3 and S99
    // cases; the 2 in ELSTN(2) is the position of the argument.
    EXPECT_TRUE(shows("Set 'IND' does not have fixed elements."));
    EXPECT_TRUE(shows("Element number 3 is out of range for set 'REG'."));
    EXPECT_TRUE(shows("ELSTN(2)=99 is out of range."));
}

}  // namespace

}  // namespace tokenreader_test
