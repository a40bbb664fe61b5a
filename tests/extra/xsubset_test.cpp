// Accepted "xsubset" statements: the subset relation each adds, its place in the
// subset-map pool and its "ss" group, read back by the independent decoder; the checks
// that need earlier statements (an intertemporal set with a gap, a relation that follows
// from earlier ones).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extra/extra_fixture.h"
#include "phases/program_fixture.h"

namespace xsubset_test {

namespace {

// Parses statements against the model that the fixture builds, then compares two results: the
// groups decoded from what was recorded, and the relation tables left in memory.
class SubsetRecording : public ExtraParse {
protected:
    // Keeps the order in which the groups were recorded, so position i in the result is the i-th
    // relation added by the statements.
    std::vector<exs::SubsetGroup> subsets() const
    {
        std::vector<exs::SubsetGroup> s;
        for (const exs::Group& g : groups())
            if (g.kind == "ss") s.push_back(g.subset);
        return s;
    }
};

TEST_F(SubsetRecording, ByElementsAndByNumbersAddARelationAndItsGroup)
{
    // The model already has one relation. Its map starts at place 1 and the next free place is 3,
    // so the first relation added here starts there.
    modelTables.pass.layout.zvinc5.ssmpst(1) = 1;
    modelTables.pass.layout.zvinc5.ssmpst(2) = 3;
    ASSERT_FALSE(parse("xset A1 (serv, food, manuf) ;\n"
                       "xsubset A1 is subset of COM ;\n"
                       "xset B1 SIZE 2 ;\n"
                       "xsubset (by_numbers) B1 is subset of LATE read element numbers from file basedata header "
                       "\"NUMS\" ;\n"
                       "xsubset (BY_ELEMENTS) MARG is subset of A1 ;\n")
                     .failed())
        << output();
    // New sets are numbered on from the model's sets in the order of their statements.
    const int32_t a1 = modelSets + 1, b1 = modelSets + 2;
    const std::vector<exs::SubsetGroup> s = subsets();
    ASSERT_EQ(s.size(), 3u);
    // Relation 2 follows the model's own and places A1 in COM, which is set 1.
    EXPECT_EQ(std::vector<int32_t>({s[0].subset, s[0].small, s[0].big}), std::vector<int32_t>({2, a1, 1}));
    // A statement without a qualifier is recorded with kind e, by elements; the by_numbers
    // statement below gets n.
    EXPECT_EQ(std::string() + s[0].kind + s[0].detail + s[0].postsim, "eNn");
    // Only a relation by numbers has a header to read from; here the field is four blanks.
    EXPECT_EQ(s[0].elementHeader, "    ");
    EXPECT_EQ(s[0].smallName + s[0].bigName, "A1          COM         ");
    // The last value is the file that holds the element numbers, basedata, which is file 1.
    EXPECT_EQ(std::vector<int32_t>({s[1].subset, s[1].small, s[1].big, s[1].elementFile}),
              std::vector<int32_t>({3, b1, 6, 1}));
    EXPECT_EQ(std::string() + s[1].kind + s[1].detail, "nN");
    EXPECT_EQ(s[1].elementHeader, "NUMS");
    EXPECT_EQ(s[2].small, 4);
    EXPECT_EQ(s[2].big, a1);
    // One relation of the model and three new ones. The header and file tables below are indexed
    // by relation number, so B1 is entry 3 and not 2. In the map pool, A1 with three elements
    // moves the free place from 3 to 6, and B1 with two moves it to 8.
    EXPECT_EQ(modelTables.pass.layout.zvinc5.NUMSS, 4);
    EXPECT_EQ(modelTables.description.zvinc5.ssenhd(3).str(), "NUMS");
    EXPECT_EQ(modelTables.description.zvinc5.ssenfn(3), 1);
    // Each relation's map takes the size of its small set.
    EXPECT_EQ(std::vector<int32_t>({modelTables.pass.layout.zvinc5.ssmpst(3), modelTables.pass.layout.zvinc5.ssmpst(4), modelTables.pass.layout.zvinc5.ssmpst(5)}), std::vector<int32_t>({6, 8, 10}));
}

TEST_F(SubsetRecording, ARelationThatFollowsFromEarlierOnesIsRecordedWithANote)
{
    // MARG is already a subset of COM, so A2 in MARG implies A2 in COM. The last statement adds
    // nothing new, yet it is accepted and gets its own group.
    ASSERT_FALSE(parse("xset A2 (serv) ;\nxsubset A2 is subset of MARG ;\nxsubset A2 is subset of COM ;\n").failed())
        << output();
    EXPECT_NE(flattened(output()).find("Declaration of 'A2' as a SUBSET of 'COM'. %% Information only. This subset "
                                       "relation is a consequence of earlier subset declarations."),
              std::string::npos)
        << output();
    EXPECT_EQ(subsets().size(), 2u);
}

// Faults that need earlier statements: the last statement's message and the stop.
struct Fault {
    const char* statements;
    const char* message;
    // Counts the model's own relation. The set with a gap leaves 1; the repeated declaration
    // leaves 2, because the first of the pair stays.
    int32_t relations;  // in the tables afterwards
};

TEST_F(SubsetRecording, FaultsAgainstEarlierStatementsAreReportedAndNothingOfTheStatementIsRecorded)
{
    // T5 takes y1 and y3 but skips y2 of T4, which is the gap. COM has no such rule: A1 in the
    // first test lists its elements freely.
    const Fault faults[] = {
        {"xset (intertemporal) T4 (y1, y2, y3) ;\nxset (intertemporal) T5 (y1, y3) ;\nxsubset T5 is subset of T4 ;",
         " This intertemporal set has a gap in its elements.", 1},
        {"xset A3 (food) ;\nxsubset A3 is subset of COM ;\nxsubset A3 is subset of COM ;",
         " This subset declaration has been made before.", 2},
    };
    for (const Fault& f : faults) {
        // Each case needs new tables, or the relations of the case before would add to the count.
        buildModel();
        const std::size_t before = output().size();
        EXPECT_EQ(parse(std::string(f.statements) + "\n").trimmedStr(),
                  "E-Errors found in \"extra\" statements on Command file")
            << f.statements;
        // Only the text printed since this case began is searched, so a message from an earlier
        // case cannot satisfy it.
        EXPECT_NE(flattened(output().substr(before)).find(flattened(f.message)), std::string::npos)
            << f.statements << output().substr(before);
        EXPECT_EQ(modelTables.pass.layout.zvinc5.NUMSS, f.relations) << f.statements;
    }
}

}  // namespace

}  // namespace xsubset_test
