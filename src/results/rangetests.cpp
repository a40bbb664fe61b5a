// Range tests of coefficient values: the counters reset at the start of the run (yqirwa),
// the test of one coefficient's values against one bound (yqcuv), and the end-of-run
// summary of range-check and assertion warnings (yqerwa).
// Reads and writes the range-test counters of the yqrcw1 record it is handed (pairs of
// limit and count for initial, updated and extrapolated values) and the assertion counters
// of the yqbas1 record it is handed; reads the settings of the yqrcw2 record it is handed and the coefficient, set
// and element tables for component names.
#include <cmath>
#include <string>

#include "command/method.h"
#include "foundation/compnames.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/utilities.h"
#include "results/results.h"
#include "tables/tablerecords.h"

namespace {

constexpr TextView kCuv = "YQCUV";

// Index of the kind's (limit, count) pair in yqrcw1.rangeWarnings.
int pairOf(char kind) { return kind == 's' ? 0 : (kind == 'u' ? 2 : 4); }

bool fails(TextView op, float v, float bound)
{
    // 4-byte comparisons that are false for a value that is not a number, which thus fails
    // no test, and that raise no invalid-operation flag for it.
    if (sameText(op, "GE")) return std::isless(v, bound);
    if (sameText(op, "GT")) return std::islessequal(v, bound);
    if (sameText(op, "LE")) return std::isgreater(v, bound);
    return std::isgreaterequal(v, bound);
}

// Failures of this kind under the settings of the run are only warnings.
bool onlyWarnings(char kind, const Yqrcw2Record& tests)
{
    if (kind == 's') return tests.initial == 'w';
    if (kind == 'u') return tests.updated == 'w' || tests.updated == 'e';
    return tests.updated == 'w' || tests.updated == 'u';
}

// Writes the failing element: the test, then the component's name and its value.
void show(const Zvinc1Description& coefficients, const ModelLayout& layout, char kind, TextView op, TextView bound,
          TextView name, int32_t number, int64_t position, float value, Status& errmes)
{
    const TextView what = kind == 's' ? TextView("\\n \\%\\% Test that initial values of %t %t %t fails since")
                                      : (kind == 'u' ? TextView("\\n \\%\\% Test that updated values of %t %t %t fails since")
                                                     : TextView("\\n \\%\\% Test that extrapolated values of %t %t %t fails since"));
    zktog("t", 0, what, "\\x", "\\x", name, op, bound, 0, 0, 0.0f, 0.0f, errmes);
    if (errmes.failed()) return;
    FText<130> text;
    int32_t length = 0;
    const Zvinc5Layout& sets = layout.zvinc5;
    zkcta2(number, static_cast<int32_t>(position), coefficients.NUMCS, coefficients.csnam, coefficients.csnind,
           coefficients.csstn, sets.ssz, sets.stelst, sets.elad, layout.zvinc3.stel, ",", false, text, length, errmes);
    if (errmes.failed()) return;
    zktog("t", 0, "   %t=%r", "\\x", "\\x", TextView(text.data(), length), " ", " ", 0, 0, value, 0.0f, errmes);
}

}  // namespace

void yqirwa(Yqrcw1Record& counters, Yqbas1Record& assertions, Status& /*errmes*/)
{
    for (int k : {0, 2, 4}) {
        counters.rangeWarnings[static_cast<std::size_t>(k)] = 5;
        counters.rangeWarnings[static_cast<std::size_t>(k + 1)] = 0;
    }
    assertions.limit = 5;
    assertions.count = 0;
}

