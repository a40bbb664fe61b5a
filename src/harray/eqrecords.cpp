// Equation and Environment records (wreq4, wreqi, wren4, rdeq4, rdneqsl, rdneq): the
// condensed system of one pass in compressed-column form (rows, nonzero values, row
// numbers, column pointers) and the equation blocks on an Equations file, the closure as
// exogenous and endogenous component sets on an Environment file, the reading back of the
// condensed system with its range checks, and the measuring of an Equations file before it
// is read. No shared records.
#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "core/recordbytes.h"
#include "fileio/unitio.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "harray/arrayrecords.h"
#include "harray/wtype.h"

namespace {

// Length of a variable name in this file's scratch list; rdneqsl uses it both to judge the VARS
// count and to size the names it passes to rdvars, so the two must agree.
constexpr int32_t kVariableNameLength = 15;

// NROW: a 1 x 1 "2I" array, or in "4b" form a record of four blanks and the number.
bool writeRowCount(int32_t unit, bool fourB, int32_t nrow, TextView name, Status& errmes)
{
    // nrow is a by-value parameter, so the view over it is good only for the duration of this
    // call.
    if (!fourB) {
        return mrec::putInts(unit, "NROW", vecView(&nrow, 1), 1, "Number of rows in the condensed system of equations",
                             name, errmes);
    }
    // The header record has to go out before the data record, since readRowCount seeks NROW and
    // takes the record that follows. The && also keeps the data record from being written after a
    // failed header.
    RecordWriter record;
    record.chars(mrec::kTag).int32(nrow);
    return mrec::writeHeaderRecord(unit, "NROW", name, errmes) && harec::writeRecord(unit, record, name, errmes);
}

// Reads what writeRowCount wrote, in either form. The sign of nrow is not checked here; rdeq4 does
// that itself after the call.
bool readRowCount(int32_t unit, bool fourB, int32_t& nrow, TextView name, Status& errmes)
{
    // The view offers room for one number and the count must then be exactly 1, so an NROW array
    // of another length is refused.
    if (!fourB) {
        int32_t count = 0;
        return mrec::getInts(unit, "NROW", vecView(&nrow, 1), 1, count, name, errmes) &&
               harec::agrees(count, 1, "E 3 210", name, errmes);
    }
    std::vector<unsigned char> record;
    if (!mrec::seekRequired(unit, "NROW", name, errmes) || !mrec::readNext(unit, record, name, errmes)) return false;
    RecordReader reader(record);
    FText<4> lead;
    reader.chars(lead);
    nrow = reader.int32();
    // Overrun is tested once after both reads, and before the lead is compared, so a record too
    // short for four characters and an integer is reported as short and not as one with a wrong
    // lead.
    if (reader.overrun()) return mrec::shortRecord(unit, name, errmes);
    return harec::agrees(lead, mrec::kTag, "E 3 220", name, errmes);
}

// Reads the column under `header` into values(first..capacity); `count` its length.
template <class T>
bool readColumn(int32_t unit, bool fourB, TextView header, VecView<T> values, int32_t capacity, int32_t first,
                TextView sizeName, int32_t& count, TextView name, Status& errmes)
{
    // In "4b" form the seek leaves the file at the data under the header, which the record reader
    // then takes from there; in "ha" form getrvn and getivn are given the header themselves. The
    // element type picks the real or the integer reader at compile time.
    if (fourB) {
        FText<4> buffer;
        if (!mrec::seekRequired(unit, header, name, errmes)) return false;
        if constexpr (std::is_same_v<T, float>) {
            r1r1bd(unit, capacity, sizeName, values, first, count, mrec::kTag, buffer, errmes);
        } else {
            r1i1bd(unit, capacity, sizeName, values, first, count, mrec::kTag, buffer, errmes);
        }
        return !failed(name, errmes);
    }
    FText<70> longName;
    int32_t rows = 0;
    int32_t columns = 0;
    if constexpr (std::is_same_v<T, float>) {
        getrvn(unit, header, values, capacity, first, rows, columns, longName, errmes);
    } else {
        getivn(unit, header, values, capacity, first, rows, columns, longName, errmes);
    }
    // The dimensions are the file's own: a failed read leaves them as found, so the count
    // is taken only from an array that was read, and never overflows.
    const int64_t product = static_cast<int64_t>(rows) * columns;
    // The product is formed in 64 bits: 70000 by 70000 gives 4900000000, which a 4-byte integer
    // could not hold. A 5 by 1 array with capacity 8 gives 5.
    count = errmes.failed() || product < 0 || product > capacity ? 0 : static_cast<int32_t>(product);
    return !failed(name, errmes);
}

// Every row number must name a row of the system.
bool rowsInRange(VecView<int32_t> rows, int32_t first, int32_t nnz, int32_t nrow, TextView name, Status& errmes)
{
    for (int32_t i = first; i < first + nnz; ++i) {
        if (rows(i) >= 1 && rows(i) <= nrow) continue;
        // Each message line is sent only while the earlier ones succeeded, so an output error is
        // what gets handed back instead of being replaced by the range error.
        zkto("\\n **STOP because a row is out of range.", errmes);
        if (!errmes.failed()) zkto1(" When I = %i", " ", i, errmes);
        if (!errmes.failed()) zkto1(" IRN(I) = %i", " ", rows(i), errmes);
        if (!errmes.failed()) zkto1(" but number of equations is %i.\\n", " ", nrow, errmes);
        if (failed(name, errmes)) return false;
        return fault::refused(name, "E--TYPE: 2", errmes, fault::plain);
    }
    return true;
}

// Every column pointer must be positive and not beyond the next one (the closing pointer
// included, so that no column reaches past the nonzeros read).
bool pointersInOrder(VecView<int32_t> pointers, int32_t first, int32_t ncol, TextView name, Status& errmes)
{
    // The test at the last column reads pointers(first + ncol), so the caller must store the
    // closing pointer beforehand. Equal neighbours are allowed and mean an empty column: 1, 3, 3
    // with closing pointer 6 passes and describes columns of 2, 0 and 3 nonzeros. Since each
    // pointer is bounded by the next, all of them are bounded by the closing one.
    for (int32_t i = first; i < first + ncol; ++i) {
        if (pointers(i) >= 1 && pointers(i) <= pointers(i + 1)) continue;
        zkto(" **STOP because inconsistent column pointer (COLPTR) input.", errmes);
        if (!errmes.failed()) zkto1(" When I = %i", " ", i, errmes);
        if (!errmes.failed()) zkto1(" COLPTR(I) = %i", " ", pointers(i), errmes);
        if (!errmes.failed()) zkto1(" but COLPTR(I+1) = %i.\\n", " ", pointers(i + 1), errmes);
        if (failed(name, errmes)) return false;
        return fault::refused(name, "E--TYPE: 2", errmes, fault::plain);
    }
    return true;
}

// The number of elements under `header`, which must be on the file.
bool requiredSize(int32_t unit, TextView writeType, TextView header, int32_t& count, TextView name, Status& errmes)
{
    int32_t found = 0;
    // The report argument 1 makes rhmdv2 fail when the header is absent, where mrec::sizeOf is
    // used in this file for headers that may be missing.
    rhmdv2(unit, writeType, header, 1, found, count, errmes);
    return !failed(name, errmes);
}

// The write type of the Equations file being measured: read from the file unless the
// caller knows it; anything but "ha" or "4b" is refused with the notice.
bool measuredType(int32_t unit, bool writeTypeKnown, TextRef writeType, TextView name, Status& errmes)
{
    // When the type is known, writeType is input and is left as the caller set it; otherwise it is
    // output. Both paths go through the same test below.
    if (!writeTypeKnown) {
        zkflwt("rd", unit, writeType, errmes);
        if (failed(name, errmes)) return false;
    }
    if (mrec::is4b(writeType) || sameText(writeType, "ha")) return true;
    return fault::refused(name, "E-Unexpected ThisReadType:" + writeType.str(), errmes, fault::internal);
}

// The sets and their element count, when STNM and ELST are both on the file.
bool measureSets(int32_t unit, TextRef writeType, EquationsFileSizes& sizes, TextView name, Status& errmes)
{
    // A negative count stands for a header that is not on the file. That is no error here: the
    // function then returns true and the set sizes stay as rdneqsl reset them.
    int32_t nstnm = 0;
    int32_t nelst = 0;
    if (!mrec::sizeOf(unit, writeType, "STNM", nstnm, name, errmes) ||
        !mrec::sizeOf(unit, writeType, "ELST", nelst, name, errmes) || nstnm < 0 || nelst < 0) {
        return !errmes.failed();
    }
    // The count comes from the file, so it is judged before it sizes any array; 12 is the length
    // of a set name, as in the list allocated below.
    if (!mrec::plausible(unit, nstnm, 12, name, errmes)) return false;
    // At least one entry is allocated, so that a file with an empty STNM still gives rdsts arrays
    // of nonzero size.
    const int32_t n = std::max(nstnm, 1);
    TextArray names(12, n);
    TextArray labels(80, n);
    Vec<int32_t> setSizes;
    if (!mrec::scratch(setSizes, n, name, errmes)) return false;
    int32_t found = 0;
    rdsts(unit, true, writeType, n, found, sizes.nsets, names, setSizes, labels, errmes);
    if (failed(name, errmes) || found == 0) return true;
    // One character per possible set, needed only as working room for zkhmel; the names, labels
    // and letters are dropped on return and only the counts in `sizes` are kept.
    std::string letters(static_cast<std::size_t>(n), ' ');
    zkhmel(unit, n, sizes.nsets, setSizes, found, TextRef(letters.data(), n), sizes.nelements, errmes);
    return !failed(name, errmes);
}

}  // namespace

