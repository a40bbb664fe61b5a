// Closure statements of the Command file (enincf, cmusck). "exogenous", "endogenous",
// "rest" and "swap" statements are applied to the closure marks `sbset1` strictly in the
// order in which they stand, whatever their kind, so a later statement may change what an
// earlier one set; the counts excmp and endcmp follow the marks, and the lists exlst and
// endlst are rebuilt from the marks at the end. A list item is a variable (all its
// components), a variable with component numbers, v(arg,...), or the closure values form
// "v = positive value on file F header "H" ;".
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "closure/closure.h"
#include "closure/closureinternal.h"
#include "command/cmdaccess.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "foundation/units.h"
#include "foundation/utilities.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "tables/memory.h"
#include "tables/modeltables.h"
#include "text/textdata.h"

namespace {

// Takes closure statements one at a time from the Command-file store and turns them into marks,
// 'x' or 'n', one per component. enincf drives the loop: nextStatement picks the statement, and
// the handler for its kind reads the words with a running offset and puts component numbers into
// the shared work array. Then applyItem, rest or encksw changes the marks and the two counts per
// variable. Applying carries the shared state, and errmes is tested after each reading step
// because a failed read leaves no usable word. cmusck stands apart and reports closure statements
// that clash with another phrase.
constexpr TextView kName("ENINCF");
constexpr int32_t kListingWidth = 70;
constexpr int32_t kMostArguments = 7;
// readArguments cuts the text before the bracket to this many characters before the name goes to
// clcmpa.
constexpr int32_t kLongestName = 25;

// Takes the statement `statement` back into the store's untaken statements.
void untake(ZkcmRecord& cm, int32_t statement)
{
    // The sign of cmst is the taken mark and its size is kept, so the absolute value makes the
    // statement available again. Statement 0 means the keyword was not found, and it must not be
    // used as an index.
    if (statement > 0) cm.cmst(statement) = std::abs(cm.cmst(statement));
}

// The next closure statement in Command-file order (taken), and its kind; 0 when none is left.
int32_t nextStatement(bool modify, ZkcmRecord& cm, std::string& kind, Status& errmes)
{
    // Each keyword starts at statement 0, which stands for "none found". An entry that is skipped
    // or not found therefore drops out of the search for the smallest number.
    std::array<std::pair<const char*, int32_t>, 4> found{{{"exogenous", 0}, {"endogenous", 0}, {"swap", 0}, {"rest", 0}}};
    for (auto& [keyword, statement] : found) {
        // When an existing closure is modified, "rest" is not looked for, so its entry stays 0 and
        // it can never be chosen.
        if (modify && std::string(keyword) == "rest") continue;
        cmgnck(std::string_view(keyword), statement, cm, errmes);
        // This 0 looks the same as "none left", so the caller has to test errmes before it tests
        // the statement number.
        if (errmes.failed()) return 0;
    }
    // The lowest statement number wins, whatever its keyword. With exogenous at 5, swap at 3 and
    // rest at 7, the result is 3 with kind "swap".
    int32_t best = 0;
    for (const auto& [keyword, statement] : found) {
        if (statement > 0 && (best == 0 || statement < best)) {
            best = statement;
            kind = keyword;
        }
    }
    // Asking for a keyword takes its statement, so the losers must be given back or later rounds
    // would miss them. In the example, 5 and 7 are released and 3 stays taken, which lets the loop
    // in enincf move on.
    for (const auto& [keyword, statement] : found) {
        if (statement != best) untake(cm, statement);
    }
    return best;
}

// One statement being applied.
struct Applying {
    // The record holds references, so changes to the marks, the counts, cm and errmes are seen at
    // once by the caller. The objects behind them must outlive it.
    const ModelDescription& model;
    const ModelLayout& layout;
    ClosureColumns& closure;
    const Zvinc5SimulationRecord& simulation;
    const Zvinc6Record& subsetMaps;
    bool modify;
    bool setInfo;
    ZkcmRecord& cm;
    // Receives the component numbers of the item being read, so each new item overwrites the
    // numbers of the one before.
    VecView<int32_t> work;
    int32_t statement = 0;
    Status& errmes;

