// The shared helpers of the closure operations (closureinternal.h).
#include "closure/closureinternal.h"

#include <cstdlib>

#include "foundation/compnames.h"
#include "foundation/errtrace.h"
#include "tables/modeltables.h"

void closureFault(TextView routine, TextView status, Status& errmes)
{
    const std::string text = status.trimmedStr();
    zkpger(0);
    errmes = TextView(text);
    peretm(routine, errmes);
}

int32_t wordPosition(const ZkcmRecord& cm, int32_t statement, int32_t next, TextView word)
{
    if (statement < 1 || statement > cm.ncmst) return 1;
    return std::abs(cm.cmst(statement)) + next - trimmedLength(word) - 1;
}

std::string componentText(int32_t v, int32_t cmpno, Status& errmes)
{
    using namespace zvinc1;
    FText<130> text;
    int32_t length = 0;
    zkcta2(v, cmpno, NUMCVC, cvcnam, cvcnin, cvcstn, zvinc5::ssz, zvinc5::stelst, zvinc5::elad, zvinc3::stel, ",",
           false, text, length, errmes);
    return text.view().sub(1, length).str();
}

bool isWord(TextView text, TextView word) { return sameTextIgnoringCase(text.trimmed(), word); }