// Writes the condensed system in a fixed sequence: model, variables, NROW, NONZ, RPOS and CPTR.
// The arguments are checked before the first record goes out, so a refused call adds nothing to
// the file, while a failure later on leaves the records already written. rdeq4 reads these arrays
// back.
void wreq4(int32_t unit, TextView writeType, TextView modelName, int32_t version, TextView identifier,
           int32_t dimVars, int32_t nvar, TextListView names, VecView<int32_t> components, int32_t nrow,
           int32_t dimNonzeros, int32_t nnz, VecView<float> values, VecView<int32_t> rows, int32_t dimColumns,
           int32_t ncol, VecView<int32_t> columnPointers, Status& errmes)
{
    constexpr TextView name("WREQ4");
    int32_t limit = 0;
    // Only the success of each lookup matters here; the value is overwritten by the next one.
    for (TextView key : {TextView("mmrlr"), TextView("mmrli"), TextView("mmrlch")}) {
        if (!mrec::recordLimit(key, limit, name, errmes)) return;
    }
    // Each bound reads as first not greater than second, so this asks for 0 <= nnz <= dimNonzeros
    // and 0 <= ncol <= dimColumns. Zero nonzeros or columns are accepted.
    if (!mrec::checkWriteType(writeType, name, errmes) ||
        !harec::holds({{0, nnz, "E 1 110"}, {nnz, dimNonzeros, "E 1 120"}, {0, ncol, "E 1 130"},
                       {ncol, dimColumns, "E 1 140"}},
                      name, fault::plain, errmes)) {
        return;
    }
    const bool fourB = mrec::is4b(writeType);
    wmodel(unit, writeType, modelName, version, identifier, errmes);
    if (!failed(name, errmes)) wrvars(unit, writeType, 'c', dimVars, nvar, names, components, errmes);
    if (failed(name, errmes) || !writeRowCount(unit, fourB, nrow, name, errmes) ||
        !mrec::putRealGroup(unit, fourB, "NONZ", values, nnz, "Nonzero entries in the condensed system of equations",
                            name, errmes) ||
        !mrec::putIntGroup(unit, fourB, "RPOS", rows, nnz,
                           "Row numbers for the nonzero entries in the condensed system of equatio", name, errmes)) {
        return;
    }
    // Only the ncol starting positions are written, not a closing pointer; rdeq4 rebuilds that one
    // as nnz + 1. The title fills exactly the 70 characters of a descriptor's long name, so it has
    // no room to grow.
    mrec::putIntGroup(unit, fourB, "CPTR", columnPointers, ncol,
                "Column pointers into arrays of nonzeros and rows atheaders NONZ and RP", name, errmes);
}