void yqcuv(const Zvinc1Description& coefficients, const ModelLayout& layout, TextView op, TextView boundText,
           TextView name, int32_t number, char kind, ArrayView<float, 7> values, const std::array<int32_t, 7>& extents,
           VecView<int32_t> debug, const SubintervalLengths& lengths, MethodRecords& method, bool& valuesAcceptable,
           bool& subintervalAcceptable, Status& errmes)
{
    float bound = 0.0f;
    bool good = false;
    zkchtr(boundText, good, bound, errmes);
    if (failed(kCuv, errmes)) return;
    if (!good) return fault::fail(kCuv, "E-Not a real", errmes, fault::internal);
    if (!sameText(op, "GE") && !sameText(op, "GT") && !sameText(op, "LE") && !sameText(op, "LT")) {
        FText<70> text;
        text = (std::string("E-Unexpected OP:") + op.str()).substr(0, 16);
        return fault::fail(kCuv, text, errmes, fault::internal);
    }
    const bool automatic = method.yqrcw1.automatic != 0;
    const bool every = debugOn(debug, debugopt::kEveryRangeFailure);
    int32_t& limit = method.yqrcw1.rangeWarnings[static_cast<std::size_t>(pairOf(kind))];
    int32_t& count = method.yqrcw1.rangeWarnings[static_cast<std::size_t>(pairOf(kind) + 1)];
    int64_t failures = 0, position = 0;
    const TextView warning = kind == 's' ? TextView("W-Initial value out of range")
                                         : (kind == 'u' ? TextView("W-Updated value out of range")
                                                        : TextView("W-Extrapolated value out of range"));
    std::array<int32_t, 7> i{};
    for (i[6] = 1; i[6] <= extents[6]; ++i[6])
    for (i[5] = 1; i[5] <= extents[5]; ++i[5])
    for (i[4] = 1; i[4] <= extents[4]; ++i[4])
    for (i[3] = 1; i[3] <= extents[3]; ++i[3])
    for (i[2] = 1; i[2] <= extents[2]; ++i[2])
    for (i[1] = 1; i[1] <= extents[1]; ++i[1])
    for (i[0] = 1; i[0] <= extents[0]; ++i[0]) {
        ++position;
        const float v = values(i[0], i[1], i[2], i[3], i[4], i[5], i[6]);
        if (!fails(op, v, bound)) continue;
        const bool first = failures == 0;
        ++failures;
        bool shown = false;
        if (kind == 's' || first || every) {
            ++count;
            if (!automatic) {
                errmes = warning;
                shown = count <= limit;
            }
        }
        if (automatic && (kind == 's' || first || every)) shown = true;
        if (every) shown = true;
        if (!shown) continue;
        Status own;
        show(coefficients, layout, kind, op, boundText, name, number, position, v, own);
        if (own.failed()) {
            errmes = own;
            return peret(kCuv);
        }
    }
    if (failures == 0) {
        subintervalAcceptable = true;
    } else if (!onlyWarnings(kind, method.yqrcw2)) {
        valuesAcceptable = false;
        if (automatic) subintervalAcceptable = false;
    }
    Status own;
    if (automatic && failures > 0 && kind != 's' && static_cast<float>(lengths.current) <= lengths.minimum &&
        lengths.actionAtMinimum == 'c') {
        subintervalAcceptable = true;
        zkto("(But continuing since subinterval length is minimum.)", own);
    }
    if (!own.failed() && !subintervalAcceptable && kind == 'u') zkto(" Redoing this subinterval.", own);
    if (!own.failed() && !subintervalAcceptable && kind == 'e') zkto(" (Will redo this subinterval.)", own);
    if (own.failed()) {
        errmes = own;
        peret(kCuv);
    }
}

void yqerwa(const Yqrcw1Record& counters, const Yqbas1Record& assertions, Status& errmes)
{
    const auto& w = counters.rangeWarnings;
    const int32_t n = w[1] + w[3] + w[5];
    if (n > 0) {
        std::string types;
        if (w[1] > 0) types += "Initial ";
        if (w[3] > 0) types += "Updated ";
        if (w[5] > 0) types += "Extrapolated ";
        zkto2("\\n \\%\\%WARNING. There have been %i range-check warnings.",
              "\\n  [Search for '\\%\\% Test that ' in your log \\n%s",
              "    file to see the first few of each type of these warnings.]", " ", n, 0, errmes);
        if (!errmes.failed())
            zkto1("  These warnings relate to the following types of values:\\n%t", " " + types, 0, errmes);
        if (failed("YQERWA", errmes)) return;
    }
    if (assertions.count <= 0) return;
    zktog("t", 0, "\\n \\%\\%WARNING. There have been %i warnings that %s.",
          "\\n  [Search for \"\\%\\% Assertion \" or \"\\%\\% This assertion\"\\n%s", "\\x", "an assertion failed",
          " in your log file to see the first few of these warnings.]", " ", assertions.count, 0, 0.0f, 0.0f, errmes);
    if (!errmes.failed())
        zkto2(" The values of the Coefficients and Variables involved in",
              "  these assertion failures are in Header Array file\\n  \"%t\".", assertions.name.trimmed(), " ", 0, 0,
              errmes);
    failed("YQERWA", errmes);
}
