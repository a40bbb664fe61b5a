// Program options of the command line (parseProgramOptions, applyProgramSwitches,
// applyNoPostsimOption): the further words after the keys, checked and stored in the main
// program's option record; "-deb=" sets a debug switch at once. Reads the further words
// of `zkcmdl`; writes the memory-sharing switch of `yqmemwf`.
#include "foundation/fault.h"
#include "phases/progopts.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "command/method.h"
#include "runfiles/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/textlen.h"
#include "foundation/utilities.h"
#include "phases/mainstatus.h"

namespace {

// More room than the two numbers that are wanted, so that a list of three or more can be counted
// and refused by csifludOption.
constexpr int32_t kListLimit = 20;  // values read from the "-csiflud=" list

// One further word taken apart: name (without "-", lower case before "=") and value.
struct OptionWord {
    // Stands without the leading "-" and, for a word with a value, without the "=", which is the
    // form ProgramOptionRow::bare gives for comparing.
    FText<512> name;
    FText<512> value;
    // Stays false for a word without "=", so "-si" alone finds its row in the table and is then
    // refused by integerValue.
    bool isInteger = false;
    int32_t integer = 0;
};

// Positions in FText and TextView cuts count from 1, while `find` counts from 0. For "-si=4"
// `equals` is 3: sub(2, 3) gives "si" and from(5) gives "4". The caller has already seen that the
// word begins with "-". False means a callee failed, not that the option is unknown.
bool splitWord(TextView word, OptionWord& w, Status& errmes)
{
    w.name = word.from(2);
    const std::string_view text = word.trimmed().sv();
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return true;
    w.name = word.sub(2, static_cast<int>(equals));
    tbtrcs(w.name, "lower", errmes);
    if (failedInProgram(errmes)) return false;
    w.value = word.from(static_cast<int>(equals) + 2);
    // Tried on every value, also on texts such as "euler". Not being an integer is no error here;
    // it is noted in isInteger and left for the option to judge.
    zkctip(w.value, w.isInteger, w.integer, errmes);
    return !failedInProgram(errmes);
}

// A value refused: a "%%" line with the word as given and what the option takes, then
// the status.
bool refuseValue(const OptionWord& w, TextView takes, TextView status, Status& errmes)
{
    // The name was put in lower case by splitWord, so "-SI=x" is shown as "-si=x"; the value keeps
    // the case it was typed in.
    const std::string word = "-" + w.name.trimmedStr() + "=" + w.value.trimmedStr();
    zkto2("\\n \\%\\% \"%t\" is refused:", takes, TextView(word), " ", 0, 0, errmes);
    if (failedInProgram(errmes)) return false;
    return fault::refused(program::kName, status, errmes, fault::plain);
}

// An integer value, or the refusal "E-<what> string not a positive integer" after the line
// saying what the option takes.
bool integerValue(const OptionWord& w, TextView what, TextView takes, int32_t& value, Status& errmes)
{
    // Tests the form alone and builds the status from `what`: "-af=x" ends with "E-af string not a
    // positive integer". Zero and negative numbers pass, so an option with a range tests it
    // afterwards, as subintervalsOption and debugOption do. On a refusal `value` is left as it
    // was.
    if (!w.isInteger) return refuseValue(w, takes, "E-" + what.str() + " string not a positive integer", errmes);
    value = w.integer;
    return true;
}

// Takes decimals as well as whole numbers, since it does not look at isInteger. The refusal texts
// name "-ap=", so another option with a real value would need its own texts passed in.
bool realValue(const OptionWord& w, float& value, Status& errmes)
{
    bool good = false;
    // The lower bound of 1 keeps the cut from being empty when nothing follows the "=".
    zkchtr(w.value.sub(1, std::max(1, trimmedLength(w.value))), good, value, errmes);
    if (failedInProgram(errmes)) return false;
    if (!good) refuseValue(w, "\\n the percentage of results that must be accurate is a number, as -ap=90.",
                           "E-ap string not a positive integer", errmes);
    return good;
}

// Shared by the two refusals of subintervalsOption: a value that is no integer, and an integer
// below 1.
constexpr TextView kSubintervalTakes = "\\n the number of subintervals is a whole number of 1 or more, as -si=4.";
// The 200 here is only text: debugOption tests against the size of the debug vector. A change of
// that size must be carried into this line and into the help text of "-deb=" in kProgramOptions.
constexpr TextView kDebugTakes = "\\n a debug option is a whole number from 1 to 200, as -deb=130.";

// "-aaflsi=" and "-aaflsia=" (and any other name starting "aaflsi"): the value is checked
// before the name.
bool aaflsiOption(const OptionWord& w, ProgramOptions& o, VecView<int32_t>, Status& errmes)
{
    // Held in a local until the name is known, because the two names store into different fields.
    int32_t value = 0;
    if (!integerValue(w, "aaflsi", "\\n this testing option takes a subinterval number, as -aaflsi=2.", value, errmes))
        return false;
    if (sameText(w.name, "aaflsi")) {
        o.aaflsi = 1;
        o.aaflsiValue = value;
    } else if (sameText(w.name, "aaflsia")) {
        o.aaflsia = 1;
        o.aaflsiaValue = value;
    } else {
        // Reached through the prefix test in recordOption. "-aaflsib=3" ends here, while
        // "-aaflsib=x" is already refused for its value.
        return fault::refused(program::kName, "E-Unexpected AAFLSI word:" + w.name.trimmedStr(), errmes, fault::plain);
    }
    return true;
}

// Both numbers must be there: "-csiflud=1,2" stores subinterval 1 and solution 2, while "1" or
// "1,2,3" is refused by the count. The fields are written after that test, so a refused list
// leaves them untouched.
bool csifludOption(const OptionWord& w, ProgramOptions& o, VecView<int32_t>, Status& errmes)
{
    std::array<int32_t, kListLimit> values{};
    int32_t count = 0;
    bool good = false;
    // Only the first 128 characters of the value are read.
    zkpli(w.value.sub(1, 128), kListLimit, count, vecView(values.data(), kListLimit), good, errmes);
    if (failedInProgram(errmes)) return false;
    if (!good || count != 2) {
        return refuseValue(w, "\\n this testing option takes two whole numbers, a subinterval and a solution,"
                              "\\n as -csiflud=1,2.",
                           "E-Expect two integers after \"-csiflud=\"", errmes);
    }
    o.csiflud = 1;
    o.csifludSubinterval = values[0];
    o.csifludSolution = values[1];
    zkto2(" [CSIFLUD set to KSINT=%i, KMSTSL=%i (command line)]", "\\x", " ", " ", values[0], values[1], errmes);
    return !failedInProgram(errmes);
}

// The value goes straight into the record, but the flag is raised only once the value has proved
// to be an integer.
bool csifludexsiOption(const OptionWord& w, ProgramOptions& o, VecView<int32_t>, Status& errmes)
{
    if (!integerValue(w, "csifludexsi", "\\n this testing option takes a subinterval number, as -csifludexsi=1.",
                      o.csifludexsiValue, errmes))
        return false;
    o.csifludexsi = 1;
    zkto1(" [CSIFLUDEXSI set to %i (command line)]", " ", o.csifludexsiValue, errmes);
    return !failedInProgram(errmes);
}

// Can be given several times with each one counting: "-deb=130 -deb=131" sets both switches, where
// a repeated "-si=" keeps the last value. `o.deb` records just that the option was used.
bool debugOption(const OptionWord& w, ProgramOptions& o, VecView<int32_t> debug, Status& errmes)
{
    int32_t n = 0;
    if (!integerValue(w, "deb", kDebugTakes, n, errmes)) return false;
    // `debug` is indexed from 1, so a value equal to its size is still good. The test must come
    // before debug(n) is written.
    if (n < 1 || n > debug.size()) return refuseValue(w, kDebugTakes, "E-\"-deb=\" value out of range", errmes);
    o.deb = 1;
    debug(n) = 1;
    zkto1("[DEBG(%i) set (from command line)]", " ", n, errmes);
    return !failedInProgram(errmes);
}

// A number of subintervals below 1 would leave the run without a subinterval.
bool subintervalsOption(const OptionWord& w, ProgramOptions& o, VecView<int32_t>, Status& errmes)
{
    // "-si=0" passes this test as an integer and is caught by the next one. The value is then
    // already in the record, but the flag `si` is not set.
    if (!integerValue(w, "si", kSubintervalTakes, o.method.siValue, errmes)) return false;
    if (o.method.siValue < 1) return refuseValue(w, kSubintervalTakes, "E-si string not a positive integer", errmes);
    o.method.si = 1;
    return true;
}

// The flag is raised before the value is read. On a refusal parseProgramOptions returns at once,
// so the record must not be used after a failed parse.
bool percentOption(const OptionWord& w, ProgramOptions& o, VecView<int32_t>, Status& errmes)
{
    o.method.ap = 1;
    return realValue(w, o.method.apValue, errmes);
}

// As with percentOption, the flag is already up when the value is refused.
bool figuresOption(const OptionWord& w, ProgramOptions& o, VecView<int32_t>, Status& errmes)
{
    o.method.af = 1;
    return integerValue(w, "af", "\\n the figures of accuracy wanted are a whole number, as -af=5.", o.method.afValue,
                        errmes);
}

// An option without a value: its flag is set.
template <int32_t ProgramOptions::*flag>
bool flagOption(const OptionWord&, ProgramOptions& o, VecView<int32_t>, Status&)
{
    // The field is a template argument, so each flag gets its own plain function with the
    // signature that the table's `take` needs.
    o.*flag = 1;
    return true;
}

// A separate template because a pointer to a member of ProgramOptions cannot name a field inside
// its `method` member.
template <int32_t MethodOptions::*flag>
bool methodFlagOption(const OptionWord&, ProgramOptions& o, VecView<int32_t>, Status&)
{
    o.method.*flag = 1;
    return true;
}

// The method, checked as it is read, before any file of the run is opened.
bool methodOption(const OptionWord& w, ProgramOptions& o, VecView<int32_t>, Status& errmes)
{
    if (!methodOptionNamesAMethod(w.value)) {
        return refuseValue(w, TextView(kMethodOptionTakes),
                           "E-Unexpected value after \"meth=\" on command line:" + w.value.trimmedStr(), errmes);
    }
    o.method.meth = 1;
    o.method.methValue = w.value;
    return true;
}

// An option whose value is a text, kept as given.
template <int32_t MethodOptions::*flag, auto text>
bool methodTextOption(const OptionWord& w, ProgramOptions& o, VecView<int32_t>, Status&)
{
    // `auto` lets the text fields differ in type. The text is not examined here, so whoever uses
    // it has to check it.
    o.method.*flag = 1;
    o.method.*text = w.value;
    return true;
}

// The options this program takes after "-cmf": the name ("=" when it takes a value), an
// example, what it does and how it is taken. The user's guide lists them from here.
struct ProgramOptionRow {
    // Must begin with "-", since bare() drops the first character without looking at it.
    std::string_view name;
    std::string_view example;
    std::string_view help;
    // Returns false to end the parsing.
    bool (*take)(const OptionWord&, ProgramOptions&, VecView<int32_t>, Status&);

