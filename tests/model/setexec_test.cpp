// The SET executor: sizes, placement in the element store and names of sets formed by
// complement, union, intersection, equality, condition, stem, product, ranking and from a
// data header, checked against computations of the test's own; the pass rules, the size
// limits and the refusal of damaged statement records.
#include "model/setexec_fixture.h"

namespace setexec_test {

namespace {

using auxfixture::SetStatement;
using Names = std::vector<std::string>;

// Set elements match without regard to case, so "Manuf" in A and "MANUF" in B are one element. The
// helpers below rely on this for membership only; the spelling they return is that of the operand
// the name was taken from.
bool containsIgnoringCase(const Names& list, const std::string& name)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& x) { return lowered(x) == lowered(name); });
}

// The set operations, computed from the names alone.
Names complementOf(const Names& a, const Names& b)
{
    // The result keeps the order and spelling of the first operand. For A less E, "food" and
    // "MINING" strike out two names and {"Manuf", "serv"} remain.
    Names r;
    for (const std::string& x : a) {
        if (!containsIgnoringCase(b, x)) r.push_back(x);
    }
    return r;
}
Names unionOf(const Names& a, const Names& b)
{
    // All of the first operand comes first, then the names only the second has, in its own order.
    // A with B gives food, Manuf, serv, mining, transport, while B with A gives MANUF, transport,
    // FOOD, serv, mining. The test is against a, not r, so a name repeated within b would be added
    // twice; the operands used here have no repeats.
    Names r = a;
    for (const std::string& x : b) {
        if (!containsIgnoringCase(a, x)) r.push_back(x);
    }
    return r;
}
Names intersectionOf(const Names& a, const Names& b)
{
    // Swapping the operands changes the order and spelling of the result, not its membership: A
    // with B gives food, Manuf, and B with A gives MANUF, FOOD.
    Names r;
    for (const std::string& x : a) {
        if (containsIgnoringCase(b, x)) r.push_back(x);
    }
    return r;
}

// Builds a statement for a set called NEW whose names come from an operation. The maxSize given
// here has to agree with the maximum in the set tables, or the executor stops with "E-SZUB0
// problem"; the default 20 agrees with algebraSets.
SetStatement operation(int32_t set, char op, char elst, int32_t first, int32_t second, int32_t maxSize = 20)
{
    return {.set = set, .name = "NEW", .maxSize = maxSize, .sizeStatus = 'e', .elementStatus = elst, .operation = op,
            .first = first, .second = second};
}

// Each run goes through a real file: the statement is written to a new unit, reopened for reading
// and handed to yqst with the tables, so reading the record is tested together with its effect.
// The tables and pass flags must be set up before run is called, and the results are then read
// back from modelTables.
class SetExecutor : public ExecutorRun {
protected:
    // The statement read from the Auxiliary Statement file ("yq") or the EXS file ("zv"),
    // with the fixture's run records handed down, or `records`.
    Status run(const SetStatement& st, bool FSTPAS = false, bool SERTAB = true, const std::string& type = "yq")
    {
        // A default argument cannot refer to a non-static member, so this overload supplies the
        // fixture's runRecords.
        return run(st, FSTPAS, SERTAB, type, runRecords);
    }
    Status run(const SetStatement& st, bool FSTPAS, bool SERTAB, const std::string& type, RunRecords& records)
    {
        const int32_t unit = statements([&](int32_t u) {
            if (type == "yq") auxfixture::writeSetStatement(u, st);
            else auxfixture::writeSetRecord(u, st);
        });
        // The set number starts at 0, which is no valid set, so a match with st.set shows that
        // yqst filled it in. It is compared only on success, since a refused record need not
        // deliver a number.
        Status s;
        int32_t setNo = 0;
        yqst(modelTables.description, modelTables.pass, TextView(type), unit, setNo, files, FSTPAS, SERTAB, records,
             YqincfRecord(), s);
        if (!s.failed()) {
            EXPECT_EQ(setNo, st.set);
        }
        return s;
    }

    // A and B share two names in different case and order, so a result shows which operand its
    // order and spelling came from. C has nothing in common with A, as a disjoint union needs, and
    // E lies wholly within A, as a complement needs.
    const Names A{"food", "Manuf", "serv", "mining"};
    const Names B{"MANUF", "transport", "FOOD"};
    const Names C{"x1", "x2"};
    const Names E{"MINING", "food"};
    // Sets 1 to 3 above, the new set 4, and sets 5 and 6 placed after them.
    void algebraSets()
    {
        // Sets 1 to 3 fill places 1 to 9 of the store (4 + 3 + 2). NEW has size -1, so useSets
        // gives it no place, and D starts at 10 and E at 11. Those two show whether the names
        // behind a new set are moved correctly.
        useSets({{"A", 4, A}, {"B", 3, B}, {"C", 2, C}, {"NEW", -1, {}, 'n', 20}, {"D", 1, {"d1"}}, {"E", 2, E}});
        preliminaryPass();
    }
};

