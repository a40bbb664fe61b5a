// Submatrices of simple form (`yqcsm2`): every entry is plus or minus one coefficient
// element or one constant, laid along the index pattern that the next description of the
// Auxiliary Statement file gives ("sf" kind record, then the description record). Each
// entry is placed like a row entry of a generated submatrix. `tbvccl` gives the
// column-major position of up to ten subscripts.
#include <array>
#include <vector>

#include "command/components.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "core/recordbytes.h"
#include "foundation/utilities.h"
#include "model/executors/executors.h"
#include "model/executors/lhsentry.h"
#include "model/executors/stmtrecords.h"

namespace {

constexpr int32_t kLoops = 8;
constexpr int32_t kArguments = 7;

// One description record, as read.
struct SimpleForm {
    int32_t unit = 0;  // the Statement file it was read from, named when a field is refused
    FText<1> sign;
    FText<2> form;
    int32_t L = 0;
    FText<20> constant;
    int32_t N1 = 0, N2 = 0, NALL = 0;
    std::array<int32_t, kLoops> indexSets{};
    FText<15> variable;
    int32_t VCNIND = 0, CSNIND = 0;
    std::array<int32_t, kArguments> varMap{}, varSets{}, coefMap{}, coefSets{};
};

// Reads `count` integers of a list of at most `room` into `out` (a longer list is refused by the caller).
void readList(RecordReader& reader, int32_t count, std::array<int32_t, kArguments>& out)
{
    for (int32_t k = 0; k < count && k < kArguments; ++k) out[static_cast<std::size_t>(k)] = reader.int32();
}

bool readDescription(int32_t unit, SimpleForm& d, Status& errmes)
{
    if (!readLeadingRecord(unit, RecordReadReport::Stop, "sf", "E-Expected SF", "YQCSM2", errmes)) return false;
    std::vector<unsigned char> record;
    if (!readStatementRecord(unit, RecordReadReport::Stop, "YQCSM2", record, errmes)) return false;
    RecordReader r(record);
    d.unit = unit;
    FText<4> tag;
    FText<20> secondText;
    r.chars(tag);
    r.chars(d.sign);
    r.chars(d.form);
    d.L = r.int32();
    r.chars(d.constant);
    r.chars(secondText);
    d.N1 = r.int32();
    d.N2 = r.int32();
    d.NALL = r.int32();
    if (int64_t{d.N1} + d.N2 != d.NALL) {  // wide: damaged counts must not overflow
        fault::fail("YQCSM2", "E-NALL problem", errmes, fault::internal);
        return false;
    }
    if (d.NALL > kLoops) {
        fault::fail("YQCSM2", "E-MMALL too small", errmes, fault::internal);
        return false;
    }
    for (int32_t k = 0; k < d.NALL; ++k) d.indexSets[static_cast<std::size_t>(k)] = r.int32();
    r.int32();  // the variable number
    r.chars(d.variable);
    d.VCNIND = r.int32();
    if (d.VCNIND > kArguments) {
        fault::fail("YQCSM2", "E-VCNIND/CSNIND problem", errmes, fault::internal);
        return false;
    }
    readList(r, d.VCNIND, d.varMap);
    readList(r, d.VCNIND, d.varSets);
    d.CSNIND = r.int32();
    if (d.CSNIND > kArguments) {
        fault::fail("YQCSM2", "E-VCNIND/CSNIND problem", errmes, fault::internal);
        return false;
    }
    readList(r, d.CSNIND, d.coefMap);
    readList(r, d.CSNIND, d.coefSets);
    return recordComplete(unit, r, "yq", "YQCSM2", errmes);
}

// Checks one argument map against the loop extents and the argument extents, so that no
// subscript leaves its argument: p in 1..8 with its loop no longer than the argument, or
// a fixed element -e within the argument.
bool mapFits(int32_t unit, int32_t count, const std::array<int32_t, kArguments>& map, const std::array<int32_t, 7>& extents,
             const std::array<int32_t, kLoops + 1>& loopExtent, TextView field, Status& errmes)
{
    for (int32_t k = 0; k < count; ++k) {
        const int32_t p = map[static_cast<std::size_t>(k)];
        const int32_t extent = extents[static_cast<std::size_t>(k)];
        const bool fits = p > 0 ? p <= kLoops && loopExtent[static_cast<std::size_t>(p)] <= extent
                                : p < 0 && p >= -extent;
        if (!fits) {
            refuseDamagedField(unit, "yq", field, p, "YQCSM2", errmes);
            return false;
        }
    }
    return true;
}

// The checks a damaged record could otherwise turn into a read outside the coefficient
// or a column outside the variable.
bool descriptionSound(const SimpleForm& d, VecView<int32_t> ssz, const Dims7& coefExtents, bool coefficientForm,
                      std::array<int32_t, kLoops + 1>& loopExtent, std::array<int32_t, kArguments>& varExtent,
                      Status& errmes)
{
    const int32_t NUMST = static_cast<int32_t>(ssz.size());
    if (!fieldInRange(d.unit, d.N1, 0, 4, "yq", "row-index count", "YQCSM2", errmes)) return false;
    if (!fieldInRange(d.unit, d.N2, 0, 4, "yq", "inner-index count", "YQCSM2", errmes)) return false;
    if (!fieldInRange(d.unit, d.VCNIND, 0, kArguments, "yq", "VCNIND", "YQCSM2", errmes)) return false;
    if (!fieldInRange(d.unit, d.CSNIND, 0, kArguments, "yq", "CSNIND", "YQCSM2", errmes)) return false;
    if (!coefficientForm && !fieldInRange(d.unit, d.L, 1, 20, "yq", "text length", "YQCSM2", errmes)) return false;
    loopExtent.fill(1);
    for (int32_t k = 1; k <= d.NALL; ++k) {
        const int32_t set = d.indexSets[static_cast<std::size_t>(k - 1)];
        if (!fieldInRange(d.unit, set, 1, NUMST, "yq", "index set", "YQCSM2", errmes)) return false;
        loopExtent[static_cast<std::size_t>(k <= d.N1 ? k : 4 + k - d.N1)] = ssz(set);
    }
    std::array<int32_t, 7> extents{};
    for (int32_t k = 0; k < d.VCNIND; ++k) {
        const int32_t set = d.varSets[static_cast<std::size_t>(k)];
        if (!fieldInRange(d.unit, set, 1, NUMST, "yq", "variable argument set", "YQCSM2", errmes)) return false;
        varExtent[static_cast<std::size_t>(k)] = extents[static_cast<std::size_t>(k)] = ssz(set);
    }
    if (!mapFits(d.unit, d.VCNIND, d.varMap, extents, loopExtent, "variable argument map", errmes)) return false;
    if (!coefficientForm) return true;
    return mapFits(d.unit, d.CSNIND, d.coefMap, coefExtents, loopExtent, "coefficient argument map", errmes);
}

// The place, counted from 0 with the first subscript fastest, of the element that `count`
// subscripts pick from an array of the given extents, each subscript a loop index (map > 0)
// or fixed (minus the map): the coefficient's element, or the variable's component less one
// (the component numbering of the Command file's argument lists). It moves with each loop
// index by a step fixed for the description, so an entry's place is a sum of eight products
// rather than a walk through its subscripts. The description is sound: every place lies
// within the array.
struct LoopSteps {
    int64_t base = 0;
    std::array<int64_t, kLoops + 1> step{};

