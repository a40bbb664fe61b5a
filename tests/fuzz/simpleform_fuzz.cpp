// Fuzz target of the simple-form submatrix records: any bytes as the Auxiliary Statement
// file at a submatrix description ("sf" kind record, then the description record) must end
// in a clear refusal or in entries placed, never a crash, a hang, a read outside the
// coefficient or a column outside the variable's. The first byte chooses keep-zeros, the
// split of exogenous columns and the EWK file; up to four descriptions are read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/ftext.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "phases/foundationslots.h"
#include "model/executors/executors.h"
#include "command/runfiles.h"
#include "scratch_file.h"

namespace {

constexpr int kUnit = 61, kE2k = 62, kEwk = 63;
constexpr int32_t kColumns = 16500, kRows = 300, kCapacity = 2000;

// The E2K and EWK files: one scratch name each, beside the input's.
const std::string& workFile(int unit)
{
    static const std::string e2k = scratchFile("simpleform_fuzz") + ".e2k";
    static const std::string ewk = scratchFile("simpleform_fuzz") + ".ewk";
    return unit == kE2k ? e2k : ewk;
}

bool openUnits(const uint8_t* data, std::size_t size)
{
    unitio::closeAll();
    std::FILE* f = std::fopen(scratchFile("simpleform_fuzz").c_str(), "wb");
    if (!f) return false;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    unitio::OpenOptions in;
    in.form = unitio::Form::Unformatted;
    in.readOnly = true;
    if (unitio::open(kUnit, scratchFile("simpleform_fuzz"), in) != unitio::kOk) return false;
    unitio::OpenOptions out;
    out.form = unitio::Form::Unformatted;
    out.disposition = unitio::Disposition::New;
    return unitio::open(kE2k, workFile(kE2k), out) == unitio::kOk && unitio::open(kEwk, workFile(kEwk), out) == unitio::kOk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fillFoundationSlots();
    static std::FILE* quiet = std::fopen("/dev/null", "w");
    unitio::setTerminalOutput(quiet);
    if (size == 0) return 0;
    zkrun.reset();
    zkruni.reset();
    const uint8_t flags = data[0];
    if (!openUnits(data + 1, size - 1)) return 0;
    static std::vector<int32_t> sizes{2, 3, 0, 1, 4};
    static std::vector<float> coefficient(64, 1.5f), eqcoef(kCapacity), xshock(kColumns, 1.0f);
    static std::vector<int32_t> eqrow(kCapacity), eqcol(kCapacity), lhsmap(kColumns, 1);
    static std::vector<float> cumcol(kRows * 2), mstsol(kRows * 2 * 3);
    static TextArray shenv = [] {
        TextArray letters(1, kColumns * 2);
        for (int32_t c = 1; c <= kColumns * 2; ++c) letters(c) = c % 3 == 0 ? "s" : (c % 3 == 1 ? "n" : "x");
        return letters;
    }();
    int32_t TOTNZ = 0, ewkCount = 0;
    E2wkRecord e2wk;
    e2wk.unit = kE2k;
    for (int n = 0; n < 4; ++n) {
        Status s;
        const LhsSide side{.rowbf = 10,
                           .colbf = 100,
                           .keepZeros = (flags & 1) != 0,
                           .capacity = kCapacity,
                           .eqcoef = vecView(eqcoef.data(), kCapacity),
                           .eqrow = vecView(eqrow.data(), kCapacity),
                           .eqcol = vecView(eqcol.data(), kCapacity),
                           .split = (flags & 2) != 0,
                           .columns = kColumns,
                           .xshock = vecView(xshock.data(), kColumns),
                           .xshoc2 = vecView(xshock.data(), kColumns),
                           .xshoc3 = vecView(xshock.data(), kColumns),
                           .lhsmap = vecView(lhsmap.data(), kColumns),
                           .shenv = shenv,
                           .cumcol = ArrayView<float, 2>(cumcol.data(), {1, 0}, {kRows, 2}),
                           .mstsol = ArrayView<float, 3>(mstsol.data(), {1, 0, 1}, {kRows, 2, 3}),
                           .pass = 1,
                           .solutions = 3,
                           .ewkUnit = kEwk,
                           .STRHS = (flags & 4) != 0,
                           .S = 1,
                           .e2wk = e2wk};
        yqcsm2(kUnit, vecView(sizes.data(), 5), true, 0, false,
               TermCoefficient{vecView(coefficient.data(), 64), Dims7{4, 4, 4, 1, 1, 1, 1}}, side, TOTNZ, ewkCount, s);
        if (s.failed()) break;
        addShockedEntries(e2wk.shocked);
    }
    unitio::closeAll();
    return 0;
}
