// Argument texts (zkses2, zksesz) and position texts of blocks (zkcpsz). Reads the set
// tables handed to it; no shared records.
#include "text/arraysizes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/textlen.h"

namespace {

constexpr int32_t kDims = 7;

// Appends `item` after `position` (the last character written); false when the text is
// too small, the item then cut at the text's end.
bool placeItem(TextRef text, int32_t& position, const std::string& item)
{
    const int32_t n = static_cast<int32_t>(item.size());
    // What fits of the item is copied even when the answer is false, so a short text shows as much
    // as it can.
    const int32_t room = text.len() - position;
    if (room > 0) text.sub(position + 1, text.len()).assign(TextView(item).sub(1, std::min(n, room)));
    // The item must leave one more character for the separator or closing bracket: in a text of 10
    // with position 4, five characters fit (4 + 5 = 9) and six do not. On false `position` stays
    // where it was.
    if (position + n >= text.len()) return false;
    position += n;
    return true;
}

bool numberItem(int32_t n, std::string& item, Status& errmes)
{
    // Twelve characters hold the longest value, -2147483648, which takes eleven.
    FText<12> digits;
    int32_t used = 0;
    zkpitc(n, digits, used, errmes);
    if (errmes.failed()) return false;
    item = digits.sub(1, used).str();
    return true;
}

}  // namespace

void zkses2(int32_t nargs, TextView separator, const std::array<int32_t, 7>& sets,
            const std::array<int32_t, 7>& selectors, const SetTableView& tables, TextRef text, int32_t& length,
            Status& errmes)
{
    constexpr TextView name("ZKSES2");
    text.blank();
    text.at(1) = '(';
    int32_t position = 1;
    bool fits = true;
    // Counts placeholders, not arguments, so a first negative selector in the third argument still
    // gives %1.
    int32_t placeholder = 0;
    const int32_t n = std::clamp(nargs, 0, kDims);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t set = sets[i];
        const int32_t e = selectors[i];
        std::string item;
        // Tested before the set number, so a placeholder needs no valid set.
        if (e < 0) {
            if (!numberItem(++placeholder, item, errmes)) return peret(name);
            item = "%" + item;
        } else if (set < 1 || set > tables.names.count() || set > tables.status.len()) {
            return fault::fail(name, "E-Unexpected set number", errmes, fault::internal);
        } else if (e == 0) {
            int32_t used = 0;
            tbsll(tables.names(set), used, errmes);
            if (failed(name, errmes)) return;
            item = tables.names(set).sub(1, used).str();
        } else if (tables.status.at(set) == 'k') {
            // The set's address is its first element's place in `elements`: address 11 and
            // selector 3 give 11 + 3 - 1 = 13.
            const int64_t at = static_cast<int64_t>(tables.address(set)) + e - 1;
            if (at < 1 || at > tables.elements.count()) {
                return fault::fail(name, "E-Unexpected element number", errmes, fault::internal);
            }
            FText<50> work(tables.elements(static_cast<int>(at)));
            item = "\"" + work.trimmedStr() + "\"";
        } else if (!numberItem(e, item, errmes)) {
            return peret(name);
        }
        // A text too small still works through the remaining arguments.
        if (fits && placeItem(text, position, item)) {
            // placeItem kept this place free. For A as the first of two arguments, "(" is at 1, A
            // at 2 and the separator goes to 3.
            ++position;
            text.at(position) = i + 1 < n ? (separator.len() > 0 ? separator[0] : ',') : ')';
        } else {
            fits = false;
        }
    }
    // Set even when the text was too small, then to the end of the last part placed whole.
    length = position;
    if (fits) return;
    fault::fail(name, "E-SECH too small", errmes, fault::internal);
}

void zksesz(int32_t nargs, const std::array<int32_t, 7>& sets, const std::array<int32_t, 7>& selectors,
            const SetTableView& tables, TextRef text, int32_t& length, Status& errmes)
{
    zkses2(nargs, ",", sets, selectors, tables, text, length, errmes);
    if (errmes.failed()) peret("ZKSESZ");
}

void zkcpsz(int32_t ndim, const std::array<int32_t, 7>& firsts, const std::array<int32_t, 7>& counts, TextRef text,
            int32_t& length, Status& errmes)
{
    constexpr TextView name("ZKCPSZ");
    text.blank();
    // `length` doubles as the write position of `put` and so counts whole pieces.
    length = 0;
    if (ndim < 1) {
        return fault::fail(name, "E-Expected ACDIM at least 1", errmes, fault::internal);
    }
    const auto put = [&](const std::string& piece) {
        // All or nothing: unlike in placeItem, a piece that does not fit is not cut, and text and
        // length stay unchanged.
        if (length + static_cast<int32_t>(piece.size()) > text.len()) return false;
        text.sub(length + 1, length + static_cast<int32_t>(piece.size())).assign(piece);
        length += static_cast<int32_t>(piece.size());
        return true;
    };
    if (!put("(")) return fault::fail(name, "E-CHAR not long enough", errmes, fault::plain);
    int32_t placeholder = 0;
    for (int32_t i = 0; i < std::min(ndim, kDims); ++i) {
        const int32_t f = firsts[i];
        const int32_t n = counts[i];
        std::string item;
        std::string number;
        // A negative first position is settled before the count is looked at, so its count is not
        // checked.
        if (f < 0) {
            if (!numberItem(++placeholder, number, errmes)) return peret(name);
            item = "%" + number;
        } else if (n < 0) {
            return fault::fail(name, "E-Unexpected N value", errmes, fault::internal);
        } else if (n == 0) {
            item = "0";
        } else {
            if (!numberItem(f, item, errmes)) return peret(name);
            if (n >= 2) {
                // The last position is worked out in 64 bits and held at INT32_MAX: first 2 and
                // count 7 give 2 + 7 - 1 = 8, hence "2-8". A count of 1 stays a single number.
                if (!numberItem(static_cast<int32_t>(std::min<int64_t>(int64_t{f} + n - 1, INT32_MAX)), number, errmes))
                    return peret(name);
                item += "-" + number;
            }
        }
        // The same limit as the loop's, so with ndim above 7 the bracket still closes after the
        // seventh item.
        if (!put(item + (i + 1 < std::min(ndim, kDims) ? ", " : ")"))) return fault::fail(name, "E-CHAR not long enough", errmes, fault::plain);
    }
}
