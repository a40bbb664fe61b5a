// Closure validity (ensum, enecl): a closure is valid when exactly T - R of its T
// components are exogenous, R being the equation components of the condensed system.
// `ensum` counts and says how many more exogenous or endogenous components are needed;
// `enecl` lists an invalid closure grouped by the argument types of the variables and the
// condensed equations, so that the user can see where the counts do not match. Reads the
// condensed-variable, equation and set tables and the closure; changes nothing.
#include <string>
#include <vector>

#include "closure/closure.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

using ArgumentType = std::vector<int32_t>;

constexpr int32_t kListingWidth = 70;

// The type's text: the set names joined by "*", then "  [Size: " and the sizes; names only
// for the list of problem types.
std::string typeText(const ModelLayout& layout, const ArgumentType& t, bool withSize)
{
    // A scalar type has no sets to join, so it gets a fixed text. It is the same with or without
    // sizes, so the closing list of problem types can show it too.
    if (t.empty()) return "SCALARS (ie MACROS)";
    std::string names;
    std::string sizes;
    // Multiplied in 64 bits, since the product of several set sizes can pass the 32-bit range even
    // when each size is small.
    int64_t product = 1;
    for (std::size_t k = 0; k < t.size(); ++k) {
        names += (k ? "*" : "") + layout.zvinc5.stnm(t[k]).trimmedStr();
        sizes += (k ? "x" : "") + std::to_string(layout.zvinc5.ssz(t[k]));
        product *= layout.zvinc5.ssz(t[k]);
    }
    if (!withSize) return names;
    // Sets A and B of sizes 3 and 4 give "A*B  [Size: 3x4=12.]". A single set of size 3 gives "A
    // [Size: 3.]", because there the product would repeat the size.
    return names + "  [Size: " + sizes + (t.size() > 1 ? "=" + std::to_string(product) : "") + ".]";
}

int64_t sizeOf(const ModelLayout& layout, const ArgumentType& t)
{
    // Starting from 1 gives the empty (scalar) type a size of one component, which the component
    // totals in enecl rely on.
    int64_t product = 1;
    for (int32_t set : t) product *= layout.zvinc5.ssz(set);
    return product;
}

// Takes n set numbers starting at the 1-based position first of a flat list. With n zero the
// result is empty, which stands for a scalar. Two types compare equal when they have the same sets
// in the same order, so A*B and B*A are different types.
ArgumentType typeOf(VecView<int32_t> sets, int64_t first, int32_t n)
{
    ArgumentType t;
    for (int32_t k = 0; k < n; ++k) t.push_back(sets(first + k));
    return t;
}

// The variables of one type with components of one kind: name, and the components when not all.
void listKind(const ModelLayout& layout, TextView heading, const std::vector<int32_t>& variables,
              VecView<int32_t> counts, VecView<int32_t> list, const std::vector<int32_t>& listStart, Status& errmes)
{
    zkto(heading, errmes);
    for (int32_t v : variables) {
        if (errmes.failed()) break;
        // The caller passes the whole group of one type, so variables with nothing of this kind
        // are passed over here.
        if (counts(v) == 0) continue;
        zkto1("%t", layout.zvinc1.cvcnam(v), 0, errmes);
        // A variable that is wholly of this kind is shown by name alone, as it has no entries in
        // the list. For a partial one, listStart holds the number of entries before its own, hence
        // the + 1 to reach its first entry.
        if (!errmes.failed() && counts(v) < layout.zvinc1.cvcncp(v))
            prcmp(0, list, counts(v), listStart[static_cast<std::size_t>(v)] + 1, kListingWidth, errmes);
    }
    if (!errmes.failed()) zkto(" ;", errmes);
}

}  // namespace

