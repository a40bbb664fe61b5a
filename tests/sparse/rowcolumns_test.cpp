// The LHS matrix of a pass (sgflhm) and the report of rows and columns without entries
// (eqrcz2) with the texts that name them (zkeqn0, eqdvlh), on small hand-made stores.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/message_fixture.h"
#include "sparse/passlu.h"
#include "sparse/rowcolumns.h"
#include "tables/modeltables.h"

namespace rowcolumns_test {

namespace {

// A store of entries (row, full column, value) over variables of the given component
// counts, sorted by column as the driver leaves it.
struct SmallStore {
    // The variables' components are numbered through as the full columns: counts {2, 3, 1} give v1
    // columns 1-2, v2 columns 3-5 and v3 column 6. endoList carries component numbers just for
    // variables that are partly endogenous; one whose count equals its components, or is zero,
    // adds nothing to it.
    std::vector<int32_t> components, endoCounts, endoList;
    std::vector<float> a;
    // Row, column and pointer values count from 1, although the vectors themselves are indexed
    // from 0.
    std::vector<int32_t> irn, icn, colptr, rowptr;
    SmallStore(std::vector<int32_t> comps, std::vector<int32_t> endo, std::vector<int32_t> list,
               const std::vector<std::tuple<int32_t, int32_t, float>>& entries)
        : components(std::move(comps)), endoCounts(std::move(endo)), endoList(std::move(list))
    {
        int32_t ncol = 0;
        for (int32_t c : components) ncol += c;
        // One bucket per full column, with bucket 0 unused so that the 1-based column number can
        // index directly. Entries of one column keep the order in which the test lists them.
        std::vector<std::vector<std::pair<int32_t, float>>> columns(static_cast<size_t>(ncol) + 1);
        for (const auto& [r, c, v] : entries) columns[static_cast<size_t>(c)].push_back({r, v});
        colptr.push_back(1);
        for (int32_t c = 1; c <= ncol; ++c) {
            for (const auto& [r, v] : columns[static_cast<size_t>(c)]) {
                a.push_back(v);
                irn.push_back(r);
            }
            // The start of the next column, so an empty column repeats the pointer before it and
            // the last value is the entry count plus 1.
            colptr.push_back(static_cast<int32_t>(a.size()) + 1);
        }
        // icn starts as zeros, since the column of an entry is so far known from colptr alone. All
        // three entry arrays get one spare slot past the real entries, so a.size() is no longer
        // the entry count from here on.
        icn.assign(a.size() + 1, 0);
        a.push_back(0.0f);
        irn.push_back(0);
        rowptr.assign(20, 0);
        // Pads the pointers to a fixed 20. A store of more than 19 full columns would lose
        // pointers here, so larger cases need a larger size.
        colptr.resize(20, 0);
    }
    // The view refers to the vector's own storage, which is how the tests read results back from
    // the store. The vector must not be resized while a view of it is in use.
    template <class T>
    static VecView<T> v(std::vector<T>& x)
    {
        return vecView(x.data(), static_cast<int64_t>(x.size()));
    }
    // Runs sgflhm on the store's own arrays, which then hold the LHS matrix instead of the full
    // one. Call it once per store, because the component counts would no longer describe the
    // columns left after a first call.
    void form(int32_t nequat, int32_t& lhsnz, Status& errmes, bool skipSquare = false)
    {
        std::vector<int32_t> cvcnin(components.size(), 0), argSets(1, 0);
        TextArray names(15, static_cast<int>(components.size()));
        // Variables are called v1, v2 and so on, which is what the tests look for in the reports.
        for (size_t i = 0; i < components.size(); ++i) names(static_cast<int>(i + 1)) = "v" + std::to_string(i + 1);
        naming.columns = {static_cast<int32_t>(components.size()), names, v(components), v(endoCounts), v(endoList),
                          v(cvcnin), v(argSets)};
        sgflhm("yq", static_cast<int32_t>(components.size()), v(components), v(endoCounts), v(endoList), v(a), v(irn),
               v(icn), v(colptr), v(rowptr), nequat, lhsnz, false, 0, skipSquare, naming, errmes);
    }
    LineNaming naming;
};

class RowColumns : public MessageTest {};

TEST_F(RowColumns, KeepsTheEndogenousColumnsInVariableAndComponentOrder)
{
    // v1: 2 components, both endogenous; v2: 3, only 1 and 3 endogenous; v3: 1, exogenous.
    SmallStore s({2, 3, 1}, {2, 2, 0}, {1, 3},
                 {{1, 1, 1.0f}, {2, 2, 2.0f}, {3, 3, 3.0f}, {1, 4, 9.0f}, {4, 5, 5.0f}, {2, 6, 7.0f}, {4, 1, 0.5f}});
    // Full columns 1, 2, 3 and 5 are endogenous. The entries in columns 4 and 6 (values 9 and 7)
    // must go, leaving 5 of the 7.
    int32_t lhsnz = 0;
    s.form(4, lhsnz, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(lhsnz, 5);
    // LHS column 1 holds two entries (rows 1 and 4) and the other three hold one each, so the
    // starts are 1, 3, 4, 5 and the end pointer is 6.
    const std::vector<int32_t> expectedPtr = {1, 3, 4, 5, 6};
    for (int32_t c = 1; c <= 5; ++c) EXPECT_EQ(s.colptr[static_cast<size_t>(c - 1)], expectedPtr[static_cast<size_t>(c - 1)]);
    // Column 3 of the LHS is v2's component 1 (full column 3), column 4 its component 3.
    std::vector<std::tuple<int32_t, int32_t, float>> got;
    for (int32_t k = 0; k < lhsnz; ++k) got.emplace_back(s.irn[static_cast<size_t>(k)], s.icn[static_cast<size_t>(k)], s.a[static_cast<size_t>(k)]);
    // Sorted before comparing, so the test doesn't depend on the order of the rows within a
    // column.
    std::sort(got.begin(), got.end());
    const std::vector<std::tuple<int32_t, int32_t, float>> expected = {
        {1, 1, 1.0f}, {2, 2, 2.0f}, {3, 3, 3.0f}, {4, 1, 0.5f}, {4, 4, 5.0f}};
    EXPECT_EQ(got, expected);
    EXPECT_NE(terminal.text().find("(Total number of endogenous variables is 4.)"), std::string::npos);
    EXPECT_NE(terminal.text().find("in the left hand side matrix is 5.)"), std::string::npos);
}

TEST_F(RowColumns, AllEndogenousLeavesTheStoreInPlace)
{
    // The endogenous list is empty because both variables are endogenous in all their components.
    // That makes 3 columns for 3 equations, so the count check passes too.
    SmallStore s({2, 1}, {2, 1}, {}, {{1, 1, 1.0f}, {2, 2, 2.0f}, {3, 3, 3.0f}, {1, 3, 4.0f}});
    int32_t lhsnz = 0;
    s.form(3, lhsnz, errmes);
    ASSERT_TRUE(errmes.ok());
    EXPECT_EQ(lhsnz, 4);
}

struct RefusalCase {
    std::string name;
    // Held by value and changed by the run, so a case can be used just once.
    SmallStore store;
    int32_t nequat;
    std::string status;
    std::vector<std::string> shown, absent;
};

TEST_F(RowColumns, RefusesEmptyRowsAndColumnsBeforeTheCountCheck)
{
    std::vector<RefusalCase> cases;
    // v2's endogenous component 1 has no entries.
    cases.push_back({"empty column", SmallStore({1, 2}, {1, 1}, {1}, {{1, 1, 1.0f}, {2, 3, 1.0f}}), 2,
                     "E-One row or column of LHS matrix has no entries",
                     {"Each of the following columns in the LHS Matrix has no", "coefficients shown.",
                      "   Variable \"v2\", component number 1", "at least one row or column contains no entries."},
                     {"NENDOG"}});
    // Row 2 has entries only in the exogenous column; also 2 columns for 3 equations.
    cases.push_back({"empty row and not square",
                     SmallStore({1, 1, 1}, {1, 1, 0}, {}, {{1, 1, 1.0f}, {3, 2, 1.0f}, {2, 3, 4.0f}}), 3,
                     "E-One row or column of LHS matrix has no entries",
                     {"The endogenous part of each of the following equations has", "\n  2\n",
                      "Look at a map of the equations"},
                     {"NENDOG"}});
    // Here each row and column has an entry, so the run gets as far as comparing 2 endogenous
    // columns with 3 equations.
    cases.push_back({"not square", SmallStore({2}, {2}, {}, {{1, 1, 1.0f}, {2, 2, 1.0f}, {3, 1, 2.0f}}), 3,
                     "E-NENDOG does not equal NEQUAT",
                     {" **STOP since NENDOG is not equal to the number of equations.", " DO NOT do LU decomposition."},
                     {"SERIOUS"}});
    for (RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The terminal text grows over the cases; the mark limits the search to what this case
        // wrote, without which the checks for absent texts could fail on an earlier case's output.
        const size_t mark = terminal.text().size();
        errmes.clear();
        int32_t lhsnz = 0;
        c.store.form(c.nequat, lhsnz, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        const std::string text = terminalSince(mark);
        for (const std::string& t : c.shown) EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
        // For the first two cases the absent NENDOG shows that the empty line is refused before
        // the counts are compared, even where, as in the second, they differ as well.
        for (const std::string& t : c.absent) EXPECT_EQ(text.find(t), std::string::npos) << t;
    }
}

TEST_F(RowColumns, ZeroRowsAndColumnsAreReportedNotRefused)
{
    // A NaN compares unequal to zero, while -0.0 compares equal to it; the test pins both down.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Row 2 holds only -0.0 (a zero row); row 3 only a NaN (not a zero row); column 1 is
    // all zero (rows 2 and 4).
    SmallStore s({4}, {4}, {}, {{2, 1, -0.0f}, {4, 1, 0.0f}, {1, 2, 1.0f}, {3, 3, nan}, {4, 4, 1.0f}});
    int32_t lhsnz = 0;
    s.form(4, lhsnz, errmes);
    EXPECT_FALSE(errmes.failed());
    const std::string text = terminal.text();
    EXPECT_NE(text.find("In the endogenous part of each of the following equations, the"), std::string::npos);
    // Without the equation tables the rows are listed by number.
    EXPECT_NE(text.find("\n  2\n"), std::string::npos) << text;
    // Row 3 must stay out of the list because its NaN is not a zero. Row 4 has a zero in column 1
    // but also 1.0 in column 4.
    EXPECT_EQ(text.find("\n  3\n"), std::string::npos);
    EXPECT_NE(text.find("In each of the following columns on the LHS,"), std::string::npos);
    EXPECT_NE(text.find("Variable \"v1\", component number 1"), std::string::npos);
}

TEST_F(RowColumns, EquationsFileKindListsEmptyColumnsForInformationOnly)
{
    // 3 rows, 5 columns: columns 2, 3 and 5 have no entries.
    std::vector<float> a = {1.0f, 2.0f, 3.0f};
    // The entries are (1,1), (2,4) and (3,1), deliberately out of column order, so the sorted
    // result checked at the end is the routine's work.
    std::vector<int32_t> irn = {1, 2, 3}, jcn = {1, 4, 1}, rowptr(8), colptr(8);
    LineNaming naming;
    EmptyLines found;
    eqrcz2(3, 5, "eqs", 3, SmallStore::v(a), SmallStore::v(irn), SmallStore::v(jcn), naming, SmallStore::v(rowptr),
           SmallStore::v(colptr), found, errmes);
    // Unlike in the LHS matrix, an empty column leaves the status clean for this kind of matrix.
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_TRUE(found.emptyColumn);
    EXPECT_FALSE(found.emptyRow || found.zeroRow || found.zeroColumn);
    const std::string text = terminal.text();
    EXPECT_NE(text.find("FOR INFORMATION ONLY"), std::string::npos);
    EXPECT_NE(text.find("2-3, 5"), std::string::npos) << text;
    EXPECT_NE(text.find("relevant variables must be made EXOGENOUS."), std::string::npos);
    // Column-sorted on return, with column indices and pointers.
    const std::vector<int32_t> ptr = {1, 3, 3, 3, 4, 4};
    for (size_t c = 0; c < ptr.size(); ++c) EXPECT_EQ(colptr[c], ptr[c]);
    EXPECT_EQ(jcn, (std::vector<int32_t>{1, 1, 4}));
}

TEST_F(RowColumns, RowTextsCountOnlyCondensedBlocksWhenAsked)
{
    ModelTables modelTables;
    zvinc1::alleq(modelTables, 3, errmes);
    zvinc1::alleqs(modelTables.description.zvinc1, 3, errmes);
    zvinc5::allst(modelTables, "p", 1, errmes);
    modelTables.description.zvinc1.NUMEQ = 3;
    const std::string names[] = {"E_a", "E_other", "E_b"};
    const std::string status[] = {"c", "o", "c"};
    // Three blocks over the same set of 2 elements, so each stands for 2 rows; the middle one
    // differs in its status "o".
    for (int b = 1; b <= 3; ++b) {
        modelTables.description.zvinc1.eqnam(b) = TextView(names[b - 1]);
        modelTables.description.zvinc1.eqstat(b) = TextView(status[b - 1]);
        modelTables.description.zvinc1.eqnind(b) = 1;
        modelTables.description.zvinc1.eqstnp(b) = b;
        modelTables.description.zvinc1.eqstn(b) = 1;
    }
    modelTables.pass.layout.zvinc5.NUMST = 1;
    modelTables.pass.layout.zvinc5.ssz(1) = 2;
    modelTables.pass.layout.zvinc5.stelst(1) = "u";
    FText<130> text;
    int32_t length = 0;
    LineNaming naming;
    naming.equations = &modelTables.description.zvinc1;
    naming.layout = &modelTables.pass.layout;
    // With the setting naming starts with, "o" blocks are skipped: E_a takes rows 1-2 and E_b rows
    // 3-4, so row 3 is E_b's first.
    zkeqn0(3, naming, text, length, errmes);
    EXPECT_EQ(text.view().sub(1, length).str(), "E_b(1)");
    // Now E_other counts as well and takes rows 3-4, so the same row number names another
    // equation.
    naming.condensedOnly = false;
    zkeqn0(3, naming, text, length, errmes);
    EXPECT_EQ(text.view().sub(1, length).str(), "E_other(1)");
    naming.condensedOnly = true;
    // The condensed blocks have 4 rows in all, so row 7 lies past the last one and must give an
    // error status instead of a name.
    zkeqn0(7, naming, text, length, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-EQBLNO problem no 1");
}

}  // namespace

}  // namespace rowcolumns_test