// Writes the equation blocks as parallel arrays with one entry per block, except EQAR, which is
// one flat list for all blocks. Its length is not passed in but is the sum of the quantifier
// counts.
void wreqi(int32_t unit, TextView writeType, int32_t neqb, TextListView names, VecView<int32_t> sizes,
           VecView<int32_t> nquantifiers, int32_t dimSets, VecView<int32_t> sets, TextListView labels,
           Status& errmes)
{
    constexpr TextView name("WREQI");
    if (!mrec::checkWriteType(writeType, name, errmes) || !harec::holds({{0, neqb, "E 1 110"}}, name, fault::plain, errmes)) {
        return;
    }
    // Counts of 2, 0 and 3 give a total of 5, so five entries of `sets` are written. The sum is
    // kept in 64 bits so that it cannot wrap before it is compared with dimSets.
    int64_t total = 0;
    for (int32_t i = 1; i <= neqb; ++i) total += nquantifiers(i);
    if (!harec::holds({{harec::clamped(total), dimSets, "E 1 120"}}, name, fault::plain, errmes)) return;
    const bool fourB = mrec::is4b(writeType);
    if (!mrec::putTextGroup(unit, fourB, "EQNM", names, neqb, "Equation block names", name, errmes) ||
        !mrec::putIntGroup(unit, fourB, "EQSZ", sizes, neqb, "Number of equations in each block", name, errmes) ||
        !mrec::putIntGroup(unit, fourB, "EQNA", nquantifiers, neqb, "Number of all quantifiers in each equation block",
                           name, errmes) ||
        !mrec::putIntGroup(unit, fourB, "EQAR", sets, static_cast<int32_t>(total),
                           "Set numbers equation block quantifiers range over", name, errmes)) {
        return;
    }
    mrec::putTextGroup(unit, fourB, "EQLB", labels, neqb, "Equation block labelling information", name, errmes);
}

