// The AVC file (yqwavc): for every coefficient, the average of its values before the
// simulation (SLC file) and after it (UDC file), element by element, written under the
// coefficient's number in four digits ("0027") with the set and element labels of its
// arguments; integer coefficients are copied from the SLC file. Post-simulation
// coefficients and those with a nonzero csow are passed over.
// Reads the coefficient tables handed to it (NUMCS, csnam, csnind, csstn, csow, cstp,
// cspostsim), the set tables of the layout (ssz, stnm, stelst, elad) and its element names
// (stel).
#include <cstdio>
#include <string>

#include "foundation/arith.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "results/results.h"
#include "tables/tablerecords.h"

namespace {

constexpr TextView kName = "YQWAVC";

// The shape and labels of coefficient i, whose argument sets start after csstn(p).
struct CoefficientShape {
    Dims7 N{1, 1, 1, 1, 1, 1, 1};
    int32_t n = 0;
    int64_t size = 1;
    TextArray setNames{12, 7};
    TextArray letters{1, 7};
    Vec<int32_t> fixed, addresses;
    FText<4> header;
    FText<70> longName;

    CoefficientShape(const Zvinc1Description& coefficients, const Zvinc5Layout& sets, int32_t i, int64_t p)
    {
        fixed.allocate({7});
        addresses.allocate({7});
        n = coefficients.csnind(i);
        for (int32_t k = 1; k <= n; ++k) {
            const int32_t s = coefficients.csstn(static_cast<int32_t>(p + k));
            N[static_cast<std::size_t>(k - 1)] = sets.ssz(s);
            setNames(k) = sets.stnm(s);
            letters(k) = sets.stelst(s);
            addresses(k) = sets.elad(s);
        }
        for (int32_t e : N) size *= e;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04d", i);
        header = std::string(digits);
        FText<12> name(coefficients.csnam(i));
        longName = name.str() + "  (Average values)";
    }
};

// The SLC and UDC files on their two units.
struct Inputs {
    int32_t slc = 0, udc = 0;
};

void realAverages(const Zvinc1Description& coefficients, const Zvinc3Record& elements, const CoefficientShape& c,
                  const Inputs& in, int32_t avcUnit, int32_t limit, int32_t i, Status& errmes)
{
    Vec<float> rtemp;
    if (rtemp.allocate({2 * std::max<int64_t>(c.size, 1)}) != 0) return zkaerr(1, errmes), peret(kName);
    const auto half = static_cast<int32_t>(std::max<int64_t>(c.size, 1));
    FText<70> longName;
    for (int32_t part = 0; part < 2; ++part) {
        Dims7 found{};
        gtrvad(part == 0 ? in.slc : in.udc, c.header, rtemp, 2 * half, "DTEMP declared locally in YQWAVC",
               1 + part * half, found, 7, longName, false, errmes);
        if (failed(kName, errmes)) return;
        if (found != c.N) return fault::fail(kName, "E-RDSZ() and N() differ", errmes, fault::internal);
    }
    for (int64_t j = 1; j <= c.size; ++j) {
        // Summed and halved in double precision, rounded once: 3e38 and 3e38 average to 3e38.
        rtemp(j) = static_cast<float>((static_cast<double>(rtemp(j)) + static_cast<double>(rtemp(j + half))) * 0.5);
    }
    ArrayView<float, 7> array(rtemp.data(), {c.N[0], c.N[1], c.N[2], c.N[3], c.N[4], c.N[5], c.N[6]});
    put7re(avcUnit, c.header, array, c.N, {1, 1, 1, 1, 1, 1, 1}, c.N, true, true, c.n, coefficients.csnam(i), true, 7,
           c.setNames, c.letters, c.fixed, c.addresses, elements.MMEL, elements.stel, c.longName, limit, false, errmes);
    failed(kName, errmes);
}

void integerCopy(const CoefficientShape& c, const Inputs& in, int32_t avcUnit, Status& errmes)
{
    Vec<int32_t> itemp;
    const int32_t rows = c.N[0], cols = c.N[1];
    if (itemp.allocate({std::max<int64_t>(int64_t{rows} * cols, 1)}) != 0) return zkaerr(1, errmes), peret(kName);
    ArrayView<int32_t, 2> matrix(itemp.data(), {rows, cols});
    FText<70> longName;
    getisc(in.slc, c.header, matrix, rows, cols, 1, 1, rows, cols, longName, errmes);
    if (!errmes.failed()) putim(avcUnit, c.header, matrix, rows, cols, rows, cols, c.longName, errmes);
    failed(kName, errmes);
}

// Opens an input file; "E-Unable to reopen ... file" when it cannot be opened.
bool openInput(int32_t unit, TextView name, TextView failure, Status& errmes)
{
    int32_t ok = 0;
    opflpn(unit, name, "old", "unformatted", ok, errmes);
    if (failed(kName, errmes)) return false;
    if (ok == 0) fault::fail(kName, failure, errmes, fault::plain);
    return ok != 0;
}

void averages(const Zvinc1Description& coefficients, const ModelLayout& layout, const Inputs& in, int32_t avcUnit,
              int32_t limit, bool& arithmetic, Status& errmes)
{
    int64_t p = 0;
    for (int32_t i = 1; i <= coefficients.NUMCS; ++i) {
        const int64_t start = p;
        p += coefficients.csnind(i);
        if (coefficients.csow(i) != 0 || coefficients.cspostsim(i)[0] == 'y') continue;
        const CoefficientShape c(coefficients, layout.zvinc5, i, start);
        const char type = coefficients.cstp(i)[0];
        if (type == 'r') realAverages(coefficients, layout.zvinc3, c, in, avcUnit, limit, i, errmes);
        else if (type == 'i') integerCopy(c, in, avcUnit, errmes);
        else return fault::fail(kName, FText<70>(std::string("E-Unexpected CSTP: ") + type), errmes, fault::internal);
        if (errmes.failed()) return;
        bool reported = false;
        Status check;
        const std::string where =
            " while forming averages of Coefficient \"" + coefficients.csnam(i).trimmedStr() + "\"";
        zkapw2(where, " ", false, reported, check);
        if (check.failed()) {
            errmes = check;
            return peret(kName);
        }
        arithmetic = arithmetic || reported;
    }
}

}  // namespace

