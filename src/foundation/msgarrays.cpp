// Arrays printed as lines of messages: `zktoar` (reals, laid out by `zkoare`), `zktoai`
// (integers, laid out by the text layer's `zkoaie`) and `zktoac` (texts, one a line).
// `zkoare` also has the labelled form of text data: a comment line of column labels
// above the values and the row element after the first line. No shared records.
#include "foundation/msgarrays.h"

#include <algorithm>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "core/slots.h"
#include "foundation/textlen.h"

namespace {

constexpr int kLineLength = 80;
constexpr int kLabelLength = 12;
constexpr int kValueField = 16;  // a 15-character real and the blank after it

char letterOf(TextView t) { return t.len() > 0 ? t[0] : ' '; }

int32_t clampedToInt(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The set tables of the labelled form.
struct SetTables {
    bool known;
    TextView status;
    ArrayView<int32_t, 1> address;
    const TextArray& names;

    int32_t count() const { return static_cast<int32_t>(std::min<int64_t>(status.len(), address.extent(1))); }
    bool hasNames(int32_t set) const { return known && status.at(set) == 'k'; }
};

// The name of element `element` of `set` when its names are known, else its number.
bool elementText(const SetTables& sets, int32_t set, int32_t element, std::string& text, Status& errmes)
{
    if (sets.hasNames(set)) {
        // The element address is the position of the set's first name, as the model's tables hold it.
        const int64_t index = static_cast<int64_t>(sets.address(set)) + element - 1;
        tstlei(1, clampedToInt(index), "E 1 150", errmes);
        if (!errmes.failed()) tstlei(clampedToInt(index), sets.names.count(), "E 1 160", errmes);
        if (errmes.failed()) return false;
        text = sets.names(static_cast<int>(index)).str();
        return true;
    }
    FText<20> digits;
    int32_t length = 0;
    zkpitc(element, digits, length, errmes);
    if (errmes.failed()) return false;
    text = digits.view().sub(1, length).str();
    return true;
}

// The comment line of column labels: "!%", colname, "=" (or "!   " for a blank colname),
// then one 12-character label per value, each centred, at the gaps of the value fields.
bool layOutLabels(TextView colname, const SetTables& sets, int32_t colset, int32_t firstElement, int count,
                  FText<kLineLength>& line, Status& errmes)
{
    const std::string lead = isBlank(colname) ? std::string("!   ") : "!%" + colname.str() + "=";
    line.sub(1, static_cast<int>(lead.size())).assign(lead);
    static constexpr int kGapBefore[4] = {1, 3, 4, 4};
    int at = static_cast<int>(lead.size());  // last column used so far
    for (int j = 0; j < count; ++j) {
        std::string text;
        if (!elementText(sets, colset, firstElement + j, text, errmes)) return false;
        FText<kLabelLength> label;
        foundationSlots().zkptcs("c", text, label, errmes);
        if (errmes.failed()) return false;
        at += kGapBefore[j];
        line.sub(at + 1, at + kLabelLength).assign(label);
        at += kLabelLength;
    }
    return true;
}

// After the last value of the first line: " !%", rowname, "=" and, five columns on, the
// row element's name or number, cut to the 80 characters.
bool addRowComment(TextView rowname, const SetTables& sets, int32_t rowset, int32_t rowelement, int count,
                   FText<kLineLength>& line, Status& errmes)
{
    const int at = kValueField * count;
    line.sub(at, kLineLength).assign(" !%" + rowname.str() + "=");
    std::string text;
    if (!elementText(sets, rowset, rowelement, text, errmes)) return false;
    foundationSlots().zkptcs("l", text, line.sub(at + 5, kLineLength), errmes);
    return !errmes.failed();
}

}  // namespace

bool checkSlice(TextView name, int64_t bound, int32_t first, int32_t n, int32_t step, Status& errmes)
{
    const int64_t last = n > 0 ? first + static_cast<int64_t>(n - 1) * step : static_cast<int64_t>(first) - 1;
    tstlei(0, n, "E 1 110", errmes);
    if (!errmes.failed()) tstlei(1, first, "E 1 120", errmes);
    if (!errmes.failed()) tstlei(clampedToInt(std::max<int64_t>(first, last)), clampedToInt(bound), "E 1 130", errmes);
    if (!errmes.failed() && n > 0) tstlei(1, clampedToInt(std::min<int64_t>(first, last)), "E 1 140", errmes);
    if (!errmes.failed()) return true;
    peretm(name, errmes);
    return false;
}

void writeArrayLine(TextView dest, int32_t unit, TextView line, Status& errmes)
{
    const char d = letterOf(dest);
    const bool terminal = d == 't' || d == 'b' || (d == 'u' && unit == 0);
    const bool file = d == 'f' || d == 'b' || (d == 'u' && unit != 0);
    if (!terminal && !file) {
        // Not a destination: the engine refuses it with its own status.
        zktog(dest, unit, "%t", "\\x", "\\x", line, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        return;
    }
    if (terminal) {
        zktog("t", 0, "%t", "\\x", "\\x", line, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        if (errmes.failed()) return;
    }
    if (file) {
        std::string shifted(1, ' ');  // appended, not "literal" + string: GCC 12 warns falsely there
        shifted += line.sv();
        shifted.resize(std::min<std::size_t>(shifted.size(), kLineLength));
        zktog("f", unit, "%t", "\\x", "\\x", shifted, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    }
}

void zktoar(TextView dest, int32_t unit, int32_t dim, ArrayView<float, 1> array, int32_t first, int32_t n,
            int32_t step, Status& errmes)
{
    const TextArray noNames;
    zkoare(dest, unit, dim, array, first, n, step, false, false, false, " ", " ", 0, 0, 0, 0, "",
           ArrayView<int32_t, 1>(), 0, noNames, errmes);
    if (errmes.failed()) peret("ZKTOAR");
}

void zktoai(TextView dest, int32_t unit, int32_t dim, ArrayView<int32_t, 1> array, int32_t first, int32_t n,
            int32_t step, Status& errmes)
{
    const TextArray noNames;
    foundationSlots().zkoaie(dest, unit, dim, array, first, n, step, false, false, false, " ", " ", 0, 0, 0, 0, "",
                             ArrayView<int32_t, 1>(), 0, noNames, errmes);
    if (errmes.failed()) peret("ZKTOAI");
}

void zktoac(TextView dest, int32_t unit, int32_t dim, const TextArray& texts, int32_t first, int32_t n,
            Status& errmes)
{
    if (!checkSlice("ZKTOAC", std::min(dim, texts.count()), first, n, 1, errmes)) return;
    for (int32_t k = first; k < first + n; ++k) {
        zktog(dest, unit, "%t", "\\x", "\\x", texts(k), " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        if (failed("ZKTOAC", errmes)) return;
    }
}

void zkoare(TextView dest, int32_t unit, int32_t dim, ArrayView<float, 1> array, int32_t first, int32_t n,
            int32_t step, bool labelled, bool known, bool header, TextView rowname, TextView colname,
            int32_t rowset, int32_t rowelement, int32_t colset, int32_t, TextView status,
            ArrayView<int32_t, 1> address, int32_t, const TextArray& names, Status& errmes)
{
    const SetTables sets{known, status, address, names};
    if (labelled && (rowset < 0 || colset < 0 || rowset > sets.count() || colset > sets.count())) {
        return fault::fail("ZKOARE", "E-Bad SETNO", errmes, fault::internal);
    }
    if (!checkSlice("ZKOARE", std::min<int64_t>(dim, array.size()), first, n, step, errmes)) return;

    const int perLine = labelled ? 4 : 5;
    const bool labelLines = labelled && colset > 0 && (n > 4 || header);
    for (int32_t firstValue = 1; firstValue <= n; firstValue += perLine) {
        const int count = std::min(perLine, n - firstValue + 1);
        if (labelLines) {
            FText<kLineLength> labels;
            if (!layOutLabels(colname, sets, colset, firstValue, count, labels, errmes)) return peret("ZKOARE");
            if (firstValue == 1) writeArrayLine(dest, unit, " ", errmes);
            if (!errmes.failed()) writeArrayLine(dest, unit, labels, errmes);
            if (failed("ZKOARE", errmes)) return;
        }
        FText<kLineLength> values;
        for (int j = 0; j < count; ++j) {
            const int64_t index = first + static_cast<int64_t>(firstValue - 1 + j) * step;
            values.sub(kValueField * j + 1, kValueField * j + 15).assign(editG15(array(index)));
        }
        if (labelled && rowset > 0 && firstValue == 1 &&
            !addRowComment(rowname, sets, rowset, rowelement, count, values, errmes)) {
            return peret("ZKOARE");
        }
        writeArrayLine(dest, unit, values, errmes);
        if (failed("ZKOARE", errmes)) return;
    }
}
