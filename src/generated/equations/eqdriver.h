// The frame of the equation drivers: a driver is a constant table of equations in model
// order, each with its terms in ascending variable number; a term is a simple-form term
// (one yqcsm2 call, reading its record group) or a generated one (its submatrix procedure
// with its coefficient arrays). The walker writes each equation's log line when due and
// tests the status after every call; the first 'E' ends the driver with its trace line.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "generated/equations/submatrix.h"

namespace generated::equations {

// One term of an equation: a generated term names its procedure and its coefficient
// arrays in the procedure's order (0 ends the list); a simple-form term has no procedure.
struct EquationTerm {
    int32_t statement;
    int32_t V;
    SubmatrixProcedure procedure = nullptr;
    SimpleFormTerm simple{};  // its E is the equation's; its V the term's
    std::array<int16_t, 16> coefficients{};
};

// A simple-form term multiplying `coefficient` (0: none) of extents e1 x e2 x e3.
constexpr EquationTerm simpleTerm(int32_t statement, int32_t V, int32_t coefficient, int32_t e1 = 1, int32_t e2 = 1,
                                  int32_t e3 = 1)
{
    return {statement, V, nullptr, {0, 0, coefficient, {e1, e2, e3}}, {}};
}
// A generated term: its procedure and its coefficient arrays.
constexpr EquationTerm generatedTerm(int32_t statement, int32_t V, SubmatrixProcedure procedure,
                                     std::array<int16_t, 16> coefficients)
{
    return {statement, V, procedure, {}, coefficients};
}

// One equation of a driver: its name, its number and its terms.
struct DriverEquation {
    std::string_view name;
    int32_t E;
    std::span<const EquationTerm> terms;
};

// A variable a driver's generated terms address, with the sets it is declared over.
struct ServedVariable {
    int32_t V;
    std::string_view name;
    std::array<int8_t, 3> sets;  // 0 ends the list
};

// The checks before a driver's first term: set 14 holds element 34, and every variable its
// generated terms address has the components its sets give and fits the row buffers.
bool checkServedVariables(const EquationPass& p, std::span<const ServedVariable> served, TextView name,
                          Status& errmes);
// Runs the equations in order, naming the driver `name` in the trace on a failure.
void walkEquations(std::span<const DriverEquation> equations, std::span<const ServedVariable> served,
                   const EquationPass& p, TextView name, Status& errmes);

}  // namespace generated::equations
