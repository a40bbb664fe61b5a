// The command line: `zkpcml` reads it once at start-up and sorts its words into the keys
// that choose where input comes from and where the log goes ("-cmf", "-sti", "-log",
// "-lon", "-los"; "-in=" and "-out=" are refused in this program) and the further words,
// the program options the main program checks later; `zkhop` gives help on a basic option.
// The results are the command-line share of the basic run values, kept in the shared
// record `zkcmdl`.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundationrecords.h"
#include "core/ftext.h"
#include "core/globalnames.h"
#include "core/status.h"

GLOBAL_NAME inline ZkcmdlRecord& zkcmdl = foundationRecords.zkcmdl;

// Reads and sorts the command line; `kind` is the program kind name ("YQPROG").
void zkpcml(TextView kind, Status& errmes);
// The file key ("-cmf", "-sti", "-log", "-lon", "-los") a command-line word holds with
// its file name after an "=" ("-cmf=sim.cmf"), which the key does not take; else empty.
std::string_view fileKeyJoinedToName(std::string_view word);
// The keys of the command line that take a file name ("-cmf", "-sti", "-log", ...).
std::vector<std::string> commandLineFileKeys();
// Whether the command line names a log ("-log", "-lon" or "-los").
bool logOnCommandLine();
// Help on a basic option: the option named at the start of `option` ("?" for all of
// them) goes into `reply` (3 characters) and its help is shown; an unknown one is said so.
void zkhop(TextView option, TextRef reply, Status& errmes);
// The command line as one text of at most 1024 characters, blank when there is none:
// the arguments joined by single blanks, an argument holding a blank in double quotes
// (a "-key=name" one from after its '=').
void zkcml(TextRef line, Status& errmes);
