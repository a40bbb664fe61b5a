// Failure codes in words: every case of sgiflg for SP28 and SP48 codes, the two solvers
// refusing the same singular matrices with the same status, and the modification of a
// structurally singular matrix (yqsing) into one that both solvers factorize.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/message_fixture.h"
#include "harray/harray.h"
#include "sparse/btf.h"
#include "sparse/lufailures.h"
#include "sparse/sc20a.h"
#include "sparse/sp28.h"
#include "sparse/sp48.h"
#include "sparse/sparse_reference.h"

namespace lufailures_test {

namespace {

// Runs failure codes through sgiflg and checks the status it leaves in errmes and the text it
// writes to the terminal. The codes come from a table or from SP28 and SP48 run on small matrices.
// The fixture fills the solver records before each test, and explain() makes the one call that
// both groups of tests go through: it returns the text, and the caller reads errmes before the
// next call clears it. SingularMatrices adds statuses(), which feeds real solver codes to
// explain(), and ends with yqsing changing a singular system that is then solved.
class LuFailures : public MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        bdsp28(records);
        bdsp30(records);
        bdsc19(records);
        bdsc23(records);
    }
    // New for each test, because gtest builds a fixture object per test. Within a test it carries
    // over from one explain() to the next, and with it yqsin1.singular, which the tests read as
    // the verdict.
    SparseRecords records;
    // sgiflg with the LHS parameters of the driver; returns what it wrote.
    std::string explain(TextView caller, TextView routine, int32_t iflag, std::vector<int32_t> info, TextView kind,
                        int32_t value2 = 5000, int32_t needed2 = 4000)
    {
        // Padded with zeros because sgiflg gets a bare pointer, so a case lists only the leading
        // entries: {2, 0, 0, 0, 12} sets INFO(1) = 2 and INFO(5) = 12.
        info.resize(kSp48InfoSize, 0);
        // The terminal text accumulates over a test, so the mark has to be taken before the call
        // for the result to hold this call's output alone.
        const std::size_t mark = terminal.text().size();
        errmes.clear();
        // The sizes come as present values and then needed ones: MMNZ1 has 1000 and needs 3000,
        // MMNZ has value2 and needs needed2. The expected phrases quote these numbers.
        sgiflg(records.yqsin1, caller, routine, iflag, info.data(), kind, 1000, "MMNZ1 declared in main program",
               value2, "MMNZ", 3000, needed2, errmes);
        return terminalSince(mark);
    }
};

// An sp28a case sets iflag and leaves info empty; an SP48 case keeps iflag at 0 and puts its code
// in info[0]. The phrases in present must occur in the text, those in absent must not.
struct ExplainCase {
    std::string caller, routine;
    int32_t iflag;
    std::vector<int32_t> info;
    std::string kind, status;
    std::vector<std::string> present, absent;
};

