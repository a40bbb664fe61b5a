// Variable records and component lists (wrvars, wrvctp, wrvcst, wrvcal, wrptr, rptrd,
// rdvars, eqptr, sbset): the model's variables (names, component counts, change types,
// condensed or backsolved status, argument sets, labelling) and sets of variable components
// stored as a pointer-and-list pair, in "ha" or "4b" form, as Equations, Solution and
// Environment files carry them. Switches the header echo (run flag 13) off while VCTP is
// written.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "core/recordbytes.h"
#include "foundation/runflags.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "harray/arrayrecords.h"
#include "harray/wtype.h"

namespace {

// Saves and reloads per-variable data, checking counts before anything is written and
// cross-checking what was read. The "ha" branches give each array its own header, while "4b"
// branches seek or write one header and then move through the following records in a fixed order,
// so readers must mirror their writers. In a pointer-and-list pair, a pointer of 0 means no
// components, one equal to the component count means all of them, and one in between is the number
// of entries taken from a list shared by the variables. Those entries lie consecutively in
// variable order, so code walking the list carries a running position past each partial variable.
constexpr int32_t kVariableNameLength = 15;
constexpr int32_t kLongNameLength = 70;

// The long-name suffix of the variables a record covers; false for an unknown letter.
bool suffixOf(char whichVar, std::string& suffix, TextView name, Status& errmes)
{
    switch (whichVar) {
    case 'c': suffix = "(condensed only)"; return true;
    case 'b': suffix = "(condensed+backsolved)"; return true;
    // '?' is a valid choice that makes no statement about coverage, so the long name gets no
    // suffix.
    case '?': suffix.clear(); return true;
    default: return fault::refused(name, std::string("E-Unexpected WhichVar:") + whichVar, errmes, fault::internal);
    }
}

// A fixed long-name part followed by the suffix, cut to the 70 characters of a long name.
std::string longNameOf(TextView fixed, const std::string& suffix)
{
    std::string text = fixed.str() + suffix;
    // The longest text built here is 43 fixed characters plus the 22 of "(condensed+backsolved)",
    // 65 in all, so the cut takes effect only if a wording grows.
    if (text.size() > kLongNameLength) text.resize(kLongNameLength);
    return text;
}

// The write type and, in "ha" form, the long-name suffix of `whichVar`.
bool prepare(TextView writeType, char whichVar, std::string& suffix, TextView name, Status& errmes)
{
    if (!mrec::checkWriteType(writeType, name, errmes)) return false;
    // In "4b" form suffixOf is not called: suffix stays as the caller passed it and whichVar is
    // not examined.
    return mrec::is4b(writeType) || suffixOf(whichVar, suffix, name, errmes);
}

// A variable whose components are only partly in the set takes list entries.
bool takesListEntries(int32_t pointer, int32_t components) { return pointer > 0 && pointer < components; }

// Prints the variable, the position and the two entries, then leaves a W- status in errmes. Each
// message is sent only if the previous one succeeded.
void warnNotIncreasing(int32_t variable, int32_t position, int32_t previous, int32_t entry, Status& errmes)
{
    zkto1("\\n \\%\\%WARNING IN %t", "RPTRD", 0, errmes);
    if (!errmes.failed()) zkto1(" Components in list for variable number  %i", " ", variable, errmes);
    if (!errmes.failed()) zkto(" are not in strictly increasing order.", errmes);
    if (!errmes.failed()) zkto1(" When J= %i", " ", position, errmes);
    if (!errmes.failed()) zkto2(" N3= %i and N4= %i", "\\x", " ", " ", previous, entry, errmes);
    // A failure while printing is kept, so the warning text below does not overwrite it.
    if (errmes.failed()) return;
    int32_t one = 1;
    zkwrn("in", one);
    errmes = "W-Components not in increasing order";
}

// The pointer-and-list convention, checked entry by entry.
void checkPointers(int32_t n, VecView<int32_t> components, VecView<int32_t> pointers, int32_t nlist,
                   VecView<int32_t> list, TextView name, Status& errmes)
{
    // Counts the list entries taken by the variables before i; those of variable i sit at used + 1
    // to used + p. With components 3, 4, 2 and pointers 2, 4, 1, variable 1 takes entries 1 and 2,
    // variable 2 takes none because it is whole, variable 3 takes entry 3, and nlist must be 3.
    int32_t used = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t p = pointers(i);
        const int32_t vncp = components(i);
        // Each triple requires its first number not to exceed its second, so together these keep
        // the pointer within 0 to the component count.
        if (!harec::holds({{0, p, "E 3 410"}, {p, vncp, "E 3 420"}}, name, fault::plain, errmes)) return;
        if (!takesListEntries(p, vncp)) continue;
        // Must precede the inner loop, which reads list entries up to used + p.
        if (!harec::holds({{used + p, nlist, "E 3 430"}}, name, fault::plain, errmes)) return;
        for (int32_t j = 1; j <= p; ++j) {
            const int32_t entry = list(used + j);
            if (!harec::holds({{1, entry, "E 3 440"}, {entry, vncp, "E 3 450"}}, name, fault::plain, errmes)) return;
            // Order is compared only within one variable; its first entry has no predecessor, so a
            // drop from the previous variable's last entry is fine.
            const int32_t previous = j > 1 ? list(used + j - 1) : 0;
            // A repeated entry is reported as well as a descending one. Reading goes on after the
            // warning.
            if (j > 1 && entry <= previous) warnNotIncreasing(i, j, previous, entry, errmes);
            if (failed(name, errmes)) return;
        }
        used += p;
    }
    // Entries that no variable takes are refused too: the list must be used up exactly.
    harec::agrees(used, nlist, "E 3 460", name, errmes);
}

