// The LU file: factors of SP48 and SP28, scaled and unscaled, in both write types, read
// back bit for bit and solving bit for bit as the factors in memory do; the records listed
// by a reader written from the file format alone; damaged and cut files refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "closure/pivotsave.h"
#include "command/cmdfile_fixture.h"
#include "foundation/runflags.h"
#include "harray/harray_fixture.h"
#include "harray/modelrecords.h"
#include "sparse/lufile.h"
#include "sparse/sp28.h"
#include "sparse/sp48.h"
#include "sparse/sparse_reference.h"

namespace lufile_test {

namespace {

// The factors of one matrix by either solver, as the driver holds them.
struct Factors {
    // Chooses the solver, and with it the meaning of index and keep and the branch solveWith
    // takes. The control arrays cntl and icntl are filled only for SP48; for SP28 they stay zero
    // and are not read.
    bool sp48 = false;
    int32_t n = 0, ne = 0;
    int32_t lunz[2] = {0, 0};  // IDISP(1) and the extent in use
    // These arrays may be longer than the factors in them: the tests compare only the first
    // lunz[1] places of a and index, the part that a file has to give back.
    std::vector<float> a;
    std::vector<int32_t> index, keep;  // IRN or ICN; KEEP or IKEEP
    std::vector<float> rscal, cscal;
    float u = 0.1f;
    std::vector<float> cntl = std::vector<float>(kSp48CntlSize);
    std::vector<int32_t> icntl = std::vector<int32_t>(kSp48IcntlSize);
};

// Takes a matrix through sp48i for the default controls, sp48a for the analysis and sp48b for the
// factorisation, in that order, since each works on what the one before left in the shared arrays.
Factors sp48Factors(const CoordMatrix& m)
{
    Factors f;
    f.sp48 = true;
    f.n = m.rows;
    f.ne = m.entries();
    // The factors grow in the same store that first holds the entries, so it needs room beyond ne.
    // With ne = 1000 and n = 400 it gets 4000 + 4000 = 8000 places, of which the matrix fills the
    // first 1000.
    const int32_t la = 4 * f.ne + 10 * f.n;
    f.a.assign(la, 0.0f);
    f.index.assign(la, 0);
    std::vector<int32_t> jcn(la, 0);
    for (int32_t k = 0; k < f.ne; ++k) {
        f.a[k] = static_cast<float>(m.val[k]);
        f.index[k] = m.irn[k];
        jcn[k] = m.jcn[k];
    }
    // ReadBack read() sizes its keep array by the same formula, 10n + 7; change the two together.
    f.keep.assign(10 * static_cast<size_t>(f.n) + 7, 0);
    sp48i(f.cntl.data(), f.icntl.data());
    std::vector<int32_t> iw(9 * static_cast<size_t>(f.n) + 1), info(kSp48InfoSize);
    std::vector<float> w(f.n + 1);
    float rinfo = 0;
    SparseRecords records;
    sp48a(records, f.n, f.n, f.ne, 1, la, f.a.data(), f.index.data(), jcn.data(), f.keep.data(), f.cntl.data(),
          f.icntl.data(), iw.data(), info.data(), &rinfo);
    // EXPECT and not ASSERT, because a gtest ASSERT can only stand in a function returning void
    // and this one returns the factors.
    EXPECT_EQ(info[0], 0);
    sp48b(records, f.n, f.n, f.ne, 1, la, f.a.data(), f.index.data(), jcn.data(), f.keep.data(), f.cntl.data(),
          f.icntl.data(), w.data(), iw.data(), info.data(), &rinfo);
    EXPECT_EQ(info[0], 0);
    // The extent in use comes from the factorisation, not from la. lunz[0] stays 0 here, as only
    // SP28 has an IDISP(1) to keep.
    f.lunz[1] = info[3];
    return f;
}

// Copies the arrays and both IDISP values out of the solver, which ends with this function; the
// Factors then own all that a later write or solve needs.
Factors sp28Factors(const CoordMatrix& m)
{
    Sp28Solver solver(m);
    EXPECT_EQ(solver.analyse(), 0);
    Factors f;
    f.n = m.rows;
    f.ne = m.entries();
    f.a = solver.a();
    f.index = solver.icn();
    f.keep = solver.ikeep();
    f.lunz[0] = solver.idisp(1);
    f.lunz[1] = solver.idisp(2);
    return f;
}

// Solves for one fixed right-hand side. The factor arrays come as separate arguments so that the
// copy from the file and the copy in memory can go through the same code, with the controls and
// extents taken from f both times.
std::vector<float> solveWith(const Factors& f, const float* a, const int32_t* index, const int32_t* keep, int32_t la)
{
    std::vector<float> b(f.n), x(f.n), w(8 * static_cast<size_t>(f.n) + 1);
    // The values run 1, 1.25, up to 2.5 at i = 6 and start again at 1 for i = 7. They are exact in
    // float, so rounding enters only in the solve itself.
    for (int32_t i = 0; i < f.n; ++i) b[i] = 1.0f + 0.25f * static_cast<float>(i % 7);
    if (f.sp48) {
        std::vector<int32_t> iw(2 * static_cast<size_t>(f.n) + 1), info(kSp48InfoSize);
        float error[3] = {};
        sp48c(f.n, f.n, false, 1, la, a, index, keep, f.cntl.data(), f.icntl.data(), b.data(), x.data(), error,
              w.data(), iw.data(), info.data());
        return x;
    }
    SparseRecords records;
    // The SP28 solve finds the factors through IDISP in the records. The records are new for each
    // call, so both values must be set before sp28c.
    records.sp28g.IDISP[0] = f.lunz[0];
    records.sp28g.IDISP[1] = f.lunz[1];
    sp28c(records, f.n, a, la, index, keep, b.data(), w.data(), 1);
    // sp28c leaves the solution in the right-hand side, whereas sp48c above has a separate x.
    return b;
}

// Compares bytes, not values: 0 and -0 differ, and a NaN equals one with the same bits. An array
// shorter than count gives false before memcmp could read past its end.
bool sameBits(const std::vector<float>& x, const std::vector<float>& y, size_t count)
{
    return x.size() >= count && y.size() >= count && std::memcmp(x.data(), y.data(), count * sizeof(float)) == 0;
}

// A generated matrix with its duplicates summed: several irregular blocks, or one.
CoordMatrix testMatrix(bool manyBlocks)
{
    const CscMatrix c = toCsc(roundedToFloat(manyBlocks ? blockTriangular(400, 25, 2, 31) : blockTriangular(150, 150, 6, 32)));
    CoordMatrix m;
    m.rows = c.rows;
    m.cols = c.cols;
    // Goes from 0-based compressed columns to 1-based coordinates, so row index 0 in column 0
    // becomes entry (1, 1). The entries come out column by column.
    for (int j = 0; j < c.cols; ++j)
        for (int p = c.Ap[j]; p < c.Ap[j + 1]; ++p) m.add(c.Ai[p] + 1, j + 1, c.Ax[p]);
    return m;
}

class LuFileTest : public CommandFileRun {
protected:
    // The base class is set up first; the flags are then put in the same state before each test,
    // so that no test depends on what an earlier one left.
    void SetUp() override
    {
        CommandFileRun::SetUp();
        zkscmf(true);
        zksrec(false);
        Status s;
        zkseha("off", s);
    }

