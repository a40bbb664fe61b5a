// Real arrays of up to seven dimensions as text (rwr7tx): the "how much data" line, the
// values in rows, columns or spreadsheet lines with their headings (txsmhd) and labels,
// read back through the free-style real reader (r7rvtx), and the order question at the
// terminal (txortr). A block is a sequence of matrices: the first two written dimensions
// make each matrix, the later ones select it, the third fastest. No shared records.
#include "foundation/fault.h"
#include "text/textdata.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "foundation/msgarrays.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "harray/modelrecords.h"
#include "text/answers.h"
#include "text/lineinput.h"
#include "text/textlayout.h"

namespace {

// Moves a block between memory and a text unit in either direction, with the vector as the staging
// area both ways. rwr7tx checks the request and calls txphmd for the header, which fills a Written
// with the block's written sizes and the array dimensions they belong to. A read then fills the
// vector through r7rvtx and copyBlock spreads it into the array; a write gathers the block into
// the vector first and writeValues picks the row, column or spreadsheet writer. The value loops
// step an index over dimensions 3 onward and advance matrixStart by rows times columns with it, so
// the two must move together.
constexpr TextView kName("RWR7TX");
constexpr int32_t kDims = 7;

// Negative sizes count as 0, and a single 0 makes the whole product 0, which the callers use as
// the test for an empty block. The running product is held at 2^40, so a very large result serves
// for comparing with the room available and not as an exact count.
int64_t productOf(const std::array<int32_t, 7>& sizes)
{
    int64_t product = 1;
    for (int32_t s : sizes) product = std::min<int64_t>(product * std::max(s, 0), INT64_C(1) << 40);
    return product;
}

// The column-major offset in an array of `extents` of the block element `index` (0-based
// within the block) from `starts`.
int64_t arrayOffset(const std::array<int32_t, 7>& extents, const std::array<int32_t, 7>& starts,
                    const std::array<int32_t, 7>& index)
{
    // Works from the last dimension down, multiplying by each extent in turn. With extents 4 and 5
    // (the rest 1), starts 2 and 3 and index 0, dimension 2 gives 2 and dimension 1 gives 2 * 4 +
    // 1 = 9, the 0-based offset of element (2,3).
    int64_t offset = 0;
    for (int32_t d = kDims - 1; d >= 0; --d) offset = offset * extents[d] + (starts[d] - 1 + index[d]);
    return offset;
}

// Steps `index` through a block of `sizes`, first index fastest; false after the last.
bool nextIndex(std::array<int32_t, 7>& index, const std::array<int32_t, 7>& sizes, int32_t from = 0)
{
    // Works like an odometer: a dimension that reaches its size goes back to 0 and carries into
    // the next. With sizes 2 and 3, (1,0) is followed by (0,1). The matrix loops pass from = 2, so
    // the first two entries stay 0 while they step from matrix to matrix.
    for (int32_t d = from; d < kDims; ++d) {
        if (++index[d] < sizes[d]) return true;
        index[d] = 0;
    }
    return false;
}

// Copies the block between the array and the vector (toVector: array -> vector).
void copyBlock(bool toVector, const std::array<int32_t, 7>& extents, ArrayView<float, 1> array,
               const std::array<int32_t, 7>& starts, const std::array<int32_t, 7>& sizes, ArrayView<float, 1> vector,
               int32_t vectorStart)
{
    // The loop below handles an element before it tests the index, so an empty block has to leave
    // here or one element would be copied anyway.
    if (productOf(sizes) == 0) return;
    std::array<int32_t, 7> index{};
    int64_t v = vectorStart;
    do {
        // arrayOffset counts from 0 and flat from 1, hence the + 1. vectorStart is already
        // 1-based, and the vector is filled without gaps in the block's own column-major order.
        float& a = array.flat(arrayOffset(extents, starts, index) + 1);
        float& x = vector.flat(v++);
        if (toVector) x = a; else a = x;
    } while (nextIndex(index, sizes));
}

// The values of a spreadsheet row: " " and each value followed by the separator, in lines
// of `perLine` values (0: all on one line).
bool writeSpreadsheetRow(int32_t unit, ArrayView<float, 1> vector, int64_t first, int32_t n, int64_t step,
                         int32_t perLine, char separator, const std::string& lead, const std::string& nextLead,
                         Status& errmes)
{
    // The loop step must be at least 1. With n = 10 and perLine = 4 the row takes lines of 4, 4
    // and 2 values, the first opened by lead and the others by nextLead. With n = 0 nothing is
    // written and the result is still true.
    const int32_t each = perLine > 0 ? perLine : std::max(n, 1);
    for (int32_t k = 0; k < n; k += each) {
        std::string line = " " + (k == 0 ? lead : nextLead);
        for (int32_t j = k; j < std::min(n, k + each); ++j) {
            // step is the distance between neighbouring values of the row. The matrices lie in the
            // vector by columns, so the callers pass the number of rows.
            line += editG15(vector.flat(first + j * step)).str();
            line += separator;
        }
        if (!writeTextLine(unit, line, errmes)) return false;
    }
    return true;
}

}  // namespace