// The "4b" list's records begin with the tag the writer uses; the file is left before the first.
bool listTagged(int32_t unit, TextView name, Status& errmes)
{
    std::vector<unsigned char> record;
    if (!mrec::readNext(unit, record, name, errmes)) return false;
    FText<4> tag;
    RecordReader(record).chars(tag);
    if (!sameText(tag, mrec::kTag)) return fault::refused(name, "E-FILPB/TFILPB problem", errmes, fault::internal);
    // Steps back over the record just inspected, otherwise get4bInts would start at the second
    // record of the list.
    zkbsp(unit, 1, errmes);
    return !failed(name, errmes);
}

// The "ha" list array: exactly one column.
bool readList(int32_t unit, TextView header, int32_t dimList, VecView<int32_t> list, int32_t& nlist, TextView name,
              Status& errmes)
{
    FText<4> listHeader(header);
    // The list's header is the pointers' header with its fourth character replaced by L, so ABCD
    // pairs with ABCL. wrptr builds it the same way.
    listHeader[3] = 'L';
    FText<70> longName;
    int32_t rows = 0;
    int32_t columns = 0;
    getivn(unit, listHeader, list, dimList, 1, rows, columns, longName, errmes);
    if (failed(name, errmes)) return false;
    // An array without values passes whatever its column count.
    if (columns != 1 && rows * columns > 0) return fault::refused(name, "E-Expect NCREAD=1", errmes, fault::internal);
    nlist = rows * columns;
    return true;
}

}  // namespace

void wrvars(int32_t unit, TextView writeType, char whichVar, int32_t dim, int32_t nvar, TextListView names,
            VecView<int32_t> components, Status& errmes)
{
    constexpr TextView name("WRVARS");
    std::string suffix;
    if (!prepare(writeType, whichVar, suffix, name, errmes) ||
        !harec::holds({{0, nvar, "E 1 110"}, {nvar, dim, "E 1 120"}}, name, fault::plain, errmes)) {
        return;
    }
    const bool fourB = mrec::is4b(writeType);
    // Names and component counts share the VARS header here, whereas the "ha" form puts the counts
    // under VNCP. rdvars reads them back in the same order.
    if (fourB) {
        if (mrec::writeHeaderRecord(unit, "VARS", name, errmes) && mrec::put4bTexts(unit, names, nvar, name, errmes)) {
            mrec::put4bInts(unit, components, nvar, name, errmes);
        }
        return;
    }
    if (!mrec::putTexts(unit, "VARS", names, nvar, longNameOf("Names of the variables ", suffix), name, errmes)) return;
    mrec::putInts(unit, "VNCP", components, nvar, "Number of components of variables at header VARS", name, errmes);
}

