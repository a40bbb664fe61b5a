// The updated data files of each update (yqocuf): which Header Array files receive this
// update's values, their opening (new, or an existing final file opened to write and
// positioned), and the creation information and history of final updated files. And the
// text-line length of spreadsheet-form text per logical file (yqrlut).
// Reads the logical-file table zvinc5 (afn, fltyp, flfm, fludst, flsm, flntru); yqrlut
// writes zvinc5::flrls from the READ table of zvinc1 (rdtxor, rdfln, rddrls).
#include <algorithm>
#include <vector>

#include "command/datafiles.h"
#include "command/fault.h"
#include "command/openfile.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/unitio.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "results/results.h"
#include "tables/modeltables.h"

namespace {

constexpr TextView kOcuf = "YQOCUF";

// Whether some logical file with data the model updates is an old or updated-only text file.
bool textFileUpdated(int32_t nfiles)
{
    using namespace zvinc5;
    for (int32_t i = 1; i <= nfiles; ++i)
        if (flsm(i) != 0 && flfm(i)[0] == 't' && (sameText(fltyp(i), "old") || sameText(fltyp(i), "wuv"))) return true;
    return false;
}

// Whether logical file i receives updated data in Header Array form.
bool receivesUpdate(int32_t i)
{
    using namespace zvinc5;
    const bool oldOrUpdated = sameText(fltyp(i), "old") || sameText(fltyp(i), "wuv");
    return flsm(i) != 0 && oldOrUpdated && flfm(i)[0] == 'h' && (fludst(i)[0] == 'y' || sameText(fltyp(i), "wuv"));
}

bool isSystemHeader(const std::vector<unsigned char>& record)
{
    return record.size() == 4 && (record[0] == 'X' || record[0] == 'x') && (record[1] == 'X' || record[1] == 'x');
}

// Positions the file just after its first `narrays` arrays whose header does not begin
// with "XX": every array is its header record (4 bytes), its descriptor record and the
// data records up to the next header record.
void afterFirstArrays(int32_t unit, int32_t narrays, Status& errmes)
{
    std::vector<unsigned char> record;
    for (int32_t counted = 0; counted < narrays;) {
        int iostat = unitio::readRecord(unit, record);
        if (iostat == unitio::kOk && record.size() != 4) iostat = unitio::kReadFailed;
        const bool system = isSystemHeader(record);
        if (iostat == unitio::kOk) iostat = unitio::skipRecord(unit);
        std::size_t length = 0;
        while (iostat == unitio::kOk) {
            const int peek = unitio::peekRecordLength(unit, length);
            if (peek == unitio::kEndOfFile || (peek == unitio::kOk && length == 4)) break;
            iostat = peek == unitio::kOk ? unitio::skipRecord(unit) : peek;
        }
        if (iostat == unitio::kEndOfFile) return zkeofe(unit, errmes);
        if (iostat != unitio::kOk) return zkrerr(unit, iostat, errmes);
        if (!system) ++counted;
    }
}

// Opens entry i's name slot S and positions it; an existing final file is opened to write.
void openVersion(int32_t i, int32_t S, bool logical, int32_t unit, const ComplementarityPhase& phase,
                 Status& errmes)
{
    int32_t ok = 0;
    const bool existing = logical && S == 2;
    opflpn(unit, zvinc5::afnAt(i, S), existing ? TextView("WRO") : TextView("new"), "header", ok, errmes);
    if (fault::passOn(kOcuf, errmes)) return;
    if (ok == 0) {
        if (existing) {
            errmes = "E-WRO header file not opened";
            return peret(kOcuf);
        }
        return fault::fail(kOcuf, "E-Unable to open a header update file", errmes);
    }
    if (!existing) return;
    if (phase.approximate && !phase.accurateFollows) {
        afterFirstArrays(unit, zvinc5::flntru(i), errmes);
        fault::passOn(kOcuf, errmes);
        return;
    }
    bool done = false;
    endseq(unit, "header", done, errmes);
    if (fault::passOn(kOcuf, errmes)) return;
    if (!done) fault::fail(kOcuf, "E-ENDSEQ failed", errmes);
}

}  // namespace

void yqocuf(int32_t dimension, int32_t nfiles, int32_t unit, int32_t K, TextView identification, bool finalExtra,
            bool intermediateExtra, bool intermediateFiles, int32_t nsol, VecView<int32_t> steps, TextView method,
            bool postsim, const ComplementarityPhase& phase, Status& errmes)
{
    const bool textUpdate = textFileUpdated(nfiles);
    const bool intermediate = K == 3 || K == 4;
    const bool extraWanted = (K == 2 && (finalExtra || postsim || textUpdate)) ||
                             ((intermediateExtra || textUpdate) && ((intermediate && intermediateFiles) || (K >= 5 && K <= 7)));
    int32_t entries = nfiles;
    if (extraWanted) {
        entries = nfiles + 1;
        tstlei(entries, dimension, "E 1 430", errmes);
        if (fault::passOn(kOcuf, errmes)) return;
    }
    for (int32_t i = 1; i <= entries; ++i) {
        const bool logical = i <= nfiles;
        if (logical && !receivesUpdate(i)) continue;
        if (intermediate && !intermediateFiles) continue;
        const int32_t S = !logical && K == 2 ? 5 : K;
        yqcfn(i, S, errmes);
        if (fault::passOn(kOcuf, errmes)) return;
        openVersion(i, S, logical, unit, phase, errmes);
        if (errmes.failed()) return;
        if (S == 2 && !(phase.approximate && phase.accurateFollows)) {
            wrcref(unit, identification, "header", errmes);
            if (!errmes.failed()) yqwhs(unit, "header", identification, nsol, steps, method, errmes);
            if (fault::passOn(kOcuf, errmes)) return;
        }
        clseq(unit, "keep", errmes);
        if (fault::passOn(kOcuf, errmes)) return;
        // A step or per-solution version is the run's own, to go once read.
        if (S >= 3 && S <= 7) zvinc5::afsAt(i, S) = "d";
    }
}

void yqrlut(int32_t nreads, int32_t nfiles, Status& errmes)
{
    using namespace zvinc1;
    for (int32_t r = 1; r <= nreads; ++r) {
        if (rdtxor(r)[0] != 's') continue;
        const int32_t f = rdfln(r);
        if (f < 1 || f > nfiles) return fault::fail("YQRLUT", "E-FLNO out of range", errmes, true);
        zvinc5::flrls(f) = std::max(zvinc5::flrls(f), rddrls(r));
    }
    for (int32_t f = 1; f <= nfiles; ++f)
        if (zvinc5::flrls(f) > 0) zvinc5::flrls(f) = 16 * zvinc5::flrls(f) + 1;
}
