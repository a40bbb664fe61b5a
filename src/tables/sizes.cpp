// Sizes and storage positions: turns the set sizes `ssz` into the component counts of
// coefficients, variables and equations, their seven-column dimension tables, the start of
// each coefficient in coefficient memory (`cswkst`), the totals that size coefficient
// memory, the size of the condensed system and the layout of the simulation results.
// Reads the coefficient, variable and equation tables of the model description; reads the
// set sizes and writes the sizes, dimension tables and positions of the layout.
// Every index taken from the tables is checked before it is used.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "tables/memory.h"
#include "tables/modeltables.h"
#include "tables/tables.h"

namespace {

char letterOf(const TextArray& letters, int32_t i) { return letters(i)[0]; }

// The product of the sizes of the `n` sets listed from position `first` of `sets`. Returns
// nullptr, or the status text of the fault: a list or set number out of range, a negative
// size or a count beyond a 4-byte integer.
const char* componentCount(VecView<int32_t> sets, int64_t first, int32_t n, VecView<int32_t> setSizes,
                           int32_t& size)
{
    // With `n` 0 both tests pass whatever `first` is and the result is 1: an object without
    // arguments has one component. On a fault `size` keeps its old value.
    if (n < 0 || n > kMostArguments) return "E-Unexpected number of arguments";
    if (n > 0 && (first < 1 || first + n - 1 > sets.size())) return "E-Argument list out of range";
    int64_t product = 1;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t set = sets(first + k);
        if (set < 1 || set > setSizes.size()) return "E-Set number out of range";
        const int32_t setSize = setSizes(set);
        if (setSize < 0) return "E-Set size should not be negative";
        // Both factors are at most INT32_MAX, so the 8-byte product cannot overflow before the
        // next test stops it. A set of size 0 makes the product 0, but the loop goes on, so later
        // set numbers and sizes are still checked.
        product *= setSize;
        if (product > INT32_MAX) return "E-Number of components too large";
    }
    size = static_cast<int32_t>(product);
    return nullptr;
}

// Row `row` of a dimension table: the sizes of the `n` argument sets, then 1 up to column 7.
void fillDimensionRow(Array<int32_t, 2>& dim, int32_t row, VecView<int32_t> sets, int64_t first, int32_t n,
                      VecView<int32_t> setSizes)
{
    // Nothing is checked here: componentCount must have accepted the same list first. Two
    // arguments of sizes 3 and 5 give the row 3, 5, 1, 1, 1, 1, 1.
    for (int32_t k = 1; k <= kMostArguments; ++k) dim(row, k) = k <= n ? setSizes(sets(first + k - 1)) : 1;
}

// Components of coefficient `i` (arguments csstn(csstnp(i)) onwards).
const char* coefficientSize(const Zvinc1Description& model, const ModelLayout& layout, int32_t i, int32_t& size)
{
    return componentCount(model.csstn, model.csstnp(i), model.csnind(i), layout.zvinc5.ssz, size);
}

const char* variableSize(const Zvinc1Description& model, const ModelLayout& layout, int32_t i, int32_t& size)
{
    return componentCount(model.vcstn, model.vcstnp(i), model.vcnind(i), layout.zvinc5.ssz, size);
}

const char* equationSize(const Zvinc1Description& model, const ModelLayout& layout, int32_t i, int32_t& size)
{
    return componentCount(model.eqstn, model.eqstnp(i), model.eqnind(i), layout.zvinc5.ssz, size);
}

bool inModel(char status) { return status == 'c' || status == 'b' || status == 'B'; }

// Status 'B' is left out here but accepted by inModel: such a variable has a place in the
// simulation results, where yqetsp writes zeros, yet adds nothing to the condensed sizes.
bool condensedOrBacksolved(char status) { return status == 'c' || status == 'b'; }

// Testing NUMCS once against the tables indexed by coefficient lets the loops below run from 1 to
// NUMCS without testing each index. The argument lists in csstn are not covered; componentCount
// checks those.
bool coefficientTablesFit(const Zvinc1Description& model, const Zvinc1Layout& layout)
{
    const int32_t n = model.NUMCS;
    return n >= 0 && n <= model.csnind.size() && n <= model.csstnp.size() && n <= layout.cswkst.size() &&
           n <= layout.csdim.extent(1) && n <= model.cstp.count() && n <= model.cspostsim.count() &&
           n <= model.cssmch.count();
}

