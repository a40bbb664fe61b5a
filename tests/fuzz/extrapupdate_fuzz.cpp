// Fuzz target of the extrapolated update: any bytes after the "BUDX" marker of an
// Auxiliary Statement file, with two or three solutions' versions of a data file on disk,
// must end in a clear refusal or in the updated file written, never a crash, a hang or a
// huge allocation. The first byte chooses the number of solutions and the subinterval.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/recordbytes.h"
#include "fileio/unitio.h"
#include "harray/harray.h"
#include "phases/foundationslots.h"
#include "results/results.h"
#include "simulation/multistep.h"
#include "tables/modeltables.h"
#include "fuzz_run.h"

namespace {

// Sets REG (2) and COM (3), coefficients FLOWS (REG x COM), CODES (integer, REG) and
// TOTAL, one logical data file; the versions of slots 5 to 7 hold the three arrays.
void describeModel(ModelTables& tables, const FuzzRun& run)
{
    Status s;
    // Room is reserved before anything is filled in: three coefficients, one READ, two sets and
    // two files. The five elements are the 2 of REG plus the 3 of COM, so a larger set needs a
    // larger count here.
    zvinc1::allcs(tables, 3, s);
    zvinc1::allcss(tables.description.zvinc1, 3, s);
    zvinc1::allrd(tables, 1, s);
    zvinc5::allst(tables, "p", 2, s);
    zvinc3::allel(tables.pass.layout.zvinc3, "p", 5, s);
    zvinc5::allfl(tables, 2, s);
    Zvinc1Description& items = tables.description.zvinc1;
    Zvinc5Layout& sets = tables.pass.layout.zvinc5;
    Zvinc5Description& files = tables.description.zvinc5;
    items.NUMCS = 3;
    const char* names[] = {"FLOWS", "CODES", "TOTAL"};
    const int32_t nind[] = {2, 1, 0};
    for (int c = 1; c <= 3; ++c) {
        items.csnam(c) = std::string(names[c - 1]);
        items.csnind(c) = nind[c - 1];
        items.cstp(c) = c == 2 ? "i" : "r";
    }
    // The argument sets of the coefficients lie end to end: entries 1 and 2 are FLOWS over REG and
    // COM, entry 3 is CODES over REG, and TOTAL, without arguments, adds none.
    items.csstn(1) = 1;
    items.csstn(2) = 2;
    items.csstn(3) = 1;
    items.NUMRD = 1;
    tables.pass.marks.rdtxor(1) = "s";
    sets.NUMST = 2;
    sets.stnm(1) = "REG";
    sets.stnm(2) = "COM";
    sets.ssz(1) = 2;
    sets.ssz(2) = 3;
    // Both sets share one element list: REG starts at 1 and takes e1 and e2, COM starts at 3 and
    // takes e3 to e5.
    sets.elad(1) = 1;
    sets.elad(2) = 3;
    sets.stelst(1) = "k";
    sets.stelst(2) = "k";
    files.stelhd(1) = "REG ";
    for (int e = 1; e <= 5; ++e) tables.pass.layout.zvinc3.stel(e) = "e" + std::to_string(e);
    files.NUMFL = 1;
    files.fltyp(1) = "old";
    files.flfm(1) = "h";
    files.fludst(1) = "y";
    // Slots 8 and 9 get names only, since the loop below creates files just for slots 2 to 7 of
    // logical file 1.
    for (int slot = 2; slot <= 9; ++slot) {
        files.afnAt(1, slot) = run.folder() + "/base" + std::to_string(slot) + ".har";
        files.afnAt(2, slot) = run.folder() + "/extra" + std::to_string(slot) + ".har";
    }
    for (int slot = 2; slot <= 7; ++slot) {
        const int32_t unit = FuzzRun::newUnit();
        unitio::OpenOptions o;
        o.form = unitio::Form::Unformatted;
        o.disposition = unitio::Disposition::New;
        if (unitio::open(unit, files.afnAt(1, slot).trimmedStr(), o) != unitio::kOk) continue;
        // The slot number is the last flow and also the total, so the versions differ: slot 5 ends
        // in 5, slot 7 in 7. The other values agree in every version.
        std::vector<float> flows{1, 2, 3, 4, 5, static_cast<float>(slot)};
        std::vector<int32_t> codes{7, 8};
        float total = static_cast<float>(slot);
        // Slot 2 is created without any array.
        if (slot > 2) {
            put7r(unit, "FLOW", ArrayView<float, 7>(flows.data(), {2, 3, 1, 1, 1, 1, 1}), {2, 3, 1, 1, 1, 1, 1},
                  {1, 1, 1, 1, 1, 1, 1}, {2, 3, 1, 1, 1, 1, 1}, "flows", 8000, false, s);
            put7r(unit, "TOTL", ArrayView<float, 7>(&total, {1, 1, 1, 1, 1, 1, 1}), {1, 1, 1, 1, 1, 1, 1},
                  {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, "total", 8000, false, s);
            putiv(unit, "CODE", vecView(codes.data(), 2), 2, 1, 2, 1, "codes", s);
            // This header must match the one given to REG in stelhd above.
            putiv(unit, "REG ", vecView(codes.data(), 2), 2, 1, 2, 1, "set vector", s);
        }
        unitio::close(unit, true);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fillFoundationSlots();
    static FuzzRun run;
    // The first byte is read as options below, so an empty input stops here; a single byte leaves
    // nothing after the marker.
    if (size == 0) return 0;
    // Must come before describeModel, whose data files would otherwise be deleted with the
    // folder's contents.
    run.reset();
    ModelTables modelTables;
    describeModel(modelTables, run);
    RecordWriter marker;
    marker.chars("BUDX  group marker");
    std::vector<unsigned char> file;
    // The marker is framed as an unformatted record, its length as four bytes, lowest first, on
    // both sides: 18 characters give 18, 0, 0, 0.
    const auto n = static_cast<uint32_t>(marker.size());
    for (int k = 0; k < 4; ++k) file.push_back(static_cast<unsigned char>(n >> (8 * k)));
    file.insert(file.end(), marker.data().begin(), marker.data().end());
    for (int k = 0; k < 4; ++k) file.push_back(static_cast<unsigned char>(n >> (8 * k)));
    // The input is appended unframed, so it has to bring its own record counts, and mutations
    // reach the framing too.
    file.insert(file.end(), data + 1, data + size);
    const std::string path = run.write("run.axs", file.data(), file.size());
    const int32_t unit = FuzzRun::newUnit();
    unitio::OpenOptions o;
    o.form = unitio::Form::Unformatted;
    o.readOnly = true;
    if (unitio::open(unit, path, o) != unitio::kOk) return 0;
    // Both vectors are lent to the run as views and must outlive the yqudex call. Three steps
    // cover the larger number of solutions.
    std::vector<int32_t> steps{2, 4, 6}, debug(200, 0);
    ExtrapolatedUpdateRun r;
    r.axsUnit = unit;
    // Bit 0 picks the solutions, bit 1 the subinterval: a first byte of 0 gives 2 solutions in
    // subinterval 2, a byte of 3 gives 3 solutions in subinterval 1.
    r.nsol = 2 + (data[0] & 1);
    r.steps = vecView(steps.data(), 3);
    r.subinterval = (data[0] & 2) != 0 ? 1 : 2;
    r.nsubin = 2;
    r.identification = "fuzz";
    r.debug = vecView(debug.data(), 200);
    ExtrapolatedUpdateResults out;
    MethodRecords method;
    Yqbas1Record assertions;
    Status s;
    yqirwa(method.yqrcw1, assertions, s);
    const ExtrapolationSettings yqexst;
    // The status is not examined afterwards, because a refusal is as good an outcome as a finished
    // update.
    yqudex(modelTables.description, modelTables.pass, r, yqexst, method, out, s);
    return 0;
}
