// End-point solutions: yqrext extrapolates every retained component of one result column,
// yqpext folds the column's end-point solution into the solution accumulated over the
// subintervals and has its accuracy summarised, and yqceps carries the accumulations from
// ENSUN to PNSUN between subintervals. Each work file holds one entry per column (the
// subtotals, then the cumulative column): a header record (four blanks, the subtotal
// number, on PNSUN also the subinterval) and the values as blocked records.
#include <algorithm>
#include <vector>

#include "foundation/arith.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/platform.h"
#include "core/recordbytes.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "foundation/utilities.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "simulation/accuracy.h"
#include "simulation/simulationinternal.h"

namespace {

// One constant serves the headers and the blocked value records, on writing and on reading, so the
// two sides cannot drift apart.
const FText<4> kBlankTag;

bool recordLimit(int32_t& limit, TextView routine, Status& errmes)
{
    zkbnf1("mmrlr", limit, errmes);
    return !passedOn(routine, errmes);
}

// Writes one entry: the header (with the subinterval on PNSUN) and the values.
bool writeEntry(int32_t unit, int32_t subtotal, const int32_t* subinterval, VecView<float> values, int32_t count,
                int32_t limit, TextView routine, Status& errmes)
{
    // The field order here must match readHeader. A null `subinterval` gives the shorter ENSUN
    // header, so each file has to be read back in the form it was written.
    RecordWriter header;
    header.chars(kBlankTag).int32(subtotal);
    if (subinterval) header.int32(*subinterval);
    const int iostat = unitio::writeRecord(unit, header.data().data(), header.size());
    if (iostat != unitio::kOk) {
        zkwerr(unit, iostat, errmes);
        peret(routine);
        return false;
    }
    // The size of `values` goes in as its declared length, but just elements 1 to `count` are
    // asked for; a work vector longer than the retained count is fine.
    wr1r1b(unit, static_cast<int32_t>(values.size()), values, 1, count, limit, kBlankTag, errmes);
    return !passedOn(routine, errmes);
}

// Reads one entry's header: the subtotal number and, on PNSUN, the subinterval.
bool readHeader(int32_t unit, int32_t& subtotal, int32_t* subinterval, TextView routine, Status& errmes)
{
    // The record is read whole and unpacked afterwards, so its layout can be judged separately
    // from the read itself.
    std::vector<unsigned char> bytes;
    const int iostat = unitio::readRecord(unit, bytes);
    if (iostat == unitio::kEndOfFile) {
        zkeofe(unit, errmes);
    } else if (iostat != unitio::kOk) {
        zkrerr(unit, iostat, errmes);
    } else {
        RecordReader r(bytes);
        FText<4> tag;
        r.chars(tag);
        subtotal = r.int32();
        if (subinterval) *subinterval = r.int32();
        // A record that was read but does not unpack completely is reported as a failed read.
        // `subtotal` may already have been overwritten by then, so callers use it after a true
        // return and not otherwise.
        if (r.complete()) return true;
        zkrerr(unit, unitio::kReadFailed, errmes);
    }
    peret(routine);
    return false;
}

// Reads one entry's values into `values`; false unless there are `expected` of them.
bool readValues(int32_t unit, VecView<float> values, int32_t expected, TextView mismatch, TextView routine,
                Status& errmes)
{
    FText<4> buffer;
    int32_t count = 0;
    r1r1bd(unit, static_cast<int32_t>(values.size()), "TBCOL", values, 1, count, kBlankTag, buffer, errmes);
    if (passedOn(routine, errmes)) return false;
    // The count found on the file is compared with the caller's, since a file written for a
    // different set of retained components would otherwise be combined position by position with
    // the wrong ones.
    if (count == expected) return true;
    fault::fail(routine, mismatch, errmes, fault::internal);
    return false;
}

// Column 1 holds the cumulative results and column s + 1 subtotal s, so column 3 is announced as
// Subtotal 2. With a single subtotal the heading does not tell the columns apart.
void extrapolationHeading(int32_t NSUBTO, int32_t column, Status& errmes)
{
    if (NSUBTO == 1) return zkto("\\n (Extrapolating.)", errmes);
    if (column == 1) return zkto("\\n (Extrapolating - Cumulative results.)", errmes);
    zkto1(" \\n (Extrapolating - Subtotal %i.)", " ", column - 1, errmes);
}

}  // namespace

