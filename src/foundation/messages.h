// The message engine: templates with substitutions broken into lines for the terminal
// (and log), a file unit or both, and the checked line writer beneath it (the
// error-tolerant one, `zktowe`, is the trace's, in fault.h).
#pragma once

#include <cstdint>

#include "core/ftext.h"
#include "core/status.h"
#include "foundation/fault.h"

// The engine: dest 't' terminal (and log), 'f' the unit, 'b' both, 'u' the unit or the
// terminal when unit is 0; t1..t3 the template pieces, s1..s3, i1, i2, r1, r2 the values.
// Read: dest, unit, t1, t2, t3, s1, s2, s3, i1, i2, r1, r2.
// Written: errmes.
void zktog(TextView dest, int32_t unit, TextView t1, TextView t2, TextView t3, TextView s1, TextView s2,
           TextView s3, int32_t i1, int32_t i2, float r1, float r2, Status& errmes);
// The terminal wrappers of the engine.
void zkto(TextView t, Status& errmes);
void zkto1(TextView t, TextView s1, int32_t i1, Status& errmes);
void zkto2(TextView t1, TextView t2, TextView s1, TextView s2, int32_t i1, int32_t i2, Status& errmes);
// Writes one line with width and connection checks; mode 'x' puts one blank before it.
void zktow(TextView dest, int32_t unit, TextView mode, TextView text, Status& errmes);
// Writes out the terminal lines still held; one that cannot be written fails as a line
// written on its own would (nothing changes when the status has failed already).
void flushTerminalLines(Status& errmes);
// The output width of a unit, from the unit table.
void zkwide(int32_t unit, int32_t& width, Status& errmes);

// A real in the standard 1PG15.8E2 field (15 characters, right-justified).
FText<15> editG15(float value);
