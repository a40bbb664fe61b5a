// The run's statement executors behind the generated drivers' interface. The SET and
// SUBSET executors share the open data files of the yqscrs record, so that a file opened
// by one statement stays open for the next.
#include "generated/shared/programexecutors.h"

#include "foundation/messages.h"
#include "generated/stores/vaskstores.h"
#include "tables/memory.h"

namespace generated {

void ProgramExecutors::ssal1c(int32_t csno, Status& errmes)
{
    const Zvinc5Layout& sets = tables_.layout.zvinc5;
    vask_c5::ssal1c(model_.zvinc1, sets, csno, sets.MMNST, sets.ssz, coefficientFill_, errmes);
}

void ProgramExecutors::yqst(int32_t& SETNO, Status& errmes)
{
    ::yqst(model_, tables_, "yq", io_.AXSUN, SETNO, io_.files, FSTPAS_, SERTAB_, records_, coefficientFill_, errmes);
}

void ProgramExecutors::yqincp(int32_t request, Status& errmes)
{
    ::yqincp(tables_, request, tables_.coefficients.zvinc6.DSSMP, "DSSMP", coefficientFill_, errmes);
}

void ProgramExecutors::yqniss(int32_t subset, Status& errmes)
{
    ::yqniss(model_, tables_, "yq", io_.AXSUN, subset, io_.files, FSTPAS_, records_, errmes);
}

void ProgramExecutors::yqscrs(WriteWords& words, Status& errmes)
{
    ::yqscrs("yq", 1, model_, tables_, io_, errmes);
    keepWriteWords(words);
}

// The last-pass flag holds for these records only: the drivers of other phases keep theirs.
void ProgramExecutors::yqscrsUpdate(int32_t records, bool lastPass, WriteWords& words, Status& errmes)
{
    const bool before = io_.LLAST;
    io_.LLAST = lastPass;
    ::yqscrs("yq", records, model_, tables_, io_, errmes);
    io_.LLAST = before;
    if (records > 0) keepWriteWords(words);
}

void ProgramExecutors::keepWriteWords(WriteWords& words) const
{
    words.flag = io_.ISWR ? 1 : 0;
    if (io_.ISWR) words.group = io_.IGWR;
}

void ProgramExecutors::zkto1(TextView pattern, TextView text, int32_t number, Status& errmes)
{
    ::zkto1(pattern, text.trimmed(), number, errmes);
}

}  // namespace generated