TEST_F(SetExecutor, SetAlgebraGivesTheNamesComputedFromTheOperands)
{
    const std::vector<Names> sets{A, B, C};
    struct Case {
        char op, elst;
        int32_t first, second, iscn;
        Names expected;
    };
    // The complement uses set 6 rather than set 2 because its size is reckoned as the difference
    // of the two sizes, 4 - 2 = 2, which is right only when the second set is a subset of the
    // first. The union of 1 and 3 carries -112, with which common elements are refused, and passes
    // because A and C have none.
    const std::vector<Case> cases{
        {'c', 'C', 1, 6, 0, complementOf(A, E)},        {'u', 'U', 1, 2, 0, unionOf(A, B)},
        {'u', 'U', 2, 1, 0, unionOf(B, A)},             {'u', 'U', 1, 3, -112, unionOf(A, C)},
        {'i', 'I', 1, 2, 0, intersectionOf(A, B)},      {'i', 'I', 2, 1, 0, intersectionOf(B, A)},
        {'i', 'I', 1, 3, 0, intersectionOf(A, C)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.op) + std::to_string(c.first) + std::to_string(c.second));
        // A run places set 4 in the store and moves the sets behind it, so the tables are rebuilt
        // for every case; otherwise the places expected below would not hold.
        algebraSets();
        SetStatement st = operation(4, c.op, c.elst, c.first, c.second);
        st.startCoefficient = c.iscn;
        const Status s = run(st);
        ASSERT_FALSE(s.failed()) << s.str() << output();
        EXPECT_EQ(namesOf(4), c.expected);
        const auto n = static_cast<int32_t>(c.expected.size());
        // The new set takes the place of set 5, whose names and those of set 6 move up behind it.
        EXPECT_EQ(modelTables.pass.layout.zvinc5.elad(4), 10);
        // For the union of A and B, n is 5: the new names take places 10 to 14, D moves to 15, E
        // to 16 and 17, and the count of names in the store becomes 17.
        EXPECT_EQ(modelTables.pass.layout.zvinc5.elad(5), 10 + n);
        EXPECT_EQ(modelTables.pass.layout.zvinc5.elad(6), 11 + n);
        EXPECT_EQ(namesOf(5), Names{"d1"});
        EXPECT_EQ(namesOf(6), E);
        // The maximum drops from the declared 20 to the size found in the preliminary pass.
        EXPECT_EQ(modelTables.pass.layout.zvinc5.szub(4), n);
        EXPECT_EQ(modelTables.pass.yqtpei.TPSTEL, 12 + n);
        EXPECT_NE(output().find("Set 'NEW'"), std::string::npos);
        EXPECT_NE(output().find("[Set has size " + std::to_string(n) + ".]"), std::string::npos);
    }
}

TEST_F(SetExecutor, ComplementOfANonSubsetStopsAtTheEndOfTheSetsOwnRun)
{
    algebraSets();
    // A less B has the size 4 - 3 = 1, but two of A's names are not in B.
    EXPECT_EQ(run(operation(4, 'c', 'C', 1, 2)).trimmedStr(), "E--TYPE: 1  POSITION: 101");
    // The names left over are "serv" and "mining", one more than the size allows, and the second
    // would fall on the place of "d1". The names are read through elad, so this check holds
    // whether or not the later sets have already been moved.
    EXPECT_EQ(namesOf(5), Names{"d1"});
    EXPECT_EQ(namesOf(6), E);
}

TEST_F(SetExecutor, DisjointUnionRefusesTheFirstCommonElementOfTheSecondSet)
{
    algebraSets();
    SetStatement st = operation(4, 'u', 'U', 1, 2);
    // With 0 here the same union succeeds and keeps the common names once; with -112 a common
    // element is an error.
    st.startCoefficient = -112;
    // The element reported is "MANUF", the first name of B, in B's spelling, although "food" comes
    // first in A: the search goes through the second set.
    EXPECT_EQ(run(st).trimmedStr(), "E-Sets not disjoint");
    EXPECT_NE(output().find("Union is not disjoint since element \"MANUF\""), std::string::npos) << output();
    EXPECT_NE(output().find("is in both of the sets whose union is being formed."), std::string::npos);
}