void wrvctp(int32_t unit, TextView writeType, char whichVar, int32_t numvc, TextView changeTypes, Status& errmes)
{
    constexpr TextView name("WRVCTP");
    std::string suffix;
    // changeTypes carries one letter per variable, so its length bounds numvc; zero variables are
    // accepted.
    if (!prepare(writeType, whichVar, suffix, name, errmes) ||
        !harec::holds({{0, numvc, "E 1 110"}, {numvc, changeTypes.len(), "E 1 120"}}, name, fault::plain, errmes)) {
        return;
    }
    TextView longName("VCTP(NUMVC) p=%-change, c=change");
    if (whichVar == 'c') longName = "CVCTP(NUMCVC) p=%-change, c=change [condensed var only]";
    if (whichVar == 'b') longName = "BVCTP(NUMBVC) p=%-change, c=change [condensed+backsolved var only]";
    // Holds the echo setting found on entry, so that the caller's choice is put back rather than
    // simply "on".
    FText<5> echo;
    zkeha(echo, errmes);
    if (failed(name, errmes)) return;
    zkseha("off", errmes);
    if (failed(name, errmes)) return;
    mrec::putTextGroup(unit, mrec::is4b(writeType), "VCTP", mrec::lettersOf(changeTypes, numvc), numvc, longName, name,
                   errmes);
    // A separate status lets the echo be restored even after a failed write, and keeps the write's
    // own error from being replaced.
    Status restored;
    zkseha(echo, restored);
    if (restored.failed() && !errmes.failed()) errmes = restored;
}

void wrvcst(int32_t unit, TextView writeType, int32_t numbvc, TextView statusLetters, Status& errmes)
{
    constexpr TextView name("WRVCST");
    // There is no whichVar to choose a suffix, so the write type is checked directly instead of
    // through prepare.
    if (!mrec::checkWriteType(writeType, name, errmes) ||
        !harec::holds({{0, numbvc, "E 1 110"}, {numbvc, statusLetters.len(), "E 1 120"}}, name, fault::plain, errmes)) {
        return;
    }
    mrec::putTextGroup(unit, mrec::is4b(writeType), "VCST", mrec::lettersOf(statusLetters, numbvc), numbvc,
                   "VCSTAT(NUMBVC) c=condensed b=backsolved [condensed+backsolve var only]", name, errmes);
}

void wrvcal(int32_t unit, TextView writeType, char whichVar, int32_t numvc, VecView<int32_t> nargs, int32_t dimArgs,
            VecView<int32_t> args, TextListView labels, Status& errmes)
{
    constexpr TextView name("WRVCAL");
    std::string suffix;
    if (!prepare(writeType, whichVar, suffix, name, errmes) ||
        !harec::holds({{0, numvc, "E 1 110"}}, name, fault::plain, errmes)) {
        return;
    }
    // Summed in 64 bits so that large argument counts cannot wrap before the comparison with
    // dimArgs. Counts 2, 0, 3 give 5, and the first 5 values of args go to VCAR.
    int64_t total = 0;
    for (int32_t i = 1; i <= numvc; ++i) total += nargs(i);
    if (!harec::holds({{harec::clamped(total), dimArgs, "E 1 120"}}, name, fault::plain, errmes)) return;
    const bool fourB = mrec::is4b(writeType);
    // The arguments carry no variable numbers, so the counts in VCNA are what divides them among
    // the variables. The first group that fails stops the rest.
    if (!mrec::putIntGroup(unit, fourB, "VCNA", nargs, numvc,
                       longNameOf("VCNIND - number of arguments for variables ", suffix), name, errmes) ||
        !mrec::putIntGroup(unit, fourB, "VCAR", args, static_cast<int32_t>(total),
                       longNameOf("VCSTN - arguments for variables ", suffix), name, errmes)) {
        return;
    }
    mrec::putTextGroup(unit, fourB, "VCLB", labels, numvc,
                   longNameOf("VCLB - labelling information for variables ", suffix), name, errmes);
}

