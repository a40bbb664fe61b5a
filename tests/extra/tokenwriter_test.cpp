// Writing the token list of write and display statements: the records each token takes,
// the round trip through the reader for every integer width, continued texts and the
// operator words kept by their first three letters, the capacity of 50 records and the
// refused tokens.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extra/extra_fixture.h"

namespace tokenwriter_test {

namespace {

// The view takes its length from the terminating null and points at the caller's characters, which
// must outlive it; string literals do.
TextView text(const char* s) { return TextView(s, static_cast<int>(std::strlen(s))); }

// Keeps a list of full capacity and the number of records in use, so that tokens can be appended
// one after another and then read back. Direct calls to tbttk and tbtio bypass count.
class TokenListWrite : public ExtraParse {
protected:
    TokenListWrite() : list(4, kTokenListCapacity) { clear(); }
    void clear()
    {
        // Every record gets a filler that no token here produces, so a record that still shows it
        // has not been written.
        for (int32_t n = 1; n <= kTokenListCapacity; ++n) list(n) = "----";
        count = 0;
    }
    // Appends one token with tbttk at the end of the list.
    Status append(TextView code, int32_t value, TextView text = " ")
    {
        Status s;
        int32_t used = 0;
        tbttk(parserRecords.units1, kTokenListCapacity, "MMREC", list, count + 1, code, value, text, used, s);
        // A refused token reports no records used, so count stays where it was and the next token
        // goes to the same place.
        count += used;
        return s;
    }
    std::vector<std::string> records(int32_t first, int32_t last) const
    {
        std::vector<std::string> r;
        for (int32_t n = first; n <= last; ++n) r.push_back(list(n).str());
        return r;
    }
    // Limits the reader to the records counted so far; the filler behind them is outside the list.
    TokenList written() const { return TokenList{parserRecords.units1, list, count}; }

