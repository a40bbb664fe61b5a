// The verbal description of a simulation, stored with its results: typed at the terminal
// up to a line "**end" (vbdsc) or given by the statement "verbal description = ... ;"
// (sgvdcf), whose line breaks the stored Command file keeps as the line-separator
// character; both then get the lines that record the solution method and the Command
// file (vbdsce). Lines hold at most 79 characters.
#include <algorithm>
#include <string>
#include <vector>

#include "closure/closure.h"
#include "closure/closureinternal.h"
#include "command/cmdaccess.h"
#include "command/cmdreader.h"
#include "runfiles/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "text/answers.h"

namespace {

constexpr int32_t kLineLength = 79;

// Stores `text` cut to 79 characters as line `count` + 1.
void append(TextArray& lines, int32_t& count, const std::string& text)
{
    // There is no check for room here; the callers must make sure that line `count` + 1 exists.
    lines(++count) = TextView(text.substr(0, kLineLength));
}

bool allocated(VerbalDescription& d, int32_t lines, TextView routine, Status& errmes)
{
    // Replaces whatever the description held and sets the count back to 0, so it has to come
    // before the first append. At least one line is set up even when none is asked for.
    d.lines = TextArray(kLineLength, std::max(lines, 1));
    d.count = 0;
    if (d.lines.count() >= lines) return true;
    zkto("\\n Unable to allocate sufficient memory.", errmes);
    if (!errmes.failed()) zkto1(" (STAT is %i.)", " ", 1, errmes);
    if (!failed(routine, errmes)) fault::fail(routine, "E-Insufficient memory", errmes, fault::plain);
    return false;
}

}  // namespace

// Adds the closing lines of a description: the solution method, and the Command file when the run
// has one. Lines that do not fit are left out without an error, so the caller has to allow the
// room beforehand.
void vbdsce(int32_t capacity, int32_t& count, TextArray& lines, const SolutionMethod& m, Status& errmes)
{
    capacity = std::min(capacity, lines.count());
    if (count >= capacity) return;
    const std::string method = m.method.trimmedStr();
    std::string line = "[Solution method is " + method + ".";
    if (sameTextIgnoringCase(TextView(method), "johansen")) {
        line += "]";
    } else {
        line += " Steps = ";
        for (int32_t k = 1; k <= m.solutions && k <= m.steps.size(); ++k) {
            line += (k > 1 ? "," : "") + std::to_string(m.steps(k));
        }
        // For steps 2,4,6 the line ends "Steps = 2,4,6. Automatic accuracy.]", or "Steps =
        // 2,4,6.]" with one subinterval, or "Steps = 2,4,6. 3 subintervals.]" with three.
        line += m.automaticAccuracy ? ". Automatic accuracy.]"
                : m.NS == 1         ? ".]"
                                    : ". " + std::to_string(m.NS) + " subintervals.]";
    }
    // `append` cuts again at 79, so a long list of steps loses its end and does not run on into a
    // second line.
    append(lines, count, line.substr(0, 100));
    bool commandFile = false;
    zkcmdf(commandFile, errmes);
    if (failed("VBDSCE", errmes)) return;
    if (!commandFile) return;
    const std::string cmf = "[CMF file: " + zkcmdl.cmfName.trimmedStr() + "]";
    // Rounds up to whole lines: 79 characters need 1, 80 need (80 + 78) / 79 = 2.
    const int32_t needed = static_cast<int32_t>((cmf.size() + kLineLength - 1) / kLineLength);
    // The file name is written whole or not at all.
    if (count + needed > capacity) return;
    for (std::size_t from = 0; from < cmf.size(); from += kLineLength) append(lines, count, cmf.substr(from, kLineLength));
}

