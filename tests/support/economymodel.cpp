// The test model's store and drivers. The drivers walk the statement groups of the
// description in order: SET and SUBSET statements through their executors (each subset's
// map reserved in the pool on the passes that form it), the coefficients allocated on the
// preliminary pass after the sets, READ and WRITE statements through the READ executor,
// and each formula computed when the schedule does its group on this pass (the
// first-step-only formula only on the first step or the preliminary pass).
#include "support/economymodel.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "command/runfiles.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "generated/updates/updates.h"
#include "model/executors/executors.h"
#include "model/stores/stores.h"
#include "results/results.h"
#include "support/economy.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace economy {

namespace {

// The limited economy when the Auxiliary files hold complementarities (their kinds and
// bounds come from there too), else the plain economy.
bool withLimits(const ModelDescription& model) { return model.zvcomp.NUMCP > 0; }

// The limits of the complementarity tables, as far as they shape the model.
std::vector<SalesLimit> limitsOfTables(const ModelDescription& model)
{
    std::vector<SalesLimit> limits;
    for (int32_t i = 1; i <= model.zvcomp.NUMCP; ++i) {
        const std::string text = model.zvcomp.cpchar(i).str();
        limits.push_back({.kind = text.at(0), .byVariable = text.at(1) == 'a' || text.at(2) == 'a',
                          .overSectors = model.zvinc1.csnind(model.zvcomp.cpint(1, i)) > 0});
    }
    return limits;
}

// The economy the tables of `model` describe.
const auxfixture::Model& description(const ModelDescription& model)
{
    static std::map<std::string, auxfixture::Model> models;
    const std::vector<SalesLimit> limits = limitsOfTables(model);
    std::string key;
    for (const SalesLimit& l : limits) key += std::string{l.kind, l.byVariable ? 'a' : 's', l.overSectors ? 'j' : '1'};
    auto it = models.find(key);
    if (it == models.end()) it = models.emplace(key, key.empty() ? economyModel() : limitedEconomyModel(limits)).first;
    return it->second;
}
int32_t coefficientCount(const ModelDescription& model)
{
    return static_cast<int32_t>(description(model).coefficients.size());
}
// The limits' READ groups come before the second driver.
int32_t firstGroupOfSecondDriver(const ModelDescription& model)
{
    return kFirstGroupOfSecondDriver + coefficientCount(model) - kCoefficients;
}

std::array<Array<float, 7>, kMostCoefficients + 1> store;  // entry 0 unused
// The update store: the next values of the coefficients that have updates.
std::array<Array<float, 7>, kMostCoefficients + 1> updateStore;

Array<float, 7>& c(int32_t number) { return store[static_cast<std::size_t>(number)]; }
int32_t size(const ModelLayout& layout, int32_t set) { return layout.zvinc5.ssz(set); }

void allocateCoefficients(const ModelDescription& model, const ModelLayout& layout, Status& errmes)
{
    const auxfixture::Model& m = description(model);
    for (int32_t k = 1; k <= coefficientCount(model); ++k) {
        std::array<int64_t, 7> extents{1, 1, 1, 1, 1, 1, 1};
        const std::vector<int32_t>& sets = m.coefficients[static_cast<std::size_t>(k - 1)].sets;
        for (std::size_t d = 0; d < sets.size(); ++d) extents[d] = size(layout, sets[d]);
        if (c(k).allocate(extents, 0.0f) != 0) {
            zkaerr(1, errmes);
            return peretm("ECONAL", errmes);
        }
    }
}

void releaseCoefficients(Status&)
{
    for (Array<float, 7>& a : store) a.deallocate();
}

// Copies between a coefficient and the start of the real coefficient memory.
void copy(bool toMemory, int32_t number, VecView<float> memory, Status& errmes)
{
    if (number < 1 || number > kMostCoefficients) {
        errmes = "E-Unexpected CSNO";
        return peretm("ECONCP", errmes);
    }
    Array<float, 7>& a = c(number);
    if (!a.allocated() || a.size() > memory.size()) {
        errmes = "E-Coefficient memory too small";
        return peretm("ECONCP", errmes);
    }
    if (toMemory) std::copy(a.begin(), a.end(), memory.data());
    else std::copy(memory.data(), memory.data() + a.size(), a.begin());
}

// The update array of coefficient N to the start of the updated-coefficient memory.
void copyUpdate(int32_t number, VecView<float> memory, Status& errmes)
{
    if (number < 1 || number > kMostCoefficients || !updateStore[static_cast<std::size_t>(number)].allocated()) {
        errmes = "E-Unexpected CSNO";
        return peretm("ECONCU", errmes);
    }
    const Array<float, 7>& u = updateStore[static_cast<std::size_t>(number)];
    if (u.size() > memory.size()) {
        errmes = "E-Updated-coefficient memory too small";
        return peretm("ECONCU", errmes);
    }
    std::copy(u.begin(), u.end(), memory.data());
}

// A coefficient's values as the copies move them, for a READ of it whole in place.
VecView<float> ownValues(int32_t number)
{
    if (number < 1 || number > kMostCoefficients || !c(number).allocated()) return {};
    return vecView(c(number).data(), c(number).size());
}

// The store's copies as the seam takes them: the memories within their declared lengths,
// the trace naming the store operation the copy stands behind.
template <bool toMemory>
void copyThroughSeam(const Zvinc1Description&, const Zvinc5Layout&, int32_t, VecView<int32_t>, int32_t CSNO,
                     int32_t DRCMEM, VecView<float> RCMEM, int32_t, VecView<int32_t>, Status& errmes)
{
    copy(toMemory, CSNO, vecView(RCMEM.data(), std::clamp<int64_t>(DRCMEM, 0, RCMEM.size())), errmes);
    if (errmes.failed()) peret(toMemory ? "SSCTRI    " : "SSRITC    ");
}

void updateThroughSeam(const Zvinc1Description&, const Zvinc5Layout&, int32_t, VecView<int32_t>, int32_t N,
                       int32_t DUCMEM, VecView<float> UCMEM, Status& errmes)
{
    copyUpdate(N, vecView(UCMEM.data(), std::clamp<int64_t>(DUCMEM, 0, UCMEM.size())), errmes);
    if (errmes.failed()) peret("SSCTU");
}

VecView<float> storageThroughSeam(const Zvinc1Description&, int32_t, VecView<int32_t>, int32_t CSNO, int64_t n)
{
    const VecView<float> values = ownValues(CSNO);
    return values.size() == n ? values : VecView<float>();
}

// --- Formulas ---------------------------------------------------------------------------

void sumOverFactors(const PassTables& pass)  // OUTPUT(j) = SUM(f, FACINP(f,j))
{
    for (int32_t j = 1; j <= size(pass.layout, kSect); ++j) {
        float total = 0.0f;
        for (int32_t f = 1; f <= size(pass.layout, kFac); ++f) total += c(FACINP)(f, j, 1, 1, 1, 1, 1);
        c(OUTPUT)(j, 1, 1, 1, 1, 1, 1) = total;
    }
}

void sumOverSectors(const PassTables& pass)  // FACTOT(f) = SUM(j, FACINP(f,j))
{
    for (int32_t f = 1; f <= size(pass.layout, kFac); ++f) {
        float total = 0.0f;
        for (int32_t j = 1; j <= size(pass.layout, kSect); ++j) total += c(FACINP)(f, j, 1, 1, 1, 1, 1);
        c(FACTOT)(f, 1, 1, 1, 1, 1, 1) = total;
    }
}

void sharesOf(const PassTables& pass, int32_t target, bool bySector)  // FACINP over OUTPUT(j) or FACTOT(f)
{
    for (int32_t f = 1; f <= size(pass.layout, kFac); ++f) {
        for (int32_t j = 1; j <= size(pass.layout, kSect); ++j) {
            const float whole = bySector ? c(OUTPUT)(j, 1, 1, 1, 1, 1, 1) : c(FACTOT)(f, 1, 1, 1, 1, 1, 1);
            c(target)(f, j, 1, 1, 1, 1, 1) = c(FACINP)(f, j, 1, 1, 1, 1, 1) / whole;
        }
    }
}

void incomeInto(const PassTables& pass, int32_t target)  // SUM(f, FACTOT(f))
{
    float total = 0.0f;
    for (int32_t f = 1; f <= size(pass.layout, kFac); ++f) total += c(FACTOT)(f, 1, 1, 1, 1, 1, 1);
    c(target)(1, 1, 1, 1, 1, 1, 1) = total;
}

void budgetShares(const PassTables& pass)  // HSHR(j) = HOUS(j) / INCOME
{
    for (int32_t j = 1; j <= size(pass.layout, kSect); ++j)
        c(HSHR)(j, 1, 1, 1, 1, 1, 1) = c(HOUS)(j, 1, 1, 1, 1, 1, 1) / c(INCOME)(1, 1, 1, 1, 1, 1, 1);
}

void factorContent(const PassTables& pass)  // FACCONT(f,j,k) = FSHR(f,j) * HSHR(k)
{
    for (int32_t f = 1; f <= size(pass.layout, kFac); ++f)
        for (int32_t j = 1; j <= size(pass.layout, kSect); ++j)
            for (int32_t k = 1; k <= size(pass.layout, kSect); ++k)
                c(FACCONT)(f, j, k, 1, 1, 1, 1) = c(FSHR)(f, j, 1, 1, 1, 1, 1) * c(HSHR)(k, 1, 1, 1, 1, 1, 1);
}

void mobileShares(const PassTables& pass)  // MOBSHR(m,j) = FSHR(m,j), m through the map of MOB in FAC
{
    const int32_t start = pass.layout.zvinc5.ssmpst(1);
    for (int32_t m = 1; m <= size(pass.layout, kMob); ++m) {
        const int32_t f = pass.coefficients.zvinc6.ssmp(start + m - 1);
        for (int32_t j = 1; j <= size(pass.layout, kSect); ++j) c(MOBSHR)(m, j, 1, 1, 1, 1, 1) = c(FSHR)(f, j, 1, 1, 1, 1, 1);
    }
}

struct Formula {
    Coefficient target;
    std::function<void(const PassTables& pass)> compute;
};

const std::vector<Formula>& formulas()
{
    static const std::vector<Formula> list{
        {OUTPUT, sumOverFactors},
        {FACTOT, sumOverSectors},
        {FSHR, [](const PassTables& pass) { sharesOf(pass, FSHR, true); }},
        {INCOME0, [](const PassTables& pass) { incomeInto(pass, INCOME0); }},
        {FDSHR, [](const PassTables& pass) { sharesOf(pass, FDSHR, false); }},
        {INCOME, [](const PassTables& pass) { incomeInto(pass, INCOME); }},
        {HSHR, budgetShares},
        {FACCONT, factorContent},
        {MOBSHR, mobileShares},
        {INCLEV, [](const PassTables& pass) { incomeInto(pass, INCLEV); }},
    };
    return list;
}

// --- Drivers ------------------------------------------------------------------------------

bool done(const PassTables& pass, int32_t g) { return pass.marks.doig(g)[0] == 'y'; }

bool firstStepOnly(const ModelDescription& model, int32_t target)
{
    const std::vector<std::string>& names = economyInterface().firstStepOnlyFormulas;
    const TextView name = model.zvinc1.csnam(target);
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return sameText(name, n); });
}

