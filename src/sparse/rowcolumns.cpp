// Rows and columns without entries (eqrcz2) and the texts naming a row (zkeqn0, zkeqn1) or
// a column (eqdvlh). The rows are named from the equation tables of the model description
// and the sets of the layout that the caller's LineNaming hands; the columns from its
// ColumnVariables.
#include "sparse/rowcolumns.h"

#include <functional>
#include <string>

#include "command/components.h"
#include "foundation/compnames.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/textlen.h"
#include "sparse/sc20a.h"

namespace {

// Prints one text unless an earlier step failed. The reports below can therefore chain calls
// without testing errmes between them, and the first failure silences the rest.
void say(TextView t, Status& errmes)
{
    if (!errmes.failed()) zkto(t, errmes);
}

// The same guard for a message of two format texts and two inserted strings. The two integer
// arguments of zkto2 are unused here and passed as 0.
void say(TextView t1, TextView t2, TextView s1, TextView s2, Status& errmes)
{
    if (!errmes.failed()) zkto2(t1, t2, s1, s2, 0, 0, errmes);
}

// Tests the closed range first..last. An empty range (last < first) gives true, so callers must
// rule out lines without entries before they ask.
bool allZero(VecView<float> a, int32_t first, int32_t last)
{
    for (int32_t k = first; k <= last; ++k)
        if (!(a(k) == 0.0f)) return false;  // a NaN counts as nonzero
    return true;
}

// Lists the lines (rows or columns) 1..count for which `pick` holds, one text per line
// through `name`, or compactly by number when `compact`; returns whether any was listed.
bool listLines(int32_t count, const std::function<bool(int32_t)>& pick, bool compact,
               const std::function<void(int32_t, TextRef, int32_t&)>& name, const std::function<void()>& before,
               Status& errmes)
{
    // Stays true once a line was picked, even if printing fails later, so the caller must look at
    // errmes as well as the result.
    bool any = false;
    FText<132> line;
    StreamedRun run;
    for (int32_t i = 1; i <= count && !errmes.failed(); ++i) {
        if (!pick(i)) continue;
        // The heading is printed at the first hit only, so a matrix with nothing to report prints
        // nothing.
        if (!any) before();
        any = true;
        if (errmes.failed()) break;
        if (compact) {
            // The number joins the run that `line` and `run` carry from call to call, so both must
            // outlive the loop.
            zklstc(0, 80, line, true, i, run, errmes);
            continue;
        }
        FText<200> text;
        int32_t length = 0;
        name(i, text, length);
        // An empty name still gives a view of one character, a blank if `name` left the text
        // blank.
        if (!errmes.failed()) zkto1("   %t", text.view().sub(1, std::max(length, 1)), 0, errmes);
    }
    // Closes the run with the flag false and no number. It is skipped when no number was handed
    // over or a step failed.
    if (any && compact && !errmes.failed()) zklstc(0, 80, line, false, 0, run, errmes);
    return any;
}

// Row r's block and position within it, counting condensed blocks only when asked.
bool findBlock(const Zvinc1Description& equations, const Zvinc5Layout& sets, int32_t row, bool condensedOnly,
               int32_t& block, int32_t& position)
{
    // Rows taken by the blocks already passed. With blocks of 3 and 4 rows, row 5 fails 0 + 3 >=
    // 5, `before` becomes 3, then 3 + 4 >= 5 holds and the position is 5 - 3 = 2 in block 2.
    int32_t before = 0;
    for (int32_t b = 1; b <= equations.NUMEQ; ++b) {
        // A skipped block adds nothing to `before`, so row numbers must count the condensed blocks
        // alone when condensedOnly is set.
        if (condensedOnly && equations.eqstat(b)[0] != 'c') continue;
        // The block has one row for each combination of elements of its sets. A block without
        // indices keeps the size 1, a single row.
        int32_t size = 1;
        for (int32_t k = 0; k < equations.eqnind(b); ++k) size *= sets.ssz(equations.eqstn(equations.eqstnp(b) + k));
        if (before + size >= row) {
            block = b;
            position = row - before;
            return true;
        }
        before += size;
    }
    // The row lies beyond the last counted block; block and position keep the caller's values.
    return false;
}

}  // namespace