    TextArray list;
    int32_t count = 0;
};

struct Written {
    const char* code;
    int32_t value;
    const char* text;
    std::vector<std::string> records;
};

TEST_F(TokenListWrite, EachTokenTakesItsRecords)
{
    // After the code letter a record has room for three characters. A longer integer puts two
    // characters and a star there and up to four more in the next record: 12345 becomes E12* and
    // 345, and 999999 becomes C99* and 9999. A minus sign takes a place, so -12 fits one record
    // but -123 needs two. Texts go on in steps of three behind a leading star, and the text given
    // with $p is dropped.
    const Written cases[] = {
        {"st", 0, "", {"S0  "}},
        {"el", 12345, "", {"E12*", "345 "}},
        {"rv", 999999, "", {"C99*", "9999"}},
        {"in", -12, "", {"I-12"}},
        {"os", -123, "", {"o-1*", "23  "}},
        {"ar", 1000, "", {"A10*", "00  "}},
        {"op", 0, "ALL", {"OALL"}},
        {"op", 0, "BCOND", {"XBCO"}},
        {"op", 0, "END OF", {"OEND"}},
        {"hd", 0, "ABCD", {"HABC", "*D  "}},
        {"lg", 0, "long name", {"Llon", "*g n", "*ame"}},
        {"$p", 0, "ignored", {"p   "}},
    };
    for (const Written& c : cases) {
        clear();
        ASSERT_FALSE(append(text(c.code), c.value, text(c.text)).failed()) << c.code << c.value << c.text;
        EXPECT_EQ(records(1, count), c.records) << c.code << " " << c.value << " " << c.text;
        EXPECT_EQ(list(count + 1).str(), "----") << "nothing written past the token";
    }
}

TEST_F(TokenListWrite, IndexArgumentsWithAndWithoutOffset)
{
    Status s;
    int32_t used = 0;
    // The flag selects the small letters i and j, which the reader returns as i*. A non-zero
    // offset takes the letter j and a second record starting with o; offset zero takes the letter
    // i and no second record.
    tbtio(parserRecords.units1, kTokenListCapacity, "MMREC", list, 1, false, 7, -1, used, s);
    ASSERT_FALSE(s.failed());
    EXPECT_EQ(records(1, used), (std::vector<std::string>{"J7  ", "o-1 "}));
    tbtio(parserRecords.units1, kTokenListCapacity, "MMREC", list, 3, true, 4, 0, used, s);
    ASSERT_FALSE(s.failed());
    // The call started at record 3, so its last record is 2 + used.
    EXPECT_EQ(records(3, 2 + used), (std::vector<std::string>{"i4  "}));
    tbtio(parserRecords.units1, kTokenListCapacity, "MMREC", list, 4, true, 5, 250, used, s);
    ASSERT_FALSE(s.failed());
    EXPECT_EQ(records(4, 3 + used), (std::vector<std::string>{"j5  ", "o250"}));
}

TEST_F(TokenListWrite, IntegersAndTextsReadBackThroughTheReader)
{
    // The values cover one to six characters with the sign counted, on both sides of the change
    // from one record to two: 999 and -99 fit in one, 1000 and -100 do not.
    const std::vector<int32_t> values = {0, 7, -7, 42, -99, 999, -100, 1000, -1234, 54321, -99999, 999999, 100000};
    // ("jn", "j*" and "np" carry an offset token after them, read back by tbtio's test.)
    const char* codes[] = {"rv", "ar", "vv", "ln", "st", "in", "el", "i*", "ex", "df", "mp"};
    for (const char* code : codes) {
        for (int32_t v : values) {
            clear();
            ASSERT_FALSE(append(text(code), v).failed()) << code << v;
            ListToken t;
            Status s;
            tbnxpt(written(), 1, t, s);
            ASSERT_FALSE(s.failed()) << code << v;
            EXPECT_EQ(t.code.str(), code) << v;
            EXPECT_EQ(t.integer, v) << code;
            // The reader must use exactly the records the writer made, or the next token would be
            // read from the wrong place.
            EXPECT_EQ(t.next, count + 1) << code << v;
        }
    }
    // A text continued over several records, among other tokens.
    clear();
    // Forty characters at three to a record need 14 records, whose 42 places leave two blanks at
    // the end; this is why the text is trimmed before it is compared.
    const std::string name = "a header's long name of 40 characters...";
    ASSERT_FALSE(append("st", 3).failed());
    ASSERT_FALSE(append("lg", 0, TextView(name.data(), static_cast<int>(name.size()))).failed());
    ASSERT_FALSE(append("hd", 0, "HD01").failed());
    ListToken t;
    Status s;
    // The st token takes record 1, so the long name starts at record 2 and ends at record 15. The
    // second read starts from the next that this one returns.
    tbnxpt(written(), 2, t, s);
    ASSERT_FALSE(s.failed());
    EXPECT_EQ(t.code.str(), "lg");
    EXPECT_EQ(t.text.sub(1, t.textLength).trimmedStr(), name);
    tbnxpt(written(), t.next, t, s);
    ASSERT_FALSE(s.failed());
    EXPECT_EQ(t.code.str(), "hd");
    EXPECT_EQ(t.text.sub(1, t.textLength).trimmedStr(), "HD01");
    EXPECT_EQ(t.next, count + 1);
}

TEST_F(TokenListWrite, TheOperatorWordsAreRestoredFromThreeLetters)
{
    // No two of these words share their first three letters, which is what lets the reader restore
    // the whole word. A new operator must keep to this: a second word starting with END, for
    // example, could not be told from the first.
    const char* words[] = {"ALL",   "END",   "RSUM",  "VSUM",  "ESUM",  "EALL",  "BREAD",
                           "EREAD", "BWRIT", "EWRIT", "BDISP", "EDISP", "BFARG", "EFARG",
                           "BCOND", "ECOND", "RPROD", "EPROD", "MAXS",  "EMAXS", "MINS", "EMINS"};
    for (const char* w : words) {
        clear();
        ASSERT_FALSE(append("op", 0, text(w)).failed()) << w;
        EXPECT_EQ(count, 1) << w;
        ListToken t;
        Status s;
        tbnxpt(written(), 1, t, s);
        ASSERT_FALSE(s.failed()) << w;
        EXPECT_EQ(t.word.trimmedStr(), w);
    }
}

TEST_F(TokenListWrite, TheListHoldsFiftyRecords)
{
    // Every number up to 49 fits in one record, so the loop leaves exactly record 50 free.
    for (int32_t n = 1; n <= 49; ++n) ASSERT_FALSE(append("st", n).failed()) << n;
    // Two records from 50 reach 51: refused, naming the capacity and the record needed.
    EXPECT_EQ(append("el", 1234).trimmedStr(), "E-Parameter value problem");
    EXPECT_TRUE(shows("(Parameter problem with 'MMREC'.)"));
    EXPECT_TRUE(shows("(Current value is 50 but should be at least 51.)"));
    // The refused token leaves count unchanged, so the last record can still take a token of one
    // record.
    EXPECT_EQ(count, 49);
    EXPECT_FALSE(append("st", 50).failed());
    EXPECT_EQ(list(50).str(), "S50 ");
    // Start 51 passes the start check and meets the capacity check.
    EXPECT_EQ(append("st", 51).trimmedStr(), "E-Parameter value problem");
    EXPECT_EQ(count, 50);
}

struct Refused {
    int32_t start;
    const char* code;
    int32_t value;
    int32_t textLength;
    const char* listName;
    const char* status;
};

TEST_F(TokenListWrite, RefusedTokens)
{
    const std::string longText(129, 'x');
    // Values of seven characters are one too long for two records, and the minus sign counts, so
    // 1000000 and -100000 are both refused. A start may run from 1 to 51, one past the capacity; 0
    // and 52 lie just outside.
    const Refused cases[] = {
        {1, "el", 1000000, 1, "MMREC", "E-TKINT too large"},
        {1, "os", -100000, 1, "MMREC", "E-TKINT too large"},
        {1, "zz", 1, 1, "MMREC", "E-Unexpected TKTP"},
        {0, "st", 1, 1, "MMREC", "E-Impossible starting position"},
        {52, "st", 1, 1, "MMREC", "E-Impossible starting position"},
        {1, "lg", 0, 129, "MMREC", "E-TKCHA2 too short"},
        {1, "st", 1, 1, "OTHER", "E-Routine should not be called"},
    };
    for (const Refused& c : cases) {
        clear();
        Status s;
        // Starts at a value that no refusal may leave behind, so the check for 0 proves that tbttk
        // sets it.
        int32_t used = 9;
        tbttk(parserRecords.units1, kTokenListCapacity, text(c.listName), list, c.start, text(c.code), c.value,
              TextView(longText.data(), c.textLength), used, s);
        EXPECT_EQ(s.trimmedStr(), c.status) << c.code << " " << c.start;
        EXPECT_EQ(used, 0) << c.code;
    }
    // Seven digits: the first record is written before the refusal.
    clear();
    EXPECT_TRUE(append("el", 1234567).failed());
    // The caller must not take the list as unchanged after a refusal; only the used count of 0
    // says that the record does not belong to it.
    EXPECT_EQ(list(1).str(), "E12*");
    // Five digits, 34567, are left for a record that holds four, so nothing is written here.
    EXPECT_EQ(list(2).str(), "----");
    // A 128-character text is the longest taken.
    clear();
    EXPECT_FALSE(append("lg", 0, TextView(longText.data(), 128)).failed());
    // 42 records hold 126 characters and the last two need a 43rd.
    EXPECT_EQ(count, 43);
}

}  // namespace

}  // namespace tokenwriter_test