// A range-tested coefficient of this economy holds no value below 0; a value out of range
// clears the pass's range switch, which ends the run at the end of the reads.
void testRange(ModelPass& s, int32_t target, Status& errmes)
{
    if (description(s.description).coefficients[static_cast<std::size_t>(target - 1)].rangeTested != 'y') return;
    Array<float, 7>& a = c(target);
    std::array<int32_t, 7> extents{};
    for (int d = 1; d <= 7; ++d) extents[static_cast<std::size_t>(d - 1)] = static_cast<int32_t>(a.extent(d));
    bool acceptable = true;
    bool subintervalAcceptable = true;
    yqcuv(s.description.zvinc1, s.tables.layout, "GE", "0", s.description.zvinc1.csnam(target), target, 's', a,
          extents, s.records.yqdebg.view(), SubintervalLengths{}, s.methodRecords, acceptable, subintervalAcceptable, errmes);
    if (!acceptable) s.rangesOk = 0;
}

void formula(ModelPass& s, int32_t g, Status& errmes)
{
    const int32_t target = description(s.description).groups[static_cast<std::size_t>(g - 1)].entries.front();
    for (const Formula& f : formulas()) {
        if (f.target != target) continue;
        if (firstStepOnly(s.description, target) && s.FSTPAS == 0 && s.records.yqprei.PRELIM == 0) return;
        if (!done(s.tables, g)) return;
        if (s.ECHO1 != 0) zkto1(" Formula for '%t'", s.description.zvinc1.csnam(target), 0, errmes);
        if (errmes.failed()) return;
        f.compute(s.tables);
        return testRange(s, target, errmes);
    }
}