    // Marks the word before `next` and writes the first message line.
    bool marked(int32_t next, TextView word)
    {
        // The word is located by searching with the offset after it, so callers pass the offset
        // that belongs to the word they complain about. Detail lines are written only when this
        // returns true.
        cmsep("sm", cm, statement, wordPosition(cm, statement, next, word), errmes);
        return !errmes.failed();
    }
    void fail(TextView status)
    {
        // If writing the message has itself failed, that earlier status is kept and the new one is
        // not set over it.
        if (failed(kName, errmes)) return;
        fault::fail(kName, status, errmes, fault::plain);
    }
    // The smaller of the program's list limit and the real size of work. swapSide passes half of
    // the array as work, and this limit then shrinks with it.
    int32_t capacity() const { return std::min<int32_t>(simulation.MMLIST, static_cast<int32_t>(work.size())); }
};

// Recounts the components of variable v that carry `mark`.
int32_t marksOf(const ModelLayout& layout, const ClosureColumns& closure, int32_t v, char mark)
{
    // The marks of v lie in sbset1 directly after offset colbfc(v). With colbfc(v) = 10 and 3
    // components, positions 11 to 13 are looked at.
    int32_t n = 0;
    for (int32_t c = 1; c <= layout.zvinc1.cvcncp(v); ++c)
        n += closure.sbset1(closure.colbfc(v) + c)[0] == mark ? 1 : 0;
    return n;
}

// The components the closure statements left neither exogenous nor endogenous: how many, of
// which variables (the first twenty named), and the fix.
void sayUnclosed(const ModelDescription& model, const ModelLayout& layout, const ClosureColumns& closure,
                 Status& errmes)
{
    constexpr int32_t kMostNamed = 20;
    int32_t components = 0;
    int32_t variables = 0;
    // Starts with one empty line so that lines.back() is valid from the first name on.
    std::vector<std::string> lines{""};  // the variables named, lines of at most 76 characters
    const auto name = [&lines](const std::string& text) {
        std::string& line = lines.back();
        // The 2 is for the separator ", ". A line of 60 characters still takes a text of 14, while
        // a text of 15 starts a new line and leaves a comma at the end of the old one.
        if (!line.empty() && line.size() + text.size() + 2 > 76) {
            line += ",";
            lines.emplace_back();
        } else if (!line.empty()) {
            line += ", ";
        }
        // Goes through lines.back() again because emplace_back may move the strings, after which
        // the reference taken above is no longer valid.
        lines.back() += text;
    };
    const auto counted = [](int32_t n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); };
    for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v) {
        // What carries neither mark is found by subtraction: 6 components with 2 marked 'x' and 1
        // marked 'n' leave 3.
        const int32_t left = layout.zvinc1.cvcncp(v) - marksOf(layout, closure, v, 'x') - marksOf(layout, closure, v, 'n');
        if (left == 0) continue;
        components += left;
        // The count goes up before the test, so variables beyond the twentieth are still counted
        // though not named. With 25 of them, the list ends in "and 5 more variables".
        if (++variables > kMostNamed) continue;
        name(layout.zvinc1.cvcnam(v).trimmedStr() + " (" + counted(left, "component") + ")");
    }
    if (variables > kMostNamed) name("and " + counted(variables - kMostNamed, "more variable"));
    lines.back() += ".";
    zkto2("\\n \\%\\% %t of %t neither exogenous nor endogenous:", "\\x", counted(components, "component"),
          counted(variables, "variable") + (components == 1 ? " is" : " are"), 0, 0, errmes);
    for (const std::string& line : lines) {
        if (!errmes.failed()) zkto1("   %s", line, 0, errmes);
    }
    if (!errmes.failed())
        zkto2("   [Add \"rest endogenous ;\" after the closure's statements, or name them", "\\n   in an exogenous or "
              "endogenous statement.]", " ", " ", 0, 0, errmes);
}