void zkeqn0(int32_t row, const LineNaming& naming, TextRef text, int32_t& length, Status& errmes)
{
    text.blank();
    if (!naming.tablesAvailable()) {
        FText<12> digits;
        int32_t n = 0;
        zkpitc(row, digits, n, errmes);
        // The prefix "number " is more than wording: warnEquation compares the first seven
        // characters of the name with it to decide whether to point the user to the map. Change
        // both together.
        const std::string t = "number " + digits.view().sub(1, n).str();
        text = TextView(t);
        // Keeps length within the caller's text when that is shorter than the name.
        length = std::min<int32_t>(static_cast<int32_t>(t.size()), text.len());
        return;
    }
    // Both pointers may be dereferenced from here on, since tablesAvailable has tested them.
    const Zvinc1Description& equations = *naming.equations;
    const Zvinc5Layout& sets = naming.layout->zvinc5;
    int32_t block = 0, position = 0;
    if (!findBlock(equations, sets, row, naming.condensedOnly, block, position))
        return fault::fail("ZKEQN0", "E-EQBLNO problem no 1", errmes, fault::internal);
    zkcta2(block, position, equations.NUMEQ, equations.eqnam, equations.eqnind, equations.eqstn, sets.ssz, sets.stelst,
           sets.elad, naming.layout->zvinc3.stel, ",", false, text, length, errmes);
    if (errmes.failed()) peret("ZKEQN0");
}

void zkeqn1(const Zvinc1Description& equations, const ModelLayout& layout, int32_t row, TextRef text, int32_t& length,
            Status& errmes)
{
    // The default condensedOnly = true is what limits the count to condensed blocks. Both tables
    // are set below, so the text is never the bare row number.
    LineNaming condensed;
    condensed.equations = &equations;
    condensed.layout = &layout;
    zkeqn0(row, condensed, text, length, errmes);
    if (errmes.failed()) peret("ZKEQN1");
}

void eqdvlh(int32_t column, const LineNaming& naming, TextRef text, int32_t& length, Status& errmes)
{
    const ColumnVariables& vars = naming.columns;
    text.blank();
    // Two counters run side by side: `before` counts the columns of all variables passed,
    // listPosition only those of partial variables, because only these have entries in
    // componentList.
    int32_t before = 0, listPosition = 0;
    for (int32_t v = 1; v <= vars.nvar && column > 0; ++v) {
        const int32_t count = vars.columnCounts(v);
        // A variable with no columns is not partial: it takes up neither columns nor list entries.
        const bool partial = count != vars.components(v) && count > 0;
        if (before + count < column) {
            before += count;
            if (partial) listPosition += count;
            continue;
        }
        // Say variable 1 has all 3 components as columns and variable 2 has 2 of 5, listed as 2
        // and 4. Column 5 gives before = 3, listPosition = 0, so entry 0 + 5 - 3 = 2 of the list,
        // component 4. For a complete variable the offset is itself the component number.
        const int32_t cmpno = partial ? vars.componentList(listPosition + column - before) : column - before;
        if (naming.tablesAvailable()) {
            const ModelLayout& layout = *naming.layout;
            zkcta2(v, cmpno, vars.nvar, vars.names, vars.argCounts, vars.argSets, layout.zvinc5.ssz,
                   layout.zvinc5.stelst, layout.zvinc5.elad, layout.zvinc3.stel, ",", false, text, length, errmes);
            if (errmes.failed()) peret("EQDVLH");
            return;
        }
        FText<12> digits;
        int32_t n = 0;
        zkpitc(cmpno, digits, n, errmes);
        const std::string t = "Variable \"" + vars.names(v).trimmedStr() + "\", component number " +
                              digits.view().sub(1, n).str();
        text = TextView(t);
        length = std::min<int32_t>(static_cast<int32_t>(t.size()), text.len());
        return;
    }
    // Reached for a column below 1, which the loop condition turns away at once, and for one past
    // the last variable's columns.
    fault::fail("EQDVLH", "E-variable number not found", errmes, fault::internal);
}