// Appends the closure to a file that has already been started. Each step runs only if the ones
// before it succeeded, so the first error ends the writing and reaches the caller in errmes.
void wren4(int32_t unit, TextView modelName, int32_t version, TextView identifier, int32_t nvar, TextListView names,
           VecView<int32_t> components, VecView<int32_t> exoPointers, int32_t nexoList, VecView<int32_t> exoList,
           VecView<int32_t> endoPointers, int32_t nendoList, VecView<int32_t> endoList, Status& errmes)
{
    constexpr TextView name("WREN4");
    // The file's own write type, set when the file was started; then on at its end.
    FText<2> writeType;
    bool atEnd = false;
    zkflwt("rd", unit, writeType, errmes);
    if (!failed(name, errmes)) endseq(unit, "header", atEnd, errmes);
    if (!failed(name, errmes)) wmodel(unit, writeType, modelName, version, identifier, errmes);
    // nvar is passed both as the dimension and as the count, so names and components must hold at
    // least nvar entries; wreq4 takes the two separately.
    if (!failed(name, errmes)) wrvars(unit, writeType, '?', nvar, nvar, names, components, errmes);
    if (!failed(name, errmes)) {
        wrptr(unit, "OREX", writeType, "Exogenous components", nvar, nvar, exoPointers, nexoList, nexoList, exoList,
              errmes);
    }
    if (!failed(name, errmes)) {
        wrptr(unit, "ORND", writeType, "Endogenous components", nvar, nvar, endoPointers, nendoList, nendoList,
              endoList, errmes);
    }
    // Nothing follows, so the result is dropped; the call gives an error of the last step the same
    // handling as the earlier ones.
    failed(name, errmes);
}

