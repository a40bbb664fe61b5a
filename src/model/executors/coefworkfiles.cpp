// The coefficient work files (yqrwcv): the values of all coefficients in the store written
// to or read back from the Base Coefficient Values file (subinterval 1, after the set,
// subset, element and READ tables), the Interval Work file (later subintervals) or the
// Update Work file (memory sharing: parked around each solve, deleted once read back).
// A coefficient stands under its number right-justified in four characters ("   7"): a
// real one as an "RL" array of its argument sets' sizes, an integer one as a "2I" matrix.
// A real coefficient the store holds whole is written from, and read back into, its own
// values. Reads the model tables and the store; writes coefficient memory and, on reading,
// the store and the READ tables rdtxor and rdlnm.
#include <algorithm>
#include <string>

#include "command/openfile.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "foundation/runflags.h"
#include "harray/harray.h"
#include "model/executors/executors.h"
#include "model/executors/internal.h"
#include "model/stores/stores.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

constexpr TextView kName = "YQRWCV";

void internalFault(TextView status, Status& errmes) { ::internalFault(status, kName, errmes); }

bool passOn(Status& errmes)
{
    if (!errmes.failed()) return false;
    peret(kName);
    return true;
}

// The set, subset, element and READ tables at the start of the BCV file.
void writeTables(int32_t unit, int32_t NSSMP, Status& errmes)
{
    using namespace zvinc5;
    const auto ints = [&](TextView header, Vec<int32_t>& values, int32_t n, TextView longName) {
        if (errmes.failed()) return;
        Vec<int32_t> one;
        if (n > values.size() || values.size() == 0) {
            one.allocate({std::max(n, 1)});
            for (int32_t i = 1; i <= std::min<int64_t>(n, values.size()); ++i) one(i) = values(i);
        }
        Vec<int32_t>& v = one.allocated() ? one : values;
        putiv(unit, header, v, static_cast<int32_t>(v.size()), 1, n, 1, longName, errmes);
    };
    const auto texts = [&](TextView header, TextArray& values, int32_t n, TextView longName) {
        if (!errmes.failed()) putcv(unit, header, values, values.count(), 1, n, values.len(), longName, errmes);
    };
    Vec<int32_t> version;
    version.allocate({1}, 2);
    ints("VRNO", version, 1, "BCV version number");
    ints("SZUB", szub, NUMST, "SZUB");
    ints("SSZ ", ssz, NUMST, "SSZ");
    ints("SIST", stist, NUMST, "STIST");
    texts("STNM", stnm, NUMST, "STNM");
    texts("STTP", sttp, NUMST, "STTP");
    ints("SSMP", zvinc6::ssmp, NSSMP, "SSMAP");
    ints("SSIO", ssios, NUMSS, "SSIOS");
    ints("SSMS", ssmpst, NUMSS + 1, "SSMPST");
    ints("SSLS", ssltsn, NUMSS, "SSLTSN");
    ints("SSBS", ssbgsn, NUMSS, "SSBGSN");
    if (errmes.failed()) return;
    wrstel(unit, "4b", MMNST, NUMST, ssz, TextView(stelst.data(), NUMST), zvinc3::MMEL, zvinc3::stel, false, false,
           NUMST, TextView(stpostsim.data(), NUMST), true, elad, errmes);
    texts("RDTX", zvinc1::rdtxor, zvinc1::NUMRD, "RDTXOR");
    texts("RDLN", zvinc1::rdlnm, zvinc1::NUMRD, "RDLNM");
}

void readReadTables(int32_t unit, Status& errmes)
{
    FText<70> longName;
    getcvc(unit, "RDTX", zvinc1::rdtxor, zvinc1::MMNRD, 1, zvinc1::NUMRD, 1, longName, errmes);
    if (!errmes.failed()) getcvc(unit, "RDLN", zvinc1::rdlnm, zvinc1::MMNRD, 1, zvinc1::NUMRD, 70, longName, errmes);
}

// Whether coefficient c has a record on the file of kind `CFHTP`.
bool onFile(int32_t c, char CFHTP, bool selectByNeeded)
{
    using namespace zvinc1;
    if (selectByNeeded && csnud(c)[0] != 'y') return false;
    if (CFHTP == 'u' && csow(c) != 0) return false;
    if (cspostsim(c)[0] == 'y') return false;
    return cstp(c)[0] == 'r' || cstp(c)[0] == 'i';
}

