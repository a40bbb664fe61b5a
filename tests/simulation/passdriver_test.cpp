// The simulation driver's steps around a pass: the store's length check and the nonzeros
// brought into the store (with the E2K work file), the choice of Newton corrections, the
// end-of-run equation warnings, the Newton error terms, and the storage sizing after the
// preliminary pass on hand-set model tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "command/method.h"
#include "command/runfiles.h"
#include "foundation/errtrace.h"
#include "foundation/message_fixture.h"
#include "tables/optionrecords.h"
#include "core/recordbytes.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "simulation/simulation.h"
#include "sparse/passlu.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace passdriver_test {

namespace {

// The view is built from the vector's data pointer and its size at the moment of the call. The
// vector must therefore stay alive and must not be resized while a record or call still uses the
// view.
template <class T>
VecView<T> v(std::vector<T>& x)
{
    return vecView(x.data(), static_cast<int64_t>(x.size()));
}

// The tables, switches and largest-size record belong to one test at a time. The status errmes,
// the captured terminal text and the scratch folder dir come from the base fixture.
class PassDriver : public MessageTest {
protected:
    ModelTables modelTables;
    // The switches are numbered from 1 and the vector from 0, so DEBG(106) is debg[105] and
    // DEBG(125) is debg[124].
    std::vector<int32_t> debg = std::vector<int32_t>(200, 0);
    YqnzbgRecord largest;
};

TEST_F(PassDriver, StoreLengthCheckRefusesMmnz1BelowMmnz)
{
    // Equal lengths are the boundary that must still pass: 100 against 100 leaves the status ok,
    // and one less, 99, is refused with the message text.
    yqtzz1("yq", 100, 100, false, errmes);
    EXPECT_TRUE(errmes.ok());
    yqtzz1("yq", 99, 100, false, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-MMNZ1 less than MMNZ");
    const std::string text = terminal.text();
    EXPECT_NE(text.find("The parameter MMNZ1 declared in the main program must"), std::string::npos);
    EXPECT_NE(text.find("about 20 per cent larger than MMNZ."), std::string::npos);
}

// A case starts with three arrays of length room. The least and most columns bound MMNZ, MMNZ1 and
// MMNZ2 alike, so equal values demand an exact length.
struct OrganiseCase {
    std::string name;
    int32_t room, TOTNZ;
    bool simulating;
    int32_t debug106;
    int32_t least, most;  // bounds on every length after the call
    int32_t waitingInMemory = 0;  // of the entries beyond the room, the first ones wait in memory
    bool storeFirst = false;      // debug switch 125 with memory sharing: the store's entries stay in front
};

TEST_F(PassDriver, EveryNonzeroComesIntoAStoreLargeEnoughForTheDecomposition)
{
    const int32_t NROW = 3;
    // The lower bound for a simulation is 2 * TOTNZ + NROW, for example 2 * 5 + 3 = 13, and 1000
    // is just a loose ceiling. Without a simulation the expected length is the larger of room and
    // TOTNZ, as with 8 and 7 giving 8.
    const std::vector<OrganiseCase> cases = {
        {"all in memory, grown for the LU", 5, 5, true, 0, 2 * 5 + NROW, 1000},
        {"one waits on the file", 4, 5, true, 0, 2 * 5 + NROW, 1000},
        {"exact growth with DEBG(106)", 4, 6, true, 1, 12, 12},
        {"no simulation: exactly TOTNZ", 3, 7, false, 0, 7, 7},
        {"no simulation, all in memory: untouched", 8, 7, false, 0, 8, 8},
        {"three wait in memory", 4, 7, true, 0, 2 * 7 + NROW, 1000, 3},
        {"two wait in memory, then one on the file", 4, 7, true, 0, 2 * 7 + NROW, 1000, 2},
        {"no simulation: one in memory, two on the file", 3, 6, false, 0, 6, 6, 1},
        {"store first: three wait in memory", 4, 7, true, 0, 2 * 7 + NROW, 1000, 3, true},
        {"store first: one in memory, two on the file", 4, 7, true, 0, 2 * 7 + NROW, 1000, 1, true},
    };
    for (const OrganiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is emptied and allocated anew at the case's own length, since the previous
        // case has left its grown arrays behind.
        modelTables.pass.lhs.yqmnz = {};
        errmes.clear();
        yqmnz::allmnz2(modelTables.pass.lhs, "p", c.room, c.room, c.room, errmes);
        const int32_t unit = openUnformattedFile(dir.file("run.e2k"), "E2KUN ");
        // Entry k is (k, row k % NROW + 1, column k): the first `room` in the store, the next
        // `waitingInMemory` in memory, the rest on the file.
        E2wkRecord e2wk;
        e2wk.unit = unit;
        for (int32_t k = 1; k <= c.TOTNZ; ++k) {
            // With room 4, TOTNZ 7 and two waiting, entries 1 to 4 go into the store, 5 and 6 into
            // memory and 7 onto the file. The value and column of an entry both equal its number,
            // so its origin can be read back afterwards.
            if (k <= c.room) {
                modelTables.pass.lhs.yqmnz.eqcoef(k) = static_cast<float>(k);
                modelTables.pass.lhs.yqmnz.eqrow(k) = k % NROW + 1;
                modelTables.pass.lhs.yqmnz.eqcol(k) = k;
                continue;
            }
            if (k <= c.room + c.waitingInMemory) {
                e2wk.waiting.push_back(static_cast<float>(k), k % NROW + 1, k);
                continue;
            }
            // A parked entry is one 12-byte record: the value in bytes 0 to 3, the row from offset
            // 4 and the column from offset 8, all little-endian.
            unsigned char bytes[12];
            putRealLE(bytes, static_cast<float>(k));
            putInt32LE(bytes + 4, k % NROW + 1);
            putInt32LE(bytes + 8, k);
            unitio::writeRecord(unit, bytes, 12);
        }
        debg[105] = c.debug106;
        debg[124] = c.storeFirst ? 1 : 0;
        YqmemwfRecord sharing;
        // The order with the store first needs both the debug switch and memory sharing, so the
        // two are set together from the same flag.
        sharing.shareMemory = c.storeFirst ? 1 : 0;
        largest = {};
        EquationsBlock b;
        b.simulating = c.simulating;
        b.equationsFile = !c.simulating;
        b.NSUBIN = 1;
        b.USE48 = true;
        b.cpu = false;
        b.NROW = NROW;
        b.e2wk = &e2wk;
        b.TOTNZ = c.TOTNZ;
        b.debg = v(debg);
        yqcmnz(modelTables.pass, largest, sharing, b, errmes);
        ASSERT_FALSE(errmes.failed()) << errmes.str();
        for (int32_t length : {modelTables.pass.lhs.yqmnz.MMNZ, modelTables.pass.lhs.yqmnz.MMNZ1, modelTables.pass.lhs.yqmnz.MMNZ2}) {
            EXPECT_GE(length, c.least);
            EXPECT_LE(length, c.most);
        }
        // Entries waiting in memory must have been taken over by the call; any left would be
        // brought in a second time or lost.
        EXPECT_TRUE(e2wk.waiting.empty());
        // The entries that waited come first, then the parked ones in their order (with the
        // store first, all in the order placed); past them every array holds zeros.
        const int32_t waited = c.storeFirst ? 0 : std::max(0, c.TOTNZ - c.room);
        // With room 4 and TOTNZ 7, three entries waited: positions 1 to 3 hold entries 5 to 7, and
        // positions 4 to 7 hold entries 1 to 4. With the store first, position k simply holds
        // entry k.
        for (int32_t k = 1; k <= c.TOTNZ; ++k) {
            const int32_t entry = k <= waited ? c.room + k : (waited > 0 ? k - waited : k);
            EXPECT_EQ(modelTables.pass.lhs.yqmnz.eqcoef(k), static_cast<float>(entry)) << k;
            EXPECT_EQ(modelTables.pass.lhs.yqmnz.eqrow(k), entry % NROW + 1);
            EXPECT_EQ(modelTables.pass.lhs.yqmnz.eqcol(k), entry);
        }
        for (int32_t k = c.TOTNZ + 1; k <= modelTables.pass.lhs.yqmnz.MINNZ; ++k) {
            EXPECT_EQ(modelTables.pass.lhs.yqmnz.eqcoef(k), 0.0f) << k;
            EXPECT_EQ(modelTables.pass.lhs.yqmnz.eqrow(k), 0) << k;
            EXPECT_EQ(modelTables.pass.lhs.yqmnz.eqcol(k), 0) << k;
        }
        // The unit is closed before the next case opens the same file name again.
        unitio::close(unit, false);
    }
}

// N is the number of steps before the call. The form and corrections are the expected outputs, and
// the steps afterwards must be N plus the corrections.
struct NewtonCase {
    std::string name;
    NewtonPass at;
    int32_t N;
    bool considered;
    std::string form;
    int32_t corrections;
};

TEST_F(PassDriver, NewtonCorrectionsFollowEulerPassesAndMoreFollowTheLast)
{
    MethodRecords method;
    // An ordinary Euler pass gets 3 corrections and the last one 3 + 2 = 5, which turns 4 steps
    // into 9.
    method.newti.perEuler = 3;
    method.newti.extraAtEnd = 2;
    method.newtc.form = 'c';
    NewtonPass base;
    base.simulate1 = base.simulate2 = base.newton = true;
    // Two solutions are planned, so the case with KMSTSL at 3 lies beyond them and stands for the
    // extrapolation pass.
    base.NMSTSL = 2;
    // The change is applied to a copy of base, so no case inherits a setting from the one before
    // it.
    auto with = [&](auto change) {
        NewtonPass p = base;
        change(p);
        return p;
    };
    const std::vector<NewtonCase> cases = {
        {"an early pass", with([](NewtonPass& p) { p.P = 1; }), 4, true, "c", 3},
        {"the last Euler pass", with([](NewtonPass& p) { p.P = 4; }), 4, true, "c", 5},
        {"the extrapolation pass", with([](NewtonPass& p) { p.KMSTSL = 3; }), 4, false, "n", 0},
        {"the extra single-pass solution", with([](NewtonPass& p) { p.extraSolution = true; }), 4, false, "n", 0},
        {"not Newton's method", with([](NewtonPass& p) { p.newton = false; }), 4, true, "u", 0},
        {"the preliminary pass", with([](NewtonPass& p) { p.PRELIM = true; }), 4, true, "u", 0},
    };
    for (const NewtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The count starts at -1, a value no case expects, so an output left unset shows up. N is
        // a copy because the call raises it.
        int32_t N = c.N, corrections = -1;
        bool considered = false;
        FText<1> form;
        yqnewt(method, c.at, N, considered, form, corrections, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(considered, c.considered);
        EXPECT_EQ(form.str(), c.form);
        EXPECT_EQ(corrections, c.corrections);
        EXPECT_EQ(N, c.N + c.corrections);
    }
    // Asked at the terminal, the answers decide the shock form and the corrections.
    std::FILE* answers = std::tmpfile();
    std::fputs("u\n2\n", answers);
    // Writing left the position at the end of the stream; without the rewind the first read would
    // find no answer.
    std::rewind(answers);
    unitio::setTerminalInput(answers);
    // The records still say form c and 3 corrections, so getting u and 2, hence 4 + 2 = 6 steps,
    // proves that the answers took precedence.
    NewtonPass asked = base;
    asked.askCorrections = true;
    int32_t N = 4, corrections = 0;
    bool considered = false;
    FText<1> form;
    yqnewt(method, asked, N, considered, form, corrections, errmes);
    // The terminal input is switched back before the stream is closed, so that no later read goes
    // to a closed stream.
    unitio::setTerminalInput(nullptr);
    std::fclose(answers);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(form.str(), "u");
    EXPECT_EQ(corrections, 2);
    EXPECT_EQ(N, 6);

    NewtonPass midpoint = base;
    midpoint.method = "midpt";
    // The call before raised N and set the corrections, so both are put back before the refused
    // method is tried.
    N = 4;
    corrections = 0;
    yqnewt(method, midpoint, N, considered, form, corrections, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E - Newton solution needs Euler method");
    EXPECT_NE(terminal.text().find("For Newton solution, you must select Newton's  method or Euler's method."),
              std::string::npos);
}

TEST_F(PassDriver, MoreThanAHundredEquationWarningsEndTheRun)
{
    // The three calls run from 0 through 100 to 101 and share one growing terminal text. The check
    // that the large-number message is absent must therefore stand before the call with 101.
    sgrens(0, errmes);
    EXPECT_EQ(terminal.text(), "");
    sgrens(100, errmes);
    EXPECT_TRUE(errmes.ok());
    EXPECT_NE(terminal.text().find("There have been 100 warnings about"), std::string::npos);
    EXPECT_EQ(terminal.text().find("Because of the large number"), std::string::npos);
    sgrens(101, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Too many equations not well satisfied");
    EXPECT_NE(terminal.text().find("this program is ending with a fatal error."), std::string::npos);
}

// One equation block E_n over a set of 4 elements named a..d; condensed variables with
// "$del_Newton" scalar.
void newtonTables(ModelTables& tables)
{
    Status s;
    zvinc1::alleq(tables, 1, s);
    zvinc1::alleqs(tables.description.zvinc1, 1, s);
    zvinc5::allst(tables, "p", 1, s);
    zvinc3::allel(tables.pass.layout.zvinc3, "p", 4, s);
    tables.description.zvinc1.NUMEQ = 1;
    tables.description.zvinc1.eqnam(1) = TextView(std::string("E_n"));
    tables.description.zvinc1.eqstat(1) = TextView(std::string("c"));
    // The block has one set argument, its list starts at position 1 of eqstn, and that position
    // names set 1. Set 1 has size 4 and its elements start at 1, so row 2 is printed as E_n(b).
    tables.description.zvinc1.eqnind(1) = 1;
    tables.description.zvinc1.eqstnp(1) = 1;
    tables.description.zvinc1.eqstn(1) = 1;
    tables.pass.layout.zvinc5.NUMST = 1;
    tables.pass.layout.zvinc5.ssz(1) = 4;
    tables.pass.layout.zvinc5.stelst(1) = TextView(std::string("k"));
    tables.pass.layout.zvinc5.elad(1) = 1;
    const std::string names[] = {"a", "b", "c", "d"};
    for (int i = 1; i <= 4; ++i) tables.pass.layout.zvinc3.stel(i) = TextView(names[i - 1]);
}

TEST_F(PassDriver, NewtonErrorTermsListLargeOnesAndTheLargestWithItsSign)
{
    newtonTables(modelTables);
    TextArray names(15, 2);
    names(1) = TextView(std::string("x"));
    // The name is given in capitals although the messages spell it differently, so the lookup has
    // to ignore case. Its count of 1 in the next line makes it a scalar.
    names(2) = TextView(std::string("$DEL_NEWTON"));
    std::vector<int32_t> counts = {4, 1};
    // Against the threshold 0.4 the terms 0.5 and -3 must be listed and 0 must not. The sum of
    // absolute values is 0.5 + 3 + 0 + 3 = 6.5.
    std::vector<float> terms = {0.5f, -3.0f, 0.0f, 3.0f};
    NewtonReports reports;
    EquationsBlock b;
    b.newtErr = v(terms);
    b.NROW = 4;
    yqrele(modelTables.description.zvinc1, modelTables.pass.layout, b, 2, names, v(counts), 0.4f, reports, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    std::string text = terminal.text();
    EXPECT_NE(text.find("Newton error terms (based on initial data)."), std::string::npos);
    EXPECT_NE(text.find("Newton error = 0.50000000 in equation E_n(a)."), std::string::npos) << text;
    EXPECT_NE(text.find("in equation E_n(b)."), std::string::npos);
    EXPECT_EQ(text.find("E_n(c)."), std::string::npos);
    EXPECT_NE(text.find("Sum of absolute values of the del_Newton terms is 6.5000000."), std::string::npos) << text;
    // The first of two equal magnitudes is the largest, reported with its sign.
    EXPECT_NE(text.find("Largest $del_Newton term is in equation E_n(b)."), std::string::npos);
    EXPECT_NE(text.find("The $del_newton term in this is -3.0000000."), std::string::npos) << text;
    // The report's figures kept for the run: the norm is sqrt(0.25 + 9 + 9).
    EXPECT_EQ(reports.count, 1);
    EXPECT_EQ(reports.largestRow, 2);
    EXPECT_FLOAT_EQ(reports.sum, 6.5f);
    EXPECT_FLOAT_EQ(reports.norm, std::sqrt(18.25f));

    const size_t mark = text.size();
    // With every term zero and the threshold also zero, nothing may be listed and no largest term
    // named. This fixes that a term equal to the threshold is not reported.
    std::vector<float> zeros(4, 0.0f);
    b.pass = 2;
    b.passKind = "n";
    b.newtErr = v(zeros);
    yqrele(modelTables.description.zvinc1, modelTables.pass.layout, b, 2, names, v(counts), 0.0f, reports, errmes);
    text = terminalSince(mark);
    EXPECT_NE(text.find("as at the start of this Newton correction step"), std::string::npos);
    EXPECT_EQ(text.find("Newton error ="), std::string::npos);
    EXPECT_EQ(text.find("Largest"), std::string::npos);

    // Renaming the second variable leaves the model without the scalar. That gives a message but
    // no error, and the count of reports stays at the 2 made so far.
    names(2) = TextView(std::string("y"));
    b.passKind = "u";
    yqrele(modelTables.description.zvinc1, modelTables.pass.layout, b, 2, names, v(counts), 0.0f, reports, errmes);
    EXPECT_TRUE(errmes.ok());
    EXPECT_EQ(reports.count, 2);  // a model without "$del_Newton" makes no report
    EXPECT_NE(terminal.text().find(" Variable $del_newton not found."), std::string::npos);
}

// Coefficients: A(S) real in memory, updated; B(S,S) integer in memory; C(S) real in
// memory, post-simulation. Variables: x(S) condensed, y backsolved scalar, z(S) 'B', w(S) omitted.
void sizingTables(ModelTables& tables)
{
    Status s;
    zvinc1::allcs(tables, 3, s);
    zvinc1::allcss(tables.description.zvinc1, 4, s);
    zvinc1::allvc(tables, 4, s);
    zvinc1::allvcs(tables.description.zvinc1, 3, s);
    zvinc5::allst(tables, "p", 1, s);
    ASSERT_TRUE(s.ok()) << s.str();
    tables.pass.layout.zvinc5.NUMST = 1;
    tables.pass.layout.zvinc5.ssz(1) = 3;
    tables.description.zvinc1.NUMCS = 3;
    // B has two set arguments and so takes positions 2 and 3 of csstn, which is why C starts at 4.
    const int32_t nind[] = {1, 2, 1}, start[] = {1, 2, 4};
    const std::string type[] = {"r", "i", "r"}, updated[] = {"y", "n", "n"}, post[] = {"n", "n", "y"};
    for (int c = 1; c <= 3; ++c) {
        tables.description.zvinc1.csnind(c) = nind[c - 1];
        tables.description.zvinc1.csstnp(c) = start[c - 1];
        tables.description.zvinc1.cstp(c) = TextView(type[c - 1]);
        tables.description.zvinc1.csiufm(c) = TextView(updated[c - 1]);
        tables.description.zvinc1.cspostsim(c) = TextView(post[c - 1]);
        tables.description.zvinc1.cssmch(c) = TextView(std::string("y"));
        tables.pass.layout.zvinc1.cswkst(c) = 1;
    }
    for (int k = 1; k <= 4; ++k) tables.description.zvinc1.csstn(k) = 1;
    tables.description.zvinc1.NUMVC = 4;
    // The scalar y has no set argument and takes no position, so y and z both start at 2.
    const int32_t vind[] = {1, 0, 1, 1}, vstart[] = {1, 2, 2, 3};
    const std::string status[] = {"c", "b", "B", "o"};
    for (int i = 1; i <= 4; ++i) {
        tables.description.zvinc1.vcnind(i) = vind[i - 1];
        tables.description.zvinc1.vcstnp(i) = vstart[i - 1];
        tables.description.zvinc1.vcstat(i) = TextView(status[i - 1]);
    }
    for (int k = 1; k <= 3; ++k) tables.description.zvinc1.vcstn(k) = 1;
}

TEST_F(PassDriver, StorageSizingCountsMemoryAndSolutionPositions)
{
    sizingTables(modelTables);
    StorageSizes sizes;
    yqapr3(modelTables.description.zvinc1, modelTables.pass.layout, true, true, true, false, 10, v(debg), sizes,
           errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(sizes.DRCMEM, 3);       // the post-simulation coefficient is not counted
    // B runs over the set of 3 twice, which gives 3 * 3 = 9 integer positions.
    EXPECT_EQ(sizes.DICMEM, 9);
    EXPECT_EQ(sizes.DUCMEM, 3);
    EXPECT_EQ(sizes.largestUpdated, 3);
    // The solution positions are 3 for x, 1 for y and 3 for z; the omitted w adds none. The total
    // in the next line adds them to the three coefficient counts: 3 + 9 + 3 + 7 = 22.
    EXPECT_EQ(sizes.DSMRES, 3 + 1 + 3);
    EXPECT_EQ(sizes.TMEM, 3 + 9 + 3 + 7);
    EXPECT_EQ(sizes.bvcCount, 4);     // 'B' enlarges the solution vector only
    EXPECT_EQ(sizes.condensedPlusBacksolved, 11);
    // The starts follow from the sizes: x at 1, y at 1 + 3 = 4, z at 4 + 1 = 5. The omitted w has
    // 0, and the fifth value, 8, is the first free position.
    const std::vector<int32_t> starts = {1, 4, 5, 0, 8};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(modelTables.pass.layout.zvinc1.vcwkst(i), starts[static_cast<size_t>(i - 1)]) << i;
    // B is not updated and so has position 0 in the update store, while A, the one updated
    // coefficient, begins at 1.
    EXPECT_EQ(modelTables.pass.layout.zvinc1.dwkpos(2), 0);
    EXPECT_EQ(modelTables.pass.layout.zvinc1.dwkpos(1), 1);

    // An updated coefficient while the update store is shared is refused.
    yqapr3(modelTables.description.zvinc1, modelTables.pass.layout, true, true, true, true, 10, v(debg), sizes, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Expect UCSHM to be false");
    // The refusal above is still in errmes and would be mistaken for the result of the next call.
    errmes.clear();
    yqapr3(modelTables.description.zvinc1, modelTables.pass.layout, true, true, false, false, 10, v(debg), sizes,
           errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Expect DIDPRE to be true here");
}

}  // namespace

}  // namespace passdriver_test
