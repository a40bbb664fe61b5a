// The Closure Information file (action "cli") and the Set/Variable Information file
// (action "svi"): formatted text of record width 132 listing the sets with their elements,
// the condensed and backsolved variables with their sizes, argument sets, labels and (cli)
// closure, the variables' status and type letters and the subset relations (yqwcli,
// enwcli); and the names and numbers of the condensed (or condensed and backsolved)
// variables (yqcvc). Reads the set, subset and variable tables and the closure (excmp,
// exlst); the variable table is compacted into a listing of its own, the model tables are
// left as they are.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "closure/closure.h"
#include "closure/closureinternal.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

constexpr int32_t kRecordWidth = 132;

// An integer right-justified in `width` columns (asterisks when it does not fit).
std::string field(int32_t value, int width)
{
    // The minus sign counts towards the width: -1 in 6 columns gets four leading blanks, while
    // 123456 in 5 columns becomes five asterisks.
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

// Writes `text` at column `column` of `line` (from 1), growing the line.
void place(std::string& line, int column, const std::string& text)
{
    const std::size_t at = static_cast<std::size_t>(column - 1);
    // The line only ever grows, and replace puts in as many characters as it takes out, so text
    // further right stays where it is. Text that overruns its slot is overwritten by the next call
    // to the right, which is why callers place fields from left to right.
    if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
    line.replace(at, text.size(), text);
}

std::string withoutTrailingBlanks(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

// Writes the sections in a fixed order through the helper out, which does nothing once errmes has
// failed. The steps below therefore need no test after each line, and yqwcli looks at errmes once
// at the end and removes an incomplete file.
void enwcli(const ModelDescription& model, const ModelLayout& layout, TextView action, int32_t unit,
            const std::vector<ListedVariable>& vars, Status& errmes)
{
    constexpr TextView name("ENWCLI");
    const bool cli = isWord(action, "cli");
    const auto out = [&](const std::string& line) {
        if (errmes.failed()) return;
        const int iostat = unitio::writeLine(unit, line);
        if (iostat != unitio::kOk) {
            zkwerr(unit, iostat, errmes);
            peret(name);
        }
    };
    // Several fields of width `width` on lines of `perLine`.
    const auto fields = [&](const std::vector<int32_t>& values, int width, std::size_t perLine) {
        // Sixteen values with perLine 7 give lines of 7, 7 and 2 fields; an empty list writes no
        // line.
        for (std::size_t k = 0; k < values.size(); k += perLine) {
            std::string line;
            for (std::size_t j = k; j < std::min(values.size(), k + perLine); ++j) line += field(values[j], width);
            out(line);
        }
    };
    const auto letters = [&](const std::string& all) {
        for (std::size_t k = 0; k < all.size(); k += 40) out(all.substr(k, 40));
    };

    out("#SETS");
    out(field(layout.zvinc5.NUMST, 5));
    for (int32_t s = 1; s <= layout.zvinc5.NUMST; ++s) {
        std::string line = field(s, 5);
        place(line, 7, layout.zvinc5.stnm(s).str());
        // Any negative size is written as -1, so a reader has one value to test for.
        place(line, 19, field(layout.zvinc5.ssz(s) < 0 ? -1 : layout.zvinc5.ssz(s), 6));
        const char known = layout.zvinc5.stelst(s)[0];
        place(line, 27, std::string(1, known));
        place(line, 28, model.zvinc5.stlb(s).trimmedStr());
        out(withoutTrailingBlanks(line));
        // Elements follow only for a set with status k and a start position of at least 1; any
        // other set is represented by its header line alone.
        if (known != 'k' || layout.zvinc5.elad(s) < 1) continue;
        // The elements of a set lie consecutively from elad(s): start 5 and size 3 read entries 5,
        // 6 and 7. The second condition stops at the end of the element table if the size reaches
        // beyond it.
        for (int32_t e = 0; e < layout.zvinc5.ssz(s) && layout.zvinc5.elad(s) + e <= layout.zvinc3.stel.count(); ++e)
            out(layout.zvinc3.stel(layout.zvinc5.elad(s) + e).str());
    }
    out("#VARIABLES");
    out(field(static_cast<int32_t>(vars.size()), 10));
    int32_t number = 0;
    for (const ListedVariable& v : vars) {
        // This number is the position in the listing, not the index in the model's variable table,
        // since yqwcli leaves variables out.
        std::string line = field(++number, 5);
        place(line, 7, v.name);
        place(line, 23, field(v.components, 10));
        place(line, 34, field(static_cast<int32_t>(v.sets.size()), 5));
        // With 10 components, 0 exogenous gives N, 10 gives X and 4 gives x. Zero is tested first,
        // so a variable without components gets N, not X. For svi the letter is always ?, which
        // also keeps the component list below from being written.
        const char closure = !cli ? '?' : v.exogenous == 0 ? 'N' : v.exogenous == v.components ? 'X' : 'x';
        place(line, 40, std::string(1, closure));
        place(line, 41, v.label);
        out(withoutTrailingBlanks(line));
        if (!v.sets.empty()) fields(v.sets, 5, 7);
        if (closure != 'x') continue;
        out(field(v.exogenous, 9));
        // One line per run of consecutive component numbers.
        for (std::size_t k = 0; k < v.exogenousList.size();) {
            // j moves to the last number of the run starting at k: the list 2, 3, 4, 7 gives the
            // pairs 2 4 and 7 7. A run is found only where the list ascends by one.
            std::size_t j = k;
            while (j + 1 < v.exogenousList.size() && v.exogenousList[j + 1] == v.exogenousList[j] + 1) ++j;
            out(field(v.exogenousList[k], 9) + field(v.exogenousList[j], 9));
            k = j + 1;
        }
        // The pair 0 0 ends the runs. It is needed because the count written before them is of
        // components, not of lines.
        out(field(0, 9) + field(0, 9));
    }
    // The first variable decides for the whole list whether statuses are written. The letters here
    // and under #VCTP stand in the order of the #VARIABLES entries.
    if (!vars.empty() && vars.front().status != '?') {
        out("#VCSTAT");
        std::string all;
        for (const ListedVariable& v : vars) all += v.status == 'B' ? 's' : v.status;
        letters(all);
    }
    if (!vars.empty()) {
        out("#VCTP");
        std::string all;
        for (const ListedVariable& v : vars) all += v.type;
        letters(all);
    }
    if (layout.zvinc5.NUMSS > 0) {
        out("#SUBSETS");
        out(field(layout.zvinc5.NUMSS, 6));
        for (int32_t k = 1; k <= layout.zvinc5.NUMSS; ++k)
            out(field(k, 6) + field(layout.zvinc5.ssltsn(k), 6) + field(layout.zvinc5.ssbgsn(k), 6));
    }
}

// Collects the whole listing before reserving a unit, so an inconsistency in the tables returns
// with no file created. On success the unit stays open for the caller; when opening or writing
// fails it is given up and set to 0.
void yqwcli(const ModelDescription& model, const ModelLayout& layout, const ClosureColumns& closure, TextView action,
            TextView fileName, int32_t& unit, Status& errmes)
{
    constexpr TextView name("YQWCLI");
    const bool cli = isWord(action, "cli");
    if (!cli && !isWord(action, "svi")) {
        return fault::fail(name, TextView("E-Unexpected ACTION " + action.trimmedStr()), errmes, fault::internal);
    }
    // The listed variables: condensed ("c") and backsolved ("b"), in variable order.
    std::vector<ListedVariable> vars;
    // Two running positions: condensed indexes excmp, and partial counts the exlst entries already
    // used. Both depend on visiting the variables in table order.
    int32_t condensed = 0;
    int32_t partial = 0;
    for (int32_t i = 1; i <= model.zvinc1.NUMVC; ++i) {
        const char status = model.zvinc1.vcstat(i)[0];
        if (status != 'c' && status != 'b') continue;
        ListedVariable v;
        v.name = model.zvinc1.vcnam(i).trimmedStr();
        v.status = status;
        v.type = model.zvinc1.vctp.count() >= i ? model.zvinc1.vctp(i)[0] : '?';
        v.label = model.zvinc1.vclb.count() >= i ? model.zvinc1.vclb(i).trimmedStr() : std::string();
        for (int32_t k = 0; k < model.zvinc1.vcnind(i); ++k) {
            const int32_t at = model.zvinc1.vcstnp(i) + k;
            if (at < 1 || at > model.zvinc1.vcstn.size()) return fault::fail(name, "E-DBVCSN error", errmes, fault::internal);
            v.sets.push_back(model.zvinc1.vcstn(at));
        }
        v.components = layout.zvinc1.ncp(i);
        if (status == 'c') {
            if (++condensed > model.zvinc1.NUMCVC) return fault::fail(name, "E - NUMCVC incorrect", errmes, fault::internal);
            // excmp goes by condensed number, not by i: with statuses c, b, c the third variable
            // reads excmp(2).
            v.exogenous = closure.excmp(condensed);
            // Only partly exogenous variables have entries in exlst. If two of them have 3 and 2
            // exogenous components, they take entries 1 to 3 and 4 to 5, and a fully exogenous one
            // between them takes none.
            if (v.exogenous > 0 && v.exogenous < v.components) {
                for (int32_t k = 1; k <= v.exogenous; ++k) {
                    if (partial + k > closure.exlst.size()) return fault::fail(name, "E-EXLST problem", errmes, fault::internal);
                    v.exogenousList.push_back(closure.exlst(partial + k));
                }
                partial += v.exogenous;
            }
        }
        vars.push_back(v);
    }
    unit = 0;
    FText<6> description("CLIUN");
    zkuni2("new", unit, description, errmes);
    if (failed(name, errmes)) return;
    int32_t width = 0;
    int32_t ok = 0;
    opsfpn(unit, fileName, "new", "formatted", kRecordWidth, width, ok, errmes);
    if (errmes.failed() || ok != 1) {
        // The unit is released under a status of its own, because errmes may already have failed.
        // errmes is then cleared so that the message about opening replaces the earlier one.
        Status releasing;
        zkuni2("end", unit, description, releasing);
        unit = 0;
        errmes.clear();
        return fault::fail(name, "E-Unable to open Closure Info file", errmes, fault::plain);
    }
    enwcli(model, layout, action, unit, vars, errmes);
    if (!errmes.failed())
        zkiefn(0, unit, cli ? TextView("Closure Information file is") : TextView("Set/Variable Information file is"),
               errmes);
    if (!errmes.failed()) return;
    // The caller completes and closes only a file written whole.
    Status closing;
    // A separate status again, so that errmes keeps the original write error. The file is closed
    // with deletion before its unit number is given back.
    clseq(unit, "delete", closing);
    zkuni2("end", unit, description, closing);
    unit = 0;
    peret(name);
}

void yqcvc(char action, int32_t nvar, TextListView names, VecView<int32_t> values, TextListView status,
           int32_t expected, TextArray& selectedNames, VecView<int32_t> selectedValues, Status& errmes)
{
    constexpr TextView name("YQCVC");
    if (action != 'c' && action != 'b') return fault::fail(name, "E-Unexpected ACTION", errmes, fault::internal);
    int32_t count = 0;
    for (int32_t v = 1; v <= nvar; ++v) {
        const char s = status(v)[0];
        if (s != 'c' && !(action == 'b' && s == 'b')) continue;
        // count is raised before the test, so an overflow leaves it one above the capacity: with
        // room for 3, a fourth match stops the loop at 4 without storing anything, and the check
        // against expected sees 4.
        if (++count > selectedNames.count() || count > selectedValues.size()) break;
        selectedNames(count) = names(v);
        selectedValues(count) = values(v);
    }
    tsteqi(count, expected, "E 1 120", errmes);
    if (errmes.failed()) peretm(name, errmes);
}