// Applies one item (a variable, all or listed components) with the mark `mark`.
void applyItem(Applying& a, char mark, TextView name, char mode, int32_t count, int32_t next, TextView word)
{
    // cai1v2 does the marking. It gets the marks of all variables, the count column that belongs
    // to the new mark, and either the listed numbers in work or, with mode 'a', the whole
    // variable.
    ChoiceItem item;
    item.vars = condensedVariables(a.model, a.layout);
    item.levelsAccepted = true;
    item.blockOffsets = a.closure.colbfc;
    item.name = name;
    item.mode = mode;
    item.numbers = a.work;
    item.count = count;
    item.marks = &a.closure.sbset1;
    item.mark = mark;
    item.description = mark == 'x' ? TextView("exogenous") : TextView("endogenous");
    item.pointers = mark == 'x' ? a.closure.excmp : a.closure.endcmp;
    item.width = kListingWidth;
    item.namesAvailable = a.setInfo;
    item.statement = a.statement;
    // The marker position is worked out from the offset after the word, so next and word have to
    // belong together.
    item.position = wordPosition(a.cm, a.statement, next, word);
    item.cm = &a.cm;
    item.model = &a.model;
    item.layout = &a.layout;
    ChoiceOutcome outcome;
    cai1v2(item, outcome, a.errmes);
    if (failed(kName, a.errmes)) return;
    // No success without an error status is not a mistake in the Command file, so it is reported
    // as an internal fault.
    if (!outcome.success) return fault::fail(kName, "E-CHAI1V error", a.errmes, fault::internal);
    // cai1v2 was given the count column of the new mark only. The item may have taken components
    // over from the other mark, so the other column is counted afresh from the marks. If 2 of 5
    // exogenous components become endogenous, excmp(v) comes out as 3.
    const int32_t v = outcome.variable;
    (mark == 'x' ? a.closure.endcmp : a.closure.excmp)(v) = marksOf(a.layout, a.closure, v, mark == 'x' ? 'n' : 'x');
    // Naming a component again is accepted when a closure is modified, but it is an error when a
    // closure is specified from nothing. The marks have already been changed here, so after this
    // error they must not be used.
    if (a.modify || outcome.already == 0) return;
    if (a.marked(next, word)) {
        zkto2("\\n \\%\\% Some components of '%t' have been specified ", "more than once.", a.layout.zvinc1.cvcnam(v),
              " ", 0, 0, a.errmes);
    }
    if (!a.errmes.failed())
        zkto2(" \\%\\% Statement number %i names components of '%t' that an earlier statement",
              "\\n made exogenous or endogenous the same way: name each component once in the closure.",
              a.layout.zvinc1.cvcnam(v), " ", a.statement, 0, a.errmes);
    // The status names the mistake, not the routine that found it.
    a.fail("E-Components specified more than once");
}

// A word holding "(": v(arg,...) read with cmgas and turned into numbers with clcmpa.
// `start` is the offset of the word; `next` is left after the closing bracket.
bool readArguments(Applying& a, TextView word, int32_t start, int32_t& next, std::string& name, int32_t& count)
{
    const std::string text = word.trimmedStr();
    const std::size_t open = text.find('(');
    // Arguments can be turned into component numbers only with set information, so the item is
    // refused before anything more is read.
    if (!a.setInfo) {
        if (a.marked(next, word)) {
            zkto1("Cannot process '%t'.", word, 0, a.errmes);
            if (!a.errmes.failed()) zkto("\\n Set,subset and/or variable argument info is not available.", a.errmes);
        }
        a.fail("E-Set or variable info not available");
        return false;
    }
    // A bracket at the very start of the word means that a blank separates it from the name, as in
    // "v (arg)".
    if (open == 0) {
        if (a.marked(next, word)) {
            zkto("\\n Variable name expected immediately before '('.", a.errmes);
            if (!a.errmes.failed())
                zkto2("\\n  (Check that you have not unintentionally left a \\n%s\\n%s", "\\x",
                      "   space between a variable name and its arguments", "   in the Command file.)", 0, 0,
                      a.errmes);
        }
        a.fail("E-No variable name before '('");
        return false;
    }
    // With "v(a,b)" the bracket is at index 1 and the name becomes "v".
    name = text.substr(0, std::min<std::size_t>(open, kLongestName));
    ArgumentList args;
    // Reading starts again at the beginning of the word, since the arguments may run over several
    // words. next then moves past the closing bracket, where the caller continues.
    cmgas(a.statement, start, next, a.layout.zvinc5.NUMST, a.layout.zvinc5.stnm, kMostArguments, args, a.cm, a.errmes);
    if (failed(kName, a.errmes)) return false;
    bool success = false;
    bool increasing = false;
    // Puts the numbers of the matching components into work and their number into count, bounded
    // by capacity().
    clcmpa(name, args, condensedVariables(a.model, a.layout), a.layout, a.subsetMaps, true, a.capacity(), "MMLIST", 0,
           a.work, count, success, increasing, a.errmes);
    if (failed(kName, a.errmes)) return false;
    if (!success) {
        fault::fail(kName, "E-CLCMPA error", a.errmes, fault::internal);
        return false;
    }
    return true;
}

