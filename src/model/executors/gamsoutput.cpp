// Sets and arrays written as statements of a GAMS algebraic model: `yqwseg` a SET
// statement with the set's elements, `yqwrig` a SCALAR or PARAMETER statement with its
// nonzero values, preceded by the SET statements of its argument sets that the file
// does not hold yet (`SETDN`: "n" not written, "w" written).
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "harray/blocks7.h"
#include "harray/harray.h"
#include "text/textdata.h"
#include "model/executors/executors.h"
#include "model/executors/internal.h"

namespace {

// One line to the file, after an empty line when `gap`.
void writeToFile(int32_t unit, bool gap, const std::string& text, Status& errmes)
{
    // The empty line is a write of its own, so the text goes out only if that write succeeded;
    // errmes carries the first failure to the caller.
    if (gap) zktow("f", unit, "a", "", errmes);
    if (!errmes.failed()) zktow("f", unit, "a", text, errmes);
}

std::string trimmed(TextView t) { return t.trimmedStr(); }

// A value in 20 columns in exponent form: "0." and 12 digits, "E", the exponent's sign
// and two digits, a minus sign before a negative value.
std::string exponentForm(float value)
{
    char out[32];
    // Infinities and NaN have no digits to rearrange, so they leave here as words, right-aligned
    // in the same 20 columns.
    if (!std::isfinite(value)) {
        std::snprintf(out, sizeof out, "%20s", std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity"));
        return out;
    }
    // Zero needs its own text: the exponent is raised by one further down, which would turn zero
    // into E+01. Negative zero also comes here and gets no minus sign.
    if (value == 0.0f) return "  0.000000000000E+00";
    char digits[40];
    std::snprintf(digits, sizeof digits, "%.11e", std::fabs(static_cast<double>(value)));
    // d.ddddddddddde+XX: the 12 significant digits, exponent one more.
    const std::string mantissa = std::string(1, digits[0]) + std::string(digits + 2, 11);
    // Moving the point one place left raises the exponent by one. For 1234.5, digits is
    // 1.23450000000e+03: the mantissa becomes 123450000000, the text from index 14 is +03, and the
    // result is 0.123450000000E+04.
    const int exponent = std::atoi(digits + 14) + 1;
    std::snprintf(out, sizeof out, "%s0.%sE%c%02d", value < 0 ? "-" : "", mantissa.c_str(), exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    std::string text = out;
    // The min keeps the unsigned subtraction from wrapping if the text were longer than 20. A
    // positive value gives 18 characters and two spaces, a negative one 19 and one space.
    return std::string(20 - std::min<std::size_t>(20, text.size()), ' ') + text;
}

// Guards the use of a set's element range: any status but "k" sets errmes and returns false, so
// callers only have to return.
bool elementsKnown(TextListView stelst, int32_t set, TextView routine, Status& errmes)
{
    if (sameText(stelst(set), "k")) return true;
    fault::fail(routine, ("E-Unexpected STELST " + stelst(set).str()).substr(0, 70), errmes, fault::internal);
    return false;
}

}  // namespace

void yqwseg(int32_t unit, int32_t set, const SetElementTables& sets, TextListView stel, Status& errmes)
{
    if (!elementsKnown(sets.stelst, set, "YQWSEG", errmes)) return;
    writeToFile(unit, true, "SET " + trimmed(sets.stnm(set)) + " /", errmes);
    // The set's elements lie together in stel from entry elad(set): a start of 11 and a size of 3
    // give entries 11, 12 and 13. A failed write ends the loop, and an empty set writes no element
    // lines.
    for (int32_t e = 0; e < sets.ssz(set) && !errmes.failed(); ++e)
        writeToFile(unit, false, trimmed(stel(sets.elad(set) + e)), errmes);
    if (!errmes.failed()) writeToFile(unit, true, "/;", errmes);
    if (errmes.failed()) peret("YQWSEG");
}

void yqwse(TextView FLFORM, int32_t unit, int32_t set, const SetElementTables& sets, const TextArray& stel,
           TextView HEADER, TextView LONGNAME, Status& errmes)
{
    const VecView<int32_t> ssz = sets.ssz, elad = sets.elad;
    if (!elementsKnown(sets.stelst, set, "YQWSE", errmes)) return;
    const char form = FLFORM[0];
    // Only the first letter of FLFORM picks the writer. All three take the same slice of stel,
    // given by the set's start and size.
    if (form == 'h') putcv(unit, HEADER, stel, stel.count(), elad(set), ssz(set), 12, LONGNAME, errmes);
    else if (form == 't') txwcar(unit, stel, stel.count(), elad(set), ssz(set), 12, false, " ", " ", errmes);
    else if (form == 'g') yqwseg(unit, set, sets, stel, errmes);
    else return fault::fail("YQWSE", "E-Unexpected FLFORM", errmes, fault::internal);
    if (errmes.failed()) peret("YQWSE");
}

namespace {

// Whether `header` equals (letter case ignored) the element header of a set other than `skip`.
bool headerTaken(TextView header, TextListView stelhd, int32_t NUMST, int32_t skip)
{
    // Sets are numbered from 1, so a skip of 0 leaves none out.
    for (int32_t t = 1; t <= NUMST; ++t)
        if (t != skip && sameTextIgnoringCase(header, stelhd(t))) return true;
    return false;
}

// The header of set s on a file of all sets: its element header, else its number in four
// digits, raised by NUMST while some set's element header equals it.
bool allSetsHeader(int32_t s, TextListView stelhd, int32_t NUMST, FText<4>& header, Status& errmes)
{
    // A header shared by two sets is used for neither; both fall through to a number.
    if (!isBlank(stelhd(s)) && !headerTaken(stelhd(s), stelhd, NUMST, s)) {
        header = stelhd(s);
        return true;
    }
    // Stepping by NUMST keeps the numbers of different sets apart. With 20 sets, set 3 tries 0003,
    // 0023, 0043, while set 4 tries 0004, 0024. The search ends with an error once four digits no
    // longer suffice.
    for (int64_t n = s;; n += NUMST) {
        if (n > 9999) {
            zkiwer(1, errmes);
            return false;
        }
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(n));
        header = TextView(digits, 4);
        if (!headerTaken(header, stelhd, NUMST, 0)) return true;
    }
}

}  // namespace

void yqwase(TextView FLFORM, int32_t unit, bool firstPass, bool postsimPass3, int32_t NUMST,
            const SetElementTables& sets, TextListView stlb, TextListView stelhd, TextListView stpostsim,
            const TextArray& stel, Status& errmes)
{
    const TextListView stnm = sets.stnm, stelst = sets.stelst;
    const VecView<int32_t> ssz = sets.ssz, elad = sets.elad;
    if (!firstPass && !postsimPass3)
        return fault::fail("YQWASE", "E-Expect FSTPAS or PostsimPass3 to be true here", errmes, fault::internal);
    zkto("\\n (Writing all sets with known elements.)", errmes);
    if (failed("YQWASE", errmes)) return;
    if (!sameText(FLFORM, "h")) return fault::fail("YQWASE", "E-Unexpected FLFORM", errmes, fault::internal);
    // Each call writes one group of sets, chosen by their stpostsim letter. If both flags are
    // true, firstPass decides.
    const TextView wanted = firstPass ? TextView("n") : TextView("y");
    for (int32_t s = 1; s <= NUMST; ++s) {
        // Unlike in yqwse, a set whose elements are not known is passed over here without an
        // error.
        if (!sameText(stelst(s), "k") || !sameText(stpostsim(s), wanted)) continue;
        FText<4> header;
        if (!allSetsHeader(s, stelhd, NUMST, header, errmes)) return peret("YQWASE");
        FText<12> name;
        name = stnm(s);
        // The parts add up to at most 4 + 12 + 1 + 53 = 70 characters.
        const std::string longName = "Set " + name.str() + " " + stlb(s).sub(1, 53).str();
        zkto1(" (Set '%t')", stnm(s), 0, errmes);
        if (!errmes.failed()) putcv(unit, header, stel, stel.count(), elad(s), ssz(s), 12, longName, errmes);
        if (failed("YQWASE", errmes)) return;
    }
}

void yqwrig(int32_t unit, TextView DATTP, int32_t NARG, ArrayView<float, 7> reals, ArrayView<int32_t, 7> integers,
            TextView NAME, const std::array<int32_t, 7>& argSets, const SetElementTables& sets, TextListView stel,
            bool echo, bool setStatements, TextRef SETDN, bool argumentList, TextView LABEL, Status& errmes)
{
    const TextListView stnm = sets.stnm, stelst = sets.stelst;
    const VecView<int32_t> ssz = sets.ssz, elad = sets.elad;
    const bool real = sameText(DATTP, "r");
    if (!real && !sameText(DATTP, "i")) return fault::fail("YQWRIG", "E-Unexpected DATTP", errmes, fault::internal);
    const int32_t MMNST = static_cast<int32_t>(ssz.size());
    // Limits the count to the seven entries of argSets, which the loops below index without a
    // further check.
    const int32_t args = std::max(0, std::min(NARG, 7));
    // Set numbers are checked before they index anything.
    for (int32_t k = 0; k < args; ++k) {
        const int32_t set = argSets[static_cast<std::size_t>(k)];
        if (set < 1 || set > MMNST) return fault::fail("YQWRIG", "E-SETNO problem", errmes, fault::internal);
    }
    if (setStatements) {
        // SETDN is indexed by set number, so it must have exactly one letter per set.
        if (SETDN.len() != MMNST) return fault::fail("YQWRIG", "E-MMNST2 problem", errmes, fault::internal);
        for (int32_t k = 0; k < args; ++k) {
            const int32_t set = argSets[static_cast<std::size_t>(k)];
            const char letter = SETDN.at(set);
            if (letter == 'w') continue;
            if (letter != 'n') return fault::fail("YQWRIG", "E-SETDN problem", errmes, fault::internal);
            yqwseg(unit, set, sets, stel, errmes);
            if (failed("YQWRIG", errmes)) return;
            // Marked only after the statement was written in full. The mark also stops a second
            // SET statement when the same set stands in two arguments.
            SETDN.at(set) = 'w';
        }
    }
    std::string line = (args == 0 ? "SCALAR " : "PARAMETER ") + trimmed(NAME).substr(0, 10);
    for (int32_t k = 0; k < args; ++k) {
        const int32_t set = argSets[static_cast<std::size_t>(k)];
        // Checked even when no SET statements were asked for, and before the line is written,
        // since the element names are needed for every value.
        if (!sameText(stelst(set), "k"))
            return fault::fail("YQWRIG", "E-The elements of one of the sets have not been specified", errmes, fault::internal);
        // Two arguments COM and IND give "( COM, IND)"; a scalar gets no parentheses.
        if (argumentList) line += (k == 0 ? "( " : " ") + trimmed(stnm(set)) + (k + 1 < args ? "," : ")");
    }
    line = (line + " " + trimmed(LABEL) + " /").substr(0, 200);
    writeToFile(unit, true, line, errmes);
    if (failed("YQWRIG", errmes)) return;
    // Dimensions beyond the arguments keep extent 1, so one seven-subscript loop serves scalars
    // and arrays alike.
    std::array<int32_t, 7> size{1, 1, 1, 1, 1, 1, 1}, at{1, 1, 1, 1, 1, 1, 1};
    for (int32_t k = 0; k < args; ++k) size[static_cast<std::size_t>(k)] = ssz(argSets[static_cast<std::size_t>(k)]);
    bool written = false;
    bool empty = false;
    // With an extent of zero there is no element to read, so the loop is skipped and only the
    // closing line follows.
    for (int32_t s : size) empty = empty || s <= 0;
    while (!empty) {
        const float value = real ? reals(at[0], at[1], at[2], at[3], at[4], at[5], at[6])
                                 : static_cast<float>(integers(at[0], at[1], at[2], at[3], at[4], at[5], at[6]));
        bool last = true;
        for (std::size_t d = 0; d < 7; ++d) last = last && at[d] == size[d];
        // Zeros are left out, but if nothing has been written by the last element, that one is
        // written whatever its value. An all-zero 2 by 3 array thus gives one entry, for element
        // (2,3).
        if (value != 0.0f || std::isnan(value) || (last && !written)) {
            std::string text;
            for (int32_t k = 0; k < args; ++k) {
                const int32_t set = argSets[static_cast<std::size_t>(k)];
                // Subscripts count from 1, hence the -1: subscript 1 is the set's entry at
                // elad(set). The quoted names are joined by points, as in "a"."b".
                text += (k == 0 ? "\"" : ".\"") + trimmed(stel(elad(set) + at[static_cast<std::size_t>(k)] - 1)) + "\"";
            }
            writeToFile(unit, false, text + (args == 0 ? " " : "  ") + exponentForm(value), errmes);
            if (failed("YQWRIG", errmes)) return;
            written = true;
        }
        // Advances the subscripts like an odometer, the first fastest: for extents 2 and 3, (1,1),
        // (2,1), (1,2) and so on. A subscript past its extent returns to 1 and carries; a carry
        // out of the seventh ends the loop.
        std::size_t d = 0;
        while (d < 7 && ++at[d] > size[d]) at[d++] = 1;
        if (d == 7) break;
    }
    writeToFile(unit, true, "/;", errmes);
    if (failed("YQWRIG", errmes)) return;
    if (!echo) return;
    // The echo comes after the statement is closed and reports the extents used, with 1 for the
    // unused dimensions.
    blocks7::echo("w", Dims7{size[0], size[1], size[2], size[3], size[4], size[5], size[6]}, args, " ", errmes);
    if (errmes.failed()) peret("YQWRIG");
}
