// The results part of the Solution file (yqcmst): the subtotal-like columns (the subtotals,
// then the separate multi-step solutions the option "SSL" asks for) in groups gggC, gggL,
// gggS after "NS1A" and "STLS", then "PCUM" and the cumulative solution "CUMS", then the
// column descriptions "STDS" and list lengths "STNL"; or the same columns as "4b" records.
// Only the cumulatively-retained components (list "CMND" of the CND Work file) are written.
// Reads the model tables handed to it (NUMVC, vcstat, NUMBVC, bvcncp, NUMCVC, shcomp, shlst,
// mstsol, TBCOL), the CND Work file named in the run it is handed, the subtotal work
// file and the end-of-simulation subtotals work file.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/platform.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "results/results.h"
#include "results/taggedrecords.h"
#include "tables/memory.h"
#include "tables/tablerecords.h"

namespace {

// Turns the solution columns of a simulation into Solution file records, cut down to the flagged
// components. yqcmst works out the number of columns, retainedFlags builds one flag per component
// from the CND Work file, and Writer then fetches a column at a time into one full-length vector,
// packs the flagged values and writes them. The subtotals come first, read forward from two work
// files in step, and the multi-step solutions follow. The same flags are applied last to the
// cumulative solution, so a position in it means the same component as in a column.
constexpr TextView kName = "YQCMST";

// One column of the results part: its description, its counts per condensed-or-backsolved
// variable and its component list.
struct Column {
    // Has the same width that tail passes to putcv for the STDS strings; the two must change
    // together.
    FText<77> description;
    // Holds one entry per condensed or backsolved variable, a length groupHa and column4b rely on
    // when they lay the counts out with NUMBVC rows.
    std::vector<int32_t> counts;
    // May be empty; the writers then pad a copy to one element but still declare the true length.
    std::vector<int32_t> list;
};

// Spreads counts per condensed variable to the condensed-and-backsolved layout.
std::vector<int32_t> spreadCounts(const Zvinc1Description& variables, VecView<int32_t> condensedCounts)
{
    std::vector<int32_t> out;
    // Moves on only at a variable of status 'c', so condensedCounts must follow the order of those
    // variables. A 'b' variable gets 0 and one of another status gets no entry: statuses c, x, b,
    // c with counts 5 and 7 give 5, 0, 7.
    int32_t c = 0;
    for (int32_t v = 1; v <= variables.NUMVC; ++v) {
        const char status = variables.vcstat(v)[0];
        if (status == 'c') out.push_back(condensedCounts(++c));
        else if (status == 'b') out.push_back(0);
    }
    return out;
}

// The cumulatively-retained flags from the CND Work file; NCUM their number.
bool retainedFlags(const ModelDescription& model, const PassTables& pass, const CumulativeRun& run,
                   std::vector<int32_t>& flags, std::vector<int32_t>& pcum, int32_t& NCUM, Status& errmes)
{
    const int32_t NUMBVC = model.zvinc1.NUMBVC;
    const Vec<int32_t>& bvcncp = pass.layout.zvinc1.bvcncp;
    int32_t unit = 0;
    FText<6> description("CNDWKU");
    zkuni2("new", unit, description, errmes);
    if (failed(kName, errmes)) return false;
    int32_t ok = 0;
    opflpn(unit, run.cndWorkFile, "old", "unformatted", ok, errmes);
    if (failed(kName, errmes)) return false;
    if (ok == 0) return fault::refused(kName, "E-Unable to open CND Work file", errmes, fault::plain);
    // At least one element, so that the views made below have storage when TBCOL is 0.
    const int32_t total = std::max(pass.simulation.TBCOL, 1);
    std::vector<int32_t> counts(static_cast<std::size_t>(std::max(NUMBVC, 1))), list(static_cast<std::size_t>(total));
    int32_t nlist = 0;
    FText<2> writeType("ha");
    rptrd(unit, "CMND", true, writeType, NUMBVC, bvcncp, vecView(counts.data(), NUMBVC), nlist, total,
          vecView(list.data(), total), errmes);
    // The file is closed and its unit given back before the read's outcome is looked at, so a
    // failed read does not leave them held. The separate status keeps a closing problem from
    // replacing the read's error in errmes.
    Status closing;
    clseq(unit, "keep", closing);
    zkuni2("end", unit, description, closing);
    if (failed(kName, errmes)) return false;
    // The counts in CMND must add up to the total the run was handed. A mismatch stops the work
    // here, before anything goes to the Solution file.
    int32_t retained = 0;
    for (int32_t v = 0; v < NUMBVC; ++v) retained += counts[static_cast<std::size_t>(v)];
    if (retained != run.cumulativeTotal) return fault::refused(kName, "E-TCNLST problem", errmes, fault::internal);
    flags.assign(static_cast<std::size_t>(total), 0);
    std::vector<int32_t> none(1), work(static_cast<std::size_t>(total));
    int32_t nmarked = 0;
    // Fills flags from the counts and the list and sets NCUM; retainedValues later insists that
    // the number of ones in flags equals NCUM.
    sbset(NUMBVC, bvcncp, bvcncp, vecView(none.data(), 1), vecView(counts.data(), NUMBVC), vecView(list.data(), total),
          total, total, vecView(flags.data(), total), nmarked, NCUM, vecView(work.data(), total), errmes);
    if (failed(kName, errmes)) return false;
    pcum.clear();
    // Positions count from 1 within the packed values, and a variable that retains nothing gets 0
    // instead of a position. Counts 3, 0, 2 give 1, 0, 4.
    int32_t position = 1;
    for (int32_t v = 0; v < NUMBVC; ++v) {
        const int32_t n = counts[static_cast<std::size_t>(v)];
        pcum.push_back(n > 0 ? position : 0);
        position += n;
    }
    return true;
}

// The flagged values of a column vector, in component order.
bool retainedValues(const std::vector<float>& vector, const std::vector<int32_t>& flags, int32_t NCUM, float* out,
                    Status& errmes)
{
    // Packs towards the front of out, which must have room for every flagged value, as the test
    // against NCUM comes only after the copying. Flags 1, 0, 1 over values 2.5, 4, 6 give 2.5, 6.
    int32_t copied = 0;
    for (std::size_t i = 0; i < flags.size() && i < vector.size(); ++i)
        if (flags[i] == 1) out[copied++] = vector[i];
    tsteqi(copied, NCUM, "E 1 110", errmes);
    return !failed(kName, errmes);
}

// Holds references to the model, pass, run and flags, which must therefore outlive it. writeAll is
// the entry point; a second call on the same object would add to descriptions_ and listLengths_
// instead of starting them again.
class Writer {
public:
    Writer(const ModelDescription& model, PassTables& pass, const CumulativeRun& run, int32_t NCUM,
           const std::vector<int32_t>& flags)
        : model_(model), pass_(pass), run_(run), NCUM_(NCUM), flags_(flags)
    {
        fourB_ = sameText(run.writeType, "4b");
    }