// The coefficient's own values when the store holds them as ssctri and ssritc would move
// them (empty otherwise): the file's array is then written from, or read into, them in
// place, without a copy of the coefficient in rcmem.
VecView<float> ownValues(int32_t c, const Dims7& extents, int32_t size)
{
    int64_t values = 1;
    for (int32_t e : extents) values *= e;
    if (values != size) return {};
    return stores::realCoefficientStorage(modelTables.description.zvinc1, zvinc5::MMNST, zvinc5::ssz, c, size);
}

void realCoefficient(int32_t c, bool write, int32_t unit, const Dims7& extents, int32_t size, int32_t recordLimit,
                     bool report, const YqincfRecord& fill, Status& errmes)
{
    const VecView<float> own = ownValues(c, extents, size);
    const bool inPlace = own.size() > 0;
    zvinc4::allrcm("?", inPlace ? 1 : std::max(size, 1), fill, errmes);
    if (!errmes.failed()) zvinc4::allicm("?", 1, fill, errmes);
    if (passOn(errmes)) return;
    float* const values = inPlace ? own.data() : zvinc4::rcmem.data();
    const FText<4> header(TextView(coefficientHeader(c)));
    if (write) {
        if (!inPlace)
            vask_c3::ssctri(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, zvinc5::MMNST, zvinc5::ssz, c, zvinc4::DRCMEM, zvinc4::rcmem, zvinc4::DICMEM,
                            zvinc4::icmem, errmes);
        if (!errmes.failed())
            put7r(unit, header, array7(values, extents), extents, {1, 1, 1, 1, 1, 1, 1}, extents, zvinc1::csnam(c),
                  recordLimit, report, errmes);
        passOn(errmes);
        return;
    }
    FText<70> longName;
    Vec<float> work;
    work.allocate({1});
    fgtr7c(unit, header, array7(values, extents), extents, {1, 1, 1, 1, 1, 1, 1}, extents, report, longName, 1, work, 1,
           errmes);
    if (!errmes.failed() && !inPlace)
        vask_c4::ssritc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, zvinc5::MMNST, zvinc5::ssz, c, zvinc4::DRCMEM, zvinc4::rcmem, zvinc4::DICMEM, zvinc4::icmem,
                        errmes);
    passOn(errmes);
}

// An integer coefficient is a "2I" matrix of its two extents; more arguments would not fit.
void integerCoefficient(int32_t c, bool write, int32_t unit, const Dims7& extents, int32_t size,
                        const YqincfRecord& fill, Status& errmes)
{
    if (zvinc1::csow(c) != 0) return internalFault("E-Integers should be in memory", errmes);
    if (zvinc1::csnind(c) > 2) return internalFault("E-Integer coefficient of more than 2 arguments", errmes);
    zvinc4::allicm("?", std::max(size, 1), fill, errmes);
    if (!errmes.failed()) zvinc4::allrcm("?", 1, fill, errmes);
    if (passOn(errmes)) return;
    const FText<4> header(TextView(coefficientHeader(c)));
    ArrayView<int32_t, 2> matrix(zvinc4::icmem.data(), {extents[0], extents[1]});
    if (write) {
        vask_c3::ssctri(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, zvinc5::MMNST, zvinc5::ssz, c, zvinc4::DRCMEM, zvinc4::rcmem, zvinc4::DICMEM, zvinc4::icmem,
                        errmes);
        if (!errmes.failed()) putim(unit, header, matrix, extents[0], extents[1], extents[0], extents[1], " ", errmes);
        passOn(errmes);
        return;
    }
    FText<70> longName;
    getimc(unit, header, matrix, extents[0], extents[1], extents[0], extents[1], longName, errmes);
    if (!errmes.failed())
        vask_c4::ssritc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, zvinc5::MMNST, zvinc5::ssz, c, zvinc4::DRCMEM, zvinc4::rcmem, zvinc4::DICMEM, zvinc4::icmem,
                        errmes);
    passOn(errmes);
}

void activityLine(bool write, char CFHTP, int32_t KSINT, Status& errmes)
{
    const std::string verb = write ? "Writing" : "Reading";
    const std::string file = CFHTP == 'u' ? "Update Work" : KSINT == 1 ? "Base Coefficient Values" : "Interval Work";
    zkto(TextView("\\n (" + verb + " the " + file + " file.)"), errmes);
}

