// The statement tokenizer and the reading-position save slot: token kinds, texts, lengths
// and positions over one stored statement, the errors it reports itself, and the
// look-ahead operations of the statement parsers (keyword demanded, quantifier start).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "extra/extra.h"
#include "extra/one_statement.h"
#include "phases/program_fixture.h"

namespace tokenizer_test {

namespace {

// A store holding the one statement `text`, as the driver hands it to a parser: reading
// starts after the keyword (its first word).
class OneStatement : public CleanRun {
protected:
    // Flags and position are set after the parser records are replaced, since the replacement
    // would wipe them. The zero-based index of the first blank equals the one-based column of the
    // keyword's last character: 5 for "xfile (new) f1 ;", whose first token then begins at 7. The
    // text must therefore contain a blank.
    void store(const std::string& text)
    {
        storeOneStatement(cm, text);
        parserRecords = ParserRecords();
        parserRecords.pflgl.SEMCHK = parserRecords.pflgl.NOERRS = parserRecords.tbsdl.STMTOK = true;
        parserRecords.tbsdi.RDCPOS = static_cast<int32_t>(text.find(' '));
    }
    // Built afresh for each call; reading still advances from token to token because the position
    // is kept in parserRecords, not in the Statement.
    Statement statement()
    {
        return Statement{cm, modelTables.description, modelTables.pass, parserRecords, 1, cm.cmen(1)};
    }
    // Every token up to the end of the statement, as "kind:text".
    std::vector<std::string> tokens(const std::string& text)
    {
        store(text);
        std::vector<std::string> out;
        // The bound keeps a tokenizer that never reports the end from hanging the test; the end
        // token itself, kind 'f', is left out of the list.
        for (int guard = 0; guard < 100; ++guard) {
            Token t;
            Status s;
            tbsnt2(t, statement(), s);
            EXPECT_FALSE(s.failed());
            if (t.kind == 'f') break;
            out.push_back(std::string(1, t.kind) + ":" + t.word().str());
        }
        return out;
    }
    ZkcmRecord cm;
    ModelTables modelTables;
    ParserRecords parserRecords;
};

struct TokenCase {
    const char* statement;
    std::vector<std::string> tokens;
};

TEST_F(OneStatement, CharactersBecomeTokensOfTheirKinds)
{
    // Operator words come back in capitals whatever their case, while names keep their spelling.
    // "><" is no operator, so it splits into GT and LT. A digit run followed by a letter is a name
    // ("1a"), but a point ends a name, so "a.b" gives three tokens. An empty quoted text becomes
    // one blank, and '!' is ordinary inside quotes.
    const TokenCase cases[] = {
        {"xfile (new) f1 ;", {"o:(", "n:new", "o:)", "n:f1", "o:;"}},
        {"xset a<b a lt b a Lt b", {"n:a", "o:LT", "n:b", "n:a", "o:LT", "n:b", "n:a", "o:LT", "n:b"}},
        {"xset a<=b <> >< >=", {"n:a", "o:LE", "n:b", "o:NE", "o:GT", "o:LT", "o:GE"}},
        {"xset 12 1.5 .5 1a a.b .", {"d:12", "r:1.5", "r:.5", "n:1a", "n:a", "r:.", "n:b", "r:."}},
        {"xset $pos and Sum prod maxs MINS or if eq ne not", {"$:$POS", "o:AND", "o:SUM", "o:PROD", "o:MAXS", "o:MINS",
                                                            "o:OR", "o:IF", "o:EQ", "o:NE", "o:NOT"}},
        {"xset \"\" \"a b\" #info# , ( ) + - * / = [ ] { } ^ : &",
         {"q: ", "q:a b", "i:info", "o:,", "o:(", "o:)", "o:+", "o:-", "o:*", "o:/", "o:=", "o:[", "o:]", "o:{", "o:}",
          "o:^", "o::", "o:&"}},
        {"xset \"a!b\" x\ty", {"q:a!b", "n:x", "n:y"}},
    };
    for (const TokenCase& c : cases) EXPECT_EQ(tokens(c.statement), c.tokens) << c.statement;
}

TEST_F(OneStatement, TokensKnowWhereTheyBeginAndTheEndRepeats)
{
    store("xfile (new) f1 ;");
    // One-based columns in the whole statement, keyword included: "(" at 7, "new" at 8, ")" at 11,
    // "f1" at 13 and ";" at 16.
    const std::vector<int32_t> positions = {7, 8, 11, 13, 16};
    for (int32_t expected : positions) {
        Token t;
        Status s;
        tbsnt2(t, statement(), s);
        EXPECT_EQ(t.position, expected) << t.word().str();
    }
    // Reading on past the end must keep giving the end token, so a loop that waits for kind 'f'
    // can stop there however often it asks.
    for (int i = 0; i < 3; ++i) {
        Token t;
        Status s;
        tbsnt2(t, statement(), s);
        EXPECT_EQ(t.kind, 'f');
        EXPECT_EQ(t.length, 1);
    }
}

struct TokenError {
    const char* statement;
    int32_t column;
    const char* message;
};

TEST_F(OneStatement, FaultsInTheTextAreReportedAtTheirCharacter)
{
    const std::string long80(80, 'x');
    // These strings are named locals because the cases keep only their c_str() pointers, which
    // must stay valid throughout the loop.
    const std::string name81 = "xset " + std::string(81, 'n') + " ;";
    const std::string text81 = "xset \"" + std::string(81, 't') + "\" ;";
    // The column is where reading stopped, not where the token began: 11, the last character, for
    // the unclosed quote, and 9, the second point, in "1.2.3". The 81st character of the long name
    // is at 5 + 81 = 86; the long text has its quote at 6, so its 81st is at 87. Code 233 shows
    // that bytes above 127 are reported as unsigned.
    const TokenError cases[] = {
        {"xset ! ;", 6, " FRIND-like comments are not allowed in \"extra\" statements."},
        {"xset \"abc ;", 11, " Expected '\"'."},
        {"xset #abc ;", 11, " Expected '#'."},
        {"xset 1.2.3 ;", 9, " Two decimal points."},
        {"xset $abc ;", 9, " Unexpected word."},
        {"xset % ;", 6, " Unexpected character '%'. [ICHAR value is 37.]"},
        {"xset \x01 ;", 6, "[ICHAR value is 1.]"},
        {"xset \xe9 ;", 6, "[ICHAR value is 233.]"},
        {name81.c_str(), 86, " Names and numbers are restricted to 80 characters."},
        {text81.c_str(), 87, " Expected '\"'."},
    };
    for (const TokenError& c : cases) {
        store(c.statement);
        // Output accumulates over the cases, so only what is added after this point may be
        // searched.
        const std::size_t before = output().size();
        Token t;
        Status s;
        tbsnt2(t, statement(), s);
        // A fault in the text shows in the token kind and the two cleared flags, while the Status
        // stays good so that parsing can go on.
        EXPECT_FALSE(s.failed());
        EXPECT_EQ(t.kind, 'e') << c.statement;
        EXPECT_FALSE(parserRecords.tbsdl.STMTOK);
        EXPECT_FALSE(parserRecords.pflgl.NOERRS);
        const std::string out = output().substr(before);
        // A statement longer than 76 characters is shown through a window of them.
        if (std::string(c.statement).size() <= 76) {
            // The statement is echoed behind two blanks, which shifts the mark by two columns.
            EXPECT_TRUE(showsMarkUnder(out, "  " + std::string(c.statement), c.column + 2)) << out;
        }
        EXPECT_TRUE(shows(out, "character number " + std::to_string(c.column) + ".")) << out;
        EXPECT_TRUE(shows(out, c.message)) << c.statement << "\n" << out;
        // The rest of the statement still reads to its end.
        for (int guard = 0; guard < 100 && t.kind != 'f'; ++guard) tbsnt2(t, statement(), s);
        EXPECT_EQ(t.kind, 'f');
    }
    // Exactly 80 characters fit a name and a text.
    EXPECT_EQ(tokens("xset " + long80 + " \"" + long80 + "\""), (std::vector<std::string>{"n:" + long80, "q:" + long80}));
}

TEST_F(OneStatement, TheSavedPositionIsRestoredOnce)
{
    store("xset a b c ;");
    Status s;
    // Nothing has been saved yet, so restoring must fail; the Status is then cleared for the calls
    // that follow.
    tbsrrp(statement(), s);
    EXPECT_EQ(s.trimmedStr(), "E-values not stored");
    s.clear();
    Token t;
    tbssrp(statement());
    tbsnt2(t, statement(), s);
    tbssrp(statement());  // a second save replaces the first
    tbsnt2(t, statement(), s);
    tbsrrp(statement(), s);
    ASSERT_FALSE(s.failed());
    tbsnt2(t, statement(), s);
    // The second save was made after "a" was read, so "b" comes again; had the first save
    // survived, this would be "a".
    EXPECT_EQ(t.word().str(), "b");
}

// The count says how many tokens of "(", "all", "," must be present: "(x" passes with 1, and "(all
// ;" passes with 2 but would not with 3.
struct QuantifierCase {
    const char* statement;
    int32_t count;
    bool found;
};

TEST_F(OneStatement, AQuantifierStartIsRecognisedToTheDepthAskedFor)
{
    const QuantifierCase cases[] = {
        {"xset (all, c ;", 3, true}, {"xset (ALL) ;", 3, false}, {"xset (x ;", 1, true},
        {"xset (all ;", 2, true},    {"xset (", 3, false},       {"xset [all, ;", 3, false},
    };
    for (const QuantifierCase& c : cases) {
        store(c.statement);
        bool error = true;
        // Both results start at the opposite of what is expected, so a call that leaves them unset
        // fails the test.
        bool found = !c.found;
        Status s;
        tbsiq(c.count, error, found, statement(), s);
        EXPECT_FALSE(error);
        EXPECT_EQ(found, c.found) << c.statement;
    }
    store("xset (all ;");
    bool error = false;
    bool found = false;
    Status s;
    // A count beyond the three tokens of a quantifier start is a caller's error, reported through
    // the Status rather than as "not found".
    tbsiq(4, error, found, statement(), s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected value of NMCHRQ");
}

}  // namespace

}  // namespace tokenizer_test