    // Column k's vector (all condensed and backsolved components) and description.
    bool subtotalColumn(int32_t k, std::vector<float>& vector, Column& column, Status& errmes)
    {
        // Calls must come for k = 1, 2, 3 and so on without a gap, since the number read here is
        // simply the next one in the file and has to equal k. This file supplies the values; the
        // subtotal file supplies the description, counts and list.
        int32_t number = 0;
        if (!tagged::readInt(run_.endSubtotals.unit, number, kName, errmes)) return false;
        if (number != k) return fault::refused(kName, "E-Unexepcted SubtNoRead (ENSUN)", errmes, fault::internal);
        int32_t total = 0;
        FText<6> buffer;
        FText<4> tag;
        r1r1bd(run_.endSubtotals.unit, static_cast<int32_t>(vector.size()), "MBNCOL", vecView(vector.data(), static_cast<int64_t>(vector.size())), 1,
               total, "    ", tag, errmes);
        if (failed(kName, errmes)) return false;
        // The vector is reused from column to column, so a smaller total would leave the previous
        // column's values at its end.
        if (total != pass_.simulation.TBCOL) return fault::refused(kName, "E-TBCOL problem after R1R1BD", errmes, fault::internal);
        if (run_.subtotals.open == 0) return fault::refused(kName, "E - Subtotal unit not open", errmes, fault::internal);
        // The end-of-simulation file was rewound in yqcmst; this one is rewound at the first
        // column, after which both advance by one subtotal per call.
        if (k == 1) {
            zkrew(run_.subtotals.unit, errmes);
            if (failed(kName, errmes)) return false;
        }
        // One bound serves both buffers, so it takes the larger of the two totals. With TBCOL 500
        // and NUMCVC 20 both get 501 elements.
        const int32_t capacity = std::max(pass_.simulation.TBCOL, model_.zvinc1.NUMCVC) + 1;
        std::vector<int32_t> counts(static_cast<std::size_t>(capacity)), list(static_cast<std::size_t>(capacity));
        int32_t ncounts = 0, nlist = 0, nread = 0;
        rdsbrc(run_.subtotals.unit, number, column.description, ncounts, vecView(counts.data(), capacity), nlist, nread,
               vecView(list.data(), capacity), errmes);
        if (failed(kName, errmes)) return false;
        // The number is tested again because the two files must stand at the same subtotal. Each
        // later test runs only if the one before passed, which keeps the first error in errmes.
        tsteqi(number, k, "E 2 450", errmes);
        if (!errmes.failed()) tsteqi(ncounts, model_.zvinc1.NUMCVC, "E 2 460", errmes);
        if (!errmes.failed()) tsteqi(nread, nlist, "E 2 470", errmes);
        if (failed(kName, errmes)) return false;
        column.counts = spreadCounts(model_.zvinc1, vecView(counts.data(), ncounts));
        column.list.assign(list.begin(), list.begin() + nlist);
        return true;
    }

