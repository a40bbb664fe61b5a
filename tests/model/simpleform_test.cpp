// Submatrices of simple form against an evaluator written here from the description's
// definition (it shares no code with the program), and damaged descriptions.
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/runfiles.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "model/executors/executors.h"
#include "support/recordbytes.h"
#include "support/support.h"
#include "support/terminal_capture.h"

namespace simpleform_test {

namespace {

// One description as the translator writes it.
struct Description {
    char sign = '+';
    std::string form = "cf";
    std::string constant;
    int N1 = 0, N2 = 0;
    std::vector<int> sets;  // N1 row sets, then N2 inner sets
    std::vector<int> varMap, varSets, coefMap;
    // With -1 the record carries N1 + N2. Any other value is written in its place, so that a case
    // can make the stated total disagree with the two counts.
    int nallOverride = -1;
    std::string kind = "sf";
};

using testing_support::frame;
using testing_support::putInt;
using testing_support::putText;

// Writes two framed records: a short one with the kind, then one with the whole description. The
// order of the puts is the layout yqcsm2 reads, so a field added, dropped or moved here shifts
// everything after it in the second record.
void writeDescription(std::vector<unsigned char>& file, const Description& d)
{
    std::vector<unsigned char> kind, r;
    putText(kind, "ssss", 4);
    putText(kind, d.kind, 2);
    frame(file, kind);
    putText(r, "tagg", 4);
    putText(r, std::string(1, d.sign), 1);
    putText(r, d.form, 2);
    putInt(r, static_cast<int32_t>(d.constant.size()));
    putText(r, d.constant, 20);
    putText(r, "", 20);
    putInt(r, d.N1);
    putInt(r, d.N2);
    // The sum is formed only when there is no override. The wrap-round case sets N1 to INT32_MAX
    // and N2 to 1, and adding those here would overflow a signed int.
    putInt(r, d.nallOverride != -1 ? d.nallOverride : d.N1 + d.N2);
    for (int s : d.sets) putInt(r, s);
    putInt(r, 3);
    putText(r, "xvar", 15);
    putInt(r, static_cast<int32_t>(d.varMap.size()));
    for (int m : d.varMap) putInt(r, m);
    // The sets of the variable's arguments have no count of their own in the record. They follow
    // the count written for varMap, so varSets must be as long as varMap or the reader loses its
    // place.
    for (int s : d.varSets) putInt(r, s);
    putInt(r, static_cast<int32_t>(d.coefMap.size()));
    for (int m : d.coefMap) putInt(r, m);
    for (std::size_t k = 0; k < d.coefMap.size(); ++k) putInt(r, 1);
    frame(file, r);
}

struct Entry {
    float value;
    int32_t row, column;
    // Values are compared exactly, with no tolerance. This works because expected computes in
    // double and narrows to float only when it stores the entry. A kept zero whose sign was turned
    // to minus still equals a plain zero.
    bool operator==(const Entry& o) const { return value == o.value && row == o.row && column == o.column; }
};

// Set numbers start at 1, so a lookup is kSizes[set - 1]. Set 3 is empty, and a loop over it gives
// no entries at all.
const std::vector<int32_t> kSizes{2, 3, 0, 1, 4};  // set sizes of sets 1..5
// Both are offsets in front of the submatrix: its first row is 11 and its first column 101.
constexpr int kRowbf = 10, kColbf = 100;

// The entries a description stands for, from its definition: row indices are loop indices
// 1..N1, inner ones 5..4+N2, index 1 outermost; rows count combinations of indices 1..4.
std::vector<Entry> expected(const Description& d, const std::vector<float>& coef, const std::array<int, 7>& coefExt,
                            bool keepZeros)
{
    // Slot 0 is unused, 1 to 4 are row loops and 5 to 8 inner loops. Loops the description lacks
    // keep extent 1 and run once, so the recursion has the same depth for every description, and
    // one with no row sets still gets one row.
    std::array<int, 9> ext;
    ext.fill(1);
    for (int k = 0; k < d.N1; ++k) ext[k + 1] = kSizes[d.sets[k] - 1];
    for (int k = 0; k < d.N2; ++k) ext[k + 5] = kSizes[d.sets[d.N1 + k] - 1];
    // The constant is parsed only for the constant form. In the "cf" form the text is empty, and
    // std::stod throws on an empty string.
    double constant = d.form == "cf" ? 0.0 : std::stod(d.constant);
    std::vector<Entry> out;
    std::array<int, 9> i{};
    int row = 0;
    // A positive map value names the loop whose current index is the argument. A negative one
    // fixes the argument at that element, so -2 stands for element 2. The loop indices are
    // captured by reference and read afresh for each entry.
    const auto arg = [&](int m) { return m > 0 ? i[m] : -m; };
    std::function<void(int)> loop = [&](int level) {
        if (level == 9) {
            double v = constant;
            if (d.form == "cf") {
                // The first subscript varies fastest, and arguments the map lacks count as 1. With
                // coefMap {1, -2, 5}, extents of 4, loop 1 at 3 and loop 5 at 1, the position is 2
                // + 1*4 + 0*16 = 6, counted from zero.
                long pos = 0, stride = 1;
                for (std::size_t k = 0; k < 7; ++k) {
                    const int sub = k < d.coefMap.size() ? arg(d.coefMap[k]) : 1;
                    pos += (sub - 1) * stride;
                    stride *= coefExt[k];
                }
                v = coef[static_cast<std::size_t>(pos)];
            }
            if (d.sign == '-') v = -v;
            // A zero dropped here leaves its row and column numbers unused; later entries are not
            // moved up to fill them.
            if (v == 0.0 && !keepZeros) return;
            // The column is found like the coefficient position, but the strides are the sizes of
            // the variable's own argument sets. With varMap {5, 1} over sets 2 and 1, loop 5 at 1
            // and loop 1 at 2 give 0 + 1*3, which is column 104 once the offset and the 1 are
            // added.
            long col = 0, stride = 1;
            for (std::size_t k = 0; k < d.varMap.size(); ++k) {
                col += (arg(d.varMap[k]) - 1) * stride;
                stride *= kSizes[d.varSets[k] - 1];
            }
            out.push_back({static_cast<float>(v), kRowbf + row, kColbf + static_cast<int>(col) + 1});
            return;
        }
        for (i[level] = 1; i[level] <= ext[level]; ++i[level]) {
            // Rows are counted when the last row loop steps, before anything is placed. A row
            // whose entries are all zero, or whose inner set is empty, therefore still takes its
            // number.
            if (level == 4) ++row;
            loop(level + 1);
        }
    };
    loop(1);
    return out;
}

struct SimpleFormFixture {
    testing_support::TempDir dir;
    int32_t unit = 73;
    // The store has room for the random cases: a description has at most six loops over sets of at
    // most 4 elements, so 4^6 = 4096 entries, and the five descriptions of a round give at most
    // 20480.
    std::vector<float> eqcoef = std::vector<float>(40000), xshock = std::vector<float>(300, 1.0f);
    std::vector<int32_t> eqrow = std::vector<int32_t>(40000), eqcol = std::vector<int32_t>(40000);
    std::vector<int32_t> lhsmap = std::vector<int32_t>(300, 1);
    TextArray shenv{1, 300};
    std::vector<float> cumcol = std::vector<float>(200), mstsol = std::vector<float>(200);
    int32_t TOTNZ = 0, ewkCount = 0;
    // This is the room yqcsm2 is told of, not the length of the arrays, which stay at 40000. A
    // test lowers it to make entries spill over.
    int32_t capacity = 40000;
    bool notSplit = true, STRHS = false;
    int32_t ewkUnit = 74;
    E2wkRecord e2wk;  // the E2K work file and the entries waiting beyond the store