// Walks the variable list in order, with one running position `i` indexing both the solutions and
// `extsol`, and leaves the extrapolation of each component to yqrex1. All shape checks come before
// the loop, which indexes without further tests.
void yqrext(const YqdebgRecord& yqdebg, const SummaryRun& run, int32_t declaredLength, int32_t retained,
            ArrayView<float, 3> mstsol, VecView<float> extsol, int32_t column, const ExtrapolationSettings& yqexst,
            const ListedVariables& list, Status& errmes)
{
    const int32_t NMSTSL = run.NMSTSL;
    extrapolationHeading(run.NSUBTO, column, errmes);
    if (passedOn("YQREXT", errmes)) return;
    // Arithmetic flags left by earlier work are dealt with before the loop, so that the check
    // after the first component does not blame it for them.
    zkaprw("before calling subroutine YQREXT", " ", errmes);
    if (passedOn("YQREXT", errmes)) return;
    int32_t total = 0;
    inttot(list.count, list.count, list.components, total, errmes);
    if (passedOn("YQREXT", errmes)) return;
    const int64_t room = std::min<int64_t>({declaredLength, mstsol.extent(1), extsol.size()});
    // The list must sum to exactly the retained count, not merely fit: `i` is derived from the
    // list, and a shorter or longer list would pair names with the wrong values.
    if (total != retained || retained > room) return fault::fail("YQREXT", "E-TOTCOL,BVCNCP problem", errmes, fault::internal);
    if (NMSTSL != 2 && NMSTSL != 3) return fault::fail("YQREXT", "E-not implemented", errmes, fault::plain);
    if (NMSTSL > mstsol.extent(3) || column < 1 || column > mstsol.extent(2)) {
        return fault::fail("YQREXT", "E-Unexpected column or solution number", errmes, fault::internal);
    }
    bool fatal = false;
    int32_t i = 0;
    for (int32_t v = 1; v <= list.count; ++v) {
        for (int32_t c = 1; c <= list.components(v); ++c) {
            ++i;
            double result = extsol(i);
            // With two solutions a zero stands in for the third, and plane 3 of `mstsol`, which
            // may not exist, is not touched.
            yqrex1(yqdebg, yqexst, NMSTSL, run.steps, mstsol(i, column, 1), mstsol(i, column, 2),
                   NMSTSL == 3 ? mstsol(i, column, 3) : 0.0f, result, errmes);
            if (passedOn("YQREXT", errmes)) return;
            // Narrowing to 4 bytes comes before the check, so an overflow in the conversion itself
            // is also reported against this component.
            extsol(i) = static_cast<float>(result);
            bool reported = false;
            zkapsc(false, v, c, list.count, list.names, list.argCounts, list.argSets, list.setSizes,
                   list.setLetters, list.elementAddresses, list.elementNames,
                   "while extrapolating multistep solutions", "  for", reported, errmes);
            if (passedOn("YQREXT", errmes)) return;
            // A reported component does not end the loop; the failure is raised after it, so one
            // run can name several bad components.
            fatal = fatal || reported;
        }
    }
    if (fatal) return fault::fail("YQREXT", "E-Arithmetic problem encountered during routine YQREXT", errmes, fault::plain);
    zkaprw("while extrapolating in subroutine YQREXT", " ", errmes);
    passedOn("YQREXT", errmes);
}

