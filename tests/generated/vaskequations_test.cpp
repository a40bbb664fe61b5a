// The equations side of the synthetic VASK description: its variables and equations
// against the stores' fixed shapes and the drivers' own tables, the closure's structure
// (square, full structural rank by SuiteSparse BTF), and the nineteen equation drivers
// with the program's own executors consuming exactly their records into the LHS store.
#include <btf.h>
#include <umfpack.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "command/console_fixture.h"
#include "command/method.h"
#include "command/runfiles.h"
#include "fileio/unitio.h"
#include "generated/backsolve/backsolve.h"
#include "generated/shared/programexecutors.h"
#include "generated/updates/updates.h"
#include "generated/vaskmodel.h"
#include "generated/equations/programequations.h"
#include "generated/stores/vaskstores.h"
#include "model/stores/stores.h"
#include "generated/stores/vartable.h"
#include "tables/memory.h"
#include "tables/modeltables.h"
#include "tables/tables_fixture.h"
#include "support/support.h"
#include "support/vaskcondition.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace vaskequations_test {

namespace {

using vaskequations::SetTables;

SetTables fixtureSets() { return vaskequations::descriptionSets(); }

// The structural rank of the rows and the given columns (renumbered in order) by BTF.
int32_t structuralRank(const vaskequations::Structure& lhs, const std::vector<int32_t>& columns)
{
    std::vector<int32_t> newColumn(static_cast<std::size_t>(lhs.columns) + 1, 0);
    for (std::size_t k = 0; k < columns.size(); ++k) newColumn[static_cast<std::size_t>(columns[k])] = static_cast<int32_t>(k);
    const int ncol = static_cast<int>(columns.size());
    std::vector<int> Ap(static_cast<std::size_t>(ncol) + 1, 0), Ai;
    std::vector<std::vector<int>> byColumn(static_cast<std::size_t>(ncol));
    for (const auto& [r, c] : lhs.entries) {
        const int32_t k = newColumn[static_cast<std::size_t>(c)];
        if (k > 0 || (!columns.empty() && columns[0] == c)) byColumn[static_cast<std::size_t>(k)].push_back(r - 1);
    }
    for (int j = 0; j < ncol; ++j) {
        Ai.insert(Ai.end(), byColumn[static_cast<std::size_t>(j)].begin(), byColumn[static_cast<std::size_t>(j)].end());
        Ap[static_cast<std::size_t>(j) + 1] = static_cast<int>(Ai.size());
    }
    std::vector<int> match(static_cast<std::size_t>(lhs.rows)), work(5 * static_cast<std::size_t>(ncol));
    double done = 0.0;
    return btf_maxtrans(lhs.rows, ncol, Ap.data(), Ai.data(), 0.0, &done, match.data(), work.data());
}

class VaskEquations : public CleanRun {};

// The exogenous columns the closure lines name, read from the statements alone: each
// "exogenous" statement lists variable names, each followed by the component numbers
// and ranges it holds exogenous (none: all of them).
std::vector<int32_t> readClosure(const std::vector<std::string>& lines, const SetTables& sets)
{
    const vaskequations::Offsets o = vaskequations::offsets(sets);
    std::map<std::string, int32_t> number;
    for (const auxfixture::Variable& v : vaskequations::variables()) number[v.name] = static_cast<int32_t>(number.size()) + 1;
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    std::istringstream in(all);
    std::vector<int32_t> columns;
    std::string word;
    int32_t V = 0;
    bool listed = false;
    const auto close = [&] {
        if (V != 0 && !listed)
            for (int32_t k = 1; k <= o.ncp[static_cast<std::size_t>(V)]; ++k) columns.push_back(o.colbf[static_cast<std::size_t>(V)] + k);
        V = 0;
    };
    bool exogenous = false;
    while (in >> word) {
        if (word == "exogenous") { exogenous = true; continue; }
        if (word == ";") { close(); exogenous = false; continue; }
        if (!exogenous) continue;
        if (std::isdigit(static_cast<unsigned char>(word[0]))) {
            const std::size_t dash = word.find('-');
            const int32_t from = std::stoi(word), to = dash == std::string::npos ? from : std::stoi(word.substr(dash + 1));
            for (int32_t k = from; k <= to; ++k) columns.push_back(o.colbf[static_cast<std::size_t>(V)] + k);
            listed = true;
        } else {
            close();
            V = number.at(word);
            listed = false;
        }
    }
    std::sort(columns.begin(), columns.end());
    return columns;
}

// The nineteen equation drivers with the program's executors on the description: the
// model tables at the fixture's sizes, stand-in coefficients (random, positive), the
// Auxiliary Statement file holding the simple-form terms after "BEQS" and "BUPD" after
// them; `ends` holds the file's position after each driver's records.
class VaskEquationDrivers : public VaskEquations {
protected:
    void SetUp() override
    {
        VaskEquations::SetUp();
        sets = fixtureSets();
        o = vaskequations::offsets(sets);
        loadTables();
        storeCoefficients();
        writeStatementFile();
    }
    void TearDown() override
    {
        Status s;
        vask_c6::ssdaac(s);
        VaskEquations::TearDown();
    }
    void loadTables()
    {
        Status s;
        std::vector<int32_t> pool;
        zvinc5::allst(modelTables, "p", vaskfixture::kSets, s);
        zvinc5::allss(modelTables, "p", vaskfixture::kSubsets, s);
        for (const auto& [subset, map] : sets.maps) pool.insert(pool.end(), map.begin(), map.end());
        zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "p", static_cast<int32_t>(pool.size()) + 1, s);
        zvinc1::allvc(modelTables, vaskequations::kVariables, s);
        zvinc1::alleq(modelTables, vaskequations::kEquations, s);
        zvinc5b::allmco1(modelTables.pass.coefficients.zvinc5b, 7854, s);
        yqmnz::allmnz2(modelTables.pass.lhs, "p", kCapacity, kCapacity, kCapacity, s);
        ASSERT_FALSE(s.failed()) << s.str();
        int32_t at = 1;
        for (int32_t k = 1; k <= vaskfixture::kSets; ++k) modelTables.pass.layout.zvinc5.ssz(k) = sets.size[static_cast<std::size_t>(k)];
        for (const auto& [subset, map] : sets.maps) {
            modelTables.pass.layout.zvinc5.ssmpst(subset) = at;
            for (int32_t e : map) modelTables.pass.coefficients.zvinc6.ssmp(at++) = e;
        }
        for (int32_t V = 1; V <= vaskequations::kVariables; ++V) {
            modelTables.pass.layout.zvinc1.ncp(V) = o.ncp[static_cast<std::size_t>(V)];
            modelTables.pass.layout.zvinc1.colbf(V) = o.colbf[static_cast<std::size_t>(V)];
            modelTables.pass.marks.smnd(V) = "y";
        }
        for (int32_t E = 1; E <= vaskequations::kEquations; ++E) modelTables.pass.layout.zvinc1.rowbf(E) = o.rowbf[static_cast<std::size_t>(E)];
    }
    void storeCoefficients()
    {
        std::mt19937 gen(5);
        std::uniform_real_distribution<float> value(0.5f, 1.5f);
        for (int32_t c = 1; c <= vask_c1::kCoefficients; ++c) {
            Status s;
            vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, c, modelTables.pass.layout.zvinc5.MMNST, modelTables.pass.layout.zvinc5.ssz, YqincfRecord(), s);
            ASSERT_FALSE(s.failed()) << c << " " << s.str();
            stores::StoreArray<float>& r = vask_c1::reals[static_cast<std::size_t>(c)];
            if (r.allocated()) std::generate(r.data(), r.data() + r.size(), [&] { return value(gen); });
            stores::StoreArray<int32_t>& i = vask_c1::integers[static_cast<std::size_t>(c)];
            if (i.allocated()) std::fill(i.data(), i.data() + i.size(), 1);
        }
    }
    void writeStatementFile()
    {
        unitio::OpenOptions options;
        options.form = unitio::Form::Unformatted;
        options.disposition = unitio::Disposition::New;
        ASSERT_EQ(unitio::open(kUnit, file("vask.axs"), options), unitio::kOk);
        auxfixture::writeMarker(kUnit, "BEQS");
        for (std::size_t d = 0; d < vaskequations::equationDrivers().size(); ++d) {
            for (const auxfixture::SimpleFormTerm& t : vaskequations::simpleForms(d)) auxfixture::writeSimpleForm(kUnit, t);
            ends.push_back(unitio::tell(kUnit));
        }
        auxfixture::writeMarker(kUnit, "BUPD");
        unitio::close(kUnit, true);
        options.disposition = unitio::Disposition::Old;
        ASSERT_EQ(unitio::open(kUnit, file("vask.axs"), options), unitio::kOk);
        std::vector<unsigned char> marker;
        ASSERT_EQ(unitio::readRecord(kUnit, marker), unitio::kOk);
    }
    // One pass of the drivers in order; the file must stand after each driver's records.
    void pass(bool equations, generated::equations::EquationRun& run)
    {
        generated::equations::ProgramEquations program(run, modelTables.pass, runFiles.e2wk);
        const auto p = generated::equations::modelEquationPass(program, modelTables.pass, equations, false, false, 0);
        for (std::size_t d = 0; d < vaskequations::equationDrivers().size(); ++d) {
            Status s;
            vaskequations::equationDrivers()[d].run(p, s);
            ASSERT_FALSE(s.failed()) << vaskequations::equationDrivers()[d].name << ": " << s.str();
            ASSERT_EQ(unitio::tell(kUnit), ends[d]) << vaskequations::equationDrivers()[d].name;
        }
        std::vector<unsigned char> next;
        ASSERT_EQ(unitio::readRecord(kUnit, next), unitio::kOk);
        EXPECT_EQ(std::string(next.begin(), next.begin() + 4), "BUPD");
    }

    static constexpr int32_t kUnit = 72;
    static constexpr int32_t kCapacity = 4000000;
    SetTables sets;
    vaskequations::Offsets o;
    std::vector<int64_t> ends;
    ModelTables modelTables;
    RunFileRecords runFiles;
};