    // The name as the word gives it: without "-" and "=".
    constexpr std::string_view bare() const
    {
        // "-si=" becomes "si" and "-aa" becomes "aa".
        const std::string_view rest = name.substr(1);
        return rest.ends_with('=') ? rest.substr(0, rest.size() - 1) : rest;
    }
};
// The size must equal the number of rows. Too many rows do not compile, but too few leave empty
// rows at the end, with an empty name, on which bare() throws, and a null `take`. A new option
// needs a row here and a `take` function; recordOption and programOptionExamples then pick it up.
constexpr std::array<ProgramOptionRow, 20> kProgramOptions = {{
    {"-si=", "-si=4", "solves in this many subintervals (overrides \"subintervals =\")", subintervalsOption},
    {"-meth=", "-meth=euler", "the solution method (overrides \"method =\")", methodOption},
    {"-steps=", "-steps=2,4,6", "the step numbers, up to three (overrides \"steps =\")",
     methodTextOption<&MethodOptions::steps, &MethodOptions::stepsValue>},
    {"-msc=", "-msc=13", "keeps only the solutions numbered (here the 1st and 3rd of the steps set)",
     methodTextOption<&MethodOptions::msc, &MethodOptions::mscValue>},
    {"-aa", "-aa", "automatic accuracy on (overrides \"automatic accuracy =\")", methodFlagOption<&MethodOptions::aa>},
    {"-ap=", "-ap=90", "automatic accuracy: percentage of results that must be accurate (default 80)", percentOption},
    {"-af=", "-af=5", "automatic accuracy: figures of accuracy wanted (default 4)", figuresOption},
    {"-ac=", "-ac=both", "automatic accuracy: what is judged, data (the default), solution or both",
     methodTextOption<&MethodOptions::ac, &MethodOptions::acValue>},
    {"-udc", "-udc", "writes the UDC file of coefficient values at the end of the run", flagOption<&ProgramOptions::udc>},
    {"-tr", "-tr", "LU decomposes the transpose of the LHS matrix", flagOption<&ProgramOptions::tr>},
    {"-shm", "-shm", "shares memory between the coefficient stores", flagOption<&ProgramOptions::shm>},
    {"-m28", "-m28", "uses the SP28 LU routines in place of SP48", flagOption<&ProgramOptions::m28>},
    {"-nosim", "-nosim", "sets up the run but does no simulation", flagOption<&ProgramOptions::nosim>},
    {"-nps", "-nps", "does no post-simulation processing", flagOption<&ProgramOptions::nps>},
    {"-deb=", "-deb=130", "switches on one debug option (1 to 200)", debugOption},
    {"-aaflsi=", "-aaflsi=2", "testing: automatic accuracy judges subinterval 2 not accurate enough, once",
     aaflsiOption},
    {"-aaflsia=", "-aaflsia=2", "testing: automatic accuracy judges attempt 2 not accurate enough", aaflsiOption},
    {"-aafllast", "-aafllast", "testing: automatic accuracy judges the last subinterval not accurate enough, once",
     flagOption<&ProgramOptions::aafllast>},
    {"-csiflud=", "-csiflud=1,2", "testing: subinterval 1 ends unusable after its 2nd solution", csifludOption},
    {"-csifludexsi=", "-csifludexsi=1", "testing: subinterval 1 ends unusable after its extra updates",
     csifludexsiOption},
}};

// Records one option; false after a refusal or a callee's fault.
bool recordOption(const OptionWord& w, ProgramOptions& o, VecView<int32_t> debug, Status& errmes)
{
    // Names are compared whole, so "-aa" and "-aaflsi=" do not clash whatever the order of the
    // rows.
    for (const ProgramOptionRow& row : kProgramOptions) {
        if (sameText(w.name, TextView(row.bare()))) return row.take(w, o, debug, errmes);
    }
    // Comes after the table, so it catches just those names with this beginning that have no row
    // of their own.
    if (TextView(w.name).sv().substr(0, 6) == "aaflsi") return aaflsiOption(w, o, debug, errmes);
    return fault::refused(program::kName, "E-Unexpected option on command line: " + w.name.trimmedStr(), errmes, fault::plain);
}

// A file key joined to its name by "=" is no key: said before the word is refused.
void sayJoinedFileKeys(const ZkcmdlRecord& c, Status& errmes)
{
    // The count is capped at the size of the store before it is used as an index;
    // parseProgramOptions does the same.
    const int32_t count = std::min<int32_t>(c.extraCount, ZkcmdlRecord::kMostExtraWords);
    for (int32_t i = 0; i < count && !errmes.failed(); ++i) {
        const TextView word = c.extraWords[static_cast<std::size_t>(i)].trimmed();
        const std::string_view key = fileKeyJoinedToName(word.sv());
        if (key.empty()) continue;
        // Skips the key and its "=", leaving the file name for the corrected form with a blank
        // between.
        const std::string twoWords = std::string(key) + " " + std::string(word.sv().substr(key.size() + 1));
        zkto2("\\n \\%\\% \"%t\" joins a key and its file name with \"=\":", "\\n write them as two words: %t",
              word, TextView(twoWords), 0, 0, errmes);
    }
}

}  // namespace

