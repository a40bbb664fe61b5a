// The SUBSET executor `yqniss`: one SUBSET statement of the model or of an "xsubset" extra
// statement, read from its statement record. Fills the subset's run in the subset-map pool
// `ssmp` (zvinc6, in coefficient memory) with the position in the big set of each element
// of the subset, found by name (`yqssel`) or read as an integer vector from a data file
// (`yqssen`). Reads the sets and subsets of the layout and the logical files of the model.
#include <algorithm>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "model/executors/runrecords.h"
#include "foundation/utilities.h"
#include "harray/harray.h"
#include "model/executors/executors.h"
#include "model/executors/setforming.h"
#include "model/executors/stmtrecords.h"
#include "tables/tablerecords.h"

namespace {

// Carries out one subset statement: reads and checks its record, decides whether the statement is
// due on this pass, and fills the subset's run with 1-based positions in the big set. Kind 'e'
// matches element names through yqssel, kind 'n' reads the positions from a data file through
// yqssen, and kind 'f' only sees to the pool size. The size and start of the run come from the set
// layout, and yqniss checks the set numbers before using them as indexes. Both fillers write
// through a view of the pool, so the run must be reserved first.
constexpr TextView kYqniss = "YQNISS";
constexpr TextView kYqssel = "YQSSEL";
constexpr TextView kYqssen = "YQSSEN";

struct SubsetStatement {
    int32_t number = 0, small = 0, big = 0;
    char kind = ' ';
    int32_t fileNumber = 0;
    FText<4> header;
    FText<12> subsetName, bigSetName;
    char postsim = ' ';
};

bool readSubsetRecord(const ModelDescription& model, const Zvinc5Layout& sets, int32_t unit, TextView type,
                      SubsetStatement& s, Status& errmes)
{
    std::vector<unsigned char> record;
    // The Stop form of report is used here, as for the leading record in yqniss.
    if (!readStatementRecord(unit, RecordReadReport::Stop, kYqniss, record, errmes)) return false;
    RecordReader r(record);
    FText<4> tag;
    FText<1> kind, postsim;
    r.chars(tag);
    s.number = r.int32();
    s.small = r.int32();
    s.big = r.int32();
    r.chars(kind);
    s.fileNumber = r.int32();
    r.chars(s.header);
    r.chars(s.subsetName);
    r.chars(s.bigSetName);
    r.chars(postsim);
    s.kind = kind[0];
    s.postsim = postsim[0];
    // Completeness is tested before the values, since fields taken from a record that is too short
    // mean nothing.
    if (!recordComplete(unit, r, type, kYqniss, errmes)) return false;
    // The checks stop at the first bad field, so a single field is reported. The file number is
    // checked only for kind 'n', the one kind that uses it.
    return fieldInRange(unit, s.small, 1, sets.NUMST, type, "set number of the subset", kYqniss, errmes) &&
           fieldInRange(unit, s.big, 1, sets.NUMST, type, "set number of the big set", kYqniss, errmes) &&
           letterAmong(unit, s.kind, "enf", type, "subset kind", kYqniss, errmes) &&
           letterAmong(unit, s.postsim, "ny", type, "post-simulation letter", kYqniss, errmes) &&
           (s.kind != 'n' ||
            fieldInRange(unit, s.fileNumber, 1, model.zvinc5.NUMFL, type, "logical file number", kYqniss, errmes));
}

void refuseNumbers(TextView header, const std::string& first, TextView second, int32_t i1, int32_t i2,
                   TextView status, Status& errmes)
{
    // The message has its own status, so a failure to print it does not hide the reason given in
    // status.
    Status own;
    zktog("t", 0, first, second, "\\x", header, " ", " ", i1, i2, 0.0f, 0.0f, own);
    fault::fail(kYqssen, status, errmes, fault::plain);
}

// The shape of the array at the header: a vector of exactly n integers.
bool vectorOfN(TextView header, int32_t n, int32_t rows, int32_t columns, Status& errmes)
{
    // With neither dimension equal to 1 the array is a true matrix, such as 3 by 4, and is refused
    // even if its total count were n.
    if (rows != 1 && columns != 1) {
        refuseNumbers(header, "\\n  At header '%s' expected vector of " + std::to_string(n) + " integers but",
                      "   found a matrix of size %i by %i.", rows, columns, "E-Matrix found when vector expected",
                      errmes);
        return false;
    }
    // Row and column vectors are both accepted: for n = 5, either 5 by 1 or 1 by 5.
    if ((rows == n && columns == 1) || (rows == 1 && columns == n)) return true;
    refuseNumbers(header, "\\n  At header '%s' expected %i integers but found %i.", "\\x", n, std::max(rows, columns),
                  "E-Size mismatch", errmes);
    return false;
}

}  // namespace

