// The run's executors behind the equation drivers: simple-form terms through yqcsm2, rows
// through yqanz2, log lines through zkto1 and the nonzero counts through tbecnz and
// yqenz2, all on the pass tables they are handed: the LHS nonzero store and the
// right-hand-side arrays of the pass.
#pragma once

#include <cstdint>

#include "generated/equations/submatrix.h"
#include "tables/tablerecords.h"

struct E2wkRecord;

namespace generated::equations {

// What the main program keeps for the pass besides the pass tables.
struct EquationRun {
    int32_t AXSUN = 0;     // unit of the Auxiliary Statement file, placed at "BEQS"
    int32_t EWKUN = 0;     // unit of the equations work file
    int32_t step = 0;      // step number of the multi-step solution (0 the preliminary pass)
    int32_t pass = 0;      // pass number
    int32_t NMSTSL = 1;    // multi-step solutions of the run
    bool STRHS = false;    // shock-side entries also written to the equations work file
    int32_t shockEntries = 0;  // entries written under STRHS
    int32_t TOTNZ = 0;     // entries of the LHS nonzero store this pass (the main program sets 0)
    bool timing = false;   // each simple-form term logs its CPU time (debug switch 64)
};

class ProgramEquations : public EquationExecutors {
public:
    // `tables`: the pass tables whose LHS nonzero store and right-hand-side arrays take the
    // entries; `e2wk`: the E2K work file and the entries waiting beyond the store.
    ProgramEquations(EquationRun& run, PassTables& tables, E2wkRecord& e2wk)
        : run_(run), tables_(tables), e2wk_(e2wk)
    {
    }
    void yqcsm2(const SimpleFormTerm& term, const EquationPass& pass, Status& errmes) override;
    void yqanz2(int32_t& n, int32_t row, VecView<float> ent, VecView<int32_t> icn, int32_t V, int32_t E,
                int32_t& lhsCount, int32_t& shockCount, const EquationPass& pass, Status& errmes) override;
    void zkto1(TextView pattern, TextView text, int32_t number, Status& errmes) override;
    void nonzeroCount(bool split, int32_t lhsCount, int32_t shockCount, Status& errmes) override;

private:
    EquationRun& run_;
    PassTables& tables_;
    E2wkRecord& e2wk_;
};

// The pass over the pass tables (set sizes, subset maps, smnd, ncp, rowbf, colbf, the
// first column of shenv) and the drivers' row buffers, with the pass's switches.
EquationPass modelEquationPass(EquationExecutors& run, const PassTables& tables, bool equations, bool keepZeros,
                               bool zvotl3, int32_t LOGDET);

}  // namespace generated::equations