// Reads the system into the caller's arrays starting at firstNonzero and firstColumn, so entries
// below those positions are not touched by the column reads. Sizes are settled first, then the
// arrays are read and compared with one another, then their contents are checked, and only at the
// end are the pointers shifted to the caller's positions.
void rdeq4(int32_t unit, int32_t firstNonzero, int32_t firstColumn, int32_t dimNonzeros, int32_t dimRows,
           int32_t dimColumns, int32_t dimVars, TextRef modelName, int32_t& version, TextRef identifier,
           int32_t& nvar, TextArray& names, VecView<int32_t> components, int32_t& nrow, int32_t& nnz,
           VecView<float> values, VecView<int32_t> rows, VecView<int32_t> columnPointers, Status& errmes)
{
    constexpr TextView name("RDEQ4");
    // Cleared before anything can fail, so that an early return does not leave counts from a
    // previous call.
    nvar = 0;
    nrow = 0;
    nnz = 0;
    FText<2> writeType;
    zkflwt("rd", unit, writeType, errmes);
    // The stated dimensions must lie within the real array sizes, as the later room tests are made
    // against the dimensions. dimNonzeros has to fit the shorter of values and rows, which are
    // filled in parallel.
    if (failed(name, errmes) ||
        !harec::holds({{1, firstNonzero, "E 1 110"}, {1, firstColumn, "E 1 120"},
                       {dimNonzeros, harec::clamped(std::min(values.size(), rows.size())), "E 1 130"},
                       {dimColumns, harec::clamped(columnPointers.size()), "E 1 140"}},
                      name, fault::plain, errmes)) {
        return;
    }
    int32_t maxComponents = 0;
    rmodel(unit, true, writeType, modelName, version, identifier, errmes);
    if (!failed(name, errmes)) {
        rdvars(unit, true, writeType, dimVars, maxComponents, nvar, names, components, errmes);
    }
    if (failed(name, errmes)) return;
    int64_t columns = 0;
    // Every component of every variable is one column of the system, so the column count follows
    // from the variables and is later compared with the length of CPTR.
    for (int32_t i = 1; i <= nvar; ++i) columns += components(i);
    // The closing pointer needs a place too, at firstColumn + columns. With firstColumn 1 and 4
    // columns, positions 1 to 5 are used, so dimColumns must be at least 5.
    if (columns < 0 || int64_t{firstColumn} + columns > dimColumns) {
        return fault::fail(name, "E-MMTCOL too small", errmes, fault::internal);
    }
    const int32_t ncol = static_cast<int32_t>(columns);
    const bool fourB = mrec::is4b(writeType);
    if (!readRowCount(unit, fourB, nrow, name, errmes) || !harec::holds({{0, nrow, "E 3 230"}}, name, fault::plain, errmes)) {
        return;
    }
    // dimRows is purely a limit set by the caller; no array filled here has one entry per row.
    if (nrow > dimRows) return fault::fail(name, "E-MMTOTE too small", errmes, fault::internal);
    // The number shown as variables is ncol, the total of components, not nvar: two variables with
    // 10 and 5 components are shown as 15.
    zkto2(" The model has %i variables and ", "%i equations.", " ", " ", ncol, nrow, errmes);
    if (failed(name, errmes)) return;
    int32_t nrpos = 0;
    int32_t ncptr = 0;
    // NONZ comes first because its length sets nnz, which RPOS must match. The lengths must agree
    // before the closing pointer is placed, since nnz and ncol decide its value and position.
    if (!readColumn(unit, fourB, "NONZ", values, dimNonzeros, firstNonzero, "MMNZ", nnz, name, errmes) ||
        !readColumn(unit, fourB, "RPOS", rows, dimNonzeros, firstNonzero, "MMNZ", nrpos, name, errmes) ||
        !harec::agrees(nrpos, nnz, "E 3 240", name, errmes) ||
        !readColumn(unit, fourB, "CPTR", columnPointers, dimColumns, firstColumn, "MMTCOL", ncptr, name, errmes) ||
        !harec::agrees(ncptr, ncol, "E 3 250", name, errmes)) {
        return;
    }
    // The pointers read count from the first nonzero; the closing one follows the last.
    columnPointers(firstColumn + ncol) = nnz + 1;
    // Both checks must come before the shift below: the pointers still count from 1 here, which is
    // what the lower limit in pointersInOrder expects.
    if (!rowsInRange(rows, firstNonzero, nnz, nrow, name, errmes) ||
        !pointersInOrder(columnPointers, firstColumn, ncol, name, errmes)) {
        return;
    }
    // The closing pointer is shifted as well, hence the <=. With firstNonzero 11 and 5 nonzeros,
    // pointers 1, 3, 3 and closing 6 become 11, 13, 13 and 16, which index values and rows
    // directly.
    for (int32_t i = firstColumn; i <= firstColumn + ncol; ++i) columnPointers(i) += firstNonzero - 1;
}