// Adds up the exogenous components and takes the rest of total as endogenous. With total 100 and
// required 60, a closure is valid at 40 exogenous. At 35 the user is told that 5 more exogenous
// are required, and at 45 that 5 more endogenous are.
void ensum(int32_t total, int32_t required, int32_t nvar, VecView<int32_t> exo, bool& valid, Status& errmes)
{
    int32_t E = 0;
    for (int32_t v = 1; v <= nvar; ++v) E += exo(v);
    const int32_t N = total - E;
    // Set before anything is written, so the caller has the verdict even when a message fails.
    valid = E == total - required;
    if (valid) {
        zkto2("\\n [ Current closure is valid, namely,", "\\n   there are %i exogenous and %i endogenous.]", " ", " ",
              E, N, errmes);
    } else {
        zkto2("\\n [ Closure is not yet valid.", "\\n   Current closure : %i exog, %i endog.", " ", " ", E, N, errmes);
        if (!errmes.failed())
            zkto2("   You require     : %i exog, %i endog.  ]", "\\x", " ", " ", total - required, required, errmes);
        if (!errmes.failed()) {
            if (E < total - required) {
                zkto1("   (You require %i more exogenous.)", " ", total - required - E, errmes);
            } else {
                // E and N add up to total, so too many exogenous means too few endogenous by the
                // same number, and required - N is positive here.
                zkto1("   (You require %i more endogenous.)", " ", required - N, errmes);
            }
        }
    }
    if (errmes.failed()) peret("ENSUM");
}

