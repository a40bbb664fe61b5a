// Pages of the Display file: heading lines with substitutions and alignment groups
// (wrparl), the page check before each printed row (chknpg) that closes a page with blank
// lines and its footer and opens the next with a form-feed line and the headings, and the
// pause at the terminal (zkpaus). Updates the page state and heading blocks handed to it.
#include "foundation/fault.h"
#include "text/pagecheck.h"

#include <algorithm>
#include <string_view>

#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "foundation/textlen.h"
#include "text/answers.h"

namespace {

// The line itself is depth 0, so groups open up to three deep; the opener of a fourth is printed
// as text.
constexpr int kLevels = 4;

// Expands one heading line by recursion, a group's content being laid out as a line of its own
// before it is placed. It holds only a reference to the substitutions, so they must outlive it.
struct Formatter {
    const std::vector<std::string>& substitutions;
    int32_t width;

    // The text of one level: `usable` columns of output from the line's start.
    std::string level(std::string_view part, int depth, Status& errmes) const
    {
        std::string out;
        // The columns still free for output. Placing a right-aligned group lowers this, so that
        // later text cannot run into it.
        std::size_t usable = static_cast<std::size_t>(std::max(width, 0));
        auto append = [&](std::string_view text) {
            for (char c : text) {
                if (out.size() < usable) out += c;
            }
        };
        std::size_t i = 0;
        while (i < part.size()) {
            char kind = ' ';
            std::size_t p = std::string_view::npos;
            // The kinds are tried in the order L, C, R over the whole rest of the line, so the
            // group taken is the first of the earliest kind present, not the leftmost. What stands
            // before it is copied unchanged.
            for (char k : {'L', 'C', 'R'}) {
                p = part.find(std::string{'%', k, '('}, i);
                if (p != std::string_view::npos) {
                    kind = k;
                    break;
                }
            }
            if (p == std::string_view::npos) p = part.find('%', i);
            if (p == std::string_view::npos) {
                append(part.substr(i));
                break;
            }
            append(part.substr(i, p - i));
            if (kind != ' ') {
                // The first closer of the same kind ends the group, so a group can hold groups of
                // other kinds but not of its own.
                const std::size_t close = part.find(std::string{'%', kind, ')'}, p + 3);
                if (close == std::string_view::npos || part.size() - p < 6 || depth + 1 >= kLevels) {
                    append(part.substr(p, 3));
                    i = p + 3;
                    continue;
                }
                i = close + 3;
                if (close == p + 3) continue;  // an empty group is dropped
                std::string inner = level(part.substr(p + 3, close - p - 3), depth + 1, errmes);
                if (errmes.failed()) return out;
                // Trailing blanks go before measuring, so alignment follows the visible text. For
                // an all-blank group the search gives npos, and npos + 1 wraps to 0, which empties
                // the string.
                inner.erase(inner.find_last_not_of(' ') + 1);
                if (kind == 'L') {
                    append(inner);
                } else {
                    const std::size_t length = inner.size();
                    // Offsets are 0-based. With width 80, a centred text of 10 starts at (80 - 10)
                    // / 2 = 35, whatever stands to its right; a right-aligned text of 8 starts at
                    // 72 and leaves 72 columns usable, so a second one of 5 starts at 67.
                    const std::size_t at = kind == 'C' ? (static_cast<std::size_t>(std::max(width, 0)) > length
                                                              ? (static_cast<std::size_t>(width) - length) / 2
                                                              : 0)
                                                       : (usable > length ? usable - length : 0);
                    // Pads with blanks up to the end of the group so that the indexed writes below
                    // stay inside the string; they overwrite whatever already stands in those
                    // columns.
                    if (out.size() < at + length) out.resize(std::min(at + length, usable), ' ');
                    for (std::size_t k = 0; k < length && at + k < usable; ++k) out[at + k] = inner[k];
                    if (kind == 'R') usable = at;
                }
                continue;
            }
            // A plain "%": substitution k when the characters up to the next blank are k.
            const std::size_t end = std::min(part.find(' ', p + 1), part.size());
            const std::string digits(part.substr(p + 1, end - p - 1));
            bool isNumber = false;
            int32_t k = 0;
            if (!digits.empty()) zkctip(digits, isNumber, k, errmes);
            if (errmes.failed()) return out;
            // With five substitutions "%2" is replaced, while "%7" fails the range test and is
            // printed as it stands. The inserted text is not scanned again, so a "%" inside it
            // stays.
            if (isNumber && k >= 1 && k <= static_cast<int32_t>(substitutions.size())) {
                append(substitutions[static_cast<std::size_t>(k - 1)]);
                i = end;
            } else {
                append("%");
                i = p + 1;
            }
        }
        return out;
    }
};

// Does not count the line; callers that fill the page add to `used` themselves.
void writeLine(int32_t unit, const std::string& line, Status& errmes)
{
    zktog("u", unit, "%t", "\\x", "\\x", line, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
}

// The heading lines first..last with the substitutions of the current row.
void writeHeadings(PageCheck& c, const TextArray& lines, int32_t first, int32_t last, int32_t shownRow,
                   Status& errmes)
{
    // The order fixes the numbers used in heading lines: %1 page, %2 shown row, %3 empty, %4 and
    // %5 the first and last shown column.
    const std::vector<std::string> substitutions = {std::to_string(c.page->number), std::to_string(shownRow), "",
                                                    std::to_string(c.shownFirstColumn),
                                                    std::to_string(c.shownLastColumn)};
    wrparl(c.unit, lines, first, last, substitutions, c.page->width, errmes);
    if (!errmes.failed()) c.page->used += std::max(last - first + 1, 0);
}

// The first row of a block must bring its headings with it; later rows are weighed against the
// rows still to come.
bool needsBreak(const PageCheck& c, int32_t row, int32_t firstRow, int32_t lastRow)
{
    const DisplayPage& p = *c.page;
    const DisplayHeadings& h = *c.headings;
    if (row == firstRow) {
        const int32_t once = h.firstTime ? 0 : h.once;
        // The 3 stands for the blank line and two column-heading lines that chknpg writes. With 60
        // available, keep 5, two matrix lines and a label line on the first showing, the test is
        // used + 6 > 56, so a break comes from 51 used lines on.
        return p.used + h.matrixCount + (c.labelLine.empty() ? 0 : 1) - once + 3 > c.available - p.keep + 1;
    }
    const int32_t left = c.available - p.used;
    const int32_t toCome = lastRow - row;
    // `toCome` leaves out the current row, so strictly more lines than that means the whole rest
    // fits.
    if (left > toCome) return false;
    // Breaks early rather than carry a short remainder over. With 60 available, keep 5, 56 used
    // and 6 rows after this one, left is 4 and 6 - 4 < 5, so the page ends now instead of sending
    // only 3 rows to the next.
    if (p.used >= c.available - p.keep && toCome - left < p.keep) return true;
    return p.used >= c.available;
}

}  // namespace

void wrparl(int32_t unit, const TextArray& lines, int32_t first, int32_t last,
            const std::vector<std::string>& substitutions, int32_t width, Status& errmes)
{
    const Formatter formatter{substitutions, width};
    for (int32_t k = std::max(first, 1); k <= std::min(last, lines.count()); ++k) {
        std::string line = formatter.level(lines(k).sv(), 0, errmes);
        if (failed("WRPARL", errmes)) return;
        line.erase(line.find_last_not_of(' ') + 1);
        // At most width - 1 characters are written, 79 for a width of 80.
        if (static_cast<int32_t>(line.size()) > width - 1) line.resize(static_cast<std::size_t>(std::max(width - 1, 0)));
        writeLine(unit, line.empty() ? std::string(" ") : line, errmes);
        if (failed("WRPARL", errmes)) return;
    }
}

void zkpaus(char& reply, Status& errmes)
{
    FText<1> answer;
    zkincs(answer, errmes);
    if (failed("ZKPAUS", errmes)) return;
    reply = answer[0];
}

void displayLine(PageCheck& check, const std::string& line, Status& errmes)
{
    writeLine(check.unit, line, errmes);
    ++check.page->used;
}

// Goes through up to three stages: decide on a break, close the old page and open the next, then
// write the headings of the block. After return the caller has to look at `pause->reply` as well
// as `broke`, since an 'f' ends the call before any page is opened.
void chknpg(PageCheck& c, int32_t row, int32_t firstRow, int32_t lastRow, int32_t shownRow, bool& broke,
            Status& errmes)
{
    constexpr TextView name("CHKNPG");
    DisplayPage& p = *c.page;
    DisplayHeadings& h = *c.headings;
    broke = false;
    if (c.pause) c.pause->reply = 'c';
    // A request already set by the caller is kept, and a `row` below `firstRow` skips the
    // automatic test.
    if (c.pending == 0 && row >= firstRow && needsBreak(c, row, firstRow, lastRow)) c.pending = 1;
    if (c.pending != 0) {
        if (c.started && h.footerCount > 0) {
            // In a file the blanks bring the footer to a fixed height: with 60 available, 55 used
            // lines get 7 blanks and 60 get 2, both reaching 62. The terminal gets a single blank.
            const int32_t blanks = c.unit != 0 ? std::max(c.available - p.used + 1, 0) + 1 : 1;
            for (int32_t k = 0; k < blanks && !errmes.failed(); ++k) writeLine(c.unit, " ", errmes);
            if (!errmes.failed()) writeHeadings(c, h.footer, 1, h.footerCount, shownRow, errmes);
            if (failed(name, errmes)) return;
        }
        if (c.pending == 2) {
            // Marks the page as full, so that the next check finds no lines left on it.
            p.used = c.available;
            c.pending = 0;
            return;
        }
        // Raised after the footer and before the page headings, so %1 gives the old number in the
        // one and the new number in the other.
        ++p.number;
        if (c.unit == 0 && c.pause && c.pause->on) {
            char reply = 'c';
            zkpaus(reply, errmes);
            if (failed(name, errmes)) return;
            if (reply == 'f' || reply == 'F') {
                // `pending` stays 1 here, so a further call would take up the break again.
                c.pause->reply = 'f';
                return;
            }
            if (reply == 'n' || reply == 'N') {
                // The new page is still opened; only later pauses and footers are dropped, because
                // `on` and `footerCount` are changed in the caller's own records.
                c.pause->reply = 'n';
                c.pause->on = false;
                h.footerCount = 0;
            }
        } else {
            writeLine(c.unit, c.unit == 0 ? std::string(" ") : c.formFeed, errmes);
            if (failed(name, errmes)) return;
        }
        c.started = true;
        c.pending = 0;
        // Reset before the headings are written, since writeHeadings adds its lines to the count;
        // the form-feed line is not counted.
        p.used = 0;
        writeHeadings(c, h.page, 1, h.pageCount, shownRow, errmes);
        if (failed(name, errmes)) return;
        broke = true;
    }
    if (!broke && row != firstRow) return;
    const int32_t from = h.firstTime ? 1 : h.once + 1;
    if (from <= h.matrixCount) {
        displayLine(c, " ", errmes);
        if (!errmes.failed()) writeHeadings(c, h.matrix, from, h.matrixCount, shownRow, errmes);
        if (failed(name, errmes)) return;
    }
    h.firstTime = false;
    // These three lines, or four with a label, are the ones needsBreak reserves for a first row; a
    // line added here has to be added to its sum too.
    displayLine(c, " ", errmes);
    if (!errmes.failed()) displayLine(c, c.heading1, errmes);
    if (!errmes.failed()) displayLine(c, c.heading2, errmes);
    if (!errmes.failed() && !c.labelLine.empty()) displayLine(c, c.labelLine, errmes);
    if (errmes.failed()) peret(name);
}