TEST_F(SetExecutor, EqualityDropsTheBracketsOfIntertemporalNames)
{
    struct Case {
        Names from;
        Names expected;
    };
    // The brackets go from all the names or from none. In the second case "a" has no bracket, so
    // "b[1]" keeps its own as well.
    for (const Case& c : {Case{{"t[0]", "t[1]", "t[12]"}, {"t0", "t1", "t12"}}, Case{{"a", "b[1]"}, {"a", "b[1]"}}}) {
        useSets({{"T", static_cast<int32_t>(c.from.size()), c.from, 'i'}, {"NEW", -1, {}, 'n', 5}});
        preliminaryPass();
        ASSERT_FALSE(run(operation(2, '=', '=', 1, 0, 5)).failed()) << output();
        EXPECT_EQ(namesOf(2), c.expected);
        EXPECT_NE(output().find("[Converting intertemporal set to non-intertemporal]"), std::string::npos);
    }
}

TEST_F(SetExecutor, IntertemporalNamesFollowTheStemAndTheSize)
{
    struct Case {
        std::string stem;
        int32_t start, end;
        Names firstAndLast;  // empty: no names
        std::string status;
    };
    // Names hold 12 characters, and the results fit a width reckoned from the number of names, not
    // from the largest index. For 0..9999 there are 10000 names, five digits, and 6 + 5 + 2 = 13
    // is too wide, so the brackets are dropped. For 0..999999 the count has seven digits, and 6 +
    // 7 = 13 is too wide even without them. For 100000..100000 the count is 1, so the brackets
    // stay and the name is cut to "ssssss[10000".
    const std::vector<Case> cases{
        {"p", 0, 2, {"p[0]", "p[2]"}, ""},
        {"p", -1, 1, {"p[-1]", "p[1]"}, ""},
        {"ssssss", 0, 9998, {"ssssss[0]", "ssssss[9998]"}, ""},
        {"ssssss", 0, 9999, {"ssssss0", "ssssss9999"}, ""},
        {"ssssss", 0, 999999, {}, "E-ISTEM too long"},
        {"ssssss", 100000, 100000, {"ssssss[10000", "ssssss[10000"}, ""},
        {"ssssss", 100000, 100009, {}, "E-Duplicate names"},
        {"p", 5, 3, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem + " " + std::to_string(c.start) + ".." + std::to_string(c.end));
        useSets({{"T", -1, {}, 'i', 20}});
        // The sizes here run to thousands against a declared maximum of 20, which is accepted only
        // because this call leaves the limits off.
        preliminaryPass();
        const SetStatement st{.set = 1, .name = "T", .maxSize = 20, .type = 'i', .sizeStatus = 'e',
                              .elementStatus = 'i', .start = c.start, .end = c.end, .stem = c.stem};
        const Status s = run(st);
        EXPECT_EQ(s.trimmedStr(), c.status) << output();
        // After an error the names in the store are not a result, so only the status is checked.
        if (!c.status.empty()) continue;
        const Names names = namesOf(1);
        // An end below the start gives an empty set, not an error: for 5..3 the difference plus
        // one is -1, which counts as 0.
        EXPECT_EQ(static_cast<int32_t>(names.size()), std::max(c.end - c.start + 1, 0));
        // front and back are undefined on an empty vector, so the empty set must skip this check.
        if (!c.firstAndLast.empty()) {
            EXPECT_EQ((Names{names.front(), names.back()}), c.firstAndLast);
        }
        EXPECT_EQ(modelTables.pass.layout.zvinc5.stist(1), c.start);
    }
    // 100000 and 100001 both become "ssssss[10000" when cut to 12 characters, so the clash shows
    // at the first two elements.
    EXPECT_NE(output().find("Element numbers 1 and 2 are the same 'ssssss[10000' (ignoring case)."), std::string::npos);
}

TEST_F(SetExecutor, ProductNamesJoinShortenedPartsSecondSetOutermost)
{
    struct Case {
        std::string firstName;
        Names first;
        std::string secondName;
        Names second;
        Names expected;
    };
    // A joined name has 12 characters at most. "services" and "north" need 8 + 1 + 5 = 14, so
    // every name of COM is shortened behind the set's first letter and the element number, even
    // "food", which would have fitted: "C3serv_north" is 6 + 1 + 5 = 12. The name "c2" already
    // reads like its own prefix and appears once. A set whose names are short enough stays as it
    // is, like "ab" beside "S1abcdefg".
    const std::vector<Case> cases{
        {"COM", {"food", "manuf"}, "REG", {"north", "south"}, {"food_north", "manuf_north", "food_south", "manuf_south"}},
        {"COM", {"food", "c2", "services"}, "REG", {"north"}, {"C1food_north", "C2_north", "C3serv_north"}},
        {"LNG", {"longname1", "x"}, "RGN", {"regional1"}, {"L1long_R1reg", "L2x_R1reg"}},
        {"COM", {"ab"}, "SECOND", {"abcdefghijkl"}, {"ab_S1abcdefg"}},
        {"COM", {}, "REG", {"north"}, {}},
    };
    for (const Case& c : cases) {
        useSets({{c.firstName, static_cast<int32_t>(c.first.size()), c.first},
                 {c.secondName, static_cast<int32_t>(c.second.size()), c.second}, {"NEW", -1, {}, 'n', 20}});
        preliminaryPass();
        const Status s = run(operation(3, 'p', 'p', 1, 2));
        ASSERT_FALSE(s.failed()) << s.str() << output();
        // The first set varies fastest: all its elements are joined to "north" before any is
        // joined to "south".
        EXPECT_EQ(namesOf(3), c.expected);
    }
}