// Three cases: before the first subinterval PNSUN is filled with zeros; after an unaccepted
// automatic subinterval it is left alone, so the redo starts from the same accumulation; otherwise
// every entry of ENSUN is copied to it under a new subinterval label. `V` is a work vector and is
// overwritten in the first and last cases.
void yqceps(int32_t declaredLength, VecView<float> V, const EndPointFiles& files, int32_t retained, int32_t NSUBTO,
            bool automatic, bool accepted, int32_t KSINT, Status& errmes)
{
    const int32_t ensunUnit = files.ensunUnit, pnsunUnit = files.pnsunUnit;
    if (!files.ensunOpen || !files.pnsunOpen) return fault::fail("YQCEPS", "E - ENSUN,PNSUN not open", errmes, fault::plain);
    int32_t limit = 0;
    if (!recordLimit(limit, "YQCEPS", errmes)) return;
    if (retained < 0 || retained > std::min<int64_t>(declaredLength, V.size())) {
        return fault::fail("YQCEPS", "E-Expect TBCOL values on ENSUN", errmes, fault::internal);
    }
    if (KSINT == 1 && !accepted) {
        for (int32_t i = 1; i <= retained; ++i) V(i) = 0.0f;
        zkrew(pnsunUnit, errmes);
        if (passedOn("YQCEPS", errmes)) return;
        // Label 0 is what yqpext expects in subinterval 1, where it looks for KSINT - 1.
        const int32_t zero = 0;
        // The entries go subtotals first, cumulative last under number 0: with NSUBTO = 2 the
        // headers read 1, 2, 0. The files are read sequentially, so columns must be processed in
        // the order 2, 3, 1.
        for (int32_t i = 1; i <= NSUBTO + 1; ++i) {
            if (!writeEntry(pnsunUnit, i <= NSUBTO ? i : 0, &zero, V, retained, limit, "YQCEPS", errmes)) return;
        }
        return;
    }
    if (automatic && !accepted) return;
    zkrew(pnsunUnit, errmes);
    if (!errmes.failed()) zkrew(ensunUnit, errmes);
    if (passedOn("YQCEPS", errmes)) return;
    // The label names the last subinterval included. An automatic run gets here with KSINT just
    // accepted, so KSINT = 2 gives 2; otherwise KSINT is one further on, so KSINT = 3 also gives
    // 2.
    const int32_t label = automatic ? KSINT : KSINT - 1;
    for (int32_t i = 1; i <= NSUBTO + 1; ++i) {
        const int32_t expected = i <= NSUBTO ? i : 0;
        int32_t subtotal = -1;
        if (!readHeader(ensunUnit, subtotal, nullptr, "YQCEPS", errmes)) return;
        if (subtotal != expected) return fault::fail("YQCEPS", "E-Unexepcted SubtNoRead (ENSUN)", errmes, fault::internal);
        // One entry at a time passes through `V`, which ends up holding the cumulative
        // accumulation.
        if (!readValues(ensunUnit, V, retained, "E-Expect TBCOL values on ENSUN", "YQCEPS", errmes)) return;
        if (!writeEntry(pnsunUnit, subtotal, &label, V, retained, limit, "YQCEPS", errmes)) return;
    }
}

TextView summaryCovers(bool xacOrAutomatic, bool everyEndogenous)
{
    return xacOrAutomatic || !everyEndogenous ? TextView("the XAC-retained variables")
                                              : TextView("all endogenous variables");
}