// UMFPACK's status factorising the LHS store's first `entries` entries on the given
// columns (renumbered in order): UMFPACK_OK, or a warning that the matrix is singular.
int factorStatus(const YqmnzRecord& store, int32_t rows, int32_t columns, int32_t entries,
                 const std::vector<int32_t>& keep)
{
    std::vector<int32_t> newColumn(static_cast<std::size_t>(columns) + 1, -1);
    for (std::size_t k = 0; k < keep.size(); ++k) newColumn[static_cast<std::size_t>(keep[k])] = static_cast<int32_t>(k);
    std::vector<std::vector<std::pair<int, double>>> byColumn(keep.size());
    for (int32_t k = 1; k <= entries; ++k) {
        const int32_t c = newColumn[static_cast<std::size_t>(store.eqcol(k))];
        if (c >= 0) byColumn[static_cast<std::size_t>(c)].emplace_back(store.eqrow(k) - 1, store.eqcoef(k));
    }
    std::vector<int> Ap{0}, Ai;
    std::vector<double> Ax;
    for (auto& column : byColumn) {
        std::sort(column.begin(), column.end());
        for (const auto& [r, v] : column) {
            Ai.push_back(r);
            Ax.push_back(v);
        }
        Ap.push_back(static_cast<int>(Ai.size()));
    }
    void* symbolic = nullptr;
    void* numeric = nullptr;
    int status = umfpack_di_symbolic(rows, static_cast<int>(keep.size()), Ap.data(), Ai.data(), Ax.data(), &symbolic,
                                     nullptr, nullptr);
    if (status == UMFPACK_OK) status = umfpack_di_numeric(Ap.data(), Ai.data(), Ax.data(), symbolic, &numeric, nullptr, nullptr);
    umfpack_di_free_numeric(&numeric);
    umfpack_di_free_symbolic(&symbolic);
    return status;
}