// The values of the closure values file: the array at `header` of a Header Array file, or
// the one real array of a text file (blank header); false after an error (reported).
bool valuesOnFile(Applying& a, TextView file, TextView header, int32_t v, int32_t next, TextView word,
                  Vec<float>& values)
{
    bool echo = false;
    int32_t unit = 0;
    FText<6> description("CLSVAL");
    // The echo setting is remembered here, switched off for the opening of the file and then put
    // back, before the result of the opening is tested.
    zkeci(echo, a.errmes);
    if (!a.errmes.failed()) zkuni2("new", unit, description, a.errmes);
    if (failed(kName, a.errmes)) return false;
    int32_t ok = 0;
    zkseci(false);
    opflpn(unit, file, "old", isBlank(header) ? TextView("formatted") : TextView("header"), ok, a.errmes);
    zkseci(echo);
    if (a.errmes.failed() || ok != 1) {
        a.fail("E-Closure values file not opened");
        return false;
    }
    // The reading is a lambda called on the spot. Each return inside it still passes through the
    // closing of the file and the release of the unit below.
    const bool read = [&] {
        int32_t n = 0;
        // Unused dimensions stay 1, so the product over all seven gives the number of values:
        // sizes 3 and 4 give 12.
        std::array<int32_t, 7> sizes{1, 1, 1, 1, 1, 1, 1};
        if (isBlank(header)) {
            // A text file: the "how much data" line gives the number of values.
            FText<1> type("r");
            int32_t ndim = 0;
            txhmd2(unit, true, type, ndim, sizes, a.errmes);
            // Counting has read past the start of the file, and the later read needs to begin at
            // the first line again.
            if (!a.errmes.failed()) zkrew(unit, a.errmes);
            int64_t product = 1;
            for (int32_t e : sizes) product *= e;
            // The product is formed in 64 bits and cut to the 32-bit range, so that a large size
            // on the file does not wrap round into a number that happens to fit.
            n = static_cast<int32_t>(std::min<int64_t>(product, INT32_MAX));
        } else {
            hahmd1(unit, header, n, a.errmes);
        }
        if (failed(kName, a.errmes)) return false;
        // There must be exactly one value for each component of v. This is tested before any
        // storage is allocated or data read.
        if (n != a.layout.zvinc1.cvcncp(v)) {
            if (a.marked(next, word))
                zkto2("\\n Expected %i values but found %i.", "\\x", " ", " ", a.layout.zvinc1.cvcncp(v), n, a.errmes);
            a.fail("E-Unexpected amount of data on closure values file");
            return false;
        }
        // At least one element is allocated, also for a variable with no components.
        if (values.allocate({std::max<int64_t>(n, 1)}) != 0) {
            zkaerr(1, a.errmes);
            peretm(kName, a.errmes);
            return false;
        }
        Dims7 extents{1, 1, 1, 1, 1, 1, 1};
        if (isBlank(header)) {
            FText<3> order;
            FText<4> headerOnFile;
            FText<70> longName;
            bool headerGiven = false;
            bool success = false;
            rwr7tx("r", unit, "v", false, false, 0, sizes, ArrayView<float, 1>(), {1, 1, 1, 1, 1, 1, 1}, n, "NTEMP",
                   values, 1, extents, order, ',', false, 0, false, false, {}, success, headerGiven, headerOnFile,
                   longName, a.errmes);
            if (a.errmes.failed() || !success) {
                // The reader's own status is cleared first because fail() keeps a status that is
                // already set. The user then gets the one message about the closure values file.
                a.errmes.clear();
                a.fail("E-Error reading closure values file");
                return false;
            }
        } else {
            FText<70> longName;
            gtrvad(unit, header, values, n, "NTEMP", 1, extents, 7, longName, false, a.errmes);
        }
        if (failed(kName, a.errmes)) return false;
        int64_t product = 1;
        for (int32_t e : extents) product *= e;
        // The extents the reader reports must multiply to the number of values found beforehand; a
        // difference is an internal fault.
        if (product == n) return true;
        fault::fail(kName, "E-NTEMP, data size error", a.errmes, fault::internal);
        return false;
    }();
    // Closing uses a status of its own, so trouble there neither hides an error from the reading
    // nor turns a good read into a failure.
    Status closing;
    clseq(unit, "keep", closing);
    zkuni2("end", unit, description, closing);
    return read;
}

