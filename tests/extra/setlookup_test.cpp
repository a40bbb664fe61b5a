// Set relations through chains of declared subset relations, name lookups, the names a
// range of fixed elements stands for, and write clauses (TO FILE ... HEADER ...
// LONGNAME ...) fed token by token.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extra/extra_fixture.h"

namespace setlookup_test {

namespace {

class Relations : public ExtraParse {
protected:
    // Replaces the subset relations by `pairs` of (small, big) set numbers.
    void relations(const std::vector<std::pair<int32_t, int32_t>>& pairs, char postsim = 'n')
    {
        modelTables.pass.layout.zvinc5.NUMSS = 0;
        for (const auto& [small, big] : pairs) addSubset(small, big, postsim);
    }
    // Whether a is b or inside it, and the chain that shows it.
    std::pair<bool, std::vector<int32_t>> subset(int32_t a, int32_t b, bool skip = false, int32_t n = -1)
    {
        int32_t chain[30] = {};
        bool is = false;
        int32_t length = -1;
        Status s;
        const Zvinc5Layout& layout = modelTables.pass.layout.zvinc5;
        const int32_t upTo = n < 0 ? layout.NUMSS : n;
        tbsmis(a, b, {skippedRelations(skip, modelTables.description), upTo, upTo, layout.ssltsn, layout.ssbgsn}, is,
               length, {30, "TEST", 0, vecView(chain, 30)}, s);
        EXPECT_FALSE(s.failed());
        return {is, std::vector<int32_t>(chain, chain + std::max(length, 0))};
    }
};

TEST_F(Relations, ChainsLeadThroughDeclaredRelationsWithoutCycles)
{
    constexpr int32_t a = 1, b = 2, c = 3, d = 4, e = 5;
    relations({{a, b}, {b, a}, {b, c}});
    EXPECT_EQ(subset(a, c), std::make_pair(true, std::vector<int32_t>{1, 3}));
    EXPECT_EQ(subset(c, a).first, false);
    EXPECT_EQ(subset(c, c), std::make_pair(true, std::vector<int32_t>{}));
    // A dead end is left and the search goes on from the relation after it.
    relations({{a, b}, {b, d}, {a, c}, {c, e}});
    EXPECT_EQ(subset(a, e), std::make_pair(true, std::vector<int32_t>{3, 4}));
    // Only the relations before a statement may be searched.
    EXPECT_FALSE(subset(a, e, false, 3).first);
    // Post-simulation relations are skipped when asked.
    relations({{a, b}}, 'y');
    EXPECT_TRUE(subset(a, b).first);
    EXPECT_FALSE(subset(a, b, true).first);
}

TEST_F(Relations, AChainLongerThanItsRoomStopsTheRun)
{
    relations({{1, 2}, {2, 3}, {3, 4}, {4, 5}});
    int32_t chain[2] = {};
    bool is = false;
    int32_t length = 0;
    Status s;
    tbsmis(1, 5,
           {{}, modelTables.pass.layout.zvinc5.NUMSS, modelTables.pass.layout.zvinc5.NUMSS, modelTables.pass.layout.zvinc5.ssltsn, modelTables.pass.layout.zvinc5.ssbgsn},
           is, length, {2, "SHORT", 0, vecView(chain, 2)}, s);
    EXPECT_EQ(s.trimmedStr(), "E-Parameter value problem");
    EXPECT_TRUE(shows("(Parameter problem with 'SHORT'.)"));
}

TEST_F(Relations, ACoefficientIsFoundBeforeAVariableOfTheSameName)
{
    modelTables.description.zvinc1.vcnam(1) = "PRICE";
    bool found = false;
    char kind = ' ';
    int32_t number = 0;
    char postsim = ' ';
    Status s;
    tbsmcv(modelTables.description.zvinc1, "price", found, kind, number, postsim, s);
    EXPECT_EQ(std::string() + kind + postsim, "cn");
    EXPECT_EQ(number, 3);
    tbsmcv(modelTables.description.zvinc1, "psc", found, kind, number, postsim, s);
    EXPECT_EQ(postsim, 'y');
    tbsmcv(modelTables.description.zvinc1, "nothing", found, kind, number, postsim, s);
    EXPECT_FALSE(found);
    EXPECT_EQ(number, 0);
}

TEST_F(Relations, PostsimulationSetsAreAcceptedInsideABracketOnly)
{
    ASSERT_FALSE(parse("xpostsim (begin) ;\nxset S1 = PSET ;\nxset (intertemporal) T (p[0] - p[psc]) ;\n"
                       "xpostsim (end) ;\nxset S2 SIZE 2 ;\n")
                     .failed())
        << output();
    EXPECT_EQ(modelTables.description.zvinc5.stpostsim(setNumber("S1")).str() + modelTables.description.zvinc5.stpostsim(setNumber("T")).str(), "yy");
    EXPECT_EQ(modelTables.description.zvinc5.stpostsim(setNumber("S2")).str(), "n");
    // S1's two relations to PSET carry the letter of the bracket.
    EXPECT_EQ(modelTables.description.zvinc5.sspostsim(2).str() + modelTables.description.zvinc5.sspostsim(3).str(), "yy");
    // A variable ranks a set only in the bracket: its number is kept negated.
    buildModel();
    ASSERT_FALSE(parse("xpostsim (begin) ;\nxset R = COM RANKED UP BY xcom ;\n").failed()) << output();
    EXPECT_EQ(modelTables.description.zvinc5.stiein(setNumber("R")), -1);
    // Outside the bracket the same set is refused.
    buildModel();
    EXPECT_TRUE(parse("xset S1 = PSET ;\n").failed());
}

struct RangeCase {
    const char* list;
    std::vector<std::string> names;
};

TEST_F(Relations, ARangeStandsForTheNamesBetweenItsEnds)
{
    const RangeCase cases[] = {
        {"(c1 - c10)", {"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10"}},
        {"(c01 - c03, x)", {"c01", "c02", "c03", "x"}},
        {"(c9 - c11)", {"c9", "c10", "c11"}},
        {"(y2010 - y2012)", {"y2010", "y2011", "y2012"}},
        {"(a, sum, <)", {"a", "SUM", "LT"}},
        {"(r007 - r009)", {"r007", "r008", "r009"}},
    };
    for (const RangeCase& c : cases) {
        buildModel();
        ASSERT_FALSE(parse(std::string("xset S ") + c.list + " ;\n").failed()) << c.list << output();
        EXPECT_EQ(elementsOf(setNumber("S")), c.names) << c.list;
        EXPECT_EQ(modelTables.pass.yqtpei.TPSTEL, modelElements + static_cast<int32_t>(c.names.size()));
    }
}

TEST_F(Relations, SetsFormedFromFixedNamesTakeTheSpellingTheRulesSay)
{
    // MARG2 = {Serv, other}: the union keeps COM's spelling, the intersection MARG2's.
    ASSERT_FALSE(parse("xset MARG2 (Serv, other) ;\nxset U = COM UNION MARG2 ;\nxset I = COM INTERSECT MARG2 ;\n")
                     .failed())
        << output();
    EXPECT_EQ(elementsOf(setNumber("U")), (std::vector<std::string>{"food", "manuf", "serv", "other"}));
    EXPECT_EQ(elementsOf(setNumber("I")), (std::vector<std::string>{"Serv"}));
    EXPECT_EQ(modelTables.pass.layout.zvinc5.szub(setNumber("I")), 1);
}

// Feeds the tokens after the keyword of the first statement stored in `zkcm` to one write
// clause, parsed against `tables` with the parser records `parser`.
LocationClause writeClause(const ZkcmRecord& zkcm, ModelTables& tables, ParserRecords& parser, char type = 'w',
                           bool headerArray = false)
{
    LocationClause c;
    c.type = type;
    const Statement st{zkcm, tables.description, tables.pass, parser, 1, zkcm.cmen(1)};
    Status s;
    for (int guard = 0; guard < 20 && !c.complete && !c.failed; ++guard) {
        Token t;
        tbsnt2(t, st, s);
        tbsloc(t, headerArray, c, st, s);
        EXPECT_FALSE(s.failed());
    }
    return c;
}

struct ClauseCase {
    const char* statement;
    int32_t file;
    const char* header;
    const char* longName;
    const char* message;  // "" when none
};

TEST_F(Relations, WriteClausesNameTheirFileHeaderAndLongName)
{
    const ClauseCase cases[] = {
        {"xwrite to terminal ;", -1, "", "", ""},
        {"xwrite to file outha header \"ABCD\" longname \"\" ;", 3, "ABCD", " % Blank long name %", ""},
        {"xwrite to file outha header \"ABCD\" longname \"My values\" ;", 3, "ABCD", "My values", ""},
        {"xwrite to file outha header \"ABCD\" ;", 3, "ABCD", "", ""},
        {"xwrite to file basedata header \"ABCD\" ;", 1, "ABCD", "", " Wrong file type to write to."},
        {"xwrite to file summary header \"ABCD\" ;", 2, "ABCD", "", " Header specified but file is not Header Array file."},
        {"xwrite to file summary header \"ABCD\" longname \"x\" ;", 2, "ABCD", "x",
         " Longname specified but file is not Header Array file."},
        {"xwrite to file outha ;", 3, "", "", " Header not specified but file is Header Array file."},
        {"xwrite to file outha header \"ABCD\" longname \"12345678901234567890123456789012345678901234567890123456789012345678901\" ;",
         3, "ABCD", "1234567890123456789012345678901234567890123456789012345678901234567890",
         " Long names must not have more than 70 characters."},
        {"xwrite to file outha header \"ABCD\" longname x ;", 3, "ABCD", "", " Expecting a long name."},
    };
    for (const ClauseCase& c : cases) {
        buildModel();
        const std::size_t before = output().size();
        ASSERT_FALSE(read(std::string(c.statement) + "\n").failed());
        parserRecords.pflgl.SEMCHK = parserRecords.pflgl.NOERRS = parserRecords.tbsdl.STMTOK = true;
        parserRecords.tbsdi.RDCPOS = zkcm.cmst(1) + 5;
        const LocationClause clause = writeClause(zkcm, modelTables, parserRecords);
        EXPECT_EQ(clause.file, c.file) << c.statement;
        EXPECT_EQ(clause.header.trimmedStr(), c.header) << c.statement;
        EXPECT_EQ(clause.longName.trimmedStr(), std::string(c.longName)) << c.statement;
        const std::string out = output().substr(before);
        const std::string message = c.message;
        EXPECT_EQ(parserRecords.tbsdl.STMTOK, message.empty()) << c.statement << out;
        if (!message.empty()) {
            EXPECT_NE(out.find(message), std::string::npos) << c.statement << out;
        }
    }
    // Type 'S' ends after the logical name and leaves the next token to its statement.
    buildModel();
    ASSERT_FALSE(read("xwrite to file outha header ;\n").failed());
    parserRecords.tbsdi.RDCPOS = zkcm.cmst(1) + 5;
    parserRecords.pflgl.SEMCHK = parserRecords.tbsdl.STMTOK = true;
    const LocationClause s = writeClause(zkcm, modelTables, parserRecords, 'S', true);
    EXPECT_TRUE(s.complete);
    EXPECT_FALSE(s.consumed);
    EXPECT_EQ(s.file, 3);
}

}  // namespace

}  // namespace setlookup_test
