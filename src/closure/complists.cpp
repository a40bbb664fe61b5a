// Variable component lists and component marks (tbdfor, cmgvcl, cmgas, clcmpa, ssltc,
// ssctl, prcmp): the numbering of components (first argument fastest), the reading of a
// variable reference from a stored statement (a name with optional component numbers, or a
// name with an argument list), the component numbers of v(arg,...) through the set tables
// (zvinc5, zvinc3, zvinc6::ssmp), the two shapes of a choice (marks per component, pointer
// array and component list) and the compact listing of a component list.
#include <algorithm>
#include <string>
#include <vector>

#include "closure/closure.h"
#include "closure/closureinternal.h"
#include "command/cmdaccess.h"
#include "extra/extra.h"
#include "foundation/compnames.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/runflags.h"
#include "foundation/utilities.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

// Size of the fixed arrays in clcmpa; a longer argument list is turned away there before they are
// indexed.
constexpr int32_t kMostArguments7 = 7;
constexpr int32_t kMostDimensions = 10;
// Room for the chain of sets that tbsmis fills and clcma1 then reads; both must be given the same
// capacity.
constexpr int32_t kChainCapacity = 50;

// The variable named `name` among the names, then (when accepted) the levels names; 0 when unknown.
int32_t findVariable(TextView name, const VariableTable& vars, bool levelsAccepted, Status& errmes)
{
    bool found = false;
    int32_t v = 0;
    gicfd(name, vars.nvar, vars.names, 1, vars.nvar, found, v, errmes);
    // The levels names are tried only after the first search misses, and only if there is one for
    // each variable. Either name leads to the same number v, so callers index the other tables
    // without knowing which name was used.
    if (!found && !errmes.failed() && levelsAccepted && vars.levelsNames.count() >= vars.nvar)
        gicfd(name, vars.nvar, vars.levelsNames, 1, vars.nvar, found, v, errmes);
    return found ? v : 0;
}

// First entry of variable v's argument sets in the flat list.
int32_t firstArgument(const VariableTable& vars, int32_t v)
{
    // The sets of all variables stand one after another, so the start is 1 plus the argument
    // counts of the earlier variables. With counts 2, 0, 1 variable 3 starts at entry 3; a
    // variable without arguments has no entries of its own.
    int32_t first = 1;
    for (int32_t i = 1; i < v; ++i) first += vars.argCounts(i);
    return first;
}

// The positions in the variable's argument set R over which argument k ranges; false after
// a refusal (written) of an element or set that does not belong to R.
bool argumentRange(const ModelLayout& layout, const Zvinc6Record& subsetMaps, const ArgumentList& args, int32_t k,
                   int32_t R, TextView variable, std::vector<int32_t>& range, bool& refused, Status& errmes)
{
    range.clear();
    // The code tells the kind of argument: 0 is a single element, whose text is in elementNames, a
    // positive number is a set, and a negative one is an internal fault.
    const int32_t code = args.setCodes(k);
    if (code < 0) {
        fault::fail("CLCMPA", "E-Unexpected ARG value", errmes, fault::internal);
        return false;
    }
    if (code == 0) {
        const TextView element = args.elementNames(k);
        // The set's elements stand from its element address on.
        const int32_t start = layout.zvinc5.elad(R);
        // The position is counted within R, not within the element store: if R starts at entry 21,
        // a match at entry 23 gives position 3. A start of 0 or less, or entries beyond the end of
        // the store, end the search as "not an element".
        for (int32_t e = 1; start > 0 && e <= layout.zvinc5.ssz(R) && start + e - 1 <= layout.zvinc3.stel.count();
             ++e) {
            if (sameTextIgnoringCase(layout.zvinc3.stel(start + e - 1), element)) {
                range.push_back(e);
                return true;
            }
        }
        zktog("t", 0, "\\n Argument number %i of variable '%t' is '\"%t\"'.",
              "\\n  This is not an element of the required set '%t'.", "\\x", variable, element, layout.zvinc5.stnm(R),
              k, 0, 0.0f, 0.0f, errmes);
        // Marks a mistake in the input, with its message written but no error status set. The
        // caller tells it from a fault by testing errmes.
        refused = true;
        return false;
    }
    bool isSubset = false;
    int32_t length = 0;
    int32_t chain[kChainCapacity] = {};
    tbsmis(code, R, {{}, layout.zvinc5.NUMSS, layout.zvinc5.NUMSS,
                     layout.zvinc5.ssltsn, layout.zvinc5.ssbgsn}, isSubset,
           length, {kChainCapacity, "MSSDEC in CLCMPA", 0, vecView(chain, kChainCapacity)}, errmes);
    if (errmes.failed()) return false;
    if (!isSubset) {
        zktog("t", 0, "\\n Argument number %i of variable '%t' is '%t'.",
              "\\n  This is not a subset of the required set '%t'.", "\\x", variable, layout.zvinc5.stnm(code),
              layout.zvinc5.stnm(R), k, 0, 0.0f, 0.0f, errmes);
        refused = true;
        return false;
    }
    int32_t kind = code;
    int32_t starts = 0;
    int32_t unused = 0;
    // Each position in the given set is turned into the position of the same element in R. A set
    // whose elements stand second and fifth in R gives the range 2, 5. An empty set gives an empty
    // range and still returns true; the positions need not come out ascending.
    for (int32_t p = 1; p <= layout.zvinc5.ssz(code); ++p) {
        int32_t mapped = p;
        clcma1(p, 1, layout.zvinc5.ssmpst, layout.zvinc5.sttp, layout.zvinc5.NUMSS, layout.zvinc5.ssios, 1,
               vecView(&kind, 1), vecView(&unused, 1), static_cast<int32_t>(subsetMaps.ssmp.size()), subsetMaps.ssmp,
               vecView(&starts, 1), length, vecView(chain, kChainCapacity), mapped, errmes);
        if (errmes.failed()) return false;
        range.push_back(mapped);
    }
    return true;
}

