// Argument lists of the coefficient of a write statement over the small model: quantifiers
// parsed first, then the list after the name. Whole and part coverage, the tokens of index
// and element arguments, and each faulty list with its message and the letter "s".
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extra/extra_fixture.h"
#include "extra/one_statement.h"

namespace arguments_test {

namespace {

// Drives the parsing of one coefficient's argument list step by step. parse stores a single
// statement and resets the parser records, then calls tbsgq for the quantifiers, tbsnt2 for the
// name, tbsmcv for the coefficient's number and kind, and tbsga for the list. That order is
// needed: the calls share one reading position, and tbsga gets the indices and tokens that the
// quantifiers left. The tests then look at the result in a, the tokens added, the flags and the
// output.
class Arguments : public ExtraParse {
protected:
    // Parses "xwrite <quantifiers> <name><list> ;": the quantifiers, the name, tbsga.
    Status parse(const std::string& quantifiers, const std::string& rest)
    {
        const std::string text = "xwrite " + quantifiers + " " + rest + " ;";
        storeOneStatement(zkcm, text);
        parserRecords.pflgl.SEMCHK = parserRecords.pflgl.NOERRS = parserRecords.tbsdl.STMTOK = true;
        parserRecords.tbsdc2.POSTSIM = parserRecords.tbsdc2.POSTSIM2 = "n";
        parserRecords.tbsix.reset();
        // The position of the last character of "xwrite", so reading goes on just after the key
        // word. A longer or shorter key word in text needs another number here.
        parserRecords.tbsdi.RDCPOS = 6;
        active = ActiveIndices();
        tokens.count = 0;
        const Statement st{zkcm, modelTables.description, modelTables.pass, parserRecords, 1, zkcm.cmen(1)};
        Status s;
        // One call of tbsgq for each "(" in the quantifiers. With "(all,c,COM) (all,r,REG)" the
        // brackets are at 0 and 12, which gives two calls. An empty string gives none, so the name
        // is read straight away.
        for (std::size_t q = 0; q < quantifiers.size(); q = quantifiers.find('(', q + 1)) {
            Quantifier quantifier;
            bool end = false, syntax = false;
            if (quantifiers.empty()) break;
            tbsgq("wr", end, syntax, quantifier, active, tokens, st, s);
            EXPECT_FALSE(s.failed() || end || syntax) << text;
            if (quantifiers.find('(', q + 1) == std::string::npos) break;
        }
        Token name;
        tbsnt2(name, st, s);
        bool found = false;
        char kind = ' ', postsim = ' ';
        int32_t number = 0;
        tbsmcv(modelTables.description.zvinc1, name.word(), found, kind, number, postsim, s);
        // Marks where the quantifiers' tokens end, so that argumentTokens can list only those that
        // tbsga adds.
        before = tokens.count;
        tbsga("wr", number, kind, a, active, tokens, st, s);
        return s;
    }
    std::vector<std::string> argumentTokens() const
    {
        std::vector<std::string> r;
        for (int32_t n = before + 1; n <= tokens.count; ++n) r.push_back(tokens.records(n).trimmedStr());
        return r;
    }

    ActiveIndices active;
    StatementTokens tokens;
    CoefficientArguments a;
    int32_t before = 0;
};

TEST_F(Arguments, WholeAndPartCoverageAndTheirTokens)
{
    // The indices are numbered in the order of their quantifiers, so c is 1 and r is 2, and each
    // index argument adds one token.
    ASSERT_FALSE(parse("(all,c,COM) (all,r,REG)", "VAL2(c,r)").failed()) << output();
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(std::string(a.kinds.data(), 2), "ii");
    EXPECT_EQ(a.numbers[0], 1);
    EXPECT_EQ(a.numbers[1], 2);
    EXPECT_EQ(a.wholeOrPart, 'a');
    EXPECT_FALSE(a.syntaxError);
    EXPECT_EQ(argumentTokens(), (std::vector<std::string>{"I1", "I2"}));

    ASSERT_FALSE(parse("", "VAL2").failed());
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.wholeOrPart, 'a');
    EXPECT_TRUE(parserRecords.pflgl.NOERRS);

    // A quantifier over a subset is no error, but MARG covers only part of COM, which turns the
    // letter to 's'.
    ASSERT_FALSE(parse("(all,m,MARG)", "PRICE(m)").failed());
    EXPECT_EQ(a.wholeOrPart, 's');
    EXPECT_TRUE(parserRecords.pflgl.NOERRS);

