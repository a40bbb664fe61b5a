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
#include <vector>

#include "foundation/ftext.h"
#include "foundation/status.h"

struct ZkcmdlRecord {
    static constexpr int kLongestLine = 1024;  // the command line the platform hands over
    static constexpr int kMostExtraWords = 15;

    FText<2048> commandLine;  // a copy of the whole command line
    bool stiGiven = false;    // "-sti" and the Stored-input file's name
    FText<512> stiName;
    bool cmfGiven = false;    // "-cmf" and the Command file's name
    FText<512> cmfName;
    bool logGiven = false;    // "-log": output to terminal and log
    bool lonGiven = false;    // "-lon" (or "-los"): output to the log only
    FText<512> logName;
    bool silent = false;      // "-los": nothing reaches the terminal
    int32_t inCount = 0;      // "-in=" words found, and the number allowed
    int32_t inLimit = 0;
    int32_t outCount = 0;     // "-out=" words found, and the number allowed
    int32_t outLimit = 0;
    int32_t extraCount = 0;   // further words found, and the number allowed
    int32_t extraLimit = kMostExtraWords;
    std::array<FText<512>, kMostExtraWords> extraWords;  // lower case, quotes removed

    // The arguments as the platform gave them to the program (its own name excluded);
    // the program's entry point records them before start-up.
    std::vector<std::string> platformArgs;

    // Clears the flags, names and counts; keeps the limits and the platform's arguments.
    void clearWords();
    // Everything back to its state before a run, the platform's arguments included.
    void reset() { *this = ZkcmdlRecord(); }
};
inline ZkcmdlRecord zkcmdl;

// Reads and sorts the command line; `kind` is the program kind name ("YQPROG").
void zkpcml(TextView kind, Status& errmes);
// Help on a basic option: the option named at the start of `option` ("?" for all of
// them) goes into `reply` (3 characters) and its help is shown; an unknown one is said so.
void zkhop(TextView option, TextRef reply, Status& errmes);
// The command line as one text of at most 1024 characters, blank when there is none:
// the arguments joined by single blanks, an argument holding a blank in double quotes
// (a "-key=name" one from after its '=').
void zkcml(TextRef line, Status& errmes);
