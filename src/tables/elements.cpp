// Set elements and the EL2 element file: the element names given in the model stand on
// the Auxiliary Table file under "STEL"; `yqrfe` copies them to the EL2 element file (one
// 12-character record per element address) where the extra-statement parser looks them
// up (records through tbptrc/tbgtrc of extra.h), `yqtem` loads them into the element store
// `stel` and deletes the file, `yqmels` reduces every set's element status to known or
// unknown. Reads `zkcmdl` (the Command file's name); reads and writes the set tables
// (zvinc5) and `stel` (zvinc3) of the layout it is handed, and `yqtpei`; run flag 15
// (report openings) is off while the file opens.
#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

#include "foundation/closing.h"
#include "runfiles/cmdline.h"
#include "foundation/directtext.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "tables/tablecheck.h"
#include "tables/tables.h"

namespace {

constexpr int32_t kElementLength = 12;

// TPSTEL: the number of element names the model gives, those of the sets marked 'f'; it
// must be the number of names under "STEL" before any room is made for them.
bool countModelElements(int32_t tableUnit, const Zvinc5Layout& sets, YqtpeiRecord& yqtpei,
                        const YqaxnmRecord& names, Status& errmes)
{
    int64_t total = 0;
    for (int32_t i = 1; i <= sets.NUMST; ++i) {
        if (sets.stelst(i)[0] == 'f') total += sets.szub(i);
    }
    int32_t onFile = 0;
    hahmd1(tableUnit, "STEL", onFile, errmes);
    if (failed("YQRFE", errmes)) return false;
    if (!auxValueInRange(names, static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)), onFile, onFile,
                         "The number of element names of the sets", "Table", "YQRFE", errmes))
        return false;
    yqtpei.TPSTEL = onFile;
    return true;
}

// Every set's run of element addresses lies inside the model's element names.
bool elementRunsInRange(const Zvinc5Layout& sets, int32_t TPSTEL, const YqaxnmRecord& names, Status& errmes)
{
    for (int32_t i = 1; i <= sets.NUMST; ++i) {
        if (sets.elad(i) <= 0) continue;
        const int64_t last = int64_t{sets.elad(i)} + sets.szub(i) - 1;
        const std::string what = "The last element address of set " + std::to_string(i);
        if (!auxValueInRange(names, static_cast<int32_t>(std::min<int64_t>(last, INT32_MAX)), 0, TPSTEL, what,
                             "Table", "YQRFE", errmes))
            return false;
    }
    return true;
}

// Writes the element names of every set with element addresses to their records.
void writeElementRecords(int32_t el2Unit, const Zvinc5Layout& sets, const TextArray& names, Status& errmes)
{
    for (int32_t i = 1; i <= sets.NUMST; ++i) {
        for (int32_t j = 0; sets.elad(i) > 0 && j < sets.szub(i); ++j) {
            tbptrc(el2Unit, sets.elad(i) + j, names(sets.elad(i) + j), errmes);
            if (failed("YQRFE", errmes)) return;
        }
    }
}

}  // namespace

void yqrfe(int32_t tableUnit, int32_t& el2Unit, ModelLayout& layout, YqtpeiRecord& yqtpei, const YqaxnmRecord& names,
           Status& errmes)
{
    Zvinc5Layout& sets = layout.zvinc5;
    FText<6> description("EL2UN ");
    zkuni2("new", el2Unit, description, errmes);
    if (failed("YQRFE", errmes)) return;
    std::string name;
    zkcmwf(".el2", "YQRFE", name, errmes);
    if (errmes.failed()) return;

    zksefo(false);
    int32_t opened = 0;
    opdpfn(el2Unit, name, "new", "unformatted", kElementLength, 0, 0, opened, errmes);
    zksefo(true);
    if (failed("YQRFE", errmes)) return;
    if (opened == 0) {
        return fault::fail("YQRFE", "E-EL2UN not open", errmes, fault::plain);
    }

    FText<70> longName;
    if (sets.NUMST > 0) {
        getimc(tableUnit, "ELAD", ArrayView<int32_t, 2>(sets.elad.data(), {sets.elad.extent(1), 1}),
               static_cast<int32_t>(sets.elad.extent(1)), 1, sets.NUMST, 1, longName, errmes);
        if (failed("YQRFE", errmes)) return;
    }
    if (!countModelElements(tableUnit, sets, yqtpei, names, errmes) ||
        !elementRunsInRange(sets, yqtpei.TPSTEL, names, errmes))
        return;

    TextArray elements;
    try {
        elements.resize(kElementLength, std::max(yqtpei.TPSTEL, 1));
    } catch (const std::bad_alloc&) {
        zkaerr(1, errmes);
        return peretm("YQRFE", errmes);
    }
    getcvc(tableUnit, "STEL", elements, elements.count(), 1, yqtpei.TPSTEL, kElementLength, longName, errmes);
    if (failed("YQRFE", errmes)) return;
    writeElementRecords(el2Unit, sets, elements, errmes);
}

void yqtem(int32_t el2Unit, const YqtpeiRecord& yqtpei, ModelLayout& layout, Status& errmes)
{
    zvinc3::allel(layout.zvinc3, "p", yqtpei.TPSTEL, errmes);
    if (failed("YQTEM", errmes)) return;
    for (int32_t record = 1; record <= yqtpei.TPSTEL; ++record) {
        tbgtrc(el2Unit, record, layout.zvinc3.stel(record), errmes);
        if (failed("YQTEM", errmes)) return;
    }
    clfile(el2Unit, "delete", errmes);
    if (errmes.failed()) peret("YQTEM");
}

void yqmels(ModelLayout& layout, Status&)
{
    Zvinc5Layout& sets = layout.zvinc5;
    for (int32_t i = 1; i <= sets.NUMST; ++i) {
        if (sets.stelst(i)[0] != 'u') sets.stelst(i) = "k";
    }
}
