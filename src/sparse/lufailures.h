// Failures of the LU decomposition: the failure codes of the SP28 and SP48 routines in
// words (sgiflg), and the modification of a structurally singular LHS matrix (yqsing).
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "core/textlist.h"
#include "sparse/sparserecords.h"

// Explains the failure code of SP28A/SP28B (routine "sp28a", code iflag) or of SP48A,
// SP48B, SP48C (routine "sp48a", "sp48b", "sp48c", code info(1)) and sets the status:
// caller "yq", "zv" or "sg" ("yq" adds the advice on changing the program), kind "1" a
// single calculation or "m" a step of a multi-step one; the size parameters the user must
// raise with their present values, and the sizes SP28A reported as needed. A singular LHS
// matrix is recorded in `singular`.
// Read: caller, routine, iflag, info, kind, value1, name1, value2, name2, needed1, needed2.
// Written: singular (a singular LHS matrix), errmes.
void sgiflg(Yqsin1Record& singular, TextView caller, TextView routine, int32_t iflag, const int32_t* info, TextView kind,
            int32_t value1, TextView name1, int32_t value2, TextView name2, int32_t needed1, int32_t needed2, Status& errmes);

// Replaces each of the nalt equations in `rows` by one that sets the variable component
// columnOf(row) to zero: the row's entries are deleted, one entry 1.0 appended and its
// right-hand side set to 0. Writes STSE and STSV (the 128-character names) on the
// Solution file's unit. a, irn, jcn have length mmnz; lhsnz grows by what the change
// needs; colptr(1..n+1) are the column starts of the column-sorted entries. debg(166)
// positive lists the arrays before and after.
// Read: mmnz, colptr, n, nalt, rows, columnOf, equationNames, variableNames, unit, debg.
// Read and written: a, irn, jcn, lhsnz (the entries of the replaced equations deleted, their unit
// entries appended), rhs.
// Written: errmes.
void yqsing(int32_t mmnz, VecView<float> a, VecView<int32_t> irn, VecView<int32_t> jcn, int32_t& lhsnz,
            VecView<const int32_t> colptr, int32_t n, VecView<float> rhs, int32_t nalt, VecView<const int32_t> rows,
            VecView<const int32_t> columnOf, TextListView equationNames, TextListView variableNames, int32_t unit,
            const int32_t* debg, Status& errmes);
