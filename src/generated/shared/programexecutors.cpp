// The run's statement executors behind the generated drivers' interface. The SET and
// SUBSET executors see the open data files of the yqscrs record and hand back what they
// opened, so that a file opened by one statement stays open for the next.
#include "generated/shared/programexecutors.h"

#include "foundation/messages.h"
#include "model/stores/stores.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace generated {

DataFileState ProgramExecutors::files() const
{
    DataFileState f;
    f.RDUN = io_.RDUN;
    f.WRUN = io_.WRUN;
    f.LFNORD = io_.RDFLOP;
    f.LFNOWR = io_.WRFLOP;
    f.LFFOWR = io_.WRFLTY[0];
    f.RDFSNO = io_.RDSLOT;
    f.WRFSNO = io_.WRSLOT;
    return f;
}

void ProgramExecutors::keep(const DataFileState& f)
{
    io_.RDFLOP = f.LFNORD;
    io_.WRFLOP = f.LFNOWR;
    io_.WRFLTY = TextView(&f.LFFOWR, 1);
    io_.RDSLOT = f.RDFSNO;
    io_.WRSLOT = f.WRFSNO;
}

void ProgramExecutors::ssal1c(int32_t csno, Status& errmes) { vask_c5::ssal1c(csno, zvinc5::MMNST, zvinc5::ssz, errmes); }

void ProgramExecutors::yqst(int32_t& SETNO, Status& errmes)
{
    DataFileState f = files();
    ::yqst("yq", io_.AXSUN, SETNO, f, FSTPAS_, SERTAB_, errmes);
    keep(f);
}

void ProgramExecutors::yqincp(int32_t request, Status& errmes) { ::yqincp(request, zvinc6::DSSMP, "DSSMP", errmes); }

void ProgramExecutors::yqniss(int32_t subset, Status& errmes)
{
    DataFileState f = files();
    ::yqniss("yq", io_.AXSUN, subset, f, FSTPAS_, errmes);
    keep(f);
}

void ProgramExecutors::yqscrs(WriteWords& words, Status& errmes)
{
    ::yqscrs("yq", 1, io_, errmes);
    words.flag = io_.ISWR ? 1 : 0;
    if (io_.ISWR) words.group = io_.IGWR;
}

void ProgramExecutors::zkto1(TextView pattern, TextView text, int32_t number, Status& errmes)
{
    ::zkto1(pattern, text.trimmed(), number, errmes);
}

}  // namespace generated
