// Reports of the guarded operations of the generated procedures: `yqier` turns the
// arithmetic-error code a procedure remembered into its message, the line naming the kind
// of statement, and a fatal status text; `tbedz` reports how many divisions of a formula
// took the ZERODIVIDE default values instead of being errors.
#include "foundation/fault.h"
#include "model/executors/executors.h"
#include "model/executors/internal.h"

#include "foundation/errtrace.h"
#include "foundation/messages.h"

#include <string_view>

namespace {

struct ArithmeticError {
    int32_t code;
    std::string_view message;
    std::string_view substitution;  // fills the message's %s, or blank
    std::string_view status;
};

// Codes 21 to 23 arise in integer expressions and read as 11 to 13.
constexpr ArithmeticError kErrors[] = {
    {1, "\\n \\%\\% Error writing to disk.  Is the disk full?\\n", " ", "E=Write error"},
    {2, "\\n \\%\\% Division by zero (when this is not allowed).", " ", "E-Division by zero"},
    {3, "\\n \\%\\% Division of zero by zero when this is not allowed.", " ", "E-Unexpected division of zero by zero"},
    {4, "\\n \\%\\% Division of a nonzero by zero when this is not allowed.", " ",
     "E-Unexpected division of nonzero by zero"},
    {11, "\\n \\%\\% Zero raised to the power zero.", " ", "E-Zero raised to power zero"},
    {12, "\\n \\%\\% Zero raised to a negative power.", " ", "E-Zero raised to negative power"},
    {13, "\\n \\%\\% Negative number raised to the power zero.", " ", "E-Negative number raised to power zero"},
    {14, "\\n \\%\\% Negative number raised to %s.", "non-integer power", "E-Negative raised to non-integer power"},
    {24, "\\n \\%\\% Integer raised to negative power %s.", "in an integer expression",
     "E-integer raised to negative power in int expression"},
    {31, "\\n \\%\\% Attempt to take square root %s.", "of a negative number", "E-square root of a negative number"},
    {32, "\\n \\%\\% Attempt to take log %s.", "of zero or of a negative number", "E-log of zero or of a negative number"},
};

const ArithmeticError* errorOf(int32_t code)
{
    const int32_t key = code >= 21 && code <= 23 ? code - 10 : code;
    for (const ArithmeticError& e : kErrors)
        if (e.code == key) return &e;
    return nullptr;
}

// The words of the "occurred" line for a statement kind; blank for a blank kind, null for
// an unknown one.
const char* kindText(TextView kind)
{
    if (isBlank(kind)) return " ";
    if (sameText(kind, "fm")) return "a formula";
    if (sameText(kind, "eq")) return "a submatrix";
    if (sameText(kind, "bs")) return "a backsolve";
    if (sameText(kind, "ud")) return "an update";
    return nullptr;
}

// One message of up to three pieces with one count and one real.
bool report(TextView t1, TextView t2, TextView t3, TextView s1, int32_t i1, float r1, Status& errmes)
{
    zktog("t", 0, t1, t2, t3, s1, " ", " ", i1, 0, r1, 0.0f, errmes);
    if (errmes.failed()) peret("TBEDZ");
    return !errmes.failed();
}

}  // namespace

void yqier(TextView kind, int32_t code, Status& errmes)
{
    const char* occurred = kindText(kind);
    if (occurred == nullptr) return fault::fail("YQIER", "E-Unexpected IGTYPE", errmes, fault::internal);
    const ArithmeticError* error = errorOf(code);
    if (error == nullptr) return fault::fail("YQIER", "E-Unexpected IER", errmes, fault::internal);
    zkto1(error->message, error->substitution, 0, errmes);
    if (failed("YQIER", errmes)) return;
    if (!isBlank(kind) && code != 1) {
        zkto1(std::string_view("   (This occurred while doing %s.)\\n"), std::string_view(occurred), 0, errmes);
        if (failed("YQIER", errmes)) return;
    }
    errmes = TextView(error->status);
}

void tbedz(int32_t zeroByZero, float zeroByZeroDefault, int32_t nonzeroByZero, float nonzeroByZeroDefault,
           TextView kind, Status& errmes)
{
    const bool formula = sameText(kind, "fm");
    if (zeroByZero > 0) {
        const bool done =
            formula ? report(" (Number of ZERO DIVIDED BY ZERO operations was %i.)",
                             "\\n   ( Default value used was %r. )", "\\x", " ", zeroByZero, zeroByZeroDefault, errmes)
                    : report("\\%\\%WARNING.", " Number of ZERO DIVIDED BY ZERO operations was %i.\\n",
                             "   ( Default value used was %r. )", " ", zeroByZero, zeroByZeroDefault, errmes);
        if (!done) return;
    }
    if (nonzeroByZero > 0) {
        if (formula)
            report("  < Number of NONZERO DIVIDED BY ZERO operations was %i. >", "   < Default value used was %r. >",
                   "\\x", " ", nonzeroByZero, nonzeroByZeroDefault, errmes);
        else
            report("\\%\\%WARNING.", " Number of NONZERO DIVIDED BY ZERO operations was %i. \\n",
                   "   < Zero value replaced by %t >", "0.00001", nonzeroByZero, nonzeroByZeroDefault, errmes);
    }
}
