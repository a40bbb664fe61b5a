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

#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "harray/harray.h"
#include "model/executors/executors.h"
#include "model/executors/internal.h"
#include "model/stores/stores.h"
#include "tables/memory.h"
#include "tables/tablerecords.h"

namespace {

constexpr TextView kName = "YQRWCV";

// The set, subset, element and READ tables at the start of the BCV file.
void writeTables(const ModelDescription& model, const PassTables& pass, int32_t unit, int32_t NSSMP, Status& errmes)
{
    const Zvinc5Layout& sets = pass.layout.zvinc5;
    const auto ints = [&](TextView header, const Vec<int32_t>& values, int32_t n, TextView longName) {
        if (errmes.failed()) return;
        Vec<int32_t> one;
        if (n > values.size() || values.size() == 0) {
            one.allocate({std::max(n, 1)});
            for (int32_t i = 1; i <= std::min<int64_t>(n, values.size()); ++i) one(i) = values(i);
        }
        const Vec<int32_t>& v = one.allocated() ? one : values;
        putiv(unit, header, v, static_cast<int32_t>(v.size()), 1, n, 1, longName, errmes);
    };
    const auto texts = [&](TextView header, const TextArray& values, int32_t n, TextView longName) {
        if (!errmes.failed()) putcv(unit, header, values, values.count(), 1, n, values.len(), longName, errmes);
    };
    Vec<int32_t> version;
    version.allocate({1}, 2);
    ints("VRNO", version, 1, versionLongName(FileKind::BCV));
    ints("SZUB", sets.szub, sets.NUMST, "SZUB");
    ints("SSZ ", sets.ssz, sets.NUMST, "SSZ");
    ints("SIST", sets.stist, sets.NUMST, "STIST");
    texts("STNM", sets.stnm, sets.NUMST, "STNM");
    texts("STTP", sets.sttp, sets.NUMST, "STTP");
    ints("SSMP", pass.coefficients.zvinc6.ssmp, NSSMP, "SSMAP");
    ints("SSIO", sets.ssios, sets.NUMSS, "SSIOS");
    ints("SSMS", sets.ssmpst, sets.NUMSS + 1, "SSMPST");
    ints("SSLS", sets.ssltsn, sets.NUMSS, "SSLTSN");
    ints("SSBS", sets.ssbgsn, sets.NUMSS, "SSBGSN");
    if (errmes.failed()) return;
    const Zvinc3Record& elements = pass.layout.zvinc3;
    wrstel(unit, "4b", sets.MMNST, sets.NUMST, sets.ssz, TextView(sets.stelst.data(), sets.NUMST), elements.MMEL,
           elements.stel, false, false, sets.NUMST, TextView(model.zvinc5.stpostsim.data(), sets.NUMST), true,
           sets.elad, errmes);
    texts("RDTX", pass.marks.rdtxor, model.zvinc1.NUMRD, "RDTXOR");
    texts("RDLN", pass.marks.rdlnm, model.zvinc1.NUMRD, "RDLNM");
}

void readReadTables(const Zvinc1Description& model, PassMarks& marks, int32_t unit, Status& errmes)
{
    FText<70> longName;
    getcvc(unit, "RDTX", marks.rdtxor, model.MMNRD, 1, model.NUMRD, 1, longName, errmes);
    if (!errmes.failed()) getcvc(unit, "RDLN", marks.rdlnm, model.MMNRD, 1, model.NUMRD, 70, longName, errmes);
}

// Whether coefficient c has a record on the file of kind `CFHTP`.
bool onFile(const Zvinc1Description& model, int32_t c, char CFHTP, bool selectByNeeded)
{
    if (selectByNeeded && model.csnud(c)[0] != 'y') return false;
    if (CFHTP == 'u' && model.csow(c) != 0) return false;
    if (model.cspostsim(c)[0] == 'y') return false;
    return model.cstp(c)[0] == 'r' || model.cstp(c)[0] == 'i';
}

// The coefficient's own values when the store holds them as ssctri and ssritc would move
// them (empty otherwise): the file's array is then written from, or read into, them in
// place, without a copy of the coefficient in rcmem.
VecView<float> ownValues(const Zvinc1Description& model, const Zvinc5Layout& sets, int32_t c, const Dims7& extents, int32_t size)
{
    int64_t values = 1;
    for (int32_t e : extents) values *= e;
    if (values != size) return {};
    return stores::realCoefficientStorage(model, sets.MMNST, sets.ssz, c, size);
}

// What each coefficient's record is moved with: the tables, coefficient memory, the file
// and the way it is written.
struct CoefficientFile {
    const Zvinc1Description& model;
    const Zvinc5Layout& sets;
    Zvinc4Record& memory;
    bool write;
    int32_t unit;
    int32_t recordLimit;
    bool report;
    const YqincfRecord& fill;
};

void realCoefficient(const CoefficientFile& f, int32_t c, const Dims7& extents, int32_t size, Status& errmes)
{
    const VecView<float> own = ownValues(f.model, f.sets, c, extents, size);
    const bool inPlace = own.size() > 0;
    Zvinc4Record& m = f.memory;
    zvinc4::allrcm(m, "?", inPlace ? 1 : std::max(size, 1), f.fill, errmes);
    if (!errmes.failed()) zvinc4::allicm(m, "?", 1, f.fill, errmes);
    if (failed(kName, errmes)) return;
    float* const values = inPlace ? own.data() : m.rcmem.data();
    const FText<4> header(TextView(coefficientHeader(c)));
    if (f.write) {
        if (!inPlace) vask_c3::ssctri(f.model, f.sets, f.sets.MMNST, f.sets.ssz, c, m.DRCMEM, m.rcmem, m.DICMEM, m.icmem, errmes);
        if (!errmes.failed())
            put7r(f.unit, header, array7(values, extents), extents, {1, 1, 1, 1, 1, 1, 1}, extents, f.model.csnam(c),
                  f.recordLimit, f.report, errmes);
        failed(kName, errmes);
        return;
    }
    FText<70> longName;
    Vec<float> work;
    work.allocate({1});
    fgtr7c(f.unit, header, array7(values, extents), extents, {1, 1, 1, 1, 1, 1, 1}, extents, f.report, longName, 1,
           work, 1, errmes);
    if (!errmes.failed() && !inPlace)
        vask_c4::ssritc(f.model, f.sets, f.sets.MMNST, f.sets.ssz, c, m.DRCMEM, m.rcmem, m.DICMEM, m.icmem, errmes);
    failed(kName, errmes);
}

// An integer coefficient is a "2I" matrix of its two extents; more arguments would not fit.
void integerCoefficient(const CoefficientFile& f, int32_t c, const Dims7& extents, int32_t size, Status& errmes)
{
    if (f.model.csow(c) != 0) return fault::fail(kName, "E-Integers should be in memory", errmes, fault::internal);
    if (f.model.csnind(c) > 2)
        return fault::fail(kName, "E-Integer coefficient of more than 2 arguments", errmes, fault::internal);
    Zvinc4Record& m = f.memory;
    zvinc4::allicm(m, "?", std::max(size, 1), f.fill, errmes);
    if (!errmes.failed()) zvinc4::allrcm(m, "?", 1, f.fill, errmes);
    if (failed(kName, errmes)) return;
    const FText<4> header(TextView(coefficientHeader(c)));
    ArrayView<int32_t, 2> matrix(m.icmem.data(), {extents[0], extents[1]});
    if (f.write) {
        vask_c3::ssctri(f.model, f.sets, f.sets.MMNST, f.sets.ssz, c, m.DRCMEM, m.rcmem, m.DICMEM, m.icmem, errmes);
        if (!errmes.failed())
            putim(f.unit, header, matrix, extents[0], extents[1], extents[0], extents[1], " ", errmes);
        failed(kName, errmes);
        return;
    }
    FText<70> longName;
    getimc(f.unit, header, matrix, extents[0], extents[1], extents[0], extents[1], longName, errmes);
    if (!errmes.failed()) vask_c4::ssritc(f.model, f.sets, f.sets.MMNST, f.sets.ssz, c, m.DRCMEM, m.rcmem, m.DICMEM, m.icmem, errmes);
    failed(kName, errmes);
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
    if (failed(kName, errmes)) return;
    zksefo(false);
    int32_t opened = 0;
    opflpn(unit, fileName, "new", "unformatted", opened, errmes);
    zksefo(reportOpenings);
    if (failed(kName, errmes)) return;
    if (opened == 0) {
        return fault::fail(kName, "E-Unable to open UW file", errmes, fault::plain);
    }
    uwOpen = 1;
}

}  // namespace

