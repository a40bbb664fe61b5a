// The records of the command subsystem that belong to one run: the Stored Command file
// (`zkcm`). The run's context owns them (`RunContext::command`) and hands them down; the
// file openers' bookkeeping is the process's (runfiles/openfile.h), the basic options are
// the terminal and log session's (core/foundationrecords.h).
#pragma once

#include <cstdint>

#include "core/farray.h"

// The Stored Command file. Statement i occupies cmch(|cmst(i)|) .. cmch(cmen(i)), its
// words separated by single blanks and ending with ";"; cmst(i) is made negative once a
// consumer has taken the statement.
struct ZkcmRecord {
    int32_t MMCMCH = 0;  // capacity of cmch in characters
    int32_t MMCM = 0;    // capacity of cmst and cmen in statements
    int32_t ncmst = 0;   // statements stored
    Vec<int32_t> cmst;
    Vec<int32_t> cmen;
    Vec<char> cmch;
    void reset() { *this = ZkcmRecord{}; }
};

// Every record of the command subsystem.
struct CommandRecords {
    ZkcmRecord zkcm;
};
