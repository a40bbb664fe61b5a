// The writing side of the token list of write and display statements: each token is a
// type letter and up to three characters of its value in one 4-character record, a longer
// value going on in continuation records. Integers of up to six characters, texts of up to
// 128. The list is in memory, bounded by its capacity; the parser's units (`units1`) give the
// INF file of internal errors.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "extra/extra.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/textlen.h"

namespace {

constexpr int kRecord = 4;
constexpr int kLongestText = 128;
constexpr std::string_view kIntegerCodes = "rvarvvlnstineljnosi*j*exdfmpnp";
constexpr std::string_view kIntegerLetters = "CAVFSIEJoijedmn";
constexpr std::string_view kTextCodes = "oprcfnhdlg$p";
constexpr std::string_view kTextLetters = "ORfHLp";

// The record letter of `code` among `codes` (two characters each), 0 when absent.
char letterOf(TextView code, std::string_view codes, std::string_view letters)
{
    for (std::size_t k = 0; k + 1 < codes.size(); k += 2)
        if (codes[k] == code.at(1) && codes[k + 1] == code.at(2)) return letters[k / 2];
    return 0;
}

// The value of an integer token as decimal text without blanks.
void integerText(int32_t value, TextRef field, int32_t& length, Status& errmes)
{
    if (value >= 0) return zkpitc(value, field, length, errmes);
    zkaitc(value, field, length, errmes);
}

// Whether the first word of `text` (up to its first blank) has four or more characters.
bool longFirstWord(TextView text)
{
    int32_t n = 0;
    while (n < text.len() && text.at(n + 1) != ' ') ++n;
    return n >= 4;
}

// A record of `letter` (none when 0) followed by characters from..from+width-1 of `value`
// (blank past its end).
FText<kRecord> record(char letter, TextView value, int32_t from, int32_t width)
{
    FText<kRecord> r;
    int32_t pos = 1;
    if (letter != 0) r.data()[0] = letter, pos = 2;
    for (int32_t i = 0; i < width; ++i)
        if (from + i <= value.len()) r.data()[pos - 1 + i] = value.at(from + i);
    return r;
}

}  // namespace

void tbttk0(const Units1Record& units1, int32_t capacity, TextView listName, TextArray& list, int32_t start,
            TextView code, int32_t value, TextView text, int32_t& used, bool countOnly, Status& errmes)
{
    used = 0;
    if (start < 1 || start > capacity + 1)
        return tbsint("TBTTK0", "E-Impossible starting position", units1, errmes);
    const bool integer = letterOf(code, kIntegerCodes, kIntegerLetters) != 0;
    const char letter =
        integer ? letterOf(code, kIntegerCodes, kIntegerLetters) : letterOf(code, kTextCodes, kTextLetters);
    if (letter == 0) return tbsint("TBTTK0", "E-Unexpected TKTP", units1, errmes);

    FText<20> digits;
    int32_t length = 0;
    TextView valueText;
    if (integer) {
        integerText(value, digits, length, errmes);
        if (failed("TBTTK0", errmes)) return;
        valueText = digits.sub(1, length);
    } else {
        valueText = sameText(code, "$p") ? TextView(" ") : text;
        if (valueText.len() > kLongestText) return tbsint("TBTTK0", "E-TKCHA2 too short", units1, errmes);
        length = valueText.len();
    }
    const bool op = sameText(code, "op");
    const int32_t records = op ? 1 : (length - 1) / 3 + 1;
    const int32_t last = start + records - 1;
    // The list's own size bounds it too, whatever capacity the caller names.
    incpar(last, std::min(capacity, list.count()), listName, errmes);
    if (failed("TBTTK0", errmes)) return;
    if (countOnly) {
        used = records;
        return;
    }

    if (integer) {
        if (length <= 3) {
            list(start) = record(letter, valueText, 1, 3);
        } else {
            FText<kRecord> first = record(letter, valueText, 1, 2);
            first.data()[3] = '*';
            list(start) = first;
            if (length > 6) return tbsint("TBTTK0", "E-TKINT too large", units1, errmes);
            list(start + 1) = record(0, valueText, 3, 4);
        }
    } else if (op) {
        list(start) = record(longFirstWord(valueText) ? 'X' : letter, valueText, 1, 3);
    } else {
        list(start) = record(letter, valueText, 1, 3);
        for (int32_t n = 1; n < records; ++n) list(start + n) = record('*', valueText, 3 * n + 1, 3);
    }
    used = records;
}

void tbttk1(const Units1Record& units1, int32_t capacity, TextView listName, TextArray& list, int32_t start,
            TextView code, int32_t value, TextView text, int32_t& used, Status& errmes)
{
    tbttk0(units1, capacity, listName, list, start, code, value, text, used, false, errmes);
    if (errmes.failed()) peret("TBTTK1");
}

void tbttk(const Units1Record& units1, int32_t capacity, TextView listName, TextArray& list, int32_t start,
           TextView code, int32_t value, TextView text, int32_t& used, Status& errmes)
{
    used = 0;
    if (!sameText(listName, "MMREC")) {
        zkncal("TBTTK9", errmes);
        return peret("TBTTK");
    }
    tbttk0(units1, capacity, listName, list, start, code, value, text, used, false, errmes);
    if (errmes.failed()) peret("TBTTK");
}

void tbtio(const Units1Record& units1, int32_t capacity, TextView listName, TextArray& list, int32_t start,
           bool starred, int32_t index, int32_t offset, int32_t& used, Status& errmes)
{
    used = 0;
    const TextView indexCode = offset == 0 ? (starred ? "i*" : "in") : (starred ? "j*" : "jn");
    tbttk(units1, capacity, listName, list, start, indexCode, index, " ", used, errmes);
    if (failed("TBTIO", errmes)) return;
    if (offset == 0) return;
    int32_t more = 0;
    tbttk(units1, capacity, listName, list, start + used, "os", offset, " ", more, errmes);
    if (failed("TBTIO", errmes)) return;
    used += more;
}
