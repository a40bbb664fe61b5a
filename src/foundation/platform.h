// Clock, dates, platform constants, where the program runs, and the memory probe.
// Reads the stopping flag (run flag 21); writes the program path and current directory
// of the basic run values `zkbas1`.
#pragma once

#include <cstdint>
#include <string>

#include "core/ftext.h"
#include "core/status.h"
#include "foundation/constants.h"

// Seconds since midnight of the start day (CPU time of the process in this build).
void zkcpu(float& seconds, Status& errmes);
// Current date as DD-MON-YYYY, cut to the text's length.
void zkdate(TextRef date, Status& errmes);
// Current time as hh:mm:ss, cut to the text's length.
void zktime(TextRef time, Status& errmes);
// "at " + time + " on " + date; the text must hold at least 40 characters.
void zktdc(TextRef text, Status& errmes);
// Month number text "01".."12" to "JAN".."DEC".
void zkmnth(TextView mm, TextRef mon, Status& errmes);
// "JAN".."DEC" (upper case) to 1..12 with ok true; anything else: ok false, month unchanged.
void zkcmn(TextView mon, int32_t& month, bool& ok);
// Day number within the year of a date; 0 for a month outside 1 to 12.
int32_t zkdno(int32_t month, int32_t day, int32_t year);
// Four-digit year of a two-digit year (below 90: 2000s, else 1900s).
int32_t zkyno(int32_t yy);
// Text platform constant by key ("max real", "npch", ...) with its length.
void zkbnfc(TextView key, TextRef text, int32_t& length, Status& errmes);
// Clears and looks up again the program's full path and the current directory.
void zkpncd(Status& errmes);
// Looks up the program's full path and the current directory into `zkbas1` and reports them.
void zklapncd(Status& errmes);
// Estimates how many megabytes can still be allocated and reports it with `text`.
void zkhmem(TextView text, float& megabytes, Status& errmes);
// Puts the first part of the C library's heap on large pages, for the program's start.
void preferLargePagesForHeap();

// SIGINT, SIGTERM, SIGHUP and SIGPIPE end the run as an error would. The handler only notes
// the signal; the next write of a line or record calls `onSignal` with it, which begins the
// stop (holdStopSignals). Should no write come within a grace period (a long
// factorisation), the terminal lines held are written out, the files the run was writing
// or held for its commit are deleted and the process ends at once, with the same line on
// the terminal and in the log (setLogOfAnAbort).
void catchStopSignals(void (*onSignal)(int signal));
// The run's stop begins: the stop signals that come from now on are held until the process
// ends, so that the stop runs to its end once, its verdict and log as they would be without
// them. Returns the signal that came before and was not yet acted on (0 when none).
int holdStopSignals();
// The log that takes the line of a signal that ends the process at once (0: none).
void setLogOfAnAbort(int unit);
// The one line that says a signal stopped the run.
std::string stopSignalLine(int signal);