void setStatements(ModelPass& s, int32_t g, Status& errmes)
{
    for (const auxfixture::SetStatement& st : description(s.description).setStatements) {
        if (st.group != g || errmes.failed()) continue;
        int32_t setNo = st.set;
        yqst(s.description, s.tables, "yq", s.AXSUN, setNo, s.io.files, s.FSTPAS != 0, s.SERTAB != 0,
             s.records, s.options.yqincf, errmes);
    }
}

void subsetStatements(ModelPass& s, int32_t g, Status& errmes)
{
    Zvinc5Layout& sets = s.tables.layout.zvinc5;
    for (const auxfixture::SubsetStatement& st : description(s.description).subsetStatements) {
        if (st.group != g || errmes.failed()) continue;
        const bool formed = s.records.yqprei.PRELIM != 0 || s.records.yqpostsim1.POSTSIMPASS2 != 0;
        if (formed && sets.ssmpst(st.subset) < 1) {
            const int32_t n = std::max(sets.ssz(st.small), 0);
            sets.ssmpst(st.subset) = s.records.yqtpsi.NSSMP + 1;
            s.records.yqtpsi.NSSMP += n;
            yqincp(s.tables, s.records.yqtpsi.NSSMP + std::max(1, n) - n, s.tables.coefficients.zvinc6.DSSMP, "DSSMP",
                   s.options.yqincf, errmes);
            if (errmes.failed()) return;
        }
        yqniss(s.description, s.tables, "yq", s.AXSUN, st.subset, s.io.files, s.FSTPAS != 0,
               s.records, errmes);
    }
}

