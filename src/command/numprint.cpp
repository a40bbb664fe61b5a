// Compact printing of number lists. The line-filling family (prcmpc, prseqc, prdshc,
// prnumc) writes as much of a sorted list as fits into one line, a run of three or more
// consecutive numbers as "M - N", and tells the caller how far it got; the streaming family
// (zklstc, zklspr) takes an increasing list one number at a time and writes full lines
// "1-3, 5, 7-8" to a unit as they fill. No shared records: the caller keeps the lines.
#include <string>

#include "command/components.h"
#include "command/wordmark.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"

namespace {

int32_t digitsOf(int32_t n) { return static_cast<int32_t>(std::to_string(n).size()); }

// Writes `piece` into the line at its next free position and takes the room it uses.
void put(TextRef line, int32_t lineLength, int32_t& room, const std::string& piece)
{
    // The next free position, counted from 1: with lineLength 20 and room 15, writing starts at 6.
    // Characters past line.len() are dropped, but room still falls by the full length of the
    // piece.
    const int32_t at = lineLength - room + 1;
    for (std::size_t k = 0; k < piece.size() && at + static_cast<int32_t>(k) <= line.len(); ++k)
        line.at(at + static_cast<int32_t>(k)) = piece[k];
    room -= static_cast<int32_t>(piece.size());
}

// The item of a streamed run: "7" or "7-9".
std::string itemOf(int32_t first, int32_t last)
{
    // Two consecutive numbers already make a range here, 7 and 8 giving "7-8", while prseqc writes
    // such a pair as "7, 8".
    return last > first ? std::to_string(first) + "-" + std::to_string(last) : std::to_string(first);
}

void writeLine(int32_t unit, TextView line, Status& errmes)
{
    zktog("u", unit, "%t", "\\x", "\\x", line, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
}

}  // namespace

// The separator goes in before the number is measured, so a line that cannot take the number still
// ends in a comma. With lineLength 10 and "12, 345" written, room is 3; for 6 the ", " leaves 1,
// under the 2 needed, and fitted stays false.
void prnumc(int32_t number, int32_t separator, int32_t lineLength, int32_t& room, TextRef line, bool& fitted,
            Status& errmes)
{
    (void)errmes;
    fitted = false;
    if (separator == 1 && room < lineLength) {
        if (room >= 2) {
            put(line, lineLength, room, ", ");
        } else if (room == 1) {
            put(line, lineLength, room, ",");
        } else {
            return;
        }
    }
    const int32_t digits = digitsOf(number);
    // One column beyond the digits stays free, so that a comma can still follow when the next item
    // does not fit.
    if (room < digits + 1) return;
    put(line, lineLength, room, std::to_string(number));
    fitted = true;
}

void prdshc(int32_t first, int32_t last, int32_t lineLength, int32_t& room, TextRef line, bool& fitted,
            Status& errmes)
{
    const bool empty = room >= lineLength;
    // The 4 is " - " and one spare column, the 2 the ", " before the run: 7 to 12 needs 7 columns
    // on an empty line and 9 on a begun one. Testing the whole run first keeps it from being cut
    // after its first number.
    const int32_t needed = digitsOf(first) + digitsOf(last) + 4 + (empty ? 0 : 2);
    fitted = false;
    if (room < needed) {
        if (!empty && room >= 1) put(line, lineLength, room, ",");
        return;
    }
    bool ok = false;
    prnumc(first, 1, lineLength, room, line, ok, errmes);
    if (ok && room >= 3) {
        put(line, lineLength, room, " - ");
        prnumc(last, 0, lineLength, room, line, ok, errmes);
    } else {
        ok = false;
    }
    // The sum in needed covers the tests in prnumc too, so a shortage here means the two no longer
    // agree; change them together.
    if (!ok) return fault::fail("PRDSHC", "E-Expected room", errmes, fault::internal);
    fitted = true;
}

void prseqc(VecView<int32_t> list, int32_t i1, int32_t i2, int32_t lineLength, int32_t& room, TextRef line,
            int32_t& written, bool& fitted, Status& errmes)
{
    written = 0;
    fitted = false;
    tstlei(1, i1, "E 1 110", errmes);
    if (!errmes.failed()) tstlei(i1, i2, "E 1 120", errmes);
    if (!errmes.failed() && i2 > list.size()) tstlei(i2, static_cast<int32_t>(list.size()), "E 1 130", errmes);
    if (errmes.failed()) return peretm("PRSEQC", errmes);
    // Only the two ends of a longer run are read, so the caller must pass positions whose values
    // are consecutive, as prcmpc does. Such a run counts in written wholly or not at all; a pair
    // may stop after its first number.
    if (i2 - i1 >= 2) {
        prdshc(list(i1), list(i2), lineLength, room, line, fitted, errmes);
        if (failed("PRSEQC", errmes)) return;
        written = fitted ? i2 - i1 + 1 : 0;
        return;
    }
    for (int32_t i = i1; i <= i2; ++i) {
        prnumc(list(i), 1, lineLength, room, line, fitted, errmes);
        if (!fitted) return;
        ++written;
    }
}

// start is an offset: the items wanted are start + 1 to start + count, and a caller continues from
// start + written. For 1, 2, 3, 5, 8, 9 and lineLength 20 the line is "1 - 3, 5, 8, 9", used 14,
// written 6.
void prcmpc(int32_t declared, VecView<int32_t> list, int32_t count, int32_t start, int32_t lineLength, TextRef line,
            int32_t& used, int32_t& written, Status& errmes)
{
    used = 0;
    written = 0;
    tstlei(0, start, "E 1 110", errmes);
    if (!errmes.failed()) tstlei(1, count, "E 1 120", errmes);
    if (!errmes.failed()) tstlei(start + count, std::min<int32_t>(declared, static_cast<int32_t>(list.size())), "E 1 130", errmes);
    if (!errmes.failed()) tstlei(1, lineLength, "E 1 140", errmes);
    if (!errmes.failed()) tstlei(lineLength, line.len(), "E 1 140", errmes);
    if (errmes.failed()) return peretm("PRCMPC", errmes);
    line.blank();
    int32_t room = lineLength;
    const int32_t end = start + count;
    for (int32_t i1 = start + 1; i1 <= end;) {
        int32_t i2 = i1;
        while (i2 < end && list(i2 + 1) == list(i2) + 1) ++i2;
        int32_t n = 0;
        bool fitted = false;
        prseqc(list, i1, i2, lineLength, room, line, n, fitted, errmes);
        if (failed("PRCMPC", errmes)) return;
        written += n;
        if (!fitted) break;
        i1 = i2 + 1;
    }
    used = lineLength - room;
}

// A run is written only when a number breaks it or more is false, so the list must be closed by a
// call with more false, in which number is not read. line and run must be kept unchanged between
// calls.
void zklstc(int32_t unit, int32_t width, TextRef line, bool more, int32_t number, StreamedRun& run, Status& errmes)
{
    const int32_t usable = std::min(width, line.len());
    if (more && run.open) {
        if (number == run.last + 1) {
            run.last = number;
            return;
        }
        zklspr(unit, line, usable, run.nchar, run.first, run.last, false, errmes);
        if (failed("ZKLSTC", errmes)) return;
        run.first = run.last = number;
    } else if (more) {
        run.open = true;
        run.first = run.last = number;
        run.nchar = 0;
        line.blank();
    } else if (run.open) {
        zklspr(unit, line, usable, run.nchar, run.first, run.last, true, errmes);
        if (failed("ZKLSTC", errmes)) return;
        run.open = false;
    }
}

void zklspr(int32_t unit, TextRef line, int32_t usable, int32_t& nchar, int32_t first, int32_t last, bool flush,
            Status& errmes)
{
    const std::string item = itemOf(first, last);
    const int32_t length = static_cast<int32_t>(item.size());
    std::string text = line.view().sub(1, nchar).str();
    // The 2 is ", " and the 1 a column for the comma ending a full line. With usable 10 and " 1-3,
    // 5" held, nchar is 7; "7-8" gives 12 against 9, so " 1-3, 5," is written and "7-8" starts the
    // next line.
    if (nchar + length + 2 > usable - 1) {
        writeLine(unit, TextView(text + ","), errmes);
        if (failed("ZKLSPR", errmes)) return;
        text = item;
    } else {
        text += nchar == 0 ? " " + item : ", " + item;
    }
    if (flush) {
        writeLine(unit, TextView(text), errmes);
        if (failed("ZKLSPR", errmes)) return;
        text.clear();
    }
    line = TextView(text);
    nchar = static_cast<int32_t>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(line.len())));
}
