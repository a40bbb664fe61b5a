// Sets defined from other sets in the "xset" statement: "= s2", union, disjoint union,
// intersection, complement, product and ranking. Checks the operands, fills the new set's
// fields, forms the element names at once when both operands have fixed names, and adds
// the subset relations (with their "ss" statement groups) that make the new set's
// relations to its operands hold. Writes the set, subset and group tables (zvinc5) and
// the element store after TPSTEL.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "extra/xsetparser.h"
#include "foundation/errtrace.h"
#include "foundation/textlen.h"
#include "foundation/utilities.h"

namespace xset {

namespace {

// Operation codes kept in both bound codes of a derived set.
constexpr int32_t kComplement = -100;
constexpr int32_t kUnion = -110;
// Differs from a plain union only in that a name found in both operands is reported; size, element
// status and relations are formed alike.
constexpr int32_t kDisjointUnion = -112;
constexpr int32_t kIntersection = -120;
constexpr int32_t kEquality = -130;
constexpr int32_t kProduct = -140;
constexpr int32_t kRanked = -210;

constexpr int32_t kChainCapacity = 30;

// These three tests look at the first letter of the table entry only and use the set number as a
// subscript, so the set must exist.
bool fixedNames(const Parser& p, int32_t set) { return p.sets.stelst(set)[0] == 'f'; }
bool unknownNames(const Parser& p, int32_t set) { return p.sets.stelst(set)[0] == 'u'; }
bool intertemporal(const Parser& p, int32_t set) { return p.sets.sttp(set)[0] == 'i'; }

// One subset relation small ⊆ big with its statement group.
void addRelation(Parser& p, int32_t small, int32_t big, Status& errmes)
{
    // Room in both tables is tested before either is changed, so a failure leaves no group without
    // its relation.
    incpar(p.declared.NUMIG + 1, p.declared.MMNIG, "MMNIG", errmes);
    if (!errmes.failed()) incpar(p.sets.NUMSS + 1, p.sets.MMNSS, "MMNSS", errmes);
    if (errmes.failed()) return;
    // The group counter and the relation counter advance together, one "ss" group for each
    // relation.
    p.declared.igtp(++p.declared.NUMIG) = "ss";
    ++p.sets.NUMSS;
    p.sets.ssltsn(p.sets.NUMSS) = small;
    p.sets.ssbgsn(p.sets.NUMSS) = big;
    p.declared.ssenfn(p.sets.NUMSS) = 0;
    p.declared.ssenhd(p.sets.NUMSS).blank();
    p.r.lastSubset = p.sets.NUMSS;
}

void addBothWays(Parser& p, int32_t other, Status& errmes)
{
    // Two sets with the same elements are recorded as two relations, one in each direction. The
    // last one added, new set within the other, is the one lastSubset keeps.
    addRelation(p, other, p.set, errmes);
    if (!errmes.failed()) addRelation(p, p.set, other, errmes);
}

// The i-th element name of `set`.
void nameOf(const Parser& p, int32_t set, int32_t i, FText<12>& name, Status& errmes)
{
    // A set's names lie one after another from elad(set): with elad 101 the third name is at 101 +
    // 3 - 1 = 103.
    tbsgel(p.st.pass.layout.zvinc3, p.sets.elad(set) + i - 1, name, p.st.parser.units1, errmes);
}

// The first name of `set` equal to `name` without regard to case; 0 when none.
int32_t findName(const Parser& p, int32_t set, TextView name, Status& errmes)
{
    FText<12> candidate;
    // A linear search, so forming a union or intersection compares up to szub(s2) times szub(s3)
    // names.
    for (int32_t i = 1; i <= p.sets.szub(set); ++i) {
        nameOf(p, set, i, candidate, errmes);
        // This 0 looks the same as "not found", so callers test errmes before they act on the
        // result.
        if (errmes.failed()) return 0;
        bool equal = false;
        iccheq(candidate, name, equal);
        if (equal) return i;
    }
    return 0;
}

// Appends the names of the new set after TPSTEL; `count` counts them.
struct Appender {
    Parser& p;
    int32_t count = 0;
    void add(TextView name, Status& errmes)
    {
        // TPSTEL itself is not moved here. The names go to TPSTEL + 1 onwards, and a second
        // Appender made before TPSTEL changes would write over the same places.
        tbspel(p.st.pass.layout.zvinc3, p.st.pass.yqtpei.TPSTEL + ++count, name, p.st.parser.units1, errmes);
    }
};

// Calls visit(name) for each element name of `set` in order, until a fault.
template <class Visit>
void eachName(const Parser& p, int32_t set, Status& errmes, Visit visit)
{
    FText<12> name;
    // The loop stops on a fault raised inside visit only because the visitors write to this same
    // errmes; a visitor with a status of its own would not end it.
    for (int32_t i = 1; i <= p.sets.szub(set) && !errmes.failed(); ++i) {
        nameOf(p, set, i, name, errmes);
        if (!errmes.failed()) visit(name);
    }
}

void copyNames(Parser& p, Status& errmes)
{
    // The count is not stored, because setEquality has already given the new set the size of s2.
    Appender out{p};
    eachName(p, p.s2, errmes, [&](TextView name) { out.add(name, errmes); });
}

// Takes all names of s2 in order and then those of s3 that s2 lacks. With s2 = a, b and s3 = B, c
// the result is a, b, c: the comparison ignores case, and a shared name keeps the spelling of s2.
void unionNames(const Token& token, Parser& p, Status& errmes)
{
    Appender out{p};
    eachName(p, p.s2, errmes, [&](TextView name) { out.add(name, errmes); });
    eachName(p, p.s3, errmes, [&](TextView name) {
        const int32_t at = findName(p, p.s2, name, errmes);
        if (errmes.failed()) return;
        if (at == 0) out.add(name, errmes);
        else if (p.code == kDisjointUnion)
            report('m', token.position, p, " Union is not disjoint since element \"%t\"",
                   "\\n   is in both of the sets whose union is %t.", "\\x", name, "being formed", " ", 0, 0, errmes);
    });
    // Replaces the upper bound n2 + n3 set by formSet with the true number; in the example above 4
    // becomes 3.
    p.sets.szub(p.set) = out.count;
}

// The order comes from s2 but the spelling from s3: s2 = a, b, c and s3 = C, A give A, C. The
// count then replaces the smaller operand size that formSet put in as a bound.
void intersectionNames(Parser& p, Status& errmes)
{
    Appender out{p};
    eachName(p, p.s2, errmes, [&](TextView name) {
        const int32_t at = findName(p, p.s3, name, errmes);
        if (errmes.failed() || at == 0) return;
        FText<12> spelling;
        nameOf(p, p.s3, at, spelling, errmes);
        if (!errmes.failed()) out.add(spelling, errmes);
    });
    p.sets.szub(p.set) = out.count;
}

void complementNames(Parser& p, Status& errmes)
{
    Appender out{p};
    eachName(p, p.s2, errmes, [&](TextView name) {
        const int32_t at = findName(p, p.s3, name, errmes);
        if (!errmes.failed() && at == 0) out.add(name, errmes);
    });
    // Here the size was fixed beforehand as n2 - n3, so the count is tested against it and not
    // stored. They agree when each name of s3 occurs once in s2: 5 names less 2 must leave 3.
    if (!errmes.failed()) tsteqi(out.count, p.sets.szub(p.set), "E 1 640", errmes);
}

// The names of a product of two sets with fixed names, each pair's name made by yqelpr.
void productNames(const Token& token, Parser& p, Status& errmes)
{
    // The names are written by yqelpr and not through an Appender, so the last position needed is
    // checked once before it starts. The new set's size must therefore be stored already.
    tbsroom(p.st.pass.layout.zvinc3, p.st.pass.yqtpei.TPSTEL + p.sets.szub(p.set), p.st.parser.units1, errmes);
    if (errmes.failed()) return;
    bool ok = true;
    FText<12> first;
    FText<12> second;
    int32_t i = 0;
    int32_t j = 0;
    yqelpr(p.st.pass.layout.zvinc3, p.st.parser.units1.ELTUN, p.sets.stnm(p.s2), p.sets.stnm(p.s3), p.sets.stnm(p.set),
           p.sets.elad(p.s2), p.sets.elad(p.s3), p.st.pass.yqtpei.TPSTEL + 1, p.sets.szub(p.s2), p.sets.szub(p.s3), ok,
           first, second, i, j, errmes);
    // A false ok with a clean status means that a pair could not be given a name; first, second, i
    // and j then tell which pair, for the message.
    if (errmes.failed() || ok) return;
    report('m', token.position, p, " Unable to allocate names for elements of Set product.",
           "\\n [Problem occurs with element \"%t\" (number %i) of first",
           "\\n   set, and element \"%t\" (number %i) of second set.]", first, second, " ", i, j, errmes);
}

// The type of a set formed from s2 and s3: s2's when the two agree, else "u".
void combinedType(Parser& p)
{
    // Agreement means only that both are intertemporal or neither is. Types "n" and "u" therefore
    // agree, and the type of s2 is taken.
    p.sets.sttp(p.set) = intertemporal(p, p.s2) == intertemporal(p, p.s3) ? p.sets.sttp(p.s2) : TextView("u");
}

void setEquality(const Token& token, Parser& p, Status& errmes)
{
    // An intertemporal s2 is refused with an explicit intertemporal qualifier and also with no
    // qualifier at all. It passes only when the statement explicitly makes the new set
    // non-intertemporal.
    if (p.s2 > 0 && intertemporal(p, p.s2)) {
        if (p.explicitQualifier && intertemporal(p, p.set))
            report('m', token.position, p, " Set statments of the form %t",
                   "\\n   where set2 is an intertemporal set are not allowed.", "\\x",
                   "\"SET (INTERTEMPORAL) set1 = set2 ;\"", " ", " ", 0, 0, errmes);
        else if (!p.explicitQualifier)
            report('m', token.position, p, " Intertemporal sets are only allowed in SET statements",
                   "\\n  of the form \"set1 = set2 ;\" when an explicit qualifier",
                   "\\n   \"(INTERTEMPORAL)\" or \"(NON_INTETEMPORAL)\" is included.", " ", " ", " ", 0, 0, errmes);
    }
    if (!errmes.failed() && p.s2 > 0 && unknownNames(p, p.s2))
        report('m', token.position, p, " Sets in set equality statements must have %t",
               "\\n   But this set '%t' has unknown elements.", "\\x", "element names.", p.sets.stnm(p.s2), " ", 0, 0,
               errmes);
    if (errmes.failed()) return;
    if (p.ok()) {
        p.r.sizeKind = '?';
        p.sets.szub(p.set) = p.sets.szub(p.s2);
        // Names that are known now are copied at once and the status is "f"; otherwise "=" records
        // that they are still to come from s2.
        p.sets.stelst(p.set) = fixedNames(p, p.s2) ? "f" : "=";
        if (fixedNames(p, p.s2)) copyNames(p, errmes);
        if (errmes.failed()) return;
        p.r.firstCode = p.r.secondCode = kEquality;
        p.r.firstInteger = p.r.secondInteger = p.s2;
        p.r.operation = '=';
        // A non-intertemporal set made from an intertemporal one differs in type, so it gets no
        // subset relations even though its elements are the same.
        if (p.sets.sttp(p.set)[0] == p.sets.sttp(p.s2)[0]) {
            p.r.subsetKind = 'e';
            addBothWays(p, p.s2, errmes);
            if (errmes.failed()) return;
        }
    }
    // Reached also when errors were reported and the fields were not filled; only a fatal status
    // skips it.
    finish(token, p, errmes);
}

// The checks of s2 once the operation is known.
void operandChecks(const Token& token, Parser& p, Status& errmes)
{
    if (p.s2 <= 0) return;
    // A product may have operands with unknown names, and formSet then marks the result as unknown
    // too; the other operations stop here.
    if (p.code != kProduct && unknownNames(p, p.s2))
        report('m', token.position, p, " Sets in set %t \\n    statements must %t",
               "\\n   But the earlier set \"%t\" has unknown elements.", "\\x",
               "union/intersect/prod/complement/ranked ", "have element names.", p.sets.stnm(p.s2), 0, 0, errmes);
    if (!errmes.failed() && intertemporal(p, p.s2))
        semantic(token, p, " Intertemporal sets are not allowed in SET",
                 "\\n   union/interesct/prod/complement/ranked statements.", errmes);
    if (!errmes.failed() && p.explicitQualifier && intertemporal(p, p.set))
        semantic(token, p, " The set qualifier \"(INTERTEMPORAL)\" is not allowed in SET",
                 "\\n   union/interesct/prod/complement/ranked statements.", errmes);
}

bool operation(const Token& token, Parser& p, Status& errmes)
{
    if (token.isOperator("-")) p.code = kComplement;
    else if (token.isWord("UNION")) p.code = kUnion;
    else if (token.isOperator("+")) p.code = kDisjointUnion;
    else if (token.isWord("INTERSECT")) p.code = kIntersection;
    else if (token.isWord("x")) p.code = kProduct;
    else if (token.isWord("RANKED")) p.code = kRanked;
    else return false;
    // The code must be set before operandChecks, which treats a product differently. RANKED has no
    // second set and goes on to the direction, BY and the ranking quantity.
    p.state = p.code == kRanked ? State::Direction : State::SecondOperand;
    operandChecks(token, p, errmes);
    return true;
}

void secondOperandChecks(const Token& token, Parser& p, Status& errmes)
{
    if (p.code != kProduct && intertemporal(p, p.s3))
        semantic(token, p, " Intertemporal sets are not allowed in SET statements",
                 "\\n  of the form \"set1 = set2 -/UNION/INTERSECT set3\".", errmes);
    if (errmes.failed()) return;
    // The complement needs s3 inside s2, and this is decided from the recorded subset relations,
    // not by comparing names. The size n2 - n3 in formSet rests on it.
    if (p.code == kComplement && p.s2 > 0) {
        bool subset = false;
        int32_t length = 0;
        int32_t chain[kChainCapacity] = {};
        tbsmis(p.s3, p.s2,
               {skippedRelations(p.st.parser.tbsdc2.POSTSIM[0] == 'n', p.st.model), p.sets.NUMSS, p.sets.NUMSS,
                p.sets.ssltsn, p.sets.ssbgsn},
               subset, length, {kChainCapacity, "MSSDEC declared locally in TBSST", 0, vecView(chain, kChainCapacity)},
               errmes);
        if (!errmes.failed() && !subset)
            report('m', token.position, p, " Set '%t' is not a subset of set '%t'.", "\\x", "\\x", p.sets.stnm(p.s3),
                   p.sets.stnm(p.s2), " ", 0, 0, errmes);
    }
    // Complement and product are left out because formSet can give them the status "u" when names
    // are unknown.
    if (!errmes.failed() && (p.code == kUnion || p.code == kDisjointUnion || p.code == kIntersection) &&
        unknownNames(p, p.s3))
        report('m', token.position, p, " Sets in set union/intersect statements must have %t",
               "\\n   But this set '%t' has unknown elements.", "\\x", "element names.", p.sets.stnm(p.s3), " ", 0, 0,
               errmes);
}

// The new set's size, element status and names from s2 and s3.
void formSet(const Token& token, Parser& p, Status& errmes)
{
    // With fixed names in both operands the new names are formed now. Otherwise only a status
    // letter for the operation and an upper bound on the size are stored. The caller comes here
    // only while p.ok() holds.
    const bool bothFixed = fixedNames(p, p.s2) && fixedNames(p, p.s3);
    const int32_t n2 = p.sets.szub(p.s2);
    const int32_t n3 = p.sets.szub(p.s3);
    combinedType(p);
    switch (p.code) {
    case kUnion:
    case kDisjointUnion:
        p.r.sizeKind = 'U';
        // An upper bound, reached when no name is shared; unionNames lowers it once the names are
        // compared.
        p.sets.szub(p.set) = n2 + n3;
        p.sets.stelst(p.set) = bothFixed ? "f" : "U";
        if (bothFixed) unionNames(token, p, errmes);
        return;
    case kIntersection:
        p.r.sizeKind = 'I';
        // The result cannot be larger than the smaller operand: sizes 4 and 6 give at most 4.
        p.sets.szub(p.set) = std::min(n2, n3);
        p.sets.stelst(p.set) = bothFixed ? "f" : "I";
        if (bothFixed) intersectionNames(p, errmes);
        return;
    case kComplement:
        p.r.sizeKind = 'C';
        // The difference is used only when both sizes belong to fixed names. Otherwise n2 is kept
        // as the upper bound, because it is not yet known how many elements s3 will remove.
        p.sets.szub(p.set) = bothFixed ? n2 - n3 : n2;
        p.sets.stelst(p.set) = bothFixed ? "f" : (unknownNames(p, p.s2) || unknownNames(p, p.s3)) ? "u" : "C";
        if (bothFixed) complementNames(p, errmes);
        return;
    default: {
        p.r.sizeKind = 'p';
        // Overrides the type that combinedType chose above.
        p.sets.sttp(p.set) = "n";
        // Multiplied in 64 bits so that the test can see an excess: 50000 by 50000 is 2500000000,
        // more than the 2147483647 a 32-bit size can hold.
        const int64_t size = static_cast<int64_t>(n2) * n3;
        if (size > std::numeric_limits<int32_t>::max())
            return semantic(token, p, " The product set would have more than %i elements.", "\\x", errmes, " ",
                            std::numeric_limits<int32_t>::max());
        // Stored before productNames, which reads the size to check the room for names.
        p.sets.szub(p.set) = static_cast<int32_t>(size);
        p.sets.stelst(p.set) = bothFixed ? "f" : (unknownNames(p, p.s2) || unknownNames(p, p.s3)) ? "u" : "p";
        if (bothFixed) productNames(token, p, errmes);
    }
    }
}

void secondOperand(const Token& token, Parser& p, Status& errmes)
{
    // Moved on before the name is looked up, so that an unknown set still lets the parser continue
    // to the semicolon.
    p.state = State::Semicolon;
    tbsmst(token.word(), token.position, p.st, p.st.parser.tbsdc2.POSTSIM, p.s3, errmes);
    if (errmes.failed() || p.s3 <= 0) return;
    secondOperandChecks(token, p, errmes);
    if (errmes.failed()) return;
    if (p.ok()) formSet(token, p, errmes);
    if (errmes.failed()) return;
    XsetParse& r = p.r;
    // These fields are filled even when errors were reported and formSet was skipped; only a fatal
    // status or a missing s3 prevents it.
    r.firstCode = r.secondCode = p.code;
    r.firstInteger = p.s2;
    r.secondInteger = p.s3;
    r.operation = p.code == kComplement ? 'c' : p.code == kIntersection ? 'i' : p.code == kProduct ? 'p' : 'u';
    // Relations are added only between sets that exist.
    if (p.code == kProduct || p.s2 <= 0) return;
    r.subsetKind = 'e';
    if (p.code == kComplement) {
        if (unknownNames(p, p.s2) || unknownNames(p, p.s3)) r.subsetKind = 'C';
        // The complement lies within s2 and shares nothing with s3, so there is a single relation.
        if (p.ok()) addRelation(p, p.set, p.s2, errmes);
    } else if (p.code == kIntersection) {
        // An intersection lies within both operands; for a union, below, the direction is reversed
        // and both operands lie within the new set.
        addRelation(p, p.set, p.s2, errmes);
        if (!errmes.failed()) addRelation(p, p.set, p.s3, errmes);
    } else {
        addRelation(p, p.s2, p.set, errmes);
        if (!errmes.failed()) addRelation(p, p.s3, p.set, errmes);
    }
}

// The argument set of a one-argument coefficient or variable.
int32_t onlyArgument(VecView<int32_t> counts, VecView<int32_t> list, int32_t listCount, int32_t number,
                     Status& errmes)
{
    int32_t before = 0;
    // Adds up the argument counts of the objects before this one; its own argument is the next
    // list entry. With counts 2, 0, 1 and number 3 the sum is 2 and the entry is 3. This holds
    // only if the object has exactly one argument, which the callers test first.
    inttot(counts.size(), number - 1, counts, before, errmes);
    if (errmes.failed() || before + 1 > listCount) return 0;
    return list(before + 1);
}

void rankingQuantity(const Token& token, Parser& p, Status& errmes)
{
    Zvinc1Description& objects = p.st.model.zvinc1;  // non-const for the views of the argument lists
    bool found = false;
    char kind = ' ';
    int32_t number = 0;
    char postsim = ' ';
    const bool outsidePostsim = p.st.parser.tbsdc2.POSTSIM[0] == 'n';
    tbsmcv(objects, token.word(), found, kind, number, postsim, errmes);
    if (errmes.failed()) return;
    const TextView over = "over the set";
    // The branches form one chain, so only the first problem found is reported. The argument count
    // has to be tested before onlyArgument is used.
    if (!found) {
        semantic(token, p, " Unknown coefficient or variable.", "\\x", errmes);
    } else if (kind == 'c' && postsim == 'y' && outsidePostsim) {
        semantic(token, p, " This coefficient \"%t\" is a Postsim one, so is", "  only allowed in Postsim statements.",
                 errmes, objects.csnam(number));
    } else if (kind == 'v' && outsidePostsim) {
        semantic(token, p, " This variable \"%t\" is", " only allowed in Postsim statements.", errmes,
                 objects.vcnam(number));
    } else if (kind == 'v' && objects.vcnind(number) != 1) {
        semantic(token, p, " Only variables with one argument are allowed here, but",
                 "\\n  this variable has %i arguments.", errmes, " ", objects.vcnind(number));
    } else if (kind == 'v') {
        // The call comes before the errmes test on purpose: on a failure it returns 0, which must
        // not be reported as a wrong set.
        if (onlyArgument(objects.vcnind.view(), objects.vcstn.view(), objects.NVCSTN, number, errmes) != p.s2 &&
            !errmes.failed())
            report('m', token.position, p, " The argument of this variable does not range %t \"%t\".", "\\x", "\\x",
                   over, p.s2 > 0 ? p.sets.stnm(p.s2) : TextView(" "), " ", 0, 0, errmes);
    } else if (objects.cstp(number)[0] != 'r') {
        semantic(token, p, " This Coefficient \"%t\" is not a REAL Coefficient", " so is not allowed here.", errmes,
                 objects.csnam(number));
    } else if (objects.csnind(number) != 1) {
        semantic(token, p, " Only Coefficients with one argument are allowed here, but",
                 "\\n  this Coefficient has %i arguments.", errmes, " ", objects.csnind(number));
    } else if (onlyArgument(objects.csnind.view(), objects.csstn.view(), objects.NCSSTN, number, errmes) != p.s2 &&
               !errmes.failed()) {
        // Without a valid s2 a blank is shown, since its number cannot be used as a subscript for
        // the name.
        report('m', token.position, p, " The argument of this Coefficient does not range %t \"%t\".", "\\x", "\\x",
               over, p.s2 > 0 ? p.sets.stnm(p.s2) : TextView(" "), " ", 0, 0, errmes);
    }
    if (errmes.failed()) return;
    XsetParse& r = p.r;
    r.firstCode = r.secondCode = kRanked;
    r.firstInteger = p.s2;
    // The sign tells the two kinds apart: coefficient 12 is stored as 12, variable 12 as -12, and
    // 0 means that the name was not found.
    r.secondInteger = !found ? 0 : kind == 'c' ? number : -number;
    r.operation = 'r';
    if (!p.ok()) return;
    r.sizeKind = '?';
    p.sets.szub(p.set) = p.sets.szub(p.s2);
    // The status is "R" even when s2 has fixed names, and no names are written here: the size is
    // that of s2, but the order depends on the values ranked by.
    p.sets.stelst(p.set) = "R";
    r.subsetKind = 'e';
    // Ranking only reorders the elements, so each set is a subset of the other.
    addBothWays(p, p.s2, errmes);
}

}  // namespace

void startDerived(const Token& token, Parser& p, Status& errmes)
{
    tbssrp(p.st);
    bool error = false;
    bool condition = false;
    // Reads ahead to see whether a condition follows, then returns to the saved position so that
    // derivedStep gets the operands from their start. An error or a condition sets the state to
    // Finished; otherwise the first operand is expected.
    tbsiq(3, error, condition, p.st, errmes);
    if (!errmes.failed()) tbsrrp(p.st, errmes);
    if (errmes.failed()) return;
    p.state = State::FirstOperand;
    if (error) {
        p.state = State::Finished;
        return;
    }
    if (!condition) return;
    p.r.condition = true;
    p.state = State::Finished;
    report('m', token.position, p, " At present, sets defined by %s",
           "\\n  allowed in \"extra\" statements (that is, those on %s).", "\\x", "a condition are not",
           "a Command file", " ", 0, 0, errmes);
}

// False means the token does not fit, and the state is then unchanged. True means only that the
// token was taken: errors may have been reported, so the caller must still look at errmes.
bool derivedStep(const Token& token, Parser& p, Status& errmes)
{
    switch (p.state) {
    case State::FirstOperand:
        if (token.kind != 'n') return false;
        // Set before the lookup, so an unknown name is followed by normal parsing with s2 not
        // positive, which the later checks allow for.
        p.state = State::Operator;
        tbsmst(token.word(), token.position, p.st, p.st.parser.tbsdc2.POSTSIM, p.s2, errmes);
        return true;
    case State::Operator:
        // A semicolon directly after the first set makes the statement a plain equality; anything
        // else must be an operation.
        if (token.isOperator(";")) {
            setEquality(token, p, errmes);
            return true;
        }
        return operation(token, p, errmes);
    case State::SecondOperand:
        if (token.kind != 'n') return false;
        secondOperand(token, p, errmes);
        return true;
    case State::Direction:
        if (!token.isWord("UP") && !token.isWord("DOWN")) return false;
        p.r.stem = token.isWord("UP") ? "u" : "d";
        p.state = State::By;
        return true;
    case State::By: {
        bool missing = true;
        tbsxw(token, "BY", missing, p.st, errmes);
        // Without BY there is no point in reading a ranking quantity, so the statement ends here.
        p.state = missing ? State::Finished : State::Ranking;
        return true;
    }
    case State::Ranking:
        if (token.kind != 'n') return false;
        p.state = State::Semicolon;
        rankingQuantity(token, p, errmes);
        return true;
    default:
        // The states Semicolon and Finished are not handled here, so the caller must not pass
        // tokens on in them.
        return tbsint("TBSST", "E-Unexpected state", p.st.parser.units1, errmes), true;
    }
}

// Relies on a refused token leaving the state as it was. By has no text because that step takes
// any token, so the default serves the ranking quantity.
TextView derivedMessage(const Parser& p)
{
    switch (p.state) {
    case State::FirstOperand: return "Expecting first set name as part of set complement statement.";
    case State::Operator: return "Expecting '-',UNION,INTERSECT,'+' in set complement/union/intersect.";
    case State::SecondOperand: return "Expecting second set name as part of set complement statement.";
    case State::Direction: return "Expecting \"UP\" or \"DOWN\" as part of Set Ranked statement.";
    default: return "Expecting Coefficient or Variable name as part of Set Ranked statement.";
    }
}

}  // namespace xset
