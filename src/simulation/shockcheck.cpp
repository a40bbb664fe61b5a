// The check of accumulated solutions against the shocks (yqcshs): every exogenous component
// must end up moving by exactly its shock, a shocked one by the shock (within 1 per cent, or
// 0.0002 for a small shock) and an unshocked one not at all. The first failure is described
// in the shock-check records handed in (`shsolcheck1`, `shsolcheck2`); failures are counted, never
// fatal. At the end of the simulation the shocked components take their shocks exactly.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "closure/closure.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/runflags.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "simulation/accuracy.h"
#include "simulation/shockchecks.h"
#include "simulation/simulationinternal.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

// Also serves as the width of the band: a shock of 5 accepts a solution from about 4.95 to 5.05.
constexpr float kRelative = 0.01f;
// Has two uses: shocks at least this large in size are tested by ratio, smaller ones by
// difference, with this value as the allowed difference.
constexpr float kAbsolute = 0.0002f;

// Exogenous or shocked components per condensed variable, and the list of the components
// of the variables listed in part.
struct ComponentLists {
    std::vector<int32_t> counts;
    // Runs through the variables in condensed order, but holds entries only for those listed in
    // part. A variable with all or none of its components listed has no entries, so an offset into
    // it must move by the same rule (see passOver).
    std::vector<int32_t> list;
    int32_t count(int32_t cv) const { return counts[static_cast<std::size_t>(cv - 1)]; }
};

// Takes from the list just the entries the counts call for. With counts 3, 2, 0 for variables of
// 3, 5 and 4 components, two entries are copied: the first variable is listed whole and the third
// not at all.
ComponentLists fromMemory(int32_t ncond, VecView<int32_t> counts, VecView<int32_t> cvcncp, VecView<int32_t> list)
{
    ComponentLists l;
    int64_t entries = 0;
    for (int32_t cv = 1; cv <= ncond; ++cv) {
        l.counts.push_back(counts(cv));
        if (counts(cv) > 0 && counts(cv) < cvcncp(cv)) entries += counts(cv);
    }
    // The bound by list.size() stops the copy at the end of the view if the counts ask for more
    // entries than it has.
    for (int64_t k = 1; k <= std::min<int64_t>(entries, list.size()); ++k) l.list.push_back(list(k));
    return l;
}

// Reads the counts and part lists stored under `header`, in the same form as fromMemory builds
// them. Returns false when the read failed, with the failure in errmes.
bool fromFile(int32_t unit, TextView header, const ShockCheckData& d, ComponentLists& l, Status& errmes)
{
    l.counts.assign(static_cast<std::size_t>(std::max(d.ncond, 1)), 0);
    int64_t total = 0;
    for (int32_t cv = 1; cv <= d.ncond; ++cv) total += d.cvcncp(cv);
    // The number of entries is not known before the read, so the list gets room for every
    // component of every condensed variable and is cut to nlist afterwards. The minimum of one
    // keeps the storage non-empty.
    l.list.assign(static_cast<std::size_t>(std::max<int64_t>(total, 1)), 0);
    FText<2> type = "ha";
    int32_t nlist = 0;
    rptrd(unit, header, true, type, d.ncond, d.cvcncp, vecView(l.counts.data(), d.ncond), nlist,
          static_cast<int32_t>(l.list.size()), vecView(l.list.data(), static_cast<int64_t>(l.list.size())), errmes);
    l.list.resize(static_cast<std::size_t>(std::max(nlist, 0)));
    return !passedOn("YQCSHS", errmes);
}

// Whether component c is in the part list of a variable with `count` of its n components,
// walking the list from `next` (which moves past the entries that precede c).
bool inPart(const ComponentLists& l, int32_t count, int32_t n, int32_t start, int32_t c)
{
    // A variable listed whole has no entries to search, so the counts alone answer; count > 0
    // makes a variable with no components answer false.
    if (count == n) return count > 0;
    // `start` is a zero-based offset passed by value, so the search moves nothing for the caller.
    // The second test keeps a list shorter than its counts from being read past its end.
    for (int32_t k = start; k < start + count && k < static_cast<int32_t>(l.list.size()); ++k) {
        if (l.list[static_cast<std::size_t>(k)] == c) return true;
    }
    return false;
}

// Moves a part-list offset past a variable (a variable listed whole takes no entries).
void passOver(int32_t& offset, int32_t count, int32_t n)
{
    if (count < n) offset += count;
}