    // Takes a solution number, not a column number. These columns share the counts and list of
    // shcomp and shlst; what differs is the values and the step count in the description.
    bool solutionColumn(int32_t s, std::vector<float>& vector, Column& column, Status& errmes)
    {
        const int32_t n = pass_.simulation.TBCOL;
        if (run_.mstsolShared) {
            zvinc5::readpartmstsol(pass_.sharing, pass_.simulation, 1, s,
                                   static_cast<int32_t>(vector.size()),
                                   vecView(vector.data(), static_cast<int64_t>(vector.size())), run_.nsol, errmes);
            if (failed(kName, errmes)) return false;
        } else {
            const Array<float, 3>& mstsol = pass_.simulation.mstsol;
            for (int32_t i = 1; i <= n; ++i) vector[static_cast<std::size_t>(i - 1)] = mstsol(i, 1, s);
        }
        column.description = "Results from the " + std::to_string(run_.steps(s)) + "-step solution";
        column.counts = spreadCounts(model_.zvinc1, pass_.closure.shcomp);
        const Vec<int32_t>& shlst = pass_.closure.shlst;
        column.list.assign(shlst.data(), shlst.data() + shockedListLength(model_.zvinc1, pass_));
        return true;
    }

    // Gathers columns until a group is full, writes the group and starts the next. The cumulative
    // solution comes after the loop because it reuses the loop's vector. An early return leaves
    // the error in errmes and whatever was already written in the Solution file.
    void writeAll(int32_t ncol, const std::vector<int32_t>& pcum, Status& errmes)
    {
        // Picks the smallest group size that needs no more than 999 groups, the most a three-digit
        // code can number. 999 columns give size 1, and 1000 give size 2 and so 500 groups.
        int32_t size = ncol == 0 ? 1 : (ncol - 1) / 999 + 1;
        // With this switch 5 columns go out as groups of 2, 2 and 1.
        if (run_.debug172 && size == 1) size = 2;
        std::vector<float> vector(static_cast<std::size_t>(std::max(pass_.simulation.TBCOL, 1)));
        std::vector<Column> group;
        std::vector<float> results;
        int32_t first = 1;
        for (int32_t k = 1; k <= ncol; ++k) {
            Column column;
            const bool ok = k <= run_.nsubto ? subtotalColumn(k, vector, column, errmes)
                                             : solutionColumn(solutionOf(k), vector, column, errmes);
            if (!ok) return;
            // Each column's NCUM_ values are added behind those of the group's earlier columns, so
            // results becomes a matrix of NCUM_ rows stored column after column.
            results.resize(results.size() + static_cast<std::size_t>(NCUM_));
            if (!retainedValues(vector, flags_, NCUM_, results.data() + results.size() - NCUM_, errmes)) return;
            // Both notes for tail are taken before the column is moved into the group and loses
            // its contents.
            descriptions_.push_back(column.description);
            listLengths_.push_back(static_cast<int32_t>(column.list.size()));
            group.push_back(std::move(column));
            const bool closes = static_cast<int32_t>(group.size()) == size || k == ncol;
            // Here a column is written as soon as it is read, so the group size plays no part.
            // Without the clearing, results would carry earlier columns into the next record.
            if (fourB_) {
                if (k == 1 && !heading4b(ncol, errmes)) return;
                if (!column4b(k, group.back(), results, errmes)) return;
                group.clear();
                results.clear();
            } else if (closes) {
                // Only the first group starts at column 1, so the heading is written once, ahead
                // of it. With size 2 the groups start at columns 1, 3, 5, and the formula below
                // numbers them 1, 2, 3.
                if (first == 1 && !headingHa(size, ncol, errmes)) return;
                if (!groupHa((first - 1) / size + 1, first, k, group, results, errmes)) return;
                group.clear();
                results.clear();
                first = k + 1;
            }
            zkto1("\\n Subtotal %i written to Solution file.", " ", k, errmes);
            if (failed(kName, errmes)) return;
        }
        const int64_t n = std::min<int64_t>(run_.endsol.size(), static_cast<int64_t>(vector.size()));
        for (int64_t i = 1; i <= n; ++i) vector[static_cast<std::size_t>(i - 1)] = run_.endsol(i);
        std::vector<float> cumulative(static_cast<std::size_t>(std::max(NCUM_, 1)));
        if (!retainedValues(vector, flags_, NCUM_, cumulative.data(), errmes)) return;
        if (fourB_) {
            if (!cumulative4b(cumulative, errmes)) return;
        } else {
            // With no columns the loop never ran, so the heading is still due, with a column count
            // of 0.
            if (ncol == 0 && !headingHa(size, ncol, errmes)) return;
            std::vector<int32_t> p = pcum;
            const int32_t nb = model_.zvinc1.NUMBVC;
            putiv(run_.unit, "PCUM", vecView(p.data(), static_cast<int64_t>(p.size())), nb, 1, nb, 1,
                  "Start pos of results for vars [header VARS] in cum've or subtot sols", errmes);
            if (!errmes.failed())
                putrv(run_.unit, "CUMS", vecView(cumulative.data(), static_cast<int64_t>(cumulative.size())),
                      static_cast<int32_t>(cumulative.size()), 1, NCUM_, 1,
                      "Cumulative solution (cum-retained endogenous components only)", errmes);
            if (failed(kName, errmes)) return;
        }
        zkto("\\n (Final solution written to Solution file.)", errmes);
        if (failed(kName, errmes)) return;
        // The "4b" form has already written each description and list length beside its column.
        if (!fourB_ && ncol > 0) tail(ncol, errmes);
    }

private:
    // The multi-step solution of subtotal-like column k beyond the subtotals.
    int32_t solutionOf(int32_t k) const { return run_.ssl == 'l' ? run_.nsol : k - run_.nsubto; }

