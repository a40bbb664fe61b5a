// Component names: zkcnta turns a component number into argument positions, zkatc2 and
// zkcta2 write a component as its item's name with element names or positions in
// parentheses, and zkagst writes a list of element names in parentheses. Reads only the
// tables passed in; no shared records.
#include "foundation/compnames.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/textlen.h"
#include "foundation/utilities.h"

#include <algorithm>
#include <string>

namespace {

constexpr int32_t kMaxArguments = 7;
constexpr int kMaxElementName = 12;
// Widest argument: an element name in double quotes, or a position of up to ten digits.
constexpr int kWidestArgument = kMaxElementName + 2;

// An extent of an array, as an integer the internal checks can compare.
int32_t extentOf(int64_t size) { return static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX)); }

// Internal checks that `value` lies in 1..upper, with the two codes of the checks.
void checkInRange(int32_t value, int32_t upper, TextView lowCode, TextView highCode, Status& errmes)
{
    tstlei(1, value, lowCode, errmes);
    if (!errmes.failed()) tstlei(value, upper, highCode, errmes);
}

// Appends to a text of fixed capacity; `overflowed` is set, and nothing written, when a
// piece does not fit.
struct TextBuilder {
    TextRef text;
    int32_t length = 0;
    bool overflowed = false;

    void append(TextView piece)
    {
        if (overflowed || length + piece.len() > text.len()) {
            overflowed = true;
            return;
        }
        text.sub(length + 1, length + piece.len()) = piece;
        length += piece.len();
    }
};

}  // namespace

void zkcnta(int32_t cmpno, int32_t k, VecView<int32_t> setSizes, VecView<int32_t> positions, Status& errmes)
{
    if (k > kMaxArguments) {
        return fault::fail("ZKCNTA", "E-NARG too big", errmes, fault::internal);
    }
    if (k <= 0) return;
    // stride(j) = n1 x ... x n(j-1). A stride beyond every component number is held at a
    // value that still exceeds them all, so that products of seven sizes cannot overflow;
    // after a set of no elements every stride is 0, which cannot divide.
    constexpr int64_t kStrideCap = int64_t{1} << 40;
    int64_t stride[kMaxArguments + 1] = {0, 1};
    for (int32_t j = 1; j < k; ++j) {
        const int64_t n = setSizes(j);
        if (n < 1 || stride[j] < 1) stride[j + 1] = 0;
        else stride[j + 1] = stride[j] > kStrideCap / n ? kStrideCap : stride[j] * n;
    }
    int64_t r = static_cast<int64_t>(cmpno) - 1;
    for (int32_t j = k; j >= 1; --j) {
        TextView fault;
        const int64_t q = stride[j] < 1 ? 0 : r / stride[j];
        if (stride[j] < 1) {
            fault = "E-Cannot divide by DIV here";
        } else if (j == k && q >= setSizes(k)) {
            zktog("t", 0, "CMPNO=%i, NARG=%i, N1=%r, SETSZ(NARG)=%r", "\\x", "\\x", "", "", "", cmpno, k,
                  static_cast<float>(q), static_cast<float>(setSizes(k)), errmes);
            if (failed("ZKCNTA", errmes)) return;
            fault = "E-CMPNO too big";
        } else if (q + 1 < 1 || q + 1 > setSizes(j)) {
            fault = "E-Argument out of range";
        }
        if (fault.len() > 0) {
            return fault::fail("ZKCNTA", fault, errmes, fault::internal);
        }
        positions(j) = static_cast<int32_t>(q + 1);
        r -= q * stride[j];
    }
}

void zkatc2(int32_t k, int32_t kmax, VecView<int32_t> positions, VecView<int32_t> setNumbers, TextListView setLetters,
            VecView<int32_t> elementAddresses, TextListView elementNames, TextView separator, bool quote, TextRef text,
            int32_t& length, Status& errmes)
{
    text.blank();
    length = 0;
    tstlei(k, kmax, "E 1 110", errmes);
    if (!errmes.failed()) tstlei(elementNames.len(), kMaxElementName, "E 1 120", errmes);
    if (failed("ZKATC2", errmes)) return;
    if (k <= 0) {
        length = 1;
        return;
    }
    TextBuilder out{text};
    if (k >= 2) out.append("(");
    for (int32_t j = 1; j <= k && !out.overflowed; ++j) {
        // The set tables and the element store are indexed only inside their extents.
        const int32_t set = setNumbers(j);
        checkInRange(set, std::min(setLetters.count(), extentOf(elementAddresses.size())), "E 1 130", "E 1 140",
                     errmes);
        if (failed("ZKATC2", errmes)) return;
        if (!sameText(setLetters(set).sub(1, 1), "k")) {
            FText<10> digits;
            int32_t n = 0;
            zkpitc(positions(j), digits, n, errmes);
            if (failed("ZKATC2", errmes)) return;
            out.append(digits.sub(1, n));
        } else {
            const int32_t element = elementAddresses(set) + positions(j) - 1;
            checkInRange(element, elementNames.count(), "E 1 150", "E 1 160", errmes);
            if (failed("ZKATC2", errmes)) return;
            if (quote) out.append("\"");
            out.append(elementNames(element).trimmed());
            if (quote) out.append("\"");
        }
        if (j < k) out.append(separator);
        else if (k >= 2) out.append(")");
    }
    if (out.overflowed) {
        return fault::fail("ZKATC2", "E-CHAR too short", errmes, fault::plain);
    }
    length = out.length;
}