// Options are taken from left to right, so a repeated value replaces the earlier one. The first
// bad option ends the parsing, whereas words without "-" are gathered and refused together at the
// end. By then the good options are recorded and the debug switches set, so a failure can leave
// both partly filled.
void parseProgramOptions(ProgramOptions& options, VecView<int32_t> debug, Status& errmes)
{
    const ZkcmdlRecord& c = zkcmdl;
    if (c.extraCount <= 0) return;
    // Runs before the test for "-cmf", so the advice about a joined key is written even when the
    // run is then refused for lack of "-cmf".
    sayJoinedFileKeys(c, errmes);
    if (errmes.failed()) return;
    if (!c.cmfGiven) return fault::fail(program::kName, "E-Options on command line allowed only if also have \"-cmf\"", errmes, fault::plain);
    const int32_t count = std::min<int32_t>(c.extraCount, ZkcmdlRecord::kMostExtraWords);
    std::string unknown;
    for (int32_t i = 0; i < count; ++i) {
        const TextView word = c.extraWords[static_cast<std::size_t>(i)];
        // This index counts from 0, unlike the from(2) in splitWord.
        if (word[0] != '-') {
            // Each word brings its own leading blank, which also parts the first one from the
            // colon of the message.
            unknown += " " + word.trimmedStr();
            continue;
        }
        OptionWord w;
        if (!splitWord(word, w, errmes)) return;
        if (!recordOption(w, options, debug, errmes)) return;
    }
    if (unknown.empty()) return;
    zkto1("\\n \\%\\% Words on the command line that are not options:%t", TextView(unknown), 0, errmes);
    if (!errmes.failed()) zkto(" (An option is one word that begins with \"-\", as in -steps=2,4,6.)", errmes);
    // Set last, after both explaining lines, and skipped if writing them has already failed.
    if (!failedInProgram(errmes)) fault::fail(program::kName, "E-Found unknown options on command line", errmes, fault::plain);
}

