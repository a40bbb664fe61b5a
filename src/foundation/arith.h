// Arithmetic-problem reports: the floating-point exception flags (overflow, division by
// zero, invalid operation) turned into reports, fatal or warnings as the run's
// arithmetic-problem mode says. Reads and writes the mode and count of `zkbas1`.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "core/textlist.h"

// Reads the exception flags (clearing them when `clear`); `found` when a reported problem
// is flagged; `description` names the problems found, or is blank.
void zkaprb(bool clear, bool& found, TextRef description);
// Whether a reported problem (overflow, division by zero, invalid operation) is flagged.
bool arithmeticProblemFlagged();
// Clears the flags of the reported problems.
void clearArithmeticProblems();
// Checks and clears the flags and reports a problem found at `where` (and `text`).
void zkapw2(TextView where, TextView text, bool stop, bool& reported, Status& errmes);
// The check made before and after every generated calculation.
void zkaprw(TextView where, TextView text, Status& errmes);
// The check after one computed component: when a problem is flagged (the flags are not
// cleared first), reports it naming component `cmpno` of item `item` (described as for
// zkcta2) after `what`.
// Read: stop, item, cmpno, numItems, itemNames, argCounts, argSets, setSizes, setLetters,
// elementAddresses, elementNames, where, what.
// Written: reported, errmes.
void zkapsc(bool stop, int32_t item, int32_t cmpno, int32_t numItems, TextListView itemNames,
            VecView<int32_t> argCounts, VecView<int32_t> argSets, VecView<int32_t> setSizes, TextListView setLetters,
            VecView<int32_t> elementAddresses, TextListView elementNames, TextView where, TextView what,
            bool& reported, Status& errmes);
