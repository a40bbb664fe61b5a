// Statement access: finding and taking statements by their keywords, reading their
// words and values, the pointer shown under a faulty spot, yes/no and one-letter choices,
// the debug options and "<cmf>" in file names.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/cmdaccess.h"
#include "command/cmdfile_fixture.h"

namespace cmdaccess_test {

using StatementAccess = CommandFileRun;

// Each call takes the first statement not yet taken that begins with the keyword, whatever its
// letter case: "shock" gives 1, "SHOCK" gives 3, and a third "shock" gives 0 because none is left.
// The rows depend on one another, so changing their order changes the expected numbers.
TEST_F(StatementAccess, StatementsAreTakenInFileOrderOnce)
{
    // Reading completes shortened words, so "meth=gr;" is stored as "method = GRAGG ;". The
    // keyword "meth" therefore finds nothing below, while "method = gragg" finds statement 4.
    ASSERT_FALSE(read("shock a = 1 ;\ncpu = yes ;\nshock b = 2 ;\nmeth=gr;\nupdated\n file\n x = y ;\n").failed());
    struct Take { std::string keyword; int32_t statement; };
    for (const Take& t : {Take{"shock", 1}, Take{"SHOCK", 3}, Take{"shock", 0}, Take{"meth", 0},
                          Take{"method = gragg", 4}, Take{"updated file", 5}, Take{"", 2}, Take{"", 0}}) {
        int32_t statement = -1;
        Status s;
        // An empty keyword takes the first statement still left. Statements 1, 3, 4 and 5 are gone
        // by then, so it gives 2, and 0 the next time.
        cmgnck(t.keyword, statement, zkcm, s);
        EXPECT_FALSE(s.failed());
        EXPECT_EQ(statement, t.statement) << "'" << t.keyword << "'";
    }
    // Taking a statement makes its start in cmst negative and leaves its characters alone, so code
    // that needs the position must use the absolute value, as the fixture's statement() does.
    EXPECT_LT(zkcm.cmst(3), 0);  // taken, and still readable
    FText<20> word;
    int32_t next = 0;
    Status s;
    cmgnwc(word, 3, 1, next, 1, zkcm, s);
    EXPECT_EQ(word.trimmedStr(), "b");
}

TEST_F(StatementAccess, WordsAreReadFromAnyOffset)
{
    // Offsets count from 1 within the stored statement: "file" fills 1 to 4, "x" is at 6, "=" at
    // 8, the quoted name fills 10 to 22 and ";" is at 24. The blank inside the quotes does not
    // split the name.
    ASSERT_FALSE(read("file x = \"my data.har\" ;\n").failed());
    struct Want { int32_t start, skip; std::string word; int32_t next; };
    // The returned offset is the one just after the word, so it can serve as the next start. From
    // 7, a blank, skipping one word passes "=" and gives the name, with 23 as the next offset. A
    // start inside a word gives the rest of it, so 3 gives "le". After ";" the offset is 25, one
    // past the end.
    for (const Want& w : {Want{1, 0, "file", 5}, Want{1, 3, "\"my data.har\"", 23}, Want{23, 0, ";", 25},
                          Want{7, 1, "\"my data.har\"", 23}, Want{3, 0, "le", 5}}) {
        FText<30> word;
        int32_t next = 0;
        Status s;
        cmgnwc(word, 1, w.start, next, w.skip, zkcm, s);
        EXPECT_FALSE(s.failed());
        EXPECT_EQ(word.trimmedStr(), w.word);
        EXPECT_EQ(next, w.next) << w.word;
    }
    FText<30> word;
    int32_t next = 0;
    Status s;
    // The statement has five words, counting "=" and ";", so skipping five leaves none to return.
    cmgnwc(word, 1, 1, next, 5, zkcm, s);
    EXPECT_EQ(s.trimmedStr(), "E-Word not found");
    Status outside;
    // Only one statement is stored, so asking for statement 2 must fail instead of reading beyond
    // the store.
    cmgnwc(word, 2, 1, next, 0, zkcm, outside);
    EXPECT_TRUE(outside.failed());
}

TEST_F(StatementAccess, StatementsAreCopiedFromAnOffset)
{
    ASSERT_FALSE(read("cpu = yes ;\nfile basedata = x.har ;\n").failed());
    struct Copy { int32_t statement, offset; std::string text; };
    // The copy is cut to the 13 characters of the receiving text, so offset 6 of statement 2 gives
    // "basedata = x.". A shorter remainder is filled up with blanks, which is why "junk" never
    // shows through. Offset 12 of the 11 characters "CPU = yes ;" gives a blank text and no error.
    for (const Copy& c : {Copy{2, 1, "file basedata"}, Copy{2, 6, "basedata = x."}, Copy{1, 7, "yes ;"},
                          Copy{1, 12, ""}}) {
        FText<13> out("junk");
        Status s;
        cmrfpc(c.statement, c.offset, out, zkcm, s);
        EXPECT_FALSE(s.failed());
        EXPECT_EQ(out.trimmedStr(), c.text) << c.statement << " from " << c.offset;
    }
    FText<13> out;
    Status s;
    cmrfpc(3, 1, out, zkcm, s);
    EXPECT_TRUE(s.failed());
}

TEST_F(StatementAccess, ValuedStatementsOfEachKind)
{
    // The field `kind` chooses what is read: 'i' an integer, 'r' a real number, 'c' a word. The
    // field `word` is the value's place counted from the start of the statement, so it is 4 after
    // the two-word keyword "pivot parameter" and its "=".
    struct Case {
        std::string text, keyword;
        char kind;
        int32_t word;
        std::string status;
        int32_t found;
        std::string value;
        int32_t ivalue;
        float rvalue;
        std::string message;
    };
    // Results that are not read come back as blank, -1 and -1.0, and `found` tells a missing
    // statement (0) from a faulty one (1). A value read before the fault is noticed is still
    // returned: "steps = 4 5 ;" fails on the 5 but gives 4, and a repeated command gives the first
    // statement's word.
    const std::vector<Case> cases = {
        {"cpu = yes ;", "subintervals =", 'i', 3, "", 0, "", -1, -1.0f, ""},
        {"subintervals = 4 ;", "subintervals =", 'i', 3, "", 1, "", 4, -1.0f, ""},
        {"subintervals = -3 ;", "subintervals =", 'i', 3, "E-Expected integer in Command file statement", 1, "",
         -1, -1.0f, "Expected integer after \"subintervals =\" (a negative number is not allowed)."},
        {"subintervals = +3 ;", "subintervals =", 'i', 3, "E-Expected integer in Command file statement", 1, "",
         -1, -1.0f, ""},
        {"subintervals = 3.5 ;", "subintervals =", 'i', 3, "E-Expected integer in Command file statement", 1, "",
         -1, -1.0f, "Expected integer after \"subintervals =\"."},
        {"pivot parameter = 0.25 ;", "pivot parameter =", 'r', 4, "", 1, "", -1, 0.25f, ""},
        {"pivot parameter = 1e-2 ;", "pivot parameter =", 'r', 4, "", 1, "", -1, 0.01f, ""},
        {"pivot parameter = abc ;", "pivot parameter =", 'r', 4, "E-Expected real number in Command file statement",
         1, "", -1, -1.0f, "Expected real number after \"pivot parameter =\"."},
        {"model = vask ;", "model =", 'c', 3, "", 1, "vask", -1, -1.0f, ""},
        {"model = ;", "model =", 'c', 3, "E-Expected word in Command file statement", 1, "", -1, -1.0f,
         "Expected word after \"model =\"."},
        {"steps = 4 5 ;", "steps =", 'i', 3, "E-Error in Command file statement", 1, "", 4, -1.0f,
         "Expected ';' but found '5'."},
        {"model = a ;\nmodel = b ;", "model =", 'c', 3, "E-Repeated command not allowed here", 1, "a", -1, -1.0f,
         "%% Found more than one command beginning with"},
        {"model = a ;", "model =", 'x', 3, "E-Unexpected EXVAL", 1, "", -1, -1.0f, ""},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(read(c.text + "\n").failed()) << c.text;
        const std::size_t before = output().size();
        // The starting values differ from the -1 and blank defaults, so the checks show that the
        // call itself sets each result, even when no statement is found.
        int32_t found = -5;
        FText<20> value("junk");
        int32_t ivalue = -5;
        float rvalue = -5.0f;
        Status s;
        cmpsc(c.keyword, c.kind, c.word, found, value, ivalue, rvalue, zkcm, s);
        EXPECT_EQ(s.trimmedStr(), c.status) << c.text;
        EXPECT_EQ(found, c.found) << c.text;
        EXPECT_EQ(value.trimmedStr(), c.value) << c.text;
        EXPECT_EQ(ivalue, c.ivalue) << c.text;
        EXPECT_FLOAT_EQ(rvalue, c.rvalue) << c.text;
        const std::string written = output().substr(before);
        // A valid or absent statement must write nothing. An empty message in a failing case
        // matches whatever was written, so there only the status and the returned values are
        // tested.
        if (c.status.empty()) {
            EXPECT_EQ(written, "") << c.text;
        }
        EXPECT_NE(written.find(c.message), std::string::npos) << c.text << "\n" << written;
    }
}

TEST_F(StatementAccess, TheFaultyWordIsPointedAt)
{
    ASSERT_FALSE(read("steps = 4 5 ;\n").failed());
    int32_t found = 0, ivalue = 0;
    float rvalue = 0.0f;
    FText<20> value;
    Status s;
    cmpsc("steps =", 'i', 3, found, value, ivalue, rvalue, zkcm, s);
    // The second number is character 11 of the statement. The statement is shown after two blanks,
    // so the mark belongs in column 13, while the message still gives 11.
    EXPECT_TRUE(showsMarkUnder(output(), "  steps = 4 5 ;", 13)) << output();
    EXPECT_TRUE(shows("%% Semantic error in Command file statement number 1 near\n") && shows("character number 11."))
        << output();
}

TEST_F(StatementAccess, LongStatementsAreShownThrough76Characters)
{
    // "exogenous " + one word + " ;": statements of 76 and of 100 characters.
    const std::string word76(64, 'a');
    std::string word100;
    // The letters run through the alphabet so that a window starting a few characters too early or
    // too late shows different text. Repeated letters, as in the first statement, would hide such
    // a shift.
    for (int i = 0; i < 88; ++i) word100 += static_cast<char>('a' + i % 26);
    ASSERT_FALSE(read("exogenous " + word76 + " ;\nexogenous " + word100 + " ;\n").failed());
    const std::string s1 = statement(1);
    const std::string s2 = statement(2);
    ASSERT_EQ(s1.size(), 76u);
    ASSERT_EQ(s2.size(), 100u);
    const int32_t start2 = zkcm.cmst(2);
    struct Case { int32_t statement, offset; std::string shown; int column; };
    // At most 76 characters are shown. In the longer statement the window starts at the first
    // character for offset 6, then moves so that the spot is in column 38, and stops at the last
    // 76 characters. Offset 50 drops 12 characters (50 - 12 = 38), offset 62 drops 24, and offset
    // 100 still drops 24, giving column 76. Offset 78 of the 76-character statement is marked
    // under its last character.
    for (const Case& c : {Case{1, 76, s1, 76}, Case{1, 78, s1, 76}, Case{1, 5, s1, 5}, Case{2, 6, s2.substr(0, 76), 6},
                          Case{2, 100, s2.substr(24), 76}, Case{2, 62, s2.substr(24), 38},
                          Case{2, 50, s2.substr(12, 76), 38}}) {
        Status s;
        // The position passed is an index into the whole character store, not an offset in the
        // statement, hence the start of the statement plus the offset minus 1.
        cmsep("sy", zkcm, c.statement, zkcm.cmst(c.statement) + c.offset - 1, s);
        EXPECT_FALSE(s.failed());
        EXPECT_TRUE(showsMarkUnder(output(), "  " + c.shown, c.column + 2))
            << c.statement << " at " << c.offset << "\n" << output();
    }
    EXPECT_TRUE(shows("%% Syntax error in Command file statement number 2 near")) << output();
    struct Fault { int32_t position; std::string kind, status; };
    // A position two characters past the end was accepted above. Here start2 + 103 is offset 104,
    // four past the end of statement 2, and start2 - 1 is the last character of statement 1. Both
    // are refused.
    for (const Fault& f : {Fault{start2 + 103, "sy", "E-CMCHPS is out of range"},
                           Fault{start2 - 1, "sy", "E-CMCHPS is out of range"},
                           Fault{start2, "xx", "E-Unexpected TYPE"}}) {
        Status s;
        cmsep(f.kind, zkcm, 2, f.position, s);
        EXPECT_EQ(s.trimmedStr(), f.status);
    }
    // An unknown kind of error is found after the statement and its pointer are shown.
    EXPECT_TRUE(showsMarkUnder(output(), "  " + s2.substr(0, 76), 3)) << output();
}

TEST_F(StatementAccess, YesOrNoIsEchoed)
{
    // When no separate "no" text is given, the echo is made from the "yes" text with "Not " in
    // front and its first letter made small. The last case has no CPU statement, so the answer
    // keeps its starting 7 and nothing is echoed.
    struct Case { std::string text; std::string noText; int32_t answer; std::string echo; };
    const std::vector<Case> cases = {
        {"cpu = yes ;", "", 1, "(Reporting CPU times.)"},
        {"cpu = no ;", "", 0, "(Not reporting CPU times.)"},
        {"cpu = n ;", "CPU times not reported", 0, "(CPU times not reported.)"},
        {"nds = yes ;", "", 7, ""},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(read(c.text + "\n").failed());
        const std::size_t before = output().size();
        int32_t answer = 7;
        Status s;
        cmpyn("CPU", answer, "Reporting CPU times", c.noText, zkcm, s);
        EXPECT_FALSE(s.failed());
        EXPECT_EQ(answer, c.answer) << c.text;
        const std::string written = output().substr(before);
        if (c.echo.empty()) {
            EXPECT_EQ(written, "");
        }
        EXPECT_NE(written.find(c.echo), std::string::npos) << c.text << written;
    }
}

TEST_F(StatementAccess, OneLetterChoices)
{
    // Only the first letter of the chosen word counts, in either case, and it is returned small:
    // "Yellow" gives 'y'. The word number includes the keyword and "=", so it is 3 for "RQF" and 4
    // for "SVI file".
    ASSERT_FALSE(read("RQF = Yellow ;\nSVI file = maybe ;\n").failed());
    int32_t found = 0;
    char letter = '?';
    Status s;
    cmpsoc("RQF", 3, "ny", found, letter, zkcm, s);
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(found, 1);
    EXPECT_EQ(letter, 'y');

    // The letter is set back to '?' so that the check below can show that a refused option leaves
    // the caller's value as it was.
    letter = '?';
    cmpsoc("SVI file", 4, "yn", found, letter, zkcm, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected option maybe in Command file statement");
    EXPECT_EQ(letter, '?');
    EXPECT_TRUE(shows("%% Unexpected word number 4 \"maybe\" in Command file")) << output();
    EXPECT_TRUE(shows("statement beginning \"SVI file\".")) << output();
    EXPECT_TRUE(shows("[Please check the allowed options for this statement in ZKD-3.]")) << output();
}

TEST_F(StatementAccess, DebugOptions)
{
    struct Case { std::string text; std::string status; std::string message; };
    const std::vector<Case> cases = {
        {"cpu = yes ;", "", ""},
        {"debug options = 3 3 130 ;", "", "(3 debug options set.)"},
        {"debug options = ;", "E-No debug options listed", "%% No debug options listed."},
        {"debug options = 0 ;", "E-integer debug options expected", "Positive integer debug options expected"},
        {"debug options = 2 x ;", "E-integer debug options expected", "Positive integer debug options expected"},
        {"debug options = 201 ;", "E-debug option too large", "%% Debug options cannot exceed 200."},
        {"debug options = 5 ;\ndebug options = 6 ;", "E-Two 'DEBUG OPTIONS =' statements",
         "%% Only one \"debug options = ... ;\" statement is allowed in a Command file."},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(read(c.text + "\n").failed()) << c.text;
        // The switches are cleared after the reading, which is handed the same array, so that what
        // is counted below comes from cmdbop alone.
        debug_.fill(0);
        const std::size_t before = output().size();
        Status s;
        cmdbop(zkcm, 200, debugView(), s);
        EXPECT_EQ(s.trimmedStr(), c.status) << c.text;
        const std::string written = output().substr(before);
        EXPECT_NE(written.find(c.message), std::string::npos) << c.text << "\n" << written;
        // Option n is kept at index n - 1, so 3 and 130 set debug_[2] and debug_[129]. The message
        // counts the numbers listed, 3, although the repeated 3 leaves only two switches set.
        if (c.text.find("3 3 130") != std::string::npos) {
            EXPECT_EQ(debug_[2], 1);
            EXPECT_EQ(debug_[129], 1);
            EXPECT_EQ(std::count(debug_.begin(), debug_.end(), 1), 2);
        }
    }
}

using CommandFileNameInFileNames = CleanRun;

TEST_F(CommandFileNameInFileNames, ReplacesEveryCmf)
{
    struct Case { std::string name; int32_t allowed; std::string replacement, result, status; };
    // The letter case of "<CMF>" does not matter, and a blank replacement simply removes it.
    // Without its closing ">" the text is left as it stands. A name that does not contain it
    // passes even where replacement is not allowed, so the refusal depends on finding "<cmf>".
    const std::vector<Case> cases = {
        {"x<CMF>.sl4", 1, "abc", "xabc.sl4", ""},
        {"<cmf>-<cmf>.upd", 1, "run", "run-run.upd", ""},
        {"x<cmf", 1, "abc", "x<cmf", ""},
        {"x<cmf>.sl4", 1, " ", "x.sl4", ""},
        {"\"my <cmf>.sl4\"", 1, "abc", "my abc.sl4", ""},
        {"plain.sl4", 0, "abc", "plain.sl4", ""},
        {"x<cmf>.sl4", 0, "abc", "x<cmf>.sl4", "E-<cmf> replacement not allowed here"},
    };
    for (const Case& c : cases) {
        FText<40> name(c.name);
        Status s;
        zkreps("cmf", c.allowed, c.replacement, name, s);
        EXPECT_EQ(s.trimmedStr(), c.status) << c.name;
        if (c.status.empty()) {
            EXPECT_EQ(name.trimmedStr(), c.result) << c.name;
        }
    }
    // The replacement is longer than the whole name may be, so the 12 characters kept all come
    // from it and ".sl4" is lost. No error status is checked for this case.
    FText<12> shortName("<cmf>.sl4");
    Status s;
    zkreps("cmf", 1, "a-long-command-file-root", shortName, s);
    EXPECT_EQ(shortName.trimmedStr(), "a-long-comma");  // cut to the name's declared length
    EXPECT_TRUE(output().find("You are not allowed to use \"<cmf>\" as a replacement string in your\n") !=
                std::string::npos)
        << output();
}

}  // namespace cmdaccess_test