void readXacSelection(const CndWorkFile& cnd, const ListedVariables& list, XacSelection& selection, TextView routine,
                      Status& errmes)
{
    if (!cnd.exists) return fault::fail(routine, "E-Expect ISCNDWKFIL to be true", errmes, fault::internal);
    if (!cnd.selectionOnFile) return fault::fail(routine, "E-Expect SLXONCNDWK to be true", errmes, fault::internal);
    int32_t total = 0;
    inttot(list.count, list.count, list.components, total, errmes);
    if (passedOn(routine, errmes)) return;
    // At least one element is allocated, so an empty variable list still gives usable arrays.
    const int32_t n = std::max(list.count, 1);
    if (selection.perVariable.allocate({n}) != 0 || selection.list.allocate({std::max(total, 1)}) != 0) {
        zkaerr(1, errmes);
        return peret(routine);
    }
    int32_t unit = 0;
    FText<6> description = "CNDWKU";
    zkuni2("new", unit, description, errmes);
    if (passedOn(routine, errmes)) return;
    int32_t ok = 0;
    opflpn(unit, cnd.name, "old", "unformatted", ok, errmes);
    if (passedOn(routine, errmes)) return;
    // The unit was reserved before the open, so it has to be released on this path too.
    if (ok == 0) {
        zkunit("end", unit, errmes);
        return fault::fail(routine, "E-Unable to open CND Work file", errmes, fault::plain);
    }
    FText<2> writeType = "ha";
    rptrd(unit, "SLXR", true, writeType, list.count, list.components, selection.perVariable, selection.listLength,
          static_cast<int32_t>(selection.list.size()), selection.list, errmes);
    // Closing and releasing work on their own status, so they are attempted even after a failed
    // read and cannot overwrite the error that rptrd left in `errmes`.
    Status own;
    clseq(unit, "keep", own);
    zkunit("end", unit, own);
    passedOn(routine, errmes);
}

namespace {

// The accumulation of column `column` over the subintervals before this one, into
// `endsol`: its entry on PNSUN when that file carries the accumulations, otherwise the
// accumulation left in memory, whose base `pndsol` becomes.
void previousAccumulation(const EndpointRun& run, int32_t retained, int32_t column, VecView<float> endsol,
                          VecView<float> pndsol, Status& errmes)
{
    if (!run.pnsunOpen) {
        // yqcbs2 takes the accumulation from `endsol` and the compounding base from `pndsol`; in
        // memory they are the same values. When PNSUN is open, `pndsol` stays as the caller
        // supplied it.
        for (int32_t i = 1; i <= retained; ++i) pndsol(i) = endsol(i);
        return;
    }
    // There is no rewind here: PNSUN must already stand at this column's entry. The -1 start
    // values match no valid header.
    int32_t subtotal = -1, subinterval = -1;
    if (!readHeader(run.pnsunUnit, subtotal, &subinterval, "YQPEXT", errmes)) return;
    if (subtotal != (column >= 2 ? column - 1 : 0)) {
        return fault::fail("YQPEXT", "E-Unexepcted SubtNoRead (PNSUN)", errmes, fault::internal);
    }
    // The label shows that the file includes everything up to the previous subinterval: in
    // subinterval 3 it must be 2. An accumulation that is behind or ahead is refused.
    if (subinterval != run.summary.KSINT - 1) {
        return fault::fail("YQPEXT", "E-Unexpected SubIntRead (PNSUN)", errmes, fault::internal);
    }
    readValues(run.pnsunUnit, endsol, retained, "E-N1/TBCOL problem", "YQPEXT", errmes);
}

// The accuracy summaries of an extrapolated column and, for column 1, the simulation results.
void summariseExtrapolation(const YqdebgRecord& yqdebg, ExtrapolationSettings& yqexst, const EndpointRun& run,
                            int32_t declaredLength, int32_t column, ArrayView<float, 3> mstsol,
                            VecView<float> extsol, const ListedVariables& list, const ListedVariableTable& table,
                            Status& errmes)
{
    const SummaryRun& s = run.summary;
    XacSelection selection;
    // The selection is read whenever the summaries need it: for the XAC file's lines
    // with two solutions as with three, and for the judgement with three.
    if (!run.cnd.exists) return fault::fail("YQPEXT", "E-Expect ISCNDWKFIL to be true", errmes, fault::internal);
    if (s.NMSTSL == 3 || s.xacOpen) {
        readXacSelection(run.cnd, list, selection, "YQPEXT", errmes);
        if (errmes.failed()) return;
        // The length read is checked against the one kept with the work file's description before
        // the summaries index by the selection.
        if (selection.listLength != run.cnd.listLength) {
            return fault::fail("YQPEXT", "E-FoudnTSXLSTValue problem", errmes, fault::internal);
        }
    }
    yqexsl(yqdebg, yqexst, s, declaredLength, {mstsol, extsol, column}, selection, list, table, errmes);
    if (passedOn("YQPEXT", errmes)) return;
    // The mark is set after the summaries have succeeded; a failure above leaves it unchanged.
    if (run.xacComplete) *run.xacComplete = s.xacOpen ? 1 : 0;
    // The results receive `extsol`, this subinterval's extrapolated solution, not the accumulation
    // in `endsol`.
    if (column == 1 && run.toResults) {
        run.toResults(extsol, errmes);
        passedOn("YQPEXT", errmes);
    }
}

}  // namespace

