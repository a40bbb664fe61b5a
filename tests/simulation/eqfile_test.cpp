// The equations block on the first pass of a run that writes the Equations file, on a
// small hand-set model: the file is read back by a reader written from the Header Array
// record layout alone (records framed by length markers; a header record, a descriptor,
// data records counting down to 1) and checked: headers in order from VCLE to VCTP, the
// condensed system column by column against the entries given, the long names, the VCLE
// layout; empty columns for information only, an empty row failing after the file is
// complete, a second Equations file refused; and the nonzeros that waited on the E2K file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "command/runfiles.h"
#include "foundation/message_fixture.h"
#include "tables/optionrecords.h"
#include "core/recordbytes.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "simulation/simulation.h"
#include "simulation/simulationrecords.h"
#include "sparse/passlu.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace eqfile_test {

namespace {

// --- The independent reader ------------------------------------------------------------

int32_t int32At(const std::string& b, size_t at)
{
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return static_cast<int32_t>(u);
}

float realAt(const std::string& b, size_t at)
{
    const uint32_t u = static_cast<uint32_t>(int32At(b, at));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

struct HarArray {
    std::string header, type, longName;
    int32_t dim1 = 0, dim2 = 0;
    std::vector<std::string> strings;
    std::vector<int32_t> ints;
    std::vector<float> reals;
};

// The arrays of a file in order, in either write type: an array under its header with a
// descriptor ("ha"), or a header record followed by blocked records of a tag, the count of
// records left, the number of values and the values of this record ("4b", numbers only).
// A record that breaks the layout fails the test.
std::vector<HarArray> readArrays(const std::string& path)
{
    const std::string bytes = testing_support::readText(path);
    std::vector<std::string> records;
    for (size_t at = 0; at + 8 <= bytes.size();) {
        const int32_t n = int32At(bytes, at);
        EXPECT_GE(n, 0);
        EXPECT_EQ(int32At(bytes, at + 4 + static_cast<size_t>(n)), n) << "record marker at " << at;
        records.push_back(bytes.substr(at + 4, static_cast<size_t>(n)));
        at += 8 + static_cast<size_t>(n);
    }
    std::vector<HarArray> arrays;
    for (size_t r = 0; r < records.size();) {
        HarArray a;
        a.header = records[r++];
        EXPECT_EQ(a.header.size(), 4u);
        if (r >= records.size()) break;
        const std::string& d = records[r];
        if (d.size() < 92 || d.substr(6, 4) != "FULL") {
            // "4b": every record up to the next header record; the blocked ones carry numbers.
            for (; r < records.size() && records[r].size() != 4; ++r) {
                const std::string& x = records[r];
                if (x.size() < 16 || x.substr(0, 4) != "    ") continue;
                for (int32_t i = 0; i < int32At(x, 12) && 16 + 4 * static_cast<size_t>(i) + 4 <= x.size(); ++i) {
                    a.ints.push_back(int32At(x, 16 + 4 * static_cast<size_t>(i)));
                    a.reals.push_back(realAt(x, 16 + 4 * static_cast<size_t>(i)));
                }
            }
            arrays.push_back(a);
            continue;
        }
        ++r;
        a.type = d.substr(4, 2);
        a.longName = d.substr(10, 70);
        a.dim1 = int32At(d, 84);
        a.dim2 = int32At(d, 88);
        for (int32_t krec = 2; krec > 1 && r < records.size();) {
            const std::string& x = records[r++];
            krec = int32At(x, 4);
            if (a.type == "1C") {
                const int32_t k = int32At(x, 12);
                for (int32_t i = 0; i < k; ++i)
                    a.strings.push_back(x.substr(16 + static_cast<size_t>(i * a.dim2), static_cast<size_t>(a.dim2)));
            } else {
                const int32_t r1 = int32At(x, 16), r2 = int32At(x, 20), c1 = int32At(x, 24), c2 = int32At(x, 28);
                const int32_t count = (r2 - r1 + 1) * (c2 - c1 + 1);
                for (int32_t i = 0; i < count; ++i) {
                    if (a.type == "2I") a.ints.push_back(int32At(x, 32 + 4 * static_cast<size_t>(i)));
                    else a.reals.push_back(realAt(x, 32 + 4 * static_cast<size_t>(i)));
                }
            }
        }
        arrays.push_back(a);
    }
    return arrays;
}

const HarArray* find(const std::vector<HarArray>& arrays, const std::string& header)
{
    for (const HarArray& a : arrays)
        if (a.header == header) return &a;
    return nullptr;
}

// --- The model: sets COM (3, known: a b c) and REG (2); condensed p(COM) and q(REG), the
// omitted z; condensed equations E_p(COM) and E_q(REG); p's levels values in SALES. ---------

void setString(TextArray& t, int i, const std::string& s) { t(i) = TextView(s); }

void buildModelTables(ModelTables& tables)
{
    Status s;
    zvinc5::allst(tables, "p", 2, s);
    zvinc5::allss(tables, "p", 1, s);
    zvinc3::allel(tables.pass.layout.zvinc3, "p", 3, s);
    zvinc6::allssm(tables.pass.coefficients.zvinc6, "p", 1, s);
    zvinc1::allcs(tables, 1, s);
    zvinc1::allcss(tables.description.zvinc1, 1, s);
    zvinc1::allvc(tables, 3, s);
    zvinc1::allvcs(tables.description.zvinc1, 2, s);
    zvinc1::alleq(tables, 2, s);
    zvinc1::alleqs(tables.description.zvinc1, 2, s);
    zvinc1::allcvc(tables, 2, s);
    ASSERT_TRUE(s.ok()) << s.str();
    tables.pass.layout.zvinc5.NUMST = 2;
    tables.pass.layout.zvinc5.NUMSS = 0;
    const std::string sets[] = {"COM", "REG"}, elst[] = {"k", "u"};
    for (int i = 1; i <= 2; ++i) {
        setString(tables.pass.layout.zvinc5.stnm, i, sets[i - 1]);
        setString(tables.description.zvinc5.stlb, i, "set " + sets[i - 1]);
        setString(tables.pass.layout.zvinc5.stelst, i, elst[i - 1]);
        setString(tables.description.zvinc5.stpostsim, i, "n");
        setString(tables.pass.layout.zvinc5.sttp, i, "n");
    }
    tables.pass.layout.zvinc5.ssz(1) = 3;
    tables.pass.layout.zvinc5.ssz(2) = 2;
    tables.pass.layout.zvinc5.elad(1) = 1;
    tables.pass.layout.zvinc5.elad(2) = 0;
    setString(tables.pass.layout.zvinc3.stel, 1, "a");
    setString(tables.pass.layout.zvinc3.stel, 2, "b");
    setString(tables.pass.layout.zvinc3.stel, 3, "c");
    tables.description.zvinc1.NUMCS = 1;
    setString(tables.description.zvinc1.csnam, 1, "SALES");
    tables.description.zvinc1.csdif(1) = 1;
    tables.description.zvinc1.NUMVC = 3;
    const std::string vnames[] = {"p", "q", "z"}, vstat[] = {"c", "c", "o"};
    const int32_t vlev[] = {1, -1, 0};
    for (int v = 1; v <= 3; ++v) {
        setString(tables.description.zvinc1.vcnam, v, vnames[v - 1]);
        setString(tables.description.zvinc1.vcstat, v, vstat[v - 1]);
        setString(tables.description.zvinc1.vclb, v, "variable " + vnames[v - 1]);
        tables.description.zvinc1.vcnind(v) = v < 3 ? 1 : 0;
        tables.description.zvinc1.vcstnp(v) = v < 3 ? v : 1;
        tables.description.zvinc1.vclev(v) = vlev[v - 1];
    }
    setString(tables.description.zvinc1.vclevc, 2, "LEVQ");
    tables.description.zvinc1.vcstn(1) = 1;
    tables.description.zvinc1.vcstn(2) = 2;
    tables.description.zvinc1.NUMEQ = 2;
    const std::string enames[] = {"E_p", "E_q"};
    for (int b = 1; b <= 2; ++b) {
        setString(tables.description.zvinc1.eqnam, b, enames[b - 1]);
        setString(tables.description.zvinc1.eqstat, b, "c");
        setString(tables.description.zvinc1.eqlb, b, "equation " + enames[b - 1]);
        tables.description.zvinc1.eqnind(b) = 1;
        tables.description.zvinc1.eqstnp(b) = b;
        tables.description.zvinc1.eqstn(b) = b;
        tables.pass.layout.zvinc1.neq(b) = b == 1 ? 3 : 2;
    }
    tables.description.zvinc1.NUMCVC = 2;
    tables.description.zvinc1.NUMBVC = 2;
    setString(tables.pass.layout.zvinc1.cvcnam, 1, "p");
    setString(tables.pass.layout.zvinc1.cvcnam, 2, "q");
    tables.pass.layout.zvinc1.cvcncp(1) = 3;
    tables.pass.layout.zvinc1.cvcncp(2) = 2;
    setString(tables.description.zvinc1.cvctp, 1, "p");
    setString(tables.description.zvinc1.cvctp, 2, "c");
}

using Triple = std::tuple<int32_t, int32_t, float>;  // column, row, value

class EquationsFile : public MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        buildModelTables(modelTables);
    }
    ModelTables modelTables;
    SparseRecords records;
    SimulationRecords simulationRecords;  // the Newton reports and whether the Equations file is written
    OptionRecords options;  // the memory sharing, the Newton reports and the open-file flags
    // Runs the block on the first pass of a run that only writes the Equations file: the
    // first `room` entries in the store, the rest on the E2K work file.
    void run(const std::vector<Triple>& entries, int32_t room, TextView writeType = "ha",
             const std::function<void(EquationsBlock&)>& adjust = {})
    {
        const int32_t total = static_cast<int32_t>(entries.size());
        yqmnz::allmnz2(modelTables.pass.lhs, "p", room, room, room, errmes);
        e2k = openUnformattedFile(dir.file("run.e2k"));
        for (int32_t k = 1; k <= total; ++k) {
            const auto& [c, r, v] = entries[static_cast<size_t>(k - 1)];
            if (k <= room) {
                modelTables.pass.lhs.yqmnz.eqcoef(k) = v;
                modelTables.pass.lhs.yqmnz.eqrow(k) = r;
                modelTables.pass.lhs.yqmnz.eqcol(k) = c;
            } else {
                unsigned char bytes[12];
                putRealLE(bytes, v);
                putInt32LE(bytes + 4, r);
                putInt32LE(bytes + 8, c);
                unitio::writeRecord(e2k, bytes, 12);
            }
        }
        eqUnit = openUnformattedFile(dir.file("run.eq4"));
        options.yqlg1(7) = 1;
        colptr.assign(7, 0);
        EquationsBlock b;
        b.simulating = false;
        b.equationsFile = true;
        b.TOTNZ = total;
        b.NROW = 5;
        b.NCOL = 5;
        E2wkRecord e2wk;
        e2wk.unit = e2k;
        b.e2wk = &e2wk;
        b.equationsUnit = eqUnit;
        b.solutionUnit = openUnformattedFile(dir.file("run.sl4"));
        b.writeType = writeType;
        b.names.modelName = "small";
        b.names.identifier = "test model";
        b.colptr = vecView(colptr.data(), 6);
        b.debg = vecView(debg.data(), 200);
        if (adjust) adjust(b);
        simulated = false;
        errmes.clear();
        yqeqb(
            modelTables.description, modelTables.pass, records, simulationRecords, b, [&](Status&) { simulated = true; }, options,
            errmes);
    }
    std::vector<HarArray> fileArrays()
    {
        unitio::close(eqUnit, true);
        return readArrays(dir.file("run.eq4"));
    }
    int32_t e2k = 0, eqUnit = 0;
    bool simulated = false;
    std::vector<int32_t> colptr, debg = std::vector<int32_t>(200, 0);
};

