// Options at the start of a run: `yqipfl` clears the file-open flags; `yqcop` gives the
// run options their start values and then takes the Command file named on the command
// line or runs the interactive options menu (screen `yqdop`, display-options screen
// `yqcxo1`, help through `yqhop`). The option statements applied later override the menu.
#pragma once

#include <cstdint>

#include "command/options.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"

// Sets the 29 file-open flags to false.
void yqipfl(Yqlg1Record& flags);

// The options of the run: start values, then the Command file ("-cmf" or the menu's
// "cmf") or the menu's choices. Debug switches 1..ndebug may be chosen ("deb"); a new name
// for the Auxiliary files ("nax") replaces `axsName` and `axtName`. Writes the option
// records `records`.
void yqcop(TextView kind, RunOptions& opt, OptionRecords& records, TextView banner, int32_t ndebug,
           VecView<int32_t> debug, TextRef axsName, TextRef axtName, Status& errmes);

// The marks of the main options screen that no run option holds.
struct MenuMarks {
    int32_t NAX = 0;     // new names for the Auxiliary files
    int32_t NWE = 0;     // no warnings on how well equations are solved
    int32_t SSI = 0;     // several subintervals
    int32_t SP28 = 0;    // use SP28
    int32_t checkOnRead = 0;  // a check-on-read option chosen
};
// The main options screen with "-->" against the options in effect; the run counters
// `counters` give the CPU, SVX, NRP and NIR marks.
void yqdop(TextView kind, const RunOptions& opt, const Yqpf1Record& counters, const MenuMarks& marks, int32_t batch,
           int32_t briefPrompts, char stiState, int32_t storeInputs, int32_t logFlag, Status& errmes);

// The display options of the menu: flags, and for page length, width and decimals
// whether changed, the current value and the default.
struct DisplayChoices {
    int32_t DWS = 0;
    int32_t TWC = 0;
    int32_t lengthChanged = 0;
    int32_t length = 58;
    int32_t lengthDefault = 58;
    int32_t widthChanged = 0;
    int32_t width = 80;
    int32_t widthDefault = 80;
    int32_t decimalsChanged = 0;
    int32_t decimals = 6;
    int32_t decimalsDefault = 6;
    int32_t DPN = 1;
    int32_t D1C = 0;
    int32_t DOI = 0;
    int32_t NEL = 0;
};
// The display-options dialogue, until an empty answer; an invalid code is fatal when
// `batch` is set or a Stored-input file is in use (`stiState` not 'n').
void yqcxo1(int32_t batch, char stiState, DisplayChoices& choices, Status& errmes);