// Handles one column per call: obtain the subinterval's solution, fetch the earlier accumulation,
// fold the two in yqcbs2, summarise if extrapolated, and write the new accumulation to ENSUN for
// yqceps to carry over.
void yqpext(const YqdebgRecord& yqdebg, bool extrapolation, const EndpointRun& run, int32_t declaredLength,
            int32_t retained, int32_t column, ArrayView<float, 3> mstsol, ExtrapolationSettings& yqexst,
            const ListedVariables& list, const ListedVariableTable& table, VecView<float> endsol,
            VecView<float> pndsol, Status& errmes)
{
    const SummaryRun& s = run.summary;
    int32_t limit = 0;
    if (!recordLimit(limit, "YQPEXT", errmes)) return;
    const int64_t room = std::min<int64_t>({declaredLength, mstsol.extent(1), endsol.size(), pndsol.size()});
    if (retained < 0 || retained > room || column < 1 || column > mstsol.extent(2)) {
        return fault::fail("YQPEXT", "E-N1/TBCOL problem", errmes, fault::internal);
    }
    const bool single = !extrapolation && s.NMSTSL == 1 && run.KMSTSL == 2;
    // Without accumulation the single solution is itself the end-point solution, so neither PNSUN
    // nor `pndsol` is used.
    if (single && !run.accumulateSingle) {
        for (int32_t i = 1; i <= retained; ++i) endsol(i) = mstsol(i, column, 1);
    } else {
        Vec<float> extsol;
        if (extsol.allocate({std::max(declaredLength, 1)}) != 0) {
            zkaerr(1, errmes);
            return peret("YQPEXT");
        }
        if (single) {
            for (int32_t i = 1; i <= retained; ++i) extsol(i) = mstsol(i, column, 1);
        } else {
            yqrext(yqdebg, s, declaredLength, retained, mstsol, extsol, column, yqexst, list, errmes);
            if (passedOn("YQPEXT", errmes)) return;
        }
        previousAccumulation(run, retained, column, endsol, pndsol, errmes);
        if (errmes.failed()) return;
        // For a percent change with E = 10 and P = 10 accumulated and x = 5 from this subinterval,
        // the fold gives 10 + 5 + 0.5 = 15.5. In subinterval 1 `endsol` simply becomes `extsol`.
        yqcbs2(declaredLength, retained, endsol, extsol, list, s.KSINT, pndsol, errmes);
        if (passedOn("YQPEXT", errmes)) return;
        if (!single) {
            summariseExtrapolation(yqdebg, yqexst, run, declaredLength, column, mstsol, extsol, list, table, errmes);
            if (errmes.failed()) return;
        }
    }
    // Subtotal number column - 1 makes column 1 entry 0, as yqceps expects. A failed write is left
    // in `errmes` for the caller.
    if (run.ensunOpen) writeEntry(run.ensunUnit, column - 1, nullptr, endsol, retained, limit, "YQPEXT", errmes);
}