TEST_F(LuFailures, EveryCodeHasItsWordsAndStatus)
{
    // This phrase and the next are expected in some memory messages for caller yq and must be
    // missing for zv; the advice must be missing for sg too.
    const std::string advice = "You should edit this FRIND-generated program";
    const std::string later = "be more for subsequent steps.)";
    // The position of a number in info matters: the size needed is read from INFO(3) for sp48a
    // (2222) but from INFO(4) for sp48b (4321). The last three cases each spoil one argument, the
    // routine, the kind and the caller in turn, so that the status names the argument refused.
    const std::vector<ExplainCase> cases = {
        {"yq", "sp28a", -1, {}, "1", "E-LHS structurally singular",
         {"Left-hand-side matrix is STRUCTURALLY singular.", "split is not", "the model implementation."},
         {"Structural rank"}},
        {"yq", "sp48a", 0, {-4, 0, 0, 0, 0, 0, 0, 0, 0, 17}, "1", "E-LHS structurally singular",
         {"STRUCTURALLY singular.", "   (Structural rank is 17.)"}, {}},
        {"yq", "sp28a", -2, {}, "1", "E-LHS numerically singular", {"NUMERICALLY singular."}, {"Numerical rank"}},
        {"yq", "sp48b", 0, {2, 0, 0, 0, 12}, "1", "E-LHS numerically singular", {"(Numerical rank seems to be 12.)"}, {}},
        {"yq", "sp48a", 0, {2, 0, 0, 0, 12}, "m", "E-LHS numerically singular", {"(Numerical rank seems to be 12.)"}, {}},
        {"yq", "sp28a", -5, {}, "m", "E-Must increase MMNZ1 declared in main program",
         {"Not enough memory has been allocated to carry out", "(IFLAG returned from SP28A has the value -5.)",
          "The parameter MMNZ1 declared in main program must be increased", "from its present value of 1000 to 3000.",
          later, advice},
         {"and/or"}},
        {"zv", "sp48b", 0, {-3, 0, 0, 4321}, "1", "E-Must increase MMNZ1 declared in main program",
         {"(INFO(1) returned from SP48B has the value -3.)", "The parameters MMNZ and MMNZ1 declared in main program",
          "must be increased from their present value to 4321."},
         {later, advice}},
        {"yq", "sp48a", 0, {-3, 0, 2222}, "1", "E-Must increase MMNZ1 declared in main program and/or MMNZ",
         {"(INFO(1) returned from SP48A has the value -3.)", "present value to 2222.",
          "However the value 2222 may not be large enough to ensure completion of",
          "the LU decomposition, so we suggest using a larger value if possible.", advice},
         {}},
        {"sg", "sp28a", -3, {}, "1", "E-Must increase MMNZ1 declared in main program and/or MMNZ",
         {"from its present value of 1000 to 3000.", "The parameter MMNZ must be increased",
          "from its present value of 5000 to 9000.", "However the value 9000 may not be large enough"},
         {advice}},
        {"yq", "sp28a", -12, {}, "1", "E--Problem detected in SP28A", {"After call to SP28A, IFLAG = -12."}, {}},
        {"yq", "sp48a", 0, {-1}, "1", "E--Problem detected in SP48A/SP48B", {"After call to SP48A, INFO(1) = -1."}, {}},
        {"yq", "sp48c", 0, {-9}, "?", "E--Problem detected in SP48C", {"After call to SP48C, INFO(1) = -9."}, {}},
        {"yq", "sp48x", 0, {-1}, "1", "E-Unexpected WHICHR", {}, {}},
        {"yq", "sp48a", 0, {-1}, "x", "E-Unexpected CALCTP", {}, {}},
        {"ab", "sp48a", 0, {-1}, "1", "E-Unexpected CALLER", {}, {}},
    };
    for (const ExplainCase& c : cases) {
        SCOPED_TRACE(c.routine + " " + std::to_string(c.iflag) + " " + c.status);
        // The default need of 4000 lies below the present 5000. Only the sp28a case with code -3
        // expects MMNZ to be raised, from 5000 to 9000.
        const int32_t needed2 = c.routine == "sp28a" && c.iflag == -3 ? 9000 : 4000;
        std::string text = explain(c.caller, c.routine, c.iflag, c.info, c.kind, 5000, needed2);
        // Lines are joined so that a text broken by the engine's line rule is found whole.
        for (std::size_t p; (p = text.find("\n ")) != std::string::npos;) text.replace(p, 2, " ");
        // Each turn shortens one pair of blanks, so a run of four goes to three, two and then one,
        // and the loop ends when no pair is left.
        for (std::size_t p; (p = text.find("  ")) != std::string::npos;) text.replace(p, 2, " ");
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        for (std::string s : c.present) {
            // The expected phrase is squeezed like the text and then loses its leading blank, so
            // indentation doesn't count. A phrase needs at least one nonblank character, or substr
            // would throw.
            for (std::size_t p; (p = s.find("  ")) != std::string::npos;) s.replace(p, 2, " ");
            EXPECT_NE(text.find(s.substr(s.find_first_not_of(' '))), std::string::npos) << s << "\nin\n" << text;
        }
        // These phrases are not squeezed, so they must be written with single blanks; a double
        // blank could never match and the check would pass for nothing.
        for (const std::string& s : c.absent) EXPECT_EQ(text.find(s), std::string::npos) << s;
        EXPECT_NE(text.find("SGIFLG"), std::string::npos);
    }
    // Checked once after the loop, on a record shared by all the cases, so it doesn't tell which
    // case set the flag.
    EXPECT_EQ(records.yqsin1.singular, 1);
}

