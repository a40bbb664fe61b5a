// The statement executors of a run behind the drivers' interface: the coefficient store's
// allocation, the SET, SUBSET and READ/WRITE/DISPLAY executors on the Auxiliary Statement
// file, the pool's growth and the message engine's log line. The open data files are
// those of the yqscrs record, shared by all three executors.
#pragma once

#include "generated/shared/context.h"
#include "model/executors/executors.h"

namespace generated {

class ProgramExecutors : public Executors {
public:
    // `model` the model's description and `tables` the pass tables the executors read and
    // write; `io` is the yqscrs record of the pass (AXSUN, the data units and open files);
    // `records` the run records of the pass; `coefficientFill` the fill of new coefficients;
    // FSTPAS the first pass of the run's first solution; SERTAB the element-name rules.
    ProgramExecutors(const ModelDescription& model, PassTables& tables, YqscrsArguments& io, RunRecords& records,
                     const YqincfRecord& coefficientFill, bool FSTPAS, bool SERTAB)
        : model_(model), tables_(tables), io_(io), records_(records), coefficientFill_(coefficientFill),
          FSTPAS_(FSTPAS), SERTAB_(SERTAB)
    {
    }

    void ssal1c(int32_t csno, Status& errmes) override;
    void yqst(int32_t& SETNO, Status& errmes) override;
    void yqincp(int32_t request, Status& errmes) override;
    void yqniss(int32_t subset, Status& errmes) override;
    void yqscrs(WriteWords& words, Status& errmes) override;
    void yqscrsUpdate(int32_t records, bool lastPass, WriteWords& words, Status& errmes) override;
    void zkto1(TextView pattern, TextView text, int32_t number, Status& errmes) override;

private:
    // The write flag and group of the record just carried out.
    void keepWriteWords(WriteWords& words) const;

    const ModelDescription& model_;
    PassTables& tables_;
    YqscrsArguments& io_;
    RunRecords& records_;
    const YqincfRecord& coefficientFill_;
    bool FSTPAS_;
    bool SERTAB_;
};

}  // namespace generated