void wrptr(int32_t unit, TextView header, TextView writeType, TextView longName, int32_t n, int32_t dimPointers,
           VecView<int32_t> pointers, int32_t nlist, int32_t dimList, VecView<int32_t> list, Status& errmes)
{
    constexpr TextView name("WRPTR");
    // At least one pointer is required, but the list may be empty. The last two bounds together
    // force a header of exactly four characters, which the test of header[3] below relies on.
    if (!mrec::checkWriteType(writeType, name, errmes) ||
        !harec::holds({{1, n, "E 1 110"}, {n, dimPointers, "E 1 120"}, {0, nlist, "E 1 130"},
                       {nlist, dimList, "E 1 140"}, {header.len(), 4, "E 1 150"}, {4, header.len(), "E 1 160"}},
                      name, fault::plain, errmes)) {
        return;
    }
    // A header already ending in L would give the pointers and the list the same header.
    if (header[3] == 'L') return fault::fail(name, "E-Headers must not agree", errmes, fault::internal);
    if (mrec::is4b(writeType)) {
        if (mrec::writeHeaderRecord(unit, header, name, errmes) && mrec::put4bInts(unit, pointers, n, name, errmes)) {
            mrec::put4bInts(unit, list, nlist, name, errmes);
        }
        return;
    }
    FText<4> listHeader(header);
    listHeader[3] = 'L';
    if (!mrec::putInts(unit, header, pointers, n, longName, name, errmes)) return;
    // "LIST for " takes 9 characters, leaving 61 of the 70 for the caller's long name.
    mrec::putInts(unit, listHeader, list, nlist, "LIST for " + longName.sub(1, 61).str(), name, errmes);
}

void rptrd(int32_t unit, TextView header, bool writeTypeKnown, TextRef writeType, int32_t n,
           VecView<int32_t> components, VecView<int32_t> pointers, int32_t& nlist, int32_t dimList,
           VecView<int32_t> list, Status& errmes)
{
    constexpr TextView name("RPTRD");
    nlist = 0;
    // n is bounded by the shorter of the two arrays, since checkPointers reads both up to n.
    if (!harec::holds({{1, n, "E 1 110"}, {n, harec::clamped(std::min(pointers.size(), components.size())), "E 1 120"},
                       {dimList, harec::clamped(list.size()), "E 1 130"}, {header.len(), 4, "E 1 140"}},
                      name, fault::plain, errmes) ||
        !mrec::readType(unit, writeTypeKnown, writeType, name, errmes)) {
        return;
    }
    int32_t count = 0;
    if (mrec::is4b(writeType)) {
        // The order follows the file: header, pointers, then list. The tag test comes between
        // because it needs the file positioned at the list's first record.
        if (!mrec::seekRequired(unit, header, name, errmes) ||
            !mrec::get4bInts(unit, n, "N", pointers, count, name, errmes) ||
            !harec::agrees(count, n, "E 2 210", name, errmes) || !listTagged(unit, name, errmes) ||
            !mrec::get4bInts(unit, dimList, "DIMLIST", list, nlist, name, errmes)) {
            return;
        }
    } else {
        if (!mrec::getInts(unit, header, pointers, n, count, name, errmes) ||
            !harec::agrees(count, n, "E 2 210", name, errmes) ||
            !readList(unit, header, dimList, list, nlist, name, errmes)) {
            return;
        }
    }
    // Runs after loading in both forms; if it refuses the data, the caller's arrays and nlist
    // still hold what was read.
    checkPointers(n, components, pointers, nlist, list, name, errmes);
}

void rdvars(int32_t unit, bool writeTypeKnown, TextRef writeType, int32_t dim, int32_t& maxComponents, int32_t& nvar,
            TextArray& names, VecView<int32_t> components, Status& errmes)
{
    constexpr TextView name("RDVARS");
    maxComponents = 0;
    nvar = 0;
    if (!mrec::readType(unit, writeTypeKnown, writeType, name, errmes)) return;
    // The smallest capacity wins: dim 100 with room for 80 names and 90 counts reads at most 80.
    const int32_t room = std::min({dim, names.count(), harec::clamped(components.size())});
    int32_t count = 0;
    if (mrec::is4b(writeType)) {
        if (!mrec::seekRequired(unit, "VARS", name, errmes) ||
            !mrec::get4bTexts(unit, room, "DIMVAR", names, nvar, name, errmes) ||
            !mrec::get4bInts(unit, room, "DIMVAR", components, count, name, errmes)) {
            return;
        }
    } else {
        int32_t length = 0;
        if (!mrec::getTexts(unit, "VARS", names, room, nvar, length, name, errmes)) return;
        // Names of any other width are refused in this form.
        if (length != kVariableNameLength) return fault::fail(name, "E-NCRead/LLVC problem", errmes, fault::internal);
        if (!mrec::getInts(unit, "VNCP", components, room, count, name, errmes)) return;
    }
    // Names and counts must be equally many. With no variables maxComponents stays 0, and the
    // return protects the read of components(1) below.
    if (!harec::agrees(count, nvar, "E 3 110", name, errmes) || nvar == 0) return;
    maxComponents = components(1);
    for (int32_t i = 2; i <= nvar; ++i) maxComponents = std::max(maxComponents, components(i));
}