void yqniss(const ModelDescription& model, PassTables& pass, TextView callerType, int32_t unit, int32_t s,
            DataFileState& files, bool FSTPAS, const RunRecords& records, Status& errmes)
{
    const ModelLayout& layout = pass.layout;
    const Zvinc5Layout& sets = layout.zvinc5;
    Zvinc6Record& subsetMaps = pass.coefficients.zvinc6;
    const bool yq = sameText(callerType, "yq");
    if (!yq && !sameText(callerType, "zv")) return fault::fail(kYqniss, "E-Unexpected CALLER", errmes, fault::internal);
    // Only the "yq" file has a leading record with the kind "ss" before the subset record; for
    // "zv" the subset record is read straight away.
    if (yq && !readLeadingRecord(unit, RecordReadReport::Stop, "ss", "E-Expected SS", kYqniss, errmes)) return;
    SubsetStatement st;
    // The record is read before the test of whether it is due, so a skipped statement still leaves
    // the file at the record after it.
    if (!readSubsetRecord(model, sets, unit, callerType, st, errmes)) return;
    // Letter 'n' follows the rule for ordinary statements; 'y', the only other letter let through,
    // runs just when POSTSIMPASS2 is set.
    const bool due = st.postsim == 'n' ? ordinarySubsetDue(FSTPAS, records) : records.yqpostsim1.POSTSIMPASS2 != 0;
    if (!due) return;
    zkto2("'%t' as a subset of '%t'", "\\x", st.subsetName, st.bigSetName, 0, 0, errmes);
    if (failed(kYqniss, errmes)) return;
    if (st.number != s) return fault::fail(kYqniss, "E-Unexpected N1", errmes, fault::internal);
    // s must lie within the subset table before it serves as the index of ssmpst below.
    if (!fieldInRange(unit, s, 1, sets.NUMSS, callerType, "subset number", kYqniss, errmes)) return;
    if (st.kind == 'f') {
        // DSSMP must reach the last position of the run: a start of 11 and a size of 4 give 14. A
        // negative size counts as zero. No positions are written for kind 'f'.
        incpar(sets.ssmpst(s) + std::max(sets.ssz(st.small), 0) - 1, subsetMaps.DSSMP, "DSSMP", errmes);
        if (errmes.failed()) peret(kYqniss);
        return;
    }
    // A run is written only where one has been reserved, on every pass.
    if (sets.ssmpst(s) < 1) return fault::fail(kYqniss, "E-Expect SSMPST(SSNO) > 0", errmes, fault::internal);
    if (!operandKnown(unit, sets, callerType, st.small, "set number of the subset", kYqniss, errmes) ||
        !operandKnown(unit, sets, callerType, st.big, "set number of the big set", kYqniss, errmes))
        return;
    const int32_t n = sets.ssz(st.small);
    // The sum is formed in 64 bits and capped, because a start of 2147483640 with 20 elements
    // would end at 2147483659, beyond int32_t.
    incpar(static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(sets.ssmpst(s)) + n - 1, INT32_MAX)),
           subsetMaps.DSSMP, "DSSMP", errmes);
    if (failed(kYqniss, errmes)) return;
    // Run starts count from 1, so a start of 11 begins at data() + 10. The view is taken only
    // after incpar has dealt with the pool size, and it covers exactly n entries.
    const VecView<int32_t> map = vecView(subsetMaps.ssmp.data() + sets.ssmpst(s) - 1, n);
    // Matching by name needs the element names of both sets, hence the extra operandNamed checks;
    // kind 'n' works from the set sizes alone.
    if (st.kind == 'e') {
        if (!operandNamed(unit, layout, callerType, st.small, "set number of the subset", kYqniss, errmes) ||
            !operandNamed(unit, layout, callerType, st.big, "set number of the big set", kYqniss, errmes))
            return;
        yqssel(layout, st.small, st.big, n, map, errmes);
    } else {
        yqssen(model.zvinc5, pass.files, st.fileNumber, files, st.header, n, sets.ssz(st.big), n, map, errmes);
    }
    if (errmes.failed()) peret(kYqniss);
}

