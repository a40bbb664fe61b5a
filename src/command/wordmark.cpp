// The refusal display of the list readers (argument lists, number lists) and their
// internal faults.
#include "command/wordmark.h"

#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"

// Checks the position, then writes the text, the marker line and the message, stopping at the
// first write that fails.
void showRefusedWord(TextView text, int32_t at, int32_t limit, TextView message, TextView value, int32_t number,
                     TextView routine, Status& errmes)
{
    tstlei(at, limit, "E 1 410", errmes);
    if (errmes.failed()) return fault::fail(routine, errmes, errmes, fault::internal);
    std::string marker;
    // With `at` 4 this gives three fillers and "?" in column 4; a copied TAB keeps the columns
    // aligned, and positions past the text's end become blanks.
    for (int32_t i = 1; i < at; ++i) marker += i <= text.len() && text.at(i) == '\t' ? '\t' : ' ';
    marker += '?';
    zkto1("%t", text.trimmed(), 0, errmes);
    if (!errmes.failed()) zkto1("%t", marker, 0, errmes);
    if (!errmes.failed()) zkto1(message, value, number, errmes);
    if (errmes.failed()) peret(routine);
}