bool variableTablesFit(const Zvinc1Description& model, const Zvinc1Layout& layout)
{
    const int32_t n = model.NUMVC;
    return n >= 0 && n <= model.vcnind.size() && n <= model.vcstnp.size() && n <= model.vcstat.count() &&
           n <= layout.vcdim.extent(1) && n <= layout.ncp.size() && n <= model.vclev.size() &&
           n <= layout.vcwkst.size() && n <= model.vcpgch.count();
}

bool equationTablesFit(const Zvinc1Description& model, const Zvinc1Layout& layout)
{
    const int32_t n = model.NUMEQ;
    return n >= 0 && n <= model.eqnind.size() && n <= model.eqstnp.size() && n <= model.eqstat.count() &&
           n <= layout.neq.size() && n <= model.eqpgch.count();
}

// ssmpst(1..NUMSS) and, when `withNext`, ssmpst(NUMSS + 1) exist.
bool subsetStartsFit(const Zvinc5Layout& sets, bool withNext)
{
    return sets.NUMSS >= 0 && sets.NUMSS + (withNext ? 1 : 0) <= sets.ssmpst.size();
}

constexpr TextView kTablesProblem("E-Model tables out of range");

}  // namespace

void yqcvsiz(const Zvinc1Description& model, const ModelLayout& layout, TextView kind, int32_t number,
             int32_t& size, Status& errmes)
{
    const char* problem = nullptr;
    if (sameText(kind, "cs")) {
        if (number < 1 || number > model.NUMCS || !coefficientTablesFit(model, layout.zvinc1))
            return fault::fail("YQCVSIZ", "E - csno out of range", errmes, fault::internal);
        problem = coefficientSize(model, layout, number, size);
    } else if (sameText(kind, "vc")) {
        if (number < 1 || number > model.NUMVC || !variableTablesFit(model, layout.zvinc1))
            return fault::fail("YQCVSIZ", "E - vcno out of range", errmes, fault::internal);
        if (!inModel(letterOf(model.vcstat, number))) {
            // The message first: when it cannot be written, only the trace line follows.
            zkto1("Variable %t number %i not in condensed model or backsolved for", model.vcnam(number), number,
                  errmes);
            if (failed("YQCVSIZ", errmes)) return;
            return fault::fail("YQCVSIZ", "E-Bad variable number", errmes, fault::internal);
        }
        problem = variableSize(model, layout, number, size);
    } else {
        return fault::fail("YQCVSIZ", "E-bad csvctp (cs/vc)", errmes, fault::internal);
    }
    if (problem) fault::fail("YQCVSIZ", std::string_view(problem), errmes, fault::internal);
}

void yqobsz(int32_t count, VecView<int32_t> argumentCounts, VecView<int32_t> argumentSets,
            TextListView sizeLetters, VecView<int32_t> setSizes, VecView<int32_t> sizes, Status& errmes)
{
    if (count < 0 || count > argumentCounts.size() || count > sizeLetters.count() || count > sizes.size())
        return fault::fail("YQOBSZ", kTablesProblem, errmes, fault::internal);
    // The argument sets of all objects lie end to end, so `p` counts the entries already passed.
    // Argument counts 2, 0 and 1 make the first object read entries 1 and 2, the second none and
    // the third entry 3.
    int64_t p = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t n = argumentCounts(i);
        const char letter = sizeLetters(i)[0];
        if (letter == 'y') {
            if (const char* problem = componentCount(argumentSets, p + 1, n, setSizes, sizes(i)))
                return fault::fail("YQOBSZ", std::string_view(problem), errmes, fault::internal);
        } else if (letter == 'n') {
            sizes(i) = 0;
        } else {
            return fault::fail("YQOBSZ", "E-Unexpected OBINCH", errmes, fault::internal);
        }
        // Advances for letter 'n' too: an object given size 0 still takes up entries in the list,
        // and not passing them would shift the arguments of the later objects.
        p += n;
    }
}