    // A new LU file headed by the closure step ("ha": the heading of a run that saves an LU
    // file, with a closure of one exogenous variable), or as files of the "4b" form are
    // headed: creation information, the write type and the version record.
    int32_t headedFile(const std::string& writeType, const std::string& stem = "t")
    {
        // Only one headed file is open at a time. The unit returned by an earlier call is closed
        // here and must not be used after the next call.
        if (open_ != 0) unitio::close(open_, true);
        Status s;
        if (writeType == "ha") {
            // The name of the file comes from a command line read here, so this has to run before
            // sgesv opens the file.
            EXPECT_FALSE(CommandFileRun::read("save LU file " + stem + " ;\n").failed());
            // The closure gets views of these vectors, which therefore have to live until sgesv
            // has returned.
            std::vector<int32_t> components{2}, exo{2}, endo{0}, none{0};
            TextArray names(15, 1);
            names(1) = "v1";
            ClosureOnFile closure;
            closure.modelName = "VASK";
            closure.version = 34000;
            closure.identifier = "lu file test";
            closure.nvar = 1;
            closure.names = names;
            closure.components = vecView(components.data(), 1);
            closure.exoPointers = vecView(exo.data(), 1);
            closure.exoList = vecView(none.data(), 1);
            closure.endoPointers = vecView(endo.data(), 1);
            closure.endoList = vecView(none.data(), 1);
            bool luOpen = false;
            open_ = newUnit();
            sgesv(false, true, open_, false, "VASK test", closure, luOpen, "", false, zkcm, s);
            // sgesv reports through luOpen that it opened an LU file; without that the unit would
            // have nothing for sgwlu to write on.
            EXPECT_TRUE(luOpen);
        } else {
            // Each later step runs only if the status is still good, so the check at the end shows
            // the first failure and not one that followed from it.
            open_ = openOn(file(stem + ".lu4"), unitio::Disposition::New);
            wrcref(open_, "lu file test", "header", s);
            FText<2> wt(writeType);
            if (!s.failed()) zkflwt("wr", open_, wt, s);
            int32_t version = 1;
            if (!s.failed()) putiv(open_, "XXVN", vecView(&version, 1), 1, 1, 1, 1, "LU file Version number", s);
        }
        EXPECT_FALSE(s.failed()) << s.str();
        return open_;
    }
    int32_t openOn(const std::string& path, unitio::Disposition disposition)
    {
        // A failed open is recorded as a test failure, but the unit number is returned all the
        // same.
        const int32_t unit = newUnit();
        unitio::OpenOptions o;
        o.form = unitio::Form::Unformatted;
        o.disposition = disposition;
        EXPECT_EQ(unitio::open(unit, path, o), unitio::kOk);
        return unit;
    }
    void closeFile(int32_t unit)
    {
        // For units from openOn that the test closes itself. open_ is not reset here, so giving it
        // the current headed unit would make the next headedFile close that unit again.
        unitio::close(unit, true);
        Status s;
        zkunit("end", unit, s);
    }
    // The records of the file written on `unit` (rewound, so that all it holds is on disk).
    std::vector<Bytes> recordsOf(int32_t unit, const std::string& stem)
    {
        unitio::rewind(unit);  // writes out what the unit holds
        // Reads the bytes from disk rather than through the unit, then takes off the record
        // framing, so the listing does not rest on the reader under test.
        return unframed(testing_support::readBytes(unitio::diskName(file(stem + ".lu4"))));
    }

