// The updated data files of each update (yqocuf): which Header Array files receive this
// update's values, their opening (new, or an existing final file opened to write and
// positioned), and the creation information and history of final updated files. And the
// text-line length of spreadsheet-form text per logical file (yqrlut).
// Reads the logical-file table handed to it (afn, fltyp, flfm, fludst, flsm) and the files'
// status word flntru; yqrlut writes the status word flrls from the READ table (rdfln, rddrls)
// and the READs' marks rdtxor.
#include <algorithm>
#include <vector>

#include "command/datafiles.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/openfile.h"
#include "fileio/unitio.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "results/results.h"
#include "tables/modeltables.h"
#include "tables/tablerecords.h"

namespace {

constexpr TextView kOcuf = "YQOCUF";

// Whether some logical file with data the model updates is an old or updated-only text file.
bool textFileUpdated(const Zvinc5Description& f)
{
    for (int32_t i = 1; i <= f.NUMFL; ++i)
        if (f.flsm(i) != 0 && f.flfm(i)[0] == 't' && (sameText(f.fltyp(i), "old") || sameText(f.fltyp(i), "wuv")))
            return true;
    return false;
}

// Whether logical file i receives updated data in Header Array form.
bool receivesUpdate(const Zvinc5Description& f, int32_t i)
{
    const bool oldOrUpdated = sameText(f.fltyp(i), "old") || sameText(f.fltyp(i), "wuv");
    return f.flsm(i) != 0 && oldOrUpdated && f.flfm(i)[0] == 'h' &&
           (f.fludst(i)[0] == 'y' || sameText(f.fltyp(i), "wuv"));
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
void openVersion(const Zvinc5Description& logicalFiles, const DataFileStatus& files, int32_t i, int32_t S,
                 bool logical, int32_t unit, const ComplementarityPhase& phase, Status& errmes)
{
    int32_t ok = 0;
    const bool existing = logical && S == 2;
    opflpn(unit, logicalFiles.afnAt(i, S), existing ? TextView("WRO") : TextView("new"), "header", ok, errmes);
    if (failed(kOcuf, errmes)) return;
    if (ok == 0) {
        if (existing) {
            errmes = "E-WRO header file not opened";
            return peret(kOcuf);
        }
        return fault::fail(kOcuf, "E-Unable to open a header update file", errmes, fault::plain);
    }
    if (!existing) return;
    if (phase.approximate && !phase.accurateFollows) {
        afterFirstArrays(unit, files.flntru(i), errmes);
        failed(kOcuf, errmes);
        return;
    }
    bool done = false;
    endseq(unit, "header", done, errmes);
    if (failed(kOcuf, errmes)) return;
    if (!done) fault::fail(kOcuf, "E-ENDSEQ failed", errmes, fault::plain);
}

}  // namespace

void yqocuf(const Zvinc5Description& logicalFiles, DataFileStatus& files, int32_t unit, int32_t K,
            TextView identification, bool finalExtra, bool intermediateExtra, bool intermediateFiles, int32_t nsol,
            VecView<int32_t> steps, TextView method, bool postsim, const ComplementarityPhase& phase, Status& errmes)
{
    const int32_t nfiles = logicalFiles.NUMFL;
    const bool textUpdate = textFileUpdated(logicalFiles);
    const bool intermediate = K == 3 || K == 4;
    const bool extraWanted = (K == 2 && (finalExtra || postsim || textUpdate)) ||
                             ((intermediateExtra || textUpdate) && ((intermediate && intermediateFiles) || (K >= 5 && K <= 7)));
    int32_t entries = nfiles;
    if (extraWanted) {
        entries = nfiles + 1;
        tstlei(entries, logicalFiles.MMNFL, "E 1 430", errmes);
        if (failed(kOcuf, errmes)) return;
    }
    for (int32_t i = 1; i <= entries; ++i) {
        const bool logical = i <= nfiles;
        if (logical && !receivesUpdate(logicalFiles, i)) continue;
        if (intermediate && !intermediateFiles) continue;
        const int32_t S = !logical && K == 2 ? 5 : K;
        yqcfn(logicalFiles, i, S, errmes);
        if (failed(kOcuf, errmes)) return;
        openVersion(logicalFiles, files, i, S, logical, unit, phase, errmes);
        if (errmes.failed()) return;
        if (S == 2 && !(phase.approximate && phase.accurateFollows)) {
            wrcref(unit, identification, "header", errmes);
            if (!errmes.failed()) yqwhs(unit, "header", identification, nsol, steps, method, errmes);
            if (failed(kOcuf, errmes)) return;
        }
        clseq(unit, "keep", errmes);
        if (failed(kOcuf, errmes)) return;
        // A step or per-solution version is the run's own, to go once read.
        if (S >= 3 && S <= 7) files.afsAt(i, S) = "d";
    }
}

void yqrlut(const Zvinc1Description& reads, PassTables& pass, int32_t nreads, int32_t nfiles, Status& errmes)
{
    const TextArray& rdtxor = pass.marks.rdtxor;
    Vec<int32_t>& flrls = pass.files.flrls;
    for (int32_t r = 1; r <= nreads; ++r) {
        if (rdtxor(r)[0] != 's') continue;
        const int32_t f = reads.rdfln(r);
        if (f < 1 || f > nfiles) return fault::fail("YQRLUT", "E-FLNO out of range", errmes, fault::internal);
        flrls(f) = std::max(flrls(f), reads.rddrls(r));
    }
    for (int32_t f = 1; f <= nfiles; ++f)
        if (flrls(f) > 0) flrls(f) = 16 * flrls(f) + 1;
}
