// Reals and texts: zkchtr reads a real from a text by the system's rules for what a
// number may look like, zkctmr reads a real with an optional repeat count ("3*1.5"),
// and rtoch writes a real into a fixed field, marking an exact zero with "*".
// No shared records.
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/textlen.h"
#include "foundation/utilities.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Whether text(1..L) has the form of a number: sign, digits, at most one decimal point
// before at most one exponent letter, which has a sign or digits after it. A mantissa or
// an exponent without any digit is no number either.
bool looksLikeNumber(TextView text, int L)
{
    int points = 0;
    int pointPos = 0;
    int exponents = 0;
    int exponentPos = 0;
    int mantissaDigits = 0;
    int exponentDigits = 0;
    for (int p = 1; p <= L; ++p) {
        const char c = text.at(p);
        if (c == '+' || c == '-') {
            if (p == 1 || (exponentPos > 0 && p == exponentPos + 1)) continue;
            return false;
        }
        if (c == '.') {
            ++points;
            pointPos = p;
        } else if (isExponentLetter(c)) {
            ++exponents;
            exponentPos = p;
        } else if (isDigit(c)) {
            ++(exponents > 0 ? exponentDigits : mantissaDigits);
        } else {
            return false;
        }
    }
    if (points >= 2 || exponents >= 2) return false;
    if (points == 1 && exponents == 1 && pointPos > exponentPos) return false;
    if (exponents == 1 && exponentPos == L) return false;
    return mantissaDigits > 0 && (exponents == 0 || exponentDigits > 0);
}

// printf of one value with a precision, at whatever length it takes.
std::string printed(const char* format, int32_t precision, double value)
{
    const int n = std::snprintf(nullptr, 0, format, static_cast<int>(precision), value);
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), format, static_cast<int>(precision), value);
    s.resize(static_cast<std::size_t>(n));
    return s;
}

void explain(TextRef message, int32_t& position, TextView why, int32_t where)
{
    message = why;
    position = where;
}

// Fixed-point edit of width `width` with `decimals` decimals, right-justified; the
// optional zero before the decimal point is left out when the field is one too narrow.
// Returns "" when the value does not fit.
std::string fixedEdit(float value, int32_t decimals, int32_t width)
{
    // "#": the decimal point is written also without decimals ("12345.").
    std::string s = printed("%#.*f", decimals, static_cast<double>(value));
    if (static_cast<int32_t>(s.size()) > width) {
        const std::size_t zero = s[0] == '-' ? 1 : 0;
        if (s.compare(zero, 2, "0.") == 0) s.erase(zero, 1);
    }
    return static_cast<int32_t>(s.size()) <= width ? s : std::string();
}

// Exponent edit "0.ddddE+xx" of width `width` with `decimals` (at least 1) significant
// decimals, right-justified; the leading zero is left out when the field is too narrow.
// Values that are not numbers are written as the words NaN, Inf or Infinity. Returns ""
// when the value does not fit.
std::string exponentEdit(float value, int32_t decimals, int32_t width)
{
    std::string s;
    if (std::isnan(value)) {
        s = "NaN";
    } else if (std::isinf(value)) {
        const std::string sign = value < 0 ? "-" : "";
        s = static_cast<int32_t>(sign.size()) + 8 <= width ? sign + "Infinity" : sign + "Inf";
    } else {
        // d.ddd...e+xx: the digits without the point, and the exponent plus one.
        const std::string text = printed("%.*e", decimals - 1, std::fabs(static_cast<double>(value)));
        const std::size_t e = text.find('e');
        const std::string digits = text.substr(0, 1) + (decimals > 1 ? text.substr(2, e - 2) : "");
        const int exponent = std::atoi(text.c_str() + e + 1) + 1;
        const std::string expText = std::string(exponent < 0 ? "E-" : "E+") + (std::abs(exponent) < 10 ? "0" : "") +
                                    std::to_string(std::abs(exponent));
        const std::string sign = value < 0 ? "-" : "";
        s = sign + "0." + digits + expText;
        if (static_cast<int32_t>(s.size()) > width) s = sign + "." + digits + expText;
    }
    return static_cast<int32_t>(s.size()) <= width ? s : std::string();
}