void yqbpre(const Zvinc1Description& model, ModelLayout& layout, int32_t PRELIM, int32_t reuseBcv,
            int32_t& realsTotal, int32_t& integersTotal, int32_t& NSSMP, Status& errmes)
{
    if (!PRELIM || reuseBcv) return;
    Zvinc1Layout& positions = layout.zvinc1;
    Zvinc5Layout& sets = layout.zvinc5;
    if (!coefficientTablesFit(model, positions) || !subsetStartsFit(sets, false))
        return fault::fail("YQBPRE", kTablesProblem, errmes, fault::internal);
    realsTotal = 0;
    integersTotal = 0;
    for (int32_t i = 1; i <= model.NUMCS; ++i) {
        if (model.csnind(i) < 0 || model.csnind(i) > kMostArguments)
            return fault::fail("YQBPRE", "E-Unexpected number of arguments", errmes, fault::internal);
        // The -1 marks a coefficient that gets no place in coefficient memory: yqapr1 meets it in
        // its preliminary pass, changes it to 0 and adds nothing to the totals. Real positions
        // begin at 1, so 0 cannot be mistaken for one.
        positions.cswkst(i) = letterOf(model.cssmch, i) == 'y' ? 0 : -1;
        // Argument columns hold -1 until yqapr1 puts in the set sizes; unused columns get their
        // final 1 at once. Two arguments give -1, -1, 1, 1, 1, 1, 1.
        for (int32_t k = 1; k <= kMostArguments; ++k) positions.csdim(i, k) = k <= model.csnind(i) ? -1 : 1;
    }
    NSSMP = 0;
    for (int32_t i = 1; i <= sets.NUMSS; ++i) sets.ssmpst(i) = 0;
}

void yqapr1(const Zvinc1Description& model, ModelLayout& layout, int32_t PRELIM, int32_t& thirdPreliminaryFlag,
            CoefficientTotals ordinary, CoefficientTotals postsim, int32_t NSSMP, Status& errmes)
{
    thirdPreliminaryFlag = 1;
    Zvinc1Layout& positions = layout.zvinc1;
    Zvinc5Layout& sets = layout.zvinc5;
    if (!coefficientTablesFit(model, positions) || !subsetStartsFit(sets, true))
        return fault::fail("YQAPR1", kTablesProblem, errmes, fault::internal);
    // Each call handles one group of coefficients and restarts only that group's two totals:
    // PRELIM nonzero takes those with cspostsim 'n' into `ordinary`, zero takes those with 'y'
    // into `postsim`.
    int32_t& reals = PRELIM ? ordinary.reals : postsim.reals;
    int32_t& integers = PRELIM ? ordinary.integers : postsim.integers;
    const char selected = PRELIM ? 'n' : 'y';
    reals = 0;
    integers = 0;
    for (int32_t i = 1; i <= model.NUMCS; ++i) {
        if (letterOf(model.cspostsim, i) != selected) continue;
        int32_t w = 0;
        if (const char* problem = coefficientSize(model, layout, i, w))
            return fault::fail("YQAPR1", std::string_view(problem), errmes, fault::internal);
        fillDimensionRow(positions.csdim, i, model.csstn, model.csstnp(i), model.csnind(i), sets.ssz);
        if (PRELIM && positions.cswkst(i) == -1) {
            positions.cswkst(i) = 0;
            continue;
        }
        const char type = letterOf(model.cstp, i);
        if (type != 'r' && type != 'i') return fault::fail("YQAPR1", "E-Unexpected CSTP", errmes, fault::internal);
        int32_t& total = type == 'r' ? reals : integers;
        // Equality is refused as well, so that total + 1, the start of the next coefficient, still
        // fits in 4 bytes. The sum is formed in 8 bytes because it could overflow before being
        // compared.
        if (static_cast<int64_t>(total) + w >= INT32_MAX)
            return fault::fail("YQAPR1", "E-Coefficient memory too large", errmes, fault::internal);
        // Positions run separately for 'r' and 'i'. Two 'r' coefficients of 6 and 4 components
        // start at 1 and 7 and leave `reals` at 10, even with an 'i' coefficient between them. A
        // coefficient without components shares its start with the next of its type.
        positions.cswkst(i) = total + 1;
        total += w;
    }
    sets.ssmpst(sets.NUMSS + 1) = NSSMP + 1;
}

