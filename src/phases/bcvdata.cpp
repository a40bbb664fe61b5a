// The base data of a run that reuses an earlier run's Equations and BCV files
// (warnDataOtherThanBcv): the run takes every coefficient from the BCV file, so data named
// for it that differ from the data the BCV file was made with are not what it solves with.
// Each READ of a real coefficient from a Header Array data file is compared with the
// coefficient's values on the BCV file; a difference is named in a warning. Reads the
// READ and file tables of the model description; reads the data files and the BCV file.
#include <string>
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/units.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "phases/mainstatus.h"
#include "phases/runfilesetup.h"
#include "model/executors/executors.h"
#include "tables/modeltables.h"

namespace {

// The real array at `header` on the open Header Array file `unit`; empty when absent.
std::vector<float> arrayAt(int32_t unit, TextView header, Status& errmes)
{
    int32_t found = 0;
    ps4bfs(unit, header, found, errmes);
    if (errmes.failed() || found == 0) return {};
    int32_t n = 0;
    hahmd1(unit, header, n, errmes);
    if (errmes.failed() || n < 1) return {};
    std::vector<float> values(static_cast<std::size_t>(n));
    Dims7 extents{};
    FText<70> longName;
    gtrvad(unit, header, vecView(values.data(), n), n, "NTEMP", 1, extents, 7, longName, false, errmes);
    if (errmes.failed()) return {};
    return values;
}

// Whether the data at `header` of the data file on `unit` are the BCV file's values of
// coefficient `c`. A header the data file lacks, or an array that is not the coefficient
// whole (a READ of part of it), cannot be compared and is taken to agree.
bool agrees(int32_t dataUnit, TextView header, int32_t bcvUnit, int32_t c, Status& errmes)
{
    const std::vector<float> data = arrayAt(dataUnit, header, errmes);
    if (errmes.failed() || data.empty()) return true;
    const std::vector<float> held = arrayAt(bcvUnit, TextView(coefficientHeader(c)), errmes);
    return errmes.failed() || data.size() != held.size() || data == held;
}

void warnDiffers(TextView header, TextView dataFile, TextView bcvFile, Status& errmes)
{
    zkto2("\\n \\%\\%WARNING. The data at header '%t' of file '%t'", "\\x", header, dataFile, 0, 0, errmes);
    if (!errmes.failed())
        zkto1("   differ from those the BCV file '%t' holds, which this run uses.", bcvFile, 0, errmes);
    if (!errmes.failed())
        zkto("   The results are those of the data the Equations and BCV files were made with.", errmes);
    int32_t one = 1;
    if (!errmes.failed()) zkwrn("in", one);
}

// READ i takes a real coefficient from logical file `file`.
bool readsReal(const Zvinc1Description& reads, int32_t i, int32_t file)
{
    const int32_t c = reads.rdcsn(i);
    return reads.rdfln(i) == file && c >= 1 && c <= reads.NUMCS && reads.cstp(c)[0] == 'r';
}

bool anyRealRead(const Zvinc1Description& reads, int32_t file)
{
    for (int32_t i = 1; i <= reads.NUMRD; ++i) {
        if (readsReal(reads, i, file)) return true;
    }
    return false;
}

// The READs of logical file `file`, compared on the open data file `dataUnit`.
void compareFile(const ModelDescription& model, int32_t file, int32_t dataUnit, int32_t bcvUnit, TextView bcvFile,
                 Status& errmes)
{
    const Zvinc1Description& reads = model.zvinc1;
    for (int32_t i = 1; i <= reads.NUMRD && !errmes.failed(); ++i) {
        if (!readsReal(reads, i, file)) continue;
        const TextView header = reads.rdhd(i);
        if (!agrees(dataUnit, header, bcvUnit, reads.rdcsn(i), errmes) && !errmes.failed())
            warnDiffers(header, model.zvinc5.afnAt(file, 1).trimmed(), bcvFile, errmes);
    }
}

}  // namespace

void warnDataOtherThanBcv(const ModelDescription& model, int32_t bcvUnit, TextView bcvFile, Status& errmes)
{
    const Zvinc5Description& files = model.zvinc5;
    for (int32_t f = 1; f <= files.NUMFL && !errmes.failed(); ++f) {
        const TextView name = files.afnAt(f, 1);
        if (files.flfm(f)[0] != 'h' || isBlank(name) || !anyRealRead(model.zvinc1, f)) continue;
        int32_t unit = 0;
        FText<6> description("BCVDAT");
        zkuni2("new", unit, description, errmes);
        if (failedInProgram(errmes)) return;
        int32_t ok = 0;
        opflpn(unit, name.trimmed(), "old", "header", ok, errmes);
        Status closing;
        if (errmes.failed() || ok != 1) {
            // A data file that cannot be read is no part of this run, which reads none.
            closeUnopenedFile(unit);
            errmes.clear();
        } else {
            compareFile(model, f, unit, bcvUnit, bcvFile, errmes);
            clseq(unit, "keep", closing);
        }
        zkuni2("end", unit, description, closing);
        if (failedInProgram(errmes)) return;
    }
}
