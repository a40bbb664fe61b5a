// The run foundation: the layer every other part of the system stands on. Include this
// header for all of it, or the family header that a file needs.
#pragma once

// Types shared by every operation.
#include "core/ftext.h"      // fixed-width texts, views and string lists
#include "core/textlist.h"   // a view of consecutive fixed-width names
#include "core/status.h"     // the status text `errmes`
#include "core/farray.h"     // 1-based column-major arrays of up to seven dimensions
#include "core/recordbytes.h"    // little-endian contents of unformatted records

// Status, trace and messages.
#include "foundation/errtrace.h"   // trace writers, standard reporters, warnings, internal checks
#include "foundation/messages.h"   // the message engine and its line writers
#include "foundation/msgarrays.h"  // arrays written as message lines
#include "foundation/arith.h"      // arithmetic-problem reports

// Run settings, start and stop.
#include "foundation/runflags.h"     // run flags and run integers
#include "core/basicvalues.h"  // basic run values
#include "runfiles/cmdline.h"      // the command line
#include "runfiles/startstop.h"    // start-up, temporary log, Report file, stop
#include "foundation/platform.h"     // clock, dates, platform constants, memory probe

// Files.
#include "fileio/unitio.h"         // the platform file layer by unit number
#include "foundation/units.h"          // the unit table
#include "runfiles/filenames.h"      // suffixes, default and temporary names
#include "foundation/closing.h"        // closing and positioning files
#include "runfiles/recconv.h"        // record conventions and conversion of unformatted files
#include "foundation/inputchannels.h"  // the terminal and Stored-input channels

// Texts, numbers and arrays.
#include "foundation/textlen.h"    // text lengths, case and integer texts
#include "foundation/utilities.h"  // text and number utilities
#include "foundation/compnames.h"  // component names and array block copies
#include "core/sortindex.h"  // sorting with an index
#include "foundation/scratch.h"    // scratch arrays and the duplicate-name hash table