TEST_F(VaskEquations, DescribeTheStoresVariablesAndTheDriversEquations)
{
    const std::vector<auxfixture::Variable> vars = vaskequations::variables();
    ASSERT_EQ(vars.size(), 404u);
    std::map<char, int32_t> status;
    std::set<std::string> names;
    for (int32_t V = 1; V <= 404; ++V) {
        const auxfixture::Variable& v = vars[static_cast<std::size_t>(V - 1)];
        ++status[v.status];
        names.insert(v.name);
        const bool stored = vask_v1::kVariableTable.has(V);
        EXPECT_EQ(stored, v.status != 's') << V;
        if (!stored) continue;
        // The sets' sizes are the array's extents, dimension by dimension.
        const auto& shape = vask_v1::kVariableTable[V].shape;
        for (int32_t d = 0; d < 7; ++d) {
            const int32_t extent = d < static_cast<int32_t>(v.sets.size()) ? vaskequations::fixedSize(v.sets[static_cast<std::size_t>(d)]) : 1;
            EXPECT_EQ(extent, shape.extents[static_cast<std::size_t>(d)]) << "variable " << V << " dimension " << d + 1;
        }
        EXPECT_EQ(v.status == 'b', vask_v1::kBacksolved.has(V)) << V;
    }
    EXPECT_EQ(names.size(), 404u);
    EXPECT_EQ(status['c'], 350);
    EXPECT_EQ(status['b'], 4);
    EXPECT_EQ(status['s'], 50);

    const std::vector<auxfixture::Equation> eqs = vaskequations::equations();
    ASSERT_EQ(eqs.size(), 335u);
    std::map<char, int32_t> eqStatus;
    for (const auxfixture::Equation& e : eqs) ++eqStatus[e.status];
    EXPECT_EQ(eqStatus['c'], 295);
    EXPECT_EQ(eqStatus['b'], 4);
    for (int32_t E = 1; E <= 8; ++E) EXPECT_NE(eqs[static_cast<std::size_t>(E - 1)].status, 'c') << E;
    EXPECT_EQ(vaskequations::simpleForms().size(), 712u);

    const vaskequations::Offsets o = vaskequations::offsets(fixtureSets());
    EXPECT_EQ(o.columns, 72518 - 11319);
}

TEST_F(VaskEquations, ClosureIsSquareAndStructurallyNonsingular)
{
    const SetTables sets = fixtureSets();
    const vaskequations::Structure lhs = vaskequations::lhsStructure(sets);
    const std::vector<int32_t> exogenous = vaskequations::exogenousColumns(lhs, sets);
    EXPECT_EQ(lhs.columns - static_cast<int32_t>(exogenous.size()), lhs.rows);
    std::vector<int32_t> endogenous;
    std::set<int32_t> out(exogenous.begin(), exogenous.end());
    for (int32_t c = 1; c <= lhs.columns; ++c)
        if (!out.count(c)) endogenous.push_back(c);
    EXPECT_EQ(structuralRank(lhs, endogenous), lhs.rows);
}

// The closure is economic: every column of a shift, a slack or the anchor is exogenous
// whatever the structure, and no equation's own variable is one of them (its diagonal would
// be lost). The variables of the cases: the anchor, technical change, shifters, fudges,
// the investment slack delf_rate, world prices, population, the capital stocks, a variable
// that only shifts E_nt_x4r; and variables that equations determine, the factor price
// index xi_fac, the slacks soft* and the shifter f1oct swapped in for the activity level z
// among them.
TEST_F(VaskEquations, ClosureHoldsTheShiftsAndTheAnchorExogenous)
{
    const std::vector<auxfixture::Variable> vars = vaskequations::variables();
    const auto number = [&vars](const std::string& name) {
        const auto at = std::find_if(vars.begin(), vars.end(), [&](const auxfixture::Variable& v) { return v.name == name; });
        return at == vars.end() ? 0 : static_cast<int32_t>(at - vars.begin()) + 1;
    };
    EXPECT_STREQ(vaskequations::kAnchor, "natphi");
    const std::pair<const char*, bool> cases[] = {
        {"natphi", true},  {"a1lab", true},    {"a1marg_ij", true}, {"a4marg_i", true}, {"fep", true},
        {"feq", true},     {"f1oct", false},   {"fwage", true},     {"delkfudge", true}, {"pm", true},
        {"pop", true},     {"v097", true},     {"p0a", false},      {"x4r", false},      {"xi_fac", false},
        {"softq300", false}, {"deldebt", false}, {"z", false},     {"aggnt_p4r", false}, {"delf_rate", true},
        {"curcap", true},
    };
    for (const auto& [name, held] : cases) {
        ASSERT_NE(number(name), 0) << name;
        EXPECT_EQ(vaskequations::heldExogenous(number(name)), held) << name;
    }
    for (const vaskequations::EquationDriver& d : vaskequations::equationDrivers()) {
        for (const generated::equations::DriverEquation& e : d.table()) {
            const int32_t own = vaskequations::ownVariable(e.E);
            if (own == 0) continue;
            EXPECT_FALSE(vaskequations::heldExogenous(own)) << e.name << " owns " << vars[static_cast<std::size_t>(own - 1)].name;
        }
    }

    const SetTables sets = fixtureSets();
    const vaskequations::Offsets o = vaskequations::offsets(sets);
    const std::vector<int32_t> exogenous = vaskequations::exogenousColumns(vaskequations::lhsStructure(sets), sets);
    const std::set<int32_t> out(exogenous.begin(), exogenous.end());
    for (int32_t V = 1; V <= vaskequations::kVariables; ++V) {
        const auto v = static_cast<std::size_t>(V);
        if (vars[v - 1].status != 'c' || !vaskequations::heldExogenous(V)) continue;
        for (int32_t k = 1; k <= o.ncp[v]; ++k)
            ASSERT_TRUE(out.count(o.colbf[v] + k)) << vars[v - 1].name << " component " << k << " is endogenous";
    }
}

}  // namespace