TEST_F(SetExecutor, RepeatedProductNameIsReportedWithTheLaterPair)
{
    // "a" and "A" differ only in case, so "a_x" and "A_x" are the same name. useSets stores the
    // operand without looking for duplicates, which lets the clash reach the product; the message
    // gives the pair that repeats, number 2 with number 1, not the one that came first.
    useSets({{"COM", 2, {"a", "A"}}, {"REG", 1, {"x"}}, {"NEW", -1, {}, 'n', 20}});
    preliminaryPass();
    EXPECT_EQ(run(operation(3, 'p', 'p', 1, 2)).trimmedStr(), "E-Product not set up");
    EXPECT_NE(output().find("Unable to allocate names for elements of Set product."), std::string::npos);
    EXPECT_NE(output().find("[Problem occurs with element \"A\" (number 2) of first"), std::string::npos) << output();
    EXPECT_NE(output().find("set, and element \"x\" (number 1) of second set.]"), std::string::npos);
}

TEST_F(SetExecutor, RankingByAVariableOrdersTheNamesByItsValues)
{
    Status s;
    zvinc1::allvc(modelTables, 1, s);
    modelTables.description.zvinc1.NUMVC = 1;
    // The variable's values start at place 2, so first, second and third have 3, 1 and 2. The 9 at
    // place 1 belongs to no element; reading from there would give 9, 3, 1 and a different order.
    modelTables.pass.layout.zvinc1.vcwkst(1) = 2;
    simres0::allsmr(modelTables.pass.coefficients.simres0, 4, s);
    ASSERT_FALSE(s.failed());
    const float values[] = {9.0f, 3.0f, 1.0f, 2.0f};
    for (int32_t k = 1; k <= 4; ++k) modelTables.pass.coefficients.simres0.simres(k) = values[k - 1];
    for (const auto& [direction, expected] : {std::pair<std::string, Names>{"u", {"second", "third", "first"}},
                                              std::pair<std::string, Names>{"d", {"first", "third", "second"}}}) {
        useSets({{"S", 3, {"first", "second", "third"}}, {"RANKED", -1, {}, 'n', 3}});
        preliminaryPass();
        SetStatement st = operation(2, 'r', 'R', 0, 0, 3);
        st.start = 1;
        st.end = -1;
        // For a ranking the stem field carries the direction: "u" puts the smallest value first,
        // "d" the largest.
        st.stem = direction;
        ASSERT_FALSE(run(st).failed()) << output();
        EXPECT_EQ(namesOf(2), expected);
    }
}

TEST_F(SetExecutor, RankingByAVariableWithoutSolutionValuesIsAnInternalError)
{
    Status s;
    zvinc1::allvc(modelTables, 1, s);
    modelTables.description.zvinc1.NUMVC = 1;
    // The variable has a place, but simres0::allsmr is not called here, so there are no values
    // behind it and the ranking must stop instead of reading.
    modelTables.pass.layout.zvinc1.vcwkst(1) = 1;
    useSets({{"S", 3, {"first", "second", "third"}}, {"RANKED", -1, {}, 'n', 3}});
    preliminaryPass();
    SetStatement st = operation(2, 'r', 'R', 0, 0, 3);
    st.start = 1;
    st.end = -1;
    st.stem = "u";
    EXPECT_EQ(run(st).trimmedStr(), "E-No solution values for ranked set");
}