    static std::string groupText(int32_t first, int32_t last)
    {
        if (first == last) return "for subtotal number " + std::to_string(first);
        return "for subtotal numbers " + std::to_string(first) + " to " + std::to_string(last);
    }

    bool headingHa(int32_t size, int32_t ncol, Status& errmes)
    {
        // The group size and the column count together give the length of the last group: 5
        // columns in groups of 2 leave 1.
        std::vector<int32_t> s{size}, stls{ncol, NCUM_};
        putiv(run_.unit, "NS1A", vecView(s.data(), 1), 1, 1, 1, 1,
              "Number of subtotals in all dddS arrays (may be fewer in the last one)", errmes);
        if (!errmes.failed())
            putiv(run_.unit, "STLS", vecView(stls.data(), 2), 2, 1, 2, 1,
                  "Number of subtotals and total number of cum-retained endog components", errmes);
        return !failed(kName, errmes);
    }

    bool groupHa(int32_t g, int32_t first, int32_t last, const std::vector<Column>& group, std::vector<float>& results,
                 Status& errmes)
    {
        char code[16];
        // Three digits and a letter fill a four-character header: group 12 gives 012C, 012L and
        // 012S.
        std::snprintf(code, sizeof code, "%03d", g);
        const std::string text = groupText(first, last);
        const int32_t n = static_cast<int32_t>(group.size());
        const int32_t nb = model_.zvinc1.NUMBVC;
        std::vector<int32_t> counts, list;
        // The counts form a matrix of nb rows, so each column must bring exactly nb of them. The
        // lists differ in length and are joined into one long column.
        for (const Column& c : group) {
            counts.insert(counts.end(), c.counts.begin(), c.counts.end());
            list.insert(list.end(), c.list.begin(), c.list.end());
        }
        const int32_t nlist = static_cast<int32_t>(list.size());
        // Empty vectors are padded to one element to give the views storage; nlist and NCUM_ still
        // declare the true extents.
        counts.resize(std::max<std::size_t>(counts.size(), 1));
        list.resize(std::max<std::size_t>(list.size(), 1));
        results.resize(std::max<std::size_t>(results.size(), 1));
        // The suffix added below is 32 characters long. For columns 101 to 102 the text is 39 + 32
        // = 71 characters, so the cut to 70 takes its last one.
        const std::string results62 = ("Results " + text).substr(0, 62);
        putiv(run_.unit, std::string(code) + "C", vecView(counts.data(), static_cast<int64_t>(counts.size())),
              static_cast<int32_t>(counts.size()), 1, nb, n, ("COMP arrays " + text).substr(0, 70), errmes);
        if (!errmes.failed())
            putiv(run_.unit, std::string(code) + "L", vecView(list.data(), static_cast<int64_t>(list.size())),
                  static_cast<int32_t>(list.size()), 1, nlist, 1, ("LIST arrays " + text).substr(0, 70), errmes);
        if (!errmes.failed())
            putrv(run_.unit, std::string(code) + "S", vecView(results.data(), static_cast<int64_t>(results.size())),
                  static_cast<int32_t>(results.size()), 1, NCUM_, n,
                  (results62 + " (cum-retained endog comps only)").substr(0, 70), errmes);
        return !failed(kName, errmes);
    }