namespace {

// Every variable has a tag: prices, values and the anchor nominal, quantities real, the
// shifts held exogenous shift (world prices held exogenous stay nominal); a variable
// without a name of the model that owns an equation with another nominal term is nominal
// (v013 owns E_xi3 over the prices p0a), one held exogenous a shift.
TEST_F(VaskEquations, TagsSayHowEachVariableMovesWithTheAnchor)
{
    using vaskequations::Tag;
    const std::vector<auxfixture::Variable> vars = vaskequations::variables();
    const auto number = [&vars](const std::string& name) {
        const auto at = std::find_if(vars.begin(), vars.end(), [&](const auxfixture::Variable& v) { return v.name == name; });
        return at == vars.end() ? 0 : static_cast<int32_t>(at - vars.begin()) + 1;
    };
    const std::pair<const char*, Tag> cases[] = {
        {"natphi", Tag::nominal}, {"pm", Tag::shift},    {"p0a", Tag::nominal},   {"taxrev1", Tag::nominal},
        {"xi_fac", Tag::nominal}, {"v013", Tag::nominal}, {"z", Tag::real},        {"x4r", Tag::real},
        {"qhous", Tag::real},     {"a1lab", Tag::shift}, {"fep", Tag::shift},     {"deltax", Tag::shift},
        {"v097", Tag::shift},     {"export", Tag::real}, {"natimp", Tag::real},
    };
    for (const auto& [name, tag] : cases) {
        ASSERT_NE(number(name), 0) << name;
        EXPECT_EQ(vaskequations::tag(number(name)), tag) << name;
    }
    for (int32_t V = 1; V <= vaskequations::kVariables; ++V) {
        if (vaskequations::tag(V) != Tag::shift) continue;
        EXPECT_TRUE(vaskequations::heldExogenous(V)) << vars[static_cast<std::size_t>(V - 1)].name;
    }
}

TEST_F(VaskEquations, ClosureLinesNameTheExogenousColumns)
{
    const SetTables sets = fixtureSets();
    const vaskequations::Structure lhs = vaskequations::lhsStructure(sets);
    const std::vector<int32_t> exogenous = vaskequations::exogenousColumns(lhs, sets);
    const std::vector<std::string> lines = vaskequations::closureLines(exogenous, sets);
    for (const std::string& l : lines) EXPECT_LE(l.size(), 80u) << l;
    EXPECT_EQ(lines.back(), "rest endogenous ;");
    EXPECT_EQ(readClosure(lines, sets), exogenous);
}

// Each driver reads exactly its simple-form records, also with the equations flag false
// (nothing stored then); with it true the LHS store holds every entry of the structure,
// and on the endogenous columns of the closure the LHS has full structural rank (BTF)
// and, on the stand-in coefficients, UMFPACK factorises it without finding it singular.
TEST_F(VaskEquationDrivers, ConsumeExactlyTheirRecordsAndFormANonsingularLhs)
{
    generated::equations::EquationRun off{.AXSUN = kUnit, .EWKUN = 0, .step = 1, .pass = 1};
    pass(false, off);
    EXPECT_EQ(off.TOTNZ, 0);

    unitio::rewind(kUnit);
    std::vector<unsigned char> marker;
    ASSERT_EQ(unitio::readRecord(kUnit, marker), unitio::kOk);
    generated::equations::EquationRun on{.AXSUN = kUnit, .EWKUN = 0, .step = 1, .pass = 1};
    pass(true, on);
    ASSERT_GT(on.TOTNZ, 0);
    ASSERT_LE(on.TOTNZ, kCapacity);
    vaskequations::Structure stored{o.rows, o.columns, {}};
    for (int32_t k = 1; k <= on.TOTNZ; ++k) {
        ASSERT_TRUE(modelTables.pass.lhs.yqmnz.eqrow(k) >= 1 && modelTables.pass.lhs.yqmnz.eqrow(k) <= o.rows && modelTables.pass.lhs.yqmnz.eqcol(k) >= 1 && modelTables.pass.lhs.yqmnz.eqcol(k) <= o.columns) << k;
        stored.entries.emplace_back(modelTables.pass.lhs.yqmnz.eqrow(k), modelTables.pass.lhs.yqmnz.eqcol(k));
    }
    std::sort(stored.entries.begin(), stored.entries.end());
    EXPECT_EQ(std::unique(stored.entries.begin(), stored.entries.end()), stored.entries.end()) << "an entry twice";

    Status released;
    vask_c6::ssdaac(released);
    const vaskequations::Structure lhs = vaskequations::lhsStructure(sets);
    std::vector<std::pair<int32_t, int32_t>> missing;
    std::set_difference(lhs.entries.begin(), lhs.entries.end(), stored.entries.begin(), stored.entries.end(),
                        std::back_inserter(missing));
    EXPECT_TRUE(missing.empty()) << missing.size() << " entries missing, the first at row " << missing[0].first
                                 << ", column " << missing[0].second;
    const std::vector<int32_t> exogenous = vaskequations::exogenousColumns(lhs, sets);
    std::vector<int32_t> endogenous;
    std::set<int32_t> out(exogenous.begin(), exogenous.end());
    for (int32_t c = 1; c <= o.columns; ++c)
        if (!out.count(c)) endogenous.push_back(c);
    EXPECT_EQ(structuralRank(stored, endogenous), o.rows);
    EXPECT_EQ(factorStatus(modelTables.pass.lhs.yqmnz, o.rows, o.columns, on.TOTNZ, endogenous), UMFPACK_OK)
        << "numerically singular";
}

}  // namespace