void vbdsc(const SolutionMethod& m, VerbalDescription& d, Status& errmes)
{
    constexpr TextView name("VBDSC");
    bool full = true;
    // Chooses between the full instructions and the single short reminder; the reading below is
    // the same for both.
    zkfprt(full, errmes);
    if (!errmes.failed()) zkto("\\n VERBAL DESCRIPTION", errmes);
    if (full) {
        if (!errmes.failed())
            zkto1(" Type in the description, one line at a time, and\\n%s", "     press RETURN after each line.", 0, errmes);
        if (!errmes.failed()) zkto1("  Each line can have at most %i characters.", " ", kLineLength, errmes);
        if (!errmes.failed()) zkto1(" After the last line is typed, press %s", "RETURN and then type", 0, errmes);
        if (!errmes.failed()) zkto1("%t               (followed by RETURN)", "**end", 0, errmes);
        if (!errmes.failed()) zkto(" at the beginning of the next line.", errmes);
    } else if (!errmes.failed()) {
        zkto1(" (Type '%t' to end it.)", "**end", 0, errmes);
    }
    if (!errmes.failed()) zkto(" ", errmes);
    if (failed(name, errmes)) return;
    // The number of lines is known only after the end mark, so they are collected here before the
    // line table is set up.
    std::vector<std::string> typed;
    for (;;) {
        FText<kLineLength> line;
        zkincs(line, errmes);
        if (failed(name, errmes)) return;
        // The mark must be alone on its line, in upper or lower case. "**end of run" is ordinary
        // text, and a blank line is kept as part of the description.
        if (sameTextIgnoringCase(line.trimmed(), "**end")) break;
        typed.push_back(line.trimmedStr());
    }
    // The extra line is for the method line that vbdsce adds.
    if (!allocated(d, static_cast<int32_t>(typed.size()) + 1, name, errmes)) return;
    for (const std::string& line : typed) append(d.lines, d.count, line);
    if (d.count != static_cast<int32_t>(typed.size())) return fault::fail(name, "E-NUMDES error", errmes, fault::internal);
    vbdsce(d.lines.count(), d.count, d.lines, m, errmes);
    if (errmes.failed()) peret(name);
}

// Takes the description from its statement: finds the text between "=" and ";", splits it into
// lines at the separator character, stores them, makes sure no second such statement exists, then
// adds the closing lines and shows the result.
void sgvdcf(const SolutionMethod& m, ZkcmRecord& cm, VerbalDescription& d, Status& errmes)
{
    constexpr TextView name("SGVDCF");
    int32_t statement = 0;
    cmgnck(statementNamed("verbal description"), statement, cm, errmes);
    if (failed(name, errmes)) return;
    if (statement == 0) {
        zkto("\\n Verbal description missing.", errmes);
        if (!failed(name, errmes)) fault::fail(name, "E-no verbal description", errmes, fault::plain);
        return;
    }
    FText<512> word;
    int32_t next = 0;
    cmgnwc(word, statement, 1, next, 1, cm, errmes);
    if (failed(name, errmes)) return;
    // The text starts right after the "=" that follows the two keywords.
    int32_t first = std::abs(cm.cmst(statement)) + next - 1;
    // The statement's last character is its ";", which is checked below and left out of the text.
    const int32_t last = cm.cmen(statement);
    while (first <= last && cm.cmch(first) == ' ') ++first;
    if (first > last || cm.cmch(first) != '=') return fault::fail(name, "E-expected =", errmes, fault::internal);
    ++first;
    if (last < first || cm.cmch(last) != ';') return fault::fail(name, "E-expected ;", errmes, fault::internal);

    FText<1> separator;
    int32_t length = 0;
    zkbnfc("npch", separator, length, errmes);
    if (failed(name, errmes)) return;
    // The first line, taken word by word after the "=", is broken as the later ones were
    // when they were read, so that no line is cut.
    const std::string text =
        breakVerbalLine(std::string(&cm.cmch(first), static_cast<std::size_t>(last - first)), separator[0]);
    // Splits at every separator. Two in a row give an empty line, and an empty text still gives
    // one part, so there is at least one line: with "|" as separator, "one||two" becomes "one", ""
    // and "two".
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find(separator[0], from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    const int32_t n = static_cast<int32_t>(parts.size());
    // Three lines beyond the text: one for the method and two for the Command file, whose entry
    // can therefore take up to 158 characters, brackets included.
    if (!allocated(d, n + 3, name, errmes)) return;
    for (const std::string& part : parts) {
        if (d.count >= d.lines.count()) return fault::fail(name, "E-CURNUM,MMDES error", errmes, fault::internal);
        append(d.lines, d.count, part);
    }
    int32_t second = 0;
    // The same search again, after the first statement has been taken: a further match means the
    // description was given twice. The lines are already stored by then, so on this error `d` is
    // not empty.
    cmgnck(statementNamed("verbal description"), second, cm, errmes);
    if (failed(name, errmes)) return;
    if (second != 0) {
        zkto1("\\n Found at least two lots of verbal description.\\n%s", "  This is not allowed.", 0, errmes);
        if (!failed(name, errmes)) fault::fail(name, "E-Repeated verbal description", errmes, fault::plain);
        return;
    }
    vbdsce(d.lines.count(), d.count, d.lines, m, errmes);
    if (!errmes.failed()) zkto("\\n VERBAL DESCRIPTION IS AS FOLLOWS:\\n", errmes);
    // The listing comes after vbdsce so that it shows the added lines as well; it stops at the
    // first write that fails.
    for (int32_t k = 1; k <= d.count && !errmes.failed(); ++k) zkto1("%t", d.lines(k), 0, errmes);
    if (errmes.failed()) peret(name);
}