    // A fixed element adds two tokens, its position and its set: SERV is element 3 of COM, hence
    // "E3" and then "S" with COM's number. The index r follows as "I1", being the only active one
    // here.
    ASSERT_FALSE(parse("(all,r,REG)", "VAL2(\"SERV\",r)").failed()) << output();
    EXPECT_EQ(std::string(a.kinds.data(), 2), "ei");
    EXPECT_EQ(a.numbers[0], 3);
    EXPECT_EQ(a.wholeOrPart, 's');
    const std::string com = "S" + std::to_string(setNumber("COM"));
    EXPECT_EQ(argumentTokens(), (std::vector<std::string>{"E3", com, "I1"}));
    EXPECT_TRUE(parserRecords.pflgl.NOERRS);
}

struct BadList {
    const char* quantifiers;
    const char* rest;
    const char* message;
    bool syntax;
};

TEST_F(Arguments, FaultyListsAreReported)
{
    const BadList cases[] = {
        {"(all,c,COM)", "VAL2(c)", " Expected 2 argument(s), but found 1.", false},
        {"(all,c,COM)", "PRICE(c,c)", " Repeated indices not allowed here.", false},
        {"(all,r,REG)", "PRICE(r)", " Expected index to range over (a subset of) 'COM'.", false},
        {"(all,c,COM) (all,r,REG)", "PRICE(c)", " ALL index 'r' expected in one argument.", false},
        {"", "PRICE(z)", " Index is not active.", false},
        {"", "PRICE(\"wheat\")", " Expected an element of the set 'COM'.", false},
        {"(all,c,COM)", "PRICE(c+1)", " Index offsets [that is, index+integer or index-integer] are not allowed",
         false},
        {"(all,c,TIME)", "PRICE(c-x)", " Expecting an integer as part of intertemporal index.", false},
        {"", "PRICE(\"food\",\"a\",\"a\",\"a\",\"a\",\"a\",\"a\",\"a\")", " Number of arguments must not exceed 7.",
         false},
        {"", "PRICE(;", " Expecting a set mapping, index or element name.", true},
        {"(all,c,COM)", "PRICE(c c)", " Expecting ',' or ')' to end an argument.", true},
    };
    // The output grows from case to case, so each message is looked for only from where the case
    // began. A faulty list does not fail the status; it shows in NOERRS and the letter, and
    // syntaxError is set only for the last two cases.
    for (const BadList& c : cases) {
        const std::size_t from = output().size();
        ASSERT_FALSE(parse(c.quantifiers, c.rest).failed()) << c.rest << output().substr(from);
        EXPECT_NE(output().find(c.message, from), std::string::npos) << c.rest << "\n" << output().substr(from);
        EXPECT_EQ(a.syntaxError, c.syntax) << c.rest;
        EXPECT_EQ(a.wholeOrPart, 's') << c.rest;
        EXPECT_FALSE(parserRecords.pflgl.NOERRS) << c.rest;
    }
}

TEST_F(Arguments, AnOffsetOverIntertemporalSetsIsAUserError)
{
    // PRICE declared over TIME for this case: both sets intertemporal.
    int32_t price = 0;
    for (int32_t c = 1; c <= modelTables.description.zvinc1.NUMCS; ++c)
        if (modelTables.description.zvinc1.csnam(c).trimmedStr() == "PRICE") price = c;
    ASSERT_GT(price, 0);
    // csstnp gives the place of PRICE's first argument set in csstn, and that entry is
    // overwritten.
    modelTables.description.zvinc1.csstn(modelTables.description.zvinc1.csstnp(price)) = setNumber("TIME");
    const Status s = parse("(all,t,TIME)", "PRICE(t+1)");
    EXPECT_FALSE(s.failed()) << s.str();
    EXPECT_TRUE(shows(" Index offsets [that is, index+integer or index-integer] are not allowed"));
    EXPECT_FALSE(shows("should not be called"));
    EXPECT_FALSE(parserRecords.pflgl.NOERRS);
    EXPECT_FALSE(a.syntaxError);
    // The refused argument is still counted.
    EXPECT_EQ(a.count, 1);
}

}  // namespace

}  // namespace arguments_test