    // The run-wide records zkrun and zkruni are reset first so that nothing carries over from an
    // earlier test. All the descriptions go into one file, opened once, so successive calls read
    // them in the order given.
    explicit SimpleFormFixture(const std::vector<Description>& descriptions)
    {
        zkrun.reset();
        zkruni.reset();
        std::vector<unsigned char> bytes;
        for (const Description& d : descriptions) writeDescription(bytes, d);
        testing_support::writeBytes(dir.file("run.axs"), bytes);
        unitio::OpenOptions o;
        o.form = unitio::Form::Unformatted;
        EXPECT_EQ(unitio::open(unit, dir.file("run.axs"), o), unitio::kOk);
        for (int k = 1; k <= 300; ++k) shenv(k) = "n";
        // The same options are used again, so both work files are unformatted as well; only the
        // disposition changes, because these files do not exist yet.
        o.disposition = unitio::Disposition::New;
        e2wk.unit = 75;
        EXPECT_EQ(unitio::open(e2wk.unit, dir.file("w.e2k"), o), unitio::kOk);
        EXPECT_EQ(unitio::open(ewkUnit, dir.file("w.ewk"), o), unitio::kOk);
    }
    ~SimpleFormFixture()
    {
        unitio::close(unit, true);
        unitio::close(e2wk.unit, true);
        unitio::close(ewkUnit, true);
    }
    // The number of 20-byte entry records in a work file.
    std::size_t records(int32_t u, const char* name)
    {
        // The unit is closed before its file is measured, so a test must count the records after
        // its last call that could write to that unit.
        unitio::close(u, true);
        return testing_support::readBytes(dir.file(name)).size() / 20;
    }

