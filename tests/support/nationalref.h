// A second evaluation of the submatrix procedures of the trade, international-flow and
// national-aggregate equations, written from their descriptions alone in the manner of
// subref: plain loops over the flat column-major coefficient vectors, each named partial,
// quotient and running sum a 4-byte value, everything else in double precision rounded
// once where it is stored; the rows as the row store receives them.
#pragma once

#include <cstdint>
#include <vector>

#include "support/submatrixref.h"

namespace natref {

// The sets over which the procedures index coefficient c.
std::vector<int32_t> coefficientSets(int32_t c);
// All 53 members, in statement order.
const std::vector<subref::Member>& members();
const subref::Member& member(int32_t statement);
// The rows of member `statement`, each the entries (value, component) in buffer order,
// and the guard's code (2 after a zero divisor, else 0).
std::vector<subref::Row> entries(int32_t statement, const subref::Model& m, const subref::Settings& s,
                                 int32_t* code = nullptr);

}  // namespace natref
