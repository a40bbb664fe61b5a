// Program options of the command line (parseProgramOptions, applyProgramSwitches,
// applyNoPostsimOption): the further words after the keys, checked and stored in the main
// program's option record; "-deb=" sets a debug switch at once. Reads the further words
// of `zkcmdl`; writes the memory-sharing switch of `yqmemwf`.
#include "includes/progopts.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "foundation/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "foundation/optionrecords.h"
#include "foundation/textlen.h"
#include "foundation/utilities.h"
#include "includes/mainstatus.h"

namespace {

constexpr int32_t kListLimit = 20;  // values read from the "-csiflud=" list

// One further word taken apart: name (without "-", lower case before "=") and value.
struct OptionWord {
    FText<512> name;
    FText<512> value;
    bool isInteger = false;
    int32_t integer = 0;
};

bool splitWord(TextView word, OptionWord& w, Status& errmes)
{
    w.name = word.from(2);
    const std::string_view text = word.trimmed().sv();
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return true;
    w.name = word.sub(2, static_cast<int>(equals));
    tbtrcs(w.name, "lower", errmes);
    if (passed(errmes)) return false;
    w.value = word.from(static_cast<int>(equals) + 2);
    zkctip(w.value, w.isInteger, w.integer, errmes);
    return !passed(errmes);
}

// An integer value, or the refusal "E-<what> string not a positive integer".
bool integerValue(const OptionWord& w, TextView what, int32_t& value, Status& errmes)
{
    if (!w.isInteger) {
        refuse("E-" + what.str() + " string not a positive integer", errmes);
        return false;
    }
    value = w.integer;
    return true;
}

bool realValue(const OptionWord& w, float& value, Status& errmes)
{
    bool good = false;
    zkchtr(w.value.sub(1, std::max(1, trimmedLength(w.value))), good, value, errmes);
    if (passed(errmes)) return false;
    if (!good) refuse("E-ap string not a positive integer", errmes);
    return good;
}

// "-aaflsi=" and "-aaflsia=": the value is checked before the name.
bool aaflsiOption(const OptionWord& w, ProgramOptions& o, Status& errmes)
{
    int32_t value = 0;
    if (!integerValue(w, "aaflsi", value, errmes)) return false;
    if (sameText(w.name, "aaflsi")) {
        o.aaflsi = 1;
        o.aaflsiValue = value;
    } else if (sameText(w.name, "aaflsia")) {
        o.aaflsia = 1;
        o.aaflsiaValue = value;
    } else {
        refuse("E-Unexpected AAFLSI word:" + w.name.trimmedStr(), errmes);
        return false;
    }
    return true;
}

bool csifludOption(const OptionWord& w, ProgramOptions& o, Status& errmes)
{
    std::array<int32_t, kListLimit> values{};
    int32_t count = 0;
    bool good = false;
    zkpli(w.value.sub(1, 128), kListLimit, count, vecView(values.data(), kListLimit), good, errmes);
    if (passed(errmes)) return false;
    if (!good || count != 2) {
        refuse("E-Expect two integers after \"-csiflud=\"", errmes);
        return false;
    }
    o.csiflud = 1;
    o.csifludSubinterval = values[0];
    o.csifludSolution = values[1];
    zkto2(" [CSIFLUD set to KSINT=%i, KMSTSL=%i (command line)]", "\\x", " ", " ", values[0], values[1], errmes);
    return !passed(errmes);
}

bool debugOption(const OptionWord& w, ProgramOptions& o, VecView<int32_t> debug, Status& errmes)
{
    int32_t n = 0;
    if (!integerValue(w, "deb", n, errmes)) return false;
    if (n < 1 || n > debug.size()) {
        refuse("E-\"-deb=\" value out of range", errmes);
        return false;
    }
    o.deb = 1;
    debug(n) = 1;
    zkto1("[DEBG(%i) set (from command line)]", " ", n, errmes);
    return !passed(errmes);
}

// The options this program takes after "-cmf", each as "// -name: example | what it does"
// (the user's guide lists them from here; scripts/guide checks the list against the code).
// -si=: -si=4 | solves in this many subintervals (overrides "subintervals =")
// -meth=: -meth=euler | the solution method (overrides "method =")
// -steps=: -steps=2,4,6 | the step numbers, up to three (overrides "steps =")
// -msc=: -msc=13 | keeps only the solutions numbered (here the 1st and 3rd of the steps set)
// -aa: -aa | automatic accuracy on (overrides "automatic accuracy =")
// -ap=: -ap=90 | automatic accuracy: percentage of results that must be accurate (default 80)
// -af=: -af=5 | automatic accuracy: figures of accuracy wanted (default 4)
// -ac=: -ac=both | automatic accuracy: what is judged, data (the default), solution or both
// -udc: -udc | writes the UDC file of coefficient values at the end of the run
// -tr: -tr | LU decomposes the transpose of the LHS matrix
// -shm: -shm | shares memory between the coefficient stores
// -m28: -m28 | uses the SP28 LU routines in place of SP48
// -nosim: -nosim | sets up the run but does no simulation
// -nps: -nps | does no post-simulation processing
// -deb=: -deb=130 | switches on one debug option (1 to 200)
// -aaflsi=: -aaflsi=2 | testing: automatic accuracy judges subinterval 2 not accurate enough, once
// -aaflsia=: -aaflsia=2 | testing: automatic accuracy judges attempt 2 not accurate enough
// -aafllast: -aafllast | testing: automatic accuracy judges the last subinterval not accurate enough, once
// -csiflud=: -csiflud=1,2 | testing: subinterval 1 ends unusable after its 2nd solution
// -csifludexsi=: -csifludexsi=1 | testing: subinterval 1 ends unusable after its extra updates
// Records one option; false after a refusal or a callee's fault.
bool recordOption(const OptionWord& w, ProgramOptions& o, VecView<int32_t> debug, Status& errmes)
{
    MethodOptions& m = o.method;
    const TextView name = w.name;
    const auto is = [&](TextView n) { return sameText(name, n); };

    // The options without a value.
    struct Flag { TextView name; int32_t& flag; };
    for (const Flag& f : {Flag{"shm", o.shm}, Flag{"aa", m.aa}, Flag{"aafllast", o.aafllast}, Flag{"tr", o.tr},
                          Flag{"m28", o.m28}, Flag{"nosim", o.nosim}, Flag{"nps", o.nps}, Flag{"udc", o.udc}}) {
        if (!is(f.name)) continue;
        f.flag = 1;
        return true;
    }
    // The options whose value is a text.
    if (is("meth")) {
        m.meth = 1;
        m.methValue = w.value;
        return true;
    }
    if (is("ac")) {
        m.ac = 1;
        m.acValue = w.value;
        return true;
    }
    if (is("steps")) {
        m.steps = 1;
        m.stepsValue = w.value;
        return true;
    }
    if (is("msc")) {
        m.msc = 1;
        m.mscValue = w.value;
        return true;
    }
    if (is("si")) {
        // A number of subintervals below 1 would leave the run without a subinterval.
        if (!integerValue(w, "si", m.siValue, errmes)) return false;
        if (m.siValue < 1) {
            refuse("E-si string not a positive integer", errmes);
            return false;
        }
        m.si = 1;
        return true;
    }
    if (is("ap")) {
        m.ap = 1;
        return realValue(w, m.apValue, errmes);
    }
    if (is("af")) {
        m.af = 1;
        return integerValue(w, "af", m.afValue, errmes);
    }
    if (name.sv().substr(0, 6) == "aaflsi") return aaflsiOption(w, o, errmes);
    if (is("csifludexsi")) {
        if (!integerValue(w, "csifludexsi", o.csifludexsiValue, errmes)) return false;
        o.csifludexsi = 1;
        zkto1(" [CSIFLUDEXSI set to %i (command line)]", " ", o.csifludexsiValue, errmes);
        return !passed(errmes);
    }
    if (is("csiflud")) return csifludOption(w, o, errmes);
    if (is("deb")) return debugOption(w, o, debug, errmes);
    refuse("E-Unexpected option on command line: " + name.trimmedStr(), errmes);
    return false;
}

}  // namespace