// Works in three stages: collect the distinct argument types, find where each variable's entries
// start in the two component lists, then for each type compare equations with endogenous variables
// and list the members. Types with a mismatch are remembered for a summary at the end.
void enecl(const ModelDescription& model, const ModelLayout& layout, const ClosureColumns& closure, Status& errmes)
{
    constexpr TextView name("ENECL");
    // The argument types, first those of the variables, then those of the condensed equations.
    std::vector<ArgumentType> types;
    // Keeps the types distinct and in order of first appearance. A type entered twice would have
    // its whole group printed twice.
    auto add = [&](const ArgumentType& t) {
        for (const ArgumentType& seen : types) {
            if (seen == t) return;
        }
        types.push_back(t);
    };
    std::vector<ArgumentType> varType(static_cast<std::size_t>(model.zvinc1.NUMCVC) + 1);
    // The set numbers of consecutive variables lie back to back in cvcstn, so the start is carried
    // along. Variables with 2, 0 and 1 arguments start at 1, 3 and 3.
    int64_t first = 1;
    for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v) {
        varType[static_cast<std::size_t>(v)] = typeOf(layout.zvinc1.cvcstn, first, layout.zvinc1.cvcnin(v));
        first += layout.zvinc1.cvcnin(v);
        add(varType[static_cast<std::size_t>(v)]);
    }
    std::vector<ArgumentType> equationTypes;
    for (int32_t e = 1; e <= model.zvinc1.NUMEQ; ++e) {
        // Equations whose status does not begin with 'c' are left out of the counts. Each equation
        // has its own pointer into eqstn, so skipping one does not disturb the positions of the
        // others.
        if (model.zvinc1.eqstat(e)[0] != 'c') continue;
        equationTypes.push_back(typeOf(model.zvinc1.eqstn, model.zvinc1.eqstnp(e), model.zvinc1.eqnind(e)));
        // Equation types are added as well, so that a type which has equations but no variable
        // still gets a group. Its A is 0 and Q is not, so it is reported as a problem.
        add(equationTypes.back());
    }
    // Where each partly exogenous or endogenous variable's entries begin in its list.
    std::vector<int32_t> exoStart(static_cast<std::size_t>(model.zvinc1.NUMCVC) + 1), endoStart(exoStart);
    int32_t x = 0;
    int32_t n = 0;
    for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v) {
        exoStart[static_cast<std::size_t>(v)] = x;
        endoStart[static_cast<std::size_t>(v)] = n;
        // Variables wholly of one kind take no room in the lists and must not move the start.
        // Exogenous counts of 2 out of 5, 3 out of 3 and 1 out of 4 give starts 0, 2 and 2.
        if (closure.excmp(v) > 0 && closure.excmp(v) < layout.zvinc1.cvcncp(v)) x += closure.excmp(v);
        if (closure.endcmp(v) > 0 && closure.endcmp(v) < layout.zvinc1.cvcncp(v)) n += closure.endcmp(v);
    }
    std::size_t most = 0;
    for (const ArgumentType& t : types) most = std::max(most, t.size());
    std::vector<std::string> problems;
    // One pass for each number of arguments puts scalars first, then types with one set, and so
    // on. Within a pass the order is that of first appearance.
    for (std::size_t k = 0; k <= most && !errmes.failed(); ++k) {
        for (const ArgumentType& t : types) {
            if (t.size() != k) continue;
            int32_t Q = 0;
            for (const ArgumentType& e : equationTypes) Q += e == t ? 1 : 0;
            // A counts variables with all components endogenous, P those with some, C the
            // endogenous components of the P variables, and X the variables with at least one
            // exogenous component. A partial variable counts in both P and X and so appears in
            // both listings.
            int32_t A = 0, P = 0, C = 0, X = 0;
            std::vector<int32_t> members;
            for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v) {
                if (varType[static_cast<std::size_t>(v)] != t) continue;
                members.push_back(v);
                if (closure.endcmp(v) == layout.zvinc1.cvcncp(v))
                    ++A;
                else if (closure.endcmp(v) > 0) {
                    ++P;
                    C += closure.endcmp(v);
                }
                if (closure.excmp(v) > 0) ++X;
            }
            zkto1("\\n! %t", typeText(layout, t, true), 0, errmes);
            if (!errmes.failed()) zkto1("! %i equations", " ", Q, errmes);
            if (!errmes.failed()) zkto2("! %i variables with ALL components %t", "\\x", "endogenous", " ", A, 0, errmes);
            if (!errmes.failed() && P > 0)
                zkto2("! %i var with SOME endog components.%t", " (Total these endog comps is %i.)", " ", " ", P, C,
                      errmes);
            // When no variable is split, each equation and each variable of this type stands for
            // the same number of components, so comparing their numbers is enough.
            bool problem = A != Q;
            if (!errmes.failed() && P > 0) {
                const int64_t S = sizeOf(layout, t);
                const int64_t equations = S * Q;
                const int64_t endogenous = S * A + C;
                zkto2("! Total equations here is %i. Total endog comps here is %i.", "\\x", " ", " ",
                      static_cast<int32_t>(equations), static_cast<int32_t>(endogenous), errmes);
                // With split variables the components decide and replace the first verdict. For
                // size 10, Q = 3, A = 2 and C = 10, both sides come to 30, so there is no problem
                // although A differs from Q.
                problem = equations != endogenous;
            }
            if (!errmes.failed() && problem) {
                problems.push_back(typeText(layout, t, false));
                zkto(" ?? Possible closure problem here ??", errmes);
            }
            if (!errmes.failed() && A + P > 0)
                listKind(layout, "Endogenous", members, closure.endcmp, closure.endlst, endoStart, errmes);
            if (!errmes.failed() && X > 0)
                listKind(layout, "Exogenous", members, closure.excmp, closure.exlst, exoStart, errmes);
            // This leaves the inner loop, and the condition of the outer loop then ends the
            // passes.
            if (errmes.failed()) break;
        }
    }
    if (!errmes.failed() && !problems.empty()) {
        zkto2("\\n There may be a problem with the following %i%t", "\\x", " argument types:", " ",
              static_cast<int32_t>(problems.size()), 0, errmes);
        for (const std::string& p : problems) {
            if (!errmes.failed()) zkto1("  %t", p, 0, errmes);
        }
        if (!errmes.failed()) zkto(" Of course there may be problems with other argument types.", errmes);
        if (!errmes.failed()) zkto("   [See section 5.2.6 of ZKD-3 for more details.]", errmes);
    }
    if (errmes.failed()) peret(name);
}