// Whether `name` is a backsolved variable of the model.
bool isBacksolved(TextView name, const VariableTable& vars)
{
    for (int32_t i = 1; i <= vars.modelNames.count(); ++i)
        if (vars.modelStates(i)[0] == 'b' && sameTextIgnoringCase(vars.modelNames(i), name)) return true;
    return false;
}

// The user-error exit of the readers: refused in recovery mode, an error otherwise.
void userError(TextView routine, bool& success, Status& errmes)
{
    // In recovery mode the caller gets `success` false with no error status, so it must test
    // `success` as well as errmes. Outside recovery the same mistake ends in an error.
    success = false;
    bool recovery = false;
    zkrec(recovery, errmes);
    if (failed(routine, errmes)) return;
    if (recovery) return;
    fault::fail(routine, "E-Unexpected input in non-recovery mode", errmes, fault::plain);
}

}  // namespace

VariableTable condensedVariables(const ModelDescription& model, const ModelLayout& layout)
{
    VariableTable t;
    t.nvar = model.zvinc1.NUMCVC;
    t.names = layout.zvinc1.cvcnam;
    t.levelsNames = layout.zvinc1.cvclvn;
    t.components = layout.zvinc1.cvcncp;
    t.argCounts = layout.zvinc1.cvcnin;
    t.argSets = layout.zvinc1.cvcstn;
    // The smallest of the three counts keeps both slices inside their lists and of equal length,
    // since isBacksolved reads a name and its state under one index.
    const int32_t count = std::min({model.zvinc1.NUMVC, model.zvinc1.vcnam.count(), model.zvinc1.vcstat.count()});
    t.modelNames = TextListView(model.zvinc1.vcnam).slice(1, count);
    t.modelStates = TextListView(model.zvinc1.vcstat).slice(1, count);
    return t;
}

// Gives the component number for one position per argument, with the first argument running
// fastest: sizes 3 and 4 with positions 2 and 3 give 2 + (3 - 1) * 3 = 8. An `n` outside 0 to 10
// returns 0 with an error status, so test errmes before using the number.
int32_t tbdfor(int32_t n, VecView<int32_t> positions, VecView<int32_t> sizes, Status& errmes)
{
    if (n < 0 || n > kMostDimensions) {
        zkto1("\\n Not implemented for N = %i.", " ", n, errmes);
        if (!failed("TBDFOR", errmes)) fault::fail("TBDFOR", "E-NOT YET IMPLEMENTED", errmes, fault::plain);
        return 0;
    }
    const int32_t number = zkparg("f", kMostDimensions, n, sizes, positions, errmes);
    if (errmes.failed()) peret("TBDFOR");
    return number;
}

