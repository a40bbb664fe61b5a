// In-place sort of the entries of a sparse matrix in coordinate form by column.
#pragma once

#include <cstdint>

// Room for maxa values and maxa row indices that the sort may overwrite.
struct SortScratch {
    float* values = nullptr;
    int32_t* indices = nullptr;
};

// Sorts the maxa entries a/inum/jnum (value, row, column jnum + jdisp in 1..nc) so that
// column 1 comes first, then column 2, ...; jptr(j) receives the first position of column
// j (the caller sets the pointer of column nc + 1). jnum is left holding -jdisp
// everywhere. The order within a column is that of the cycle sort, not the input order.
// With scratch the same order is reached faster: the cycles are followed on the column
// numbers alone and the values and rows then moved in one pass.
void sc20a(int32_t nc, int32_t maxa, float* a, int32_t* inum, int32_t* jptr, int32_t* jnum, int32_t jdisp,
           SortScratch scratch = {});