namespace {

// A model whose READ statements read every updated coefficient and the coefficients
// `unchanged`: coefficient c as READ c in group c, header "H<c>".
auxfixture::Model readingModel(const std::vector<int32_t>& unchanged)
{
    std::vector<int32_t> read = vaskequations::updateRecordSlots();
    read.erase(std::remove(read.begin(), read.end(), 0), read.end());
    read.insert(read.end(), unchanged.begin(), unchanged.end());
    auxfixture::Model m;
    m.coefficients.resize(vask_c1::kCoefficients);
    for (int32_t c : read)
        m.ioStatements.push_back({.kind = "rd", .group = c, .object = c, .sets = vaskfixture::coefficientSets(c),
                                  .file = 1, .header = "H" + std::to_string(c), .objectName = "C" + std::to_string(c),
                                  .readNumber = c});
    return m;
}

constexpr int32_t kScratchUnit = 73;

// The first n coefficients that have no update.
std::vector<int32_t> unchangedReads(std::size_t n)
{
    const std::vector<int32_t> slots = vaskequations::updateRecordSlots();
    std::vector<int32_t> list;
    for (int32_t c = 1; list.size() < n; ++c)
        if (std::find(slots.begin(), slots.end(), c) == slots.end()) list.push_back(c);
    return list;
}

TEST(VaskUpdateSection, WritesTheUpdatedCoefficientsInSlotOrderAndReadArraysWithoutUpdate)
{
    const std::vector<int32_t> unchanged = unchangedReads(30);
    const std::vector<vaskequations::WrittenArray> arrays = vaskequations::writtenArrays(readingModel(unchanged));
    const std::vector<int32_t> slots = vaskequations::updateRecordSlots();
    ASSERT_EQ(arrays.size(), 131u);
    EXPECT_EQ(std::count(slots.begin(), slots.end(), 0), 29);
    std::size_t next = 0;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        EXPECT_EQ(arrays[k].coefficient, slots[k] != 0 ? slots[k] : unchanged[next++]) << "record " << k + 1;
        EXPECT_EQ(arrays[k].header, "H" + std::to_string(arrays[k].coefficient));
    }
    const std::vector<auxfixture::IoStatement> writes = vaskequations::updateStatements(arrays, 1);
    for (std::size_t k = 0; k < writes.size(); ++k) {
        EXPECT_TRUE(writes[k].updateMode && writes[k].kind == "wr");
        EXPECT_EQ(writes[k].updated, slots[k] != 0 ? 'y' : 'n') << "record " << k + 1;
    }
    const std::vector<auxfixture::ExtrapolatedFile> budx = vaskequations::extrapolatedUpdate(arrays, 1);
    ASSERT_EQ(budx.size(), 1u);
    EXPECT_EQ(budx.front().writes.size(), 131u);
    EXPECT_EQ(budx.front().endAction, 'd');

    // In the Statement file: "BUDX" after the update section, then the statements' records.
    auxfixture::Model m = readingModel(unchanged);
    vaskequations::appendUpdates(m, 1);
    EXPECT_EQ(m.updateWrites.size(), 131u);
    for (std::size_t c = 1; c <= m.coefficients.size(); ++c) {
        const bool updated = std::find(slots.begin(), slots.end(), static_cast<int32_t>(c)) != slots.end();
        EXPECT_EQ(m.coefficients[c - 1].updated, updated ? 'y' : 'n') << "coefficient " << c;
    }
    testing_support::TempDir dir;
    auxfixture::writeStatementFile(m, dir.file("budx.axs"));
    unitio::OpenOptions options;
    options.form = unitio::Form::Unformatted;
    ASSERT_EQ(unitio::open(kScratchUnit, dir.file("budx.axs"), options), unitio::kOk);
    std::vector<std::string> tags;
    std::vector<unsigned char> record;
    while (unitio::readRecord(kScratchUnit, record) == unitio::kOk) 
        tags.emplace_back(record.begin(), record.begin() + std::min<std::ptrdiff_t>(6, std::ssize(record)));
    unitio::close(kScratchUnit, true);
    const auto budxAt = std::find_if(tags.begin(), tags.end(), [](const std::string& t) { return t.substr(0, 4) == "BUDX"; });
    ASSERT_NE(budxAt, tags.end());
    // "st", "sf" and its record, three records per write, "ef" and its record, "dn".
    ASSERT_EQ(tags.end() - budxAt - 1, 1 + 2 + 3 * 131 + 2 + 1);
    EXPECT_EQ(budxAt[1].substr(4), "st");
    EXPECT_EQ(budxAt[2].substr(4), "sf");
    EXPECT_EQ(budxAt[4].substr(4), "wr");
    EXPECT_EQ(tags.back().substr(4), "dn");
}

