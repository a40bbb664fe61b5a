// Reader of Matrix Market coordinate files (real, integer or pattern; general, symmetric
// or skew-symmetric). Every count and index is checked against the declared size.
#include "sparse/mmio.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

// The characters go through unsigned char because tolower is undefined for negative values, which
// a plain char can have.
std::string lowered(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Always returns false, so that a caller can set the reason and leave in one statement.
bool fail(std::string& error, const std::string& why)
{
    error = why;
    return false;
}

}  // namespace

// The matrix is emptied first and filled as entries are read. After a failure it can hold the size
// and some of the entries, so use it only when the result is true.
bool readMatrixMarket(const std::string& file, CoordMatrix& matrix, std::string& error)
{
    matrix = CoordMatrix();
    std::ifstream in(file);
    if (!in) return fail(error, "cannot open " + file);
    std::string line;
    if (!std::getline(in, line)) return fail(error, "empty file");
    std::istringstream banner(lowered(line));
    std::string tag, object, format, field, symmetry;
    banner >> tag >> object >> format >> field >> symmetry;
    if (tag != "%%matrixmarket" || object != "matrix" || format != "coordinate")
        return fail(error, "not a Matrix Market coordinate matrix");
    const bool pattern = field == "pattern";
    if (!pattern && field != "real" && field != "integer" && field != "double")
        return fail(error, "unsupported field " + field);
    const bool general = symmetry == "general";
    const bool skew = symmetry == "skew-symmetric";
    if (!general && !skew && symmetry != "symmetric") return fail(error, "unsupported symmetry " + symmetry);

    // Leaves the size line in line. If the file ends first, what remains is empty or starts with a
    // percent sign, and the parse below refuses it.
    while (std::getline(in, line) && (line.empty() || line[0] == '%')) {
    }
    std::istringstream sizes(line);
    int64_t rows = -1, cols = -1, entries = -1;
    // Entries are limited to half the int32 range because expansion to both triangles can double
    // them.
    if (!(sizes >> rows >> cols >> entries) || rows < 0 || cols < 0 || entries < 0 ||
        rows > std::numeric_limits<int32_t>::max() || cols > std::numeric_limits<int32_t>::max() ||
        entries > std::numeric_limits<int32_t>::max() / 2)
        return fail(error, "bad size line");
    // Both factors fit in 31 bits, so their product cannot overflow 64. With no rows or no
    // columns, the range check on the first entry does the refusing.
    if (rows > 0 && cols > 0 && entries > rows * cols) return fail(error, "more entries than positions");
    matrix.rows = static_cast<int32_t>(rows);
    matrix.cols = static_cast<int32_t>(cols);
    const std::size_t reserve = static_cast<std::size_t>(general ? entries : 2 * entries);
    matrix.irn.reserve(reserve);
    matrix.jcn.reserve(reserve);
    matrix.val.reserve(reserve);

    for (int64_t k = 1; k <= entries; ++k) {
        int64_t i = 0, j = 0;
        double v = 1.0;
        if (!(in >> i >> j) || (!pattern && !(in >> v))) return fail(error, "entry " + std::to_string(k) + " is missing or malformed");
        // Checked while still 64 bits wide; narrowing first could turn a huge index into a valid
        // one.
        if (i < 1 || i > rows || j < 1 || j > cols) return fail(error, "entry " + std::to_string(k) + " is out of range");
        matrix.add(static_cast<int32_t>(i), static_cast<int32_t>(j), v);
        // The mirror entry follows its original directly: (2, 1) = 4 adds (1, 2) = 4, or -4 if
        // skew. Diagonal entries are not repeated.
        if (!general && i != j) matrix.add(static_cast<int32_t>(j), static_cast<int32_t>(i), skew ? -v : v);
    }
    return true;
}