TEST_F(LuFailures, UnconvergedRefinementIsOneWarningAndSuccessIsSilent)
{
    // The warning count is compared as a difference, so warnings counted earlier in the process
    // don't matter.
    int32_t before = 0, after = 0;
    zkwrn("hm", before);
    const std::string text = explain("yq", "sp48c", 0, {-8}, "?");
    zkwrn("hm", after);
    EXPECT_EQ(errmes.trimmedStr(), "W-Iterative refinement in SP48C did not converge");
    EXPECT_EQ(after, before + 1);
    EXPECT_NE(text.find("%%WARNING. Iterative refinement in SP48C has not converged."), std::string::npos);
    EXPECT_EQ(text.find("SGIFLG"), std::string::npos);
    EXPECT_EQ(explain("yq", "sp28a", 0, {}, "1"), "");
    EXPECT_TRUE(errmes.ok());
    EXPECT_EQ(records.yqsin1.singular, 0);
}

// The status of each solver on a matrix, through sgiflg.
struct SolverStatus {
    std::string sp28, sp48;
    int32_t sp28Rank = 0, sp48Rank = 0;
};

class SingularMatrices : public LuFailures {
protected:
    // Takes a matrix through SP28's analysis, then SP48's analysis and, if that passes, its
    // factorization. Each status is copied out of errmes before the next explain() clears it.
    SolverStatus statuses(const CoordMatrix& m)
    {
        SolverStatus s;
        Sp28Solver sp28(m);
        const int32_t iflag = sp28.analyse();
        s.sp28Rank = sp28.records().sc23b.NUMNZ;
        explain("yq", "sp28a", iflag, {}, "1");
        s.sp28 = errmes.trimmedStr();
        Sp48Solver sp48(m);
        const int32_t info1 = sp48.analyse();
        s.sp48Rank = sp48.info(10);
        std::vector<int32_t> info(kSp48InfoSize);
        for (int k = 1; k <= kSp48InfoSize; ++k) info[k - 1] = sp48.info(k);
        explain("yq", "sp48a", 0, info, "1");
        // Singular values may show only in the factorization, so it runs when the analysis was
        // accepted; its status then replaces that of sp48a. Otherwise errmes still holds the
        // refusal of the analysis.
        if (info1 >= 0 && !errmes.failed()) {
            sp48.factorize();
            for (int k = 1; k <= kSp48InfoSize; ++k) info[k - 1] = sp48.info(k);
            explain("yq", "sp48b", 0, info, "1");
        }
        s.sp48 = errmes.trimmedStr();
        return s;
    }
};

// Indices count from 1. The order is given rather than taken from the entries, so that a row or
// column without any entry still belongs to the matrix.
CoordMatrix coordinates(int32_t n, const std::vector<std::tuple<int32_t, int32_t, double>>& entries)
{
    CoordMatrix m;
    m.rows = m.cols = n;
    for (const auto& [i, j, v] : entries) m.add(i, j, v);
    return m;
}

