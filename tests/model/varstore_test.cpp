// The variable store and the packed solution vector: the arrays of the 354 condensed and
// backsolved variables, and the walk that moves them out of and into simres by direction.
#include <vector>

#include "generated/stores/varnames.h"
#include "model/store_fixture.h"

namespace varstore_test {

namespace {

// Gives each test a filled solution vector and an allocated store whose arrays are still zero.
// Because place p of simres holds p, a value found in an array tells which place it was copied
// from, and a zero tells that nothing was copied.
class VariableTest : public StoreTest {
protected:
    // The number of values in all stored variables together, which is also the length the packed
    // vector needs; the first test checks the two against each other.
    static constexpr int32_t kSolution = 72518;

    // The whole model, its variable store allocated, simres(p) = p.
    void SetUp() override
    {
        StoreTest::SetUp();
        describeModel(5);
        Status s;
        vask_v3::ssalvc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), s);
        ASSERT_FALSE(s.failed());
        simres.resize(kSolution);
        // A float holds whole numbers exactly up to 16777216, so the places up to 72518 can be
        // compared for equality.
        for (int32_t p = 1; p <= kSolution; ++p) simres[static_cast<std::size_t>(p - 1)] = static_cast<float>(p);
    }

    // Runs ssvfts over the variables 1 to numvc. 'f' fills the condensed variables from the
    // vector, 'F' fills the backsolved ones as well, and 't' writes the backsolved ones back to
    // the vector.
    void walk(TextView fromto, Status& s, int32_t numvc = vask_v1::kVariables)
    {
        vask_v0::ssvfts(modelTables.description.zvinc1, modelTables.pass.layout, fromto, numvc, statuses(),
                        kSolution, vecView(simres.data(), kSolution), s);
    }

    // The place in simres of each stored variable's first component, the runs packed in order.
    static std::vector<int32_t> starts()
    {
        // Works out the expected places from the variable table, independently of the walk under
        // test. The result is indexed by variable number, places count from 1, and an absent
        // variable keeps 0. Variable 2 starts at 1 with 1617 values, so 11 starts at 1618; with
        // its 231 values 12 starts at 1849.
        std::vector<int32_t> first(vask_v1::kVariables + 1, 0);
        int32_t next = 1;
        for (int32_t v = 1; v <= vask_v1::kVariables; ++v) {
            const auto& entry = vask_v1::kVariableTable[v];
            if (entry.type == stores::Element::absent) continue;
            first[static_cast<std::size_t>(v)] = next;
            next += static_cast<int32_t>(entry.shape.values());
        }
        return first;
    }

    static const stores::StoreArray<float>& array(int32_t v) { return vask_v1::arrays[static_cast<std::size_t>(v)]; }

    std::vector<float> simres;
};

// Sums the sizes of all arrays; those not allocated add 0, which makes an emptied store
// recognizable by the sum alone.
int64_t variableValues()
{
    int64_t n = 0;
    for (const auto& a : vask_v1::arrays) n += a.size();
    return n;
}

TEST_F(VariableTest, AllocatesAnArrayForEachStoredVariable)
{
    EXPECT_EQ(variableValues(), kSolution);
    int32_t arrays = 0;
    for (const auto& a : vask_v1::arrays) arrays += a.allocated();
    EXPECT_EQ(arrays, 354);
    // These numbers are within the table but have no array, so code that goes through the numbers
    // must check for that before it touches a value.
    for (int32_t v : {1, 3, 10, 14, 68, 111, 116}) EXPECT_FALSE(array(v).allocated()) << v;
    EXPECT_EQ(vask_v1::V00404.size(), 33);
    EXPECT_EQ(vask_v1::V00026.extent(1), 7);
    EXPECT_EQ(vask_v1::V00026.extent(2), 33);
    EXPECT_EQ(vask_v1::kVariableTable[26].shape.rank, 3);
    EXPECT_EQ(&vask_v1::V00002, &vask_v1::arrays[2]);
}

TEST_F(VariableTest, AllocatingAgainKeepsValuesAndReleaseEmptiesTheStore)
{
    // The warning has to outlast two allocations and two releases, none of which may clear or
    // replace it.
    Status s("W-kept");
    vask_v1::V00404.flat(33) = 1.75f;
    vask_v3::ssalvc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), s);
    EXPECT_EQ(vask_v1::V00404.flat(33), 1.75f);
    vask_v4::ssdavc(s);
    EXPECT_EQ(variableValues(), 0);
    // The store is empty already; a second release must be harmless and leave it fit for a new
    // allocation.
    vask_v4::ssdavc(s);
    vask_v3::ssalvc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), s);
    EXPECT_EQ(variableValues(), kSolution);
    EXPECT_EQ(s.trimmedStr(), "W-kept");
}

