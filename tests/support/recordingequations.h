// The executors of the equation drivers' tests: every call is recorded in order. A
// simple-form call records its term and the letter and flags it saw; a row records its
// entries as the row store received them. A failure can be injected at any call, and a
// row store of limited capacity counts its entries like the program's.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "generated/equations/equations.h"

namespace eqfixture {

struct Call {
    std::string kind;            // "yqcsm2", "yqanz2", "zkto1", "count"
    int32_t V = 0, E = 0;        // the term's variable and equation
    int32_t coefficient = 0;     // yqcsm2: the coefficient (0 the placeholder)
    std::array<int32_t, 3> extents{};
    char smnd = ' ';             // yqcsm2: the letter it was handed
    bool equations = false;      // yqcsm2: the equations flag
    int32_t row = 0;             // yqanz2: local row number
    std::vector<std::pair<float, int32_t>> entries{};  // yqanz2: (value, component)
    std::string text{};          // zkto1: the line; count: "lhs[/shock]"
};

// The submatrix procedure of statement `statement` (398 ... 530).
generated::equations::SubmatrixProcedure procedure(int32_t statement);

class RecordingEquations : public generated::equations::EquationExecutors {
public:
    void yqcsm2(const generated::equations::SimpleFormTerm& term, const generated::equations::EquationPass& pass,
                Status& errmes) override;
    void yqanz2(int32_t& n, int32_t row, VecView<float> ent, VecView<int32_t> icn, int32_t V, int32_t E,
                int32_t& lhsCount, int32_t& shockCount, const generated::equations::EquationPass& pass,
                Status& errmes) override;
    void zkto1(TextView pattern, TextView text, int32_t number, Status& errmes) override;
    void nonzeroCount(bool split, int32_t lhsCount, int32_t shockCount, Status& errmes) override;

    // The `k`-th call (from 1) of kind `kind` leaves status `status`.
    void inject(const std::string& kind, int32_t k, const std::string& status);
    std::vector<Call> calls;
    int32_t count(const std::string& kind) const;
    // The rows handed over, in order, as (value, component) lists.
    std::vector<std::vector<std::pair<float, int32_t>>> rows() const;

private:
    bool injected(const std::string& kind, Status& errmes);
    std::string injectKind_;
    int32_t injectAt_ = 0;
    std::string injectStatus_;
};

}  // namespace eqfixture
