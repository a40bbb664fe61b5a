// Rows and columns without entries of a matrix in coordinate form, and the texts that name
// a row (an equation with its elements) or a column (a variable component):
//   eqrcz2  reports empty and all-zero rows and columns, leaves the entries column-sorted
//   zkeqn0  the text of a row of the condensed system
//   zkeqn1  the same from the model tables, condensed blocks only
//   eqdvlh  the text of a column
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "core/textlist.h"
#include "sparse/sc20a.h"
#include "tables/tablerecords.h"

// The variables whose components are the columns of a matrix, in column order: each has
// `components` components of which `columnCounts` are columns; a variable with some but
// not all of its components as columns has their numbers, in order, in `componentList`
// (one list for all such variables). Argument counts and sets name the components.
struct ColumnVariables {
    int32_t nvar = 0;
    TextListView names;
    VecView<int32_t> components;
    VecView<int32_t> columnCounts;
    VecView<int32_t> componentList;
    VecView<int32_t> argCounts;
    VecView<int32_t> argSets;
};

// How rows and columns are named: with the model's equation tables and the sets as laid
// out, when both are given (`tablesAvailable`), counting only condensed equation blocks
// when `condensedOnly`; the columns from `columns`. Without the tables, by number.
struct LineNaming {
    const Zvinc1Description* equations = nullptr;
    const ModelLayout* layout = nullptr;
    bool condensedOnly = true;
    ColumnVariables columns;
    bool tablesAvailable() const { return equations != nullptr && layout != nullptr; }
};

// The four findings of eqrcz2.
struct EmptyLines {
    bool emptyRow = false, zeroRow = false, emptyColumn = false, zeroColumn = false;
};

// Reports the rows and columns of the nnz entries a/irn/jcn (nrow by ncol) that have no
// entries or only zero entries, for kind "eqs" (all condensed equations; empty columns are
// for information only) or "lhs" (the LHS matrix of a simulation), and leaves the entries
// sorted by column with colptr(1..ncol+1) set. rowptr and colptr are work and result tables
// of at least nrow+1 and ncol+1 entries; scratch, when given, speeds up the sorts and leaves
// the entries of each column in the order of their rows.
// Read: nrow, ncol, kind, nnz, naming.
// Read and written: a, irn, jcn (sorted by column).
// Written: colptr (ncol + 1), found, errmes.
// Work space: rowptr (nrow + 1), scratch.
void eqrcz2(int32_t nrow, int32_t ncol, TextView kind, int32_t nnz, VecView<float> a, VecView<int32_t> irn,
            VecView<int32_t> jcn, const LineNaming& naming, VecView<int32_t> rowptr, VecView<int32_t> colptr,
            EmptyLines& found, Status& errmes, SortScratch scratch = {});

// The text of row `row`: its equation block's name with the elements of the row, or
// "number " and the row number when the tables are not available.
void zkeqn0(int32_t row, const LineNaming& naming, TextRef text, int32_t& length, Status& errmes);
// The text of row `row` of the condensed system from the equation tables and the sets.
void zkeqn1(const Zvinc1Description& equations, const ModelLayout& layout, int32_t row, TextRef text, int32_t& length,
            Status& errmes);

// The text of column `column` of naming.columns: the variable's name with the elements of
// the component, or Variable "name", component number k when the tables are not available.
void eqdvlh(int32_t column, const LineNaming& naming, TextRef text, int32_t& length, Status& errmes);