void parseProgramOptions(ProgramOptions& options, VecView<int32_t> debug, Status& errmes)
{
    const ZkcmdlRecord& c = zkcmdl;
    if (c.extraCount <= 0) return;
    if (!c.cmfGiven) return refuse("E-Options on command line allowed only if also have \"-cmf\"", errmes);
    const int32_t count = std::min<int32_t>(c.extraCount, ZkcmdlRecord::kMostExtraWords);
    int32_t unknown = 0;
    for (int32_t i = 0; i < count; ++i) {
        const TextView word = c.extraWords[static_cast<std::size_t>(i)];
        if (word[0] != '-') {
            ++unknown;
            continue;
        }
        OptionWord w;
        if (!splitWord(word, w, errmes)) return;
        if (!recordOption(w, options, debug, errmes)) return;
    }
    if (unknown > 0) refuse("E-Found unknown options on command line", errmes);
}

void applyProgramSwitches(const ProgramOptions& options, RunOptions& run, Status& errmes)
{
    struct Effect { int32_t given; int32_t& setting; int32_t value; TextView confirmation; };
    const Effect effects[] = {
        {options.tr, run.LUTRAN, 1, "[Will LU decompose transpose (command line)]"},
        {options.shm, yqmemwf.shareMemory, 1, "[Will share memory (command line)]"},
        {options.m28, run.USE48, 0, "[Will use SP28 (command line)]"},
        {options.nosim, run.NOSIM, 1, "[Not doing a simulation (command line)]"},
    };
    for (const Effect& e : effects) {
        if (e.given == 0) continue;
        e.setting = e.value;
        zkto(e.confirmation, errmes);
        if (passed(errmes)) return;
    }
}

void applyNoPostsimOption(const ProgramOptions& options, RunOptions& run, Status& errmes)
{
    if (options.nps == 0) return;
    run.NPSOPT = 1;
    zkto("[Postsim processing suppressed (from command line)]", errmes);
    passed(errmes);
}
