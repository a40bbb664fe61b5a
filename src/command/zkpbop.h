// Basic options: the run-wide switches settled before any model work (batch run, brief
// prompts, log file, Stored-input file, store-inputs file, Report file, keeping the
// temporary log, files to delete at the end). `zkpbop` switches one option with every
// file it opens or closes, `zksbop` applies the choice at the end of the dialogue.
// The option state is the session's record `zkbopState` (runfiles/startstop.h).
#pragma once

#include <cstdint>

#include "core/ftext.h"
#include "core/status.h"

// 1 when `code` is exactly one of "bat", "bpr", "asi", "sti", "sif", "log", "rpt", "klg",
// "dro", "dre" (lower case), else 0.
void zkbop(TextView code, int32_t& answer, Status& errmes);
// The option named after a "?": its code (cut to `codeLength`), whether it is a basic
// option, and whether all help is asked for ("?").
void zkibop(TextView line, int32_t codeLength, TextRef option, int32_t& known, int32_t& all, Status& errmes);
// Switches one option on (sign '+') or off ('-'); `result` gets the one-line confirmation.
// Read: sign, code, programName. Written: errmes. Read and written: batch, briefPrompts, stiState, storeInputs,
//  logFlag, result, tempLog, report, keepTempLog.
void zkpbop(char sign, TextView code, int32_t& batch, int32_t& briefPrompts, char& stiState, int32_t& storeInputs,
            int32_t& logFlag, TextRef result, TextView programName, int32_t& tempLog, int32_t& report,
            int32_t& keepTempLog, Status& errmes);
// Applies the choice at the end of the dialogue.
void zksbop(int32_t batch, int32_t briefPrompts, Status& errmes);