// Every row and column has an entry; two entries wait on the E2K file.
const std::vector<Triple> kEntries = {{1, 1, 1.0f}, {2, 2, 2.0f}, {3, 3, 3.0f}, {4, 4, 4.0f},
                                      {5, 5, 5.0f}, {1, 4, -1.5f}, {5, 2, 0.25f}};

// The matrix of NONZ, RPOS and CPTR as (column, row, value), each row index in range.
std::vector<Triple> condensedSystem(const std::vector<HarArray>& arrays)
{
    const HarArray* nonz = find(arrays, "NONZ");
    const HarArray* rpos = find(arrays, "RPOS");
    const HarArray* cptr = find(arrays, "CPTR");
    std::vector<Triple> got;
    if (!nonz || !rpos || !cptr) {
        ADD_FAILURE() << "NONZ, RPOS or CPTR missing";
        return got;
    }
    EXPECT_EQ(rpos->ints.size(), nonz->reals.size());
    EXPECT_EQ(cptr->ints.size(), 5u);
    EXPECT_EQ(cptr->ints.at(0), 1);
    EXPECT_TRUE(std::is_sorted(cptr->ints.begin(), cptr->ints.end()));
    for (int32_t c = 1; c <= static_cast<int32_t>(cptr->ints.size()); ++c) {
        const int32_t end = c < 5 ? cptr->ints[static_cast<size_t>(c)] : static_cast<int32_t>(nonz->reals.size()) + 1;
        for (int32_t k = cptr->ints[static_cast<size_t>(c - 1)]; k < end; ++k) {
            const int32_t r = rpos->ints.at(static_cast<size_t>(k - 1));
            EXPECT_TRUE(r >= 1 && r <= 5);
            got.emplace_back(c, r, nonz->reals.at(static_cast<size_t>(k - 1)));
        }
    }
    std::sort(got.begin(), got.end());
    return got;
}