TEST_F(SetExecutor, ConditionKeepsTheElementsWhoseWordIsOne)
{
    struct Case {
        std::vector<int32_t> words;
        Names expected;
        std::vector<int32_t> run;
    };
    // Only the word 1 selects an element; the 7 counts as not selected, just as 0 does. The
    // executor then overwrites the run with the positions of the chosen elements, filled up with
    // zeros: 1 0 1 1 7 becomes 1 3 4 0 0.
    for (const Case& c : {Case{{1, 0, 1, 1, 7}, {"a1", "a3", "a4"}, {1, 3, 4, 0, 0}},
                          Case{{0, 0, 0, 0, 0}, {}, {0, 0, 0, 0, 0}}}) {
        useSets({{"A", 5, {"a1", "a2", "a3", "a4", "a5"}}, {"NEW", -1, {}, 'n', 5}});
        useSubsets(1, 10);
        preliminaryPass();
        // The five words lie at places 3 to 7 of the pool, behind the two that NSSMP counts as in
        // use.
        modelTables.pass.layout.zvinc5.ssmpst(1) = 3;
        for (std::size_t k = 0; k < c.words.size(); ++k) modelTables.pass.coefficients.zvinc6.ssmp(3 + static_cast<int32_t>(k)) = c.words[k];
        // The words in use are counted in the records handed down, not in the run's own.
        RunRecords handed = runRecords;
        handed.yqtpsi.NSSMP = 2;
        const int32_t own = runRecords.yqtpsi.NSSMP;
        SetStatement st = operation(2, ' ', 'F', 1, 1, 5);
        st.condition = 1;
        ASSERT_FALSE(run(st, false, true, "yq", handed).failed()) << output();
        EXPECT_EQ(namesOf(2), c.expected);
        EXPECT_EQ(poolRun(3, 5), c.run);
        // The count grows by the elements kept, not by the length of the run: 2 + 3 = 5 in the
        // first case, and still 2 when nothing is selected.
        EXPECT_EQ(handed.yqtpsi.NSSMP, 2 + static_cast<int32_t>(c.expected.size()));
        EXPECT_EQ(runRecords.yqtpsi.NSSMP, own);
    }
}

TEST_F(SetExecutor, ConditionRunBeyondThePoolIsRefusedBeforeAnyWordChanges)
{
    useSets({{"A", 5, {"a1", "a2", "a3", "a4", "a5"}}, {"NEW", -1, {}, 'n', 5}});
    useSubsets(1, 10);
    preliminaryPass();
    modelTables.pass.layout.zvinc5.ssmpst(1) = 8;  // words 8..12 of a pool of 10
    for (int32_t k = 1; k <= 10; ++k) modelTables.pass.coefficients.zvinc6.ssmp(k) = 1;
    SetStatement st = operation(2, ' ', 'F', 1, 1, 5);
    st.condition = 1;
    EXPECT_EQ(run(st).trimmedStr(), "E-Damaged Auxiliary Statement file");
    // If the executor had begun to replace the words by positions, place 9 would hold 2 instead of
    // 1, so a run of ones shows that the bounds were checked first.
    EXPECT_EQ(poolRun(1, 10), std::vector<int32_t>(10, 1));
}

// Runs a statement that reads the names of set IND from header NAMS of a data file written for the
// purpose. SERTAB chooses the rules for the names: true for the FRIND style, false for the
// flexible one.
class HeaderNames : public SetExecutor {
protected:
    Status runWith(const Names& names, bool SERTAB, int32_t maxSize = 10, int32_t stringLength = 12)
    {
        DataArrays d;
        d.strings = {{"NAMS", names}};
        d.stringLength = stringLength;
        // Every call opens its data file as a new one, so a counter keeps the file names apart
        // within a test.
        writeDataFile("data" + std::to_string(++n_) + ".har", d);
        useFiles({{"DATA", "data" + std::to_string(n_) + ".har"}});
        useSets({{"IND", -1, {}, 'n', maxSize}});
        // The logical file is number 1 on every call while the actual file behind it changes. The
        // unit is closed and LFNORD cleared so that the next read opens the new file and does not
        // go on with the earlier one.
        unitio::close(files.RDUN, true);
        files.LFNORD = 0;
        const SetStatement st{.set = 1, .name = "IND", .maxSize = maxSize, .sizeStatus = 'e', .elementStatus = 'r',
                              .file = 1, .header = "NAMS"};
        return run(st, false, SERTAB);
    }
    int n_ = 0;
};

