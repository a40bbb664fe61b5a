// The program options: the further words of the command line (at most 15), allowed only
// with "-cmf". `parseProgramOptions` checks them and stores them in a `ProgramOptions`
// record of the main program; "-deb=" sets its debug switch at once. The switches that
// take effect after the option statements are applied by `applyProgramSwitches`, "-nps"
// by `applyNoPostsimOption`; the solution's overrides go to the run set-up.
// Reads the further words of `zkcmdl`.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "command/method.h"
#include "command/options.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "tables/optionrecords.h"
#include "core/status.h"

// One flag per option (1 when given) and its value.
struct ProgramOptions {
    MethodOptions method;  // "-si=", "-meth=", "-steps=", "-aa", "-ap=", "-af=", "-ac=", "-msc="
    int32_t shm = 0;
    int32_t tr = 0;
    int32_t m28 = 0;
    int32_t nosim = 0;
    int32_t nps = 0;
    int32_t udc = 0;
    int32_t deb = 0;
    // Testing options: treat a subinterval, or the last, as not accurate enough ...
    int32_t aaflsi = 0;
    int32_t aaflsiValue = 0;
    int32_t aaflsia = 0;
    int32_t aaflsiaValue = 0;
    int32_t aafllast = 0;
    std::array<int32_t, 2> aaflUnset{};  // travel with the family to the accuracy check; never set
    // ... or stop going on after a solution or after the extrapolated update, once.
    int32_t csifludexsi = 0;
    int32_t csifludexsiValue = 0;
    int32_t csifludexsiDone = 0;
    int32_t csiflud = 0;
    int32_t csifludSubinterval = 0;
    int32_t csifludSolution = 0;
    int32_t csifludDone = 0;
    void reset() { *this = ProgramOptions(); }
};

// Checks the further command-line words and records them in `options`; "-deb=n" sets
// debug(n). Refuses any word when "-cmf" was not given, an unknown option, a value of the
// wrong form, and a word without a leading "-". Writes the trace line "YQPROG".
void parseProgramOptions(ProgramOptions& options, VecView<int32_t> debug, Status& errmes);
// "-tr", "-shm", "-m28" and "-nosim", after the option statements, with their confirmations.
// "-shm" sets the memory-sharing switch of `yqmemwf`.
void applyProgramSwitches(const ProgramOptions& options, RunOptions& run, YqmemwfRecord& yqmemwf, Status& errmes);
// "-nps": no post-simulation processing.
void applyNoPostsimOption(const ProgramOptions& options, RunOptions& run, Status& errmes);

// A program option's name ("-si=", "=" when it takes a value) and an example of it ("-si=4").
struct ProgramOptionExample {
    std::string_view name;
    std::string_view example;
};
// Every program option the command line takes, with its example, in the order of its table.
std::vector<ProgramOptionExample> programOptionExamples();