    int32_t open_ = 0;  // the unit of the last file headed

    // Writes f with made-up scale factors, which are kept in f for the later comparison.
    void write(int32_t unit, Factors& f, bool scaled)
    {
        f.rscal.clear();
        f.cscal.clear();
        // With scaled false the loop does not run and both arrays stay empty. Otherwise row i gets
        // 0.5 + 0.01i and column i gets 2 - 0.003i, for instance 1.5 and 1.7 at i = 100, so an
        // exchange of the two arrays would show.
        for (int32_t i = 0; i < f.n && scaled; ++i) {
            f.rscal.push_back(0.5f + 0.01f * static_cast<float>(i));
            f.cscal.push_back(2.0f - 0.003f * static_cast<float>(i));
        }
        Status s;
        // The index array is passed twice, once for the row and once for the column positions: a
        // solver has one of the two, and f.index holds whichever it is.
        sgwlu(unit, f.sp48, f.u, f.n, f.lunz, vecView(f.a.data(), static_cast<int64_t>(f.a.size())),
              vecView(f.index.data(), static_cast<int64_t>(f.index.size())),
              vecView(f.index.data(), static_cast<int64_t>(f.index.size())),
              vecView(f.keep.data(), static_cast<int64_t>(f.keep.size())), scaled, f.n,
              vecView(f.rscal.data(), static_cast<int64_t>(f.rscal.size())),
              vecView(f.cscal.data(), static_cast<int64_t>(f.cscal.size())), s);
        // A failure here ends only this helper; the test that called it goes on.
        ASSERT_FALSE(s.failed()) << s.str();
    }