TEST_F(SingularMatrices, BothSolversRefuseThemAlike)
{
    // Rows 2 and 3 have entries in column 1 only: structural rank 3 of 4.
    const CoordMatrix structural =
        coordinates(4, {{1, 1, 1}, {1, 2, 2}, {2, 1, 3}, {3, 1, 1}, {4, 3, 1}, {4, 4, 1}, {1, 4, 1}});
    const SolverStatus s = statuses(structural);
    EXPECT_EQ(s.sp28, "E-LHS structurally singular");
    EXPECT_EQ(s.sp48, "E-LHS structurally singular");
    // Rows 1, 2 and 4 can take columns 2, 1 and 3; row 3 has only column 1, which row 2 needs as
    // well.
    EXPECT_EQ(s.sp28Rank, 3);
    EXPECT_EQ(s.sp48Rank, 3);
    EXPECT_EQ(btfReference(toCsc(structural)).structuralRank, 3);

    // Row 2 is twice row 1, yet the diagonal is full: the pattern has structural rank 3 and only
    // the values make the matrix singular.
    const CoordMatrix numerical = coordinates(3, {{1, 1, 1}, {1, 2, 2}, {2, 1, 2}, {2, 2, 4}, {3, 3, 1}, {3, 1, 1}});
    const SolverStatus t = statuses(numerical);
    EXPECT_EQ(t.sp28, "E-LHS numerically singular");
    EXPECT_EQ(t.sp48, "E-LHS numerically singular");
}