// Reads a variable name and then as many component numbers as follow it. Without numbers it
// returns mode 'a' and count 0; with them, mode 's' and the numbers in `list`. As an empty list in
// mode 's' is an error, count 0 without an error means the whole variable. `next` ends up just
// after the last word used, so the word that ended the list can be read again by the caller.
void cmgvcl(int32_t statement, int32_t start, int32_t& next, TextRef word, char& mode, const VariableTable& vars,
            bool levelsAccepted, int32_t capacity, TextView capacityName, VecView<int32_t> list, int32_t& count,
            bool& increasing, ZkcmRecord& cm, Status& errmes)
{
    constexpr TextView name("CMGVCL");
    count = 0;
    mode = 'a';
    increasing = true;
    cmgnwc(word, statement, start, next, 0, cm, errmes);
    if (failed(name, errmes)) return;
    const int32_t v = findVariable(word, vars, levelsAccepted, errmes);
    if (failed(name, errmes)) return;
    if (v == 0) {
        cmsep("sm", cm, statement, wordPosition(cm, statement, next, word), errmes);
        // A backsolved variable belongs to the model but not to the condensed names, so it gets
        // its own explanation before the general line; both cases end in the same status.
        if (!errmes.failed() && isBacksolved(TextView(word).trimmed(), vars)) {
            zkto2(" \\%\\% '%t' is a backsolved variable, worked out from the other results:",
                  "\\n it is always endogenous, and no statement can make it exogenous or shock it.", TextView(word).trimmed(),
                  " ", 0, 0, errmes);
        }
        if (!errmes.failed()) {
            zkto1(levelsAccepted ? TextView(" '%t' is not one of the variables (linear or levels).")
                                 : TextView(" '%t' is not one of the variables."),
                  word, 0, errmes);
        }
        if (failed(name, errmes)) return;
        return fault::fail(name, "E-Unknown variables", errmes, fault::plain);
    }
    // The list has no closing sign of its own, so the first word that is not a number has to end
    // it.
    ListEnd rule;
    rule.atNonInteger = true;
    NumberList result;
    // `from` and `after` read one word ahead of `next`, which moves only once the word has been
    // accepted as part of the list.
    for (int32_t from = next;;) {
        FText<512> following;
        int32_t after = 0;
        cmgnwc(following, statement, from, after, 0, cm, errmes);
        if (failed(name, errmes)) return;
        if (mode == 'a') {
            // No digit after the name: count is still 0 and `next` still stands just after the
            // name.
            if (following[0] < '0' || following[0] > '9') return;
            mode = 's';
            // The first word starts the list and later words continue it; `result` carries the
            // state between the calls and must not be reset in the loop.
            clcmp2("s", following.trimmed(), true, word, vars.components(v), {capacity, capacityName, list, 0}, rule,
                   result, errmes);
        } else {
            clcmp2("c", following.trimmed(), true, word, vars.components(v), {capacity, capacityName, list, 0}, rule,
                   result, errmes);
        }
        if (failed(name, errmes)) return;
        if (!result.ok) {
            // The list's own lines show the word; this says which statement holds it.
            cmsep("sm", cm, statement, wordPosition(cm, statement, after, following), errmes);
            if (failed(name, errmes)) return;
        }
        // Leaves before `next` is moved, so in "x 2 4 = ..." it stays just after the 4.
        if (!result.ok || result.ended) break;
        from = after;
        next = after;
    }
    count = result.count;
    increasing = result.ordered;
    if (!result.ok || count == 0) {
        return fault::fail(name, "E- can not find components.", errmes, fault::plain);
    }
}

// Reads an argument list that may be spread over several words of the statement, such as "x(a, b)"
// with blanks inside. clas starts with the text at the parenthesis and is then fed word by word,
// its state kept in `args`, until the list is closed.
void cmgas(int32_t statement, int32_t start, int32_t& next, int32_t nsets, TextListView setNames, int32_t limit,
           ArgumentList& args, ZkcmRecord& cm, Status& errmes)
{
    constexpr TextView name("CMGAS");
    FText<80> word;
    cmgnwc(word, statement, start, next, 0, cm, errmes);
    if (failed(name, errmes)) return;
    const int32_t open = static_cast<int32_t>(word.view().sv().find('('));
    // npos becomes -1 on both sides of the comparison. A missing parenthesis is an internal fault,
    // so the caller must already know that the word holds one.
    if (open == static_cast<int32_t>(std::string_view::npos)) return fault::fail(name, "E-no (", errmes, fault::internal);
    clas("s", word.view().from(open + 1), nsets, nsets, setNames, true, limit, args, false, errmes);
    // Only a syntax error stops the reading early. After an unknown name the words are still taken
    // up to the closing parenthesis, so the marker below then points at the last word read, not
    // necessarily at the bad name.
    while (!errmes.failed() && args.syntaxOk && !args.closed) {
        int32_t after = 0;
        cmgnwc(word, statement, next, after, 0, cm, errmes);
        if (errmes.failed()) break;
        next = after;
        clas("c", word, nsets, nsets, setNames, true, limit, args, false, errmes);
    }
    if (failed(name, errmes)) return;
    if (!args.syntaxOk || !args.namesOk) {
        // The list's own lines show the word; this says which statement holds it.
        cmsep("sm", cm, statement, wordPosition(cm, statement, next, word), errmes);
        if (failed(name, errmes)) return;
        return fault::fail(name, "E-Error reading set arguments", errmes, fault::plain);
    }
}

