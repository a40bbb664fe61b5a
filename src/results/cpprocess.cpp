// The complementarities at the five moments of a run (yqcpsc): for every complementarity
// in number order the values of X, E and the bounds before and after the period are
// gathered from the coefficient and update stores or the levels lists, the model objects
// checked, and yqcps1 decides and reports the states. Around that loop: the closure check
// at the first step, the CPINFO arrays on the SLC file at the end, the verdict on the
// accurate run, and for "acc" the switched closure turned back into the closure lists and
// the new shocks written after "SHCI" on the shock work file. Reads zvcomp, the model
// tables and the closure (zvinc1, zvinc5); writes cpcst, the closure, the shock vector, the
// SLC file's record yqslc1 it is handed, and the complementarity run's state handed to it
// (the redo switches cplog2 and cplog3 and the step fractions cpdbl); reads the settings
// cplog5 and cplog6 of the options. The closure and shock marks are the call's own.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "closure/closure.h"
#include "command/runfiles.h"
#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "foundation/utilities.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "results/complementarity.h"
#include "tables/tablerecords.h"

namespace {

constexpr TextView kSc("YQCPSC");

// The argument sets of coefficient c.
std::vector<int32_t> setsOf(const Zvinc1Description& coefficients, int32_t c)
{
    // The table csstn is one packed list for all coefficients: csstnp(c) is the place of the first
    // argument of c, and csnind(c) places from there on belong to it. A coefficient without
    // arguments gives an empty list, which the callers take as a single component.
    std::vector<int32_t> sets;
    for (int32_t a = 0; a < coefficients.csnind(c); ++a)
        sets.push_back(coefficients.csstn(coefficients.csstnp(c) + a));
    return sets;
}

// The number of components is the product of the set sizes, so no sets at all give 1, one empty
// set gives 0, and sets of 4 and 3 elements give 12.
int32_t sizeOf(const ModelLayout& layout, const std::vector<int32_t>& sets)
{
    int32_t n = 1;
    for (int32_t s : sets) n *= layout.zvinc5.ssz(s);
    return n;
}

// The position of variable v among the condensed variables; 0 when it is not condensed.
int32_t condensedPosition(const Zvinc1Description& variables, int32_t v)
{
    // The range test comes first so that vcstat is not read outside its table. A variable number
    // of 0, or a variable that is not condensed, gives position 0, which no condensed variable
    // has.
    if (v < 1 || v > variables.NUMVC || variables.vcstat(v)[0] != 'c') return 0;
    int32_t position = 0;
    // The count includes v itself, so positions start at 1: with statuses c, b, c the third
    // variable has position 2.
    for (int32_t w = 1; w <= v; ++w)
        if (variables.vcstat(w)[0] == 'c') ++position;
    return position;
}

// A number outside the variable table gives a blank, which matches neither 'c' nor 'b', so the
// checks in checkVariables refuse it without a range test of their own.
char statusOf(const Zvinc1Description& variables, int32_t v)
{
    return v >= 1 && v <= variables.NUMVC ? variables.vcstat(v)[0] : ' ';
}

// One bound as its text or its coefficient gives it.
struct Bound {
    bool present = false;
    // The letter decides which of the other fields count: with 's' the bound is the number in
    // `constant`, with 'a' it is the values of `coefficient`, and only then can `isVariable` be
    // set.
    char letter = 's';
    float constant = 0.0f;
    int32_t coefficient = 0;
    bool isVariable = false;
};

// Everything gathered about one complementarity.
struct Gathered {
    // Filled by gather in a fixed order: first the bounds, then the condensed positions that
    // depend on them, then the coefficients, the sets and N, and last the values, whose vectors
    // have N places each.
    OneComplementarity cp;
    int32_t xCoefficient = 0, eCoefficient = 0;
    std::vector<int32_t> sets;  // the argument sets of E's coefficient
    Bound lower, upper;
    ComplementarityValues values;
};

// The row cpchar(i) is fixed text: the kind in character 1, the letters of the lower and upper
// bound in 2 and 3, the name in 4 to 23, the text of the lower bound in 24 to 43 and of the upper
// in 44 to 63. A bound that the kind does not include is left as not present and nothing more of
// it is read.
void takeBound(const ModelDescription& model, int32_t i, bool lowerBound, Bound& b, Status& errmes)
{
    const TextArray& cpchar = model.zvcomp.cpchar;
    const char kind = cpchar(i)[0];
    b.present = lowerBound ? (kind == 'L' || kind == 'B') : (kind == 'U' || kind == 'B');
    if (!b.present) return;
    b.letter = cpchar(i)[lowerBound ? 1 : 2];
    if (b.letter == 's') {
        // A constant bound is kept only as text in the tables and is converted afresh at each
        // call. Text that is not a number stops the run, so no bound of 0 is used in its place.
        bool good = false;
        zkchtr(cpchar(i).sub(lowerBound ? 24 : 44, lowerBound ? 43 : 63).trimmed(), good, b.constant, errmes);
        if (failed(kSc, errmes)) return;
        if (!good)
            fault::fail(kSc, lowerBound ? "E-Error converting LB to real" : "E-Error converting UB to real", errmes, fault::internal);
        return;
    }
    if (b.letter != 'a') {
        const std::string text = std::string(lowerBound ? "E-Unexpected CPLBT0 " : "E-Unexpected CPUBT0 ") + b.letter;
        return fault::fail(kSc, TextView(text), errmes, fault::internal);
    }
    b.coefficient = model.zvcomp.cpint(lowerBound ? 5 : 6, i);
    // The sign of csdif carries the case: above 0 it is the number of the variable behind the
    // bound, which checkVariables looks up; 0 is a bound without a variable, whose values stay the
    // same over the period; below 0 is refused.
    if (model.zvinc1.csdif(b.coefficient) < 0) {
        return fault::fail(kSc, lowerBound ? "E-Unexpected CSDIF for lower bound" : "E-Unexpected CSDIF for upper bound",
                           errmes, fault::internal);
    }
    b.isVariable = model.zvinc1.csdif(b.coefficient) > 0;
}

// The variables of the complementarity must be in the condensed system.
void checkVariables(const ModelDescription& model, int32_t i, Gathered& g, Status& errmes)
{
    const Zvinc1Description& variables = model.zvinc1;
    const Array<int32_t, 2>& cpint = model.zvcomp.cpint;
    const auto statusOfField = [&](int32_t field) { return statusOf(variables, cpint(field, i)); };
    // Fields 3, 4 and 7 are the variable of X, the variable of E and the dummy variable. All three
    // must be condensed, because their positions index the closure columns and the type table
    // further down.
    bool fit = statusOfField(3) == 'c' && statusOfField(4) == 'c' && statusOfField(7) == 'c';
    const auto boundFits = [&](const Bound& b, int32_t diffField) {
        if (!b.isVariable) return true;
        // The variable behind a bound may also be backsolved ('b'): it then gets condensed
        // position 0 below, which yqcps1 has to expect. Its bound-difference variable has no such
        // freedom and must be condensed.
        const char s = statusOf(variables, variables.csdif(b.coefficient));
        return (s == 'c' || s == 'b') && statusOfField(diffField) == 'c';
    };
    fit = fit && boundFits(g.lower, 9) && boundFits(g.upper, 11);
    if (!fit) {
        zkto1("\\n A variable associated with a complementarity is \\n%t", "    not in the condensed system.", 0,
              errmes);
        if (failed(kSc, errmes)) return;
        return fault::fail(kSc, "E-Var assoc with complementarity not in condensed", errmes, fault::internal);
    }
    OneComplementarity& cp = g.cp;
    const auto positionOfField = [&](int32_t field) { return condensedPosition(variables, cpint(field, i)); };
    // From here on the positions are at least 1, since the test above has refused any of these
    // variables that is not condensed; cvctp is indexed with them directly.
    cp.compVar = positionOfField(3);
    cp.exprVar = positionOfField(4);
    cp.dummyVar = positionOfField(7);
    cp.compType = variables.cvctp(cp.compVar)[0];
    cp.exprType = variables.cvctp(cp.exprVar)[0];
    cp.lowerIsVariable = g.lower.isVariable;
    cp.upperIsVariable = g.upper.isVariable;
    if (g.lower.isVariable) {
        cp.lowerVariable = condensedPosition(variables, variables.csdif(g.lower.coefficient));
        cp.lowerDiff = positionOfField(9);
    }
    if (g.upper.isVariable) {
        cp.upperVariable = condensedPosition(variables, variables.csdif(g.upper.coefficient));
        cp.upperDiff = positionOfField(11);
    }
}

// The element-order report of `object` (X or a bound) and its status.
void elementOrder(const Zvinc1Description& coefficients, const OneComplementarity& cp, TextView word,
                  int32_t coefficient, int32_t nsets, Status& errmes)
{
    // The opening quote before the name has its partner in the message format, right after the
    // place where this text goes in, so the two must be changed together.
    const std::string description = word.str() + " \"" + coefficients.csnam(coefficient).trimmedStr();
    zktog("t", 0, "\\n \\%\\% Complementarity \"%t\".", "\\n  The Complementarity statement ranges over %i sets.",
          "\\n  The Complementarity %t\" has %i arguments.", cp.name.trimmed(), description, " ", nsets, nsets, 0.0f,
          0.0f, errmes);
    if (!errmes.failed())
        zktog("t", 0, " For at least one of these %i sets, the elements are not",
              "\\n  in the same order as the elements of the\\n  %t %t.", "\\n Unfortunately, this is not allowed (see %t",
              "corresponding argument of the Complementarity", word, "section 4.14 of ZKD-2).", nsets, 0, 0.0f, 0.0f,
              errmes);
    if (!errmes.failed())
        zkto1(" [However, it should be easy for you to change the order\\n%t", "  of the elements in the relevant subset.]",
              0, errmes);
    if (failed(kSc, errmes)) return;
    fault::fail(kSc, "E-Element order problem for a Complementarity", errmes, fault::plain);
}

// For each set of E's coefficient, the positions of its elements in the corresponding set
// of `coefficient`: the same set, or a subset of it through its element map.
void componentsOf(const ModelDescription& model, const PassTables& pass, const OneComplementarity& cp, TextView word,
                  int32_t coefficient, const std::vector<int32_t>& sets, std::vector<int32_t>& list, Status& errmes)
{
    // The result has one place for each component of E, in E's order, and holds the matching
    // component number of `coefficient`. With the element maps {2,4} and {1,3} into sets of 4 and
    // 3 elements, the list is 2, 4, 10, 12. An element order that differs is the user's to mend
    // and gets a report; the other mismatches are internal errors.
    const Zvinc5Layout& layout = pass.layout.zvinc5;
    const Vec<int32_t>& ssz = layout.ssz;
    const Vec<int32_t>& ssmp = pass.coefficients.zvinc6.ssmp;
    const std::vector<int32_t> own = setsOf(model.zvinc1, coefficient);
    if (own.size() != sets.size()) return fault::fail(kSc, "E-ARGOK problem", errmes, fault::internal);
    std::vector<std::vector<int32_t>> maps(sets.size());
    bool ordered = true;
    for (std::size_t j = 0; j < sets.size(); ++j) {
        std::vector<int32_t>& map = maps[j];
        // The same set on both sides needs no subset map: each element stands for itself, and its
        // order is right by construction.
        if (own[j] == sets[j]) {
            for (int32_t e = 1; e <= ssz(sets[j]); ++e) map.push_back(e);
            continue;
        }
        // The pair of sets is looked up as smaller and larger set, and the first match ends the
        // search. 0 means that no subset relation between the two is recorded, so the arguments
        // cannot be matched.
        int32_t subset = 0;
        for (int32_t s = 1; s <= layout.NUMSS && subset == 0; ++s)
            if (layout.ssltsn(s) == sets[j] && layout.ssbgsn(s) == own[j]) subset = s;
        if (subset == 0) return fault::fail(kSc, "E-ARGOK problem", errmes, fault::internal);
        for (int32_t e = 1; e <= ssz(sets[j]); ++e) {
            // Element e of the smaller set has its entry at e - 1 places after the start of the
            // subset's map. Both the place and the element number read there are checked before
            // use, because the number goes into the component arithmetic below.
            const int32_t at = layout.ssmpst(subset) + e - 1;
            if (at < 1 || at > ssmp.size()) return fault::fail(kSc, "E-ARGOK problem", errmes, fault::internal);
            const int32_t big = ssmp(at);
            if (big < 1 || big > ssz(own[j])) return fault::fail(kSc, "E-ARGOK problem", errmes, fault::internal);
            // The positions must strictly rise, so 2, 4 passes while 4, 2 or 2, 2 does not. The
            // loop only notes the problem and goes on, so a broken map in a later set is still
            // found, and the report comes once for the whole object.
            if (!map.empty() && big <= map.back()) ordered = false;
            map.push_back(big);
        }
    }
    if (!ordered) return elementOrder(model.zvinc1, cp, word, coefficient, static_cast<int32_t>(sets.size()), errmes);
    // The list starts with component 1 alone, which is already the answer for a complementarity
    // without sets. Each set then multiplies its length by the number of elements in its map.
    list.assign(1, 1);
    int32_t stride = 1;
    for (std::size_t j = 0; j < sets.size(); ++j) {
        // The list built so far is the inner loop, so the first argument varies fastest, as in
        // column-major storage. In the example above, the first set turns 1 into 2, 4; the second
        // has stride 4 and adds 0 for its element 1 and 8 for its element 3, giving 2, 4, 10, 12.
        std::vector<int32_t> next;
        for (int32_t e : maps[j])
            for (int32_t c : list) next.push_back(c + (e - 1) * stride);
        list = std::move(next);
        // The stride grows by the size of the object's own set, not of the smaller set of E,
        // because the numbers address the object's full array.
        stride *= ssz(own[j]);
    }
    // The callers pair place k of this list with component k of E, so a length other than N would
    // mix up components.
    if (static_cast<int32_t>(list.size()) != cp.N) fault::fail(kSc, "E-NCOMP/ESIZE problem", errmes, fault::internal);
}

// The values of one object for the components in `list`: a copy of the whole coefficient
// (from the store or the update store) or the levels list of its variable.
void valuesOf(const ModelDescription& model, const ModelLayout& layout, int32_t coefficient,
              const std::vector<int32_t>& list, const CoefficientCopy* copy, VecView<float> levels,
              std::vector<float>& out, Status& errmes)
{
    const int32_t n = static_cast<int32_t>(list.size());
    out.assign(static_cast<std::size_t>(n), 0.0f);
    // Without a copy function the values come from the packed levels list, where yqcplv picks out
    // the listed components by itself.
    if (copy == nullptr) {
        std::vector<int32_t> components(list);
        yqcplv(model.zvinc1, layout, coefficient, true, n, levels, vecView(out.data(), n), 0,
               vecView(components.data(), n), errmes);
        failed(kSc, errmes);
        return;
    }
    // The stores only hand out a coefficient whole, so it is copied in full and the wanted places
    // are picked afterwards. The buffer has at least one place even when a set is empty. List
    // numbers start at 1 and the buffer at 0, hence the subtraction.
    std::vector<float> whole(static_cast<std::size_t>(std::max(sizeOf(layout, setsOf(model.zvinc1, coefficient)), 1)));
    (*copy)(coefficient, vecView(whole.data(), static_cast<int64_t>(whole.size())), errmes);
    if (failed(kSc, errmes)) return;
    for (int32_t k = 0; k < n; ++k) out[static_cast<std::size_t>(k)] = whole[static_cast<std::size_t>(list[static_cast<std::size_t>(k)] - 1)];
}

// The moments whose pre values come from the coefficient store (the start of the step) and
// whose post values come from the update store.
bool preFromStore(TextView a) { return sameText(a, "end-step") || sameText(a, "rep-states"); }
bool postFromUpdate(TextView a) { return sameText(a, "end-step") || sameText(a, "acc"); }

// The sources depend on the moment. For "end-step" the values before come from the coefficient
// store and those after from the update store; "rep-states" reads the store only; "acc" takes the
// levels list before and the update store after; "end-subint" and "end" take both from the levels
// lists.
void gatherValues(const ModelDescription& model, const PassTables& pass, const ComplementarityMoment& m, Gathered& g,
                  Status& errmes)
{
    const TextView a = m.action;
    OneComplementarity& cp = g.cp;
    g.values.resize(cp.N);
    std::vector<int32_t> xList;
    // X may range over larger sets than E, so its components are looked up first; values then
    // stand at the same place k for X, E and both bounds.
    componentsOf(model, pass, cp, "Variable", g.xCoefficient, g.sets, xList, errmes);
    if (errmes.failed()) return;
    // E needs no lookup: g.sets are its own argument sets, so place k is its component k.
    std::vector<int32_t> identity(static_cast<std::size_t>(cp.N));
    for (int32_t k = 0; k < cp.N; ++k) identity[static_cast<std::size_t>(k)] = k + 1;
    // "rep-states" reports the states at the start of a step, when there is nothing to compare
    // with yet. The vectors after the period then stay as resize left them for X, E and variable
    // bounds.
    const bool post = !sameText(a, "rep-states");
    const auto levelsObject = [&](int32_t coefficient, const std::vector<int32_t>& list, std::vector<float>& pre,
                                  std::vector<float>& after) {
        valuesOf(model, pass.layout, coefficient, list, preFromStore(a) ? &m.fromStore : nullptr, m.preLevels, pre,
                 errmes);
        if (!errmes.failed() && post)
            valuesOf(model, pass.layout, coefficient, list, postFromUpdate(a) ? &m.fromUpdate : nullptr, m.postLevels,
                     after, errmes);
    };
    ComplementarityValues& v = g.values;
    const auto bound = [&](const Bound& b, TextView word, std::vector<float>& pre, std::vector<float>& after) {
        if (!b.present || errmes.failed()) return;
        if (b.letter == 's') {
            // One number serves all components, before and after the period alike.
            pre.assign(static_cast<std::size_t>(cp.N), b.constant);
            after = pre;
            return;
        }
        std::vector<int32_t> list;
        componentsOf(model, pass, cp, word, b.coefficient, g.sets, list, errmes);
        if (errmes.failed()) return;
        if (b.isVariable) return levelsObject(b.coefficient, list, pre, after);
        // A bound that is a coefficient without a variable is read from the store at every moment,
        // also at those where X and E come from the levels lists, and counts as unchanged over the
        // period.
        valuesOf(model, pass.layout, b.coefficient, list, &m.fromStore, m.preLevels, pre, errmes);
        after = pre;
    };
    bound(g.lower, "Lower Bound", v.lpre, v.lpost);
    bound(g.upper, "Upper Bound", v.upre, v.upost);
    if (errmes.failed()) return;
    levelsObject(g.xCoefficient, xList, v.xpre, v.xpost);
    if (!errmes.failed()) levelsObject(g.eCoefficient, identity, v.epre, v.epost);
    // Kept for later because the marks of X's variable must be addressed by its own component
    // numbers; closureFits counts with this list.
    cp.compList = xList;
}

// "(e1,e2)": the element names of component k over `sets`.
std::string elementsText(const ModelLayout& layout, const std::vector<int32_t>& sets, int32_t k)
{
    const Vec<int32_t>& ssz = layout.zvinc5.ssz;
    const Vec<int32_t>& elad = layout.zvinc5.elad;
    const TextArray& stel = layout.zvinc3.stel;
    if (sets.empty()) return std::string();
    std::string text = "(";
    // Component numbers are taken apart from the first argument on, the reverse of how
    // componentsOf builds them. With sets of 2 and 3 elements, k = 5 leaves 4: the first argument
    // is element 1, the rest is 2, and the second argument is element 3.
    int32_t rest = k - 1;
    for (std::size_t j = 0; j < sets.size(); ++j) {
        // A size of 0 would divide by zero in the next two steps, so it counts as 1.
        const int32_t size = std::max(ssz(sets[j]), 1);
        const int32_t e = rest % size + 1;
        rest /= size;
        const int32_t at = elad(sets[j]) + e - 1;
        // Where a set has no address in the element names, or the address runs past them, the
        // element's number is shown in place of its name.
        const bool named = elad(sets[j]) >= 1 && at <= stel.count();
        text += (j == 0 ? "" : ",") + (named ? stel(at).trimmedStr() : std::to_string(e));
    }
    return text + ")";
}

void gather(const ModelDescription& model, const PassTables& pass, const ComplementarityMoment& m, int32_t i,
            Gathered& g, Status& errmes)
{
    const ZvcompDescription& zvcomp = model.zvcomp;
    const TextArray& cpchar = zvcomp.cpchar;
    OneComplementarity& cp = g.cp;
    cp.name = cpchar(i).sub(4, 23);
    cp.number = i;
    cp.kind = cpchar(i)[0];
    cp.lowerKind = cpchar(i)[1];
    cp.upperKind = cpchar(i)[2];
    cp.tolE = zvcomp.cpeactol(i);
    cp.tolX = zvcomp.cpbactol(i);
    // Both bounds must be read before checkVariables, which needs to know whether each is a
    // variable, and on which coefficient.
    takeBound(model, i, true, g.lower, errmes);
    if (!errmes.failed()) takeBound(model, i, false, g.upper, errmes);
    if (!errmes.failed()) checkVariables(model, i, g, errmes);
    if (errmes.failed()) return;
    g.xCoefficient = zvcomp.cpint(1, i);
    g.eCoefficient = zvcomp.cpint(2, i);
    // Components of X and E are matched argument by argument, which needs the same number of
    // arguments on both sides. The sets themselves may differ, as long as E's are subsets of X's
    // in the same element order.
    if (model.zvinc1.csnind(g.xCoefficient) != model.zvinc1.csnind(g.eCoefficient))
        return fault::fail(kSc, "E-ADCIM problem", errmes, fault::internal);
    g.sets = setsOf(model.zvinc1, g.eCoefficient);
    // N counts the components of E, and must be set before gatherValues, which sizes the value
    // vectors with it and checks each component list against it.
    cp.N = sizeOf(pass.layout, g.sets);
    const std::vector<int32_t> sets = g.sets;
    const ModelLayout& layout = pass.layout;
    // The function keeps its own copy of the sets but only a reference to the layout, so the
    // layout of `pass` must outlive cp.
    cp.elements = [&layout, sets](int32_t k) { return elementsText(layout, sets, k); };
    gatherValues(model, pass, m, g, errmes);
}

// --- The closure check of the first step ---

int32_t countMarked(const ClosureColumns& closure, const TextArray& marks, int32_t v,
                    const std::vector<int32_t>& components, char mark)
{
    int32_t n = 0;
    // The component numbers start at 1 and colbfc(v) is the number of places before those of v, so
    // their sum is the place of the mark.
    for (int32_t c : components)
        if (marks(closure.colbfc(v) + c)[0] == mark) ++n;
    return n;
}

// Up to three messages can come out for one complementarity, so the user sees all its closure
// problems before the caller stops the run. A false result says that at least one was reported; a
// failure while writing is left in errmes and must be looked at first.
bool closureFits(const PassTables& pass, const OneComplementarity& cp, const TextArray& marks,
                 const TextArray& shockMarks, Status& errmes)
{
    const TextArray& cvcnam = pass.layout.zvinc1.cvcnam;
    // The variables of E and the dummy variable are checked over components 1 to N, while X goes
    // through compList because its variable may have more components than the complementarity
    // covers. Those other components are free to be exogenous.
    std::vector<int32_t> all(static_cast<std::size_t>(cp.N));
    for (int32_t k = 0; k < cp.N; ++k) all[static_cast<std::size_t>(k)] = k + 1;
    bool fits = true;
    const auto report = [&](int32_t count, int32_t v, TextView second, TextView third, TextView word) {
        if (count == 0 || errmes.failed()) return;
        fits = false;
        zktog("t", 0, "\\n \\%\\% Complementarity %t. All components of the", second, third, cp.name.trimmed(),
              cvcnam(v).trimmed(), word, count, 0, 0.0f, 0.0f, errmes);
    };
    report(countMarked(pass.closure, marks, cp.compVar, cp.compList, 'x'), cp.compVar,
           "\\n  variable %t relevant to this complementarity must be %t.", "\\n However, %i such components are exogenous.",
           "endogenous");
    report(countMarked(pass.closure, marks, cp.exprVar, all, 'x'), cp.exprVar,
           "\\n  complementarity expression variable %t must be %t.", "\\n However, %i components are exogenous.",
           "endogenous");
    const int32_t shocked = countMarked(pass.closure, shockMarks, cp.dummyVar, all, 'y');
    if (shocked > 0 && !errmes.failed()) {
        fits = false;
        zktog("t", 0, "\\n \\%\\% Complementarity %t. No components of the",
              "\\n  complementarity dummy variable %t can be %t.", "\\n However, %i components are shocked.",
              cp.name.trimmed(), cvcnam(cp.dummyVar).trimmed(), "shocked", shocked, 0, 0.0f, 0.0f, errmes);
    }
    return fits;
}

// --- CPINFO on the SLC file ---

void writeCpinfo(const ModelLayout& layout, const Gathered& g, const std::vector<float>& cpinfo, bool debug181,
                 Yqslc1Record& yqslc1, Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    const TextArray& stel = layout.zvinc3.stel;
    const int32_t nsets = static_cast<int32_t>(g.sets.size());
    // The array has seven dimensions and the last one used is taken by the CPINFO elements, which
    // leaves six for the sets of the complementarity.
    if (nsets > 6) return fault::fail(kSc, "E-ACDIM=7 so cannot write CPINFO to SLC file", errmes, fault::internal);
    const std::vector<std::string> elements = cpinfoElements(g.cp.kind, debug181);
    const int32_t store = stel.count();
    // Labels are found by their address in a single list of names, so the CPINFO element names are
    // put behind a copy of the model's. With 500 model names the first CPINFO element has address
    // 501, which is what `first` gets for the extra dimension.
    TextArray names(12, store + static_cast<int>(elements.size()));
    for (int32_t e = 1; e <= store; ++e) names(e) = stel(e);
    for (std::size_t e = 0; e < elements.size(); ++e) names(store + static_cast<int>(e) + 1) = TextView(elements[e]);
    TextArray setNames(12, 7), letters(1, 7);
    std::array<int32_t, 7> positions{}, first{};
    // Dimensions that are not used keep extent 1, so the total stays N times the number of CPINFO
    // elements, the size that yqcpsc gave the values.
    Dims7 extents{1, 1, 1, 1, 1, 1, 1};
    for (int32_t j = 0; j < nsets; ++j) {
        const int32_t s = g.sets[static_cast<std::size_t>(j)];
        setNames(j + 1) = sets.stnm(s);
        letters(j + 1) = sets.stelst(s);
        first[static_cast<std::size_t>(j)] = sets.elad(s);
        extents[static_cast<std::size_t>(j)] = sets.ssz(s);
    }
    setNames(nsets + 1) = "$CPINFO";
    letters(nsets + 1) = "k";
    first[static_cast<std::size_t>(nsets)] = store + 1;
    extents[static_cast<std::size_t>(nsets)] = static_cast<int32_t>(elements.size());
    char header[8];
    std::snprintf(header, sizeof header, "C%03d", g.cp.number % 1000);
    const std::string longName = "Complementarity " + g.cp.name.trimmedStr();
    int32_t limit = 0;
    zkbnf1("mmrlr", limit, errmes);
    if (failed(kSc, errmes)) return;
    std::vector<float> values(cpinfo);
    const ArrayView<float, 7> array(values.data(), {extents[0], extents[1], extents[2], extents[3], extents[4],
                                                    extents[5], extents[6]});
    // The file counts as open and incomplete while the array is being written. If the writing
    // fails, the return below leaves `complete` at 0, so the record shows that the file ends in an
    // unfinished array.
    yqslc1.open = 1;
    yqslc1.complete = 0;
    put7re(yqslc1.unit, TextView(header, 4), array, extents, {1, 1, 1, 1, 1, 1, 1}, extents, true, true, nsets + 1,
           g.cp.name.sub(1, 12), true, 7, setNames, letters, vecView(positions.data(), 7), vecView(first.data(), 7),
           names.count(), names, TextView(longName), limit, false, errmes);
    if (failed(kSc, errmes)) return;
    yqslc1.complete = 1;
}

// --- After the loop ---

// `fatal`: errors stop the run (else they are warnings).
void verdict(const ComplementarityMoment& m, bool fatal, Status& errmes)
{
    // With automatic accuracy an error is no failure: the subinterval is turned down through
    // `accepted`, a line says so, and the status stays good so that the caller can repeat it with
    // a shorter length. This goes before the choice between stopping and warning.
    if (m.automaticAccuracy) {
        if (m.accepted != nullptr) *m.accepted = false;
        zkto1("\\n [Because of errors reported earlier, %t.]\\n", "will reduce subinterval length", 0, errmes);
        failed(kSc, errmes);
        return;
    }
    int32_t one = 1;
    // The advice depends on the kind of run. With an approximate run the states it found did not
    // hold in the accurate one; without it, the missing approximate run is itself the likely
    // reason, and the user is told which statement to remove.
    if (m.approximateWanted) {
        constexpr TextView what("    with the accurate complementarity simulation");
        if (fatal) {
            zkto1("\\n \\%\\% Stopping because of errors reported earlier\\n%t.", what, 0, errmes);
            if (!errmes.failed() && m.solutionOpen)
                zkto("\\n  [Keeping Solution file to help you anlayse the problem.]", errmes);
            if (failed(kSc, errmes)) return;
            return fault::fail(kSc, "E-Problem with accurate simulation", errmes, fault::plain);
        }
        zkto1("\\n \\%\\%WARNING. Not stopping despite errors noted earlier\\n%t.", what, 0, errmes);
        if (failed(kSc, errmes)) return;
        // The warning text goes into errmes last, after the messages have been checked, since an
        // earlier value would be mistaken for the outcome of writing them.
        zkwrn("in", one);
        errmes = "W-Problem with accurate simulation";
        return;
    }
    constexpr TextView statement("\"complementarity do_approx_run = no ;\"");
    constexpr TextView rerun("from your Command file and then rerun the simulation.");
    if (fatal) {
        zkto2("\\n \\%\\% Stopping because of state changes reported earlier.",
              "\\n \\%\\% You should remove the statement\\n   %t\\n    %t", statement, rerun, 0, 0, errmes);
        if (failed(kSc, errmes)) return;
        return fault::fail(kSc, "E-Need to do approx and accurate runs", errmes, fault::plain);
    }
    zkto2("\\n\\%\\%WARNING Not stopping despite state changes noted earlier",
          "\\n \\%\\% Maybe you should remove the statement\\n   %t\\n    %t", statement, rerun, 0, 0, errmes);
    if (failed(kSc, errmes)) return;
    zkwrn("in", one);
    errmes = "W-Need to do approx and accurate runs";
}

// "acc": the closure lists from the switched marks, and the shocks after "SHCI".
void storeSwitchedClosure(const ModelDescription& model, PassTables& pass, const ComplementarityMoment& m,
                          const TextArray& marks, const TextArray& shockMarks, Status& errmes)
{
    // The marks are the form in which yqcps1 switches components, the lists the form the rest of
    // the run reads. Each call rebuilds one count column and its list from one letter: 'x'
    // exogenous, 'n' endogenous, 'y' shocked. They run after the last complementarity, as each
    // list covers all the variables together.
    const int32_t NUMCVC = model.zvinc1.NUMCVC;
    const Vec<int32_t>& cvcncp = pass.layout.zvinc1.cvcncp;
    ClosureColumns& closure = pass.closure;
    const int32_t MMLIST = pass.simulation.MMLIST;
    int32_t written = 0;
    ssctl('x', 1, marks, NUMCVC, cvcncp, 0, closure.excmp, MMLIST, "MMLIST", 0, closure.exlst, written, errmes);
    if (!errmes.failed())
        ssctl('n', 1, marks, NUMCVC, cvcncp, 0, closure.endcmp, MMLIST, "MMLIST", 0, closure.endlst, written, errmes);
    if (!errmes.failed())
        ssctl('y', 1, shockMarks, NUMCVC, cvcncp, 0, closure.shcomp, MMLIST, "MMLIST", 0, closure.shlst, written,
              errmes);
    if (failed(kSc, errmes)) return;
    // The file is rewound first because the search for "SHCI" goes forward from where the file
    // stands; the shocks are then written right behind that mark.
    zkrew(m.shockUnit, errmes);
    FText<4> buffer;
    if (!errmes.failed()) posfil(m.shockUnit, "SHCI", buffer, errmes);
    int32_t limit = 0;
    if (!errmes.failed()) zkbnf1("mmrlr", limit, errmes);
    // The count is read only now, after yqcps1 has had the same pointer through the closure, so it
    // includes the shocks changed by the switch. For "acc" the pointer must be set. Only the first
    // n places of the shock vector are written, not its whole capacity.
    const int32_t n = *m.nshk;
    if (!errmes.failed())
        wr1r1b(m.shockUnit, static_cast<int32_t>(closure.shock.size()), closure.shock, 1, n, limit, "    ", errmes);
    failed(kSc, errmes);
}

// "end-step" after the last complementarity: redo the step, accept the redone one, or try again.
void redoDecision(const ComplementarityCall& call, const OptionRecords& options, ComplementarityState& runState,
                  VecView<int32_t> debug, Status& errmes)
{
    Cplog2Record& cplog2 = runState.cplog2;
    SwitchRecord& cplog3 = runState.cplog3;
    CpdblRecord& cpdbl = runState.cpdbl;
    // A step taken for the first time is redone only when it is longer than 1.0E-5, a state was
    // crossed before 0.999 of it, and cplog5 is on. A step at or below that length is accepted as
    // it stands, which keeps the redoing from going on to ever smaller steps.
    if (cplog2.redo == 0) {
        const double S = cpdbl.length;
        // The limits are single-precision numbers widened to double, so 0.999f is slightly above
        // 0.999. Writing them as double constants would change the outcome for values right at the
        // limit.
        const bool redo = S > static_cast<double>(1.0E-5f) && cpdbl.cpdbl1 < static_cast<double>(0.999f) &&
                          options.cplog5.on != 0 &&
                          (!debugOn(debug, debugopt::kRedoThreshold) || S > static_cast<double>(1.0E-4f));
        if (!redo) return;
        // The small margin puts the end of the redone step just past the crossing, so that the
        // state does change in it: a fraction of 0.4 becomes 0.4001, and with the wider margin of
        // the second debug option 0.4003.
        if (!debugOn(debug, debugopt::kNoRedoMargin)) cpdbl.cpdbl1 += static_cast<double>(1.0E-4f);
        if (debugOn(debug, debugopt::kWiderRedoMargin)) cpdbl.cpdbl1 += static_cast<double>(2.0E-4f);
        cplog2.redo = 1;
        cplog3.on = 0;
        return;
    }
    // This is the end of a step already redone. A state change in any complementarity means the
    // step did its work, and both switches are cleared for the next normal step.
    if (call.changed > 0 || debugOn(debug, debugopt::kRedoAccepted)) {
        cplog2.redo = 0;
        cplog3.on = 0;
        return;
    }
    // The redone step ended short of the crossing. The redo switch stays on and cplog3 asks for
    // another try, so the next call comes back to this branch.
    cplog3.on = 1;
    zkto1("\\n No state change when redoing this step.\\n%t.", " Will increase step length slightly and redo the step again",
          0, errmes);
    failed(kSc, errmes);
}

// The heading of the call and whether every summary is printed.
void heading(const ComplementarityMoment& m, ComplementarityCall& call, Status& errmes)
{
    call.heading = false;
    // With a single subinterval and no automatic accuracy there is no heading here, as the summary
    // at "end" covers the same period. For "end" the line is printed but call.heading stays false.
    if (sameText(m.action, "end-subint") && (m.NSUBIN > 1 || m.automaticAccuracy)) {
        call.heading = true;
        zkto1("\\n Summary of state changes after accurate\\n%s:\\n", "   run for this subinterval", 0, errmes);
    } else if (sameText(m.action, "end")) {
        zkto("\\n Summary of state changes over whole simulation:\\n", errmes);
    }
    failed(kSc, errmes);
}

void createStates(const ZvcompDescription& complementarities, PassTables& pass)
{
    std::string& cpcst = pass.marks.cpcst;
    // The states have to last from one call to the next, since "acc" writes them and "end-subint"
    // reads them, so a string that is already there is kept.
    if (!cpcst.empty()) return;
    std::size_t places = 0;
    for (int32_t i = 1; i <= complementarities.NUMCP; ++i)
        places += static_cast<std::size_t>(std::max(pass.layout.zvinc1.ncp(complementarities.cpint(4, i)), 0));
    cpcst.assign(places, ' ');
}

void fillMarks(const ModelDescription& model, const PassTables& pass, int32_t total, TextArray& marks,
               TextArray& shockMarks, Status& errmes)
{
    const ClosureColumns& closure = pass.closure;
    const Vec<int32_t>& cvcncp = pass.layout.zvinc1.cvcncp;
    const int32_t NUMCVC = model.zvinc1.NUMCVC;
    // The opposite of storeSwitchedClosure: each list becomes one letter per condensed component,
    // 'x' or 'y' where the component is listed and 'n' everywhere else.
    ssltc('x', 'n', closure.excmp, closure.exlst, cvcncp, total, NUMCVC, marks.count(), 1, marks, errmes);
    if (!errmes.failed())
        ssltc('y', 'n', closure.shcomp, closure.shlst, cvcncp, total, NUMCVC, shockMarks.count(), 1, shockMarks,
              errmes);
    failed(kSc, errmes);
}

}  // namespace

