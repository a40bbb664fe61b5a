// A second evaluation of the submatrix procedures of the last four equation drivers
// (incomes, debt, population, region groups), written from their descriptions alone:
// plain loops over flat vectors, each value in double precision rounded once where it is
// stored. It gives each row's entries as the row store receives them (keep test,
// exogenous-column test) and the error code a guard leaves.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/submatrixref.h"

namespace lastref {

// Sets 1 to 24 by size, subset maps, the real coefficients and the integer coefficient 137.
struct Model {
    std::array<int32_t, 25> size{};
    std::map<int32_t, std::vector<int32_t>> maps;  // subset -> big-set position of each element
    std::map<int32_t, std::vector<float>> coef;    // coefficient -> values
    int32_t c137 = 0;
};

// A procedure: its statement, variable, equation, coefficient arguments in order, names,
// and the set its variable is over (0: a scalar variable).
struct Member {
    int32_t statement;
    int32_t V, E;
    std::vector<int32_t> arguments;
    std::string variable, equation;
    int32_t varSet;
};
// All 29, in statement order.
const std::vector<Member>& members();
const Member& member(int32_t statement);
// The set a real coefficient of these members is over (0: one element).
int32_t coefficientSet(int32_t c);

struct Outcome {
    std::vector<subref::Row> rows;
    int32_t code = 0;  // the guard's error code, 0 when none was taken
};
Outcome evaluate(int32_t statement, const Model& m, const subref::Settings& s);

}  // namespace lastref