void ioStatements(ModelPass& s, int32_t g, Status& errmes)
{
    for (const auxfixture::IoStatement& st : description(s.description).ioStatements) {
        if (st.group != g || errmes.failed()) continue;
        yqscrs("yq", 1, s.description, s.tables, s.io, errmes);
    }
}

// The groups first..last in model order; the coefficients are allocated on the
// preliminary pass once the sets are formed.
void walkGroups(ModelPass& s, int32_t first, int32_t last, TextView name, Status& errmes)
{
    const auxfixture::Model& m = description(s.description);
    bool allocated = false;
    for (int32_t g = first; g <= last && !errmes.failed(); ++g) {
        const std::string& kind = m.groups[static_cast<std::size_t>(g - 1)].kind;
        const bool setGroup = kind == "st" || kind == "ss";
        if (!setGroup && !allocated && s.records.yqprei.PRELIM != 0 && first == 1) {
            allocateCoefficients(s.description, s.tables.layout, errmes);
            allocated = true;
            if (errmes.failed()) break;
        }
        if (kind == "st") setStatements(s, g, errmes);
        else if (kind == "ss") subsetStatements(s, g, errmes);
        else if (kind == "fm") formula(s, g, errmes);
        else ioStatements(s, g, errmes);
    }
    if (errmes.failed()) peret(name);
}

// --- Equations ----------------------------------------------------------------------------
// The linearised equations in percentage changes, each row written as LHS x = 0:
//   E_xf(f,j)  xf - x(j) - p(j) + pf(f)        E_p(j)    p(j) - SUM(f, FSHR(f,j) pf(f))
//   E_xh(j)    xh(j) - y + p(j)                E_mkt(j)  x(j) - xh(j)
//   E_fac(f)   xfs(f) - SUM(j, FDSHR(f,j) xf(f,j))
//   E_num      pnum - SUM(j, HSHR(j) p(j))
// Each limit adds, with X and E its levels, Q = OUTPUT(j) of its sector j, and L and U
// the levels of its bounds:
//   E_cpe      eq - X/100 xq + Q/100 (p(j) + x(j))
//   E_cps      eq - dq between the bounds (state 2); on a bound (state 1 or 3) xq - dq,
//              or the bound's difference variable - dq when the bound is a variable
//   E_dlb      dlb - X/100 xq + L/100 xlb (likewise E_dub with U and xub)
// The condensed variables in model order: p, x, xh, xf, pf, xfs, y, pnum, then the
// limits' own.
enum CondensedVariable : int32_t { vP = 1, vX, vXh, vXf, vPf, vXfs, vY, vPnum };
// The limited economy's "$del_Comp" comes before the plain economy's variables.
int32_t variableShift(const ModelDescription& model) { return withLimits(model) ? 1 : 0; }