TEST_F(HeaderNames, FollowTheFrindRulesOrTheFlexibleStyle)
{
    preliminaryPass();
    struct Case {
        Names names;
        std::string frind, flexible, message;
    };
    const std::string illegal = "E-Illegal element name (FRIND style)";
    // The flexible style lifts only the rules about characters: the first letter, spaces and signs
    // such as "-". Duplicates and blank names are refused in both styles. The first case shows
    // that digits, "_" and "@" are legal in the FRIND style after the first letter.
    const std::vector<Case> cases{
        {{"food", "Ab_@9"}, "", "", ""},
        {{"1food"}, illegal, "", "Element number 1 \"1food\" does not begin with a letter."},
        {{"fo od"}, illegal, "", "Element number 1 \"fo od\" has a space in its name."},
        {{"ok", "Foo-d"}, illegal, "", "Element number 2 \"Foo-d\" contains character \"-\"."},
        {{"food", "FOOD"}, "E-Duplicate names", "E-Duplicate names",
         "Element numbers 1 and 2 are the same 'food' (ignoring case)."},
        {{"food", " "}, "E-One name blank", "E-One name blank", "Element name number 2 is all blanks."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.back());
        EXPECT_EQ(runWith(c.names, true).trimmedStr(), c.frind);
        EXPECT_EQ(runWith(c.names, false).trimmedStr(), c.flexible);
        if (c.frind.empty()) {
            // The store now holds the names of the second, flexible run, since runWith sets up the
            // tables afresh each time.
            EXPECT_EQ(namesOf(1), c.names);
        }
        EXPECT_NE(output().find(c.message), std::string::npos) << output();
        if (c.frind == illegal) {
            EXPECT_NE(output().find("   \"set elements read style = flexible ;\""), std::string::npos);
            EXPECT_NE(output().find("to your Command file (see section 4.6.9 of ZKD-2)."), std::string::npos);
        }
    }
}

TEST_F(HeaderNames, ShortNamesEndInBlanksAndCountsAreLimitedWithoutAPreliminaryPass)
{
    preliminaryPass();
    ASSERT_FALSE(runWith({"food", "manuf"}, true, 10, 8).failed()) << output();
    // The file's strings are 8 characters long and the store's 12, so the rest must be filled with
    // blanks and not keep what stood there before.
    EXPECT_EQ(modelTables.pass.layout.zvinc3.stel(modelTables.pass.layout.zvinc5.elad(1)).str(), "food        ");
    // Three names against a maximum of 2 pass here because the limits are off; the same data fails
    // below once preliminaryPass(true) turns them on.
    ASSERT_FALSE(runWith({"a", "b", "c"}, true, 2).failed());
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssz(1), 3);
    preliminaryPass(true);
    EXPECT_EQ(runWith({"a", "b", "c"}, true, 2).trimmedStr(), "E-Too many names");
    EXPECT_NE(output().find("At header 'NAMS' expected at most 2 names but found 3."), std::string::npos) << output();
}

TEST_F(SetExecutor, StatementsNotDueConsumeTheirRecords)
{
    useSets({{"A", -1, {}, 'i', 3}, {"B", -1, {}, 'i', 3}, {"C", -1, {}, 'i', 3}});
    for (int32_t k = 1; k <= 3; ++k) modelTables.pass.layout.zvinc5.stelst(k) = "u";  // names not kept in the store
    runRecords.yqprei.doPreliminary = 1;
    runRecords.yqprei.third = 1;  // the first pass after a completed preliminary pass
    modelTables.pass.yqtpei.preliminary = 1;
    const auto stem = [](int32_t set, char postsim) {
        return SetStatement{.set = set, .name = "S", .maxSize = 3, .type = 'i', .sizeStatus = 'e', .elementStatus = 'f',
                            .postsim = postsim};
    };
    // All three statements stand in one file and are read by successive calls, so a statement that
    // is not carried out must still be read to its end, or the next call would start in the middle
    // of it.
    const int32_t unit = statements([&](int32_t u) {
        auxfixture::writeSetStatement(u, stem(1, 'n'));
        auxfixture::writeSetStatement(u, stem(2, 'y'));
        auxfixture::writeSetStatement(u, stem(3, 'y'));
    });
    Status s;
    int32_t setNo = 0;
    // Neither of the first two calls is due: the ordinary statement was dealt with in the
    // preliminary pass, and the post-simulation one waits for its own pass. They must leave the
    // sizes at -1 and report no set.
    yqst(modelTables.description, modelTables.pass, "yq", unit, setNo, files, true, true, runRecords,
         YqincfRecord(), s);
    yqst(modelTables.description, modelTables.pass, "yq", unit, setNo, files, true, true, runRecords,
         YqincfRecord(), s);
    EXPECT_EQ(output().find("Set '"), std::string::npos);
    // With this flag set, and FSTPAS false, the post-simulation statement for set 3 is carried
    // out.
    runRecords.yqpostsim1.POSTSIMPASS2 = 1;
    yqst(modelTables.description, modelTables.pass, "yq", unit, setNo, files, false, true, runRecords,
         YqincfRecord(), s);
    ASSERT_FALSE(s.failed()) << s.str() << output();
    EXPECT_EQ(setNo, 3);
    EXPECT_EQ((std::vector<int32_t>{modelTables.pass.layout.zvinc5.ssz(1), modelTables.pass.layout.zvinc5.ssz(2), modelTables.pass.layout.zvinc5.ssz(3)}), (std::vector<int32_t>{-1, -1, 3}));
}