void zkcta2(int32_t item, int32_t cmpno, int32_t numItems, TextListView itemNames, VecView<int32_t> argCounts,
            VecView<int32_t> argSets, VecView<int32_t> setSizes, TextListView setLetters,
            VecView<int32_t> elementAddresses, TextListView elementNames, TextView separator, bool quote, TextRef text,
            int32_t& length, Status& errmes)
{
    text.blank();
    length = 0;
    if (item < 1 || item > std::min({numItems, itemNames.count(), extentOf(argCounts.size())})) {
        return fault::fail("ZKCTA2", "E-VCNO out of range", errmes, fault::internal);
    }
    const int32_t k = argCounts(item);
    int32_t before = 0;
    inttot(extentOf(argCounts.size()), item - 1, argCounts, before, errmes);
    if (failed("ZKCTA2", errmes)) return;

    // The item's argument sets and their sizes (zkcnta refuses more than seven).
    int32_t sets[kMaxArguments] = {};
    int32_t sizes[kMaxArguments] = {};
    int32_t positions[kMaxArguments] = {};
    for (int32_t j = 1; j <= std::min(k, kMaxArguments); ++j) {
        checkInRange(before + j, extentOf(argSets.size()), "E 1 110", "E 1 120", errmes);
        if (failed("ZKCTA2", errmes)) return;
        sets[j - 1] = argSets(before + j);
        checkInRange(sets[j - 1], extentOf(setSizes.size()), "E 1 130", "E 1 140", errmes);
        if (failed("ZKCTA2", errmes)) return;
        sizes[j - 1] = setSizes(sets[j - 1]);
    }
    zkcnta(cmpno, k, vecView(sizes, kMaxArguments), vecView(positions, kMaxArguments), errmes);
    if (failed("ZKCTA2", errmes)) return;

    // Room for seven quoted element names with their separators and parentheses.
    std::string part(static_cast<std::size_t>(2 + kMaxArguments * kWidestArgument +
                                              (kMaxArguments - 1) * separator.len()),
                     ' ');
    int32_t partLength = 0;
    zkatc2(k, kMaxArguments, vecView(positions, kMaxArguments), vecView(sets, kMaxArguments), setLetters,
           elementAddresses, elementNames, separator, quote, TextRef(part.data(), static_cast<int>(part.size())),
           partLength, errmes);
    if (failed("ZKCTA2", errmes)) return;

    TextBuilder out{text};
    out.append(itemNames(item).trimmed());
    if (k == 1) out.append("(");
    if (k >= 1) out.append(TextView(part.data(), partLength));
    if (k == 1) out.append(")");
    if (out.overflowed) {
        return fault::fail("ZKCTA2", "E-CHAR too short", errmes, fault::plain);
    }
    length = out.length;
}

void zkagst(int32_t k, TextListView elementNames, VecView<int32_t> indexList, int32_t start, TextView separator,
            TextRef text, int32_t& length, Status& errmes)
{
    text.blank();
    length = 0;
    const TextView between = separator.len() > 0 ? separator.sub(1, 1) : TextView(" ");
    TextBuilder out{text};
    for (int32_t i = 1; i <= k; ++i) {
        const int64_t at = static_cast<int64_t>(start) + i - 1;
        checkInRange(extentOf(std::max<int64_t>(at, 0)), extentOf(indexList.size()), "E 3 120", "E 3 130", errmes);
        if (failed("ZKAGST", errmes)) return;
        const int32_t element = indexList(at);
        checkInRange(element, elementNames.count(), "E 3 140", "E 3 150", errmes);
        if (failed("ZKAGST", errmes)) return;
        const TextView name = elementNames(element).trimmed();
        // Room for the name and the separator or ")" after it ("(" before the first).
        tstlei(out.length + (i == 1 ? 1 : 0) + name.len() + 1, text.len(), "E 3 110", errmes);
        if (failed("ZKAGST", errmes)) return;
        if (i == 1) out.append("(");
        out.append(name);
        out.append(i < k ? between : TextView(")"));
    }
    length = out.length;
}