// Records a failure: the texts when none are held yet, and the count.
void recordFailure(const std::string& component, bool shocked, bool ratio, float error, int32_t KSINT, int32_t KMSTSL,
                   bool multistep, ShockCheckRecords& checks)
{
    Shsolcheck1Record& shsolcheck1 = checks.shsolcheck1;
    // Counted before the early return below, so that later failures still raise the total although
    // only the first is described.
    ++shsolcheck1.total;
    if (shsolcheck1.saved != 0) return;
    std::array<std::string, 5> t;
    t[0] = " %%  There was a problem accumulating the results for";
    t[1] = " " + component + (shocked ? " (which is a shocked component)." : " which is exogenous and not shocked.");
    t[2] = " This happened in subinterval number " + std::to_string(KSINT) + (multistep ? "" : ".");
    // The multi-step line, when present, takes the fourth place and pushes the kind of error to
    // the fifth; otherwise the kind of error is fourth and the fifth text is stored empty.
    std::size_t next = 3;
    if (multistep) t[next++] = "    at the end of multi-step solution number " + std::to_string(KMSTSL) + ".";
    t[next] = ratio ? " [Error reported is a ratio.]" : " [Error reported is a difference.]";
    for (std::size_t k = 0; k < t.size(); ++k) checks.shsolcheck2.text[k] = TextView(t[k]);
    shsolcheck1.largestError = error;
    shsolcheck1.saved = 1;
}

// Equal pass shares (debug switch 43) of the total shocks `values`: each percentage-change
// shock becomes what its shares compound to over `stretch` of the simulation, a change its
// part in proportion.
void compoundEqualShares(const ShockCheckData& d, const ComponentLists& shocked, double stretch,
                         std::vector<float>& values)
{
    // Runs on across variables, because the values lie one after another for the shocked
    // components in condensed order.
    std::size_t next = 0;
    for (int32_t cv = 1; cv <= d.ncond; ++cv) {
        const char type = d.cvctp(cv)[0];
        for (int32_t c = 1; c <= shocked.count(cv) && next < values.size(); ++c) {
            float& X = values[next++];
            // A percentage change of -100 or less is left as it is, as is a value of any type
            // other than 'p' or 'c'. A change of 8 over a stretch of 0.25 becomes 2.
            if (type == 'p' && X > -100) X = static_cast<float>(equalSharePart(X, stretch));
            else if (type == 'c') X = static_cast<float>(stretch * X);
        }
    }
}

// The shock values for the moment.
// Read: when, final, multistep, accurateRun, unit, d, shocked, completed, length. Written: values, errmes.
bool shockValues(TextView when, bool final, bool multistep, bool accurateRun, int32_t unit, const ShockCheckData& d,
                 const ComponentLists& shocked, double completed, double length, std::vector<float>& values,
                 Status& errmes)
{
    int64_t total = 0;
    for (int32_t cv = 1; cv <= d.ncond; ++cv) total += std::max(shocked.count(cv), 0);
    values.assign(static_cast<std::size_t>(std::max<int64_t>(total, 1)), 0.0f);
    const VecView<float> v = vecView(values.data(), static_cast<int64_t>(values.size()));
    int32_t nshk = 0;
    // A multi-step solution is checked against the shock of its own interval, other moments
    // against the shock accumulated from the start. With completed 0.5 and length 0.25, the first
    // uses start 0.5 and stretch 0.25, the second start 0 and stretch 0.75.
    const double start = multistep ? completed : 0.0;
    const double stretch = multistep ? length : completed + length;
    // Equal shares are worked from the total shocks.
    const bool equalShares = d.equalShares && !final;
    // In these cases the values are read from the file as one vector; otherwise yqcpsi supplies
    // them for the chosen start and stretch.
    if (final || (multistep && accurateRun) || equalShares) {
        FText<4> buffer;
        const TextView header = final || !accurateRun ? TextView("SHOC") : TextView("SHCI");
        posfil(unit, header, buffer, errmes);
        if (!errmes.failed()) r1r1bd(unit, static_cast<int32_t>(values.size()), "MMSHK", v, 1, nshk, "    ", buffer, errmes);
    } else {
        // A copy, since `shocked` is const and the view handed to yqcpsi is not.
        std::vector<int32_t> counts = shocked.counts;
        yqcpsi(unit, d.ncond, vecView(counts.data(), d.ncond), d.cvctp, static_cast<int32_t>(values.size()), nshk, v,
               static_cast<float>(start), static_cast<float>(stretch), errmes);
    }
    (void)when;
    if (passedOn("YQCSHS", errmes)) return false;
    // Cut to the number of values obtained, so that yqcshs can tell when the shock lists call for
    // more values than there are.
    values.resize(static_cast<std::size_t>(std::max(nshk, 0)));
    if (equalShares) compoundEqualShares(d, shocked, stretch, values);
    return true;
}

}  // namespace