bool coefficientExtents(const Zvinc1Description& model, const ModelLayout& layout, int32_t c, Dims7& extents,
                        int32_t& size, TextView routine, Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    extents = {1, 1, 1, 1, 1, 1, 1};
    const int32_t n = model.csnind(c);
    if (n < 0 || n > 7 || model.csstnp(c) < 1 || static_cast<int64_t>(model.csstnp(c)) + n - 1 > model.csstn.size()) {
        fault::fail(routine, "E-Unexpected CSNIND", errmes, fault::internal);
        return false;
    }
    int64_t product = 1;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t set = model.csstn(model.csstnp(c) + k);
        if (set < 1 || set > sets.NUMST || sets.ssz(set) < 0 || product * sets.ssz(set) > INT32_MAX) {
            fault::fail(routine, "E-Unexpected SSZ", errmes, fault::internal);
            return false;
        }
        extents[static_cast<std::size_t>(k)] = sets.ssz(set);
        product *= sets.ssz(set);
    }
    size = static_cast<int32_t>(product);
    return true;
}

std::string coefficientHeader(int32_t number)
{
    std::string digits = std::to_string(number);
    return std::string(digits.size() < 4 ? 4 - digits.size() : 0, ' ') + digits;
}

void yqrwcv(const ModelDescription& model, PassTables& pass, TextView, TextView ACT, TextView CFHTP, int32_t unit,
            TextView fileName, int32_t KSINT, int32_t intervalUnit, int32_t NSSMP, int32_t recordLimit, bool report,
            int32_t& uwOpen, bool selectByNeeded, VecView<int32_t> debug, const YqincfRecord& fill, Status& errmes,
            bool values)
{
    const Zvinc1Description& coefficients = model.zvinc1;
    const char kind = CFHTP.len() > 0 ? CFHTP[0] : ' ';
    if (!sameText(CFHTP, "u") && !sameText(CFHTP, "b")) return fault::fail(kName, "E-Unexpected CFHTP", errmes, fault::internal);
    const bool write = sameText(ACT, "w");
    if (!write && !sameText(ACT, "r")) return fault::fail(kName, "E-Unexpected ACT", errmes, fault::internal);
    if (report) {
        activityLine(write, kind, KSINT, errmes);
        if (failed(kName, errmes)) return;
    }
    if (write && kind == 'u') {
        openUpdateWorkFile(unit, fileName, uwOpen, errmes);
        if (errmes.failed()) return;
    }
    const bool baseFile = kind == 'b' && KSINT == 1;
    if (baseFile) {
        zkrew(unit, errmes);
        if (!errmes.failed()) {
            if (write) writeTables(model, pass, unit, NSSMP, errmes);
            else readReadTables(coefficients, pass.marks, unit, errmes);
        }
        if (failed(kName, errmes) || (write && !values)) return;
    }
    const int32_t file = kind == 'b' && KSINT > 1 ? intervalUnit : unit;
    if (!(write && baseFile)) {
        zkrew(file, errmes);
        if (failed(kName, errmes)) return;
    }
    const CoefficientFile onUnit{coefficients, pass.layout.zvinc5, pass.coefficients.zvinc4, write, file, recordLimit,
                                 report, fill};
    for (int32_t c = 1; c <= coefficients.NUMCS; ++c) {
        if (!onFile(coefficients, c, kind, selectByNeeded)) continue;
        Dims7 extents;
        int32_t size = 0;
        if (!coefficientExtents(coefficients, pass.layout, c, extents, size, kName, errmes)) return;
        if (coefficients.cstp(c)[0] == 'i') {
            integerCoefficient(onUnit, c, extents, size, errmes);
        } else if (coefficients.csow(c) != 0) {
            return fault::fail(kName, "E-DRCOW is too small", errmes, fault::plain);
        } else {
            realCoefficient(onUnit, c, extents, size, errmes);
        }
        if (errmes.failed()) return;
    }
    if (!write && kind == 'u') {
        const bool keep = debugOn(debug, debugopt::kKeepWorkFiles);
        clseq(file, keep ? TextView("keep") : TextView("delete"), errmes);
        if (failed(kName, errmes)) return;
        uwOpen = 0;
    }
}
