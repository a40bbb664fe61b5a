// A second evaluation of the generated submatrix procedures of the first two equation
// drivers and of the market-clearing equations, written from their descriptions alone:
// plain loops over flat column-major vectors, every value in double precision rounded once
// where it is stored, every named sum and temporary a 4-byte value. It produces each row's
// entries as the row store receives them (keep test, exogenous-column test, merging of
// later blocks), so that tests compare the program's stream with it bit for bit.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace subref {

// Sets, subset maps and coefficients at the sets' sizes.
struct Model {
    std::array<int32_t, 17> size{};                 // set size by number
    std::map<int32_t, std::vector<int32_t>> maps;   // subset -> big-set position of each element
    std::map<int32_t, std::vector<float>> coef;     // coefficient -> values, column-major
};

// The sets over which the procedures index coefficient c.
std::vector<int32_t> coefficientSets(int32_t c);

// What a procedure is: variable, equation, the sets of its rows and of its variable's
// components, whether it merges blocks, its coefficient arguments in order, its names.
struct Member {
    int32_t statement;
    int32_t V, E;
    std::vector<int32_t> rowSets, varSets;
    bool merging;
    std::vector<int32_t> arguments;
    std::string variable, equation;
};
// All 62 members, in statement order.
const std::vector<Member>& members();
const Member& member(int32_t statement);

// The pass's switches: zero entries kept, exogenous columns split off with a letter per
// component of the variable ('x' drops the component's entries).
struct Settings {
    bool keepZeros = false;
    bool split = false;
    std::vector<char> letters;  // by component number - 1
};

using Row = std::vector<std::pair<float, int32_t>>;
// The rows of member `statement`, each the entries (value, component) in buffer order.
std::vector<Row> entries(int32_t statement, const Model& m, const Settings& s);

}  // namespace subref