// Asks at the terminal whether a matrix will be typed by rows or by columns and puts "row" or
// "col" in layout. If a prompt or the answer fails, layout keeps its earlier value and the error
// is in errmes.
void txortr(int32_t ndim, TextRef layout, Status& errmes)
{
    // A single dimension has no row or column order to choose, so the question is skipped.
    if (ndim <= 1) {
        layout = "col";
        return;
    }
    zkto1("\\n Are you going to input the data in row order [R] %s", "  (the default)", 0, errmes);
    zkto("                       or in column order     [c] ?", errmes);
    FText<1> answer;
    if (!errmes.failed()) ansck(answer, "rc ", errmes);
    if (failed("TXORTR", errmes)) return;
    // A blank answer counts as the default, row; what is left after r, R and blank means column.
    layout = answer[0] == 'r' || answer[0] == 'R' || answer[0] == ' ' ? "row" : "col";
}

// Reads the values one row or column at a time, yet leaves each matrix in the vector by columns
// whatever the layout, because rows are stored with a stride. success turns true only at the end
// or for an empty block. A read that stops short can return with success false and no error in
// errmes, so the caller has to test both.
void r7rvtx(int32_t unit, TextView layout, const std::array<int32_t, 7>& sizes, int32_t ndim,
            ArrayView<float, 1> vector, int32_t vectorLength, int32_t start, bool& success, Status& errmes)
{
    constexpr TextView name("R7RVTX");
    success = false;
    // All seven sizes count here, so a 0 in any of them means there is nothing to read, and that
    // is a success.
    if (productOf(sizes) == 0) {
        success = true;
        return;
    }
    // Reads one run of values into the vector from first on, stride apart. When a run from a file
    // is incomplete, the place in the data is shown; the terminal, unit 0, has no such place. The
    // run counts as read only if done is set and errmes is clear.
    const auto readValues = [&](int64_t first, int32_t count, int32_t stride) {
        bool done = false;
        zkinra(unit, "zk", vectorLength, vector, static_cast<int32_t>(first), count, stride, done, errmes);
        if (!done && unit != 0) showDataPlace(unit);
        return done && !errmes.failed();
    };
    // One dimension from a file is read in a single call without looking at layout. From the
    // terminal it goes on to the matrix loop below, where each part gets a prompt.
    if (ndim <= 1 && unit != 0) {
        for (int32_t d = 1; d < kDims; ++d) {
            if (sizes[d] != 1) return fault::fail(name, "E-Unexpected RDSZ(2..7)", errmes, fault::internal);
        }
        if (!readValues(start, sizes[0], 1)) return errmes.failed() ? peret(name) : void();
        success = true;
        return;
    }
    // "row" and "sso" are both read by rows; "col" is the one layout read by columns, and other
    // values are refused.
    const bool byColumn = sameText(layout, "col");
    if (!byColumn && !sameText(layout, "row") && !sameText(layout, "sso"))
        return fault::fail(name, "E- Bad value of data format option DFTOPT on file", errmes, fault::internal);
    const int32_t rows = sizes[0];
    const int32_t cols = sizes[1];
    const int64_t matrixSize = int64_t{rows} * cols;
    std::array<int32_t, 7> index{};
    int64_t matrixStart = start;
    do {
        const int32_t parts = byColumn ? cols : rows;
        for (int32_t p = 0; p < parts; ++p) {
            if (unit == 0) {
                std::array<int32_t, 7> firsts{};
                std::array<int32_t, 7> counts{};
                // Describes the part about to be typed, for the prompt. The dimensions from 3 on
                // stay at the current matrix, and the 0-based index becomes a 1-based position.
                for (int32_t d = 0; d < kDims; ++d) {
                    firsts[d] = index[d] + 1;
                    counts[d] = 1;
                }
                // One of the first two dimensions is fixed at this part and the other runs over
                // its full length. For the second row of a 3 by 4 matrix (p = 1) firsts becomes 2,
                // 1 and counts becomes 1, 4.
                firsts[byColumn ? 1 : 0] = p + 1;
                firsts[byColumn ? 0 : 1] = 1;
                counts[byColumn ? 0 : 1] = byColumn ? rows : cols;
                FText<120> part;
                int32_t length = 0;
                // At least two dimensions are described, since the loop treats one-dimensional
                // terminal input as a matrix too.
                zkcpsz(std::max(ndim, 2), firsts, counts, part, length, errmes);
                if (failed(name, errmes)) return;
                const std::string prompt = " Please input the " + part.sub(1, length).str() + " entries.";
                zktog("t", 0, "\\n%s", "\\x", "\\x", prompt, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
                if (failed(name, errmes)) return;
            }
            // For a 3 by 4 matrix starting at 1, column p = 2 fills places 7, 8 and 9, while row p
            // = 2 fills 3, 6, 9 and 12. Both leave the same arrangement in the vector.
            const bool ok = byColumn ? readValues(matrixStart + int64_t{p} * rows, rows, 1)
                                     : readValues(matrixStart + p, cols, rows);
            if (!ok) return errmes.failed() ? peret(name) : void();
        }
        // Must advance together with the index step in the loop condition, or the prompts and the
        // storage places would refer to different matrices.
        matrixStart += matrixSize;
    } while (nextIndex(index, sizes, 2));
    success = true;
}

// --- Writing ------------------------------------------------------------------------------

namespace {

// The arguments of one written block: its sizes and where each written dimension came from.
struct Written {
    // Number of written dimensions. The writers add matrix headings and a second label set only
    // from 2 on, and a separate selection of matrices only from 3 on.
    int32_t ndim = 1;
    std::array<int32_t, 7> sizes{};
    // Entry k is the 1-based array dimension that written dimension k came from, so 1 is
    // subtracted before it indexes starts or the label sets. If positions[0] is 3, the rows run
    // along the array's third dimension.
    std::array<int32_t, 7> positions{};
    std::array<int32_t, 7> starts{};  // the block's start in each dimension of the array
};

// The set labelling written dimension `k` (0-based), or 0.
int32_t setOf(const Written& w, const ArrayLabels& labels, int32_t labelledDims, int32_t k)
{
    // Returns 0, meaning no set, for a dimension that was not written or that lies outside the
    // labelled ones. Callers can thus ask for the second dimension of a one-dimensional block
    // without a test of their own.
    if (k >= w.ndim) return 0;
    const int32_t d = w.positions[k];
    return d >= 1 && d <= labelledDims ? labels.sets[d - 1] : 0;
}

// One row or column of values through the message layer's array lines, labelled when asked.
// Read: unit, vector, first, n, step, labelled, names, labelLine, rowTag, colTag, rowSet,
// rowElement, colSet, labels.
// Written: errmes.
bool writeValueLine(int32_t unit, ArrayView<float, 1> vector, int64_t first, int32_t n, int64_t step, bool labelled,
                    bool names, bool labelLine, TextView rowTag, TextView colTag, int32_t rowSet, int32_t rowElement,
                    int32_t colSet, const ArrayLabels& labels, Status& errmes)
{
    // Stands in for the element store when there are no set tables, because the call below needs
    // an array to refer to in either case.
    static const TextArray noNames;
    const SetTableView* t = labels.tables;
    const int32_t step32 = static_cast<int32_t>(step);
    // Names are requested only when tables exist, whatever the caller asked for. The vector's size
    // is capped at INT32_MAX because it is passed as a 32-bit length.
    zkoare("u", unit, static_cast<int32_t>(std::min<int64_t>(vector.size(), INT32_MAX)), vector,
           static_cast<int32_t>(first), n, step32, labelled, names && t, labelLine, rowTag, colTag, rowSet, rowElement,
           colSet, 0, t ? t->status : TextView(""), t ? t->address : ArrayView<int32_t, 1>(), 0,
           t ? t->elements : noNames, errmes);
    return !errmes.failed();
}

}  // namespace

// Writes the heading of one matrix. With labels and set tables it names the coefficient, its
// arguments and the two sets shown; otherwise it gives the numeric position and sizes. A negative
// unit writes nothing and only returns the argument text, which the spreadsheet writer uses as its
// corner. arguments is set in the labelled form alone and is left as it was in the other.
void txsmhd(int32_t unit, int32_t ndim, const std::array<int32_t, 7>& sizes, const std::array<int32_t, 7>& positions,
            const std::array<int32_t, 7>& current, int32_t labelledDims, bool labelled, const ArrayLabels& labels,
            int32_t longestArguments, std::string& arguments, Status& errmes)
{
    constexpr TextView name("TXSMHD");
    constexpr int32_t kWidth = 78;
    constexpr int32_t kBreak = 72;
    if (labelled && labels.tables) {
        // The argument text with the two displayed arguments free.
        std::array<int32_t, 7> sets{};
        std::array<int32_t, 7> selectors{};
        for (int32_t d = 0; d < labelledDims && d < kDims; ++d) {
            sets[d] = labels.sets[d];
            selectors[d] = current[d];
        }
        // The dimensions shown as %1 and %2 are marked -1, meaning free; the others keep the
        // element chosen for this matrix. With current 2, 1, 3 and positions 1, 2 the selectors
        // become -1, -1, 3.
        for (int32_t k = 0; k < std::min(ndim, 2); ++k) {
            if (positions[k] >= 1 && positions[k] <= labelledDims) selectors[positions[k] - 1] = -1;
        }
        FText<128> text;
        int32_t length = 0;
        zksesz(std::min(labelledDims, kDims), sets, selectors, *labels.tables, text, length, errmes);
        if (failed(name, errmes)) return;
        arguments = text.sub(1, length).str();
        // Text longer than the caller allows is a fault and is not cut, since shortened arguments
        // could name a different matrix.
        if (static_cast<int32_t>(arguments.size()) > longestArguments) {
            return fault::fail(name, "E-CSEXP too short", errmes, fault::internal);
        }
        if (unit < 0) return;  // only the argument text is wanted
        const auto setName = [&](int32_t k) {
            // A dimension without a set, or a set number beyond the names, shows as "?" so that
            // the heading can still be written.
            const int32_t s = k < ndim && positions[k] <= labelledDims ? labels.sets[positions[k] - 1] : 0;
            return s >= 1 && s <= labels.tables->names.count() ? labels.tables->names(s).trimmedStr() : std::string("?");
        };
        const std::string first = " ! The matrix " + labels.coefficient.trimmedStr() + arguments;
        const std::string second = " with %1 in " + setName(0) + " and %2 in " + setName(1) + ".";
        const auto filled = [&](std::string line) {
            // The line is cut to 77 columns and then filled to exactly 77. A text of 60 gets a
            // blank and 16 plus signs; one of 76 or 77 gets nothing.
            line = line.substr(0, kWidth - 1);
            // "+" up to column 77, after one blank.
            if (static_cast<int32_t>(line.size()) < kWidth - 2) line += " " + std::string(kWidth - 2 - line.size(), '+');
            return line;
        };
        std::vector<std::string> lines;
        // Past 72 columns together, the heading is split before "with", and the second line gets
        // its own "!" so that it too is marked as a comment.
        if (static_cast<int32_t>(first.size() + second.size()) > kBreak) {
            lines = {filled(first), filled(" !" + second)};
        } else {
            lines = {filled(first + second)};
        }
        for (const std::string& line : lines) {
            // The heading itself contains %1 and %2, so it goes in as the text for a %t format and
            // not as the format.
            zktog("u", unit, "%t", "\\x", "\\x", line, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
            if (failed(name, errmes)) return;
        }
        return;
    }
    if (unit < 0) return;
    std::array<int32_t, 7> firsts{};
    std::array<int32_t, 7> counts{};
    for (int32_t k = 0; k < ndim; ++k) {
        // The first two written dimensions are marked -1 for display as %1 and %2. The later ones
        // carry their position in the array, which differs from the position in the block when the
        // block does not start at 1.
        firsts[k] = k < 2 ? -1 : current[positions[k] - 1];
        counts[k] = 1;
    }
    FText<kWidth> part;
    int32_t length = 0;
    zkcpsz(std::max(ndim, 1), firsts, counts, part, length, errmes);
    if (failed(name, errmes)) return;
    const std::string line = " ! " + part.sub(1, length).str() + " submatrix with %1=1-" + std::to_string(sizes[0]) +
                             ", %2=1-" + std::to_string(sizes[1]) + ".";
    // This form is not split over two lines as the labelled one is; a heading over 72 columns is a
    // fault.
    if (static_cast<int32_t>(line.size()) > kBreak) return fault::fail(name, "E-Line too long", errmes, fault::internal);
    zktog("u", unit, "%t", "\\x", "\\x", line, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    if (errmes.failed()) peret(name);
}

namespace {

// The positions in the array of the current matrix: the block's start in every dimension,
// moved by the walked index in the dimensions 3 onward that were written.
std::array<int32_t, 7> currentPositions(const Written& w, const std::array<int32_t, 7>& index)
{
    // Dimensions that were not written stay at the block's start. With start 4 in dimension 3,
    // positions[2] = 3 and index[2] = 1, the current position there is 5.
    std::array<int32_t, 7> current = w.starts;
    for (int32_t k = 2; k < w.ndim; ++k) current[w.positions[k] - 1] = w.starts[w.positions[k] - 1] + index[k];
    return current;
}

// Writes each matrix as a heading, one labelled line of values per row or column, and a closing
// blank line. One dimension goes out as a single column without a heading, and for that sizes[1]
// must be 1, which rwr7tx sees to.
bool writeRowsAndColumns(int32_t unit, TextView layout, const Written& w, ArrayView<float, 1> vector,
                         int32_t vectorStart, int32_t labelledDims, bool labelled, bool names,
                         const ArrayLabels& labels, Status& errmes)
{
    // A one-dimensional block is written as a column even when layout says "row".
    const bool byRow = sameText(layout, "row") && w.ndim >= 2;
    const int32_t rows = w.sizes[0];
    const int32_t cols = w.sizes[1];
    const TextView tag1 = w.ndim >= 2 ? TextView("1") : TextView(" ");
    const int32_t set1 = setOf(w, labels, labelledDims, 0);
    const int32_t set2 = setOf(w, labels, labelledDims, 1);
    std::array<int32_t, 7> index{};
    int64_t matrixStart = vectorStart;
    do {
        if (w.ndim >= 2) {
            std::string arguments;  // wanted only for spreadsheet corners
            txsmhd(unit, w.ndim, w.sizes, w.positions, currentPositions(w, index), labelledDims, labelled, labels, 128,
                   arguments, errmes);
            if (errmes.failed()) return false;
        }
        const int32_t parts = byRow ? rows : cols;
        for (int32_t p = 0; p < parts; ++p) {
            // The label line is asked for only with the first part of each matrix (p == 0). The
            // element number passed on is the position in the array: a block starting at 3 labels
            // its second part 4. Rows step through the vector by the row count, columns by 1.
            const bool ok =
                byRow ? writeValueLine(unit, vector, matrixStart + p, cols, rows, labelled, names, p == 0, "1", "2", set1,
                                       w.starts[w.positions[0] - 1] + p, set2, labels, errmes)
                      : writeValueLine(unit, vector, matrixStart + int64_t{p} * rows, rows, 1, labelled, names, p == 0,
                                       "2", tag1, w.ndim >= 2 ? set2 : 0,
                                       w.ndim >= 2 ? w.starts[w.positions[1] - 1] + p : 0, set1, labels, errmes);
            if (!ok) return false;
        }
        if (!writeTextLine(unit, " ", errmes)) return false;
        matrixStart += int64_t{rows} * cols;
    } while (nextIndex(index, w.sizes, 2));
    return true;
}

// "sse" with element names: column-name lines, then rows led by their labels.
bool writeLabelledSpreadsheet(int32_t unit, const Written& w, ArrayView<float, 1> vector, int32_t vectorStart,
                              int32_t labelledDims, int32_t maxLine, char separator, const ArrayLabels& labels,
                              Status& errmes)
{
    // The layout below rests on a width of 16 for each value column, and the name lines break
    // after the same number of columns as the value rows. All name lines of a matrix come before
    // its first row.
    const int32_t rows = w.sizes[0];
    const int32_t cols = w.sizes[1];
    const int32_t set1 = setOf(w, labels, labelledDims, 0);
    const int32_t set2 = setOf(w, labels, labelledDims, 1);
    const SetTableView* t = labels.tables;
    // A set's names may be used only when its number lies within the status text and its status is
    // 'k'; elementName does not check this itself.
    const auto known = [&](int32_t set) { return t && set >= 1 && set <= t->status.len() && t->status.at(set) == 'k'; };
    const auto elementName = [&](int32_t set, int32_t element) {
        // address gives the 1-based place of the set's first element in the store, so with address
        // 21 element 3 is at 23. A place outside the store yields twelve question marks, which
        // keep the column width.
        const int64_t at = int64_t{t->address(set)} + element - 1;
        return at >= 1 && at <= t->elements.count() ? t->elements(static_cast<int>(at)).str() : std::string(12, '?');
    };
    // Row labels are left out only for a one-dimensional block of at most one row whose set is not
    // known.
    const bool rowLabels = w.ndim >= 2 || rows > 1 || known(set1);
    // With row labels 52 columns are set aside: the leading blank, a corner of up to 50 and a
    // separator. A maxLine of 132 then gives (132 - 52) / 16 = 5 values a line, or 131 / 16 = 8
    // without labels. Narrow limits still give 1, and 0 means no limit.
    const int32_t perLine =
        maxLine > 0 ? std::max((maxLine - (rowLabels ? 52 : 1)) / 16, 1) : std::max(cols, 1);
    std::array<int32_t, 7> index{};
    int64_t matrixStart = vectorStart;
    do {
        std::string corner(12, ' ');
        if (w.ndim >= 2) {
            std::string arguments;
            // With two dimensions there is one matrix and its description goes into the corner
            // alone, so unit -1 suppresses the heading. From three dimensions on, each matrix also
            // gets its heading line.
            txsmhd(w.ndim >= 3 ? unit : -1, w.ndim, w.sizes, w.positions, currentPositions(w, index), labelledDims,
                   true, labels, 128, arguments, errmes);
            if (errmes.failed()) return false;
            corner = labels.coefficient.trimmedStr() + arguments;
            // Cut to 47 characters plus ".. ", exactly the 50 that the 52 columns of perLine allow
            // for.
            if (corner.size() > 50) corner = corner.substr(0, 47) + ".. ";
            corner.resize(std::max<std::size_t>(corner.size(), 12), ' ');  // over the row labels
        }
        // Without a known column set there are no name lines, and the corner with the coefficient
        // is not shown either.
        if (known(set2)) {
            for (int32_t k = 0; k < cols; k += perLine) {
                std::string line = " ";
                if (rowLabels) line += corner + separator;
                for (int32_t j = k; j < std::min(cols, k + perLine); ++j)
                    line += elementName(set2, w.starts[w.positions[1] - 1] + j).substr(0, 12) + "   " + separator;
                if (!writeTextLine(unit, line, errmes)) return false;
            }
        }
        for (int32_t r = 0; r < rows; ++r) {
            std::string lead;
            std::string nextLead;
            if (rowLabels) {
                // Rows of an unknown set are numbered from 1 within the matrix, not by their place
                // in the array. Labels are padded or cut to 12, and continuation lines carry as
                // many blanks so that their values stay in line.
                std::string label = known(set1) ? elementName(set1, w.starts[w.positions[0] - 1] + r)
                                                : "#" + std::to_string(r + 1);
                label.resize(12, ' ');
                lead = label.substr(0, 12) + separator;
                nextLead = std::string(12, ' ') + separator;
            }
            if (!writeSpreadsheetRow(unit, vector, matrixStart + r, cols, rows, perLine, separator, lead, nextLead,
                                     errmes))
                return false;
        }
        if (!writeTextLine(unit, " ", errmes)) return false;
        matrixStart += int64_t{rows} * cols;
    } while (nextIndex(index, w.sizes, 2));
    return true;
}

// Writes bare values, without headings, names or labels; a blank line after each matrix is the
// only mark between them. One dimension comes out as one value a line, since it has a single
// column.
bool writeSpreadsheet(int32_t unit, const Written& w, ArrayView<float, 1> vector, int32_t vectorStart,
                      int32_t maxLine, char separator, Status& errmes)
{
    const int32_t rows = w.sizes[0];
    const int32_t cols = w.sizes[1];
    // One column goes to the leading blank and 16 to each value, so a maxLine of 80 gives 79 / 16
    // = 4 values a line. The result is at least 1.
    const int32_t perLine = maxLine > 0 ? std::max((maxLine - 1) / 16, 1) : std::max(cols, 1);
    std::array<int32_t, 7> index{};
    int64_t matrixStart = vectorStart;
    do {
        for (int32_t r = 0; r < rows; ++r) {
            if (!writeSpreadsheetRow(unit, vector, matrixStart + r, cols, rows, perLine, separator, "", "", errmes))
                return false;
        }
        if (!writeTextLine(unit, " ", errmes)) return false;
        matrixStart += int64_t{rows} * cols;
    } while (nextIndex(index, w.sizes, 2));
    return true;
}

// The values of a written block in its layout; false when a write failed.
// Read: unit, layout, w, vector, vectorStart, labelledCount, labelled, elementNames, maxLine,
// separator, labels.
// Written: errmes.
bool writeValues(int32_t unit, TextView layout, const Written& w, ArrayView<float, 1> vector, int32_t vectorStart,
                 int32_t labelledCount, bool labelled, bool elementNames, int32_t maxLine, char separator,
                 const ArrayLabels& labels, Status& errmes)
{
    // "sse" without element names falls through to the plain spreadsheet writer and so gives the
    // same value lines as "sso".
    if (sameText(layout, "row") || sameText(layout, "col"))
        return writeRowsAndColumns(unit, layout, w, vector, vectorStart, labelledCount, labelled, elementNames, labels,
                                   errmes);
    if (sameText(layout, "sse") && elementNames)
        return writeLabelledSpreadsheet(unit, w, vector, vectorStart, labelledCount, maxLine, separator, labels, errmes);
    return writeSpreadsheet(unit, w, vector, vectorStart, maxLine, separator, errmes);
}

}  // namespace

// Reads or writes one block, held in the array (storage "a") or directly in the vector (storage
// "v"). The header step has to come before the values because it settles the written sizes. Too
// little room sets success to false and may leave errmes clear, so the caller must look at both.
void rwr7tx(TextView action, int32_t unit, TextView storage, bool sizeKnown, bool keepShape, int32_t labelledDims,
            const std::array<int32_t, 7>& extents, ArrayView<float, 1> array, const std::array<int32_t, 7>& starts,
            int32_t vectorLength, TextView sizeName, ArrayView<float, 1> vector, int32_t vectorStart,
            std::array<int32_t, 7>& sizes, TextRef layout, char separator, bool solution, int32_t maxLine,
            bool noLabels, bool elementNames, const ArrayLabels& labels, bool& success, bool& headerGiven,
            TextRef header, TextRef longName, Status& errmes)
{
    const bool blockStorage = sameText(storage, "a");
    if (!blockStorage && !sameText(storage, "v")) return fault::fail(kName, "E-Unexpected AVCH", errmes, fault::internal);
    if (unit > 0) {
        bool connected = false;
        zkflatun(unit, true, "internal", connected, errmes);
        if (failed(kName, errmes)) return;
    }
    const bool reading = sameText(action, "r");
    const bool writing = sameText(action, "w");
    if (writing) {
        const bool rowOrCol = sameText(layout, "row") || sameText(layout, "col");
        // Spreadsheet layouts are refused at the terminal, unit 0, which takes rows and columns
        // only.
        if (unit == 0 && !rowOrCol) {
            zktog("t", 0, " Terminal writes (unit %i) are not allowed for DFTOPT = '%t'", "\\x", "\\x", layout, " ", " ",
                  unit, 0, 0.0f, 0.0f, errmes);
            if (failed(kName, errmes)) return;
            return fault::fail(kName, "E - bad call to RWR7TX", errmes, fault::plain);
        }
        if (!rowOrCol && !sameText(layout, "sse") && !sameText(layout, "sso")) {
            zkto(" Allowed values of DFTOPT are row, col, sse or sso", errmes);
            if (failed(kName, errmes)) return;
            return fault::fail(kName, "E - bad call to RWR7TX", errmes, fault::plain);
        }
    }
    if (!reading && !writing) return fault::fail(kName, "E-Unexpected ACTTP", errmes, fault::internal);
    if (blockStorage) {
        // Starts are 1-based. A 0 would make arrayOffset reach before the block's true place in
        // the array.
        for (int32_t s : starts) {
            if (s < 1) return fault::fail(kName, "E-Start pos error", errmes, fault::internal);
        }
    }
    // Held within 0 to 7 so that loops over the labelled dimensions stay inside the seven-entry
    // arrays.
    const int32_t labelledCount = std::clamp(labelledDims, 0, kDims);
    bool showSize = false;
    for (int32_t d = 0; d < labelledCount && writing; ++d) showSize = showSize || sizes[d] == 1;
    const bool labelled = !noLabels && labelledCount != 0;

    // The room in the vector, and in the array for a block: checked before anything is
    // written, and on reading once the sizes are known.
    const auto hasRoom = [&](const std::array<int32_t, 7>& blockSizes) {
        // The last vector place needed: from vectorStart 5 a 2 by 3 block ends at 5 + 6 - 1 = 10.
        // The declared vectorLength must cover it and must itself not exceed the real vector.
        const int64_t needed = int64_t{vectorStart} + productOf(blockSizes) - 1;
        if (needed > vectorLength || vectorStart < 1 || vectorLength > vector.size()) {
            zkto1("\\n The vector array in subroutine '%s' is not large ", "RWR7TX", 0, errmes);
            zkto("\\n  enough to complete this read/write.", errmes);
            zkto2("\\n For this to succeed, the value of the parameter '%s' %s", "\\x", sizeName, "would need to", 0, 0,
                  errmes);
            zktog("t", 0, "  be increased from its present value of %i %s %i.", "\\x", "\\x", "to at least", " ", " ",
                  vectorLength, static_cast<int32_t>(std::min<int64_t>(needed, INT32_MAX)), 0.0f, 0.0f, errmes);
            if (errmes.failed()) return false;
            if (reading && unit != 0) showDataPlace(unit);
            return false;
        }
        if (blockStorage) {
            // The array must hold the product of its extents, and the block must end within each
            // one: start 3 with size 4 ends at 6 and needs an extent of at least 6. A total alone
            // would miss a block that spills over in one dimension.
            bool fits = productOf(extents) <= array.size();
            for (int32_t d = 0; d < kDims; ++d) fits = fits && int64_t{starts[d]} + blockSizes[d] - 1 <= extents[d];
            if (!fits) {
                zkto1("\\n The array in subroutine '%s' is not large ", "RWR7TX", 0, errmes);
                zkto("\\n  enough to complete this read/write.", errmes);
                zkto1("\\n For this to succeed, at least one of its %s", "dimesnions would need to be increased.", 0, errmes);
                if (errmes.failed()) return false;
                if (reading && unit != 0) showDataPlace(unit);
                return false;
            }
        }
        return true;
    };
    // A write knows its sizes already, so it is refused here, before the header goes out and
    // leaves an incomplete block behind.
    if (writing && !hasRoom(sizes)) {
        if (failed(kName, errmes)) return;
        success = false;
        return;
    }

    Written w;
    // With "v" storage the block is the whole of what the labels count, so every dimension starts
    // at 1 and the caller's starts are ignored.
    w.starts = blockStorage ? starts : std::array<int32_t, 7>{1, 1, 1, 1, 1, 1, 1};
    bool readingFlag = false;
    bool writingFlag = false;
    bool terminal = false;
    bool exact = false;
    success = true;
    const bool fourPerLine = labelled || (elementNames && sameText(layout, "sse"));
    std::array<int32_t, 7> blockSizes = sizes;
    txphmd(action, unit, "r", writing || sizeKnown, keepShape, layout, separator, solution, showSize,
           sizes, readingFlag, writingFlag, terminal, w.sizes, w.ndim, w.positions, fourPerLine, exact, success,
           headerGiven, header, longName, errmes);
    if (failed(kName, errmes)) return;
    if (!success) return;
    // A file read without known sizes takes them from the header; otherwise the block keeps the
    // sizes the caller gave.
    if (reading && !sizeKnown && unit != 0) blockSizes = w.sizes;
    if (reading) {
        sizes = blockSizes;
        // Asked only now, because the number of written dimensions is not known before the header
        // step.
        if (unit == 0 && w.ndim >= 2) {
            txortr(w.ndim, layout, errmes);
            if (failed(kName, errmes)) return;
        }
    }

    if (reading && !hasRoom(blockSizes)) {
        if (failed(kName, errmes)) return;
        success = false;
        return;
    }

    if (reading) {
        // The values come in the order of the written sizes, which is the block's order.
        r7rvtx(unit, layout, w.sizes, w.ndim, vector, vectorLength, vectorStart, success, errmes);
        if (failed(kName, errmes)) return;
        if (!success) return;
        // Runs only after all values have been read, so a failed read may change the vector but
        // leaves the array as it was.
        if (blockStorage) copyBlock(false, extents, array, starts, blockSizes, vector, vectorStart);
        if (unit != 0) {
            rprwhs("r", "r", w.ndim, vecView(w.sizes.data(), kDims), headerGiven, header, 80, errmes);
            if (failed(kName, errmes)) return;
        }
        return;
    }

    if (blockStorage) copyBlock(true, extents, array, starts, blockSizes, vector, vectorStart);
    // The matrix writers use sizes[1] as their column count even for one dimension. It also has to
    // be nonzero for the emptiness test below, which multiplies all seven sizes.
    if (w.ndim < 2) w.sizes[1] = 1;
    // An empty array is its "how much data" line alone, as its reader expects.
    const bool written = productOf(w.sizes) == 0 || writeValues(unit, layout, w, vector, vectorStart, labelledCount,
                                                                 labelled, elementNames, maxLine, separator, labels,
                                                                 errmes);
    if (failed(kName, errmes)) return;
    if (!written) {
        success = false;
        return;
    }
    if (unit != 0) {
        rprwhs("w", "r", w.ndim, vecView(w.sizes.data(), kDims), headerGiven, header, 80, errmes);
        if (errmes.failed()) peret(kName);
    }
}