    // Runs yqcsm2 on the next description in the file, with views onto the fixture's arrays, so
    // results are found in the members afterwards. Turning equations off and passing 'n' for smnd
    // both reach yqcsm2 as the same false flag.
    Status call(std::vector<float>& coef, const std::array<int, 7>& ext, bool keepZeros, bool equations = true,
                char smnd = 'y')
    {
        Status s;
        // A copy is handed over, so nothing done through the view can reach the sizes that
        // expected uses.
        std::vector<int32_t> sizes = kSizes;
        const LhsSide side{.rowbf = kRowbf,
                           .colbf = kColbf,
                           .keepZeros = keepZeros,
                           .capacity = capacity,
                           .eqcoef = vecView(eqcoef.data(), 40000),
                           .eqrow = vecView(eqrow.data(), 40000),
                           .eqcol = vecView(eqcol.data(), 40000),
                           .split = !notSplit,
                           .columns = 300,
                           .xshock = vecView(xshock.data(), 300),
                           .xshoc2 = vecView(xshock.data(), 300),
                           .xshoc3 = vecView(xshock.data(), 300),
                           .lhsmap = vecView(lhsmap.data(), 300),
                           .shenv = shenv,
                           .cumcol = ArrayView<float, 2>(cumcol.data(), {1, 0}, {200, 1}),
                           .mstsol = ArrayView<float, 3>(mstsol.data(), {1, 0, 1}, {200, 1, 1}),
                           .pass = 1,
                           .solutions = 1,
                           .ewkUnit = ewkUnit,
                           .STRHS = STRHS,
                           .S = 0,
                           .e2wk = e2wk};
        yqcsm2(unit, vecView(sizes.data(), 5), equations && smnd != 'n', 0, false,
               TermCoefficient{vecView(coef.data(), static_cast<int64_t>(coef.size())),
                               Dims7{ext[0], ext[1], ext[2], ext[3], ext[4], ext[5], ext[6]}},
               side, TOTNZ, ewkCount, s);
        return s;
    }
    // Pass the value TOTNZ had before a call to get just that call's entries. TOTNZ also counts
    // entries that did not fit, so the result means something only while it stays within capacity.
    std::vector<Entry> stored(int32_t from) const
    {
        std::vector<Entry> out;
        for (int32_t k = from; k < TOTNZ; ++k) out.push_back({eqcoef[k], eqrow[k], eqcol[k]});
        return out;
    }
};

// Draws a valid description: up to three row loops and three inner ones, any of them possibly over
// the empty set. Loops may be repeated among the arguments or left out of them, so diagonals and
// several entries on one position occur too.
Description randomDescription(std::mt19937& rng)
{
    // Both bounds are included. The C++ standard does not fix how uniform_int_distribution turns
    // generator output into numbers, so one seed may give other cases with another standard
    // library.
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Description d;
    d.sign = pick(0, 1) ? '+' : '-';
    d.N1 = pick(0, 3);
    d.N2 = pick(0, 3);
    for (int k = 0; k < d.N1 + d.N2; ++k) d.sets.push_back(pick(1, 5));
    // Turns the place of a loop in the sets list into its index number, as inner loops start at 5
    // however few row loops there are. With N1 = 2, place 3 becomes 5.
    const auto loopOf = [&](int p) { return p <= d.N1 ? p : 4 + p - d.N1; };
    const auto mapOne = [&](std::vector<int>& map, std::vector<int>* sets) {
        // an argument follows a loop over the same set, or is fixed at an element of a nonempty set
        const int nall = d.N1 + d.N2;
        // With at least one loop, three arguments in four follow a loop. Without loops every
        // argument has to be fixed.
        if (nall > 0 && pick(0, 3) > 0) {
            const int p = pick(1, nall);
            map.push_back(loopOf(p));
            if (sets) sets->push_back(d.sets[p - 1]);
            return d.sets[p - 1];
        }
        const int set = pick(0, 1) ? 2 : 5;
        map.push_back(-pick(1, kSizes[set - 1]));
        if (sets) sets->push_back(set);
        return set;
    };
    const int vcnind = pick(0, 7);
    for (int k = 0; k < vcnind; ++k) mapOne(d.varMap, &d.varSets);
    if (pick(0, 2) == 0) {
        d.form = "c ";
        d.constant = pick(0, 1) ? "1" : "2.5";
    } else {
        // Three arguments match the three extents of 4 in kCoefficientExtents. No set has more
        // than 4 elements, so the position stays inside the 64 values. The null pointer is passed
        // because a coefficient's argument sets are not part of the record.
        for (int k = 0; k < 3; ++k) mapOne(d.coefMap, nullptr);
    }
    return d;
}

// A coefficient over three arguments of extent 4 each (covering every set), some elements zero.
constexpr std::array<int, 7> kCoefficientExtents{4, 4, 4, 1, 1, 1, 1};
std::vector<float> coefficientWithZeros()
{
    std::vector<float> coef(64);
    // Every fifth value is zero, 13 of the 64, so that dropping and keeping zeros give different
    // results. The rest run from negative to positive: element 19 is about -0.1 and element 21
    // about 0.1.
    for (std::size_t k = 0; k < coef.size(); ++k) coef[k] = k % 5 == 0 ? 0.0f : 0.1f * static_cast<float>(k) - 2.0f;
    return coef;
}

TEST(SimpleForm, AgreesWithTheEvaluatorOnRandomDescriptions)
{
    std::mt19937 rng(20261212);
    for (int round = 0; round < 40; ++round) {
        std::vector<Description> ds;
        for (int k = 0; k < 5; ++k) ds.push_back(randomDescription(rng));
        const std::array<int, 7> ext = kCoefficientExtents;
        std::vector<float> coef = coefficientWithZeros();
        SimpleFormFixture f(ds);
        for (const Description& d : ds) {
            const bool keep = rng() % 2 == 0;
            // TOTNZ runs on over the five terms, so each comparison starts from where the previous
            // term ended. The order of the entries is compared as well as their values.
            const int32_t before = f.TOTNZ;
            const Status s = f.call(coef, ext, keep);
            ASSERT_FALSE(s.failed()) << s.str();
            EXPECT_EQ(f.stored(before), expected(d, coef, ext, keep)) << "round " << round;
        }
    }
}

TEST(SimpleForm, ReadsBothRecordsButAddsNothingWhenEquationsAreOffOrTheVariableIsNot)
{
    Description d;
    d.form = "c ";
    d.sign = '-';
    d.constant = "1";
    d.N1 = 1;
    d.sets = {2};
    d.varMap = {1};
    d.varSets = {2};
    std::vector<float> none(1);
    // Three copies of one description: if either of the first two calls left part of its records
    // unread, the third would start in the wrong place and its three entries would not come out.
    SimpleFormFixture f({d, d, d});
    EXPECT_FALSE(f.call(none, {1, 1, 1, 1, 1, 1, 1}, false, false).failed());
    EXPECT_FALSE(f.call(none, {1, 1, 1, 1, 1, 1, 1}, false, true, 'n').failed());
    EXPECT_EQ(f.TOTNZ, 0);
    EXPECT_FALSE(f.call(none, {1, 1, 1, 1, 1, 1, 1}, false).failed());
    EXPECT_EQ(f.stored(0), (std::vector<Entry>{{-1.0f, 11, 101}, {-1.0f, 12, 102}, {-1.0f, 13, 103}}));
}

TEST(SimpleForm, RefusesDamagedDescriptionsBeforePlacingAnything)
{
    Description good;
    good.N1 = 1;
    good.sets = {2};
    good.varMap = {1};
    good.varSets = {2};
    good.coefMap = {1};
    const auto with = [&](auto change) {
        Description d = good;
        change(d);
        return d;
    };
    // Each case spoils one aspect of the valid description. With N1 = -1 and N2 = 2 the total
    // still agrees, so the negative count itself has to be caught. Set 6 is past the five sets,
    // map value 9 past loop 8, and 0 is neither a loop nor an element. Element 4 is past set 2,
    // which has 3, and element 5 past the coefficient's extent of 4.
    const struct {
        Description d;
        const char* status;
    } cases[] = {
        {with([](Description& d) { d.kind = "xx"; }), "E-Expected SF"},
        {with([](Description& d) { d.nallOverride = 2; }), "E-NALL problem"},
        // counts whose sum wraps round to NALL in 32 bits
        {with([](Description& d) { d.N1 = INT32_MAX; d.N2 = 1; d.nallOverride = INT32_MIN; }), "E-NALL problem"},
        {with([](Description& d) { d.N2 = 8; d.sets = {2, 1, 1, 1, 1, 1, 1, 1, 1}; }), "E-MMALL too small"},
        {with([](Description& d) { d.N1 = 5; d.sets = {2, 2, 2, 2, 2}; }), "E-Damaged Auxiliary Statement file"},
        {with([](Description& d) { d.N1 = -1; d.N2 = 2; d.sets = {2}; }), "E-Damaged Auxiliary Statement file"},
        {with([](Description& d) { d.sets = {6}; }), "E-Damaged Auxiliary Statement file"},
        {with([](Description& d) { d.varMap = {9}; }), "E-Damaged Auxiliary Statement file"},
        {with([](Description& d) { d.varMap = {0}; }), "E-Damaged Auxiliary Statement file"},
        {with([](Description& d) { d.varMap = {-4}; }), "E-Damaged Auxiliary Statement file"},
        {with([](Description& d) { d.varSets = {1}; }), "E-Damaged Auxiliary Statement file"},  // loop of 3 over 2
        {with([](Description& d) { d.coefMap = {-5}; }), "E-Damaged Auxiliary Statement file"},
        {with([](Description& d) { d.form = "c "; d.constant = ""; }), "E-Damaged Auxiliary Statement file"},
        {with([](Description& d) { d.form = "c "; d.constant = "x1"; }), "E-Conversion to real failed"},
        {with([](Description& d) { d.form = "c "; d.constant = "1"; d.sign = '*'; }), "E-Unexpected SIGN"},
        {with([](Description& d) { d.sign = '*'; }), "E-Unexpected SIGN"},
    };
    for (const auto& c : cases) {
        std::vector<float> coef(4, 1.0f);
        SimpleFormFixture f({c.d});
        // The capture has to exist before the call, since the text checked below is printed while
        // the call fails.
        TerminalCapture terminal;
        const Status s = f.call(coef, {4, 1, 1, 1, 1, 1, 1}, false);
        EXPECT_EQ(s.trimmedStr(), c.status);
        EXPECT_EQ(f.TOTNZ, 0) << c.status;
        EXPECT_NE(terminal.text().find("YQCSM2"), std::string::npos);
    }
    // With no descriptions the file is empty, so the very first read meets its end.
    SimpleFormFixture truncated({});
    std::vector<float> coef(1);
    TerminalCapture terminal;
    EXPECT_EQ(truncated.call(coef, {1, 1, 1, 1, 1, 1, 1}, false).trimmedStr(), "E--END OF FILE DURING READ");
}

TEST(SimpleForm, BeyondTheStoreEntriesWaitInMemory)
{
    // 2 x 3 entries of a constant over sets 1 and 2 into a store of room 2
    Description d;
    d.form = "c ";
    d.constant = "0.5";
    d.N1 = 1;
    d.N2 = 1;
    d.sets = {1, 2};
    d.varMap = {5, 1};
    d.varSets = {2, 1};
    std::vector<float> none(1);
    SimpleFormFixture f({d});
    f.capacity = 2;
    EXPECT_FALSE(f.call(none, {1, 1, 1, 1, 1, 1, 1}, false).failed());
    // TOTNZ counts all six entries, the two stored and the four waiting, and so goes beyond the
    // capacity.
    EXPECT_EQ(f.TOTNZ, 6);
    EXPECT_EQ(f.e2wk.waiting.size(), 4u);
    EXPECT_EQ(f.records(f.e2wk.unit, "w.e2k"), 0u);
    // The two slots are compared by hand because stored(0) would run to TOTNZ and take in slots
    // that were not filled. The inner loop is the variable's first argument, so the first two
    // entries lie side by side in row 11.
    EXPECT_EQ((std::vector<Entry>{{f.eqcoef[0], f.eqrow[0], f.eqcol[0]}, {f.eqcoef[1], f.eqrow[1], f.eqcol[1]}}),
              (std::vector<Entry>{{0.5f, 11, 101}, {0.5f, 11, 102}}));
}

TEST(SimpleForm, SplitCountsKeptZerosAsShocksAndWritesEwkOnlyForNonzeroShocks)
{
    // coefficient over one set of 3 into variable columns 101..103, all shocked
    Description d;
    d.N1 = 1;
    d.sets = {2};
    d.varMap = {1};
    d.varSets = {2};
    d.coefMap = {1};
    std::vector<float> coef{0.0f, 2.0f, 4.0f};
    SimpleFormFixture f({d});
    for (int c = 101; c <= 103; ++c) f.shenv(c) = "s";
    // Column 101 has a zero coefficient and column 102 a zero shock, so each of the two reasons
    // for writing no record is met once.
    f.xshock[102 - 1] = 0.0f;  // column 102 has no shock
    f.notSplit = false;
    f.STRHS = true;
    f.cumcol.assign(200, 0.0f);
    zkrun.reset();
    TerminalCapture terminal;
    EXPECT_FALSE(f.call(coef, {3, 1, 1, 1, 1, 1, 1}, true).failed());
    // The shocked entries are gathered in e2wk.shocked during the call and added to the right-hand
    // sides here, so cumcol is looked at only afterwards.
    addShockedEntries(f.e2wk.shocked);
    EXPECT_EQ(f.TOTNZ, 0);
    EXPECT_EQ(f.ewkCount, 1);  // only column 103: value 4, shock 1
    EXPECT_EQ(f.records(f.ewkUnit, "w.ewk"), 1u);
    EXPECT_EQ(f.cumcol[12], 4.0f);  // row 13
    EXPECT_EQ(f.cumcol[11], 0.0f);
}

TEST(SimpleForm, PositionOfTenSubscripts)
{
    // The position counts from 1 with the first subscript fastest, over the first N subscripts
    // only. The first case is 1 + 1 + 2*(4*2*2*2) = 66. With N = 0 the subscripts are ignored and
    // the answer is 1. The last case is 1 + 2^9 = 513.
    const struct {
        int32_t N;
        std::array<int32_t, 10> I, E;
        int32_t position;
    } cases[] = {{5, {2, 1, 1, 1, 3, 1, 1, 1, 1, 1}, {4, 2, 2, 2, 5, 1, 1, 1, 1, 1}, 66},
                 {0, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 1},
                 {10, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 513}};
    for (const auto& c : cases) {
        Status s;
        int32_t position = 0;
        tbvccl(c.N, c.I, c.E, position, s);
        EXPECT_FALSE(s.failed());
        EXPECT_EQ(position, c.position) << c.N;
    }
}

}  // namespace

namespace {

// Split mode from the definition: column letters 'n' (to the condensed LHS through lhsmap),
// 's' (shocked: v times the shocks added to the right-hand sides of the row, in double here)
// and 'x' (dropped), on pass 1 of three multi-step solutions with one subtotal.
struct SplitOracle {
    // Large enough for any random description: seven arguments of at most 4 elements reach column
    // 100 + 4^7 = 16484, and three row loops reach row 10 + 4^3 = 74.
    static constexpr int32_t kColumns = 16500, kRows = 200;
    std::vector<char> letter0, letter1;
    std::vector<int32_t> lhsmap;
    std::vector<float> xshock, xshoc2, xshoc3;
    std::vector<double> rhs, rhsAbs;  // (row, plane 0..1, solution 1..3): cumcol is solution 1
    std::vector<Entry> lhs;
    int32_t shocks = 0, ewk = 0;