// The closure values form after "v =": the components of v whose values on the file meet
// the criterion; `next` is left after the statement's ";".
void closureValues(Applying& a, char mark, TextView name, int32_t& next)
{
    bool found = false;
    int32_t v = 0;
    // The name is looked up among the condensed variables first, because v decides how many values
    // the file has to hold.
    gicfd(name, a.model.zvinc1.NUMCVC, a.layout.zvinc1.cvcnam, 1, a.model.zvinc1.NUMCVC, found, v, a.errmes);
    if (failed(kName, a.errmes)) return;
    int32_t after = 0;
    FText<512> word;
    if (!found) {
        if (a.marked(next, name)) zkto1(" \\n \\%\\% Unknown variable '%t'.", name, 0, a.errmes);
        return a.fail("E-Unknown variable");
    }
    // next still stands before the "=", and the argument 1 makes cmgnwc pass over that word.
    cmgnwc(word, a.statement, next, after, 1, a.cm, a.errmes);  // the word after "="
    if (failed(kName, a.errmes)) return;
    const std::array<const char*, 4> criteria{"zero", "nonzero", "positive", "negative"};
    const auto which = std::find_if(criteria.begin(), criteria.end(), [&](const char* k) { return isWord(word, std::string_view(k)); });
    if (which == criteria.end()) {
        if (a.marked(after, word)) {
            zkto1("\\n \\%\\% Expected 'zero', 'nonzero', 'positive' or\\n   'negative' but found '%t'.", word, 0,
                  a.errmes);
        }
        return a.fail("E-Expected zero/nonzero etc");
    }
    next = after;
    // The three words must follow in this order, and each match moves next on to the following
    // one.
    for (const char* expected : {"value", "on", "file"}) {
        cmexwd(std::string_view(expected), next, next, 0, a.cm, a.statement, a.errmes);
        if (failed(kName, a.errmes)) return;
    }
    FText<512> file;
    cmgnwc(file, a.statement, next, next, 0, a.cm, a.errmes);
    if (!a.errmes.failed()) cmgnwc(word, a.statement, next, next, 0, a.cm, a.errmes);
    if (failed(kName, a.errmes)) return;
    FText<4> header;
    // With a header the file is a Header Array file. Without one the statement ends here, header
    // stays blank, and valuesOnFile reads a text file.
    if (isWord(word, "header")) {
        cmgnwc(word, a.statement, next, next, 0, a.cm, a.errmes);
        if (failed(kName, a.errmes)) return;
        const std::string h = word.trimmedStr();
        // Both quotes are part of the word, so three characters is the shortest header with
        // anything in it. An empty pair of quotes has two and is refused here.
        if (h.size() < 3 || h.front() != '"' || h.back() != '"') {
            if (a.marked(next, word)) {
                zkto2("\\n \\%\\% Expected header to be specified between \"\" but", " found %t", word, " ", 0, 0,
                      a.errmes);
            }
            return a.fail("E-Unexpected header");
        }
        // Four characters and two quotes make 6, so a header of five letters gives 7 and is
        // refused.
        if (h.size() > 6) {
            if (a.marked(next, word)) {
                zkto1("\\n \\%\\% Headers are restricted to 4 characters but found header '%t'.",
                      h.substr(1, h.size() - 2), 0, a.errmes);
            }
            return a.fail("E-Header is too long");
        }
        header = TextView(h.substr(1, h.size() - 2));
        cmexwd(";", next, next, 0, a.cm, a.statement, a.errmes);
        if (failed(kName, a.errmes)) return;
    } else if (!isWord(word, ";")) {
        if (a.marked(next, word)) {
            zkto1("\\n \\%\\% Expected \"header\" or \";\" but found \"%t\".", word, 0, a.errmes);
        }
        return a.fail("E-Expected \"header\" or \";\"");
    }
    Vec<float> values;
    // The whole statement up to its ";" has been read before the file is opened, so a syntax error
    // never touches the file.
    if (!valuesOnFile(a, file, header, v, next, word, values)) return;
    int32_t count = 0;
    for (int32_t c = 1; c <= a.layout.zvinc1.cvcncp(v); ++c) {
        const float x = values(c);
        // Comparisons that raise no invalid-operation flag on a NaN, which is nonzero only.
        const bool chosen = which == criteria.begin()       ? x == 0.0f
                            : which == criteria.begin() + 1 ? !(x == 0.0f)
                            : which == criteria.begin() + 2 ? std::isgreater(x, 0.0f)
                                                            : std::isless(x, 0.0f);
        if (!chosen) continue;
        // The raised count is checked against the room in work before the number is stored. For
        // "positive" and the values 0, 2.5, -1, 4 this stores 2 and 4 and ends with count 2.
        incpar(++count, a.capacity(), "MMLIST", a.errmes);
        if (failed(kName, a.errmes)) return;
        a.work(count) = c;
    }
    // No matching value is not an error: a note is written and the marks stay as they are.
    if (count == 0) {
        zkto1(mark == 'x' ? TextView("\\n (No components of '%t' set exogenous.)")
                          : TextView("\\n (No components of '%t' set endogenous.)"),
              a.layout.zvinc1.cvcnam(v), 0, a.errmes);
        if (a.errmes.failed()) peret(kName);
        return;
    }
    // Mode 's' means that the chosen components are the first count numbers in work, just as for a
    // list written out in the statement.
    applyItem(a, mark, a.layout.zvinc1.cvcnam(v), 's', count, next, word);
}