// Turns v(arg,...) into component numbers, written to `list` from offset + 1 on. Each argument
// first becomes a range of positions in the set the variable has there, and then all combinations
// are numbered. Mistakes in the input go through userError, so `success` can be false without an
// error status.
void clcmpa(TextView name, const ArgumentList& args, const VariableTable& vars, const ModelLayout& layout,
            const Zvinc6Record& subsetMaps, bool levelsAccepted, int32_t capacity, TextView capacityName,
            int32_t offset, VecView<int32_t> list, int32_t& count, bool& success, bool& increasing, Status& errmes)
{
    constexpr TextView routine("CLCMPA");
    success = false;
    increasing = true;
    count = 0;
    if (args.count > kMostArguments7) return fault::fail(routine, "E-XMMARG too small", errmes, fault::internal);
    const int32_t v = findVariable(name, vars, levelsAccepted, errmes);
    if (failed(routine, errmes)) return;
    if (v == 0) {
        zkto1("\\n Unknown variable '%t'.", name, 0, errmes);
        if (failed(routine, errmes)) return;
        return userError(routine, success, errmes);
    }
    const int32_t nargs = vars.argCounts(v);
    // Together with the limit tested above, equal counts keep nargs within the 7 entries of the
    // arrays below.
    if (args.count != nargs) {
        zkto2("\\n Expected %i arguments for variable '%t',", " but found %i.", name, " ", nargs, args.count, errmes);
        if (failed(routine, errmes)) return;
        return userError(routine, success, errmes);
    }
    const int32_t first = firstArgument(vars, v);
    std::vector<std::vector<int32_t>> ranges(static_cast<std::size_t>(std::max(nargs, 1)));
    int32_t sizes[kMostArguments7] = {1, 1, 1, 1, 1, 1, 1};
    for (int32_t k = 1; k <= nargs; ++k) {
        const int32_t R = vars.argSets(first + k - 1);
        // The numbering runs over the variable's whole argument set, so its full size is needed
        // here even when the argument picks only a few elements.
        sizes[k - 1] = layout.zvinc5.ssz(R);
        bool refused = false;
        if (!argumentRange(layout, subsetMaps, args, k, R, name, ranges[static_cast<std::size_t>(k - 1)], refused,
                           errmes)) {
            if (failed(routine, errmes)) return;
            return userError(routine, success, errmes);
        }
    }
    // Every combination, the first argument innermost.
    int32_t at[kMostArguments7] = {};
    int32_t positions[kMostArguments7] = {1, 1, 1, 1, 1, 1, 1};
    // A variable without arguments has exactly one component and takes one pass. If some range is
    // empty there are no combinations, and the result is count 0 with `success` true.
    for (bool more = nargs == 0 || std::none_of(ranges.begin(), ranges.begin() + nargs,
                                                 [](const std::vector<int32_t>& r) { return r.empty(); });
         more;) {
        for (int32_t k = 0; k < nargs; ++k) positions[k] = ranges[static_cast<std::size_t>(k)][static_cast<std::size_t>(at[k])];
        // With sizes 3 and 4 and ranges {2, 3} and {1, 4} the numbers come out as 2, 3, 11, 12.
        const int32_t number = zkparg("f", kMostArguments7, nargs, vecView(sizes, kMostArguments7),
                                      vecView(positions, kMostArguments7), errmes);
        if (failed(routine, errmes)) return;
        ++count;
        // The new entry is checked against the smaller of the stated capacity and the real list
        // size before it is written.
        incpar(offset + count, std::min<int32_t>(capacity, static_cast<int32_t>(list.size())), capacityName, errmes);
        if (failed(routine, errmes)) return;
        list(offset + count) = number;
        // Repeats count as not increasing too. Only entries of this call are compared, not those
        // before `offset`.
        if (count > 1 && number <= list(offset + count - 1)) increasing = false;
        more = false;
        // Counts like an odometer: the first index that can still advance ends the step, and those
        // before it return to 0. When all of them wrap, `more` stays false and the loop ends.
        for (int32_t k = 0; k < nargs; ++k) {
            if (++at[k] < static_cast<int32_t>(ranges[static_cast<std::size_t>(k)].size())) {
                more = true;
                break;
            }
            at[k] = 0;
        }
    }
    success = true;
}

