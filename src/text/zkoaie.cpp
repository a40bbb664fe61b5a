// `zkoaie`: prints a slice of an integer array as message lines of at most five values, to
// the terminal, a unit or both: plain (one blank and the value in 10 characters) or
// labelled as integer text data (three blanks, then one blank and the value in 11
// characters), with a comment line of column labels above each line and the row's element
// after the first. Values too wide for their field show asterisks. No shared records.
#include "foundation/fault.h"
#include "text/text.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/msgarrays.h"
#include "foundation/textlen.h"
#include "text/textlayout.h"

namespace {

constexpr int kPerLine = 5;
constexpr int kLineLength = 80;

// One blank and the value right-justified in `width` characters; a wider value shows
// asterisks, or all its digits where the line is data that must read back.
std::string integerField(int32_t value, int width, bool allDigits)
{
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%*d", width, value);
    return " " + (n > width && !allDigits ? std::string(static_cast<std::size_t>(width), '*') : std::string(digits));
}

// The name of `element` of `set` when names are used for it, else `fallback`.
bool labelText(bool useNames, int32_t set, int32_t element, TextView status, ArrayView<int32_t, 1> address,
               const TextArray& names, const std::string& fallback, std::string& text, Status& errmes)
{
    const bool named = useNames && set > 0 && set <= status.len() && set <= address.extent(1) && status.at(set) == 'k';
    if (!named) {
        text = fallback;
        return true;
    }
    const int64_t index = int64_t{address(set)} + element - 1;
    if (index < 1 || index > names.count()) {
        return fault::refused("ZKOAIE", "E-Unexpected element number", errmes, fault::internal);
    }
    text = names(static_cast<int>(index)).str();
    return true;
}

}  // namespace

void writeIntegerLines(TextView dest, int32_t unit, int32_t dim, ArrayView<int32_t, 1> array, int32_t first,
                       int32_t n, int32_t step, bool labelled, bool known, bool header, TextView rowname,
                       TextView colname, int32_t rowset, int32_t rowelement, int32_t colset, TextView status,
                       ArrayView<int32_t, 1> address, const TextArray& names, bool allDigits, Status& errmes)
{
    constexpr TextView name("ZKOAIE");
    if (labelled && (rowset < 0 || colset < 0)) {
        return fault::fail(name, "E-Bad SETNO", errmes, fault::internal);
    }
    if (!checkSlice(name, std::min<int64_t>(dim, array.size()), first, n, step, errmes)) return;
    const bool labelLines = labelled && colset >= 1 && (n >= 6 || header);
    const std::string colTag = colname.trimmedStr();
    const std::string labelLead = colTag.empty() ? std::string("!   ") : "!%" + colTag + "=";
    for (int32_t firstValue = 1; firstValue <= n; firstValue += kPerLine) {
        const int count = std::min(kPerLine, n - firstValue + 1);
        if (labelLines) {
            std::string line = labelLead;
            for (int j = 0; j < count; ++j) {
                const int32_t column = firstValue + j;
                std::string text;
                if (!labelText(known, colset, column, status, address, names, "#" + std::to_string(column), text,
                               errmes))
                    return;
                FText<11> field;
                zkptcs("r", text, field, errmes);
                if (failed(name, errmes)) return;
                line += (j > 0 ? " " : "") + field.str();
            }
            if (firstValue == 1) writeArrayLine(dest, unit, " ", errmes);
            if (!errmes.failed()) writeArrayLine(dest, unit, line, errmes);
            if (failed(name, errmes)) return;
        }
        std::string line = labelled ? "   " : "";
        for (int j = 0; j < count; ++j)
            line += integerField(array(first + static_cast<int64_t>(firstValue - 1 + j) * step), labelled ? 11 : 10,
                                 allDigits);
        if (labelled && rowset > 0 && firstValue == 1) {
            const std::string tag = rowname.trimmedStr();
            line.resize(static_cast<std::size_t>(12 * count + 4), ' ');
            line += " !%" + tag + "=";
            std::string text;
            if (!labelText(known, rowset, rowelement, status, address, names, std::to_string(rowelement), text, errmes))
                return;
            const int at = static_cast<int>(line.size());
            if (at < kLineLength) {
                FText<kLineLength> rest;
                zkptcs("l", text, rest.sub(1, kLineLength - at), errmes);
                if (failed(name, errmes)) return;
                line += rest.sub(1, kLineLength - at).str();
            }
        }
        writeArrayLine(dest, unit, line, errmes);
        if (failed(name, errmes)) return;
    }
}

void zkoaie(TextView dest, int32_t unit, int32_t dim, ArrayView<int32_t, 1> array, int32_t first, int32_t n,
            int32_t step, bool labelled, bool known, bool header, TextView rowname, TextView colname,
            int32_t rowset, int32_t rowelement, int32_t colset, int32_t, TextView status,
            ArrayView<int32_t, 1> address, int32_t, const TextArray& names, Status& errmes)
{
    writeIntegerLines(dest, unit, dim, array, first, n, step, labelled, known, header, rowname, colname, rowset,
                      rowelement, colset, status, address, names, false, errmes);
}