// "exogenous ... ;" or "endogenous ... ;".
void exogenousOrEndogenous(Applying& a, char mark)
{
    FText<512> word;
    int32_t next = 0;
    cmgnwc(word, a.statement, 1, next, 0, a.cm, a.errmes);  // the keyword
    while (!a.errmes.failed()) {
        // The offset before the word is kept because readArguments and cmgvcl both read the item
        // again from its beginning.
        const int32_t start = next;
        int32_t after = 0;
        cmgnwc(word, a.statement, start, after, 0, a.cm, a.errmes);
        if (a.errmes.failed() || isWord(word, ";")) break;
        if (word.view().sv().find('(') != std::string_view::npos) {
            std::string name;
            int32_t count = 0;
            next = after;
            if (!readArguments(a, word, start, next, name, count)) return;
            applyItem(a, mark, name, 's', count, next, word);
            if (a.errmes.failed()) return;  // traced there
            continue;
        }
        FText<512> following;
        int32_t beyond = 0;
        // Looks one word ahead for "=", which tells the closure values form from a plain variable.
        // For a plain variable beyond is dropped, and the word is read again by cmgvcl.
        cmgnwc(following, a.statement, after, beyond, 0, a.cm, a.errmes);
        if (a.errmes.failed()) break;
        if (isWord(following, "=")) {
            next = after;
            closureValues(a, mark, word, next);
            if (a.errmes.failed()) return;
            // The closure values form ends its statement.
            return;
        }
        char mode = 'a';
        int32_t count = 0;
        bool increasing = false;
        // Reads the name with any component numbers after it, sets mode, and moves next to the
        // following item.
        cmgvcl(a.statement, start, next, word, mode, condensedVariables(a.model, a.layout), true, a.capacity(),
               "MMLIST", a.work, count, increasing, a.cm, a.errmes);
        if (failed(kName, a.errmes)) return;
        // The marker is placed with after, not next, since next may already stand behind the
        // component numbers.
        applyItem(a, mark, word, mode, count, after, word);
        if (a.errmes.failed()) return;  // traced there
    }
    if (a.errmes.failed()) peret(kName);
}

