// The two status-text steps every operation repeats: a callee's fault passed on (one trace
// line) and a fault found here (the status, the internal-error notice for the code's own
// faults, the first trace line); the trace and the line writer beneath them.
#pragma once

#include <cstdint>
#include <string>

#include "core/ftext.h"
#include "core/status.h"

// First trace line, written by the operation that detects a fault after setting `errmes`.
void peretm(TextView name, const Status& errmes);
// One trace line, written by every operation that passes a callee's fault on.
void peret(TextView name);
// The internal-error notice, on the unit (the terminal when 0).
void zkpger(int32_t unit);

// The log state as it stands, unchecked: `state` 'n' the terminal, 'l' the log, 'b' both
// (run flag 19), and, when it is not 'n', the log's `unit` (run integer 3).
void readLogState(char& state, int32_t& unit);
// Writes one line and ignores every error (for error paths): dest 't' the terminal (and
// log, as the log state stands), 'f' the unit, 'u' the unit or the terminal when unit is 0;
// mode 'x' puts one blank before it.
void zktowe(TextView dest, int32_t unit, TextView mode, TextView text);
// The steps of the line writers: a line as they put it out (up to its last non-blank
// character, at least one character, after one blank in mode 'x'); the line written to
// the terminal and/or the log as the log state `logState` says, the first failed iostat.
std::string outputLine(char mode, TextView text);
int writeTerminalAndLog(char logState, int32_t logUnit, const std::string& line);

// True when `errmes` holds a fault ('E'), which is then passed on with the trace line of
// `routine`; a warning or success writes nothing and is false. This is also the one rule
// for an earlier fault where a new one would be found: the earlier fault is kept and passed
// on, `if (failed(routine, errmes)) return ...;`, before `fault::fail` sets a new one.
inline bool failed(TextView routine, const Status& errmes)
{
    if (!errmes.failed()) return false;
    peret(routine);
    return true;
}

namespace fault {

// The kind of a fault found in place.
enum Kind {
    internal,  // the code's own fault, a state no input can bring: with the internal-error notice
    damaged,   // a file read is not as its writer leaves it (records, counts, LU and Header Array files)
    plain,     // the run cannot go on: the user's input, a file that cannot be opened, the numbers
};

// A fault of `kind` found under `routine`: the status, the internal-error notice for an
// internal fault, the first trace line.
inline void fail(TextView routine, TextView text, Status& errmes, Kind kind)
{
    errmes = text;
    if (kind == internal) zkpger(0);
    peretm(routine, errmes);
}

// The same for a check that answers false on a fault: `return fault::refused(...)`.
inline bool refused(TextView routine, TextView text, Status& errmes, Kind kind)
{
    fail(routine, text, errmes, kind);
    return false;
}

}  // namespace fault