    LoopSteps(int32_t count, const std::array<int32_t, kArguments>& map, const std::array<int32_t, 7>& extents)
    {
        int64_t stride = 1;
        for (int32_t k = 0; k < count; ++k) {
            const int32_t m = map[static_cast<std::size_t>(k)];
            if (m > 0) {
                step[static_cast<std::size_t>(m)] += stride;
                base -= stride;
            } else {
                base += (-m - 1) * stride;
            }
            stride *= extents[static_cast<std::size_t>(k)];
        }
    }
    int64_t at(const std::array<int32_t, kLoops + 1>& index) const
    {
        int64_t place = base;
        for (std::size_t l = 1; l <= kLoops; ++l) place += index[l] * step[l];
        return place;
    }
};

// Variables of up to this many arguments have their columns computed directly (by the
// steps); those of more, through tbvccl.
constexpr int32_t kDirectArguments = 4;

int32_t subscript(int32_t map, const std::array<int32_t, kLoops + 1>& index) { return map > 0 ? index[static_cast<std::size_t>(map)] : -map; }

}  // namespace

void tbvccl(int32_t N, const std::array<int32_t, 10>& I, const std::array<int32_t, 10>& E, int32_t& position,
            Status& errmes)
{
    if (N < 0 || N > 10) {
        return fault::fail("TBVCCL", "E-Unexpected N", errmes, fault::internal);
    }
    // The component numbering of the Command file's argument lists, the first subscript fastest.
    position = zkparg("f", 10, N, vecView(const_cast<int32_t*>(E.data()), 10), vecView(const_cast<int32_t*>(I.data()), 10),
                      errmes);
    if (errmes.failed()) peret("TBVCCL");
}