// "rest exogenous|endogenous ;": every component not yet specified.
void rest(Applying& a)
{
    FText<512> word;
    int32_t next = 0;
    cmgnwc(word, a.statement, 1, next, 1, a.cm, a.errmes);
    if (failed(kName, a.errmes)) return;
    const std::string w = word.trimmedStr();
    // The first three letters decide, so "exo" and "exogenous" have the same effect.
    const char mark = w.rfind("exo", 0) == 0 ? 'x' : w.rfind("end", 0) == 0 ? 'n' : ' ';
    if (mark == ' ') return fault::fail(kName, "E-Unexpected word", a.errmes, fault::internal);
    for (int32_t v = 1; v <= a.model.zvinc1.NUMCVC; ++v) {
        for (int32_t c = 1; c <= a.layout.zvinc1.cvcncp(v); ++c) {
            char& m = a.closure.sbset1(a.closure.colbfc(v) + c)[0];
            // Marks set by earlier statements are left alone. If 3 of 5 components are already
            // 'x', "rest endogenous" marks 2 and adds 2 to endcmp(v).
            if (m == 'x' || m == 'n') continue;
            m = mark;
            ++(mark == 'x' ? a.closure.excmp : a.closure.endcmp)(v);
        }
    }
}

// One side of a swap: a variable reference as in an exogenous statement, all components
// recorded as the count 0; the numbers go to work(first + 1 ..).
bool swapSide(Applying& a, int32_t& next, int32_t first, FText<512>& name, int32_t& count)
{
    FText<512> word;
    int32_t after = 0;
    // The start is kept because the side is read again from its first word once its form is known.
    const int32_t start = next;
    cmgnwc(word, a.statement, start, after, 0, a.cm, a.errmes);
    if (a.errmes.failed()) return false;
    // Each side has half of the work array.
    const int32_t room = static_cast<int32_t>(a.work.size() / 2);
    VecView<int32_t> list(&a.work(first + 1), {room});
    if (word.view().sv().find('(') != std::string_view::npos) {
        std::string text;
        next = after;
        // A copy of the state whose work is this side's half, so capacity() and the stored numbers
        // stay inside it. Closure, cm and errmes are still the shared ones.
        Applying side{a.model,   a.layout, a.closure, a.simulation, a.subsetMaps, a.modify,
                      a.setInfo, a.cm,     list,      a.statement,  a.errmes};
        if (!readArguments(side, word, start, next, text, count)) return false;
        name = TextView(text);
        return true;
    }
    char mode = 'a';
    bool increasing = false;
    cmgvcl(a.statement, start, next, name, mode, condensedVariables(a.model, a.layout), true, room, "MMLIST", list,
           count, increasing, a.cm, a.errmes);
    // A count of 0 tells encksw to use all components of the variable, and work is then not looked
    // at.
    if (mode == 'a') count = 0;
    return !a.errmes.failed();
}

// "swap left = right ;".
void swap(Applying& a)
{
    int32_t next = 0;
    FText<512> word;
    cmgnwc(word, a.statement, 1, next, 0, a.cm, a.errmes);  // "swap"
    FText<512> leftName;
    FText<512> rightName;
    int32_t leftCount = 0;
    int32_t rightCount = 0;
    const int32_t half = static_cast<int32_t>(a.work.size() / 2);
    // Both sides and the closing ";" are read before encksw is called, so a malformed statement
    // changes no marks.
    if (!a.errmes.failed() && swapSide(a, next, 0, leftName, leftCount)) {
        cmexwd("=", next, next, 0, a.cm, a.statement, a.errmes);
        if (!a.errmes.failed() && swapSide(a, next, half, rightName, rightCount))
            cmexwd(";", next, next, 0, a.cm, a.statement, a.errmes);
    }
    if (failed(kName, a.errmes)) return;
    // The last member is the offset of the side's numbers in work and has to match the first given
    // to swapSide: 0 on the left, half on the right.
    const SwapSide left{leftName.trimmed(), leftCount, a.work, 0};
    const SwapSide right{rightName.trimmed(), rightCount, a.work, half};
    // The absolute value removes the taken mark from cmst, because this statement is taken while
    // it is applied.
    encksw(a.model, a.layout, a.closure, left, right, a.statement, std::abs(a.cm.cmst(a.statement)), a.setInfo, a.cm,
           a.errmes);
    if (a.errmes.failed()) peret(kName);
}

}  // namespace

