// Matrices on the Display file (wr2dmt): the columns cut into blocks that fit the page
// width, each row led by its label (wr2drs) and printed as one line of values (wr2d1r), runs
// of identical rows told in one line, row, column and matrix totals; and arrays of up to
// seven dimensions cut into such matrices (wr7dmt). Updates the page state, totals kind and
// heading blocks handed to it.
#include "text/display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "foundation/textlen.h"
#include "text/pagecheck.h"
#include "text/text.h"

namespace {

constexpr int32_t kLabelWidth = 17;
constexpr int32_t kMostColumns = 100;  // MMNC
// Counts the whole line, label included: integer columns take 12 characters, so 17 + 15 * 12 = 197
// passes and a sixteenth column does not.
constexpr std::size_t kLongestLine = 200;

// True when the set's elements can be shown by name. The tests run left to right, so table and
// subscripts are checked before use; elementName relies on a true result here for its own
// subscript.
bool namedSet(const DisplayLabels& labels, int32_t set, int32_t selector)
{
    const SetTableView* t = labels.tables;
    return labels.on && t && selector == 0 && set >= 1 && set <= t->status.len() && set <= t->address.extent(1) &&
           t->status.at(set) == 'k';
}

std::string elementName(const SetTableView& t, int32_t set, int32_t element)
{
    // `address` gives the place of the set's first name, hence the - 1. A place outside `elements`
    // shows as "?" rather than stopping the display.
    const int64_t at = int64_t{t.address(set)} + element - 1;
    return at >= 1 && at <= t.elements.count() ? t.elements(static_cast<int>(at)).str() : std::string("?");
}

std::string rightJustified(const std::string& text, std::size_t width)
{
    // Longer text comes back whole, never cut, so a caller with a fixed field must test the width
    // itself.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A real in Fortran's Gw.d: fixed form with d significant digits and 4 trailing blanks for
// magnitudes from 0.1 below 10^d, else 0.ddddddE+xx.
std::string generalForm(double v, int32_t w, int32_t d)
{
    char text[128];
    const double magnitude = std::fabs(v);
    // The value is rounded to d digits first, since rounding can move it to the next power of ten:
    // 9999.96 with d = 5 becomes 10000, which has five digits before the point, not four, and so
    // gets no decimals.
    std::snprintf(text, sizeof text, "%.*e", std::max(d - 1, 0), magnitude);
    const double rounded = std::strtod(text, nullptr);
    if (rounded >= 0.1 && rounded < std::pow(10.0, d)) {
        const int32_t before = rounded < 1.0 ? 0 : static_cast<int32_t>(std::floor(std::log10(rounded))) + 1;
        std::snprintf(text, sizeof text, "%*.*f", std::max(w - 4, 1), std::max(d - before, 0), v);
        return std::string(text) + "    ";
    }
    std::snprintf(text, sizeof text, "%.*e", std::max(d - 1, 0), magnitude);
    // d.ddd e+xx to 0.dddd E+(xx+1)
    const std::string s(text);
    const std::size_t e = s.find('e');
    // Drops the point after the first digit and raises the exponent by one to make up for it:
    // 1.2346e+05 becomes 0.12346E+06. With d = 1 there is no point to drop.
    const std::string digits = s.substr(0, 1) + (d > 1 ? s.substr(2, e - 2) : "");
    const int exponent = magnitude == 0.0 ? 0 : std::atoi(s.c_str() + e + 1) + 1;
    char expText[16];
    std::snprintf(expText, sizeof expText, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return (std::signbit(v) ? "-0." : "0.") + digits + expText;
}

// One value in its field of `w` characters (a blank after it).
bool valueField(TextView type, double v, int32_t w, int32_t d, std::string& field, Status& errmes)
{
    char text[128];
    // Integers ignore w and d: 11 characters hold -2147483648, and wr2dmt uses the same 11 as
    // column width.
    if (type[0] == 'i') {
        std::snprintf(text, sizeof text, "%11d", static_cast<int32_t>(v));
        field = std::string(text) + " ";
        return true;
    }
    // Bound for the plain decimal form, one place less for negatives because of the sign. With w =
    // 10 and d = 3 the limit is 10^6 - 1 = 999999, and 999999.000 fills the ten characters;
    // negatives change form from -99999.9 down.
    const double limit = std::pow(10.0, w - d - 1) - 1.0;
    std::string s;
    if (v >= limit || v <= -limit / 10.0) {
        s = generalForm(v, w, d);
    } else {
        std::snprintf(text, sizeof text, "%*.*f", w, d, v);
        s = text;
    }
    if (static_cast<int32_t>(s.size()) > w) s = std::string(static_cast<std::size_t>(w), '*');
    field = rightJustified(s, static_cast<std::size_t>(w)) + " ";
    if (v == 0.0) {
        // An exact zero is marked: its last digit becomes "*" (after the point with 0 decimals).
        const std::size_t last = d > 0 ? field.size() - 2 : field.size() - 1;
        const char expected = d > 0 ? '0' : ' ';
        if (field[last] != expected) {
            fault::fail("WR2D1R", d > 0 ? TextView("E-Expect 0") : TextView("E-Expect blank"), errmes, fault::internal);
            return false;
        }
        field[last] = '*';
    }
    return true;
}

}  // namespace

// A named row gets its number in 3 places and then its name: row 7 fills five characters, leaving
// 12 of 17 for the name, while row 1234 needs six. Without names the number is right-justified in
// 10. `row` is both the number shown and the element looked up.
void wr2drs(int32_t row, const DisplayLabels& labels, TextRef label, Status& errmes)
{
    label.blank();
    if (row < 1) return fault::fail("WR2DRS", "E-ROWINT problem", errmes, fault::internal);
    const std::string digits = std::to_string(row);
    std::string text;
    if (namedSet(labels, labels.rowSet, labels.rowSelector)) {
        text = row <= 999 ? " " + rightJustified(digits, 3) : " " + digits;
        text += " ";
        const int32_t at = static_cast<int32_t>(text.size());
        label.sub(1, std::min(at, label.len())).assign(text);
        if (at < label.len()) {
            zkptcs("l", elementName(*labels.tables, labels.rowSet, row), label.sub(at + 1, label.len()), errmes);
            if (failed("WR2DRS", errmes)) return;
        }
        return;
    }
    label.sub(1, std::min(10, label.len())).assign(rightJustified(digits, 10));
}

void wr2d1r(TextView type, TextView label, const std::vector<double>& values, int32_t colWidth, int32_t decimals,
            int32_t valueWidth, int32_t unit, Status& errmes)
{
    constexpr TextView name("WR2D1R");
    if (type.len() < 1 || (type[0] != 'r' && type[0] != 'i'))
        return fault::fail(name, "E-Unexpected DTYPE", errmes, fault::internal);
    if (valueWidth >= 40) return fault::fail(name, "E-VALWID problem", errmes, fault::internal);
    std::string line = label.str();
    for (double v : values) {
        std::string field;
        if (!valueField(type, v, colWidth, decimals, field, errmes)) return;
        line += field;
    }
    if (line.size() > kLongestLine) return fault::fail(name, "E-TMPLIN too short", errmes, fault::internal);
    zktog("u", unit, "%t", "\\x", "\\x", line, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    if (errmes.failed()) peret(name);
}

namespace {

// One matrix being printed.
struct Matrix {
    TextView type;
    ArrayView<float, 1> reals;
    ArrayView<int32_t, 1> integers;
    int32_t declaredRows = 0;
    int32_t rows = 0, cols = 0, firstRow = 1, firstCol = 1;

    double at(int32_t r, int32_t c) const  // 0-based within the block
    {
        // Column-major place counted from 1: with declaredRows 10 and a block starting at row 2,
        // column 3, at(0, 0) reads 2 + 2 * 10 = 22. The 64-bit terms keep the product from
        // overflowing in large arrays.
        const int64_t k = int64_t{firstRow + r} + int64_t{firstCol + c - 1} * declaredRows;
        return type[0] == 'r' ? static_cast<double>(reals(k)) : static_cast<double>(integers(k));
    }
    // A total rounded once to the type of the matrix.
    double total(double sum, int64_t isum) const
    {
        // Both sums are handed in and the type picks one: reals go from double to float, integers
        // are taken modulo 2^32 and read as signed, so a sum past 2147483647 wraps.
        return type[0] == 'r' ? static_cast<double>(static_cast<float>(sum))
                              : static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(isum)));
    }
};

// Widths and block shape for one matrix. colWidth leaves out the blank that follows a field, so a
// column takes colWidth + 1 characters; perBlock counts the row totals as one more column when
// they are shown.
struct Layout {
    int32_t colWidth = 12;
    int32_t perBlock = 4;    // NC
    int32_t lastColumns = 0; // NCL
    bool rowTotals = false;  // kinds 1 and 5
    bool columnTotals = false;
};

// Each number sits in 4 characters between two paddings that bring it to colWidth + 1: for width
// 11 that is 4 + 4 + 4 = 12, the same as a printed value. An empty range (`to` below `from`) gives
// an empty text.
std::string columnNumbers(const Layout& l, int32_t from, int32_t to)
{
    const int32_t left = (l.colWidth - 3) / 2;
    const int32_t right = l.colWidth - 3 - left;
    std::string line;
    for (int32_t c = from; c <= to; ++c)
        line += std::string(static_cast<std::size_t>(left), ' ') + rightJustified(std::to_string(c), 4) +
                std::string(static_cast<std::size_t>(right), ' ');
    return line;
}

}  // namespace

// Checks the arguments, puts the records in range, lays out the columns, computes totals over the
// whole matrix, then prints block by block, asking chknpg before each row. A reply of 'f' ends the
// printing without an error. Data is read from firstRow and firstCol, while the numbers shown
// start at totals.firstRow and totals.firstColumn.
void wr2dmt(TextView type, ArrayView<float, 1> reals, ArrayView<int32_t, 1> integers,
            const std::array<int32_t, 2>& realExtents, const std::array<int32_t, 2>& integerExtents, int32_t rows,
            int32_t cols, int32_t firstRow, int32_t firstCol, DisplayPage& page, DisplayTotals& totals,
            DisplayFormat& format, DisplayHeadings& headings, int32_t unit, TextRef message, DisplayPause& pause,
            const DisplayLabels& labels, Status& errmes)
{
    constexpr TextView name("WR2DMT");
    const bool real = type.len() > 0 && type[0] == 'r';
    if (!real && !(type.len() > 0 && type[0] == 'i')) return fault::fail(name, "E-Unexpected DTYPE", errmes, fault::internal);
    const std::array<int32_t, 2>& extents = real ? realExtents : integerExtents;
    if (realExtents[0] < 1 || realExtents[1] < 1 || integerExtents[0] < 1 || integerExtents[1] < 1)
        return fault::fail(name, "E - Array dimensions non positive", errmes, fault::plain);
    if (rows < 0 || cols < 0) return fault::fail(name, "E - Sub array dimensions non positive", errmes, fault::plain);
    if (firstRow < 1 || firstCol < 1) return fault::fail(name, "E - Start positions non positive", errmes, fault::plain);
    const int64_t size = int64_t{extents[0]} * extents[1];
    if (int64_t{firstRow} + rows - 1 > extents[0] || int64_t{firstCol} + cols - 1 > extents[1] ||
        size > (real ? reals.size() : integers.size()))
        return fault::fail(name, real ? TextView("E - End positions outside real array bounds")
                                  : TextView("E - End positions outside integer array bounds"), errmes, fault::internal);
    if (rows == 0 || cols == 0) {
        zktog("u", unit, "\\n\\n %s%s\\n", "\\x", "\\x", "This array has a zero dimension and hence", " contains no data.",
              " ", 0, 0, 0.0f, 0.0f, errmes);
        if (errmes.failed()) peret(name);
        return;
    }

    // Normalised records; the caller's totals kind comes back unchanged.
    page.length = std::max(page.length, 15);
    page.width = std::max(page.width, 40);
    page.number = std::max(page.number, 0);
    if (page.mode < 0 || page.mode > 3) page.mode = 0;
    page.used = std::clamp(page.used, 0, page.length);
    page.keep = std::max(page.keep, 2);
    const int32_t callersKind = totals.kind;
    int32_t kind = totals.kind >= 1 && totals.kind <= 5 ? totals.kind : 1;
    totals.firstRow = std::max(totals.firstRow, 1);
    totals.firstColumn = std::max(totals.firstColumn, 1);
    totals.fourth = 1;
    // Totals that would repeat the matrix are dropped: a single row needs no column totals (1
    // becomes 5, 4 becomes 2), a single column no row totals (1 becomes 4, 5 becomes 2). A 1 x 1
    // matrix of kind 1 goes 1, 5, 2 and shows none.
    if (rows == 1) kind = kind == 1 ? 5 : (kind == 4 ? 2 : kind);
    if (cols == 1) kind = kind == 1 ? 4 : (kind == 5 ? 2 : kind);
    format.valueWidth = std::max(format.valueWidth, 3);
    format.decimals = std::max(format.decimals, 0);
    if (format.setting1 != 1 && format.setting1 != 2) format.setting1 = 1;
    if (format.identical < 0) format.identical = 2;
    if (format.setting2 != 0 && format.setting2 != 1) format.setting2 = 1;
    struct Restore {
        DisplayTotals& t;
        int32_t kind;
        ~Restore() { t.kind = kind; }
    } restore{totals, callersKind};

    PageCheck check;
    check.unit = unit;
    check.page = &page;
    check.headings = &headings;
    check.pause = &pause;
    // Modes 1 and 3 start a new page; modes 2 and 3 finish it after the last row. wr7dmt splits
    // these two bits across its submatrices.
    if (page.mode == 1 || page.mode == 3) {
        page.used = 0;
        check.started = false;
        check.pending = 1;
    }
    // Lines left for matrix headings and rows: a length of 60 with 1 footer and 2 page heading
    // lines gives 55. Less than the matrix headings plus page.keep is refused.
    check.available = page.length - headings.footerCount - headings.pageCount - 2;
    if (check.available < headings.matrixCount + page.keep) {
        message = "E-Page length too small";
        return fault::fail(name, message, errmes, fault::plain);
    }
    int32_t formFeed = 12;
    zkbnf1("ff", formFeed, errmes);
    if (failed(name, errmes)) return;
    check.formFeed = std::string(1, static_cast<char>(formFeed));

    Layout l;
    // decimals + 6 leaves room for a sign, leading digits and the point, which keeps an exact zero
    // in the plain form that valueField marks: its limit is then at least 10^5 - 1.
    l.colWidth = real ? std::max({format.decimals + 6, format.valueWidth, 6}) : 11;
    l.rowTotals = kind == 1 || kind == 5;
    l.columnTotals = kind == 1 || kind == 4;
    // At least one column a block, even where the page is narrower than one column.
    l.perBlock = std::max((page.width - kLabelWidth) / (l.colWidth + 1), 1);
    l.perBlock = std::min(l.perBlock, l.rowTotals ? cols + 1 : cols);
    incpar(l.perBlock, kMostColumns, "MMNC", errmes);
    if (failed(name, errmes)) return;
    l.lastColumns = l.rowTotals ? cols % l.perBlock : 0;

    const Matrix m{type, reals, integers, extents[0], rows, cols, firstRow, firstCol};
    // Row totals are needed whole before printing starts: they are shown in the last block and
    // also take part in the test for identical rows there.
    std::vector<double> rowTotal(static_cast<std::size_t>(rows));
    for (int32_t r = 0; r < rows; ++r) {
        double sum = 0.0;
        int64_t isum = 0;
        for (int32_t c = 0; c < cols; ++c) {
            sum += m.at(r, c);
            isum += static_cast<int64_t>(m.at(r, c));
        }
        rowTotal[static_cast<std::size_t>(r)] = m.total(sum, isum);
    }
    std::vector<double> columnTotal(static_cast<std::size_t>(cols));
    double matrixSum = 0.0;
    int64_t matrixISum = 0;
    for (int32_t c = 0; c < cols; ++c) {
        double sum = 0.0;
        int64_t isum = 0;
        for (int32_t r = 0; r < rows; ++r) {
            sum += m.at(r, c);
            isum += static_cast<int64_t>(m.at(r, c));
        }
        columnTotal[static_cast<std::size_t>(c)] = m.total(sum, isum);
        matrixSum += columnTotal[static_cast<std::size_t>(c)];
        matrixISum += static_cast<int64_t>(columnTotal[static_cast<std::size_t>(c)]);
    }
    const double matrixTotal = m.total(matrixSum, matrixISum);

    const bool columnNames = namedSet(labels, labels.columnSet, labels.columnSelector);
    const bool rowNames = namedSet(labels, labels.rowSet, labels.rowSelector);
    // Column count with the row totals as an extra last column; 0 for kind 3, where the loop below
    // still runs once.
    const int32_t extended = kind == 3 ? 0 : cols + (l.rowTotals ? 1 : 0);
    const int32_t left = (l.colWidth - 3) / 2;
    // Blocks: [c0, c1) of the extended columns; kind 3 has one block of row totals alone.
    for (int32_t c0 = 0; c0 < std::max(extended, 1); c0 += l.perBlock) {
        const int32_t c1 = kind == 3 ? 0 : std::min(c0 + l.perBlock, extended);
        // Clipping both ends at cols leaves out the totals column. With 6 columns, row totals and
        // 3 a block, the blocks are [0, 3), [3, 6) and [6, 7); the last has 6 - 6 = 0 value
        // columns and holds the totals alone. With 5 columns the second block carries two columns
        // and the totals.
        const int32_t valueColumns = std::min(c1, cols) - std::min(c0, cols);
        const bool holdsTotals = kind == 3 || (l.rowTotals && c1 == extended);
        const bool totalsAlone = holdsTotals && valueColumns == 0;
        const int32_t shownFirst = totals.firstColumn + c0;
        check.shownFirstColumn = shownFirst;
        check.shownLastColumn = totals.firstColumn + std::max(c0, c0 + valueColumns - 1);
        if (totalsAlone) {
            // The heading lines must line up with the values: "  ROW" and 12 blanks fill the 17
            // characters of the label, and `left` blanks set the word over the column as
            // columnNumbers does.
            check.heading1 = std::string(static_cast<std::size_t>(kLabelWidth + left), ' ') + "ROW";
            check.heading2 = "  ROW" + std::string(12 + static_cast<std::size_t>(left), ' ') + "TOTALS";
        } else {
            check.heading1 = "  COLUMN" + std::string(9, ' ') + columnNumbers(l, shownFirst, shownFirst + valueColumns - 1);
            check.heading2 = "  ROW";
            if (holdsTotals) {
                check.heading1 += std::string(static_cast<std::size_t>(left), ' ') + "ROW";
                check.heading2 += std::string(12 + static_cast<std::size_t>(valueColumns * (l.colWidth + 1) + left), ' ') +
                                  "TOTALS";
            }
        }
        // `check` lives through all blocks, so the line of the previous one must go, or a
        // totals-only block would repeat its names.
        check.labelLine.clear();
        if (columnNames && !totalsAlone) {
            std::string line = rowNames ? " No. Name" : " No.";
            line.resize(kLabelWidth, ' ');
            for (int32_t c = c0; c < c0 + valueColumns; ++c) {
                FText<41> field;
                zkptcs("c", elementName(*labels.tables, labels.columnSet, totals.firstColumn + c),
                       field.sub(1, l.colWidth + 1), errmes);
                if (failed(name, errmes)) return;
                line += field.sub(1, l.colWidth + 1).str();
            }
            line.erase(line.find_last_not_of(' ') + 1);
            check.labelLine = line;
        }

        // The values of row r in this block, with its total when the block holds the totals.
        const auto rowValues = [&](int32_t r) {
            std::vector<double> values;
            for (int32_t c = c0; c < c0 + valueColumns; ++c) values.push_back(m.at(r, c));
            if (holdsTotals) values.push_back(rowTotal[static_cast<std::size_t>(r)]);
            return values;
        };
        const auto printRow = [&](int32_t r) {
            FText<kLabelWidth> label;
            wr2drs(totals.firstRow + r, labels, label, errmes);
            if (!errmes.failed())
                wr2d1r(type, label, rowValues(r), l.colWidth, format.decimals, format.valueWidth, unit, errmes);
            ++page.used;
            return !errmes.failed();
        };
        // Rows lastPrinted + 1 to lastPrinted + skipped are held back; dealWithSkipped must run
        // before lastPrinted moves on, since it finds the run from it.
        int32_t lastPrinted = 0;
        int32_t skipped = 0;
        // The rows skipped since the last one printed: one by one below the threshold, else one line.
        const auto dealWithSkipped = [&]() {
            if (skipped == 0) return true;
            // With a threshold of 2 a single repeated row is printed as it is, and two or more
            // become one line. Rows printed here need their own page check, as each takes a line.
            if (skipped < format.identical) {
                for (int32_t r = lastPrinted + 1; r <= lastPrinted + skipped; ++r) {
                    bool broke = false;
                    chknpg(check, r, 0, rows - 1, totals.firstRow + r, broke, errmes);
                    if (errmes.failed() || pause.reply == 'f' || !printRow(r)) return false;
                }
            } else {
                zktog("u", unit, "%s %i %s %i.", "\\x", "\\x", "                      NEXT", "ROWS ARE IDENTICAL WITH ROW",
                      " ", skipped, totals.firstRow + lastPrinted, 0.0f, 0.0f, errmes);
                ++page.used;
            }
            skipped = 0;
            return !errmes.failed();
        };
        for (int32_t r = 0; r < rows; ++r) {
            bool broke = false;
            chknpg(check, r, 0, rows - 1, totals.firstRow + r, broke, errmes);
            if (failed(name, errmes)) return;
            if (pause.reply == 'f') return;
            // A row is printed in full when it opens the block or follows a page break, and always
            // when the threshold is 0.
            const bool forced = r == 0 || broke || format.identical == 0;
            // Comparing with the row just before is enough, since the rows of a run equal each
            // other and so the last one printed. The test covers this block's columns and total
            // alone, so a row can be skipped in one block and printed in another. A row holding
            // NaN equals nothing and is printed.
            if (!forced && rowValues(r) == rowValues(r - 1)) {
                ++skipped;
                continue;
            }
            // Rows skipped before a page break are told at the head of the new page.
            if (!dealWithSkipped() || !printRow(r)) return errmes.failed() ? peret(name) : void();
            lastPrinted = r;
        }
        if (!dealWithSkipped()) return errmes.failed() ? peret(name) : void();
        if (pause.reply == 'f') return;

        // The totals lines of the block: "COLUMN" and the column totals (with the matrix total
        // under the row totals), or "MATRIX" and the matrix total for row totals alone.
        std::vector<double> values;
        std::string heading;
        std::string label;
        // Kind 5 with the totals alone in their block matches neither branch, so the heading stays
        // empty and no totals line follows; kinds 1 and 3 print the matrix total here.
        if (totalsAlone && (kind == 1 || kind == 3)) {
            heading = "   MATRIX";
            label = "   TOTAL";
            values = {matrixTotal};
        } else if (l.columnTotals && !totalsAlone) {
            heading = "   COLUMN";
            label = "   TOTALS";
            values.assign(columnTotal.begin() + c0, columnTotal.begin() + c0 + valueColumns);
            if (holdsTotals) values.push_back(matrixTotal);
        }
        if (!heading.empty()) {
            zktog("u", unit, "\\n%t", "\\x", "\\x", heading, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
            const FText<kLabelWidth> text{TextView(label)};
            if (!errmes.failed()) wr2d1r(type, text, values, l.colWidth, format.decimals, format.valueWidth, unit, errmes);
            if (failed(name, errmes)) return;
            // Three lines: the blank one, the heading and the values.
            page.used += 3;
        }
    }
    if (page.mode == 2 || page.mode == 3) {
        check.pending = 2;
        bool broke = false;
        chknpg(check, rows, 0, rows - 1, totals.firstRow + rows - 1, broke, errmes);
        if (errmes.failed()) peret(name);
    }
}

// --- Arrays of up to seven dimensions --------------------------------------------------------

namespace {

constexpr int32_t kDims = 7;

// The text of the submatrix positions: a fixed argument's position (or the statement's
// element), a matrix dimension's range, a walked dimension's current position.
std::string positionText(int32_t nargs, const std::array<int32_t, 7>& firsts, const std::array<int32_t, 7>& sizes,
                         const std::array<int32_t, 7>& current, int32_t rowDim, int32_t colDim,
                         const DisplayArgs& args)
{
    // The opening bracket is left to the caller's text. With sizes 4, 3, 2 from position 1 and the
    // third dimension at 2 the result is "1-4, 1-3, 2)".
    std::string text;
    for (int32_t d = 0; d < nargs; ++d) {
        if (d > 0) text += ", ";
        if (d == rowDim || d == colDim) {
            text += std::to_string(firsts[d]) + "-" + std::to_string(firsts[d] + sizes[d] - 1);
        } else {
            const int32_t selector = args.labels ? args.selectors[d] : 0;
            text += std::to_string(selector != 0 ? selector : current[d]);
        }
    }
    return text + ")";
}

std::string argumentText(int32_t nargs, const std::array<int32_t, 7>& selectors, const DisplayArgs& args,
                         Status& errmes)
{
    FText<128> text;
    int32_t length = 0;
    zksesz(nargs, args.sets, selectors, *args.tables, text, length, errmes);
    return errmes.failed() ? std::string() : text.sub(1, length).str();
}

}  // namespace

// Splits the array into matrices over its first two dimensions of size 2 or more, copies each one
// out and hands it to wr2dmt; the other such dimensions are walked through all their positions.
// The work vectors and the added heading lines are refilled for each submatrix, and page.mode is
// set anew before each call.
void wr7dmt(TextView type, ArrayView<float, 1> reals, ArrayView<int32_t, 1> integers,
            const std::array<int32_t, 7>& realExtents, const std::array<int32_t, 7>& integerExtents,
            const std::array<int32_t, 7>& sizes, const std::array<int32_t, 7>& firsts, int32_t nargs, bool useWork,
            int32_t realWorkSize, TextView realWorkName, int32_t integerWorkSize, TextView integerWorkName,
            DisplayPage& page, DisplayTotals& totals, DisplayFormat& format, DisplayHeadings& headings,
            int32_t maxMatrixLines, int32_t unit, TextRef message, DisplayPause& pause, const DisplayArgs& args,
            Status& errmes)
{
    constexpr TextView name("WR7DMT");
    const bool real = type.len() > 0 && type[0] == 'r';
    if (!real && !(type.len() > 0 && type[0] == 'i')) return fault::fail(name, "E-Unexpected DTYPE", errmes, fault::internal);
    const std::array<int32_t, 7>& extents = real ? realExtents : integerExtents;
    bool good = true;
    int64_t size = 1;
    for (int32_t d = 0; d < kDims; ++d) {
        good = good && realExtents[d] >= 1 && integerExtents[d] >= 1 && sizes[d] >= 0 && firsts[d] >= 1 &&
               int64_t{firsts[d]} + sizes[d] - 1 <= extents[d];
        size *= std::max(extents[d], 1);
        size = std::min<int64_t>(size, INT64_C(1) << 40);
    }
    if (!good || size > (real ? reals.size() : integers.size()))
        return fault::fail(name, "E-Check failure on inputs", errmes, fault::plain);
    for (int32_t s : sizes) {
        if (s != 0) continue;
        zktog("u", unit, "\\n\\n %s%s\\n", "\\x", "\\x", "This array has a zero dimension and hence", " contains no data.",
              " ", 0, 0, 0.0f, 0.0f, errmes);
        if (errmes.failed()) peret(name);
        return;
    }

    std::vector<int32_t> free;
    for (int32_t d = 0; d < kDims; ++d) {
        if (sizes[d] >= 2) free.push_back(d);
    }
    // Without a given count, the last dimension that has several positions or starts beyond 1 sets
    // it: sizes 4, 1, 1 with firsts 1, 1, 3 give 3. If there is none it stays 0, and then no
    // heading is added.
    if (nargs <= 0) {
        nargs = 0;
        for (int32_t d = 0; d < kDims; ++d) {
            if (sizes[d] > 1 || firsts[d] > 1) nargs = d + 1;
        }
    }
    nargs = std::min(nargs, kDims);
    const bool labelled = args.labels && args.tables;
    std::string fullArguments;
    if (labelled) {
        fullArguments = argumentText(nargs, args.selectors, args, errmes);
        if (failed(name, errmes)) return;
    }
    const int32_t added = nargs >= 1 ? (labelled ? 2 : 1) : 0;
    if (added > 0) {
        // Both limits are tested before the heading count is raised, since the lines are written
        // by index further down.
        if (headings.matrix.len() < 70) {
            message = "E-Matrix headers too short";
            return fault::fail(name, message, errmes, fault::plain);
        }
        if (headings.matrixCount + added > std::min(maxMatrixLines, headings.matrix.count())) {
            message = "E-Too many matrix headers already defined";
            return fault::fail(name, message, errmes, fault::plain);
        }
    }
    if (!useWork) {
        for (int32_t d = 0; d < kDims; ++d) {
            if (sizes[d] != extents[d] || firsts[d] != 1) return fault::fail(name, "E-USEWK problem", errmes, fault::internal);
        }
    }
    const int32_t rowDim = free.size() >= 1 ? free[0] : -1;
    const int32_t colDim = free.size() >= 2 ? free[1] : -1;
    const int32_t rows = rowDim >= 0 ? sizes[rowDim] : 1;
    const int32_t cols = colDim >= 0 ? sizes[colDim] : 1;
    const bool asRow = args.oneDimensionAsRow && free.size() == 1;
    if (useWork) {
        incpar(rows * cols, real ? realWorkSize : integerWorkSize, real ? realWorkName : integerWorkName, errmes);
        if (failed(name, errmes)) return;
    }

    // The heading count is raised for this call and restored on every return.
    const int32_t callersCount = headings.matrixCount;
    headings.matrixCount += added;
    struct Restore {
        DisplayHeadings& h;
        int32_t count;
        ~Restore() { h.matrixCount = count; }
    } restore{headings, callersCount};

    // The walked dimensions: the third free one fastest.
    std::vector<int32_t> walked(free.begin() + std::min<std::size_t>(free.size(), 2), free.end());
    std::array<int32_t, 7> current = firsts;
    int64_t submatrices = 1;
    for (int32_t d : walked) submatrices *= sizes[d];
    const int32_t callersMode = page.mode;
    // Both vectors get the full size because wr2dmt takes the two arrays together; the one not
    // used for the type stays at zero.
    std::vector<float> realWork(static_cast<std::size_t>(int64_t{rows} * cols));
    std::vector<int32_t> integerWork(realWork.size());
    for (int64_t k = 0; k < submatrices; ++k) {
        // The submatrix copied out, rows x columns, column-major.
        for (int32_t c = 0; c < cols; ++c) {
            for (int32_t r = 0; r < rows; ++r) {
                std::array<int32_t, 7> at = current;
                if (rowDim >= 0) at[rowDim] = firsts[rowDim] + r;
                if (colDim >= 0) at[colDim] = firsts[colDim] + c;
                int64_t offset = 0;
                // Worked from the last dimension inwards so that the first varies fastest. Extents
                // 4, 3, 2 and position (2, 3, 2) give 1, then 1 * 3 + 2 = 5, then 5 * 4 + 1 = 21;
                // flat counts from 1, hence offset + 1 = 22.
                for (int32_t d = kDims - 1; d >= 0; --d) offset = offset * extents[d] + (at[d] - 1);
                const std::size_t w = static_cast<std::size_t>(r + int64_t{c} * rows);
                if (real) realWork[w] = reals.flat(offset + 1); else integerWork[w] = integers.flat(offset + 1);
            }
        }
        if (added > 0) {
            const std::string positions = positionText(nargs, firsts, sizes, current, rowDim, colDim, args);
            std::vector<std::string> lines;
            if (!labelled) {
                lines = {"Next submatrix contains numbers from (" + positions};
            } else {
                std::array<int32_t, 7> selectors = args.selectors;
                // The walked arguments get their present position as selector, so the text names
                // the element of this submatrix; fullArguments keeps the caller's selectors.
                for (int32_t d : walked) selectors[d] = current[d];
                const std::string part = argumentText(nargs, selectors, args, errmes);
                if (failed(name, errmes)) return;
                lines = {" Next submatrix contains numbers from " + args.name.trimmedStr() + part + " part, which are",
                         "  positions (" + positions + " of " + args.name.trimmedStr() + fullArguments + "."};
            }
            for (std::size_t j = 0; j < lines.size(); ++j)
                headings.matrix(callersCount + static_cast<int32_t>(j) + 1) = lines[j];
        }
        // Only the first submatrix starts a new page, only the last finishes it.
        if (submatrices > 1) {
            // Bit 1 goes to the first submatrix and bit 2 to the last: mode 3 over four
            // submatrices gives 1, 0, 0, 2.
            page.mode = k == 0 ? (callersMode & 1) : (k == submatrices - 1 ? (callersMode & 2) : 0);
        } else {
            page.mode = callersMode;
        }
        DisplayLabels labels;
        labels.on = labelled;
        labels.tables = args.tables;
        int32_t printedRows = rows;
        int32_t printedCols = cols;
        // wr2dmt gets a copy that starts at 1, 1, so the true positions are passed on through
        // totals for the numbers shown.
        totals.firstRow = rowDim >= 0 ? firsts[rowDim] : 1;
        totals.firstColumn = colDim >= 0 ? firsts[colDim] : 1;
        if (rowDim >= 0) {
            labels.rowSet = args.sets[rowDim];
            labels.rowSelector = args.selectors[rowDim];
        }
        if (colDim >= 0) {
            labels.columnSet = args.sets[colDim];
            labels.columnSelector = args.selectors[colDim];
        }
        if (asRow) {
            // One row of the free dimension's elements, labelled along the columns.
            if (cols != 1) return fault::fail(name, "E-MDO(1) error", errmes, fault::internal);
            printedRows = 1;
            printedCols = rows;
            // The column side takes over the row side's values before those are reset, so the
            // order of these lines matters.
            totals.firstColumn = totals.firstRow;
            totals.firstRow = 1;
            labels.columnSet = labels.rowSet;
            labels.columnSelector = labels.rowSelector;
            labels.rowSet = 0;
            labels.rowSelector = 0;
        }
        const std::array<int32_t, 2> workExtents{std::max(printedRows, 1), std::max(printedCols, 1)};
        wr2dmt(type, vecView(realWork.data(), static_cast<int64_t>(realWork.size())),
               vecView(integerWork.data(), static_cast<int64_t>(integerWork.size())), workExtents, workExtents,
               printedRows, printedCols, 1, 1, page, totals, format, headings, unit, message, pause, labels, errmes);
        // Put back before the error test, so that a failed or stopped display also leaves the
        // caller's mode.
        page.mode = callersMode;
        if (failed(name, errmes)) return;
        headings.firstTime = false;
        if (pause.on && pause.reply == 'f') return;
        // The next walked position, the third free dimension fastest.
        for (int32_t d : walked) {
            if (++current[d] < firsts[d] + sizes[d]) break;
            current[d] = firsts[d];
        }
    }
}