// Measures the variables, sets and subsets of an Equations file. VARS must be present; the other
// headers are optional and count as empty or absent when missing. rdneq calls this first and then
// adds the sizes of the system itself.
void rdneqsl(int32_t unit, bool writeTypeKnown, TextRef writeType, EquationsFileSizes& sizes, Status& errmes)
{
    constexpr TextView name("RDNEQSL");
    sizes = EquationsFileSizes{};
    int32_t nvar = 0;
    if (!measuredType(unit, writeTypeKnown, writeType, name, errmes) ||
        !requiredSize(unit, writeType, "VARS", nvar, name, errmes) ||
        !mrec::plausible(unit, nvar, kVariableNameLength, name, errmes)) {
        return;
    }
    // The names and components are read only because rdvars yields nvar and the largest component
    // count along the way; both lists are dropped on return.
    TextArray names(kVariableNameLength, std::max(nvar, 1));
    Vec<int32_t> components;
    if (!mrec::scratch(components, nvar, name, errmes)) return;
    rdvars(unit, true, writeType, std::max(nvar, 1), sizes.maxComponents, sizes.nvar, names, components, errmes);
    if (failed(name, errmes) || !measureSets(unit, writeType, sizes, name, errmes)) return;
    int32_t count = 0;
    if (!mrec::sizeOf(unit, writeType, "VCAR", count, name, errmes)) return;
    // A negative count, meaning no such header, becomes 0, so a caller cannot tell a missing VCAR
    // from an empty one.
    sizes.nvcar = std::max(count, 0);
    if (!mrec::sizeOf(unit, writeType, "VCLB", count, name, errmes)) return;
    // Here only presence is recorded: a count of 0 still gives 1, and just a negative count gives
    // 0.
    sizes.vclb = count >= 0 ? 1 : 0;
    // The header that gives the number of subsets depends on the form of the file.
    if (!mrec::sizeOf(unit, writeType, mrec::is4b(writeType) ? "SSI1" : "SSLS", count, name, errmes)) return;
    sizes.nsubsets = std::max(count, 0);
    // Without subsets SSMP is not looked for, and nssmp keeps its reset value.
    if (sizes.nsubsets == 0) return;
    if (!mrec::sizeOf(unit, writeType, "SSMP", count, name, errmes)) return;
    sizes.nssmp = std::max(count, 0);
}

// Takes the sizes from rdneqsl and adds those of the condensed system, whose headers must be
// present, and of the equation blocks, which may be missing.
void rdneq(int32_t unit, bool writeTypeKnown, TextRef writeType, EquationsFileSizes& sizes, Status& errmes)
{
    constexpr TextView name("RDNEQ");
    // The type is settled here so that rdneqsl can be told it is known and does not ask the file
    // again.
    if (!measuredType(unit, writeTypeKnown, writeType, name, errmes)) return;
    // rdneqsl resets the whole of `sizes`, so it has to run before any other field is filled in.
    rdneqsl(unit, true, writeType, sizes, errmes);
    // ncptr is the length of CPTR as stored, which for a file from wreq4 is the number of columns
    // without the closing pointer.
    if (failed(name, errmes) || !readRowCount(unit, mrec::is4b(writeType), sizes.nrow, name, errmes) ||
        !requiredSize(unit, writeType, "NONZ", sizes.nnz, name, errmes) ||
        !requiredSize(unit, writeType, "CPTR", sizes.ncptr, name, errmes)) {
        return;
    }
    int32_t neqb = 0;
    int32_t neqar = 0;
    // The two block counts are taken together or not at all: if either header is missing, both
    // fields keep their reset values and EQLB is not looked for.
    if (!mrec::sizeOf(unit, writeType, "EQNM", neqb, name, errmes) ||
        !mrec::sizeOf(unit, writeType, "EQAR", neqar, name, errmes) || neqb < 0 || neqar < 0) {
        return;
    }
    sizes.neqb = neqb;
    sizes.neqar = neqar;
    int32_t nlabels = 0;
    // As with VCLB, only the presence of the labels is kept, so an EQLB with no entries still
    // counts as present.
    if (mrec::sizeOf(unit, writeType, "EQLB", nlabels, name, errmes)) sizes.eqlb = nlabels >= 0 ? 1 : 0;
}
