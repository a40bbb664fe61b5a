// Extrapolation accuracy summaries: yqexsl judges each XAC-retained component of a result
// column (yqtds), writes the column's block of the Extrapolation Accuracy file, tallies the
// codes and figures, keeps the accuracy record of each component across subintervals
// (`vnfga`) and marks components for the convergence check (`mvxtpc`); yqwexs writes a
// summary from tallies and keeps its lines for the Solution file (`zkaccsum`); yqcvac
// names a component or an item with its argument sets. Reads the variable tables, the set
// tables, the run's extrapolation settings (`yqexst`) and debug switches 164 (every column
// to the file) and 193 (shocked components judged too).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "foundation/compnames.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "model/executors/runrecords.h"
#include "foundation/scratch.h"
#include "fileio/unitio.h"
#include "foundation/utilities.h"
#include "simulation/accuracy.h"
#include "simulation/simulationinternal.h"
#include "tables/tablerecords.h"

namespace {

// Labels are three characters, padded with a blank where shorter ("C0 ", "CX "), so the columns
// after them line up in the legend, the summary and the component lines.
struct CodeText {
    const char* label;
    const char* meaning;
};
// Indexed by code - 1, so the row order is part of the logic: `combinedCode` compares codes by
// number, `codeHasFigures` tests for 5 and 6, and `yqexsl` acts on 18. Moving a row means changing
// those tests too.
constexpr CodeText kCodes[MMRES] = {
    {"EMA", "Last two results equal to machine accuracy"},
    {"ERA", "Last two results equal to required accuracy"},
    {"XMA", "Three extrapolations equal to machine accuracy"},
    {"XRA", "Three extrapolations equal to required accuracy"},
    {"C0 ", "Confidence that the result is zero"},
    {"FC0", "Fair confidence that the result is zero"},
    {"CX ", "Confidence in the extrapolated result"},
    {"FCX", "Fair confidence in the extrapolated result"},
    {"MVC", "Monotonic, results very close together"},
    {"MN0", "Monotonic, results near zero"},
    {"MC?", "Monotonic, appears to be converging"},
    {"MD?", "Monotonic, but may be diverging"},
    {"MD!", "Monotonic, but appears to be diverging"},
    {"OVC", "Oscillating, but results very close together"},
    {"ON0", "Oscillating, but results near zero"},
    {"OC?", "Oscillating, but appears to be converging"},
    {"OD?", "Oscillating and may be diverging"},
    {"OD!", "Oscillating and appears to be diverging"},
};

// The width of 47 equals the 30-character summary title plus the 17 blanks after it in `yqwexs`,
// so the counts fall under "Number". The code must lie in 1..MMRES, since nothing here checks it.
std::string meaningOf(int32_t code) { return FText<47>(TextView(std::string_view(kCodes[code - 1].meaning))).str(); }
std::string digits(int32_t n) { return std::to_string(n); }
// A number wider than the field is returned whole, so a large count pushes the row to the right
// and no digits are lost.
std::string rightAligned(int32_t n, int width)
{
    std::string s = digits(n);
    return s.size() >= static_cast<std::size_t>(width) ? s : std::string(width - s.size(), ' ') + s;
}
// A result as the file shows it: 15 characters, one digit before the point, six after,
// as printf's "%15.6E" writes it. A finite value is converted by to_chars, which rounds
// its exact value as printf does but at a fraction of the cost (a Gragg run writes some
// 190,000 of them); printf keeps the words of an infinity and a NaN.
std::string scientific(float value)
{
    char field[40];
    // This test must come first: the code below looks for the 'e' of the exponent, and the text of
    // an infinity or a NaN has none to find.
    if (!std::isfinite(value)) {
        std::snprintf(field, sizeof field, "%15.6E", static_cast<double>(value));
        return field;
    }
    // to_chars writes no terminating null, so the string is built from the end pointer it returns.
    // The longest finite float in this form, such as -1.234567e-38, takes 13 characters, well
    // inside the field.
    char* const end = std::to_chars(field, field + sizeof field, value, std::chars_format::scientific, 6).ptr;
    std::string text(field, end);
    text[text.find('e')] = 'E';
    return text.size() >= 15 ? text : std::string(15 - text.size(), ' ') + text;
}
// Codes 5 and 6 judge a result to be zero, where a count of agreeing figures says nothing. Callers
// print blanks or omit the column for them.
bool codeHasFigures(int32_t code) { return code != 5 && code != 6; }

// Writes one line to the Extrapolation Accuracy file.
bool fileLine(int32_t unit, const std::string& line, TextView routine, Status& errmes)
{
    // A false return means the error is already recorded in `errmes` and `routine` is added to the
    // trace, so callers just return.
    const int iostat = unitio::writeLine(unit, line);
    if (iostat == unitio::kOk) return true;
    zkwerr(unit, iostat, errmes);
    peret(routine);
    return false;
}

// One summary line through the message engine.
bool engineLine(TextView dest, int32_t unit, const std::string& line, TextView routine, Status& errmes)
{
    // An empty line is handed on as one blank. The result is true when the caller may go on, the
    // same sense as `fileLine`.
    zktog(dest, unit, "%t", "\\x", "\\x", TextView(line.empty() ? std::string(" ") : line), " ", " ", 0, 0, 0.0f,
          0.0f, errmes);
    return !passedOn(routine, errmes);
}

// The kept summary lines, moved into `zkaccsum` by the summary type.
bool storeLines(const std::vector<std::string>& lines, TextView type, ZkaccsumRecord& zkaccsum, Status& errmes)
{
    // "v" and "ov" go to the variables' lines, "d" and "od" to the data lines; another type is a
    // fault before anything is changed. The leading 'o' marks an overall summary and is recorded
    // as type 'o', otherwise '1'.
    const std::string t = type.trimmedStr();
    const bool variables = t == "v" || t == "ov";
    if (!variables && t != "d" && t != "od") {
        fault::fail("YQWEXS", TextView("E-Unexpected FormAccSumType:" + t), errmes, fault::internal);
        return false;
    }
    const int32_t n = static_cast<int32_t>(lines.size());
    // Room for n lines has to be made before the copy below, which fills the target from 1 while
    // `lines` counts from 0.
    zkaccsum::yqacsall(zkaccsum, variables ? TextView("v") : TextView("d"), n, errmes);
    if (passedOn("YQWEXS", errmes)) return false;
    TextArray& target = variables ? zkaccsum.VarAccSumStrings : zkaccsum.DataAccSumStrings;
    for (int32_t k = 1; k <= n; ++k) target(k) = TextView(lines[static_cast<std::size_t>(k - 1)]);
    const char letter = t[0] == 'o' ? 'o' : '1';
    if (variables) {
        zkaccsum.VarAccSumLines = n;
        zkaccsum.VarAccSumType = letter;
    } else {
        zkaccsum.DataAccSumLines = n;
        zkaccsum.DataAccSumType = letter;
    }
    if (t == "ov") {
        // The overall summary of the variables replaces the data summary kept so far.
        zkaccsum.DataAccSumLines = 0;
        zkaccsum.DataAccSumType = ' ';
        zkaccsum.DataAccSumStrings = TextArray();
        zkaccsum.DataAccSumAllocated = false;
    }
    return true;
}

// The label of the variable named `name`, searched forward from `from` in the variable table.
bool findLabel(const ListedVariableTable& table, TextView name, int32_t& from, std::string& label)
{
    // `from` moves only on a match, so successive calls pass over the table once. Names must
    // therefore be asked for in table order: a name lying before the last match is not found, and
    // the caller treats that as a fault.
    for (int32_t t = from + 1; t <= table.count; ++t) {
        if (sameText(table.names(t), name)) {
            from = t;
            label = table.labels(t).trimmedStr();
            return true;
        }
    }
    return false;
}

// What the walk of one column keeps between components.
struct ColumnWalk {
    // `run` and `list` are references, so the walk must not outlive the arguments of `yqexsl`.
    const SummaryRun& run;
    const ListedVariables& list;
    int32_t column;
    int32_t R;
    int32_t RQF;
    bool toFile;
    bool recordsKept;  // two or more subintervals, or automatic accuracy
    AccuracyTally tally;
    // Filled by `yqwexs`, which has to run before `componentLine` reads a label from here.
    TextArray labels{3, MMRES};
};

// A component's accuracy: its code, the figures of agreement and of levels agreement.
struct ComponentAccuracy {
    // `a` is -1 when there is no figure count to give; `l` is checked by `yqexsl` to lie in 0..R.
    int32_t code, a, l;
};

// With two solutions the line holds just those and the extrapolated value, as there is no code to
// show. With three it holds the name, the three solutions, the extrapolated value, the code and
// its figures; type 'p' adds the levels figures after an "L".
bool componentLine(const ColumnWalk& w, int32_t v, int32_t c, int32_t i, ArrayView<float, 3> mstsol,
                   VecView<float> extsol, ComponentAccuracy accuracy, char type, Status& errmes)
{
    const auto [code, a, l] = accuracy;
    const int32_t k = w.column;
    if (w.run.NMSTSL == 2) {
        return fileLine(w.run.xacUnit, " " + scientific(mstsol(i, k, 1)) + " " + scientific(mstsol(i, k, 2)) + " " +
                                           scientific(extsol(i)),
                        "YQEXSL", errmes);
    }
    FText<128> text;
    int32_t length = 0;
    yqcvac(*w.list.model, *w.list.layout, "vb", v, 1, c, {}, ",", false, text, length, errmes);
    if (passedOn("YQEXSL", errmes)) return false;
    std::string name = text.sub(1, length).str();
    // The name column is 25 wide. A longer name gets a line of its own and the column is left
    // blank on the next, so the numbers stay aligned and the name is not cut.
    if (length > 25) {
        if (!fileLine(w.run.xacUnit, " " + name, "YQEXSL", errmes)) return false;
        name.clear();
    }
    std::string line = " " + FText<25>(TextView(name)).str();
    for (int m = 1; m <= 3; ++m) line += " " + scientific(mstsol(i, k, m));
    line += " " + scientific(extsol(i)) + " " + w.labels(code).str();
    // Two blanks stand in for the figures of codes 5 and 6, which keeps the "L" entry in the same
    // column on each line.
    line += codeHasFigures(code) ? rightAligned(a, 2) : std::string("  ");
    if (type == 'p') line += " L" + digits(l);
    return fileLine(w.run.xacUnit, line, "YQEXSL", errmes);
}

// The subinterval wording is also a search key: `backUpXac` in autoaccuracy.cpp looks for " --->
// EXTRAPOLATION RESULTS for SUBINTERVAL number N." to find where rejected results begin. Change
// the text in both places or the cut-back fails. An automatic run gets the numbered form even when
// NSUBIN is 1.
bool fileHeading(const ColumnWalk& w, Status& errmes)
{
    const SummaryRun& r = w.run;
    const bool oneSubinterval = r.NSUBIN == 1 && !r.automatic;
    if (!fileLine(r.xacUnit, "", "YQEXSL", errmes)) return false;
    const std::string results = oneSubinterval ? std::string("  ---> EXTRAPOLATION RESULTS.")
                                               : "  ---> EXTRAPOLATION RESULTS for SUBINTERVAL number " +
                                                     digits(r.KSINT) + ".";
    if (!fileLine(r.xacUnit, results, "YQEXSL", errmes)) return false;
    if (r.NSUBTO != 1) {
        if (!fileLine(r.xacUnit, "", "YQEXSL", errmes)) return false;
        // Column 1 holds the cumulative results and the subtotals follow it, so column 3 is headed
        // "SUBTOTAL number 2."
        const std::string column = w.column == 1 ? std::string("        Cumulative results.")
                                                 : "        SUBTOTAL number " + digits(w.column - 1) + ".";
        if (!fileLine(r.xacUnit, column, "YQEXSL", errmes)) return false;
    }
    return fileLine(r.xacUnit, "   ", "YQEXSL", errmes);
}

}  // namespace

