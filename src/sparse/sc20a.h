// In-place sort of the entries of a sparse matrix in coordinate form by column.
#pragma once

#include <cstdint>
#include <vector>

#include "core/farray.h"

// The places the cycles gave the entries of a sort, kept with the column ends they started
// from. A multi-step run sorts the same columns, in the same order, at every step; such a
// sort takes its places from here instead of counting the columns and following the cycles
// again. The places are taken only when each entry's place lies within its column's kept
// range: the places being a permutation, every column then holds as many entries as its
// range, the ends are those a count would give, and the places those the cycles would give.
struct KeptOrder {
    std::vector<int32_t> ends;     // jptr as the column count left it
    ZeroedBuffer<int32_t> places;  // the place of entry k
    int32_t misses = 0;            // sorts in a row it did not fit

    // Whether the sort fits: then each entry k (value a[k], row inum[k]) stands at its place
    // in the scratch. One that does not fit may have written some of the scratch.
    bool placeInto(int32_t nc, int32_t maxa, const int32_t* jnum, int32_t jdisp, const float* a, const int32_t* inum,
                   float* values, int32_t* indices) const;
};

// Two orders are kept (an integer per entry each), as a step sorts its LHS by rows and, when
// it decomposes the transpose, by columns again, and only those of sorts that recur: a sort whose fingerprint is one of
// the last two sorts' that fitted no kept order. An order gives way only after two sorts
// in a row it did not fit. Its owner (the pass driver, for the sorts that form the LHS)
// keeps it from step to step of a run.
struct SortOrders {
    KeptOrder order[2];
    uint64_t recent[2] = {0, 0};

    // The kept order the sort fits, or none; its entries then stand at their places in the
    // scratch, as placeInto leaves them.
    const KeptOrder* place(int32_t nc, int32_t maxa, const int32_t* jnum, int32_t jdisp, const float* a,
                           const int32_t* inum, float* values, int32_t* indices);
    // The order that is to keep the places of a sort that fitted none, or none.
    KeptOrder* takeOver(int32_t nc, int32_t maxa, const int32_t* jnum, int32_t jdisp);
};

// Room for maxa values and maxa row indices that the sort may overwrite, and the orders
// of earlier sorts that a sort of the same columns may take its places from.
struct SortScratch {
    float* values = nullptr;
    int32_t* indices = nullptr;
    SortOrders* kept = nullptr;
};

// Sorts the maxa entries a/inum/jnum (value, row, column jnum + jdisp in 1..nc) so that
// column 1 comes first, then column 2, ...; jptr(j) receives the first position of column
// j (the caller sets the pointer of column nc + 1). jnum is left holding -jdisp
// everywhere. The order within a column is that of the cycle sort, not the input order.
// With scratch the same order is reached faster: the cycles are followed on the column
// numbers alone and the values and rows then moved in one pass; with kept orders too, a
// sort that fits one takes its places from it, and one that recurs leaves its places there.
void sc20a(int32_t nc, int32_t maxa, float* a, int32_t* inum, int32_t* jptr, int32_t* jnum, int32_t jdisp,
           SortScratch scratch = {});
// The same sort of the maxa entries (a, inum, jnum), which stay where they are, into the
// separate arrays `values` and `indices` of maxa elements each: the column order without
// copying the entries back. jptr(j) receives the first position of column j; jnum is
// overwritten. `kept` (none allowed) as the scratch's orders of sc20a.
void sc20aInto(int32_t nc, int32_t maxa, const float* a, const int32_t* inum, int32_t* jptr, int32_t* jnum,
               int32_t jdisp, float* values, int32_t* indices, SortOrders* kept);
// The same sort of maxa entries already in column order, given their column starts jptr
// (0-based array of nc pointers, 1-based positions): the cycles stay within each column,
// whose first entry goes to its end while the others move up by one place; done in one pass
// without the cycles. Neither the pointers nor the column indices change.
void sc20aSorted(int32_t nc, int32_t maxa, float* a, int32_t* inum, const int32_t* jptr);

// Puts the entries of each of the nc columns (starting at the 1-based positions jptr[0..nc],
// jptr[nc] one past the last) in the order of their rows, entries of one row in the order of
// their values' bits. The order the cycle sort leaves within a column depends on where the
// entries stood before it, which differs with the path the entries took (built in this run,
// or read from an Equations file or a work file); the decomposition's pivots and sums follow
// that order, so a matrix in this order gives the same decomposition whatever its path.
// Columns already in the order of their rows are only read.
void orderRowsWithinColumns(int32_t nc, const int32_t* jptr, float* a, int32_t* inum);
// The maxa entries (a, inum, jnum: column jnum + jdisp in 1..nc) placed by column into the
// separate arrays `values` and `indices`, the entries of one column in the order they stand
// in: entries in the order of their rows stay so within each column. jptr(j) receives the
// first position of column j.
void sortByColumnInOrder(int32_t nc, int32_t maxa, const float* a, const int32_t* inum, int32_t* jptr,
                         const int32_t* jnum, int32_t jdisp, float* values, int32_t* indices);
