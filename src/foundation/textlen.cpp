// Text lengths, case and integer texts on fixed-width, blank-padded texts: the length
// without trailing blanks, comparisons and translations of letter case, character
// classes, and conversions between 4-byte integers and texts of digits.
// No shared records.
#include "foundation/textlen.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "foundation/fault.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
char toUpper(char c) { return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
char toLower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// The unsigned integer spelt by a text of digits (0 for an empty text); a number beyond
// 4 bytes is refused rather than wrapped round.
enum class DigitsValue { kOk, kNotDigit, kTooLarge };
DigitsValue digitsValue(TextView text, int32_t& value)
{
    int64_t total = 0;
    for (int i = 0; i < text.len(); ++i) {
        if (!isDigit(text[i])) return DigitsValue::kNotDigit;
        total = total * 10 + (text[i] - '0');
        if (total > INT32_MAX) return DigitsValue::kTooLarge;
    }
    value = static_cast<int32_t>(total);
    return DigitsValue::kOk;
}

// Writes the decimal digits of `magnitude` after `prefix` (nothing or "-"), left-justified
// and blank-padded. A text too short keeps the leading characters and fails.
void writeInteger(TextView prefix, uint32_t magnitude, TextRef text, int32_t& length, TextView name,
                  Status& errmes)
{
    char digits[16];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::string composed(prefix.sv());
    for (int i = n - 1; i >= 0; --i) composed += digits[i];
    text.assign(composed);
    const int needed = static_cast<int>(composed.size());
    length = std::min(needed, text.len());
    if (needed > text.len()) fault::fail(name, "E-CHAR not long enough", errmes, fault::internal);
}

}  // namespace

void tbsll(TextView text, int32_t& length, Status& /*errmes*/)
{
    if (text.len() == 0) {
        length = 0;
        return;
    }
    length = std::max(trimmedLength(text), 1);
}

void iccheq(TextView a, TextView b, bool& equal)
{
    equal = false;
    if (a.len() != b.len()) return;
    for (int i = 0; i < a.len(); ++i) {
        if (toUpper(a[i]) != toUpper(b[i])) return;
    }
    equal = true;
}

void icceq2(TextView a, TextView b, bool& equal, Status& errmes)
{
    int32_t la = 0;
    int32_t lb = 0;
    tbsll(a, la, errmes);
    tbsll(b, lb, errmes);
    equal = false;
    if (la != lb) return;
    iccheq(a.sub(1, la), b.sub(1, lb), equal);
}

void chcs1(char in, char& out, Status& /*errmes*/)
{
    out = isLower(in) ? toUpper(in) : toLower(in);
}

void chcs(TextView in, TextRef out, Status& errmes)
{
    std::string swapped(in.sv());
    for (char& c : swapped) {
        chcs1(c, c, errmes);
        if (failed("CHCS", errmes)) return;
    }
    out.assign(swapped);
}

void tbtrcs(TextRef text, TextView type, Status& errmes)
{
    if (text.len() == 0) return;
    if (type.len() == 0) return fault::fail("TBTRCS", "E - Empty TYPE", errmes, fault::plain);
    char (*translate)(char) = nullptr;
    if (sameText(type, "upper") || sameText(type, "UPPER")) {
        translate = toUpper;
    } else if (sameText(type, "lower") || sameText(type, "LOWER")) {
        translate = toLower;
    } else {
        return fault::fail("TBTRCS", "E - Invalid TYPE of case translation", errmes, fault::plain);
    }
    for (int i = 0; i < text.len(); ++i) text[i] = translate(text[i]);
}

void zkisdg(char c, bool& flag) { flag = isDigit(c); }

void zkislt(char c, bool& flag) { flag = isLower(c) || isUpper(c); }

void initch(TextRef text, TextView ch, Status& errmes)
{
    if (ch.len() != 1) return fault::fail("INITCH", "E-LEN(CH) not 1", errmes, fault::plain);
    for (int i = 0; i < text.len(); ++i) text[i] = ch[0];
}

void zkpitc(int32_t n, TextRef text, int32_t& length, Status& errmes)
{
    if (n < 0) return fault::fail("ZKPITC", "E-Negative integer not allowed here ", errmes, fault::internal);
    writeInteger("", static_cast<uint32_t>(n), text, length, "ZKPITC", errmes);
}

void zkaitc(int32_t n, TextRef text, int32_t& length, Status& errmes)
{
    // The magnitude is taken in 64 bits so that the most negative integer is written too.
    const int64_t wide = n;
    const auto magnitude = static_cast<uint32_t>(wide < 0 ? -wide : wide);
    writeInteger(n < 0 ? TextView("-") : TextView(""), magnitude, text, length, "ZKAITC", errmes);
}

void zkchti(TextView text, int32_t& value, Status& errmes)
{
    switch (digitsValue(text, value)) {
    case DigitsValue::kOk: return;
    case DigitsValue::kNotDigit: return fault::fail("ZKCHTI", "E-Character is not a digit", errmes, fault::internal);
    case DigitsValue::kTooLarge: return fault::fail("ZKCHTI", "E-Integer too large for 4 bytes", errmes, fault::plain);
    }
}

void zkctip(TextView text, bool& isInteger, int32_t& value, Status& errmes)
{
    int32_t length = 0;
    tbsll(text, length, errmes);
    // A number too large for 4 bytes is malformed input like any other, so that the
    // caller can ask again, rather than a fault.
    int32_t converted = 0;
    isInteger = digitsValue(text.sub(1, length), converted) == DigitsValue::kOk;
    if (isInteger) value = converted;
}

void zkctai(TextView text, bool& ok, int32_t& value, Status& errmes)
{
    const TextView word = text.trimmed();
    const bool negative = word.len() > 0 && word[0] == '-';
    const TextView digits = negative ? word.from(2) : word;
    ok = false;
    if (digits.len() == 0) return;  // nothing, or a lone "-"
    int32_t unsignedValue = 0;
    zkctip(digits, ok, unsignedValue, errmes);
    if (failed("ZKCTAI", errmes)) return;
    if (ok) value = negative ? -unsignedValue : unsignedValue;
}

void zkpli(TextView text, int32_t largest, int32_t& count, VecView<int32_t> values, bool& good,
           Status& errmes)
{
    count = 0;
    good = false;
    int32_t length = 0;
    tbsll(text, length, errmes);
    if (length > 128) return fault::fail("ZKPLI", "E-TempString is not long enough", errmes, fault::internal);
    const int32_t room = static_cast<int32_t>(std::min<int64_t>(largest, values.size()));
    TextView rest = text.sub(1, length);
    while (true) {
        const char* comma = std::find(rest.data(), rest.data() + rest.len(), ',');
        const int itemLength = static_cast<int>(comma - rest.data());
        const bool last = itemLength == rest.len();
        if (itemLength == 0) return;  // the list or its remainder begins with a comma, or is empty
        bool isInteger = false;
        int32_t item = 0;
        zkctip(rest.sub(1, itemLength), isInteger, item, errmes);
        if (failed("ZKPLI", errmes)) return;
        if (!isInteger) return;
        if (count >= room) return fault::fail("ZKPLI", "E-MaxNumValues is not large enough", errmes, fault::internal);
        values.flat(++count) = item;
        if (last) break;
        rest = rest.from(itemLength + 2);
    }
    good = true;
}