void yqcsm2(int32_t unit, VecView<int32_t> ssz, bool place, int32_t LOGDET, bool timing,
            const TermCoefficient& coefficient, const LhsSide& side, int32_t& TOTNZ, int32_t& ewkCount,
            Status& errmes)
{
    const bool timed = LOGDET != 0 && timing;
    float started = 0.0f;
    if (timed) {
        zkcpu(started, errmes);
        if (failed("YQCSM2", errmes)) return;
    }
    static SimpleForm d;
    d = SimpleForm();
    if (!readDescription(unit, d, errmes)) return;
    const bool coefficientForm = sameText(d.form, "cf");
    std::array<int32_t, kLoops + 1> extent{};
    std::array<int32_t, kArguments> varExtent{};
    if (!descriptionSound(d, ssz, coefficient.extents, coefficientForm, extent, varExtent, errmes)) return;
    if (!place) return;
    if (LOGDET != 0) {
        zkto1("    Submatrix for variable '%t'", d.variable, 0, errmes);
        if (failed("YQCSM2", errmes)) return;
    }
    const char sign = d.sign[0];
    const bool signKnown = sign == '+' || sign == '-';
    float constant = 0.0f;
    if (!coefficientForm) {
        bool good = false;
        zkchtr(d.constant.view().sub(1, d.L), good, constant, errmes);
        if (failed("YQCSM2", errmes)) return;
        if (!good) return fault::fail("YQCSM2", "E-Conversion to real failed", errmes, fault::internal);
        if (!signKnown) return fault::fail("YQCSM2", "E-Unexpected SIGN", errmes, fault::internal);
        if (sign == '-') constant = -constant;
    }
    const LoopSteps element(coefficientForm ? d.CSNIND : 0, d.coefMap, coefficient.extents);
    const LoopSteps component(d.VCNIND, d.varMap, varExtent);
    std::array<int32_t, kLoops + 1> index{};
    const int32_t T0 = TOTNZ;
    int32_t shocks = 0;
    int32_t r = 0;
    for (index[1] = 1; index[1] <= extent[1]; ++index[1])
    for (index[2] = 1; index[2] <= extent[2]; ++index[2])
    for (index[3] = 1; index[3] <= extent[3]; ++index[3])
    for (index[4] = 1; index[4] <= extent[4]; ++index[4]) {
        ++r;
        const int32_t R = side.rowbf + r;
        for (index[5] = 1; index[5] <= extent[5]; ++index[5])
        for (index[6] = 1; index[6] <= extent[6]; ++index[6])
        for (index[7] = 1; index[7] <= extent[7]; ++index[7])
        for (index[8] = 1; index[8] <= extent[8]; ++index[8]) {
            float v = constant;
            if (coefficientForm) {
                v = coefficient.values(static_cast<int32_t>(element.at(index)) + 1);
                if (!signKnown) return fault::fail("YQCSM2", "E-Unexpected SIGN", errmes, fault::internal);
                if (sign == '-') v = -v;
            }
            if (v == 0.0f && !side.keepZeros) continue;
            int32_t position = 0;
            if (d.VCNIND <= kDirectArguments) {
                position = static_cast<int32_t>(component.at(index)) + 1;
            } else {
                std::array<int32_t, 10> at{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
                std::array<int32_t, 10> ext{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
                for (int32_t k = 0; k < d.VCNIND; ++k) {
                    at[static_cast<std::size_t>(k)] = subscript(d.varMap[static_cast<std::size_t>(k)], index);
                    ext[static_cast<std::size_t>(k)] = varExtent[static_cast<std::size_t>(k)];
                }
                tbvccl(d.VCNIND, at, ext, position, errmes);
                if (failed("YQCSM2", errmes)) return;
            }
            const int32_t c = side.colbf + position;
            int32_t column = 0;
            if (storeOnly(side, v, c, column) && intoStore(side, v, R, column, TOTNZ)) continue;
            int32_t failedUnit = 0;
            int32_t T = TOTNZ;
            const int iostat = placeLhsEntry(side, v, R, c, true, T, shocks, ewkCount, failedUnit);
            if (iostat != 0) {
                zkwerr(failedUnit, iostat, errmes);
                return peretm("YQCSM2", errmes);
            }
            TOTNZ = T;
        }
    }
    if (LOGDET == 0) return;
    if (!side.split) tbecnz(TOTNZ - T0, errmes);
    else yqenz2(TOTNZ - T0, shocks, errmes);
    if (failed("YQCSM2", errmes)) return;
    if (!timed) return;
    float ended = 0.0f;
    zkcpu(ended, errmes);
    if (failed("YQCSM2", errmes)) return;
    zktog("t", 0, " [CPU time is %r seconds.]", "\\x", "\\x", " ", " ", " ", 0, 0, ended - started, 0.0f, errmes);
    if (errmes.failed()) peret("YQCSM2");
}