// Sorts twice: by row, so that each row's entries stand together for the row checks, then by
// column for the column checks. The second sort must come last, as its order is the one the caller
// receives. Each sort uses up the index array it sorts by, which is then rebuilt from the
// pointers.
void eqrcz2(int32_t nrow, int32_t ncol, TextView kind, int32_t nnz, VecView<float> a, VecView<int32_t> irn,
            VecView<int32_t> jcn, const LineNaming& naming, VecView<int32_t> rowptr, VecView<int32_t> colptr,
            EmptyLines& found, Status& errmes, SortScratch scratch)
{
    const bool lhs = kind == TextView("lhs");
    if (!lhs && !(kind == TextView("eqs"))) return fault::fail("EQRCZ2", "E-Unexpected type", errmes, fault::internal);
    found = EmptyLines();
    // One entry more than the number of lines is needed, for the end mark set after each sort.
    tstlei(nrow + 1, static_cast<int32_t>(rowptr.size()), "E 1 110", errmes);
    if (!errmes.failed()) tstlei(ncol + 1, static_cast<int32_t>(colptr.size()), "E 1 120", errmes);
    if (failed("EQRCZ2", errmes)) return;

    // Rows: sort by row, list the empty and the all-zero ones. With scratch, the rows'
    // order is formed there and the column sort brings the entries back to the arrays:
    // neither sort copies its entries back.
    const bool throughScratch = scratch.values != nullptr && scratch.indices != nullptr;
    // Names whichever array holds the values in row order, so that the zero-row check need not
    // know which sort ran.
    VecView<float> rowOrdered = a;
    if (throughScratch) {
        // irn is the sort key and holds no row numbers afterwards; a and jcn stay unread-over
        // inputs, with the row-ordered copies in scratch.
        sc20aInto(nrow, nnz, a.data(), jcn.data(), rowptr.data(), irn.data(), 0, scratch.values, scratch.indices,
                  scratch.kept);
        rowOrdered = vecView(scratch.values, nnz);
    } else {
        sc20a(nrow, nnz, a.data(), jcn.data(), rowptr.data(), irn.data(), 0);
    }
    // The sort sets only the starts of rows 1..nrow; this mark ends the last one. Entries in rows
    // 1, 1 and 3 of three give the pointers 1, 3, 3, 4, and row 2 is empty because its start
    // equals the next.
    rowptr(nrow + 1) = nnz + 1;
    const bool compactRows = !naming.tablesAvailable();
    auto rowText = [&](int32_t r, TextRef text, int32_t& length) { zkeqn0(r, naming, text, length, errmes); };
    // The sentence is left open on purpose: the line printed after it must begin with the kind of
    // singularity.
    const TextView usingThis = lhs ? TextView("   using this closure since the LHS Matrix is")
                                   : TextView("   using this Equations file since any LHS Matrix will be");
    auto rowsAdvice = [&]() {
        if (!compactRows) return;
        say("\\n  Look at a map of the equations (use the program TALVO", errmes);
        say("   to produce such a map) to see which equations in", errmes);
        say("   your FRIND Input file these numbers correspond to.", errmes);
        if (lhs) {
            say("   (Equation numbers in that map are the same as", errmes);
            say("    equation or row numbers in the LHS Matrix.)", errmes);
        }
    };
    found.emptyRow = listLines(
        nrow, [&](int32_t r) { return rowptr(r) == rowptr(r + 1); }, compactRows, rowText,
        [&]() {
            say("\\n \\%\\% SERIOUS PROBLEM.", errmes);
            if (lhs)
                say("  The %s part of each of the following equations has \\n%s", "\\x", "endogenous",
                    "   no coefficients shown:", errmes);
            else
                say("  Each of the following equations has no coefficients shown:", errmes);
        },
        errmes);
    if (found.emptyRow) {
        say("  This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION", errmes);
        say(usingThis, errmes);
        say("   structurally singular (see sections 15.1 and 15.2 of ZKD-3).", errmes);
        rowsAdvice();
    }
    found.zeroRow = listLines(
        nrow,
        [&](int32_t r) { return rowptr(r) < rowptr(r + 1) && allZero(rowOrdered, rowptr(r), rowptr(r + 1) - 1); },
        compactRows, rowText,
        [&]() {
            say("\\n \\%\\% SERIOUS PROBLEM.", errmes);
            if (lhs && !errmes.failed())
                zkto1("  In the %s part of each of the following equations, the", "endogenous", 0, errmes);
            else
                say("  In each of the following equations, the", errmes);
            say("   only coefficients shown are zero.", errmes);
        },
        errmes);
    if (found.zeroRow) {
        say("  This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION", errmes);
        say(usingThis, errmes);
        if (!errmes.failed())
            zkto1("   numerically singular and may be structurally singular\\n%t",
                  "    (see sections 15.1 and 15.2 of ZKD-3).", 0, errmes);
        rowsAdvice();
    }
    if (failed("EQRCZ2", errmes)) return;

    // Columns: row indices back from the row pointers (with scratch, where the column
    // indices were), sort by column, list.
    const VecView<int32_t> rowIndices = throughScratch ? jcn : irn;
    for (int32_t r = 1; r <= nrow; ++r)
        for (int32_t k = rowptr(r); k < rowptr(r + 1); ++k) rowIndices(k) = r;
    // Through scratch, the entries of a column keep the order of their rows.
    if (throughScratch)
        sortByColumnInOrder(ncol, nnz, scratch.values, jcn.data(), colptr.data(), scratch.indices, 0, a.data(),
                            irn.data());
    else
        sc20a(ncol, nnz, a.data(), irn.data(), colptr.data(), jcn.data(), 0);
    colptr(ncol + 1) = nnz + 1;
    auto columnText = [&](int32_t c, TextRef text, int32_t& length) {
        eqdvlh(c, naming, text, length, errmes);
    };
    auto columnHeader = [&]() {
        say(lhs ? TextView("\\n \\%\\% SERIOUS PROBLEM.") : TextView("\\n FOR INFORMATION ONLY"), errmes);
    };
    auto exogenousAdvice = [&]() {
        say("  In a simulation, the corresponding components of the", "\\n   relevant variables must be made EXOGENOUS.",
            " ", " ", errmes);
        say("\\n  Look at a map of the variables (use the program TALVO",
            "\\n   to produce such a map) to see which components of", " ", " ", errmes);
        say("\\n   which variables these numbers correspond to.", errmes);
    };
    found.emptyColumn = listLines(
        ncol, [&](int32_t c) { return colptr(c) == colptr(c + 1); }, !lhs, columnText,
        [&]() {
            columnHeader();
            if (lhs)
                say("  Each of the following columns in the LHS Matrix has no \\n%s", "\\x", "   coefficients shown.",
                    " ", errmes);
            else
                say("  Each of the following columns has no coefficients shown.", errmes);
        },
        errmes);
    if (found.emptyColumn) {
        if (lhs && !errmes.failed())
            zkto1("  This means the LHS Matrix is structurally singular\\n%t", "   (see sections 15.1 and 15.2 of ZKD-3).",
                  0, errmes);
        else if (!lhs)
            exogenousAdvice();
    }
    found.zeroColumn = listLines(
        ncol, [&](int32_t c) { return colptr(c) < colptr(c + 1) && allZero(a, colptr(c), colptr(c + 1) - 1); }, !lhs,
        columnText,
        [&]() {
            columnHeader();
            const TextView first = lhs ? TextView("  In each of the following columns on the LHS,\\n%s")
                                       : TextView("  In each of the following columns,\\n%s");
            if (!errmes.failed()) zkto1(first, "   the only coefficients shown are zero.", 0, errmes);
        },
        errmes);
    if (found.zeroColumn) {
        if (lhs)
            say("  This means the LHS Matrix is numerically singular,",
                "\\n   and may be structurally singular (see sections\\n%t", "    15.1 and 15.2 of ZKD-3).", " ", errmes);
        else
            exogenousAdvice();
    }
    if (failed("EQRCZ2", errmes)) return;
    for (int32_t c = 1; c <= ncol; ++c)
        for (int32_t k = colptr(c); k < colptr(c + 1); ++k) jcn(k) = c;
}