// Limit i as its complementarity table gives it.
struct Limit {
    char kind = 'U';
    int32_t sector = 0;      // of a limit on one sector
    int32_t components = 1;  // a limit over every sector has one for each
    int32_t X = 0, E = 0, lowerCoefficient = 0, upperCoefficient = 0;  // coefficients
    int32_t xq = 0, eq = 0, dq = 0, dlb = 0, dub = 0;                     // variables, by model number
    double lower = 0.0, upper = 0.0;                                       // the bounds' levels now
};

double levelOf(int32_t coefficient, int32_t component = 1) { return c(coefficient)(component, 1, 1, 1, 1, 1, 1); }

// Limit i of n is on the sales of sector J - n + i, or of every sector when its levels
// range over SECT.
Limit limit(const ModelDescription& model, const ModelLayout& layout, int32_t i)
{
    const TextView text = model.zvcomp.cpchar(i);
    Limit l;
    l.kind = text.sub(1, 1).str().at(0);
    const auto field = [&model, i](int32_t k) { return model.zvcomp.cpint(k, i); };
    l.components = model.zvinc1.csnind(field(1)) > 0 ? size(layout, kSect) : 1;
    l.sector = size(layout, kSect) - model.zvcomp.NUMCP + i;
    l.X = field(1);
    l.E = field(2);
    l.lowerCoefficient = field(5);
    l.upperCoefficient = field(6);
    l.xq = field(3);
    l.eq = field(4);
    l.dq = field(7);
    l.dlb = field(9);
    l.dub = field(11);
    const auto bound = [&](int32_t coefficient, int32_t from) {
        return coefficient > 0 ? levelOf(coefficient) : std::stod(text.sub(from, from + 19).trimmedStr());
    };
    if (l.kind != 'U') l.lower = bound(l.lowerCoefficient, 24);
    if (l.kind != 'L') l.upper = bound(l.upperCoefficient, 44);
    return l;
}

// The state of a component at the start of the step, by X - E against the bounds: 1 below
// the lower bound, 3 above the upper bound, else 2.
int32_t stateOf(const Limit& l, int32_t component)
{
    const double d = levelOf(l.X, component) - levelOf(l.E, component);
    if (l.kind != 'U' && d < static_cast<float>(l.lower)) return 1;
    if (l.kind != 'L' && d > static_cast<float>(l.upper)) return 3;
    return 2;
}

// The full column of component k of condensed variable v: the components of the condensed
// variables before it, then k.
int32_t columnOf(const ModelLayout& layout, int32_t v, int32_t k)
{
    int32_t before = 0;
    for (int32_t i = 1; i < v; ++i) before += layout.zvinc1.cvcncp(i);
    return before + k;
}
float value(int32_t coefficient, int32_t i, int32_t j = 1) { return c(coefficient)(i, j, 1, 1, 1, 1, 1); }

// The rows of the equations in order; each row's entries go to the store through the
// equation-row executor.
class RowWriter {
public:
    explicit RowWriter(ModelPass& s) : s_(s) {}
    void add(int32_t col, float v)
    {
        values_.push_back(v);
        columns_.push_back(col);
    }
    void endRow(Status& errmes)
    {
        ++row_;
        int32_t n = static_cast<int32_t>(values_.size());
        int32_t block = 0, shocks = 0;
        // Under automatic accuracy the entries of shocked columns are also kept on the EWK
        // work file, for redoing a subinterval with the same LHS.
        PassTables& pass = s_.tables;
        YqmnzRecord& store = pass.lhs.yqmnz;
        const ClosureColumns& closure = pass.closure;
        const LhsSide side{.rowbf = 0,
                           .colbf = 0,
                           .keepZeros = s_.zvkzc != 0,
                           .capacity = store.MINNZ,
                           .eqcoef = store.eqcoef,
                           .eqrow = store.eqrow,
                           .eqcol = store.eqcol,
                           .split = s_.zvotl3 != 0,
                           .columns = pass.simulation.MMNCOL,
                           .xshock = closure.xshock,
                           .xshoc2 = closure.xshoc2,
                           .xshoc3 = closure.xshoc3,
                           .lhsmap = closure.lhsmap,
                           .shenv = TextListView(closure.shenv),
                           .cumcol = closure.cumcol,
                           .mstsol = pass.simulation.mstsol,
                           .pass = s_.KSTEPA,
                           .solutions = s_.options.yqpf1.NMSTSL,
                           .ewkUnit = s_.runFiles.yqun1(unitword::EWKUN),
                           .STRHS = s_.SAVLHS != 0,
                           .S = pass.simulation.NSUBTO,
                           .e2wk = s_.runFiles.e2wk};
        yqanz2(n, row_, vecView(values_.data(), n), vecView(columns_.data(), n), side, store.NZSTOR, block, shocks,
               s_.NZLHS, errmes);
        values_.clear();
        columns_.clear();
    }

private:
    ModelPass& s_;
    int32_t row_ = 0;
    std::vector<float> values_;
    std::vector<int32_t> columns_;
};