    // What sgrnlu and sgrlu make of the file: its factors in fresh arrays of the stored
    // extent, or the status of the failure.
    struct ReadBack {
        Status status;
        bool sp48 = false, scaled = false;
        int32_t lunz = 0;
        int32_t idisp[2] = {0, 0};
        std::vector<float> a, rscal, cscal;
        std::vector<int32_t> index, keep;
    };
    // Reads in two stages: sgrnlu tells the solver and the stored extent, then sgrlu fills arrays
    // made to that size. shortBy makes the store that much too small, and action chooses between
    // all the factors and the pivots only.
    ReadBack read(int32_t unit, int32_t n, int32_t lhsnz, const std::string& action = "all", int32_t shortBy = 0)
    {
        ReadBack r;
        // Tests call this straight after a write, and several times on one unit, without a rewind
        // of their own.
        sgrnlu(unit, r.sp48, r.lunz, r.status);
        // The extent is not known after a failure, so the arrays stay empty and the caller should
        // look at the status first.
        if (r.status.failed()) return r;
        // A stored extent of 900 with shortBy 1 gives 899 places; the lower limit of 1 keeps the
        // views from being empty.
        const int32_t available = std::max(r.lunz - shortBy, 1);
        // The value -7 marks places that the reader has not touched; the pivots-only test relies
        // on it.
        r.a.assign(available, -7.0f);
        r.index.assign(available, 0);
        r.keep.assign(10 * static_cast<size_t>(n) + 7, 0);
        r.rscal.assign(n, 0.0f);
        r.cscal.assign(n, 0.0f);
        sgrlu(unit, action, n, r.idisp, available, "MMNZ", vecView(r.a.data(), available),
              vecView(r.index.data(), available), vecView(r.keep.data(), static_cast<int64_t>(r.keep.size())), lhsnz,
              r.scaled, vecView(r.rscal.data(), n), vecView(r.cscal.data(), n), r.status);
        return r;
    }
};

// The headers and long names of an "ha" file, and the words of a "4b" file, from the
// pivot threshold on: a reader written from the file format.
std::vector<std::string> recordsAfterHeading(const std::vector<Bytes>& records, bool fourB)
{
    // The min in the search lets it pass over records shorter than four bytes. If there is no UVAL
    // record the result is an empty list, which the caller's comparison then rejects.
    std::vector<std::string> listed;
    size_t k = 0;
    while (k < records.size() && textAt(records[k], 0, std::min<size_t>(4, records[k].size())) != "UVAL") ++k;
    for (; k < records.size(); ++k) {
        const Bytes& r = records[k];
        // Only records of exactly four bytes can be headers or words; longer ones hold names or
        // data, and a blank one names nothing.
        if (r.size() != 4 || textAt(r, 0, 4) == "    ") continue;
        std::string entry = textAt(r, 0, 4);
        if (!fourB && k + 1 < records.size()) {
            // The long name is taken from the record after the header, from position 10, and loses
            // its trailing blanks. For an all-blank name find_last_not_of gives npos, npos + 1
            // wraps to 0 and the whole name goes.
            std::string name = textAt(records[k + 1], 10, 70);
            name.erase(name.find_last_not_of(' ') + 1);
            entry += " " + name;
        }
        listed.push_back(entry);
    }
    return listed;
}

struct RoundTrip {
    bool sp48, fourB, scaled, manyBlocks;
};

TEST_F(LuFileTest, FactorsReadBackBitForBitInBothFormsScaledAndUnscaled)
{
    // Two solvers, two forms, scaled or not: eight cases. The last field repeats scaled, so the
    // scaled cases use the matrix of several blocks and the unscaled ones the single block.
    std::vector<RoundTrip> cases;
    for (bool sp48 : {true, false})
        for (bool fourB : {false, true})
            for (bool scaled : {false, true}) cases.push_back({sp48, fourB, scaled, scaled});
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(std::string(c.sp48 ? "SP48" : "SP28") + (c.fourB ? " 4b" : " ha") + (c.scaled ? " scaled" : ""));
        const CoordMatrix m = testMatrix(c.manyBlocks);
        Factors f = c.sp48 ? sp48Factors(m) : sp28Factors(m);
        const int32_t unit = headedFile(c.fourB ? "4b" : "ha", "rt");
        write(unit, f, c.scaled);
        const std::vector<Bytes> records = recordsOf(unit, "rt");
        const ReadBack r = read(unit, f.n, f.ne);
        ASSERT_FALSE(r.status.failed()) << r.status.str();
        EXPECT_EQ(r.sp48, c.sp48);
        EXPECT_EQ(r.scaled, c.scaled);
        // Comparisons stop at the extent because the store in memory is longer than the one read
        // back, and what lies beyond is not part of the factors.
        const int32_t extent = f.lunz[1];
        ASSERT_EQ(r.lunz, extent);
        EXPECT_EQ(r.idisp[1], extent);
        EXPECT_TRUE(sameBits(r.a, f.a, extent));
        EXPECT_TRUE(std::equal(r.index.begin(), r.index.begin() + extent, f.index.begin()));
        // Only the part of keep that the file carries is compared. For SP48 its length depends on
        // a count held in keep itself: with n = 400 and a count of 25 it is 2400 + 75 + 2 = 2477
        // of the 4007 places. For SP28 it is 5n.
        const size_t keepLength = c.sp48 ? 6 * f.n + 3 * f.keep[6 * f.n + 4] + 2 : 5 * f.n;
        EXPECT_TRUE(std::equal(r.keep.begin(), r.keep.begin() + keepLength, f.keep.begin()));
        if (!c.sp48) {
            EXPECT_EQ(r.idisp[0], f.lunz[0]);
        }
        if (c.scaled) {
            EXPECT_TRUE(sameBits(r.rscal, f.rscal, f.n) && sameBits(r.cscal, f.cscal, f.n));
        }
        // The copy from the file is solved in a store of just the extent, the one in memory in its
        // full store, so the bits must agree whatever room is left over.
        const std::vector<float> fromFile = solveWith(f, r.a.data(), r.index.data(), r.keep.data(), extent);
        const std::vector<float> inMemory =
            solveWith(f, f.a.data(), f.index.data(), f.keep.data(), static_cast<int32_t>(f.a.size()));
        EXPECT_TRUE(sameBits(fromFile, inMemory, f.n));

        // The 4b form has bare words, with one more for scaling; the ha form has a header and a
        // long name for each array, with two more for scaling. The order is part of the
        // comparison.
        std::vector<std::string> expected;
        if (c.fourB) {
            expected = {"UVAL", c.sp48 ? "SP48" : "SP28"};
            if (c.scaled) expected.push_back("SCAL");
        } else if (c.sp48) {
            expected = {"UVAL Value of pivot U parameter", "SP48 A array - entries", "IR48 IRN array - row positions",
                        "IK48 IKEEP1 array"};
        } else {
            expected = {"UVAL Value of pivot U parameter", "SP28 IDISP(1,2)", "AE28 A array - entries",
                        "IC28 ICN array - column positions", "IK28 IKEEP1 array"};
        }
        if (c.scaled && !c.fourB) {
            expected.push_back("RSCL RSCAL array - row scaling values");
            expected.push_back("CSCL CSCAL array - row scaling values");
        }
        EXPECT_EQ(recordsAfterHeading(records, c.fourB), expected);
    }
}

// A pivot read must bring back the index and keep arrays while the values keep their -7 marks.
// SP48 files do not offer it, and the request has to fail with a message that says so.
TEST_F(LuFileTest, PivotsOnlyFromAnSp28FileLeaveTheValuesAlone)
{
    Factors f = sp28Factors(testMatrix(true));
    for (const char* wt : {"ha", "4b"}) {
        const int32_t unit = headedFile(wt);
        write(unit, f, false);
        const ReadBack r = read(unit, f.n, f.ne, "pivot");
        ASSERT_FALSE(r.status.failed()) << r.status.str();
        EXPECT_TRUE(std::all_of(r.a.begin(), r.a.end(), [](float v) { return v == -7.0f; }));
        EXPECT_TRUE(std::equal(r.index.begin(), r.index.begin() + f.lunz[1], f.index.begin()));
        EXPECT_TRUE(std::equal(r.keep.begin(), r.keep.begin() + 5 * f.n, f.keep.begin()));
    }
    Factors g = sp48Factors(testMatrix(true));
    const int32_t unit = headedFile("ha");
    write(unit, g, false);
    EXPECT_EQ(read(unit, g.n, g.ne, "pivot").status.trimmedStr(), "E-cannot read pivots from SP48 LU file");
}

TEST_F(LuFileTest, AChangedEntryCountOrTooShortAStoreIsRefused)
{
    Factors f = sp48Factors(testMatrix(false));
    const int32_t unit = headedFile("4b");
    write(unit, f, false);
    // The file stores the entry count of the matrix it was made from, so a count one too high is
    // enough for a refusal.
    EXPECT_EQ(read(unit, f.n, f.ne + 1).status.trimmedStr(), "E-LHSNZ mismatch on LU file");
    EXPECT_NE(output().find("current number of LHS nonzeros."), std::string::npos);
    // One place less than the stored extent must be refused before the arrays are filled past
    // their end.
    EXPECT_EQ(read(unit, f.n, f.ne, "all", 1).status.trimmedStr(), "E-Parameter value problem");
    Factors g = sp28Factors(testMatrix(false));
    // Closes the SP48 file, so unit is no longer usable from here on.
    const int32_t other = headedFile("ha", "u");
    write(other, g, false);
    EXPECT_EQ(read(other, g.n, g.ne, "all", 1).status.trimmedStr(), "E-Parameter value problem");
}

// One entry put out of range before the file is written.
struct Damage {
    std::string what;
    bool sp48;
    std::string status;
    std::function<void(Factors&)> apply;
};

TEST_F(LuFileTest, AnEntryOutOfRangeIsRefusedBeforeAnySolve)
{
    // Indices in the arrays are 1-based, so 0 lies just before the range and n + 1 just after it.
    // The repeated column is in range but breaks the permutation. Damage at place lunz[1] - 1 hits
    // the last entry in use, which shows that the check runs to the end of the extent.
    const std::vector<Damage> damages = {
        {"KEEP row permutation", true, "E-LU file record IK48 damaged", [](Factors& f) { f.keep[0] = f.n + 1; }},
        {"KEEP column permutation repeated", true, "E-LU file record IK48 damaged", [](Factors& f) { f.keep[f.n] = f.keep[f.n + 1]; }},
        {"IRN entry", true, "E-LU file record IR48 damaged", [](Factors& f) { f.index[0] = 0; }},
        {"KEEP column pointer", true, "E-LU file record IK48 damaged", [](Factors& f) { f.keep[Sp48KeepOffsets(f.n, f.n).iptrd + 1] = f.lunz[1] + 9; }},
        {"KEEP block order", true, "E-LU file record IK48 damaged", [](Factors& f) { f.keep[Sp48KeepOffsets(f.n, f.n).nblock + 2] = f.n + 1; }},
        {"KEEP factor pointer", true, "E-LU file record IK48 damaged", [](Factors& f) { f.keep[Sp48KeepOffsets(f.n, f.n).iptrl + f.n - 1] = -4; }},
        {"ICN entry", false, "E-LU file record IC28 damaged", [](Factors& f) { f.index[f.lunz[1] - 1] = f.n + 1; }},
        {"IKEEP row permutation", false, "E-LU file record IK28 damaged", [](Factors& f) { f.keep[f.n] = 0; }},
        {"IKEEP row length", false, "E-LU file record IK28 damaged", [](Factors& f) { f.keep[0] += 1; }},
        {"IDISP(1)", false, "E-LU file record SP28 damaged", [](Factors& f) { f.lunz[0] = 0; }},
        {"pivot threshold", false, "E-LU file record UVAL damaged", [](Factors& f) { f.u = std::nanf(""); }},
        {"factor value", false, "E-LU file record AE28 damaged", [](Factors& f) { f.a[f.lunz[1] - 1] = std::numeric_limits<float>::infinity(); }},
    };
    for (const Damage& d : damages) {
        for (const char* wt : {"ha", "4b"}) {
            SCOPED_TRACE(d.what + " " + wt);
            // The factors are made anew for each form, so one damage never adds to another.
            Factors f = d.sp48 ? sp48Factors(testMatrix(true)) : sp28Factors(testMatrix(true));
            d.apply(f);
            const int32_t unit = headedFile(wt);
            // The writer takes the damaged arrays without complaint; the refusal has to come from
            // the reader.
            write(unit, f, false);
            // Both forms must give the same text, with the record name of the ha form even for a
            // 4b file, which has no such header.
            EXPECT_EQ(read(unit, f.n, f.ne).status.trimmedStr(), d.status);
        }
    }
}

TEST_F(LuFileTest, FilesCutAtAnyRecordBoundaryAreRefused)
{
    for (bool sp48 : {true, false}) {
        for (const char* wt : {"ha", "4b"}) {
            SCOPED_TRACE(std::string(sp48 ? "SP48 " : "SP28 ") + wt);
            Factors f = sp48 ? sp48Factors(testMatrix(true)) : sp28Factors(testMatrix(true));
            const int32_t unit = headedFile(wt, "whole");
            write(unit, f, false);
            const std::vector<Bytes> records = recordsOf(unit, "whole");
            // Runs from an empty file to one that lacks only its last record; a file of 5 records
            // is cut after 0, 1, 2, 3 and 4. The whole file is left out because it would be
            // accepted.
            for (size_t keep = 0; keep < records.size(); ++keep) {
                const std::vector<Bytes> cut(records.begin(), records.begin() + static_cast<long>(keep));
                // The kept records are framed again, so the cut file ends cleanly between records
                // and the reader has to notice the absence of a record, not a broken one.
                testing_support::writeBytes(file("cut.lu4"), framed(cut));
                const int32_t in = openOn(file("cut.lu4"), unitio::Disposition::Old);
                // The failure may come from either stage of the read; both leave it in the same
                // status.
                const Status s = read(in, f.n, f.ne).status;
                EXPECT_TRUE(s.failed()) << "cut after " << keep << " records: " << s.str();
                // The next round writes the same file name again, so the unit must be closed
                // first.
                closeFile(in);
            }
        }
    }
}

}  // namespace

}  // namespace lufile_test
