// `wrlsl4`: the levels results of a simulation on the Solution file. In "ha" form the
// arrays LV61 (a marker), LVOK, LEVB and LEVA; in "4b" form sections of blocked records,
// with the component vector LINS and the STLV section of the condensed components'
// levels, their changes included, which takes the condensed-component list from the CND
// Work file it is handed (`cndwk`).
#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/openfile.h"
#include "foundation/platform.h"
#include "core/recordbytes.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "foundation/utilities.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "harray/wtype.h"

namespace {

constexpr TextView kName = "WRLSL4";
// Stands in the output for a component of a variable marked 'n', which has no levels results.
// Writing a number there keeps the list of values as long as the list of flagged components.
constexpr float kNoLevel = 1.0E10f;

// Reports a failed write completely, with the I/O status and the trace, so callers just return on
// false and add no report of their own.
bool writeRecord(int32_t unit, const RecordWriter& record, Status& errmes)
{
    const int iostat = unitio::writeRecord(unit, record.data().data(), record.size());
    if (iostat == unitio::kOk) return true;
    zkwerr(unit, iostat, errmes);
    zkpger(0);
    peretm(kName, errmes);
    return false;
}

// A "4b" section begins with its header alone.
bool headerRecord(int32_t unit, TextView header, Status& errmes)
{
    RecordWriter r;
    r.chars(header);
    return writeRecord(unit, r, errmes);
}

// The component data and the levels data run on different counts. `components` holds NC values
// covering every variable, while `pre` and `post` hold NL values covering the variables marked 'y'
// in VCLVC1. An index into one is therefore not an index into the other.
struct LevelsInput {
    int32_t NUMBVC;
    TextView VCLVC1;
    int32_t NC;
    VecView<float> components;
    int32_t NL;
    VecView<float> pre;
    VecView<float> post;
    VecView<int32_t> perVariable;
    int32_t condensed;
    int32_t flagListSize;  // room the caller gives the component flags
    TextView cndWorkFile;  // the CND Work file's name
};

// The condensed-component counts and list from the CND Work file; false after a failure.
bool readCondensedList(const LevelsInput& in, std::vector<int32_t>& counts, std::vector<int32_t>& list,
                       int32_t& nlist, Status& errmes)
{
    int32_t unit = 0;
    FText<6> description = "CNDWKU";
    zkuni2("new", unit, description, errmes);
    if (failed(kName, errmes)) return false;
    int32_t ok = 0;
    opflpn(unit, in.cndWorkFile, "old", "unformatted", ok, errmes);
    // A warning from the opening is dropped so that it does not travel on in `errmes`; an error
    // still ends the read on the next line, and `ok` tells whether the file was opened.
    if (errmes.warned()) errmes.clear();
    if (failed(kName, errmes)) return false;
    if (ok == 0) {
        // The unit number was taken before the open was tried, so it is given back before the
        // failure is reported.
        closeUnopenedFile(unit);
        zkunit("end", unit, errmes);
        fault::fail(kName, "E-Unable to open CND Work file", errmes, fault::plain);
        return false;
    }
    FText<2> writeType = "ha";
    // `counts` receives one number per variable and `list` the condensed components themselves,
    // `nlist` being its length. NC places are enough room, since the condensed components are a
    // subset of all components.
    rptrd(unit, "CMND", true, writeType, in.NUMBVC, in.perVariable, vecView(counts.data(), in.NUMBVC), nlist,
          std::max(in.NC, 1), vecView(list.data(), static_cast<int32_t>(list.size())), errmes);
    if (failed(kName, errmes)) return false;
    clseq(unit, "keep", errmes);
    if (!errmes.failed()) zkunit("end", unit, errmes);
    if (failed(kName, errmes)) return false;
    if (nlist == in.condensed) return true;
    // A list of another length than the caller's is a fault of the run: it stops.
    fault::fail(kName, "E-TCNLST problem", errmes, fault::internal);
    return false;
}

// The levels values of kind 1 (pre-simulation), 2 (post-simulation) or 3 (change) of the
// flagged components; false after a failed check.
bool levelsOfKind(const LevelsInput& in, int32_t kind, const std::vector<int32_t>& flags, int32_t NCC,
                  std::vector<float>& values, Status& errmes)
{
    // The caller hands in the same vector for each of the three kinds, so the values of the
    // previous kind must go first.
    values.clear();
    // Two offsets walk the variables together: `component` moves past every variable, `level` past
    // those marked 'y'. With 2, 3 and 2 components and marks y, n, y, the third variable starts
    // after component 5 but after level 2, and the ends are NC = 7 and NL = 4.
    int32_t component = 0;
    int32_t level = 0;
    for (int32_t v = 1; v <= in.NUMBVC; ++v) {
        const char mark = in.VCLVC1.at(v);
        const int32_t n = in.perVariable(v);
        // Tested before the inner loop, because `flags` is indexed up to component + n there and
        // has room for NC entries.
        if (component + n > in.NC) {
            fault::fail(kName, "E-Cmpwk3Skip problem", errmes, fault::internal);
            return false;
        }
        // The same guard for `pre` and `post`, needed just for variables that take up places in
        // them.
        if (mark == 'y' && level + n > in.NL) {
            fault::fail(kName, "E-LvalSkip problem", errmes, fault::internal);
            return false;
        }
        for (int32_t c = 1; c <= n; ++c) {
            if (flags[static_cast<std::size_t>(component + c - 1)] != 1) continue;
            if (mark == 'y') {
                const float pre = in.pre(level + c);
                const float post = in.post(level + c);
                // With 100 before and 103 after, the three kinds give 100, 103 and 3.
                values.push_back(kind == 1 ? pre : kind == 2 ? post : post - pre);
            } else if (mark == 'n') {
                // The filler is the same for all three kinds, so a change is not shown as 0 here.
                // A flagged component with a mark other than 'y' or 'n' adds nothing, and the
                // count test after the loop then fails.
                values.push_back(kNoLevel);
            }
        }
        // The offsets advance by the whole variable, whether or not its components were flagged.
        component += n;
        if (mark == 'y') level += n;
    }
    // The tests in the loop catch counts that run too far; these catch totals that fall short, and
    // a number of values that differs from the NCC already written to the file.
    if (static_cast<int32_t>(values.size()) != NCC) fault::fail(kName, "E-LevResXSkip problem", errmes, fault::internal);
    else if (component != in.NC) fault::fail(kName, "E-Cmpwk3Skip problem", errmes, fault::internal);
    else if (level != in.NL) fault::fail(kName, "E-LvalSkip problem", errmes, fault::internal);
    return !errmes.failed();
}

// The list is read and the flags are built and checked before the first STLV record goes out, so a
// failure in those steps leaves no partial section. The section is the header, the number of
// kinds, NCC, and then for each kind its number, description, counts, component list and values.
void writeStlv(int32_t unit, const LevelsInput& in, int32_t limitNumbers, Status& errmes)
{
    // At least one element is allocated in each vector, so that a zero count still gives `data()`
    // something to point to.
    std::vector<int32_t> counts(static_cast<std::size_t>(std::max(in.NUMBVC, 1)));
    std::vector<int32_t> list(static_cast<std::size_t>(std::max(in.NC, 1)));
    int32_t nlist = 0;
    if (!readCondensedList(in, counts, list, nlist, errmes)) return;
    int32_t NCC = 0;
    inttot(in.NUMBVC, in.NUMBVC, vecView(counts.data(), in.NUMBVC), NCC, errmes);
    if (failed(kName, errmes)) return;
    // Every component of every variable is in the first set; the second is the condensed one.
    std::vector<int32_t> flags(static_cast<std::size_t>(std::max(in.NC, 1)));
    std::vector<int32_t> work(static_cast<std::size_t>(std::max(in.NC, 1)));
    std::vector<int32_t> none(1);
    int32_t marked = 0;
    int32_t flagged = 0;
    int32_t largest = 1;
    for (int32_t v = 1; v <= in.NUMBVC; ++v) largest = std::max(largest, in.perVariable(v));
    sbset(in.NUMBVC, in.perVariable, in.perVariable, vecView(none.data(), 1), vecView(counts.data(), in.NUMBVC),
          vecView(list.data(), static_cast<int32_t>(list.size())), std::min(in.flagListSize, in.NC), largest,
          vecView(flags.data(), static_cast<int32_t>(flags.size())), marked, flagged,
          vecView(work.data(), static_cast<int32_t>(work.size())), errmes);
    if (failed(kName, errmes)) return;
    // `levelsOfKind` relies on this: the number of flags set must equal the sum of the condensed
    // counts, or its values would not match the component list beside them.
    if (marked != in.NC || flagged != NCC) return fault::fail(kName, "E-Check after SBSET failed", errmes, fault::internal);

    if (!headerRecord(unit, "STLV", errmes)) return;
    RecordWriter kinds;
    kinds.chars("    ").int32(3);
    RecordWriter total;
    total.chars("    ").int32(NCC);
    if (!writeRecord(unit, kinds, errmes) || !writeRecord(unit, total, errmes)) return;
    static constexpr TextView kDescriptions[] = {"Original (that is, pre-simulation) levels values",
                                                 "Final (that is, post-simulation) levels values",
                                                 "Changes in levels values"};
    std::vector<float> values;
    for (int32_t kind = 1; kind <= 3; ++kind) {
        RecordWriter number;
        number.chars("    ").int32(0).int32(kind);
        RecordWriter description;
        // The fixed length of 77 makes the description record equally long for each kind.
        description.chars("    ").chars(FText<77>(kDescriptions[kind - 1]));
        if (!writeRecord(unit, number, errmes) || !writeRecord(unit, description, errmes)) return;
        // The counts and the list are repeated unchanged for each kind, so that each block can be
        // read without the others.
        wr1i1b(unit, in.NUMBVC, vecView(counts.data(), in.NUMBVC), 1, in.NUMBVC, limitNumbers, "    ", errmes);
        if (!errmes.failed())
            wr1i1b(unit, static_cast<int32_t>(list.size()), vecView(list.data(), static_cast<int32_t>(list.size())), 1,
                   nlist, limitNumbers, "    ", errmes);
        if (failed(kName, errmes)) return;
        if (!levelsOfKind(in, kind, flags, NCC, values, errmes)) return;
        wr1r1b(unit, std::max(NCC, 1), vecView(values.data(), NCC), 1, NCC, limitNumbers, "    ", errmes);
        if (failed(kName, errmes)) return;
    }
}

// Tells whether the caller's letter asks for the array under this header. LV61 and STLV have no
// letter of their own and go out with 'A', which the writers test directly.
bool selects(char which, TextView header)
{
    if (which == 'A') return true;
    switch (which) {
    case 'v': return sameText(header, "LVOK");
    // LINS has a section in the "4b" form alone, so 'L' with "ha" writes no array.
    case 'L': return sameText(header, "LINS");
    case 'b': return sameText(header, "LEVB");
    case 'a': return sameText(header, "LEVA");
    default: return false;
    }
}

void writeHa(int32_t unit, char which, const LevelsInput& in, Status& errmes)
{
    if (which == 'A') {
        int32_t nothing = 0;
        // A 0 x 0 matrix still gets its header, its descriptor and one data record without values;
        // `nothing` merely gives the view an element to refer to.
        putim(unit, "LV61", ArrayView<int32_t, 2>(&nothing, {1, 1}), 1, 1, 0, 0,
              "No data here. Just a marker on the file.", errmes);
    }
    if (!errmes.failed() && selects(which, "LVOK"))
        putcv(unit, "LVOK", TextListView(in.VCLVC1.data(), 1, in.NUMBVC), in.NUMBVC, 1, in.NUMBVC, 1,
              "VCLVC1(NUMBVC) - which var [header VARS] have levels results available", errmes);
    if (!errmes.failed() && selects(which, "LEVB"))
        putrv(unit, "LEVB", in.pre, std::max(in.NL, 1), 1, in.NL, 1,
              "Pre-sim levels results for all levels variables (cond+backs, inc exog)", errmes);
    if (!errmes.failed() && selects(which, "LEVA"))
        putrv(unit, "LEVA", in.post, std::max(in.NL, 1), 1, in.NL, 1,
              "Post-sim levels results for all levels variables (cond+backs, inc exog", errmes);
    // Each step above is skipped once an error is set, so this single call adds the trace for
    // whichever failed.
    failed(kName, errmes);
}

void write4b(int32_t unit, char which, const LevelsInput& in, int32_t limitNumbers, int32_t limitChars,
             Status& errmes)
{
    if (which == 'A' && !headerRecord(unit, "LV61", errmes)) return;
    if (selects(which, "LVOK")) {
        if (!headerRecord(unit, "LVOK", errmes)) return;
        wr1c1b(unit, in.NUMBVC, TextListView(in.VCLVC1.data(), 1, in.NUMBVC), 1, in.NUMBVC, limitChars, "    ", errmes);
        if (failed(kName, errmes)) return;
    }
    struct Section {
        TextView header;
        VecView<float> values;
        int32_t count;
    };
    // The sections differ in header, values and count alone; LINS runs over NC components, the
    // other two over NL levels. The list order is the order on the file.
    for (const Section& s : {Section{"LINS", in.components, in.NC}, Section{"LEVB", in.pre, in.NL},
                             Section{"LEVA", in.post, in.NL}}) {
        if (!selects(which, s.header)) continue;
        if (!headerRecord(unit, s.header, errmes)) return;
        wr1r1b(unit, std::max(s.count, 1), s.values, 1, s.count, limitNumbers, "    ", errmes);
        if (failed(kName, errmes)) return;
    }
    if (which == 'A') writeStlv(unit, in, limitNumbers, errmes);
}

}  // namespace