void yqssel(const ModelLayout& layout, int32_t t, int32_t b, int32_t capacity, VecView<int32_t> map, Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    const Zvinc3Record& names = layout.zvinc3;
    // Tested before the loop, so that no entry is written past the end of map. The call from
    // yqniss passes the subset's own size as the capacity.
    if (sets.ssz(t) > capacity) {
        return fault::fail(kYqssel, "E-DIMMAP is too small", errmes, fault::plain);
    }
    for (int32_t i = 1; i <= sets.ssz(t); ++i) {
        const TextView element = names.stel(sets.elad(t) + i - 1);
        bool found = false;
        int32_t p = 0;
        gicfd(element, names.MMEL, names.stel, sets.elad(b), sets.ssz(b), found, p, errmes);
        if (failed(kYqssel, errmes)) return;
        if (found) {
            // p is a position in the table of all element names, so the start of the big set is
            // taken off: p = 25 with a start of 21 gives 5.
            map(i) = p - sets.elad(b) + 1;
            continue;
        }
        Status own;
        zkto1("\\n Must stop because set '%t' is not", sets.stnm(t), 0, own);
        zkto1("  a subset of the set '%t'. This is because", sets.stnm(b), 0, own);
        zkto2("   element '%t' of set '%t' is not", "\\x", element, sets.stnm(t), 0, 0, own);
        zkto1("    an element of set '%t'.", sets.stnm(b), 0, own);
        const TextView name = sets.stnm(t);
        // A one-element set whose name begins with S@, in either case, and has more characters
        // after it gets an extra note, since the user may not know that set by name.
        if (sets.ssz(t) == 1 && trimmedLength(name) > 2 && sameTextIgnoringCase(name.sub(1, 2), "S@")) {
            zktog("t", 0, " Please note that the set '%t' is probably a set",
                  "\\n  introduced by FRIND to handle the quoted element",
                  "\\n  \"%t\" in a statement in your FRIND Input file.\\n  [See section 4.2.4 of ZKD-2.]", name, element,
                  " ", 0, 0, 0.0f, 0.0f, own);
        }
        return fault::fail(kYqssel, "E-Subset declaration not satisfied", errmes, fault::plain);
    }
}

void yqssen(const Zvinc5Description& logicalFiles, DataFileStatus& status, int32_t f, DataFileState& files,
            TextView header, int32_t n, int32_t m, int32_t capacity, VecView<int32_t> map, Status& errmes)
{
    openForReading(logicalFiles, status, f, files, kYqssen, errmes);
    if (errmes.failed()) return;
    FText<2> dataType;
    FText<70> longName;
    int32_t rows = 0, columns = 0, found = 0;
    // The shape is checked before the values are read, so that a wrong count is reported
    // as such and never read into the run.
    fndarr(files.RDUN, header, dataType, rows, columns, longName, found, errmes);
    if (failed(kYqssen, errmes)) return;
    // The early check applies only to an array that was found with type "2I"; other cases go on to
    // getivn.
    if (found != 0 && dataType == "2I") {
        if (!vectorOfN(header, n, rows, columns, errmes)) return;
        // An empty subset has no values to fetch, so the reading is skipped once the shape has
        // matched.
        if (n == 0) return;
    }
    getivn(files.RDUN, header, map, capacity, 1, rows, columns, longName, errmes);
    if (failed(kYqssen, errmes)) return;
    // getivn sets rows and columns again, so the shape is tested on what was actually read,
    // including arrays that missed the early check.
    if (!vectorOfN(header, n, rows, columns, errmes)) return;
    // The values are positions in the big set, so anything outside 1..m would point beyond it.
    for (int32_t i = 1; i <= n; ++i) {
        if (map(i) >= 1 && map(i) <= m) continue;
        return refuseNumbers(header, "\\n  At header '%s' expected numbers between one and %i",
                             "\\n    but one is equal to %i.", m, map(i), "E-Value out of range", errmes);
    }
    // Strictly increasing values cannot repeat, so a run such as 2, 5, 9 is accepted after one
    // pass. Only a run such as 5, 2, 9 needs the pairwise search below, whose cost grows with the
    // square of n.
    bool increasing = true;
    for (int32_t i = 2; i <= n && increasing; ++i) increasing = map(i) > map(i - 1);
    if (increasing) return;
    for (int32_t i = 1; i < n; ++i) {
        for (int32_t j = i + 1; j <= n; ++j) {
            if (map(i) != map(j)) continue;
            return refuseNumbers(header, "\\n  At header '%s' expected numbers to be distinct,but",
                                 "\\n   found two equal to %i.", map(i), 0, "E-Values not distinct", errmes);
        }
    }
}