    explicit SplitOracle(std::mt19937& rng)
        : letter0(kColumns + 1), letter1(kColumns + 1), lhsmap(kColumns + 1), xshock(kColumns + 1),
          xshoc2(kColumns + 1), xshoc3(kColumns + 1), rhs(kRows * 2 * 3), rhsAbs(kRows * 2 * 3)
    {
        // Columns start at 1 and slot 0 stays unused. The three shock vectors have different
        // values, so a solution given the wrong vector shows up. Their values are multiples of
        // 1/8, which a float holds exactly.
        for (int32_t c = 1; c <= kColumns; ++c) {
            letter0[c] = "nsx"[rng() % 3];
            letter1[c] = rng() % 2 ? 's' : 'n';
            lhsmap[c] = static_cast<int32_t>(rng() % 5000) + 1;
            xshock[c] = rng() % 4 == 0 ? 0.0f : 0.25f * static_cast<float>(rng() % 9) - 1.0f;
            xshoc2[c] = 0.5f * static_cast<float>(rng() % 7);
            xshoc3[c] = -0.125f * static_cast<float>(rng() % 11);
        }
    }
    // Solutions vary fastest here, then planes, then rows, unlike the column-major arrays under
    // test. Row 2, plane 1, solution 3 is at (1*2 + 1)*3 + 2 = 11.
    std::size_t at(int32_t row, int plane, int solution) const
    {
        return (static_cast<std::size_t>(row - 1) * 2 + static_cast<std::size_t>(plane)) * 3 +
               static_cast<std::size_t>(solution - 1);
    }
    void add(int32_t row, int plane, int solution, double v, float shock)
    {
        rhs[at(row, plane, solution)] += v * shock;
        // The sum of magnitudes is kept beside the sum itself to scale the tolerance of the final
        // comparison.
        rhsAbs[at(row, plane, solution)] += std::fabs(v * shock);
    }
    void place(const Entry& e, bool strhs)
    {
        const int32_t c = e.column;
        if (letter0[c] == 'n') lhs.push_back({e.value, e.row, lhsmap[c]});
        if (letter0[c] != 's') return;
        // A shocked entry counts once, whatever the number of planes and solutions it feeds, and
        // also when its value is a kept zero.
        ++shocks;
        for (int plane = 0; plane <= 1; ++plane) {
            // Plane 1 is the subtotal, and a column feeds it only if its second letter is 's' as
            // well.
            if (plane == 1 && letter1[c] != 's') continue;
            add(e.row, plane, 1, e.value, xshock[c]);
            add(e.row, plane, 2, e.value, xshoc2[c]);
            add(e.row, plane, 3, e.value, xshoc3[c]);
        }
        // Only the first shock vector decides on a record; the other two have no say even where
        // they are nonzero.
        if (strhs && xshock[c] != 0.0f && e.value != 0.0f) ++ewk;
    }
};

}  // namespace

TEST(SimpleForm, SplitModeAgreesWithTheEvaluatorOnRandomDescriptions)
{
    std::mt19937 rng(1212);
    using O = SplitOracle;
    int32_t shocked = 0, kept = 0;  // over all rounds: the cases are not all trivial
    for (int round = 0; round < 20; ++round) {
        SplitOracle oracle(rng);
        // The letters for the subtotal follow those for plane 0, so column c has its second letter
        // at c + kColumns.
        TextArray shenv(1, O::kColumns * 2);
        for (int32_t c = 1; c <= O::kColumns; ++c) {
            shenv(c) = std::string(1, oracle.letter0[c]);
            shenv(c + O::kColumns) = std::string(1, oracle.letter1[c]);
        }
        std::vector<float> cumcol(O::kRows * 2), mstsol(O::kRows * 2 * 3);
        std::vector<Description> ds;
        for (int k = 0; k < 5; ++k) ds.push_back(randomDescription(rng));
        const std::array<int, 7> ext = kCoefficientExtents;
        std::vector<float> coef = coefficientWithZeros();
        SimpleFormFixture f(ds);
        TerminalCapture terminal;
        bool timing = round % 2 == 0;  // the term's CPU time logged on every other term
        for (const Description& d : ds) {
            timing = !timing;
            const bool keep = rng() % 2 == 0;
            const int32_t before = f.TOTNZ;
            const std::size_t lhsBefore = oracle.lhs.size();
            const int32_t shocksBefore = oracle.shocks;
            for (const Entry& e : expected(d, coef, ext, keep)) oracle.place(e, true);
            std::vector<int32_t> sizes = kSizes;
            Status s;
            // Notes how much has been printed so far, so that the searches below see only this
            // term's text and not an equal line from an earlier term.
            const std::size_t said = terminal.text().size();
            // The views onto the oracle's vectors start one element in, past the unused slot 0, so
            // that column 1 is the first element of each.
            const LhsSide side{.rowbf = kRowbf,
                               .colbf = kColbf,
                               .keepZeros = keep,
                               .capacity = f.capacity,
                               .eqcoef = vecView(f.eqcoef.data(), 40000),
                               .eqrow = vecView(f.eqrow.data(), 40000),
                               .eqcol = vecView(f.eqcol.data(), 40000),
                               .split = true,
                               .columns = O::kColumns,
                               .xshock = vecView(oracle.xshock.data() + 1, O::kColumns),
                               .xshoc2 = vecView(oracle.xshoc2.data() + 1, O::kColumns),
                               .xshoc3 = vecView(oracle.xshoc3.data() + 1, O::kColumns),
                               .lhsmap = vecView(oracle.lhsmap.data() + 1, O::kColumns),
                               .shenv = shenv,
                               .cumcol = ArrayView<float, 2>(cumcol.data(), {1, 0}, {O::kRows, 2}),
                               .mstsol = ArrayView<float, 3>(mstsol.data(), {1, 0, 1}, {O::kRows, 2, 3}),
                               .pass = 1,
                               .solutions = 3,
                               .ewkUnit = f.ewkUnit,
                               .STRHS = true,
                               .S = 1,
                               .e2wk = f.e2wk};
            yqcsm2(f.unit, vecView(sizes.data(), 5), true, 1, timing,
                   TermCoefficient{vecView(coef.data(), static_cast<int64_t>(coef.size())),
                                   Dims7{ext[0], ext[1], ext[2], ext[3], ext[4], ext[5], ext[6]}},
                   side, f.TOTNZ, f.ewkCount, s);
            ASSERT_FALSE(s.failed()) << s.str();
            const std::vector<Entry> lhs(oracle.lhs.begin() + static_cast<long>(lhsBefore), oracle.lhs.end());
            ASSERT_EQ(f.stored(before), lhs) << "round " << round;
            // The counts reported for the submatrix, in the words of the count report.
            const int32_t L = static_cast<int32_t>(lhs.size()), K = oracle.shocks - shocksBefore;
            std::string count = "(Number of nonzeros is 0.)";
            if (L > 0 && K == 0) count = "(Number of nonzeros is " + std::to_string(L) + ", all on the LHS.)";
            if (L == 0 && K > 0) count = "(Number of nonzeros is " + std::to_string(K) + ", all corresponding to shocks.)";
            if (L > 0 && K > 0)
                count = "(There are " + std::to_string(L) + " nonzeros on the LHS and " + std::to_string(K) +
                        " corresponding to shocks.)";
            EXPECT_NE(terminal.text().find(count, said), std::string::npos) << count;
            EXPECT_EQ(terminal.text().find(" [CPU time is ", said) != std::string::npos, timing);
        }
        EXPECT_EQ(f.ewkCount, oracle.ewk);
        // Done once, after all five terms, and before the right-hand sides are compared.
        addShockedEntries(f.e2wk.shocked);
        shocked += oracle.shocks;
        kept += static_cast<int32_t>(oracle.lhs.size());
        // Rows that no term reaches are compared too, so a value added to the wrong row is
        // noticed.
        for (int32_t row = 1; row <= O::kRows; ++row) {
            for (int plane = 0; plane <= 1; ++plane) {
                for (int solution = 1; solution <= 3; ++solution) {
                    const std::size_t k = oracle.at(row, plane, solution);
                    // cumcol(row, plane), mstsol(row, plane, solution), column-major
                    const auto r = static_cast<std::size_t>(row - 1), p = static_cast<std::size_t>(plane);
                    // Solution 1 is read from cumcol and the others from mstsol, where planes vary
                    // faster than solutions. Row 2, plane 1, solution 3 is at (2*2 + 1)*200 + 1 =
                    // 1001.
                    const float actual = solution == 1 ? cumcol[p * O::kRows + r]
                                                       : mstsol[(static_cast<std::size_t>(solution - 1) * 2 + p) * O::kRows + r];
                    // The tolerance grows with the sum of magnitudes and not with the result,
                    // because terms of opposite sign can cancel to nearly nothing and leave their
                    // rounding behind. The added 1 keeps it above zero for rows with no shocks.
                    ASSERT_NEAR(actual, oracle.rhs[k], 1e-6 * (oracle.rhsAbs[k] + 1.0) * 8)
                        << "row " << row << " plane " << plane << " solution " << solution;
                }
            }
        }
    }
    EXPECT_GT(shocked, 100);
    EXPECT_GT(kept, 100);
}

}  // namespace simpleform_test