// Collects views and pointers into the model and pass tables, so both must outlive the result.
// Setting simulationTables makes yqcshs call yqarmstsol and yqwdmstsol around its use of the
// multi-step solutions. equalShares is not set here and keeps its default.
ShockCheckData ShockCheckData::fromModelTables(const ModelDescription& model, PassTables& pass)
{
    ShockCheckData d;
    d.nvar = model.zvinc1.NUMVC;
    d.vcstat = model.zvinc1.vcstat;
    d.ncp = pass.layout.zvinc1.ncp;
    d.ncond = model.zvinc1.NUMCVC;
    d.cvcnam = pass.layout.zvinc1.cvcnam;
    d.cvctp = model.zvinc1.cvctp;
    d.cvcncp = pass.layout.zvinc1.cvcncp;
    d.excmp = pass.closure.excmp;
    d.shcomp = pass.closure.shcomp;
    d.exlst = pass.closure.exlst;
    d.shlst = pass.closure.shlst;
    d.endsol = pass.simulation.endsol;
    d.mstsol = pass.simulation.mstsol;
    d.simulationTables = &pass;
    d.model = &model;
    d.layout = &pass.layout;
    return d;
}

// Walks the variables in model order, keeping the exogenous list, shock list, current closure and
// shock values in step, and compares each exogenous component's solution with its shock. `moment`
// is "endmstsl", "endint" or "end"; anything else is an internal error.
void yqcshs(TextView moment, int32_t shockUnit, int32_t KMSTSL, int32_t NMSTSL, int32_t KSINT, bool complementarity,
            double completed, double length, const Cplog1Record& complementarityRun, ShockCheckData& d,
            ShockCheckRecords& checks, Status& errmes)
{
    const std::string when = moment.trimmedStr();
    const bool multistep = when == "endmstsl";
    if (!multistep && when != "endint" && when != "end") {
        return fault::fail("YQCSHS", TextView("E-Unexpected WhenCalled:" + when), errmes, fault::internal);
    }
    // The last subinterval counts as final slightly below 1, since the summed fractions may not
    // reach 1 exactly.
    const bool final = when == "end" || (when == "endint" && completed + length >= static_cast<double>(0.999995f));
    const bool accurateRun = complementarityRun.accurate != 0;
    const bool listsFromFile = (accurateRun && when == "endint") || (complementarity && when == "end");
    ComponentLists exo, shocked;
    if (listsFromFile) {
        FText<5> echo;
        zkeha(echo, errmes);
        if (!errmes.failed()) zkseha("off", errmes);
        if (passedOn("YQCSHS", errmes)) return;
        const bool read = fromFile(shockUnit, "OREX", d, exo, errmes) && fromFile(shockUnit, "SHCK", d, shocked, errmes);
        // The echo setting is restored under a status of its own, so this happens after a failed
        // read too and errmes keeps the read's failure.
        Status own;
        zkseha(echo, own);
        if (!read) return;
    } else {
        exo = fromMemory(d.ncond, d.excmp, d.cvcncp, d.exlst);
        shocked = fromMemory(d.ncond, d.shcomp, d.cvcncp, d.shlst);
    }
    // The closure as it stands in memory, which can differ from lists read from the file;
    // components no longer exogenous are left out of the check below.
    const ComponentLists current = fromMemory(d.ncond, d.excmp, d.cvcncp, d.exlst);
    std::vector<float> values;
    if (!shockValues(moment, final, multistep, accurateRun, shockUnit, d, shocked, completed, length, values, errmes))
        return;
    if (multistep && d.simulationTables != nullptr) {
        PassTables& pass = *d.simulationTables;
        int32_t count = pass.simulation.TBCOL;
        zvinc5::yqarmstsol(pass.sharing, pass.simulation, true, count, false, NMSTSL, errmes);
        if (passedOn("YQCSHS", errmes)) return;
        // The view is taken again after yqarmstsol, so that the one used below is that of the
        // tables as the call left them.
        d.mstsol = pass.simulation.mstsol;
    }
    int32_t found = 0, position = 0, cv = 0, exOffset = 0, shOffset = 0, currentOffset = 0, nextValue = 0;
    bool fault = false;
    for (int32_t var = 1; var <= d.nvar && !fault; ++var) {
        const char status = d.vcstat(var)[0];
        if (status != 'c' && status != 'b') continue;
        // Solution rows count backsolved components too, while cv counts condensed variables only.
        // After a backsolved variable of 4 components, a condensed one of 3 has base 4 and rows 5
        // to 7.
        const int32_t base = position;
        position += d.ncp(var);
        if (status != 'c') continue;
        if (++cv > d.ncond) break;
        const int32_t n = d.cvcncp(cv);
        const int32_t exoCount = exo.count(cv), shockCount = shocked.count(cv);
        const bool checked = exoCount > 0 && d.excmp(cv) > 0;
        const bool newton = sameText(d.cvcnam(cv), "$del_Newton");
        // A cursor local to the variable: nextValue moves by the full shock count after the loop,
        // even if the variable was not checked.
        int32_t valueAt = nextValue;
        for (int32_t c = 1; checked && c <= n; ++c) {
            const bool listedExo = inPart(exo, exoCount, n, exOffset, c);
            const bool listedShock = listedExo && inPart(shocked, shockCount, n, shOffset, c);
            float SHVAL = 0.0f;
            if (listedShock) {
                if (valueAt >= static_cast<int32_t>(values.size())) {
                    fault = true;
                    break;
                }
                // The value is taken before the current closure is consulted, so a shocked
                // component skipped below still uses up its value and later ones keep theirs.
                SHVAL = values[static_cast<std::size_t>(valueAt++)];
            }
            bool exogenous = listedExo;
            if (exogenous && listsFromFile && d.excmp(cv) != n) exogenous = inPart(current, d.excmp(cv), n, currentOffset, c);
            if (!exogenous) continue;
            const bool isShocked = listedShock;
            const int64_t i = static_cast<int64_t>(base) + c;
            if (i > (multistep ? d.mstsol.extent(1) : d.endsol.size()) || (multistep && KMSTSL > d.mstsol.extent(3))) {
                fault = true;
                break;
            }
            const float SOLVAL = multistep ? d.mstsol(i, 1, KMSTSL) : d.endsol(i);
            // SOLVAL has been read already, so the check still judges the accumulated result, not
            // the shock put in its place. The assignment precedes the Newton skip, so
            // "$del_Newton" also ends at its shock.
            if (final && isShocked) d.endsol(i) = SHVAL;
            if (isShocked && newton) continue;
            bool failed = false, ratio = false;
            float error = 0.0f;
            if (isShocked && std::abs(SHVAL) >= kAbsolute) {
                // For a negative shock lo is the larger end: -2 gives -1.98 and -2.02, hence the
                // min and max below. A solution of 1.95 for a shock of 2 fails with an error of
                // 0.025.
                const float lo = SHVAL * (1 - kRelative), hi = SHVAL * (1 + kRelative);
                ratio = true;
                error = std::abs(1 - SOLVAL / SHVAL);
                // Quiet comparisons: an undefined solution fails the check without raising
                // the invalid-operation flag.
                failed = !(std::isgreaterequal(SOLVAL, std::min(lo, hi)) && std::islessequal(SOLVAL, std::max(lo, hi)));
            } else if (isShocked) {
                error = std::abs(SOLVAL - SHVAL);
                failed = !std::islessequal(error, kAbsolute);
            } else {
                error = std::abs(SOLVAL);
                // No tolerance here: the solution must be exactly zero, and an undefined one
                // compares unequal and fails too.
                failed = SOLVAL != 0.0f;
            }
            if (!failed) continue;
            FText<128> text;
            int32_t textLength = 0;
            yqcvac(*d.model, *d.layout, "vc", cv, 1, c, {}, ",", false, text, textLength, errmes);
            if (passedOn("YQCSHS", errmes)) return;
            recordFailure(text.sub(1, std::min(textLength, 45)).str(), isShocked, ratio, error, KSINT, KMSTSL, multistep,
                          checks);
            ++found;
        }
        // These moves are made for unchecked variables as well; without them each later variable
        // would be matched with another's list entries and shocks.
        nextValue += std::max(shockCount, 0);
        passOver(exOffset, exoCount, n);
        passOver(shOffset, shockCount, n);
        passOver(currentOffset, d.excmp(cv), n);
    }
    if (multistep && d.simulationTables != nullptr) {
        PassTables& pass = *d.simulationTables;
        // Comes before the `fault` test, so that yqwdmstsol follows yqarmstsol even when the lists
        // did not match.
        zvinc5::yqwdmstsol(pass.sharing, pass.simulation, pass.simulation.TBCOL, false, NMSTSL, errmes);
        if (passedOn("YQCSHS", errmes)) return;
    }
    if (fault) return fault::fail("YQCSHS", "E-Shock lists do not match the shocks", errmes, fault::internal);
    // `found` covers this call alone, while the total in `checks` adds up over the calls that
    // share those records.
    if (found > 0) {
        zkto2(" [Information only. Found %i new fatal errors in routine %t.", "   On this call, WhenCalled=%t, KMSTSL=%i.]",
              "YQCSHS", moment, found, KMSTSL, errmes);
        passedOn("YQCSHS", errmes);
    }
}