TEST_F(SetExecutor, SizeAboveTheMaximumFailsOnlyWithoutAPreliminaryPass)
{
    const auto years = [](int32_t end) {
        return SetStatement{.set = 1, .name = "YEAR", .maxSize = 3, .type = 'i', .sizeStatus = 'e', .elementStatus = 'i',
                            .start = 1, .end = end, .stem = "y"};
    };
    useSets({{"YEAR", 3, {"a", "b", "c"}, 'i'}});
    // The size is already known as 3 and the set has its places, so the new names replace a, b and
    // c where they stand.
    EXPECT_FALSE(run(years(3), true).failed()) << output();
    EXPECT_EQ(namesOf(1), (Names{"y[1]", "y[2]", "y[3]"}));
    useSets({{"YEAR", 3, {"a", "b", "c"}, 'i'}});
    EXPECT_EQ(run(years(4), true).trimmedStr(), "E-Unexpected set size");
    EXPECT_NE(output().find("Error in specifying size of set 'YEAR'."), std::string::npos);
    EXPECT_NE(output().find("Specified size 4 exceeds maximum size 3."), std::string::npos);
    useSets({{"YEAR", -1, {}, 'i', 3}});
    preliminaryPass();
    // In the preliminary pass the measured size 4 is accepted although the maximum is 3.
    EXPECT_FALSE(run(years(4)).failed());
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssz(1), 4);
    useSets({{"YEAR", -1, {}, 'i', 5}});
    // The pass flags are still those of the preliminary pass, which lifts the limit on sizes but
    // not the demand that the statement and the tables declare the same maximum.
    EXPECT_EQ(run(years(3)).trimmedStr(), "E-SZUB0 problem");
    EXPECT_NE(output().find("SZUB0=3, SZUB(SETNO)=5"), std::string::npos);
}

TEST_F(SetExecutor, InconsistentStoreLayoutIsReported)
{
    useSets({{"A", 1, {"a"}}, {"B", 1, {"b"}}, {"NEW", -1, {}, 'n', 2}});
    preliminaryPass();
    // A has one name at place 1, so B must start at 2. The statement uses only set 1, yet the
    // fault in set 2 is found: the whole layout is checked, not just the operands.
    modelTables.pass.layout.zvinc5.elad(2) = 5;
    EXPECT_EQ(run(operation(3, 'u', 'U', 1, 1, 2)).trimmedStr(), "E-ELAD,SSZ,STELST not consistent");
    EXPECT_NE(output().find("For set number 2, ELAD is 5 but it should be 2"), std::string::npos) << output();
}