// Puts `s` right-justified into text(1..width).
void placeRight(TextRef text, int32_t width, const std::string& s)
{
    text.sub(width - static_cast<int32_t>(s.size()) + 1, width) = s;
}

enum class Reading { real, beyondRange, notANumber };

// A real from a text as zkchtr reads it; `value` is set only for a real.
Reading readReal(TextView text, float& value)
{
    const int L = trimmedLength(text);
    if (L == 0 || !looksLikeNumber(text, L)) return Reading::notANumber;
    std::string number = text.sub(1, L).str();
    for (char& c : number) {
        if (c == 'D' || c == 'd') c = 'e';
    }
    // A value beyond the range of a 4-byte real is not a real: the caller reports it where
    // it stands in the user's input. The overflow of the conversion is no fault of the run.
    std::fexcept_t flags{};
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    errno = 0;
    const float v = std::strtof(number.c_str(), nullptr);
    const bool outOfRange = errno == ERANGE && std::isinf(v);
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    if (outOfRange) return Reading::beyondRange;
    value = v;
    return Reading::real;
}

}  // namespace

void zkchtr(TextView text, bool& good, float& value, Status&)
{
    good = readReal(text, value) == Reading::real;
}

bool beyondRealRange(TextView text)
{
    float value = 0.0f;
    return readReal(text, value) == Reading::beyondRange;
}

void zkctmr(TextView text, bool& good, int32_t& repeat, float& value, TextRef message, int32_t& position,
            Status& errmes)
{
    static constexpr TextView kNotCount = "Expecting a (positive) integer.";
    static constexpr TextView kNotReal = "Expecting a real number.";
    good = false;
    repeat = 0;
    value = 0.0f;
    message.blank();
    position = 0;
    const std::size_t at = text.sv().find('*');
    if (at == std::string_view::npos) {
        zkchtr(text, good, value, errmes);
        if (failed("ZKCTMR", errmes)) return;
        if (good) repeat = 1; else explain(message, position, kNotReal, 1);
        return;
    }
    const int32_t star = static_cast<int32_t>(at) + 1;
    if (star == 1) return explain(message, position, kNotCount, 1);
    if (star == text.len()) return explain(message, position, kNotReal, star);
    bool isCount = false;
    int32_t count = 0;
    zkctip(text.sub(1, star - 1), isCount, count, errmes);
    if (failed("ZKCTMR", errmes)) return;
    // A count of 0 is an unsigned integer like any other: it stands for no values.
    if (!isCount) return explain(message, position, kNotCount, 1);
    zkchtr(text.from(star + 1), good, value, errmes);
    if (failed("ZKCTMR", errmes)) return;
    if (!good) return explain(message, position, kNotReal, star + 1);
    repeat = count;
}

void rtoch(float value, int32_t decimals, TextRef text, Status& errmes)
{
    text.blank();
    const int32_t w = text.len();
    const bool tooLarge = static_cast<int64_t>(decimals) + 3 > w;
    if (tooLarge || decimals < 0) {
        return fault::fail("RTOCH", tooLarge ? TextView("E-NDEC too large") : TextView("E-NDEC too small"), errmes, fault::plain);
    }

    if (value == 0.0f) {
        // "0." and the decimals end just before the last column, which holds the "*"
        // that marks an exact zero.
        placeRight(text, w - 1, "0." + std::string(static_cast<std::size_t>(decimals), '0'));
        text.at(w) = '*';
        return;
    }
    const int32_t width = w - 1;
    const float limitPositive = 0.95f * std::pow(10.0f, static_cast<float>(w - decimals - 2));
    const float limitNegative = 0.95f * std::pow(10.0f, static_cast<float>(w - decimals - 3));
    const bool fixed = (value > 0.0f && value < limitPositive) || (value < 0.0f && -value < limitNegative);
    if (!fixed && decimals == 0) {
        // The exponent form needs at least one decimal: the value cannot be written.
        text.at(1) = value > 0.0f ? '+' : '-';
        text.sub(2, width) = std::string(static_cast<std::size_t>(width), '*');
        return;
    }
    const std::string field = fixed ? fixedEdit(value, decimals, width) : exponentEdit(value, decimals, width);
    // A value that does not fit fills its field with asterisks.
    placeRight(text, width, field.empty() ? std::string(static_cast<std::size_t>(width), '*') : field);
}