void equations(ModelPass& s, Status& errmes)
{
    const ModelDescription& model = s.description;
    const ModelLayout& layout = s.tables.layout;
    const int32_t F = size(layout, kFac), J = size(layout, kSect);
    // A column by the plain economy's condensed number; a limit's by its variable's model
    // number (of the variables before it only the backsolved realy is outside the condensed
    // system); the xf component of factor f in sector j.
    const int32_t shift = variableShift(model);
    const auto column = [&](int32_t v, int32_t k) { return columnOf(layout, v + shift, k); };
    const auto limitColumn = [&](int32_t variable, int32_t k = 1) { return columnOf(layout, variable - 1, k); };
    const auto factorSector = [F](int32_t f, int32_t j) { return f + F * (j - 1); };
    RowWriter w(s);
    const auto rows = [&](int32_t count, const std::function<void(int32_t)>& entries) {
        for (int32_t i = 1; i <= count && !errmes.failed(); ++i) {
            entries(i);
            w.endRow(errmes);
        }
    };
    rows(F * J, [&](int32_t r) {  // E_xf, factor fastest
        const int32_t f = (r - 1) % F + 1, j = (r - 1) / F + 1;
        w.add(column(vXf, r), 1.0f);
        w.add(column(vX, j), -1.0f);
        w.add(column(vP, j), -1.0f);
        w.add(column(vPf, f), 1.0f);
    });
    rows(J, [&](int32_t j) {  // E_p
        w.add(column(vP, j), 1.0f);
        for (int32_t f = 1; f <= F; ++f) w.add(column(vPf, f), -value(FSHR, f, j));
    });
    rows(J, [&](int32_t j) {  // E_xh
        w.add(column(vXh, j), 1.0f);
        w.add(column(vY, 1), -1.0f);
        w.add(column(vP, j), 1.0f);
    });
    rows(J, [&](int32_t j) {  // E_mkt
        w.add(column(vX, j), 1.0f);
        w.add(column(vXh, j), -1.0f);
    });
    rows(F, [&](int32_t f) {  // E_fac
        w.add(column(vXfs, f), 1.0f);
        for (int32_t j = 1; j <= J; ++j) w.add(column(vXf, factorSector(f, j)), -value(FDSHR, f, j));
    });
    rows(1, [&](int32_t) {  // E_num
        w.add(column(vPnum, 1), 1.0f);
        for (int32_t j = 1; j <= J; ++j) w.add(column(vP, j), -value(HSHR, j));
    });
    for (int32_t i = 1; i <= model.zvcomp.NUMCP; ++i) {
        const Limit l = limit(model, layout, i);
        const auto sector = [&](int32_t k) { return l.components > 1 ? k : l.sector; };
        rows(l.components, [&](int32_t k) {  // E_cpe
            w.add(limitColumn(l.eq, k), 1.0f);
            w.add(limitColumn(l.xq, k), static_cast<float>(-levelOf(l.X, k) / 100.0));
            w.add(column(vP, sector(k)), value(OUTPUT, sector(k)) / 100.0f);
            w.add(column(vX, sector(k)), value(OUTPUT, sector(k)) / 100.0f);
        });
        rows(l.components, [&](int32_t k) {  // E_cps
            const int32_t state = stateOf(l, k);
            const int32_t difference = state == 1 ? l.dlb : state == 3 ? l.dub : 0;
            w.add(limitColumn(state == 2 ? l.eq : difference > 0 ? difference : l.xq, k), 1.0f);
            w.add(limitColumn(l.dq, k), -1.0f);
        });
        // E_dlb, E_dub: the change of X less the bound (limits on one sector only).
        for (const std::pair<int32_t, int32_t>& bounded : {std::pair{l.dlb, l.lowerCoefficient}, std::pair{l.dub, l.upperCoefficient}}) {
            const int32_t difference = bounded.first, bound = bounded.second;
            if (difference == 0) continue;
            rows(1, [&](int32_t) {
                w.add(limitColumn(difference), 1.0f);
                w.add(limitColumn(l.xq), static_cast<float>(-levelOf(l.X) / 100.0));
                w.add(limitColumn(model.zvinc1.csdif(bound)), static_cast<float>(levelOf(bound) / 100.0));
            });
        }
    }
    if (errmes.failed()) peret("ECON03");
}