TEST(VaskUpdateSection, RefusesADescriptionThatCannotFillIt)
{
    struct Case {
        const char* what;
        auxfixture::Model model;
        const char* message;
    };
    auxfixture::Model unread = readingModel(unchangedReads(29));
    unread.ioStatements.erase(unread.ioStatements.begin() + 5);  // BAS6
    const std::vector<Case> cases = {
        {"too few arrays without update", readingModel(unchangedReads(28)),
         "the update section writes 29 arrays without an update; the description reads or computes only 28"},
        {"an updated coefficient not read", unread, "updated coefficient 6 is neither read nor computed"},
    };
    for (const Case& c : cases) {
        try {
            vaskequations::writtenArrays(c.model);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
    }
}

// The backsolve and update drivers with the program's own statement executor over the
// update section: zero variables (a zero shock), stand-in coefficients, the model tables
// the executor checks the records against, and the section's records after "BUPD" with
// "BUDX" after them.
class VaskUpdateDrivers : public VaskEquationDrivers {
protected:
    void SetUp() override
    {
        VaskEquationDrivers::SetUp();
        Status s;
        zvinc5::allig(modelTables, kGroups, s);
        ASSERT_FALSE(s.failed()) << s.str();
        for (int32_t g = 1; g <= kGroups; ++g) modelTables.pass.marks.doig(g) = "n";
        modelTables.description.zvinc1.MMNCS = modelTables.description.zvinc1.NUMCS = vask_c1::kCoefficients;
        modelTables.description.zvinc1.MMNRD = modelTables.description.zvinc1.NUMRD = kReads;
        modelTables.description.zvinc5.MMNFL = modelTables.description.zvinc5.NUMFL = 1;
        modelTables.pass.layout.zvinc5.NUMST = vaskfixture::kSets;
        vask_v3::ssalvc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, modelTables.pass.layout.zvinc5.MMNST, modelTables.pass.layout.zvinc5.ssz, s);
        vask_u3::ssaluc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, modelTables.pass.layout.zvinc5.MMNST, modelTables.pass.layout.zvinc5.ssz, s);
        ASSERT_FALSE(s.failed()) << s.str();
        for (int32_t V = 1; V <= vask_v1::kVariables; ++V) {
            stores::StoreArray<float>& a = vask_v1::arrays[static_cast<std::size_t>(V)];
            if (a.allocated()) std::fill(a.data(), a.data() + a.size(), 0.0f);
        }
        dwkpos.assign(vask_c1::kCoefficients, 0);
        writeUpdateSection();
    }
    void TearDown() override
    {
        Status s;
        vask_u4::ssdauc(s);
        vask_v4::ssdavc(s);
        VaskEquationDrivers::TearDown();
    }
    void writeUpdateSection()
    {
        records = vaskequations::updateStatements(vaskequations::writtenArrays(readingModel(unchangedReads(29))), 1);
        unitio::close(kUnit, true);
        unitio::OpenOptions options;
        options.form = unitio::Form::Unformatted;
        options.disposition = unitio::Disposition::New;
        ASSERT_EQ(unitio::open(kUnit, file("updates.axs"), options), unitio::kOk);
        auxfixture::writeMarker(kUnit, "BUPD");
        std::size_t k = 0;
        updateEnds.clear();
        for (int32_t n : vaskequations::updateDriverRecords()) {
            for (int32_t r = 0; r < n; ++r) auxfixture::writeIoStatement(kUnit, records.at(k++));
            updateEnds.push_back(unitio::tell(kUnit));
        }
        EXPECT_EQ(k, records.size());
        auxfixture::writeMarker(kUnit, "BUDX");
        unitio::close(kUnit, true);
        options.disposition = unitio::Disposition::Old;
        ASSERT_EQ(unitio::open(kUnit, file("updates.axs"), options), unitio::kOk);
        std::vector<unsigned char> marker;
        ASSERT_EQ(unitio::readRecord(kUnit, marker), unitio::kOk);
    }
    generated::updates::UpdateStep step()
    {
        generated::updates::UpdateStep st;
        st.tables = generated::modelFormulaTables(modelTables.pass, 0);
        st.method = "euler";
        st.pass = 1;
        st.steps = 3;
        st.DWKPOS = vecView(dwkpos.data(), static_cast<int64_t>(dwkpos.size()));
        return st;
    }

    static constexpr int32_t kGroups = vask_c1::kCoefficients;
    static constexpr int32_t kReads = vask_c1::kCoefficients;
    std::vector<int32_t> dwkpos;
    std::vector<auxfixture::IoStatement> records;  // the update section's, in order
    std::vector<int64_t> updateEnds;
};