void yqcpsc(const ComplementarityMoment& m, const ModelDescription& model, PassTables& pass,
            const OptionRecords& options, ComplementarityState& runState, Yqslc1Record& yqslc1, Status& errmes)
{
    const TextView a = m.action;
    const bool endStep = sameText(a, "end-step"), acc = sameText(a, "acc"), end = sameText(a, "end");
    const bool endSubint = sameText(a, "end-subint");
    if (!(endStep || acc || end || endSubint || sameText(a, "rep-states")))
        return fault::fail(kSc, "E-Unexpected ACTION", errmes, fault::internal);
    // The closure and shock marks of this call, one per condensed component.
    int32_t total = 0;
    for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v) total += pass.layout.zvinc1.cvcncp(v);
    // The arrays get at least one place, so a model without condensed components does not ask for
    // an empty one.
    TextArray marks(1, std::max(total, 1)), shockMarks(1, std::max(total, 1));
    const bool firstStep = endStep && m.pass == 1;
    // Marks are needed only where the closure is switched or checked; at the other moments they
    // are handed to yqcps1 without being filled.
    if (acc || firstStep) {
        fillMarks(model, pass, total, marks, shockMarks, errmes);
        if (errmes.failed()) return;
    }
    createStates(model.zvcomp, pass);
    ComplementarityCall call;
    call.action = a;
    call.pass = m.pass;
    call.userApproximate = m.userApproximate;
    call.states = &pass.marks.cpcst;
    heading(m, call, errmes);
    if (errmes.failed()) return;
    const ClosureColumns& columns = pass.closure;
    // The counts go over as views of the columns in `pass`, so what yqcps1 changes in them is
    // changed in the closure itself, while the marks belong to this call and reach the lists only
    // through storeSwitchedClosure.
    ComplementarityClosure closure{&marks, &shockMarks, columns.excmp, columns.endcmp, columns.shcomp,
                                   pass.layout.zvinc1.cvcncp, columns.colbfc, pass.layout.zvinc1.cvcnam,
                                   columns.shock, m.nshk};
    const bool debug181 = debugOn(m.debug, debugopt::kCpinfoOrder);
    // A run without an SLC file (no unit handed out for it) has nowhere to put CPINFO.
    const bool slcFile = yqslc1.unit > 0;
    int32_t start = 0;
    for (int32_t i = 1; i <= model.zvcomp.NUMCP; ++i) {
        Gathered g;
        g.cp.cpcstStart = start;
        // The two moments that belong to single steps get no such line, as it would be repeated
        // for every complementarity at each step.
        if (acc || end || endSubint) {
            zkto1(" [Processing complementarity %t.]", model.zvcomp.cpchar(i).sub(4, 23).trimmed(), 0, errmes);
            if (failed(kSc, errmes)) return;
        }
        gather(model, pass, m, i, g, errmes);
        if (errmes.failed()) return;
        if (firstStep) {
            // The check comes before yqcps1 sees the complementarity, so no state is reported for
            // one whose closure does not fit. A failed message is looked at before `fits`, because
            // it is the more basic error.
            const bool fits = closureFits(pass, g.cp, marks, shockMarks, errmes);
            if (failed(kSc, errmes)) return;
            if (!fits) return fault::fail(kSc, "E-Problem with closure/shocks and complementarities", errmes, fault::plain);
        }
        std::vector<float> cpinfo;
        // One value for each component and CPINFO element: a complementarity with 12 components
        // and 5 elements needs 60. The same list of elements gives the last extent in writeCpinfo,
        // so both must use the same debug181.
        if (end) cpinfo.assign(static_cast<std::size_t>(g.cp.N) * cpinfoElements(g.cp.kind, debug181).size(), 0.0f);
        yqcps1(call, g.cp, g.values, closure, cpinfo, runState, m.debug, errmes);
        if (failed(kSc, errmes)) return;
        if (end && slcFile) {
            writeCpinfo(pass.layout, g, cpinfo, debug181, yqslc1, errmes);
            if (errmes.failed()) return;
        }
        // The places of the states follow one another in number order: with 12 and 3 components,
        // the third complementarity starts after 15 places.
        start += g.cp.N;
    }
    // The decision must wait for the end of the loop, because it depends on the changes counted
    // over all the complementarities and on the crossing fraction they leave behind.
    if (endStep) {
        redoDecision(call, options, runState, m.debug, errmes);
        if (errmes.failed()) return;
    }
    // The SLC file is finished and kept before the verdict, which may stop the run: the CPINFO
    // arrays are then there to help find the cause.
    if (end && slcFile) {
        zkfnrp("SLC file", yqslc1.unit, errmes);
        if (!errmes.failed()) keepComplete(yqslc1.unit, clnwhf, errmes);
        if (failed(kSc, errmes)) return;
        yqslc1.open = 0;
    }
    if ((end || endSubint) && call.error) {
        verdict(m, options.cplog6.on != 0, errmes);
        if (errmes.failed()) return;
    }
    if (acc) storeSwitchedClosure(model, pass, m, marks, shockMarks, errmes);
}