    void tail(int32_t ncol, Status& errmes)
    {
        TextArray texts(77, ncol);
        for (int32_t k = 1; k <= ncol; ++k) texts(k) = descriptions_[static_cast<std::size_t>(k - 1)];
        putcv(run_.unit, "STDS", texts, ncol, 1, ncol, 77, "Subtotal Descriptions", errmes);
        // With a single column the list length is already the length of its L array, so STNL is
        // left out.
        if (!errmes.failed() && ncol > 1)
            putiv(run_.unit, "STNL", vecView(listLengths_.data(), ncol), ncol, 1, ncol, 1,
                  "Number in LIST arrays for all subtotals", errmes);
        failed(kName, errmes);
    }

    bool heading4b(int32_t ncol, Status& errmes)
    {
        return tagged::writeWord(run_.unit, "STLS", kName, errmes) && tagged::writeInts(run_.unit, {ncol}, kName, errmes) &&
               tagged::writeInts(run_.unit, {NCUM_}, kName, errmes);
    }

    bool column4b(int32_t k, const Column& c, std::vector<float>& results, Status& errmes)
    {
        // The pair 0 and k stands ahead of a column; cumulative4b writes 0 and 0 in the matching
        // place.
        if (!tagged::writeInts(run_.unit, {0, k}, kName, errmes) || !tagged::writeText(run_.unit, c.description, kName, errmes))
            return false;
        // Padding is done on copies because c is const, and the real list length is still taken
        // from c.
        std::vector<int32_t> counts = c.counts, list = c.list;
        counts.resize(std::max<std::size_t>(counts.size(), 1));
        list.resize(std::max<std::size_t>(list.size(), 1));
        results.resize(std::max<std::size_t>(results.size(), 1));
        wr1i1b(run_.unit, static_cast<int32_t>(counts.size()), vecView(counts.data(), static_cast<int64_t>(counts.size())), 1,
               model_.zvinc1.NUMBVC, limit(), "    ", errmes);
        if (!errmes.failed())
            wr1i1b(run_.unit, static_cast<int32_t>(list.size()), vecView(list.data(), static_cast<int64_t>(list.size())), 1,
                   static_cast<int32_t>(c.list.size()), limit(), "    ", errmes);
        if (!errmes.failed())
            wr1r1b(run_.unit, static_cast<int32_t>(results.size()), vecView(results.data(), static_cast<int64_t>(results.size())), 1,
                   NCUM_, limit(), "    ", errmes);
        return !failed(kName, errmes);
    }