TEST_F(VariableTest, WalkRefusesAnUnknownDirectionBeforeAnything)
{
    // Direction letters are told apart by case: 't' is known but 'T' is not, and 'b' is a status,
    // not a direction. With numvc at 0 there is no variable to visit, so the refusal must come
    // from a check ahead of the loop.
    for (TextView fromto : {TextView("T"), TextView("b"), TextView(" ")}) {
        Status s;
        walk(fromto, s, 0);
        EXPECT_EQ(s.trimmedStr(), "E-Unexpected FROMTO");
    }
    EXPECT_NE(terminal.text().find("internal program error"), std::string::npos);
    EXPECT_NE(terminal.text().find("(ERROR RETURN FROM ROUTINE: SSVFTS)\n   (E-Unexpected FROMTO)"),
              std::string::npos);
    EXPECT_EQ(vask_v1::V00011.flat(1), 0.0f);
}

TEST_F(VariableTest, FromTheVectorFillsTheCondensedVariablesFromTheirRuns)
{
    Status s;
    walk("f", s);
    ASSERT_FALSE(s.failed()) << s.str();
    // Variable 2 (backsolved) holds 1..1617 of simres, so 11 starts at 1618 and 12 at 1849.
    EXPECT_EQ(vask_v1::V00011.flat(1), 1618.0f);
    EXPECT_EQ(vask_v1::V00011.flat(231), 1848.0f);
    EXPECT_EQ(vask_v1::V00012.flat(1), 1849.0f);
    EXPECT_EQ(vask_v1::V00404.flat(33), 72518.0f);
    // The backsolved variables are passed over by 'f', yet their runs still take up places in the
    // vector. If the walk did not step over them, 11 would start at 1 instead of 1618.
    for (int32_t v : {2, 26, 31, 38}) EXPECT_EQ(array(v).flat(1), 0.0f) << v;
    const std::vector<int32_t> first = starts();
    // Goes through every other stored variable value by value. The p-th value of a variable comes
    // from place first + p - 1: for variable 11 and p = 231 that is 1618 + 230 = 1848.
    for (int32_t v = 1; v <= vask_v1::kVariables; ++v) {
        if (!array(v).allocated() || vask_v1::kBacksolved.has(v)) continue;
        for (int64_t p = 1; p <= array(v).size(); ++p) {
            ASSERT_EQ(array(v).flat(p), static_cast<float>(first[static_cast<std::size_t>(v)] + p - 1)) << v;
        }
    }
}

TEST_F(VariableTest, AllFromTheVectorFillsTheBacksolvedVariablesToo)
{
    Status s;
    walk("F", s);
    ASSERT_FALSE(s.failed());
    EXPECT_EQ(vask_v1::V00002.flat(1617), 1617.0f);
    EXPECT_EQ(vask_v1::V00011.flat(1), 1618.0f);
    const std::vector<int32_t> first = starts();
    // The first and last values pin down both ends of a run, so a run that is shifted or cut short
    // fails here.
    for (int32_t v : {26, 31, 38}) {
        EXPECT_EQ(array(v).flat(1), static_cast<float>(first[static_cast<std::size_t>(v)])) << v;
        EXPECT_EQ(array(v).flat(array(v).size()),
                  static_cast<float>(first[static_cast<std::size_t>(v)] + array(v).size() - 1))
            << v;
    }
}

TEST_F(VariableTest, ToTheVectorWritesOnlyTheBacksolvedRuns)
{
    Status s;
    walk("F", s);  // every array from its run
    const std::vector<float> packed = simres;
    // With the vector cleared, any value that is not zero must have been written by the next walk.
    // The packed values run from 1 upwards, so none of them can be confused with the zeros.
    std::fill(simres.begin(), simres.end(), 0.0f);
    walk("t", s);
    ASSERT_FALSE(s.failed());
    const std::vector<int32_t> first = starts();
    // Marks the places that belong to the four backsolved variables. Place 0 is unused, so that
    // the index is the place as starts() counts it.
    std::vector<bool> backsolvedPlace(kSolution + 1, false);
    for (int32_t v : {2, 26, 31, 38}) {
        for (int64_t p = 0; p < array(v).size(); ++p) backsolvedPlace[first[static_cast<std::size_t>(v)] + p] = true;
    }
    // Checks the whole vector, so a write outside the four runs is caught as surely as a value
    // missing inside them.
    for (int32_t p = 1; p <= kSolution; ++p) {
        const auto i = static_cast<std::size_t>(p - 1);
        ASSERT_EQ(simres[i], backsolvedPlace[static_cast<std::size_t>(p)] ? packed[i] : 0.0f) << p;
    }
}

TEST_F(VariableTest, VariablesOfOtherStatusesTakeNoPlace)
{
    // Variables 11 and 12 now have statuses that are neither condensed nor backsolved. Unlike a
    // backsolved variable they take no places at all, and 13 moves up to 1618, where 11 used to
    // start.
    modelTables.description.zvinc1.vcstat(11) = "s";
    modelTables.description.zvinc1.vcstat(12) = "o";
    Status s;
    walk("f", s);
    ASSERT_FALSE(s.failed());
    EXPECT_EQ(vask_v1::V00011.flat(1), 0.0f);
    EXPECT_EQ(vask_v1::V00013.flat(1), 1618.0f);
    // 'B' is backsolved as 'b' is: its run is skipped by 'f'.
    modelTables.description.zvinc1.vcstat(13) = "B";
    modelTables.description.zvinc1.vcstat(15) = "c";
    // The first walk left 1618 here. It has to be cleared, or the check below could not tell a
    // skipped variable from one copied again.
    vask_v1::V00013.flat(1) = 0.0f;
    walk("f", s);
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(vask_v1::V00013.flat(1), 0.0f);
    // The run of variable 13 is passed over but still counted: its 33 values take 1618 to 1650,
    // and 15 starts at 1651.
    EXPECT_EQ(vask_v1::V00015.flat(1), 1618.0f + 33.0f);
}