// --- Updates ------------------------------------------------------------------------------
// Product updates by the step's results in the simulation results: FACINP(f,j) by
// pf(f) + xf(f,j), HOUS(j) by p(j) + xh(j), INCLEV by y. The change of each element goes to
// the update array, which yquda turns into the next values by the solution method; the
// update-mode WRITE of the coefficient follows (carried out on the last pass of a solution
// only).
// The model's variables by number.
enum ModelVariable : int32_t { kP = 1, kXh = 3, kXf = 4, kPf = 5, kY = 7, kPnum = 8, kRealy = 9 };

// The result of a component of a variable by its number in the model's tables.
float resultOf(const PassTables& pass, int32_t variable, int32_t component)
{
    const Vec<float>& simres = pass.coefficients.simres0.simres;
    const int32_t place = pass.layout.zvinc1.vcwkst(variable) + component - 1;
    return place >= 1 && place <= simres.size() ? simres(place) : 0.0f;
}

// `change` gives the percentage change of each element for a product update ('p'), its
// change for a change update ('c').
void updateCoefficient(ModelPass& s, int32_t number, char kind, const std::function<double(int32_t, int32_t)>& change,
                       Status& errmes)
{
    Array<float, 7>& current = c(number);
    Array<float, 7>& next = updateStore[static_cast<std::size_t>(number)];
    std::array<int64_t, 7> extents{};
    for (int d = 1; d <= 7; ++d) extents[static_cast<std::size_t>(d - 1)] = current.extent(d);
    if (!next.allocated() && next.allocate(extents, 0.0f) != 0) {
        zkaerr(1, errmes);
        return peretm("ECON05", errmes);
    }
    for (int32_t j = 1; j <= static_cast<int32_t>(extents[1]); ++j)
        for (int32_t i = 1; i <= static_cast<int32_t>(extents[0]); ++i)
            next(i, j, 1, 1, 1, 1, 1) = static_cast<float>(
                kind == 'p' ? change(i, j) / 100.0 * current(i, j, 1, 1, 1, 1, 1) : change(i, j));
    Dims7 dims{};
    for (std::size_t d = 0; d < 7; ++d) dims[d] = static_cast<int32_t>(extents[d]);
    Vec<float> earlier;
    earlier.allocate({std::max<int64_t>(current.size(), 1)});
    const OptionRecords& o = s.options;
    yquda({s.runFiles.yqun1(unitword::DWKUN), s.tables.layout.zvinc1.dwkpos(number), o.yqpf1.KPASS, o.yqpf1.NSTEPS,
           s.method}, dims, dims, vecView(current.begin(), current.size()), vecView(next.begin(), next.size()),
          earlier.view(), true, kind, s.records.yqdebg(11) != 0, errmes);
    if (errmes.failed()) return peret("ECON05");
    s.io.LLAST = lastPassFlag(s.KSTEPA, s.NPASSD, s.complementarity.cpdbl.after,
                                                  s.complementarity.cplog1.approximate != 0, o.cplog7.on != 0);
    yqscrs("yq", 1, s.description, s.tables, s.io, errmes);
    s.io.LLAST = false;
    if (errmes.failed()) peret("ECON05");
}