// `least` starts at R, the highest possible figure count, so that taking minimums works from the
// first component. A code that was not met keeps R there, which does no harm because the summary
// skips codes with a zero count.
void AccuracyTally::clear(int32_t R)
{
    count.fill(0);
    least.fill(R);
    figures.fill(0);
    levels.fill(0);
}

ListedVariableTable ListedVariableTable::fromModelTables(const ModelDescription& model, const ClosureColumns& closure)
{
    ListedVariableTable t;
    t.count = model.zvinc1.NUMVC;
    t.status = model.zvinc1.vcstat;
    t.names = model.zvinc1.vcnam;
    t.labels = model.zvinc1.vclb;
    // The one column taken from the closure. `yqexsl` indexes it by the running count of variables
    // with status 'c', not by table position as it does the others.
    t.shcomp = closure.shcomp;
    return t;
}

// Six characters hold three pairs: figures in 1-2, levels figures in 3-4, codes in 5-6. The second
// of a pair is the running value including this attempt, the first is the value before it. Each is
// stored as '0' + n, so code 18 appears as 'B' and readers must subtract '0' instead of parsing
// digits.
void updateAccuracyRecord(TextRef record, bool first, bool redo, int32_t R, int32_t code, int32_t a, int32_t l)
{
    const auto put = [&](int pos, int32_t n) { record.at(pos) = static_cast<char>('0' + n); };
    const auto get = [&](int pos) { return static_cast<int32_t>(record.at(pos) - '0'); };
    // A redo of the first subinterval comes through here as well, so the rejected attempt is
    // simply overwritten.
    if (first) {
        put(1, R);
        put(2, a == -1 ? R : a);
        put(3, R);
        put(4, l);
        put(5, code);
        put(6, code);
        return;
    }
    // Characters 1, 3 and 5 still hold what 2, 4 and 6 held before the rejected attempt.
    const int32_t before2 = get(redo ? 1 : 2), before4 = get(redo ? 3 : 4), before6 = get(redo ? 5 : 6);
    put(1, before2);
    // A figure count of -1 leaves the minimum as it was, since it carries no information about
    // agreement.
    put(2, a == -1 ? before2 : std::min(before2, a));
    put(3, before4);
    put(4, std::min(before4, l));
    put(5, before6);
    put(6, combinedCode(before6, code));
}