TEST_F(SingularMatrices, ModifiedEquationsMakeTheMatrixNonsingular)
{
    // Equations 2 and 3 (rows) can only determine variable 1; equation 3 is changed to
    // determine variable 2 instead; row 5 has no entry at all and is set to determine 5.
    const int32_t n = 5;
    std::vector<std::tuple<int32_t, int32_t, double>> entries = {
        {1, 1, 2}, {1, 2, 1}, {2, 1, 3}, {3, 1, 1}, {4, 3, 1}, {4, 4, 2}, {1, 4, 1}, {2, 3, 1}};
    CoordMatrix m = coordinates(n, entries);
    const int32_t mmnz = 12;
    std::vector<float> a(mmnz), rhs = {1, 2, 3, 4, 5};
    std::vector<int32_t> irn(mmnz), jcn(mmnz), colptr(n + 1);
    int32_t lhsnz = m.entries();
    for (int32_t k = 0; k < lhsnz; ++k) {
        a[k] = static_cast<float>(m.val[k]);
        irn[k] = m.irn[k];
        jcn[k] = m.jcn[k];
    }
    sc20a(n, lhsnz, a.data(), irn.data(), colptr.data(), jcn.data(), 0);
    // The closing start is one past the last entry counting from 1, here 9 for 8 entries.
    colptr[n] = lhsnz + 1;
    // rows lists the equations to change; columnOf is indexed by equation and gives the variable
    // each is to determine, 0 for those left alone. Equation 3 gets variable 2, equation 5
    // variable 5.
    const std::vector<int32_t> rows = {3, 5}, columnOf = {0, 0, 2, 0, 5};
    TextArray equations(128, 2), variables(128, 2);
    equations(1) = "E_three";
    equations(2) = "E_five";
    variables(1) = "x(2)";
    variables(2) = "x(5)";
    // Opened here for its unit number, then closed and opened again on the same path as
    // unformatted, for the names that getcvn reads back below.
    const int32_t unit = openTextFile(dir.file("sol.sl4"));
    unitio::close(unit, true);
    unitio::OpenOptions o;
    o.form = unitio::Form::Unformatted;
    o.disposition = unitio::Disposition::New;
    ASSERT_EQ(unitio::open(unit, dir.file("sol.sl4"), o), unitio::kOk);
    std::vector<int32_t> debg(200, 0);
    debg[165] = 1;
    yqsing(mmnz, vecView(a.data(), mmnz), vecView(irn.data(), mmnz), vecView(jcn.data(), mmnz), lhsnz,
           vecView<const int32_t>(colptr.data(), n + 1), n, vecView(rhs.data(), n), 2,
           vecView<const int32_t>(rows.data(), 2), vecView<const int32_t>(columnOf.data() - 0, n), equations,
           variables, unit, debg.data(), errmes);
    ASSERT_FALSE(errmes.failed()) << errmes.str();
    EXPECT_NE(terminal.text().find("Original LHS:"), std::string::npos);
    EXPECT_NE(terminal.text().find("Modified LHS:"), std::string::npos);
    EXPECT_EQ(lhsnz, 9);  // one entry of row 3 gone, two appended
    // The right-hand sides of equations 3 and 5 become 0, so they now read x(2) = 0 and x(5) = 0.
    EXPECT_EQ(rhs, (std::vector<float>{1, 2, 0, 4, 0}));
    int32_t inRow3 = 0, inRow5 = 0;
    for (int32_t k = 0; k < lhsnz; ++k) {
        // The counter goes up inside the check, so a second entry in the row fails it; the sum
        // after the loop catches a row left without its entry.
        if (irn[k] == 3) {
            EXPECT_TRUE(++inRow3 == 1 && a[k] == 1.0f && jcn[k] == 2);
        }
        if (irn[k] == 5) {
            EXPECT_TRUE(++inRow5 == 1 && a[k] == 1.0f && jcn[k] == 5);
        }
    }
    EXPECT_EQ(inRow3 + inRow5, 2);

    // STSE and STSV hold the names.
    TextArray read(128, 2);
    FText<70> longName;
    int32_t count = 0, length = 0;
    getcvn(unit, "STSE", read, 2, 1, count, length, longName, errmes);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(read(2).trimmedStr(), "E_five");
    EXPECT_EQ(longName.trimmedStr(), "Altered equations");
    getcvn(unit, "STSV", read, 2, 1, count, length, longName, errmes);
    EXPECT_EQ(read(1).trimmedStr(), "x(2)");
    EXPECT_EQ(longName.trimmedStr(), "Altered variables");

    // Both solvers factorize the modified matrix; the altered variables come out 0.
    CoordMatrix modified;
    // Built from the arrays yqsing changed, not from the first list, so the solvers see its actual
    // result.
    modified.rows = modified.cols = n;
    for (int32_t k = 0; k < lhsnz; ++k) modified.add(irn[k], jcn[k], a[k]);
    Sp28Solver sp28(modified);
    ASSERT_EQ(sp28.analyse(), 0);
    const std::vector<double> x = sp28.solve({rhs.begin(), rhs.end()});
    // With x(2) and x(5) at 0 the other three equations give x = (0, 0, 2, 1, 0).
    EXPECT_EQ(x[1], 0.0);
    EXPECT_EQ(x[4], 0.0);
    Sp48Solver sp48(modified);
    EXPECT_EQ(sp48.analyse(), 0);

    // Too little room for the new entries.
    lhsnz = 8;
    // The values stay zero, as this call is to be refused for lack of room. Equation 5 has no
    // entry to give up, so its new one would be the ninth in arrays of 8.
    std::vector<float> a2(8);
    std::vector<int32_t> irn2(m.irn.begin(), m.irn.end()), jcn2(8);
    sc20a(n, 8, a2.data(), irn2.data(), colptr.data(), std::vector<int32_t>(m.jcn).data(), 0);
    errmes.clear();
    debg[165] = 0;
    const std::vector<int32_t> none = {1, 2};
    yqsing(8, vecView(a2.data(), 8), vecView(irn2.data(), 8), vecView(jcn2.data(), 8), lhsnz,
           vecView<const int32_t>(colptr.data(), n + 1), n, vecView(rhs.data(), n), 1,
           vecView<const int32_t>(rows.data() + 1, 1), vecView<const int32_t>(columnOf.data(), n), equations,
           variables, unit, debg.data(), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-MMNZ not large enough to modify equations");
}

}  // namespace

}  // namespace lufailures_test
