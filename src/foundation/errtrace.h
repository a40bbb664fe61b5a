// The standard reporters of allocation, read, write and end-of-file failures, the warning
// counter and the internal checks that compose an "E--TYPE:" status.
#pragma once

#include <cstdint>

#include "core/ftext.h"
#include "core/status.h"
#include "foundation/fault.h"
#include "foundation/units.h"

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

// The warning counter: action "st" sets it to n, "in" adds n, "hm" returns it in n.
void zkwrn(TextView action, int32_t& n);

// Internal checks; `errval` is an error code 'E' + block (2) + position.
void tstlei(int32_t i, int32_t j, TextView errval, Status& errmes);   // i <= j
void tsteqi(int32_t i, int32_t j, TextView errval, Status& errmes);   // i = j
void tsteqc(TextView c1, TextView c2, TextView errval, Status& errmes);  // texts equal
// Composes the status text of a failed check from its error code.
void dcdev(TextView errval, Status& errmes);
