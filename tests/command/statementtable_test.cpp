// The statement table: the keyword, the lead a statement is looked up by and the one-letter
// choices the option statements take come from each statement's words, no two statements
// share a keyword, a default is one of the statement's own choices (a number where the
// user writes the value), and echoes belong to yes/no statements only.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "command/statementtable.h"

namespace statementtable_test {

namespace {

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The alternatives of the word after " = " ("NONE|all|last"), empty without one.
std::vector<std::string> choicesOf(std::string_view syntax)
{
    const std::size_t equals = syntax.find(" = ");
    if (equals == std::string_view::npos) return {};
    std::string_view word = syntax.substr(equals + 3);
    word = word.substr(0, word.find(' '));
    std::vector<std::string> choices;
    for (std::size_t bar; (bar = word.find('|')) != std::string_view::npos; word.remove_prefix(bar + 1))
        choices.push_back(lower(word.substr(0, bar)));
    choices.push_back(lower(word));
    return choices;
}

struct KeywordCase {
    std::string_view keyword;
    std::string_view letters;
};

}  // namespace

TEST(StatementTable, KeywordAndLettersComeFromTheWords)
{
    static_assert(statementKeyword(statementNamed("SSL")) == "SSL");
    for (const KeywordCase& c : {KeywordCase{"SSL", "nal"}, KeywordCase{"EAA", "yn"},
                                 KeywordCase{"assertions", "ynw"}, KeywordCase{"duplicate headers", "dkwi"},
                                 KeywordCase{"arithmetic problems", "fw"}, KeywordCase{"levels results", "yn"},
                                 KeywordCase{"statements to shock variable with none exogenous are ok", "yn"}}) {
        const auto row = std::find_if(kStatements.begin(), kStatements.end(),
                                      [&](const StatementRow& r) { return statementKeyword(r) == c.keyword; });
        ASSERT_NE(row, kStatements.end()) << c.keyword;
        EXPECT_EQ(choiceLetters(*row).view(), c.letters) << row->syntax;
    }
    // Words with alternatives before " = ": the keyword is the first word alone.
    EXPECT_EQ(statementKeyword(kStatements[18]), "display");
    EXPECT_EQ(statementKeyword(kStatements[82]), "complementarity");
    EXPECT_EQ(statementKeyword(kStatements[2]), "exogenous");
}

// The lead is what the look-ups match and what their refusals name: the words the statement
// begins with up to its "=", its value or its first alternatives.
TEST(StatementTable, TheLeadIsTheWordsBeforeTheValueOrTheFirstAlternatives)
{
    struct Case {
        std::string_view keyword, lead;
    };
    for (const Case& c : {Case{"pivot parameter", "pivot parameter"}, Case{"take", "take closure from"},
                          Case{"start", "start with"}, Case{"shock", "shock"}, Case{"display", "display"},
                          Case{"cumulatively-retained", "cumulatively-retained endogenous"}}) {
        const auto row = std::find_if(kStatements.begin(), kStatements.end(),
                                      [&](const StatementRow& r) { return statementKeyword(r) == c.keyword; });
        ASSERT_NE(row, kStatements.end()) << c.keyword;
        EXPECT_EQ(statementLead(*row), c.lead) << row->syntax;
    }
}

TEST(StatementTable, NoTwoStatementsShareAKeyword)
{
    std::set<std::string> seen;
    for (const StatementRow& row : kStatements) {
        EXPECT_TRUE(seen.insert(lower(statementKeyword(row))).second) << row.syntax;
    }
}

TEST(StatementTable, ADefaultIsOneOfTheStatementsChoices)
{
    for (const StatementRow& row : kStatements) {
        if (row.byDefault.empty()) continue;
        const std::vector<std::string> choices = choicesOf(row.syntax);
        if (choices == std::vector<std::string>{"*"}) {
            // A value the user writes: its default is the number the program starts with.
            const std::string text(row.byDefault);
            char* end = nullptr;
            std::strtod(text.c_str(), &end);
            EXPECT_EQ(end, text.c_str() + text.size()) << row.syntax << " defaults to " << row.byDefault;
            continue;
        }
        EXPECT_NE(std::find(choices.begin(), choices.end(), std::string(row.byDefault)), choices.end())
            << row.syntax << " defaults to " << row.byDefault;
    }
}

TEST(StatementTable, OnlyYesNoStatementsEchoAndTheyEchoBothAnswers)
{
    for (const StatementRow& row : kStatements) {
        if (row.yesEcho.empty() && row.noEcho.empty()) continue;
        EXPECT_FALSE(row.yesEcho.empty() || row.noEcho.empty()) << row.syntax;
        EXPECT_EQ(choicesOf(row.syntax), (std::vector<std::string>{"yes", "no"})) << row.syntax;
    }
}

// Every keyword row names words its statement's template offers, so the template shown to
// the user and the words the parser matches cannot drift apart.
TEST(StatementTable, EveryKeywordRowIsOfferedByItsTemplate)
{
    std::set<std::string> seen;
    for (const KeywordRow& row : kKeywords) {
        EXPECT_TRUE(someStatementOffers(row.keyword)) << row.keyword;
        EXPECT_TRUE(seen.insert(lower(row.keyword)).second) << row.keyword << " twice";
        ASSERT_LE(row.letters.size(), row.letterEchoes.size()) << row.keyword;
        for (std::size_t i = 0; i < row.letters.size(); ++i) {
            EXPECT_FALSE(row.letterEchoes[i].empty()) << row.keyword << ": letter " << row.letters[i] << " echoes nothing";
        }
        // The letters of a whole statement's choice are those its template offers, in order.
        for (const StatementRow& statement : kStatements) {
            if (!row.letters.empty() && statementKeyword(statement) == row.keyword) {
                EXPECT_EQ(row.letters, choiceLetters(statement).view()) << row.keyword;
            }
        }
    }
}

TEST(StatementTable, AKeywordMustMatchEveryWordOfItsTemplate)
{
    struct Case {
        std::string_view keyword;
        bool offered;
    };
    for (const Case& c : {Case{"display width", true}, Case{"DISPLAY Decimals", true}, Case{"udc file", true},
                          Case{"check-on-read exact", true}, Case{"report Newton min_error", true},
                          Case{"share_memory", true}, Case{"share_memory yes", false},
                          Case{"display colour", false}, Case{"display", false}, Case{"display width extra", false},
                          Case{"report errors", false}, Case{"sp48 use", false}, Case{"log file only", false},
                          Case{"start with MMNZ2", true}, Case{"save LU file", true}, Case{"save LU", false},
                          Case{"use lu file x", false}, Case{"file", false}}) {
        EXPECT_EQ(someStatementOffers(c.keyword), c.offered) << c.keyword;
    }
}

}  // namespace statementtable_test
