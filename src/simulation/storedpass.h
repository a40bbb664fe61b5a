// What a repeated first pass takes from files instead of computing it again: its equations
// from the Equations file or from the EWK work file, and its LU decomposition from the
// pivot work file (PWK). Used by the pass driver only.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "tables/tablerecords.h"

// Reads the condensed system of the Equations file on `unit` (rewound first) into the LHS
// nonzero store with its column pointers colptr(1..ncol+1); the file must hold n rows, the
// nvar condensed variables with these component counts (internal checks "E 1 110",
// "E 1 120", "E 1 130"). nonzeros: the entries read.
void readEquationsFile(YqmnzRecord& store, int32_t unit, int32_t n, int32_t ncol, int32_t nvar,
                       VecView<int32_t> components, VecView<int32_t> colptr, int32_t& nonzeros, Status& errmes);

// Reads the STRHNZ entries (value, row, column) of the EWK work file on `unit` (rewound
// first) into the store and sorts them by column into colptr(1..ncol+1). More entries
// than the store holds is "E-STRHNZ exceeds MMNZ"; a row outside 1..n or a column outside
// 1..ncol is "E-Entry out of range on EWK file".
void readStoredNonzeros(YqmnzRecord& store, int32_t unit, int32_t STRHNZ, int32_t n, int32_t ncol,
                        VecView<int32_t> colptr, Status& errmes);

// The LU decomposition of a subinterval's first pass as the pivot work file keeps it: the
// factors in the store (values and SP48 row or SP28 column indices, 1..extent), the keep
// array, the scale factors, and for SP28 the LHS copy kept at the end of the store.
struct StoredDecomposition {
    bool sp48 = true;
    int32_t n = 0;
    int32_t extent = 0;      // SP48: INFO(4); SP28: IDISP(2)
    int32_t idisp1 = 0;      // SP28: IDISP(1)
    int32_t lhsnz = 0;       // entries of the LHS
    int32_t copyLength = 0;  // SP28: entries of the kept LHS copy (0 without one)
    bool scaled = false;
    VecView<int32_t> keep;
    VecView<float> rscal, cscal;
};
// Appends the decomposition to the pivot work file at its current position: the record
// "DCMP" with the counts, then the factors, the keep array, the scale factors (scaled) and
// the LHS copy. `limit` is the largest number of values in one record.
void writeDecomposition(const YqmnzRecord& store, int32_t unit, const StoredDecomposition& d, int32_t limit,
                        Status& errmes);
// Reads the decomposition of the "PIV1" record back into the store (grown when the
// factors do not fit) and d.keep, d.rscal, d.cscal; d.sp48, d.n, d.scaled and whether a
// copy is wanted (d.copyLength > 0) are given, the counts are returned. A record of the
// other solver is "E-THEAD should be SP48" or "E-THEAD should be SP28"; a keep array of
// the wrong length "E-N1 problem"; no room for the LHS copy "E-Problem reading in LHS".
void readDecomposition(YqmnzRecord& store, int32_t unit, StoredDecomposition& d, Status& errmes);