// The headers of `expected` stand in the file in that order.
void expectInOrder(const std::vector<HarArray>& arrays, const std::vector<std::string>& expected)
{
    size_t next = 0;
    for (const HarArray& a : arrays)
        if (next < expected.size() && a.header == expected[next]) ++next;
    EXPECT_EQ(next, expected.size()) << "missing or out of order: " << (next < expected.size() ? expected[next] : "");
    EXPECT_EQ(arrays.front().header, "VCLE");
    EXPECT_EQ(arrays.back().header, "VCTP");
}

TEST_F(EquationsFile, HoldsTheCondensedSystemAndItsDescriptionsInOrder)
{
    run(kEntries, 5);
    ASSERT_TRUE(errmes.ok()) << errmes.str() << terminal.text();
    EXPECT_EQ(options.yqlg1(20), 1) << "the file is complete";
    EXPECT_EQ(modelTables.pass.lhs.yqmnz.MMNZ, 7);  // no simulation: exactly room for the entries
    const std::vector<HarArray> arrays = fileArrays();
    expectInOrder(arrays, {"VCLE", "STNM", "SSZ ", "STLB", "VCNA", "VCAR", "VCLB", "EQNM", "EQSZ", "EQNA", "EQAR",
                           "EQLB", "STTP", "MODL", "VARS", "VNCP", "NROW", "NONZ", "RPOS", "CPTR", "VCTP"});
    std::vector<Triple> want = kEntries;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(condensedSystem(arrays), want);
    EXPECT_EQ(find(arrays, "NROW")->ints, std::vector<int32_t>{5});
    EXPECT_EQ(find(arrays, "NROW")->longName, "Number of rows in the condensed system of equations                   ");
    EXPECT_EQ(find(arrays, "NONZ")->longName, "Nonzero entries in the condensed system of equations                  ");
    EXPECT_EQ(find(arrays, "RPOS")->longName, "Row numbers for the nonzero entries in the condensed system of equatio");
    EXPECT_EQ(find(arrays, "CPTR")->longName, "Column pointers into arrays of nonzeros and rows atheaders NONZ and RP");

    // VCLE: the condensed variables' levels lines in the 80-column layout.
    const HarArray* vcle = find(arrays, "VCLE");
    ASSERT_TRUE(vcle);
    EXPECT_EQ(vcle->longName, std::string("Info about levels value of variables lv=levels var, ol=ORIG_LEV").append(7, ' '));
    ASSERT_EQ(vcle->strings.size(), 2u);
    // Written at the length of the longest line: code in columns 2-3, name from 5, source from 21.
    EXPECT_EQ(vcle->dim2, 25);
    EXPECT_EQ(vcle->strings[0], " lv p               SALES");
    EXPECT_EQ(vcle->strings[1], " ol q               LEVQ ");
    // VCAR numbers the sets among those that are not post-simulation sets.
    EXPECT_EQ(find(arrays, "VCAR")->ints, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(find(arrays, "EQSZ")->ints, (std::vector<int32_t>{3, 2}));
    EXPECT_NE(terminal.text().find("total number of nonzero entries is 7."), std::string::npos);
}

TEST_F(EquationsFile, PlainRecordFormHoldsTheSameSystem)
{
    run(kEntries, 7, "4b");
    ASSERT_TRUE(errmes.ok()) << errmes.str() << terminal.text();
    const std::vector<HarArray> arrays = fileArrays();
    expectInOrder(arrays, {"VCLE", "STNM", "STSZ", "STLB", "NROW", "NONZ", "RPOS", "CPTR", "VCTP"});
    std::vector<Triple> want = kEntries;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(condensedSystem(arrays), want);
}

TEST_F(EquationsFile, EmptyColumnIsForInformationAndAnEmptyRowFailsAfterTheFileIsComplete)
{
    // Column 3 and row 3 have no entries.
    const std::vector<Triple> entries = {{1, 1, 1.0f}, {2, 2, 2.0f}, {4, 4, 4.0f}, {5, 5, 5.0f}};
    run(entries, 4);
    EXPECT_EQ(errmes.trimmedStr(), "E-One row is zero");
    EXPECT_EQ(options.yqlg1(20), 1);
    const std::string text = terminal.text();
    EXPECT_NE(text.find("FOR INFORMATION ONLY"), std::string::npos);
    EXPECT_NE(text.find("   E_p(c)"), std::string::npos) << text;
    EXPECT_NE(text.find("this file cannot be used for simulations."), std::string::npos);
    const std::vector<HarArray> arrays = fileArrays();
    const HarArray* cptr = find(arrays, "CPTR");
    ASSERT_TRUE(cptr);
    EXPECT_EQ(cptr->ints, (std::vector<int32_t>{1, 2, 3, 3, 4}));
}

struct BlockCase {
    std::string name;
    std::function<void(EquationsBlock&)> adjust;
    bool fileWritten, sorted, simulated;
    int32_t leastRoom;
};

TEST_F(EquationsFile, TheFirstPassWritesTheFileLaterPassesOnlySortAndSimulate)
{
    const std::vector<BlockCase> cases = {
        {"first pass, Equations file only", [](EquationsBlock&) {}, true, true, false, 7},
        {"first pass of a simulation that writes the file",
         [](EquationsBlock& b) { b.simulating = true; }, true, true, true, 2 * 7 + 5},
        {"a redo of the first pass", [](EquationsBlock& b) { b.simulating = true, b.allocationNumber = 2; }, false,
         true, true, 2 * 7 + 5},
        {"pass 1 of the second solution", [](EquationsBlock& b) { b.simulating = true, b.equationsComputed = false; },
         false, false, true, 5},
        {"exogenous columns on the shock side", [](EquationsBlock& b) { b.simulating = true, b.pass = 2, b.zvotl3 = true; },
         false, false, true, 2 * 7 + 5},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        simulationRecords.equationsFileWritten = false;
        modelTables.pass.lhs.yqmnz = {};
        options.yqlg1.reset();
        run(kEntries, 5, "ha", c.adjust);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(options.yqlg1(20) == 1, c.fileWritten);
        EXPECT_EQ(simulated, c.simulated);
        EXPECT_GE(std::min({modelTables.pass.lhs.yqmnz.MMNZ, modelTables.pass.lhs.yqmnz.MMNZ1, modelTables.pass.lhs.yqmnz.MMNZ2}), c.leastRoom);
        // Sorted: the column pointers are set and the entries stand in column order.
        EXPECT_EQ(colptr[5] == 8, c.sorted);
        if (c.sorted) {
            for (int32_t k = 1; k < 7; ++k) EXPECT_LE(modelTables.pass.lhs.yqmnz.eqcol(k), modelTables.pass.lhs.yqmnz.eqcol(k + 1));
        }
        unitio::close(eqUnit, false);
        unitio::close(e2k, false);
    }
}

TEST_F(EquationsFile, ASecondEquationsFileIsRefused)
{
    run(kEntries, 7);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_FALSE(simulated);
    std::vector<int32_t> rowptr(6), ptr(6);
    EquationsBlock b;
    b.equationsUnit = eqUnit;
    b.writeType = "ha";
    b.NROW = 5, b.NCOL = 5, b.TOTNZ = 7;
    b.colptr = vecView(ptr.data(), 6);
    yqoreq(modelTables.description, modelTables.pass.layout, modelTables.pass.lhs.yqmnz, b, vecView(rowptr.data(), 6),
           options.yqlg1, simulationRecords.equationsFileWritten, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Equations file written twice");
}

TEST_F(EquationsFile, VariablesOutsideTheSystemAreListed)
{
    const std::string listing = dir.file("run.svi");
    const int32_t unit = openTextFile(listing);
    vncsvi(modelTables.description, modelTables.pass.layout, "svi", unit, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const std::vector<std::string> lines = fileLines(unit, listing);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "#NCVARIABLES");
    EXPECT_EQ(lines[1], "    1");
    EXPECT_EQ(lines[2], "    3 z                        1     0 ovariable z");
}

}  // namespace

}  // namespace eqfile_test