void yqwavc(const Zvinc1Description& coefficients, const ModelLayout& layout, TextView udcName, int32_t avcUnit,
            TextView slcName, Status& errmes)
{
    FText<5> echo;
    zkeha(echo, errmes);
    if (!errmes.failed()) zkseha("off", errmes);
    if (!errmes.failed()) zkaprw("before calling subroutine YQWAVC", " ", errmes);
    if (failed(kName, errmes)) return;
    bool arithmetic = false;
    int32_t limit = 0;
    Inputs in;
    FText<6> slcDescription("TMPUN1"), udcDescription("TMPUN2");
    zkbnf1("mmrlr", limit, errmes);
    if (!errmes.failed()) zkuni2("new", in.slc, slcDescription, errmes);
    if (!errmes.failed()) zkuni2("new", in.udc, udcDescription, errmes);
    if (!errmes.failed()) zkto1("\\n (Writing Average values of all %t.)\\n", "Coefficients to AVC file", 0, errmes);
    if (failed(kName, errmes)) return;
    if (!openInput(in.slc, slcName, "E-Unable to reopen SLC file", errmes) ||
        !openInput(in.udc, udcName, "E-Unable to reopen UDC file", errmes))
        return;
    averages(coefficients, layout, in, avcUnit, limit, arithmetic, errmes);
    if (errmes.failed()) return;
    zkfnrp("AVC file", avcUnit, errmes);
    if (!errmes.failed()) keepComplete(avcUnit, clnwhf, errmes);
    if (!errmes.failed()) clseq(in.slc, "keep", errmes);
    if (!errmes.failed()) clseq(in.udc, "keep", errmes);
    if (!errmes.failed()) zkuni2("end", in.slc, slcDescription, errmes);
    if (!errmes.failed()) zkuni2("end", in.udc, udcDescription, errmes);
    if (!errmes.failed()) zkseha(echo, errmes);
    if (failed(kName, errmes)) return;
    if (arithmetic) return fault::fail(kName, "E-Arithmetic problem encountered during routine YQWAVC", errmes, fault::plain);
    zkaprw("while updating coefficients in subroutine YQWAVC", " ", errmes);
    failed(kName, errmes);
}