TEST_F(VariableTest, NumbersWithoutAnArrayAreRefused)
{
    std::vector<float> vector(10, 4.0f);
    // ssstv1 copies from the vector into a variable's array and refuses 1, which has no array, and
    // 405, which is beyond the table. ssvts1 copies the other way and serves backsolved variables
    // only, so it refuses 11 although that one has an array.
    const struct {
        void (*copy)(int32_t, int32_t, int32_t, VecView<float>, Status&);
        int32_t vcno;
        const char* trace;
    } cases[] = {{vask_v6::ssstv1, 1, "SSSTV1"},
                 {vask_v6::ssstv1, 405, "SSSTV1"},
                 {vask_v5::ssvts1, 11, "SSVTS1"},
                 {vask_v5::ssvts1, 0, "SSVTS1"}};
    for (const auto& c : cases) {
        Status s;
        c.copy(c.vcno, 1, 10, vecView(vector.data(), 10), s);
        EXPECT_EQ(s.trimmedStr(), "E-Unexpected VCNO") << c.vcno;
        const std::string trace = std::string("(ERROR RETURN FROM ROUTINE: ") + c.trace + ")\n   (E-Unexpected VCNO)";
        EXPECT_NE(terminal.text().find(trace), std::string::npos);
    }
    // The vector must be untouched: the number is checked before any value moves.
    EXPECT_EQ(vector, std::vector<float>(10, 4.0f));
    EXPECT_EQ(terminal.text().find("internal program error"), std::string::npos);
}

TEST_F(VariableTest, WalkPassesOnAVariableTheStoreDoesNotHold)
{
    modelTables.description.zvinc1.vcstat(11) = "b";  // backsolved, but the store copies back only 2, 26, 31 and 38
    Status s;
    walk("t", s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected VCNO");
    const std::string out = terminal.text();
    // The second search starts where the first trace was found, which checks the order too: the
    // copying routine reports first, then the walk that called it. The walk must hand the failure
    // on and not go on with the next variable.
    const auto first = out.find("(ERROR RETURN FROM ROUTINE: SSVTS1)");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: SSVFTS)", first), std::string::npos);
    // Variable 2 came before it and was copied.
    EXPECT_EQ(simres[0], vask_v1::V00002.flat(1));
}

TEST_F(VariableTest, SetOfAnotherSizeIsRefusedBeforeAnyCopy)
{
    // ssz counts sets from 1 here, while sizes[3] further down is the same set 4 counted from 0.
    modelTables.pass.layout.zvinc5.ssz(4) = 8;  // set 4, extent 7
    modelTables.pass.layout.zvinc5.stnm(4) = "IND";
    Status s;
    walk("f", s);
    EXPECT_EQ(s.trimmedStr(), "E-Set size differs from the program's arrays");
    EXPECT_NE(terminal.text().find("Set IND has 8 elements in this run"), std::string::npos);
    EXPECT_EQ(vask_v1::V00011.flat(1), 0.0f);
    // Emptied so that the allocation below starts without arrays and has to compare the sizes
    // itself.
    vask_v4::ssdavc(s);
    Status t;
    std::vector<int32_t> sizes = ssz;
    sizes[3] = 8;
    vask_v3::ssalvc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), vecView(sizes.data(), kSets), t);
    EXPECT_EQ(t.trimmedStr(), "E-Set size differs from the program's arrays");
    EXPECT_NE(terminal.text().find("(ERROR RETURN FROM ROUTINE: SSALVC)"), std::string::npos);
}

TEST_F(VariableTest, RunBeyondTheDeclaredVectorIsRefused)
{
    Status s;
    // The length passed is 72517, one less than the vector really has. The run of variable 404
    // takes places 72486 to 72518, so the last place is beyond the declared length, and it is that
    // length which counts, not the size of the vector.
    vask_v0::ssvfts(modelTables.description.zvinc1, modelTables.pass.layout, "F", vask_v1::kVariables,
                    statuses(), kSolution - 1, vecView(simres.data(), kSolution), s);
    EXPECT_EQ(s.trimmedStr(), "E-Parameter value problem");
    EXPECT_NE(terminal.text().find("(Parameter problem with 'DSMRES'.)"), std::string::npos);
    Status t;
    // Places in the vector start at 1, so a start of 0 is refused even though the run would end
    // well within the length.
    vask_v6::ssstv1(404, 0, kSolution, vecView(simres.data(), kSolution), t);
    EXPECT_EQ(t.trimmedStr(), "E-Parameter value problem");
}

}  // namespace

}  // namespace varstore_test