// Specifies a closure, or changes one when modify is set. Without modify nothing here resets marks
// or counts, so they must come in cleared; any mark other than 'x' or 'n' counts as not specified.
// After an error the marks may be partly changed and the lists are not complete.
void enincf(const ModelDescription& model, PassTables& pass, bool modify, int32_t shockedComponents, bool setInfo,
            ClosureRecord& clstat, ZkcmRecord& cm, VecView<int32_t> work, Status& errmes)
{
    const ModelLayout& layout = pass.layout;
    ClosureColumns& closure = pass.closure;
    const Zvinc5SimulationRecord& simulation = pass.simulation;
    // The closure has to be settled before any component is shocked.
    if (shockedComponents != 0) return fault::fail(kName, "E-Expect SKCOMP=0", errmes, fault::internal);
    const int32_t total = clstat.total;
    if (modify) {
        // A modified closure starts from the one already held: marks are rebuilt from the list
        // exlst, 'x' for its members and 'n' for the others, so that the statements have something
        // to change.
        ssltc('x', 'n', closure.excmp, closure.exlst, layout.zvinc1.cvcncp, total, model.zvinc1.NUMCVC,
              closure.sbset1.count(), 1, closure.sbset1, errmes);
        if (failed(kName, errmes)) return;
    }
    Applying a{model, layout, closure, simulation, pass.coefficients.zvinc6, modify, setInfo, cm, work, 0, errmes};
    for (;;) {
        std::string kind;
        a.statement = nextStatement(modify, cm, kind, errmes);
        // Tested before the 0 below, since nextStatement also returns 0 after a failure.
        if (failed(kName, errmes)) return;
        if (a.statement == 0) break;
        if (kind == "exogenous" || kind == "endogenous") {
            exogenousOrEndogenous(a, kind == "exogenous" ? 'x' : 'n');
        } else if (kind == "rest") {
            rest(a);
        } else {
            swap(a);
        }
        if (errmes.failed()) return;
    }
    // The first component without a mark is enough to stop. sayUnclosed then goes over all
    // variables, so the user sees the whole extent in one message.
    for (int32_t i = 1; i <= total; ++i) {
        if (closure.sbset1(i)[0] == 'x' || closure.sbset1(i)[0] == 'n') continue;
        sayUnclosed(model, layout, closure, errmes);
        if (failed(kName, errmes)) return;
        zkto1("\\n \\%\\% Not all variables have been specified %s.", "exogenous or endogenous", 0, errmes);
        a.fail("E-not all variables specified exogenous or endogenous");
        return;
    }
    // Both lists are made from the final marks, and only once each component has one. The numbers
    // of exogenous and endogenous components go into clstat.
    ssctl('x', 1, closure.sbset1, model.zvinc1.NUMCVC, layout.zvinc1.cvcncp, 0, closure.excmp, simulation.MMLIST,
          "MMLIST", 0, closure.exlst, clstat.nexo, errmes);
    if (!errmes.failed())
        ssctl('n', 1, closure.sbset1, model.zvinc1.NUMCVC, layout.zvinc1.cvcncp, 0, closure.endcmp, simulation.MMLIST,
              "MMLIST", 0, closure.endlst, clstat.nendo, errmes);
    if (!errmes.failed()) zkto("(Finished specifying closure.)", errmes);
    if (errmes.failed()) peret(kName);
}

// Sets conflict when an exogenous, endogenous or swap statement is still waiting, and writes the
// explanation with phrase in it. A conflict does not set errmes, so the caller has to test both.
void cmusck(bool& conflict, TextView phrase, ZkcmRecord& cm, Status& errmes)
{
    conflict = false;
    for (const char* keyword : {"exogenous", "endogenous", "swap"}) {
        int32_t statement = 0;
        cmgnck(std::string_view(keyword), statement, cm, errmes);
        if (failed("CMUSCK", errmes)) return;
        // Once set, conflict stays set while the remaining keywords are looked up.
        conflict = conflict || statement > 0;
    }
    if (!conflict) return;
    zkto(" \\%\\% Error in command file syntax ", errmes);
    if (!errmes.failed())
        zkto2(" '%t' cannot be used with statements: ", "\\n  'exogenous...' 'endogenous...' 'swap...'", phrase, " ", 0,
              0, errmes);
    if (!errmes.failed())
        zkto2(" To modify a existing closure, the statement is :\\n ", " 'modify closure from .....'", " ", " ", 0, 0,
              errmes);
    if (errmes.failed()) peret("CMUSCK");
}