TEST_F(SetExecutor, DamagedRecordFieldsAreRefusedBeforeUse)
{
    struct Case {
        std::string what;
        std::function<void(SetStatement&)> damage;
    };
    // There are six sets, numbered from 1, so 9, 0 and 7 are all out of range. algebraSets sets up
    // no coefficients, so coefficient number 4 refers to nothing.
    const std::vector<Case> cases{
        {"set number", [](SetStatement& s) { s.set = 9; }},
        {"first set", [](SetStatement& s) { s.first = 0; }},
        {"second set", [](SetStatement& s) { s.second = 7; }},
        {"SZUB0", [](SetStatement& s) { s.maxSize = -1; }},
        {"TYPE", [](SetStatement& s) { s.type = 'x'; }},
        {"operation", [](SetStatement& s) { s.operation = 'z'; }},
        {"post-simulation letter", [](SetStatement& s) { s.postsim = '?'; }},
        {"SZCN", [](SetStatement& s) { s.sizeCoefficient = 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        algebraSets();
        SetStatement st = operation(4, 'u', 'U', 1, 2);
        c.damage(st);
        EXPECT_EQ(run(st).trimmedStr(), "E-Damaged Auxiliary Statement file");
        EXPECT_NE(output().find("field " + c.what + " has the value"), std::string::npos) << output();
        // The file the record came from is named.
        EXPECT_NE(output().find(".bin' is damaged:"), std::string::npos) << output();
        // The size is still unknown, so the record was refused before it changed the set's entry.
        EXPECT_EQ(modelTables.pass.layout.zvinc5.ssz(4), -1);
    }
    algebraSets();
    SetStatement st = operation(4, 'u', 'U', 1, 9);
    // The same kind of damage is reported under the name of the file type that was being read.
    EXPECT_EQ(run(st, false, true, "zv").trimmedStr(), "E-Damaged EXS file");
    const int32_t unit = statements([](int32_t u) {
        auxfixture::writeKindRecord(u, "st");
        // The set number 4 is valid, but the record breaks off after three letters of the name. It
        // has to be refused for its length, before the fields that should follow are read.
        RecordWriter w;
        w.chars("    ").int32(4).chars("NEW");
        unitio::writeRecord(u, w.data().data(), w.size());
    });
    Status s;
    int32_t setNo = 0;
    yqst(modelTables.description, modelTables.pass, "yq", unit, setNo, files, false, true, runRecords,
         YqincfRecord(), s);
    EXPECT_EQ(s.trimmedStr(), "E-Damaged Auxiliary Statement file");
}

}  // namespace

namespace {

TEST_F(HeaderNames, AMissingOrWrongHeaderIsRefusedNamingItWithTheStoreUnchanged)
{
    preliminaryPass();
    // First the file has no header NAMS at all, then it has one that holds integers instead of
    // strings.
    for (const bool integers : {false, true}) {
        DataArrays d;
        if (integers) d.integers = {{"NAMS", 2, 1, {1, 2}}};
        else d.strings = {{"OTHR", {"a", "b"}}};
        writeDataFile("wrong.har", d);
        useFiles({{"DATA", "wrong.har"}});
        useSets({{"COM", 2, {"food", "manuf"}}, {"IND", -1, {}, 'n', 10}});
        unitio::close(files.RDUN, true);
        files.LFNORD = 0;
        // The output builds up over the loop, so only the text added by this run is searched;
        // otherwise the message of the first turn would satisfy the second.
        const std::string before = output();
        const SetStatement st{.set = 2, .name = "IND", .maxSize = 10, .sizeStatus = 'e', .elementStatus = 'r',
                              .file = 1, .header = "NAMS"};
        EXPECT_TRUE(run(st).failed());
        EXPECT_NE(output().substr(before.size()).find("NAMS"), std::string::npos) << output();
        EXPECT_EQ(namesOf(1), (Names{"food", "manuf"}));
    }
}

}  // namespace

namespace {

// An extra statement's set takes its size from the coefficient's place in coefficient
// memory, ordinary or post-simulation; a place outside it is an internal error.
TEST_F(SetExecutor, ExtraSetSizeComesFromTheCoefficientsPlaceInMemory)
{
    struct Case {
        char postsim;
        int32_t position;
        std::string status;
        int32_t size;
    };
    // The marker on the coefficient chooses the memory: 'n' at place 2 reads the 3 in icmem, 'y'
    // at place 1 reads the 5 in icmemps. Place 9 lies beyond the four words allocated, and the
    // size stays -1.
    for (const Case& c : {Case{'n', 2, "", 3}, Case{'y', 1, "", 5}, Case{'n', 9, "E-Unexpected CSWKST(SZCN)", -1}}) {
        useSets({{"SIZED", -1, {}, 'n', 10}});
        modelTables.pass.layout.zvinc5.stelst(1) = "u";  // no names in the store
        Status s;
        // These tables are emptied on every turn because the allocations below are made as first
        // ones, with "p", which useSets uses only for arrays that do not exist yet.
        modelTables.description.zvinc1 = {};
        modelTables.pass.layout.zvinc1 = {};
        modelTables.pass.closure = {};
        modelTables.pass.marks = {};
        zvinc1::allcs(modelTables, 1, s);
        ASSERT_EQ(modelTables.description.zvinc1.cspos.allocate({1}), 0);
        modelTables.description.zvinc1.NUMCS = 1;
        modelTables.description.zvinc1.cspos(1) = c.position;
        modelTables.description.zvinc1.cspostsim(1) = TextView(std::string(1, c.postsim));
        modelTables.pass.coefficients = {};
        zvinc4::allicm(modelTables.pass.coefficients.zvinc4, "p", 4, YqincfRecord(), s);
        psimmod2::allicmps(modelTables.pass.coefficients.psimmod2, "p", 4, YqincfRecord(), s);
        ASSERT_FALSE(s.failed()) << s.str();
        modelTables.pass.coefficients.zvinc4.icmem(2) = 3;
        modelTables.pass.coefficients.psimmod2.icmemps(1) = 5;
        preliminaryPass();
        // Size status 'c' takes the size from the value of a coefficient, here number 1, where the
        // other tests use 'e'.
        const SetStatement st{.set = 1, .name = "SIZED", .maxSize = 10, .sizeStatus = 'c', .sizeCoefficient = 1};
        EXPECT_EQ(run(st, false, true, "zv").trimmedStr(), c.status);
        EXPECT_EQ(modelTables.pass.layout.zvinc5.ssz(1), c.size);
    }
}

}  // namespace

}  // namespace setexec_test