void openUpdateWorkFile(int32_t unit, TextView fileName, int32_t& uwOpen, Status& errmes)
{
    bool reportOpenings = false;
    zkefo(reportOpenings, errmes);
    if (passOn(errmes)) return;
    zksefo(false);
    int32_t opened = 0;
    opflpn(unit, fileName, "new", "unformatted", opened, errmes);
    zksefo(reportOpenings);
    if (passOn(errmes)) return;
    if (opened == 0) {
        errmes = "E-Unable to open UW file";
        return peretm(kName, errmes);
    }
    uwOpen = 1;
}

}  // namespace

bool coefficientExtents(int32_t c, Dims7& extents, int32_t& size, TextView routine, Status& errmes)
{
    using namespace zvinc1;
    extents = {1, 1, 1, 1, 1, 1, 1};
    const int32_t n = csnind(c);
    if (n < 0 || n > 7 || csstnp(c) < 1 || static_cast<int64_t>(csstnp(c)) + n - 1 > csstn.size()) {
        ::internalFault("E-Unexpected CSNIND", routine, errmes);
        return false;
    }
    int64_t product = 1;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t set = csstn(csstnp(c) + k);
        if (set < 1 || set > zvinc5::NUMST || zvinc5::ssz(set) < 0 || product * zvinc5::ssz(set) > INT32_MAX) {
            ::internalFault("E-Unexpected SSZ", routine, errmes);
            return false;
        }
        extents[static_cast<std::size_t>(k)] = zvinc5::ssz(set);
        product *= zvinc5::ssz(set);
    }
    size = static_cast<int32_t>(product);
    return true;
}

std::string coefficientHeader(int32_t number)
{
    std::string digits = std::to_string(number);
    return std::string(digits.size() < 4 ? 4 - digits.size() : 0, ' ') + digits;
}

void yqrwcv(TextView, TextView ACT, TextView CFHTP, int32_t unit, TextView fileName, int32_t KSINT, int32_t intervalUnit,
            int32_t NSSMP, int32_t recordLimit, bool report, int32_t& uwOpen, bool selectByNeeded,
            VecView<int32_t> debug, const YqincfRecord& fill, Status& errmes, bool values)
{
    const char kind = CFHTP.len() > 0 ? CFHTP[0] : ' ';
    if (!sameText(CFHTP, "u") && !sameText(CFHTP, "b")) return internalFault("E-Unexpected CFHTP", errmes);
    const bool write = sameText(ACT, "w");
    if (!write && !sameText(ACT, "r")) return internalFault("E-Unexpected ACT", errmes);
    if (report) {
        activityLine(write, kind, KSINT, errmes);
        if (passOn(errmes)) return;
    }
    if (write && kind == 'u') {
        openUpdateWorkFile(unit, fileName, uwOpen, errmes);
        if (errmes.failed()) return;
    }
    const bool baseFile = kind == 'b' && KSINT == 1;
    if (baseFile) {
        zkrew(unit, errmes);
        if (!errmes.failed()) {
            if (write) writeTables(unit, NSSMP, errmes);
            else readReadTables(unit, errmes);
        }
        if (passOn(errmes) || (write && !values)) return;
    }
    const int32_t file = kind == 'b' && KSINT > 1 ? intervalUnit : unit;
    if (!(write && baseFile)) {
        zkrew(file, errmes);
        if (passOn(errmes)) return;
    }
    for (int32_t c = 1; c <= zvinc1::NUMCS; ++c) {
        if (!onFile(c, kind, selectByNeeded)) continue;
        Dims7 extents;
        int32_t size = 0;
        if (!coefficientExtents(c, extents, size, kName, errmes)) return;
        if (zvinc1::cstp(c)[0] == 'i') {
            integerCoefficient(c, write, file, extents, size, fill, errmes);
        } else if (zvinc1::csow(c) != 0) {
            errmes = "E-DRCOW is too small";
            return peretm(kName, errmes);
        } else {
            realCoefficient(c, write, file, extents, size, recordLimit, report, fill, errmes);
        }
        if (errmes.failed()) return;
    }
    if (!write && kind == 'u') {
        const bool keep = debug.size() >= 124 && debug(124) != 0;
        clseq(file, keep ? TextView("keep") : TextView("delete"), errmes);
        if (passOn(errmes)) return;
        uwOpen = 0;
    }
}
