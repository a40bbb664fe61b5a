// The status-text protocol and its error trace: the trace writers, the standard reporters
// of allocation, read, write and end-of-file failures, the internal-error notice, the
// warning counter and the internal checks that compose an "E--TYPE:" status.
#pragma once

#include <cstdint>
#include <string>

#include "core/ftext.h"
#include "core/status.h"

// First trace line, written by the operation that detects a fault after setting `errmes`.
void peretm(TextView name, const Status& errmes);
// One trace line, written by every operation that passes a callee's fault on.
void peret(TextView name);

// Standard reporters: each writes its message and sets `errmes`.
void zkaerr(int32_t stat, Status& errmes);                   // failed allocation
void zkderr(int32_t stat, Status& errmes);                   // failed deallocation
void zkrerr(int32_t unit, int32_t iostat, Status& errmes);   // read error
void zkwerr(int32_t unit, int32_t iostat, Status& errmes);   // write error
void zkeofe(int32_t unit, Status& errmes);                   // end of file during a read
void zkiwer(int32_t iostat, Status& errmes);                 // internal write failed
void zkefer(int32_t unit, int32_t iostat, Status& errmes);   // end-of-file record failed
void zkncal(TextView name, Status& errmes);                  // called where it must do nothing
void incpar(int32_t needed, int32_t value, TextView name, Status& errmes);  // size parameter too small
// A run that met a failed write fails, however the caller of that write took it: when
// `errmes` is no error yet, the file and the system's reason, then "E-WRITE ERROR".
void failAfterFailedWrite(Status& errmes);
// The line that names a failed write's file and the system's reason.
std::string osFailureLine(const std::string& name, int errnum);

// Companions of the reporters; none of them can fail.
void zktios(int32_t iostat);  // the platform's message for an input/output status value
void zktun(int32_t unit);     // the unit's description line
void zkpger(int32_t unit);    // the internal-error notice
void zklfrp(Status& errmes);  // the log file's line on the Report file

// The warning counter: action "st" sets it to n, "in" adds n, "hm" returns it in n.
void zkwrn(TextView action, int32_t& n);

// Internal checks; `errval` is an error code 'E' + block (2) + position.
void tstlei(int32_t i, int32_t j, TextView errval, Status& errmes);   // i <= j
void tsteqi(int32_t i, int32_t j, TextView errval, Status& errmes);   // i = j
void tsteqc(TextView c1, TextView c2, TextView errval, Status& errmes);  // texts equal
// Composes the status text of a failed check from its error code.
void dcdev(TextView errval, Status& errmes);