    // Needs no padding of its own, because writeAll makes values at least one element long; NCUM_
    // is the length declared.
    bool cumulative4b(std::vector<float>& values, Status& errmes)
    {
        if (!tagged::writeWord(run_.unit, "CUMS", kName, errmes) || !tagged::writeInts(run_.unit, {NCUM_}, kName, errmes) ||
            !tagged::writeInts(run_.unit, {0, 0}, kName, errmes))
            return false;
        wr1r1b(run_.unit, static_cast<int32_t>(values.size()), vecView(values.data(), static_cast<int64_t>(values.size())), 1,
               NCUM_, limit(), "    ", errmes);
        return !failed(kName, errmes);
    }

    int32_t limit() const { return run_.MMRLR; }

    const ModelDescription& model_;
    PassTables& pass_;
    const CumulativeRun& run_;
    int32_t NCUM_;
    const std::vector<int32_t>& flags_;
    bool fourB_ = false;
    // Filled in column order, so entry k - 1 belongs to column k, as tail assumes.
    std::vector<FText<77>> descriptions_;
    std::vector<int32_t> listLengths_;
};

}  // namespace

void yqcmst(const ModelDescription& model, PassTables& pass, const CumulativeRun& run, int32_t& NCUM, Status& errmes)
{
    // With 2 subtotals and 3 solutions, 'a' gives 5 columns, of which columns 3 to 5 are solutions
    // 1 to 3. 'l' gives 3 columns, the third being solution 3, and 'n' gives 2.
    int32_t ncol = run.nsubto;
    if (run.ssl == 'a') ncol += run.nsol;
    else if (run.ssl == 'l') ncol += 1;
    else if (run.ssl != 'n')
        return fault::fail(kName, FText<70>(std::string("E-Unexpected SSL: ") + run.ssl), errmes, fault::internal);
    // subtotalColumn only reads forward, so the rewinding has to happen before the Writer starts.
    // Without subtotals the file need not be open and is left alone.
    if (run.nsubto > 0) {
        if (run.endSubtotals.open == 0) return fault::fail(kName, "E-Expect ENSOP to be true", errmes, fault::internal);
        zkrew(run.endSubtotals.unit, errmes);
        if (failed(kName, errmes)) return;
    }
    std::vector<int32_t> flags, pcum;
    // Must come before the Writer, which takes NCUM and a reference to flags. NCUM is handed back
    // to the caller as well.
    if (!retainedFlags(model, pass, run, flags, pcum, NCUM, errmes)) return;
    Writer writer(model, pass, run, NCUM, flags);
    writer.writeAll(ncol, pcum, errmes);
}