void yqapr2(const Zvinc1Description& model, ModelLayout& layout, bool doIt, int32_t& equationRows,
            int32_t& variableComponents, int32_t& largestVariable, Status& errmes)
{
    if (!doIt) return;
    if (!variableTablesFit(model, layout.zvinc1) || !equationTablesFit(model, layout.zvinc1))
        return fault::fail("YQAPR2", kTablesProblem, errmes, fault::internal);
    for (int32_t i = 1; i <= model.NUMVC; ++i) {
        int32_t size = 0;
        // variableSize is used instead of yqcvsiz because the dimension table needs a row for
        // every variable, including those whose status yqcvsiz refuses.
        if (const char* problem = variableSize(model, layout, i, size))
            return fault::fail("YQAPR2", std::string_view(problem), errmes, fault::internal);
        fillDimensionRow(layout.zvinc1.vcdim, i, model.vcstn, model.vcstnp(i), model.vcnind(i), layout.zvinc5.ssz);
    }
    int64_t rows = 0;
    for (int32_t i = 1; i <= model.NUMEQ; ++i) {
        if (letterOf(model.eqstat, i) != 'c') continue;
        int32_t size = 0;
        if (const char* problem = equationSize(model, layout, i, size))
            return fault::fail("YQAPR2", std::string_view(problem), errmes, fault::internal);
        rows += size;
    }
    int64_t components = 0;
    // Starting at 1 keeps the largest size at least 1 even when no variable counts or all are
    // empty.
    int32_t largest = 1;
    for (int32_t i = 1; i <= model.NUMVC; ++i) {
        const char status = letterOf(model.vcstat, i);
        if (!condensedOrBacksolved(status)) continue;
        int32_t size = 0;
        yqcvsiz(model, layout, "vc", i, size, errmes);
        if (failed("YQAPR2", errmes)) return;
        // Only 'c' variables add to the component total, while 'b' variables still count for the
        // largest size. A 'c' variable of 12 components, a 'b' of 30 and a 'B' of 50 give 12
        // components and a largest size of 30.
        if (status == 'c') components += size;
        largest = std::max(largest, size);
    }
    // The sums are held in 8 bytes and tested before the outputs are set, so the three results are
    // written together or, on a fault, not at all.
    if (rows > INT32_MAX || components > INT32_MAX)
        return fault::fail("YQAPR2", "E-Number of components too large", errmes, fault::internal);
    equationRows = static_cast<int32_t>(rows);
    variableComponents = static_cast<int32_t>(components);
    largestVariable = largest;
}

void yqlevc(const Zvinc1Description& model, ModelLayout& layout, int32_t& levelsComponents, Status& errmes)
{
    Zvinc1Layout& variables = layout.zvinc1;
    if (!variableTablesFit(model, variables)) return fault::fail("YQLVEC", kTablesProblem, errmes, fault::internal);
    levelsComponents = 0;
    int32_t k = 0;
    for (int32_t i = 1; i <= model.NUMVC; ++i) {
        if (!condensedOrBacksolved(letterOf(model.vcstat, i))) continue;
        // `k` numbers just the variables with status 'c' or 'b', and vclvc1 is indexed by it
        // rather than by `i`. variableTablesFit does not cover vclvc1, hence the bound here.
        if (++k > variables.vclvc1.count()) return fault::fail("YQLVEC", "E-Unexpected KBVC", errmes, fault::internal);
        const bool wanted = model.vclev(i) != 0;
        variables.vclvc1(k) = wanted ? "y" : "n";
        // yqpreq fills ncp through yqobsz, so it must have run with the current set sizes. A
        // variable whose vcpgch letter is 'n' has ncp 0 and adds nothing, even when its level is
        // wanted.
        if (wanted) levelsComponents += variables.ncp(i);
    }
    if (k != model.NUMBVC) fault::fail("YQLVEC", "E-Unexpected KBVC", errmes, fault::internal);
}

void yqpreq(const Zvinc1Description& model, ModelLayout& layout, int32_t MMNCOL, int32_t MMNROW, int32_t& columns,
            int32_t& rows, Status& errmes)
{
    Zvinc1Layout& sizes = layout.zvinc1;
    if (!variableTablesFit(model, sizes) || !equationTablesFit(model, sizes))
        return fault::fail("YQPREQ", kTablesProblem, errmes, fault::internal);
    yqobsz(model.NUMVC, model.vcnind, model.vcstn, model.vcpgch, layout.zvinc5.ssz, sizes.ncp, errmes);
    if (failed("YQPREQ", errmes)) return;
    yqobsz(model.NUMEQ, model.eqnind, model.eqstn, model.eqpgch, layout.zvinc5.ssz, sizes.neq, errmes);
    if (failed("YQPREQ", errmes)) return;
    yqrcbf(model, layout, columns, rows, errmes);
    if (failed("YQPREQ", errmes)) return;
    // Both checks run, so that each size too small is reported before the summary.
    incpar(rows, MMNROW, "MMNROW", errmes);
    const bool rowsFail = errmes.failed();
    // The outcome is kept in rowsFail and the status cleared, otherwise a failure of the first
    // check would be carried into the second. The summary fault below sets the status again.
    errmes.clear();
    incpar(columns, MMNCOL, "MMNCOL", errmes);
    const bool columnsFail = errmes.failed();
    errmes.clear();
    if (!rowsFail && !columnsFail) return;
    zkto1("\\n \\%\\% At least one of the parameters MMNROW,MMNCOL %s", "has a value which is too small.", 0, errmes);
    if (failed("YQPREQ", errmes)) return;
    fault::fail("YQPREQ", "E-At least one of MMNROW,MMNCOL is too small", errmes, fault::plain);
}