// Everything that can be checked from the arguments is checked before the first record is written,
// and the record limits are fetched before it too.
void wrlsl4(int32_t unit, TextView writeType, char which, int32_t NUMBVC, TextView VCLVC1, int32_t componentSize,
            int32_t NC, VecView<float> components, int32_t levelsSize, int32_t NL, VecView<float> pre,
            VecView<float> post, VecView<int32_t> perVariable, int32_t condensed, int32_t flagListSize,
            const CndwkRecord& cndwk, Status& errmes)
{
    // A letter unknown to `selects` would match no array and end without output or error, so it is
    // refused here.
    if (which != 'A' && which != 'L' && which != 'b' && which != 'a' && which != 'v')
        return fault::fail(kName, TextView("E-Unexpected WhichToWrite:" + std::string(1, which)), errmes, fault::internal);
    const bool ha = sameText(writeType, "ha");
    // Without this test any other form would be written as "4b".
    if (!ha && !sameText(writeType, "4b"))
        return fault::fail(kName, TextView("E-Unexpected WriteType:" + writeType.str()), errmes, fault::internal);
    // The caller's counts must fit its arrays before any of them is indexed.
    const auto fits = [](int64_t n) { return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)); };
    // Each count is held against both the declared size and the real size of the view. `fits` caps
    // a real size at the largest 32-bit integer, so 3000000000 becomes 2147483647 instead of
    // wrapping to a negative number.
    tstlei(NUMBVC, std::min(VCLVC1.len(), fits(perVariable.size())), "E 1 110", errmes);
    if (!errmes.failed()) tstlei(NC, std::min(componentSize, fits(components.size())), "E 1 120", errmes);
    if (!errmes.failed())
        tstlei(NL, std::min({levelsSize, fits(pre.size()), fits(post.size())}), "E 1 130", errmes);
    if (errmes.failed()) return peretm(kName, errmes);
    int32_t limitNumbers = 0;
    int32_t limitChars = 0;
    // These limits serve the "4b" form; the "ha" writers fetch their own. A failure here stops
    // both forms.
    zkbnf1("mmrlr", limitNumbers, errmes);
    if (!errmes.failed()) zkbnf1("mmrlch", limitChars, errmes);
    if (failed(kName, errmes)) return;
    const LevelsInput in{NUMBVC, VCLVC1, NC, components, NL, pre, post, perVariable, condensed, flagListSize,
                         cndwk.name};
    try {
        if (ha) writeHa(unit, which, in, errmes);
        else write4b(unit, which, in, limitNumbers, limitChars, errmes);
    } catch (const std::bad_alloc&) {
        // Running out of memory, for instance in the vectors of `writeStlv`, is turned into an
        // ordinary error in `errmes`, so callers need not catch it. Records written before that
        // stay on the file.
        zkaerr(1, errmes);
        peretm(kName, errmes);
    }
}
