// Quantifiers of write and display statements over the small model: the indices numbered
// for the run and active for the statement, the sets looked up, the tokens appended, and
// each malformed quantifier with its message, flags and no tokens.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extra/extra_fixture.h"
#include "extra/one_statement.h"

namespace quantifier_test {

namespace {

class Quantifiers : public ExtraParse {
protected:
    // `text` as the statement being parsed, read from after its keyword, with an empty
    // active list and token list.
    void start(const std::string& text)
    {
        storeOneStatement(zkcm, text);
        parserRecords.pflgl.SEMCHK = parserRecords.pflgl.NOERRS = parserRecords.tbsdl.STMTOK = true;
        parserRecords.tbsdc2.POSTSIM2 = "n";
        parserRecords.tbsdi.RDCPOS = static_cast<int32_t>(text.find(' '));
        active = ActiveIndices();
        tokens.count = 0;
    }
    Statement statement()
    {
        return Statement{zkcm, modelTables.description, modelTables.pass, parserRecords, 1, zkcm.cmen(1)};
    }
    // The next quantifier of the statement, of kind "wr" unless said.
    Status next(const char* kind = "wr")
    {
        Status s;
        tbsgq(TextView(kind, 2), endOfText, syntaxError, q, active, tokens, statement(), s);
        return s;
    }
    std::vector<std::string> written() const
    {
        std::vector<std::string> r;
        for (int32_t n = 1; n <= tokens.count; ++n) r.push_back(tokens.records(n).str());
        return r;
    }

    ActiveIndices active;
    StatementTokens tokens;
    Quantifier q;
    bool endOfText = false, syntaxError = false;
};

TEST_F(Quantifiers, IndicesAreNumberedForTheRunAndTheirTokensWritten)
{
    parserRecords.tbsix.reset();
    start("xwrite (all,c,COM) (ALL,r,reg) : VAL2(c,r) to terminal ;");
    ASSERT_FALSE(next().failed()) << output();
    EXPECT_FALSE(syntaxError);
    EXPECT_FALSE(q.conditionFollows);
    EXPECT_EQ(q.index.sub(1, q.indexLength).str(), "c");
    EXPECT_EQ(q.set.sub(1, q.setLength).str(), "COM");
    EXPECT_EQ(q.indexNumber, 1);
    EXPECT_EQ(q.setNumber, setNumber("COM"));
    ASSERT_FALSE(next().failed()) << output();
    EXPECT_EQ(q.indexNumber, 2);
    EXPECT_EQ(q.setNumber, setNumber("REG"));
    EXPECT_EQ(active.count, 2);
    EXPECT_EQ(active.sets[1], setNumber("REG"));
    const std::string com = "S" + std::to_string(setNumber("COM"));
    const std::string reg = "S" + std::to_string(setNumber("REG"));
    EXPECT_EQ(written(), (std::vector<std::string>{"OALL", "I1  ", com + std::string(4 - com.size(), ' '), "OALL",
                                                   "I2  ", reg + std::string(4 - reg.size(), ' ')}));

    // A later statement: the same name (any case) keeps its number, a new one gets the next.
    start("xdisplay (All,x,REG) (all,R,COM) : VAL2(R,x) ;");
    ASSERT_FALSE(next("ds").failed());
    EXPECT_EQ(q.indexNumber, 3);
    ASSERT_FALSE(next("ds").failed());
    EXPECT_EQ(q.indexNumber, 2);
    EXPECT_EQ(parserRecords.tbsix.count, 3);
    // A statement kind that records no token list.
    start("xset (all,c,COM) ;");
    ASSERT_FALSE(next("cs").failed());
    EXPECT_EQ(tokens.count, 0);
}

struct BadQuantifier {
    const char* text;  // the second quantifier, when there are two, is the faulty one
    const char* message;
    bool syntax, end;
};

TEST_F(Quantifiers, FaultsAreReportedAndWriteNoTokens)
{
    const BadQuantifier cases[] = {
        {"xwrite ALL,c,COM) : VAL2 ;", " Expecting '(' as part of a quantifier.", true, false},
        {"xwrite (EACH,c,COM) : VAL2 ;", " Expecting 'ALL' as part of a quantifier.", true, false},
        {"xwrite (ALL c,COM) : VAL2 ;", " Expecting ',' as part of a quantifier.", true, false},
        {"xwrite (ALL,(,COM) : VAL2 ;", " Expecting 'index name' as part of a quantifier.", true, false},
        {"xwrite (ALL,c;", " Expecting ',' as part of a quantifier.", true, false},
        {"xwrite (ALL,c,) : VAL2 ;", " Expecting 'set name' as part of a quantifier.", true, false},
        {"xwrite (ALL,c,COM", " Expecting ')' as part of a quantifier.", true, true},
        {"xwrite (ALL,c,COM: VAL2 ;", " Conditionals not allowed here.", false, false},
        {"xwrite (ALL,c,NOSUCH) : VAL2 ;", " Unknown set.", false, false},
        {"xwrite (ALL,c,PSET) : VAL2 ;", " This set \"PSET\" is a Postsim one, so is", false, false},
        {"xwrite (ALL,abcdefghijklm,COM) : VAL2 ;", " Indices are limited to 12 characters.", false, false},
        {"xwrite (ALL,c,COM) (ALL,C,REG) : VAL2 ;", " Index is already active.", false, false},
    };
    for (const BadQuantifier& c : cases) {
        start(c.text);
        const std::size_t before = output().size();
        Status s = next();
        if (!syntaxError && std::string(c.text).find(") (") != std::string::npos) s = next();
        ASSERT_FALSE(s.failed()) << c.text << output();
        EXPECT_NE(output().find(c.message, before), std::string::npos) << c.text << "\n" << output().substr(before);
        EXPECT_EQ(syntaxError, c.syntax) << c.text;
        EXPECT_EQ(endOfText, c.end) << c.text;
        EXPECT_FALSE(parserRecords.pflgl.NOERRS) << c.text;
        if (std::string(c.text).find(") (") == std::string::npos) {
            EXPECT_EQ(tokens.count, 0) << c.text;
        }
    }
    // An unknown set leaves the active index's set at -1.
    start("xwrite (ALL,c,NOSUCH) : VAL2 ;");
    ASSERT_FALSE(next().failed());
    EXPECT_EQ(q.setNumber, 0);
    EXPECT_EQ(active.sets[0], -1);
    // An index name that is no name is refused by tbsmix, which still registers it.
    start("xwrite (ALL,c,COM) ;");
    int32_t number = 0;
    Status s;
    tbsmix("1abc", 13, number, active, statement(), s);
    ASSERT_FALSE(s.failed());
    EXPECT_TRUE(shows(" Index names must begin with a letter."));
    EXPECT_EQ(active.count, 1);
    EXPECT_GT(number, 0);
}

TEST_F(Quantifiers, AnEighthActiveIndexStopsTheRun)
{
    std::string text = "xwrite";
    for (char c = 'a'; c <= 'h'; ++c) text += std::string(" (ALL,") + c + ",COM)";
    start(text + " : VAL2 ;");
    for (int i = 1; i <= 7; ++i) ASSERT_FALSE(next().failed()) << i;
    EXPECT_EQ(next().trimmedStr(), "E-Parameter value problem");
    EXPECT_TRUE(shows("(Parameter problem with 'MMINSK'.)"));
    EXPECT_TRUE(shows("(Current value is 7 but should be at least 8.)"));
}

}  // namespace

}  // namespace quantifier_test