void updates(ModelPass& s, Status& errmes)
{
    const ModelDescription& model = s.description;
    const PassTables& pass = s.tables;
    const int32_t F = size(pass.layout, kFac);
    // A result by the plain economy's variable number.
    const int32_t shift = variableShift(model);
    const auto result = [&pass, shift](int32_t variable, int32_t component) {
        return resultOf(pass, variable + shift, component);
    };
    updateCoefficient(s, FACINP, 'p', [&result, F](int32_t f, int32_t j) {
        return static_cast<double>(result(kPf, f)) + result(kXf, f + F * (j - 1));
    }, errmes);
    if (errmes.failed()) return;
    updateCoefficient(s, HOUS, 'p', [&result](int32_t j, int32_t) {
        return static_cast<double>(result(kP, j)) + result(kXh, j);
    }, errmes);
    if (errmes.failed()) return;
    updateCoefficient(s, INCLEV, 'p', [&result](int32_t, int32_t) { return result(kY, 1); }, errmes);
    // Each limit's levels: X and the bound variables by their percentage changes, E by its change.
    for (int32_t i = 1; i <= model.zvcomp.NUMCP && !errmes.failed(); ++i) {
        const Limit l = limit(model, pass.layout, i);
        for (const int32_t levels : {l.X, l.E, l.lowerCoefficient, l.upperCoefficient}) {
            if (levels == 0 || errmes.failed()) continue;
            const int32_t variable = model.zvinc1.csdif(levels);
            updateCoefficient(s, levels, levels == l.E ? 'c' : 'p', [&pass, variable](int32_t k, int32_t) {
                return resultOf(pass, variable, k);
            }, errmes);
        }
    }
}

// --- Backsolve ----------------------------------------------------------------------------
// E_realy: realy = y - pnum, from the condensed results of the column in the simulation
// results, where the backsolved variable has its own place.

void backsolve(ModelPass& s, Status& errmes)
{
    const int32_t shift = variableShift(s.description);
    const Vec<int32_t>& vcwkst = s.tables.layout.zvinc1.vcwkst;
    Vec<float>& simres = s.tables.coefficients.simres0.simres;
    const auto place = [&](int32_t v) { return vcwkst(v + shift); };
    for (int32_t v : {kY, kPnum, kRealy}) {
        if (place(v) < 1 || place(v) > simres.size()) {
            errmes = "E-Unexpected VCWKST";
            return peretm("ECON04", errmes);
        }
    }
    simres(place(kRealy)) = simres(place(kY)) - simres(place(kPnum));
}

ModelInterface makeInterface()
{
    ModelInterface model;
    model.identity = identity();
    model.makeRecords = [] { return std::make_unique<ModelRecords>(); };
    model.stores = {.toMemory = copyThroughSeam<true>,
                    .fromMemory = copyThroughSeam<false>,
                    .storage = storageThroughSeam,
                    .updateToMemory = updateThroughSeam};
    // The sets and subsets every economy has; the limits add coefficients, variables and
    // equations.
    model.counts = {.NUMST = 3, .NUMSS = 1};
    model.readsAndFormulas = {[](ModelPass& s, Status& e) {
        walkGroups(s, 1, firstGroupOfSecondDriver(s.description) - 1, "ECON01", e);
    }};
    model.formulasGroup2 = {[](ModelPass& s, Status& e) {
        walkGroups(s, firstGroupOfSecondDriver(s.description),
                   static_cast<int32_t>(description(s.description).groups.size()), "ECON02", e);
    }};
    model.equations = {equations};
    model.backsolve = backsolve;
    model.updates = {updates};
    model.firstStepOnlyFormulas = {"INCOME0", "INCLEV"};
    model.releaseCoefficients = releaseCoefficients;
    // The fixture's store is made with zeros whatever the fill setting. Every coefficient
    // serves the simulation, so a store released to share its memory is made whole again.
    model.allocateEveryCoefficient = [](const ModelDescription& tables, const ModelLayout& layout, const YqincfRecord&,
                                        Status& errmes) { allocateCoefficients(tables, layout, errmes); };
    model.allocateCoefficients = model.allocateEveryCoefficient;
    return model;
}

}  // namespace

Array<float, 7>& coefficientValues(int32_t number) { return c(number); }

const ModelInterface& economyInterface()
{
    static const ModelInterface model = makeInterface();
    return model;
}

ModelIdentity identity()
{
    return {.name = "VASK", .banner = "<VASK.for 13-FEB-2008 (a FRIND-generated program)>"};
}

const ModelInterface& plugEconomyModel()
{
    plugModel(&economyInterface());
    return economyInterface();
}

}  // namespace economy
