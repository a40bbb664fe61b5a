// Accepted "xfile", "xset" and "xpostsim" statements: what they add to the model tables
// and the groups their recorders write on the EXS file, read back by the independent
// decoder; the counts of the extra statements by kind.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extra/extra_fixture.h"
#include "extra/one_statement.h"

namespace record_test {

namespace {

using exs::Group;

// The order of these statements matters, because the test below finds each group by its position.
// The sets are numbered on from the model's seven, so S1 becomes 8 and S6, the fifteenth new set,
// becomes 22. The file statement takes a place in the file table but writes no group.
constexpr const char* kAccepted =
    "xfile (new, text, spreadsheet, separator = \";\") OUTF \"out.csv\" ;\n"
    "xset S1 # first set # (c1 - c3) ;\n"
    "xset S2 SIZE 4 ;\n"
    "xset S3 SIZE NREG ;\n"
    "xset S4 MAXIMUM SIZE 10 SIZE NREG ;\n"
    "xset S5 MAXIMUM SIZE 5 READ ELEMENTS FROM FILE basedata HEADER \"ELS5\" ;\n"
    "xset (intertemporal) T1 (p[0] - p[NT - 1]) ;\n"
    "xset (intertemporal) T2 (q[0] - q[4]) ;\n"
    "xset U1 = COM UNION REG ;\n"
    "xset I1 = COM INTERSECT MARG ;\n"
    "xset C1 = COM - MARG ;\n"
    "xset E1 = COM ;\n"
    "xset P1 = COM x REG ;\n"
    "xset R1 = COM RANKED DOWN BY PRICE ;\n"
    "xpostsim (begin) ;\n"
    "xset PS1 (a, b) ;\n"
    "xpostsim (END) ;\n"
    "xset S6 ( ) ;\n";

// Each test starts from a freshly built small model with 7 sets, 16 coefficients, 4 files and one
// subset relation (MARG in COM), so the numbers expected below can be worked out from the
// fixture's lists.
class Recording : public ExtraParse {};

// Runs all the accepted statements in one parse, checks the sequence of group kinds first and then
// looks into the groups and the tables. The positions are: 0 to 6 for S1 to T2, 7 to 9 for U1 and
// its relations, 10 to 12 for I1, 13 and 14 for C1, 15 to 19 for E1 to S6, and 20 for the closing
// "dn".
TEST_F(Recording, AcceptedStatementsAddTheirObjectsAndWriteTheirGroups)
{
    const Status s = parse(kAccepted);
    ASSERT_FALSE(s.failed()) << output();
    EXPECT_TRUE(run.XTRAST);
    const std::vector<Group> g = groups();
    std::vector<std::string> kinds;
    for (const Group& x : g) kinds.push_back(x.kind);
    // Union and intersection add two recorded relations each, the complement one;
    // equality and ranking add theirs to the tables only.
    const std::vector<std::string> expected = {"st", "st", "st", "st", "st", "st", "st", "st", "ss", "ss", "st",
                                               "ss", "ss", "st", "ss", "st", "st", "st", "st", "st", "dn"};
    // This check has to stop the test when it fails, because everything after it indexes the
    // groups by fixed position and could run past the end of a shorter list.
    ASSERT_EQ(kinds, expected);

    const exs::SetGroup& s1 = g[0].set;
    EXPECT_EQ(s1.set, modelSets + 1);
    EXPECT_EQ(s1.name, "S1          ");
    EXPECT_EQ(s1.size, 3);
    // Several one-letter codes are joined into one string, so that a single comparison covers them
    // and a failure shows them together. The empty string in front makes this string joining;
    // adding the characters directly would add their numeric values.
    EXPECT_EQ(std::string() + s1.type + s1.sizeKind + s1.status, "nff");
    EXPECT_EQ(std::string() + s1.operation + s1.postsim, " n");
    EXPECT_EQ(elementsOf(s1.set), (std::vector<std::string>{"c1", "c2", "c3"}));
    // The label keeps the blank that follows the opening # but not the one before the closing #.
    EXPECT_EQ(modelTables.description.zvinc5.stlb(s1.set).trimmedStr(), " first set");

    // SIZE 4 fixes the size but gives no names, so the size kind is 'f' while the element status
    // is 'u'.
    EXPECT_EQ(std::string() + g[1].set.sizeKind + g[1].set.status, "fu");
    EXPECT_EQ(g[1].set.size, 4);
    // A size coefficient: its number, codes left at -1, and the group's coefficient list.
    for (int i : {2, 3}) {
        EXPECT_EQ(g[i].set.sizeKind, 'c');
        EXPECT_EQ(g[i].set.sizeCoefficient, 1);
        EXPECT_EQ(g[i].set.firstCode, -1);
        EXPECT_EQ(g[i].set.secondCode, -1);
    }
    // With both a maximum and a size coefficient, the size on the group is the maximum, 10, and
    // the coefficient is kept beside it.
    EXPECT_EQ(g[3].set.size, 10);
    const exs::SetGroup& s5 = g[4].set;
    EXPECT_EQ(std::string() + s5.sizeKind + s5.status, "er");
    // File 1 is BASEDATA, the first file of the fixture, found although the statement writes it in
    // small letters. The size is the stated maximum of 5, as the elements are still to be read.
    EXPECT_EQ(s5.elementFile, 1);
    EXPECT_EQ(s5.elementHeader, "ELS5");
    EXPECT_EQ(s5.size, 5);

    const exs::SetGroup& t1 = g[5].set;
    EXPECT_EQ(std::string() + t1.type + t1.sizeKind + t1.status, "iii");
    // Each end of the range is a coefficient number plus an integer. The first end, p[0], has no
    // coefficient, giving 0 and 0; the second, p[NT - 1], gives NT's number 2 and -1.
    EXPECT_EQ(t1.firstCode, 0);
    EXPECT_EQ(t1.secondCode, 2);
    EXPECT_EQ(t1.firstInteger, 0);
    EXPECT_EQ(t1.secondInteger, -1);
    EXPECT_EQ(t1.stem, "p     ");
    const exs::SetGroup& t2 = g[6].set;
    // Both ends of T2 are plain integers, so the size is known at once: 4 - 0 + 1 = 5.
    EXPECT_EQ(std::string() + t2.sizeKind + t2.status, "fi");
    EXPECT_EQ(t2.size, 5);

    const exs::SetGroup& u1 = g[7].set;
    EXPECT_EQ(std::string() + u1.sizeKind + u1.status + u1.operation, "Ufu");
    EXPECT_EQ(u1.firstCode, -110);
    EXPECT_EQ(u1.firstOperand, 1);
    EXPECT_EQ(u1.secondOperand, 2);
    // The union lists the elements of COM first and then those of REG, each in its own order.
    EXPECT_EQ(elementsOf(u1.set), (std::vector<std::string>{"food", "manuf", "serv", "north", "south"}));
    for (int i : {8, 9}) {
        const exs::SubsetGroup& r = g[static_cast<std::size_t>(i)].subset;
        EXPECT_EQ(r.kind, 'e');
        EXPECT_EQ(r.detail, 'N');
        EXPECT_EQ(r.big, u1.set);
        // Both operands become subsets of the new set: group 8 holds COM (set 1) and group 9 REG
        // (set 2). No file supplies these relations, hence the file number 0 and the blank header.
        EXPECT_EQ(r.small, i == 8 ? 1 : 2);
        EXPECT_EQ(r.elementFile, 0);
        EXPECT_EQ(r.elementHeader, "    ");
        EXPECT_EQ(r.bigName, "U1          ");
    }
    // For an intersection the relations run the other way from a union: the new set is the small
    // one, and its second relation has MARG, set 4, as the big one.
    EXPECT_EQ(elementsOf(g[10].set.set), (std::vector<std::string>{"manuf", "serv"}));
    EXPECT_EQ(g[11].subset.small, g[10].set.set);
    EXPECT_EQ(g[12].subset.big, 4);
    // The difference is accepted because the fixture records MARG as a subset of COM. Taking manuf
    // and serv out of COM leaves food, and the one relation written says that C1 lies in COM.
    const exs::SetGroup& c1 = g[13].set;
    EXPECT_EQ(std::string() + c1.sizeKind + c1.status + c1.operation, "Cfc");
    EXPECT_EQ(elementsOf(c1.set), (std::vector<std::string>{"food"}));
    EXPECT_EQ(g[14].subset.small, c1.set);
    EXPECT_EQ(g[14].subset.big, 1);

    const exs::SetGroup& e1 = g[15].set;
    EXPECT_EQ(std::string() + e1.sizeKind + e1.status + e1.operation, "?f=");
    // An equality has a single set on its right, and its number stands in both operand places.
    EXPECT_EQ(e1.firstOperand, 1);
    EXPECT_EQ(e1.secondOperand, 1);
    EXPECT_EQ(elementsOf(e1.set), (std::vector<std::string>{"food", "manuf", "serv"}));
    const exs::SetGroup& p1 = g[16].set;
    EXPECT_EQ(std::string() + p1.sizeKind + p1.status + p1.operation, "pfp");
    // The size is 3 times 2, and the first set's element changes fastest: food_north, manuf_north
    // and serv_north come before food_south. The position is therefore i + 3 * (j - 1), so manuf
    // with north is second and food with south is fourth.
    EXPECT_EQ(p1.size, 6);
    EXPECT_EQ(elementsOf(p1.set), (std::vector<std::string>{"food_north", "manuf_north", "serv_north", "food_south",
                                                             "manuf_south", "serv_south"}));
    const exs::SetGroup& r1 = g[17].set;
    EXPECT_EQ(std::string() + r1.sizeKind + r1.status + r1.operation, "?Rr");
    // A ranking leaves the operand places at zero. The two integers match the number of COM, 1,
    // and that of PRICE, 3, and the stem holds "d" for the ranking downwards.
    EXPECT_EQ(r1.firstInteger, 1);
    EXPECT_EQ(r1.secondInteger, 3);
    EXPECT_EQ(r1.firstOperand, 0);
    EXPECT_EQ(r1.secondOperand, 0);
    EXPECT_EQ(r1.stem, "d     ");
    // The postsim mark covers just what stands between the begin and end statements, so PS1 has
    // 'y' and S6, which follows the end, has 'n' again. S6 also shows that an empty element list
    // is accepted with size 0.
    EXPECT_EQ(g[18].set.postsim, 'y');
    EXPECT_EQ(modelTables.description.zvinc5.stpostsim(g[18].set.set).str(), "y");
    EXPECT_EQ(g[19].set.postsim, 'n');
    EXPECT_EQ(g[19].set.size, 0);

    // The new text file, with its spreadsheet order and separator.
    ASSERT_EQ(modelTables.description.zvinc5.NUMFL, 5);
    EXPECT_EQ(modelTables.description.zvinc5.fllnam(5).trimmedStr(), "OUTF");
    EXPECT_EQ(modelTables.description.zvinc5.fltyp(5).str() + modelTables.description.zvinc5.flfm(5).str() + modelTables.description.zvinc5.fltoo(5).str() + modelTables.description.zvinc5.flspsp(5).str() + modelTables.description.zvinc5.flstat(5).str(), "newtsso;a");
    EXPECT_EQ(modelTables.description.zvinc5.flanam(5).trimmedStr(), "out.csv");
    EXPECT_EQ(modelTables.description.zvinc5.flsm(5), 1);
    EXPECT_EQ(modelTables.description.zvinc5.fludst(5).str(), "n");
    // The INF file is gone once parsing ends.
    EXPECT_FALSE(unitio::fileExists(file("run.inx")));
}

// IND has no element names, so the names left in C3 cannot be listed and its status is 'u'. The
// relation must then say how IND lies in COM. The chain holds relation numbers starting from the
// removed set: relation 2 leads from IND to MARG and relation 1 from MARG to COM.
TEST_F(Recording, AComplementOfASetWithoutNamesCarriesTheChainOfRelations)
{
    addSubset(3, 4);  // IND is a subset of MARG, MARG of COM
    ASSERT_FALSE(parse("xset C3 = COM - IND ;\n").failed()) << output();
    const std::vector<Group> g = groups();
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].set.status, 'u');
    const exs::SubsetGroup& r = g[1].subset;
    EXPECT_EQ(r.kind, 'C');
    EXPECT_EQ(r.detail, 'C');
    EXPECT_EQ(r.big, 1);
    EXPECT_EQ(r.removed, 3);
    EXPECT_EQ(r.chain, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(r.smallName, "C3          ");
    EXPECT_EQ(r.bigName, "COM         ");
}

// Each relation takes as many places as its smaller set has elements, so the next start is the
// last one plus that size: 11 + 2 = 13, then + 2 = 15, + 3 = 18 and + 2 = 20. The entry after the
// last relation must be set as well, since it is where the next relation would begin. The equality
// counts here although it writes no "ss" group.
TEST_F(Recording, EveryRelationAddedGetsItsPlaceInTheSubsetMapPool)
{
    modelTables.pass.layout.zvinc5.ssmpst(2) = 11;  // the pool's next free place after the model's relation
    ASSERT_FALSE(parse("xset E1 = REG ;\nxset U1 = COM UNION REG ;\n").failed()) << output();
    // E1: REG in E1 (2 places), E1 in REG (2); U1: COM in U1 (3), REG in U1 (2).
    const Vec<int32_t>& ssmpst = modelTables.pass.layout.zvinc5.ssmpst;
    EXPECT_EQ(std::vector<int32_t>({ssmpst(2), ssmpst(3), ssmpst(4), ssmpst(5), ssmpst(6)}),
              std::vector<int32_t>({11, 13, 15, 18, 20}));
}

// None of these statements is an action, so even the closing "dn" group is left out and the file
// has no bytes. The file statement still fills the tables, and "oldhu" shows what a bare xfile
// gets when it states no options.
TEST_F(Recording, AStatementWithoutExtraActionsLeavesTheWorkFileEmpty)
{
    ASSERT_FALSE(parse("xfile f1 ;\nxpostsim (begin) ;\nxpostsim (end) ;\n").failed()) << output();
    EXPECT_FALSE(run.XTRAST);
    EXPECT_TRUE(testing_support::readBytes(exsFile()).empty());
    EXPECT_EQ(modelTables.description.zvinc5.fltyp(5).str() + modelTables.description.zvinc5.flfm(5).str() + modelTables.description.zvinc5.flstat(5).str(), "oldhu");
}

TEST_F(Recording, CoefficientsWithoutAllTheirValuesAreReported)
{
    const Status some = parse("xset S1 SIZE SOME ;\n");
    EXPECT_EQ(some.trimmedStr(), "W-Only some values assigned to coefficient in \"extra\" set statement");
    EXPECT_TRUE(shows("Coefficient 'SOME' used in \"extra\" statement to define set 'S1'."));
    // The warning does not hold back the output: the set's group and the closing "dn" are both
    // written.
    EXPECT_EQ(groups().size(), 2u);
    // This parse runs on the same tables, where S1 already exists, so the statement uses a new set
    // name. A coefficient with no values at all is an error, where some values were only worth a
    // warning.
    const Status none = parse("xset S2 SIZE NONE ;\n");
    EXPECT_EQ(none.trimmedStr(), "E-Errors found in \"extra\" statements on Command file");
    EXPECT_TRUE(shows("%% Semantic problem. No values have been assigned to this coefficient."));
}

// One statement and its counts, in the order files, sets, relations, writes, displays, transfers
// and total, the order in which the test compares them.
struct CountCase {
    const char* statements;
    ExtraStatementCounts expected;
};

// The counting sees only the statement's text, so the names used need not exist. A set defined
// with '=' gets room for two relations, or for one when it is a difference. In each case the total
// is the sum of the six counts before it: "a = b - c" gives 1 + 1 = 2.
TEST(ExtraStatementCounts, EachKindIsCountedAndEveryFormThatAddsRelationsGetsRoomForThem)
{
    const CountCase cases[] = {
        {"xset a SIZE 3 ;", {0, 1, 0, 0, 0, 0, 1}},
        {"xset a = b - c ;", {0, 1, 1, 0, 0, 0, 2}},
        {"xset a = b UNIONX c ;", {0, 1, 2, 0, 0, 0, 3}},
        {"xset a = b Intersect c ;", {0, 1, 2, 0, 0, 0, 3}},
        {"xset a = b ;", {0, 1, 2, 0, 0, 0, 3}},
        {"xset a = b + c ;", {0, 1, 2, 0, 0, 0, 3}},
        {"xfile f ;", {1, 0, 0, 0, 0, 0, 1}},
        {"xsubset a is subset of b ;", {0, 0, 1, 0, 0, 0, 1}},
        {"xwrite x to terminal ;", {0, 0, 0, 1, 0, 0, 1}},
        {"xdisplay x ;", {0, 0, 0, 0, 1, 0, 1}},
        {"xtransfer h from file a to file b ;", {0, 0, 0, 0, 0, 1, 1}},
        {"xpostsim (begin) ;", {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const CountCase& c : cases) {
        ZkcmRecord cm;
        storeOneStatement(cm, c.statements);
        ExtraStatementCounts n;
        Status s;
        yqcexs(true, cm, n, 0, s);
        const ExtraStatementCounts& e = c.expected;
        EXPECT_EQ(std::vector<int32_t>({n.NEXFL, n.NEXST, n.NEXSS, n.NEXWR, n.NEXDS, n.NEXTR, n.NEXIG}),
                  std::vector<int32_t>({e.NEXFL, e.NEXST, e.NEXSS, e.NEXWR, e.NEXDS, e.NEXTR, e.NEXIG}))
            << c.statements;
        // The same counts are passed in again on purpose: with the first argument false the total
        // must go back to 0 and not keep the value from the call above.
        yqcexs(false, cm, n, 0, s);
        EXPECT_EQ(n.NEXIG, 0);
    }
}

}  // namespace

namespace {

// With the first set's element changing fastest, the names would be a_b_c, a_c, a_b_b_c and a_b_c,
// so the fourth repeats the first. The message names the later pair, element 2 of each set, and
// the refused product leaves no set behind.
TEST_F(Recording, AProductWhoseNamesCollideIsRefused)
{
    // "a" with "b_c" gives the name of "a_b" with "c".
    const Status s = parse("xset L1 (a_b, a) ;\nxset L2 (c, b_c) ;\nxset P = L1 x L2 ;\n");
    EXPECT_EQ(s.trimmedStr(), "E-Errors found in \"extra\" statements on Command file");
    EXPECT_TRUE(shows("Unable to allocate names for elements of Set product."));
    EXPECT_TRUE(shows("[Problem occurs with element \"a\" (number 2) of first"));
    EXPECT_TRUE(shows("set, and element \"b_c\" (number 2) of second set.]"));
    EXPECT_EQ(setNumber("P"), 0);
}

// The range asks for 999999999 names. Running out of room ends the run with a status of its own,
// unlike faulty statements, which are gathered under one closing error, and both work files must
// be gone afterwards.
TEST_F(Recording, AStatementNeedingMoreElementPlacesThanTheStoreHasStopsTheRun)
{
    // The store of the fixture holds 400 names.
    const Status s = parse("xset S (c1 - c999999999) ;\n");
    EXPECT_EQ(s.trimmedStr(), "E-Parameter value problem");
    EXPECT_TRUE(shows("(Parameter problem with 'MMEL'.)"));
    EXPECT_FALSE(unitio::fileExists(exsFile()));
    EXPECT_FALSE(unitio::fileExists(file("run.inx")));
}

}  // namespace

namespace {

TEST_F(Recording, TheWorkFileIsNamedAfterACommandFileEndingInCmf)
{
    // The name is set after the fixture's setup, which puts "run.cmf" there. The ending is
    // recognised in capitals too, and the stem keeps its case in the work file's name.
    zkcmdl.cmfName = "RUN.CMF";
    ASSERT_FALSE(parse("xset S1 SIZE 2 ;\n").failed());
    EXPECT_TRUE(unitio::fileExists(file("RUN-" + std::to_string(getpid()) + ".exs")));
    // Any other name: a temporary name with the suffix of the work file.
    buildModel();
    // This has to follow buildModel, which sets the name back to "run.cmf". Rebuilding also closes
    // the first parse's files and removes its S1, so the same statement can be used again.
    zkcmdl.cmfName = "commands";
    ASSERT_FALSE(parse("xset S1 SIZE 2 ;\n").failed());
    // A temporary name cannot be predicted from the Command file, so the test asks which name is
    // connected to the run's EXS unit and checks only its start and its suffix.
    EXPECT_EQ(unitio::connectedName(run.EXSUN).substr(0, 2), "zk");
    EXPECT_EQ(unitio::connectedName(run.EXSUN).substr(unitio::connectedName(run.EXSUN).size() - 4), ".exs");
    EXPECT_EQ(exs::groups(unitio::diskName(unitio::connectedName(run.EXSUN))).size(), 2u);
}

}  // namespace

}  // namespace record_test