void ssltc(char mark, char other, VecView<int32_t> pointers, VecView<int32_t> list, VecView<int32_t> components,
           int32_t total, int32_t nvar, int32_t declared, int32_t first, TextArray& marks, Status& errmes)
{
    ssltc2(false, mark, other, pointers, list, components, total, nvar, declared, first, marks, errmes);
    if (errmes.failed()) peret("SSLTC");
}

// Turns marks into the list shape. Each variable's marks fill a block of components(v) entries,
// starting at `first`. A variable marked throughout gets its full count and one without the mark
// gets 0, both with no list entries; only a partly marked variable has its component numbers
// written. For mark 'x', the blocks "xxx", "nn" and "nxnx" give counts 3, 0, 2 and the list 2, 4.
void ssctl(char mark, int32_t first, const TextArray& marks, int32_t nvar, VecView<int32_t> components,
           int32_t countOffset, VecView<int32_t> pointers, int32_t capacity, TextView capacityName,
           int32_t listOffset, VecView<int32_t> list, int32_t& written, Status& errmes)
{
    constexpr TextView name("SSCTL");
    written = 0;
    int64_t block = first;
    for (int32_t v = 1; v <= nvar; ++v) {
        const int32_t n = components(v);
        // Tested in 64 bits and before the casts to int below, so that a block outside `marks` is
        // never read.
        if (block < 1 || block + n - 1 > marks.count() || countOffset + v > pointers.size())
            return fault::fail(name, "E-Marks out of range", errmes, fault::internal);
        int32_t count = 0;
        bool same = true;
        for (int32_t c = 1; c <= n; ++c) same = same && marks(static_cast<int>(block + c - 1))[0] == marks(static_cast<int>(block))[0];
        if (same) {
            // The test on n comes first because a variable without components has no mark to look
            // at.
            count = n > 0 && marks(static_cast<int>(block))[0] == mark ? n : 0;
        } else {
            for (int32_t c = 1; c <= n; ++c) {
                if (marks(static_cast<int>(block + c - 1))[0] != mark) continue;
                ++count;
                ++written;
                incpar(listOffset + written, std::min<int32_t>(capacity, static_cast<int32_t>(list.size())),
                       capacityName, errmes);
                if (failed(name, errmes)) return;
                list(listOffset + written) = c;
            }
        }
        // `pointers` is input: it must already hold the counts, and a difference means marks and
        // pointers have gone out of step.
        if (count != pointers(countOffset + v)) return fault::fail(name, "E-Count mismatch", errmes, fault::internal);
        block += n;
    }
}

void prcmp(int32_t unit, VecView<int32_t> list, int32_t n, int32_t first, int32_t width, Status& errmes)
{
    constexpr TextView name("PRCMP");
    // The width is held between 2 and 200, and one column goes to the blank the output format puts
    // in front: width 80 leaves 79 characters, width 500 leaves 199.
    const int32_t lineLength = std::min(std::max(width, 2), 200) - 1;
    FText<200> line;
    for (int32_t done = 0; done < n;) {
        int32_t used = 0;
        int32_t written = 0;
        prcmpc(static_cast<int32_t>(list.size()), list, n - done, first - 1 + done, lineLength, line, used, written,
               errmes);
        if (failed(name, errmes)) return;
        // Without this stop `done` would not advance and the loop would never end.
        if (written == 0) {
            return fault::fail(name, "E-No room to write next part", errmes, fault::plain);
        }
        zktog("u", unit, " %t", "\\x", "\\x", line.view().sub(1, used), " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        if (failed(name, errmes)) return;
        done += written;
    }
}