// Copies only the first n pointers and nlist entries, so the destinations must have at least that
// room; anything beyond is left untouched.
void eqptr(int32_t n, VecView<int32_t> pointers, int32_t nlist, VecView<int32_t> list, VecView<int32_t> pointersCopy,
           int32_t& nlistCopy, VecView<int32_t> listCopy)
{
    for (int32_t i = 1; i <= n; ++i) pointersCopy(i) = pointers(i);
    for (int32_t k = 1; k <= nlist; ++k) listCopy(k) = list(k);
    nlistCopy = nlist;
}

// Lists the components of the first set in variable order, flagging those also in the second,
// which is expected to lie within the first. For one variable with 4 components, list1 1, 2, 4 and
// list2 2, work becomes -1, 1, 0, -1, flags becomes 0, 1, 0, nmarked is 3 and nflagged is 1.
void sbset(int32_t nvar, VecView<int32_t> components, VecView<int32_t> pointers1, VecView<int32_t> list1,
           VecView<int32_t> pointers2, VecView<int32_t> list2, int32_t dimFlags, int32_t maxComponents,
           VecView<int32_t> flags, int32_t& nmarked, int32_t& nflagged, VecView<int32_t> work, Status& errmes)
{
    constexpr TextView name("SBSET");
    nmarked = 0;
    nflagged = 0;
    int32_t at1 = 0;  // running positions in the two lists
    int32_t at2 = 0;
    // Marks the components of one variable that a set holds; `at` advances over its list entries.
    const auto mark = [&](int32_t vncp, int32_t pointer, VecView<int32_t> list, int32_t& at, int32_t value) {
        // A wholly included variable has no list entries, so the position must not move.
        if (pointer == vncp) {
            for (int32_t c = 1; c <= vncp; ++c) work(c) = value;
        } else if (pointer > 0) {
            // Entries are component numbers within the variable and index work directly, so they
            // must lie in 1 to vncp, as rptrd checks.
            for (int32_t k = 1; k <= pointer; ++k) work(list(at + k)) = value;
            at += pointer;
        }
    };
    for (int32_t i = 1; i <= nvar; ++i) {
        const int32_t vncp = components(i);
        const int32_t p1 = pointers1(i);
        const int32_t p2 = pointers2(i);
        if (p1 == 0) {
            // The variable is skipped, but its entries in the second list must still be passed
            // over, or later variables would read the wrong ones.
            if (takesListEntries(p2, vncp)) at2 += p2;
            continue;
        }
        // Keeps the writes below within the maxComponents elements that work is expected to have.
        if (!harec::holds({{vncp, maxComponents, "E 1 110"}}, name, fault::plain, errmes)) return;
        // work is reused for each variable, so marks from the previous one must go.
        for (int32_t c = 1; c <= vncp; ++c) work(c) = 0;
        mark(vncp, p1, list1, at1, -1);
        // Has to follow the first set's marking: 1 overwrites -1 where both sets hold a component.
        mark(vncp, p2, list2, at2, 1);
        for (int32_t c = 1; c <= vncp; ++c) {
            if (work(c) == 0) continue;
            ++nmarked;
            // Tested before the store into flags; on refusal nmarked is dimFlags + 1.
            if (!harec::holds({{nmarked, dimFlags, "E 1 120"}}, name, fault::plain, errmes)) return;
            flags(nmarked) = work(c) == 1 ? 1 : 0;
            if (work(c) == 1) ++nflagged;
        }
    }
}
