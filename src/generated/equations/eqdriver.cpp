// The equation-driver walker: log lines, simple-form and generated terms, status tests,
// with the coefficient arrays of the coefficient store (vask_c1), real or integer.
#include "generated/equations/eqdriver.h"

#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "generated/stores/vaskstores.h"

namespace generated::equations {

namespace {

// The element the generated terms address directly: element 34 of set 14.
constexpr int32_t kFixedSet = 14;
// Procedures that bind b.fixed<14, 34>() rely on this element, so a smaller set 14 is refused
// before any term runs.
constexpr int32_t kFixedElement = 34;

// Shares its name with the table builder in the header; the three arguments select this overload,
// which runs the term.
bool generatedTerm(const EquationTerm& term, const EquationPass& p, Status& errmes)
{
    std::array<stores::StoreArray<float>*, kMostArrays> arrays{};
    std::array<stores::StoreArray<int32_t>*, kMostArrays> integers{};
    bool anyInteger = false;
    std::size_t n = 0;
    // Two conditions end the list: a 0, or the end of the array. The second is needed for s00605,
    // whose 16 coefficients fill the array and leave no closing 0.
    while (n < term.coefficients.size() && term.coefficients[n] != 0) {
        const auto c = static_cast<std::size_t>(term.coefficients[n]);
        // The type decides which list receives the pointer, while n advances for both. For a real
        // array followed by an integer one, arrays is {pointer, null} and integers is {null,
        // pointer}, so a procedure's positions stay the same in either list.
        if (vask_c1::kCoefficientTable[static_cast<int32_t>(c)].type == stores::Element::integer) {
            integers[n] = &vask_c1::integers[c];
            anyInteger = true;
        } else {
            arrays[n] = &vask_c1::reals[c];
        }
        ++n;
    }
    FormulaArgs args{std::span<stores::StoreArray<float>* const>(arrays.data(), n)};
    // An integer coefficient (136, 137) is handed at its place among the integers.
    if (anyInteger) args.integers = std::span<stores::StoreArray<int32_t>* const>(integers.data(), n);
    term.procedure(p, p.smnd(term.V), args, errmes);
    return !errmes.failed();
}

}  // namespace

// Stops at the first variable that does not fit, so errmes names just that one.
bool checkServedVariables(const EquationPass& p, std::span<const ServedVariable> served, TextView name,
                          Status& errmes)
{
    if (p.tables.size(kFixedSet) < kFixedElement)
        return fault::refused(name, "E-Set 14 has fewer than 34 elements", errmes, fault::plain);
    for (const ServedVariable& v : served) {
        // The product is taken in 64 bits and zeros are skipped: sets of 7, 34 and 33 elements
        // give 7854 components.
        int64_t components = 1;
        for (int8_t set : v.sets)
            if (set != 0) components *= p.tables.size(set);
        const std::string variable = "'" + std::string(v.name) + "'";
        // The range tests must come first, since p.ncp(v.V) is evaluated only once V is known to
        // lie within the tables.
        if (v.V < 1 || v.V > p.ncp.size() || v.V > p.colbf.size() || v.V > p.smnd.count() || p.ncp(v.V) != components)
            return fault::refused(name, "E-Components of variable " + variable + " differ from its sets", errmes, fault::plain);
        if (components > p.ent.size() || components > p.icn.size() || components > p.adr.size() ||
            components > p.lrw.size())
            return fault::refused(name, "E-Row buffers too short for variable " + variable, errmes, fault::plain);
        // Tested only when p.zvotl3 is set. With colbf 100 and 34 components, at least 134 column
        // letters are needed.
        if (p.zvotl3 && (p.colbf(v.V) < 0 || p.colbf(v.V) + components > p.shenv.count()))
            return fault::refused(name, "E-Columns of variable " + variable + " beyond the column letters", errmes, fault::plain);
    }
    return true;
}

bool checkEquations(const EquationPass& p, std::span<const DriverEquation> equations, TextView name, Status& errmes)
{
    for (const DriverEquation& eq : equations)
        if (eq.E < 1 || eq.E > p.rowbf.size())
            return fault::refused(name, "E-Equation '" + std::string(eq.name) + "' beyond the equation table", errmes, fault::plain);
    return true;
}

void walkEquations(std::span<const DriverEquation> equations, std::span<const ServedVariable> served,
                   const EquationPass& p, TextView name, Status& errmes)
{
    // Both tables are checked in full before any log line or term, and a refused equation number
    // skips the second check.
    if (!checkEquations(p, equations, name, errmes) || !checkServedVariables(p, served, name, errmes)) return;
    for (const DriverEquation& eq : equations) {
        if (p.equations && p.tables.ECHO1 != 0) {
            p.run.zkto1("\n Equation '%t'", eq.name, 0, errmes);
            if (failed(name, errmes)) return;
        }
        for (const EquationTerm& term : eq.terms) {
            if (term.procedure) {
                if (!generatedTerm(term, p, errmes)) return peret(name);
            } else {
                // The table is constant, so the term is copied and then completed: statement 1017
                // becomes variable 267 in equation 214.
                SimpleFormTerm simple = term.simple;
                simple.V = term.V;
                simple.E = eq.E;
                p.run.yqcsm2(simple, p, errmes);
                if (failed(name, errmes)) return;
            }
        }
    }
}

}  // namespace generated::equations