// The usual outcome is the larger code, which the table order makes the less favourable one; the
// tests before the last line are the exceptions. The order of the two arguments does not matter.
// For example 4 with 5 gives 7, 2 with 14 gives 8 instead of 14, 9 with 10 gives 9, and 2 with 10
// falls through to 10.
int32_t combinedCode(int32_t previous, int32_t code)
{
    const auto pair = [&](int32_t a, int32_t b) {
        return (previous == a && code == b) || (previous == b && code == a);
    };
    const auto oneOf = [](int32_t x, std::initializer_list<int32_t> set) {
        return std::find(set.begin(), set.end(), x) != set.end();
    };
    if (pair(3, 5) || pair(4, 5)) return 7;
    if (pair(3, 6) || pair(4, 6)) return 8;
    const auto low = [](int32_t x) { return x >= 1 && x <= 8; };
    if ((low(previous) && oneOf(code, {9, 14, 15})) || (low(code) && oneOf(previous, {9, 14, 15}))) return 8;
    if (pair(9, 10)) return 9;
    if (pair(10, 14)) return 14;
    if (pair(9, 15) || pair(14, 15)) return 14;
    return std::max(previous, code);
}

// The three flags choose the parts: `legend` the table of meanings, `summary` the counts by code
// and by figures, `levels` the counts by levels figures. `labels` is filled whatever the flags
// are, and `yqexsl` relies on that. When `store` is given, the lines are collected on the way and
// moved there at the very end, so a failure while writing leaves the stored summary untouched.
void yqwexs(SummaryDestination to, int32_t R, bool legend, bool summary, const AccuracyTally& tally,
            TextArray& labels, bool levels, ZkaccsumRecord* store, TextView type, Status& errmes)
{
    const TextView dest = to.dest;
    const int32_t unit = to.unit;
    // R is the last index used in the figure tables, and `labels` must take MMRES entries of three
    // characters.
    if (R < 0 || R > MMFIG || labels.count() < MMRES || labels.len() < 3) {
        return fault::fail("YQWEXS", "E-Dim error", errmes, fault::internal);
    }
    for (int32_t code = 1; code <= MMRES; ++code) labels(code) = TextView(std::string_view(kCodes[code - 1].label));
    if (legend) {
        if (!fileLine(unit, "", "YQWEXS", errmes) || !fileLine(unit, "  CODE      MEANING", "YQWEXS", errmes) ||
            !fileLine(unit, "  -----------------", "YQWEXS", errmes) || !fileLine(unit, "   ", "YQWEXS", errmes)) {
            return;
        }
        // Codes 1 and 2 are left out of the legend, though they have labels and would get a
        // summary row if counted. Legend lines go straight to the file and are not kept for
        // `store`.
        for (int32_t code = 3; code <= MMRES; ++code) {
            if (!fileLine(unit, "   " + std::string(kCodes[code - 1].label) + "      " + meaningOf(code), "YQWEXS",
                          errmes)) {
                return;
            }
        }
    }
    std::vector<std::string> kept;
    // Lines that belong in the stored summary go through here; a direct call of `engineLine`, as
    // for the blank line that opens the summary, is shown but not kept.
    const auto line = [&](const std::string& text) {
        if (store) kept.push_back(text);
        return engineLine(dest, unit, text, "YQWEXS", errmes);
    };
    // Figure counts of zero are skipped, so a table with 12 at 4 figures and 30 at 6 gives two
    // lines, lowest figures first.
    const auto figureLines = [&](const FigureTable& counts) {
        for (int32_t k = 0; k <= R; ++k) {
            if (counts[static_cast<std::size_t>(k)] < 1) continue;
            if (!line("  " + digits(counts[static_cast<std::size_t>(k)]) + " results are judged accurate to " +
                      digits(k) + " figures.")) {
                return false;
            }
        }
        return true;
    };
    if (summary) {
        if (!engineLine(dest, unit, "", "YQWEXS", errmes)) return;
        if (!line("       SUMMARY OF CONVERGENCE RESULTS" + std::string(17, ' ') + " Number   Min Figs Agree")) return;
        if (!line("       " + std::string(30, '-') + std::string(17, ' ') + " ------   --------------")) return;
        for (int32_t code = 1; code <= MMRES; ++code) {
            const int32_t n = tally.count[static_cast<std::size_t>(code)];
            if (n < 1) continue;
            std::string row = "  " + std::string(kCodes[code - 1].label) + "  " + meaningOf(code) + rightAligned(n, 7);
            // Codes 5 and 6 end after their count, leaving the "Min Figs Agree" column empty.
            if (codeHasFigures(code)) row += std::string(7, ' ') + rightAligned(tally.least[static_cast<std::size_t>(code)], 3);
            if (!line(row)) return;
        }
        if (!line("") || !figureLines(tally.figures)) return;
    }
    if (!line("")) return;
    if (levels) {
        zktog(dest, unit, " Above is for linearised variables.", "\\n Below are for levels values of percent-change %s.",
              "\\n      ", "and change results", " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        if (passedOn("YQWEXS", errmes)) return;
        // The notice above does not pass through `line`, so its stored form is added separately
        // here.
        if (store) {
            kept.push_back(" Above is for linearised variables.");
            kept.push_back(" Below are for levels values of percent-change change results.");
            kept.push_back("");
        }
        if (!figureLines(tally.levels)) return;
    }
    if (store) storeLines(kept, type, *store, errmes);
}

// There are three ways to ask. With `byComponent` 0 the elements at `positions` are named; with
// `byComponent` set and `cmpno` 0 the argument sets are named; with `cmpno` above 0 the elements
// of that component are worked out and named. `kind` selects the table that `index` refers to.
void yqcvac(const ModelDescription& model, const ModelLayout& layout, TextView kind, int32_t index,
            int32_t byComponent, int32_t cmpno, const std::array<int32_t, 7>& positions, TextView separator,
            bool quote, TextRef text, int32_t& length, Status& errmes)
{
    const Zvinc1Description& variables = model.zvinc1;
    const Zvinc1Layout& listed = layout.zvinc1;
    const Zvinc5Layout& setTables = layout.zvinc5;
    text.blank();
    length = 0;
    const std::string k = kind.trimmedStr();
    TextView name;
    int32_t nargs = 0, first = 1, items = 0;
    VecView<int32_t> sets;
    // The "vb" and "vc" tables have no start pointers, so the start is found by adding the
    // argument counts of the earlier items. With counts 2, 0, 1 the third item starts at 1 + 2 + 0
    // = 3. The cost grows with `index`.
    const auto runningStart = [&](VecView<int32_t> counts) {
        for (int32_t j = 1; j < index; ++j) first += counts(j);
    };
    if (k == "cs") items = variables.NUMCS;
    else if (k == "va") items = variables.NUMVC;
    else if (k == "vb") items = variables.NUMBVC;
    else if (k == "vc") items = variables.NUMCVC;
    else return fault::fail("YQCVAC", TextView("E-Unexpected CSVCTP:" + k), errmes, fault::internal);
    // Must precede the lookups below, which use `index` unchecked.
    if (index < 1 || index > items) return fault::fail("YQCVAC", "E-VCNO out of range", errmes, fault::internal);
    if (k == "cs") {
        name = variables.csnam(index), nargs = variables.csnind(index), first = variables.csstnp(index);
        sets = variables.csstn;
    } else if (k == "va") {
        name = variables.vcnam(index), nargs = variables.vcnind(index), first = variables.vcstnp(index);
        sets = variables.vcstn;
    } else if (k == "vb") {
        name = listed.bvcnam(index), nargs = listed.bvcnin(index), sets = listed.bvcstn;
        runningStart(listed.bvcnin);
    } else {
        name = listed.cvcnam(index), nargs = listed.cvcnin(index), sets = listed.cvcstn;
        runningStart(listed.cvcnin);
    }
    // Seven is the size of the local arrays filled below, and the second test keeps the argument
    // list inside `sets`.
    if (nargs < 0 || nargs > 7 || first < 1 || first - 1 + nargs > sets.size()) {
        return fault::fail("YQCVAC", "E-Unexpected argument count", errmes, fault::internal);
    }
    std::array<int32_t, 7> setNumbers{}, sizes{}, where = positions;
    // The number of components is the product of the set sizes, held in 64 bits because it can
    // pass the 32-bit range. With no arguments it stays 1, so component 1 is the one valid number.
    int64_t size = 1;
    for (int32_t j = 1; j <= nargs; ++j) {
        const int32_t set = sets(first + j - 1);
        if (set < 1 || set > setTables.ssz.size())
            return fault::fail("YQCVAC", "E-Unexpected argument set", errmes, fault::internal);
        setNumbers[static_cast<std::size_t>(j - 1)] = set;
        sizes[static_cast<std::size_t>(j - 1)] = setTables.ssz(set);
        size *= setTables.ssz(set);
    }
    std::string result = name.trimmedStr();
    FText<128> part;
    int32_t partLength = 0;
    bool elements = byComponent == 0;
    if (byComponent != 0 && cmpno < 0) return fault::fail("YQCVAC", "E-Unexpected Cmpno", errmes, fault::internal);
    if (byComponent != 0 && cmpno == 0) {
        zkagst(nargs, setTables.stnm, vecView(setNumbers.data(), 7), 1, separator, part, partLength, errmes);
        if (passedOn("YQCVAC", errmes)) return;
    } else if (byComponent != 0) {
        // The name, number and size are shown before the fault is raised, because the fault text
        // itself carries none of them.
        if (cmpno > size) {
            zktog("t", 0, "ThisName=%t, cmpno=%i, ThisSize=%i", "\\x", "\\x", name, " ", " ", cmpno,
                  static_cast<int32_t>(size), 0.0f, 0.0f, errmes);
            if (!errmes.failed()) zkto2("CSVCNO=%i, CSVCTP=%t", "\\x", kind, " ", index, 0, errmes);
            if (passedOn("YQCVAC", errmes)) return;
            return fault::fail("YQCVAC", "E-CMPNO out of range", errmes, fault::internal);
        }
        // Turns the component number into one position per argument set, replacing the caller's
        // positions in `where`; from here on the case is the same as being given positions.
        zkcnta(cmpno, nargs, vecView(sizes.data(), 7), vecView(where.data(), 7), errmes);
        if (passedOn("YQCVAC", errmes)) return;
        elements = true;
    }
    if (elements && nargs >= 1) {
        zkatc2(nargs, 7, vecView(where.data(), 7), vecView(setNumbers.data(), 7), setTables.stelst, setTables.elad,
               layout.zvinc3.stel, separator, quote, part, partLength, errmes);
        if (passedOn("YQCVAC", errmes)) return;
        const std::string e = part.sub(1, partLength).str();
        // Brackets are added here just for a single argument; for more, the text from `zkatc2` is
        // appended as it comes. An item without arguments is its bare name.
        result += nargs == 1 ? "(" + e + ")" : e;
    } else if (!elements) {
        result += part.sub(1, partLength).str();
    }
    text.assign(TextView(result));
    // Limited to the capacity of `text`, so a caller may take characters 1 to `length` even when
    // the name was too long to fit.
    length = std::min(static_cast<int32_t>(result.size()), text.len());
}

// Works through one column in a fixed order: settings, method line and legend, heading, the walk
// over the components, the summary, then the counts handed back through `run`. The walk steps
// through the variable table, the selection list and the shocked list together, so these must be
// in the same order.
void yqexsl(const YqdebgRecord& yqdebg, ExtrapolationSettings& yqexst, const SummaryRun& run, int32_t declaredLength,
            const ExtrapolatedColumn& at, const XacSelection& selection, const ListedVariables& list,
            const ListedVariableTable& table, Status& errmes)
{
    const ArrayView<float, 3> mstsol = at.mstsol;
    const VecView<float> extsol = at.extsol;
    const int32_t column = at.column;
    const bool toFile = run.xacOpen && (column == 1 || yqdebg(debugopt::kXacEveryColumn) != 0);
    // Two solutions are too few to judge, so the file lines are the only product and without them
    // there is nothing to do.
    if (run.NMSTSL == 2 && !toFile) return;
    int32_t R = 0;
    zkbnf1("machf", R, errmes);
    if (passedOn("YQEXSL", errmes)) return;
    yqexst.machineFigures = R;
    // The clamp is written back to the caller's settings: with R = 6, a required 9 becomes 6 for
    // later users as well.
    yqexst.RQF = std::clamp(yqexst.RQF, 0, R);
    ColumnWalk w{run, list, column, R, yqexst.RQF, toFile, run.NSUBIN >= 2 || run.automatic, {}};
    const TextView dest = toFile ? TextView("b") : TextView("t");
    const int32_t unit = toFile ? run.xacUnit : 0;
    if (run.KSINT == 1) {
        const TextView m = yqexst.method;
        // The word "Method." is what `backUpXac` searches for when the first subinterval is
        // rejected, so it must stay in each of these lines.
        const char* line = isMethod(m, "gragg") ? "  Gragg's Method."
                           : isMethod(m, "midpt") ? "  Midpoint Method."
                           : isMethod(m, "euler") ? "  Euler's Method."
                                                  : nullptr;
        if (!line) return fault::fail("YQEXSL", "E-Unexpected method", errmes, fault::internal);
        if (toFile && !fileLine(run.xacUnit, line, "YQEXSL", errmes)) return;
    }
    // Called even when no legend is due, because this call also fills `w.labels` for the component
    // lines.
    if (run.NMSTSL == 3 && run.xacOpen) {
        const bool legend = run.KSINT == 1 && (column == 1 || yqdebg(debugopt::kXacEveryColumn) != 0);
        yqwexs({dest, unit}, R, legend, false, w.tally, w.labels, false, nullptr, "v", errmes);
        if (passedOn("YQEXSL", errmes)) return;
    }
    w.tally.clear(R);
    tstlei(R, MMFIG, "E 1 861", errmes);
    if (passedOn("YQEXSL", errmes)) return;
    if (toFile && !fileHeading(w, errmes)) return;
    if (run.SCSHM) return fault::fail("YQEXSL", "E-SCSHM should not be true", errmes, fault::internal);
    // The shortest of the three lengths, so an index that passes the check against `room` is valid
    // in both `mstsol` and `extsol`.
    const int64_t room = std::min<int64_t>({declaredLength, mstsol.extent(1), extsol.size()});
    if (selection.perVariable.size() < list.count || column < 1 || column > mstsol.extent(2) ||
        run.NMSTSL > mstsol.extent(3)) {
        return fault::fail("YQEXSL", "E-Unexpected XAC selection", errmes, fault::internal);
    }
    const bool shocksToo = yqdebg(debugopt::kXacShocks) != 0;
    // `v` counts variables with status 'c' or 'b' and indexes `list`; `condensed` counts status
    // 'c' alone and indexes `shcomp`; `offset` is the number of components before variable v;
    // `used` and `shocksUsed` are the entries already consumed from the two component lists.
    int32_t v = 0, condensed = 0, offset = 0, used = 0, shocksUsed = 0, labelFrom = 0;
    for (int32_t t = 1; t <= table.count; ++t) {
        const char status = table.status(t)[0];
        if (status != 'c' && status != 'b') continue;
        if (++v > list.count) return fault::fail("YQEXSL", "E-Unexpected XAC selection", errmes, fault::internal);
        if (status == 'c') ++condensed;
        const int32_t n = list.components(v);
        const int32_t x = selection.perVariable(v);
        const int32_t shocked = shocksToo && status == 'c' && condensed <= table.shcomp.size() ? table.shcomp(condensed) : 0;
        // Checked for skipped variables too, and added in 64 bits so that a bad count cannot wrap
        // round and pass.
        if (offset + static_cast<int64_t>(n) > room)
            return fault::fail("YQEXSL", "E-TOTCOL,BVCNCP problem", errmes, fault::internal);
        if (x == 0 && shocked == 0) {
            // The components of a skipped variable still occupy the column, so the offset has to
            // move past them.
            offset += n;
            continue;
        }
        if (toFile) {
            FText<128> text;
            int32_t length = 0;
            // Component number 0 asks for the argument set names, which suits a heading for the
            // whole variable.
            yqcvac(*list.model, *list.layout, "vb", v, 1, 0, {}, ",", false, text, length, errmes);
            if (passedOn("YQEXSL", errmes)) return;
            std::string label;
            if (!findLabel(table, list.names(v), labelFrom, label)) {
                return fault::fail("YQEXSL", "E-Problem finding label", errmes, fault::internal);
            }
            if (!fileLine(run.xacUnit, "", "YQEXSL", errmes) ||
                !fileLine(run.xacUnit, "  -->  Variable " + text.sub(1, length).str() + " " + label, "YQEXSL",
                          errmes)) {
                return;
            }
        }
        int32_t taken = 0;
        for (int32_t c = 1; c <= n; ++c) {
            bool retainedHere = false;
            // When x equals n the whole variable is retained and the list has no entries for it.
            // Otherwise x entries follow in ascending order. With n = 5 and entries 2 and 4,
            // components 2 and 4 match; `taken < x` then stops component 5 from matching a 5 that
            // belongs to the next variable.
            if (x >= 1 && (x == n || (taken < x && used < selection.listLength && selection.list(used + 1) == c))) {
                retainedHere = true;
                if (x != n) ++used;
                ++taken;
            }
            bool shockedHere = false;
            // As with the retained components, a count equal to n means the whole variable and
            // consumes nothing from `shlst`.
            if (shocked != 0 && (shocked == n || (shocksUsed < run.shlstLength && run.shlst(shocksUsed + 1) == c))) {
                shockedHere = true;
                if (shocked != n) ++shocksUsed;
            }
            if (!retainedHere && !shockedHere) continue;
            const int32_t i = offset + c;
            int32_t code = -1, a = 0, l = 0;
            if (run.NMSTSL == 3) {
                yqtds(3, run.steps, mstsol(i, column, 1), mstsol(i, column, 2), mstsol(i, column, 3), yqexst.method, R,
                      w.RQF, code, a, list.type(v), l, errmes);
                if (passedOn("YQEXSL", errmes)) return;
                // `code` and `l` index the tallies and the labels, so they are checked first. `a`
                // may be -1, which is why its count below has its own test.
                if (code < 1 || code > MMRES || l < 0 || l > R) {
                    return fault::fail("YQEXSL", "E-Unexpected accuracy code", errmes, fault::internal);
                }
                // A component that is here just because it is shocked is written to the file but
                // stays out of the counts and the accuracy record.
                if (retainedHere) {
                    const std::size_t cd = static_cast<std::size_t>(code);
                    ++w.tally.count[cd];
                    w.tally.least[cd] = std::min(w.tally.least[cd], a);
                    if (a >= 0) ++w.tally.figures[static_cast<std::size_t>(a)];
                    ++w.tally.levels[static_cast<std::size_t>(l)];
                }
                // Only the cumulative column feeds the record and the convergence marks; subtotals
                // are reported and nothing more.
                if (column == 1 && w.recordsKept) {
                    if (code == 18 && a == 0 && run.mvxtpc && i <= run.mvxtpc->count()) (*run.mvxtpc)(i) = "b";
                    if (retainedHere && run.vnfga && i <= run.vnfga->count()) {
                        updateAccuracyRecord((*run.vnfga)(i), run.KSINT == 1, run.redo, R, code, a, l);
                    }
                }
            }
            if (toFile && !componentLine(w, v, c, i, mstsol, extsol, {code, a, l}, list.type(v), errmes)) return;
        }
        offset += n;
    }
    // Each entry of the list must have been met by the walk. Entries out of order show up here:
    // with 4 before 2 in one variable, 2 is still waiting when the walk ends.
    tsteqi(used, selection.listLength, "E 1 250", errmes);
    if (passedOn("YQEXSL", errmes)) return;
    if (run.NMSTSL == 3 && (column == 1 || yqdebg(debugopt::kXacEveryColumn) != 0)) {
        // Kept for the Solution file only when this one subinterval is the whole simulation;
        // otherwise its summary would describe just a part of the run.
        const bool store = column == 1 && run.KSINT == 1 && run.NSUBIN == 1 && !run.automatic;
        yqwexs({dest, unit}, R, false, true, w.tally, w.labels, true, store ? run.zkaccsum : nullptr, "v", errmes);
        if (passedOn("YQEXSL", errmes)) return;
        zktog(dest, unit, "\\n (The summary above covers %s.)\\n", "\\x", "\\x",
              summaryCovers(toFile || run.automatic, run.xacEveryEndogenous),
              " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        if (passedOn("YQEXSL", errmes)) return;
    }
    if (column == 1 && run.NMSTSL == 3) {
        if (run.codes) std::copy(w.tally.count.begin(), w.tally.count.end(), run.codes->begin());
        if (run.figures) {
            run.figures->fill(0);
            // The counts handed back are those of levels agreement, `tally.levels`, not
            // `tally.figures`. Entries above R stay zero from the fill.
            std::copy(w.tally.levels.begin(), w.tally.levels.begin() + R + 1, run.figures->begin());
        }
    }
}