// A pass that is not the last: the backsolves, then each update driver reads exactly its
// records (the file stands after them, and at "BUDX" after the last) and writes nothing;
// with every variable 0 each updated coefficient's next values equal its values bitwise.
TEST_F(VaskUpdateDrivers, ConsumeExactlyTheirRecordsAndLeaveTheDataUnchangedByAZeroShock)
{
    Status s;
    generated::backsolve::m00033(generated::modelFormulaTables(modelTables.pass, 0), s);
    ASSERT_FALSE(s.failed()) << s.str();
    for (int32_t V : {2, 26, 31, 38}) {
        const stores::StoreArray<float>& a = vask_v1::arrays[static_cast<std::size_t>(V)];
        EXPECT_TRUE(std::all_of(a.data(), a.data() + a.size(), [](float x) { return x == 0.0f; })) << V;
    }
    YqscrsArguments io;
    io.AXSUN = kUnit;
    const YqincfRecord fill;
    RunRecords runRecords;
    generated::ProgramExecutors executors(modelTables.description, modelTables.pass, io, runRecords, fill, false, false);
    generated::UpdateWords words{};
    const generated::updates::UpdatePhase phase{executors, words, step(), 1, 3, 0.0};
    const std::vector<void (*)(const generated::updates::UpdatePhase&, Status&)> drivers = {
        generated::updates::m00034, generated::updates::m00035, generated::updates::m00036,
        generated::updates::m00037, generated::updates::m00038};
    for (std::size_t d = 0; d < drivers.size(); ++d) {
        drivers[d](phase, s);
        ASSERT_FALSE(s.failed()) << "update driver " << d + 1 << ": " << s.str() << output();
        EXPECT_EQ(unitio::tell(kUnit), updateEnds[d]) << "update driver " << d + 1;
    }
    std::vector<unsigned char> next;
    ASSERT_EQ(unitio::readRecord(kUnit, next), unitio::kOk);
    EXPECT_EQ(std::string(next.begin(), next.begin() + 4), "BUDX");
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "vask.axs" || name == "updates.axs") << name << " written on a pass that is not the last";
    }
    for (int32_t c : vaskequations::updateRecordSlots()) {
        if (c == 0) continue;
        const stores::StoreArray<float>& now = vask_c1::reals[static_cast<std::size_t>(c)];
        const stores::StoreArray<float>& next = vask_u1::arrays[static_cast<std::size_t>(c)];
        ASSERT_EQ(now.size(), next.size()) << c;
        EXPECT_EQ(std::memcmp(now.data(), next.data(), static_cast<std::size_t>(now.size()) * sizeof(float)), 0)
            << "coefficient " << c;
    }
}

// Through the model's seam, as the main program calls them: each driver keeps the words its
// executor writes (the last update-mode write it carried out) in the generated records the
// pass hands it, its own of the five; so a run whose context is fresh starts with the words
// of no earlier run.
TEST_F(VaskUpdateDrivers, KeepTheirWordsInTheRecordsThePassHands)
{
    YqscrsArguments io;
    io.AXSUN = kUnit;
    int32_t shockEntries = 0, rangesOk = 1;
    ASSERT_EQ(modelTables.pass.layout.zvinc1.dwkpos.allocate({vask_c1::kCoefficients}), 0);  // the seam hands the table's positions
    generated::GeneratedRecords own;
    const OptionRecords options;
    const ComplementarityState complementarity;
    MethodRecords method;
    RunRecords runRecords;
    ModelPass pass{.description = modelTables.description, .tables = modelTables.pass, .io = io, .records = runRecords, .modelRecords = own, .options = options, .complementarity = complementarity, .methodRecords = method,
                   .runFiles = runFiles, .KSTEPA = 1, .NPASSD = 3,
                   .method = "euler", .NZLHS = shockEntries, .rangesOk = rangesOk};
    const std::vector<ModelDriver> drivers = generated::vaskUpdateDrivers();
    const std::vector<int32_t> counts = vaskequations::updateDriverRecords();
    ASSERT_EQ(drivers.size(), own.updateWords.size());
    generated::UpdateWords want{};
    std::size_t read = 0;
    for (std::size_t d = 0; d < drivers.size(); ++d) {
        Status s;
        drivers[d](pass, s);
        ASSERT_FALSE(s.failed()) << "update driver " << d + 1 << ": " << s.str() << output();
        read += static_cast<std::size_t>(counts[d]);
        want[d] = {1, records.at(read - 1).group};
        for (std::size_t e = 0; e < want.size(); ++e) {
            EXPECT_EQ(own.updateWords[e].flag, want[e].flag) << "after driver " << d + 1 << ", words of " << e + 1;
            EXPECT_EQ(own.updateWords[e].group, want[e].group) << "after driver " << d + 1 << ", words of " << e + 1;
        }
    }
}

}  // namespace

namespace {

// The description through the program's own loader: the Auxiliary files of the VASK
// fixture with the equations side added load, and the program's sizing of the condensed
// system gives the rows and columns, and every offset, that the description gives.
class VaskEquationTables : public TablesTest {};

TEST_F(VaskEquationTables, LoadAndSizeTheCondensedSystemAsDescribed)
{
    auxfixture::Model m = vaskfixture::auxiliaryModel();
    vaskequations::appendEquationsSide(m);
    loadAfresh(m);
    ASSERT_EQ(modelTables.description.zvinc1.NUMVC, vaskequations::kVariables);
    ASSERT_EQ(modelTables.description.zvinc1.NUMEQ, vaskequations::kEquations);
    const SetTables sets = fixtureSets();
    for (int32_t k = 1; k <= vaskfixture::kSets; ++k) modelTables.pass.layout.zvinc5.ssz(k) = sets.size[static_cast<std::size_t>(k)];
    int32_t columns = 0, rows = 0;
    Status s;
    yqpreq(modelTables.description.zvinc1, modelTables.pass.layout, 1 << 30, 1 << 30, columns, rows, s);
    ASSERT_FALSE(s.failed()) << s.str() << output();
    const vaskequations::Offsets o = vaskequations::offsets(sets);
    EXPECT_EQ(columns, o.columns);
    EXPECT_EQ(rows, o.rows);
    for (int32_t V = 1; V <= vaskequations::kVariables; ++V)
        EXPECT_EQ(modelTables.pass.layout.zvinc1.colbf(V), o.colbf[static_cast<std::size_t>(V)]) << "variable " << V;
    for (int32_t E = 1; E <= vaskequations::kEquations; ++E)
        EXPECT_EQ(modelTables.pass.layout.zvinc1.rowbf(E), o.rowbf[static_cast<std::size_t>(E)]) << "equation " << E;
}

}  // namespace