void yqetsp(const Zvinc1Description& model, const ModelLayout& layout, VecView<float> endsol,
            VecView<float> simres, Status& errmes)
{
    if (!variableTablesFit(model, layout.zvinc1)) return fault::fail("YQETSP", kTablesProblem, errmes, fault::internal);
    // `e` walks through simres and `f` through endsol. They part at a 'B' variable, which takes
    // room in simres but has no values in endsol. Sizes 3 ('c'), 2 ('B') and 4 ('b') put endsol 1
    // to 3 into simres 1 to 3, zeros into 4 and 5, and endsol 4 to 7 into 6 to 9.
    int64_t e = 1;
    int64_t f = 1;
    for (int32_t i = 1; i <= model.NUMVC; ++i) {
        const char status = letterOf(model.vcstat, i);
        if (!inModel(status)) continue;
        int32_t n = 0;
        yqcvsiz(model, layout, "vc", i, n, errmes);
        if (failed("YQETSP", errmes)) return;
        // The start recorded in vcwkst must equal the running position, so the variables have to
        // be laid out in table order without gaps. A mismatch stops the copy with the earlier
        // variables already written.
        if (layout.zvinc1.vcwkst(i) != e) return fault::fail("YQETSP", "E-VCWKST/SimResStart problem", errmes, fault::internal);
        if (e + n - 1 > simres.size()) return fault::fail("YQETSP", "E-Simulation results out of range", errmes, fault::internal);
        if (status == 'B') {
            std::fill_n(&simres(e), n, 0.0f);
        } else {
            if (f + n - 1 > endsol.size())
                return fault::fail("YQETSP", "E-Simulation results out of range", errmes, fault::internal);
            std::copy_n(&endsol(f), n, &simres(e));
            f += n;
        }
        e += n;
    }
}

int32_t yqcsmr(const Zvinc1Description& model, const ModelLayout& layout, int32_t coefficient, Status& errmes)
{
    int32_t mmrdr = 0;
    zkbnf1("mmrdr", mmrdr, errmes);
    if (failed("YQCSMR", errmes)) return 0;
    const int64_t room = mmrdr - 20;
    if (coefficient < 1 || coefficient > model.NUMCS || !coefficientTablesFit(model, layout.zvinc1) || room < 1) {
        fault::fail("YQCSMR", "E - csno out of range", errmes, fault::internal);
        return 0;
    }
    int32_t total = 0;
    if (const char* problem = coefficientSize(model, layout, coefficient, total)) {  // checks every argument once
        fault::fail("YQCSMR", std::string_view(problem), errmes, fault::internal);
        return 0;
    }
    const int32_t n = model.csnind(coefficient);
    auto sizeOf = [&](int32_t k) -> int64_t {
        return layout.zvinc5.ssz(model.csstn(model.csstnp(coefficient) + k - 1));
    };
    int64_t p = 1;
    // Leading arguments are taken whole while their product `p` still fits in `room`; the first
    // that does not fit is cut into parts. A size of 0 makes `p` 0 and the loop then runs to the
    // end, so `p` is never 0 in the division below.
    int32_t k = 0;
    while (k < n && p * sizeOf(k + 1) <= room) p *= sizeOf(++k);
    // The whole coefficient fits in one piece; as in the last line, the result is one more than
    // the number of pieces.
    if (k == n) return 2;
    // Rounds up: a piece holds at most room / p values of argument k + 1, and the later arguments
    // multiply the pieces. With room 100 and sizes 10, 30 and 4, `p` is 10, argument 2 needs 3
    // pieces, argument 3 makes that 12, and the result is 13.
    int64_t pieces = (sizeOf(k + 1) - 1) / (room / p) + 1;
    for (int32_t after = k + 2; after <= n; ++after) pieces *= sizeOf(after);  // bounded by the checked total
    return static_cast<int32_t>(std::min<int64_t>(pieces + 1, INT32_MAX));
}