// A setting changes only if its option was given; otherwise the value left by the option
// statements stands. Run earlier, the command line could be overridden by those statements.
void applyProgramSwitches(const ProgramOptions& options, RunOptions& run, YqmemwfRecord& yqmemwf, Status& errmes)
{
    // `setting` is a reference, so the loop writes directly into `run` or `yqmemwf`. "-m28" works
    // by switching something off, hence its value 0 where the others have 1.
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
        // Stops at the first failed message; the switches further down the list are then not
        // applied.
        if (failedInProgram(errmes)) return;
    }
}

// Writes its setting before the confirmation, so NPSOPT is 1 even if the message fails.
void applyNoPostsimOption(const ProgramOptions& options, RunOptions& run, Status& errmes)
{
    if (options.nps == 0) return;
    run.NPSOPT = 1;
    zkto("[Postsim processing suppressed (from command line)]", errmes);
    // The result is not needed, as nothing follows; the caller sees a failure in `errmes`.
    failedInProgram(errmes);
}

// The views point into the string literals of the constant table, so they stay valid after the
// return. Names keep their "-" and "=", unlike those from bare().
std::vector<ProgramOptionExample> programOptionExamples()
{
    std::vector<ProgramOptionExample> examples;
    for (const ProgramOptionRow& row : kProgramOptions) examples.push_back({row.name, row.example});
    return examples;
}