namespace {

// The terms of the written description: the first step's LHS entries of each equation block
// on each variable block, as the program's Equations file of a Johansen run holds them (one
// entry per row and column, the terms of a variable in a row added), keyed by equation and
// variable number.
std::map<std::pair<int32_t, int32_t>, std::vector<double>> writtenTerms(const vaskfixture::Description& d)
{
    const CscMatrix lhs = vaskcondition::firstStep(d).lhs;
    // The equation or variable number of each condensed row or column, in block order.
    const auto numbers = [](const auto& list, int32_t count, const std::vector<vaskcondition::Block>& blocks) {
        std::vector<int32_t> number;
        std::size_t b = 0;
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (list[k].status != 'c') continue;
            number.insert(number.end(), static_cast<std::size_t>(blocks.at(b++).components()), static_cast<int32_t>(k) + 1);
        }
        EXPECT_EQ(static_cast<int32_t>(number.size()), count);
        return number;
    };
    const std::vector<int32_t> equation = numbers(d.model.equations, lhs.rows, vaskcondition::equationBlocks(d));
    const std::vector<int32_t> variable = numbers(d.model.variables, lhs.cols, vaskcondition::variableBlocks(d));
    std::map<std::pair<int32_t, int32_t>, std::vector<double>> terms;
    for (int c = 0; c < lhs.cols; ++c)
        for (int k = lhs.Ap[static_cast<std::size_t>(c)]; k < lhs.Ap[static_cast<std::size_t>(c) + 1]; ++k)
            terms[{equation.at(static_cast<std::size_t>(lhs.Ai[static_cast<std::size_t>(k)])), variable[static_cast<std::size_t>(c)]}]
                .push_back(lhs.Ax[static_cast<std::size_t>(k)]);
    return terms;
}

// The (equation, variable) pairs that a term of the drivers weighs by a coefficient array:
// a generated term, or a simple-form term with a coefficient. The others are simple-form
// terms without one, which the Table file can only give as constants.
std::set<std::pair<int32_t, int32_t>> weighedPairs()
{
    std::set<std::pair<int32_t, int32_t>> pairs;
    for (const vaskequations::EquationDriver& d : vaskequations::equationDrivers())
        for (const generated::equations::DriverEquation& e : d.table())
            for (const generated::equations::EquationTerm& t : e.terms)
                if (t.procedure != nullptr || t.simple.coefficient != 0) pairs.insert({e.E, t.V});
    return pairs;
}

// The invented terms weigh their variables by the base data, as the generated terms do:
// in the first step's LHS that the program writes for the description, few terms that a
// coefficient array weighs keep one value over all their entries, and few equation blocks
// give every such term of more than 3 entries at most 3 values. Before the invented terms
// took the data, 202 of the 530 weighed terms of more than one entry were one constant
// (100, -50, -14.3 ...; 460 of all 787 terms), and 100 of the 195 blocks with a weighed
// term of more than 3 entries had at most 3 values in every one (200 of all 295 blocks);
// now 94 and 60. What stays constant is a term of a unit coefficient the model gives
// (E_x4r's, the soft shifts'), a coefficient of one value (a national ratio), and the price
// terms whose rows the data cannot balance (an industry's price against its region's
// total); the terms the drivers give no coefficient (349 of the 712 simple-form terms) can
// only be constants and are not counted. The limits, a fifth and two fifths, lie between
// the shares before (38 and 51 per cent) and now (18 and 31): room for a few more such
// terms, not for the constants to come back.
TEST(VaskDescription, InventedTermsVaryWithTheData)
{
    constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};
    const auto terms = writtenTerms(vaskfixture::describe(kParts));
    const std::set<std::pair<int32_t, int32_t>> weighed = weighedPairs();
    int32_t weighedTerms = 0, constantTerms = 0;
    std::map<int32_t, std::size_t> mostValues;  // by equation, over its weighed terms of more than 3 entries
    for (const auto& [pair, values] : terms) {
        if (values.size() < 2 || !weighed.contains(pair)) continue;
        const std::size_t distinct = std::set<double>(values.begin(), values.end()).size();
        ++weighedTerms;
        if (distinct == 1) ++constantTerms;
        if (values.size() > 3) mostValues[pair.first] = std::max(mostValues[pair.first], distinct);
    }
    const auto fewValues = std::count_if(mostValues.begin(), mostValues.end(), [](const auto& b) { return b.second <= 3; });
    std::printf("Weighed terms of one constant: %d of %d; blocks of at most 3 values in every such term: %d of %zu\n",
                constantTerms, weighedTerms, static_cast<int>(fewValues), mostValues.size());
    ASSERT_GT(weighedTerms, 500);
    EXPECT_LE(constantTerms, weighedTerms / 5);
    EXPECT_LE(fewValues, static_cast<std::ptrdiff_t>(mostValues.size() * 4 / 10));
}

}  // namespace

}  // namespace vaskequations_test
