// The coefficient-value files (`yqwacv`): the SLC file (or the CVL file of a run without
// simulation), the UDC file, the AVC file's tables and the temporary UDC file of the extra
// pass. Each call writes, as the action asks, the tables of sets, subsets, READ statements
// and coefficients a reader needs to find and label the values, then every coefficient's
// values under a header made from its number, and closes the file once it is complete.
// Reads the model tables (zvinc1, zvinc3, zvinc5, zvinc6) and the run and option records it
// is handed; writes the SLC file's record yqslc1 it is handed.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "command/runfiles.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "tables/optionrecords.h"
#include "foundation/runflags.h"
#include "model/executors/runrecords.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "model/executors/executors.h"
#include "model/executors/internal.h"
#include "tables/tablerecords.h"

namespace {

// Names the routine in the faults raised below and in the error trace. The bool helpers return
// false once errmes holds an error, so a caller can chain them with && and stop at the first
// failure without testing errmes again.
constexpr TextView kName = "YQWACV";

// --- Tables -------------------------------------------------------------------------------------

// The first n texts of `list` as a "1C" array of texts of the list's length.
bool putTexts(int32_t unit, TextView header, const TextArray& list, int32_t n, TextView longName, Status& errmes)
{
    // Checked before anything of this table is written. n may be zero or the whole list; a
    // negative n or one past the list's end is an internal fault that quotes the record header,
    // which tells which table was wrong.
    if (n < 0 || n > list.count()) {
        fault::fail(kName, "E-Unexpected table size " + header.str(), errmes, fault::internal);
        return false;
    }
    putcv(unit, header, list, list.count(), 1, n, list.len(), longName, errmes);
    if (errmes.failed()) peret(kName);
    return !errmes.failed();
}

// n integers as a "2I" matrix of one column.
bool putIntegers(int32_t unit, TextView header, const int32_t* values, int32_t n, int64_t available, TextView longName,
                 Status& errmes)
{
    // The negative test also serves writeCoefficientTables, which passes -1 when its total does
    // not fit in 32 bits.
    if (n < 0 || n > available) {
        fault::fail(kName, "E-Unexpected table size " + header.str(), errmes, fault::internal);
        return false;
    }
    // An empty table still needs a matrix view with at least one row, so n = 0 is declared as one
    // row while the count handed on stays 0. With n = 4 both are 4.
    const int32_t rows = std::max(n, 1);
    // The view type takes a pointer to non-const data, hence the cast; values may point at a const
    // local, as the version number does, so nothing may be stored through this view.
    putim(unit, header, ArrayView<int32_t, 2>(const_cast<int32_t*>(values), {rows, 1}), rows, 1, n, 1, longName, errmes);
    if (errmes.failed()) peret(kName);
    return !errmes.failed();
}

// Takes the upper bound for n from the vector itself, so a count from the model tables that
// exceeds the stored data is refused instead of read past the end.
bool putIntegers(int32_t unit, TextView header, const Vec<int32_t>& values, int32_t n, TextView longName,
                 Status& errmes)
{
    return putIntegers(unit, header, values.data(), n, values.size(), longName, errmes);
}

// The element store up to the last element of a set with known elements.
int32_t knownElements(const Zvinc5Layout& sets)
{
    // Takes the highest end position over the sets marked 'k', since sets need not be stored in
    // order of number. Known sets at 1 with size 3 and at 4 with size 2 end at 3 and 5, giving 5.
    // Sets with another mark are passed over, and with no known set the result is 0, which writes
    // an empty STEL table.
    int32_t n = 0;
    for (int32_t s = 1; s <= sets.NUMST; ++s) {
        if (sets.stelst(s)[0] == 'k') n = std::max(n, sets.elad(s) + sets.ssz(s) - 1);
    }
    return n;
}

// Writes the set and subset tables as one && chain, so the records go out in the order listed and
// the first failure ends the writing. Sizes come from three places: the number of sets, the number
// of subsets, and the run record's NSSMP for the subset map. SSMS holds one entry more than there
// are subsets.
bool writeSetTables(const Zvinc5Description& model, const PassTables& pass, const RunRecords& records, int32_t unit,
                    Status& errmes)
{
    const Zvinc5Layout& sets = pass.layout.zvinc5;
    const int32_t nst = sets.NUMST;
    const int32_t nss = sets.NUMSS;
    return putIntegers(unit, "SZUB", sets.szub, nst, "SZUB", errmes) &&
           putIntegers(unit, "SSZ ", sets.ssz, nst, "SSZ - set sizes", errmes) &&
           putIntegers(unit, "SIST", sets.stist, nst, "STIST - intertemporal set start positions", errmes) &&
           putTexts(unit, "STNM", sets.stnm, nst, "STNM - set names", errmes) &&
           putTexts(unit, "STTP", sets.sttp, nst, "STTP - set types: i (intertemporal) or n (non-intertemporal)",
                    errmes) &&
           putTexts(unit, "STIM", model.stistm, nst, "STISTM - intertemporal set element stems", errmes) &&
           putTexts(unit, "ELST", sets.stelst, nst, "STELST", errmes) &&
           putTexts(unit, "STLB", model.stlb, nst, "STLB", errmes) &&
           putIntegers(unit, "ELAD", sets.elad, nst, "ELAD", errmes) &&
           putTexts(unit, "STEL", pass.layout.zvinc3.stel, knownElements(sets), "STEL", errmes) &&
           putIntegers(unit, "SSMP", pass.coefficients.zvinc6.ssmp, records.yqtpsi.NSSMP, "SSMAP", errmes) &&
           putIntegers(unit, "SSIO", sets.ssios, nss, "SSIOS", errmes) &&
           putIntegers(unit, "SSMS", sets.ssmpst, nss + 1, "SSMPST", errmes) &&
           putIntegers(unit, "SSLS", sets.ssltsn, nss, "SSLTSN", errmes) &&
           putIntegers(unit, "SSBS", sets.ssbgsn, nss, "SSBGSN", errmes) &&
           putTexts(unit, "STPS", model.stpostsim, nst, "STPOSTSIM", errmes) &&
           putTexts(unit, "SSPS", model.sspostsim, nss, "SSPOSTSIM", errmes);
}

// Writes the tables for the first NCS coefficients only, so they agree with the range of numbers
// writeCoefficients goes through for the same call. The READ statement tables and IGPS have counts
// of their own and do not depend on NCS.
bool writeCoefficientTables(const ModelDescription& model, const PassMarks& marks, int32_t unit, int32_t NCS,
                            Status& errmes)
{
    const Zvinc1Description& coefficients = model.zvinc1;
    // CSSTN holds the set numbers of all coefficients end to end, so the length to write is the
    // sum of the first NCS counts: counts 2, 0 and 1 give 3 entries. The sum is 64-bit so that it
    // cannot wrap before the range test below.
    int64_t NSTN = 0;
    // The bound keeps the sum inside csnind when NCS is larger than the vector; the CSNI record
    // then refuses that NCS, before CSSN is reached.
    for (int32_t c = 1; c <= std::min<int32_t>(NCS, coefficients.csnind.size()); ++c) NSTN += coefficients.csnind(c);
    // A total that does not fit becomes -1, which putIntegers rejects as an unexpected table size;
    // a plain cast could give a wrong but plausible length.
    if (NSTN > INT32_MAX) NSTN = -1;
    // A named local because putIntegers reads its values through a pointer.
    const int32_t lastNumber = NCS;
    return putTexts(unit, "RDTX", marks.rdtxor, coefficients.NUMRD, "RDTXOR", errmes) &&
           putTexts(unit, "RDLN", marks.rdlnm, coefficients.NUMRD, "RDLNM", errmes) &&
           putIntegers(unit, "LCNH", &lastNumber, 1, 1, "Last coefficient number which may be here", errmes) &&
           putTexts(unit, "CSNM", coefficients.csnam, NCS, "CSNAM", errmes) &&
           putIntegers(unit, "CSNI", coefficients.csnind, NCS, "CSNIND", errmes) &&
           putIntegers(unit, "CSSN", coefficients.csstn, static_cast<int32_t>(NSTN), "CSSTN", errmes) &&
           putTexts(unit, "CSLB", coefficients.cslb, NCS, "CSLB", errmes) &&
           putTexts(unit, "CSTP", coefficients.cstp, NCS, "CSTP", errmes) &&
           putIntegers(unit, "CSMD", coefficients.csmpdm, NCS, "CSMPDM", errmes) &&
           putIntegers(unit, "CSMC", coefficients.csmpcd, NCS, "CSMPCD", errmes) &&
           putTexts(unit, "CSPS", coefficients.cspostsim, NCS, "CSPOSTSIM", errmes) &&
           putTexts(unit, "IGPS", model.zvinc5.igpostsim, model.zvinc5.NUMIG, "IGPOSTSIM", errmes);
}

// --- Coefficient records ----------------------------------------------------------------------------

// The header of coefficient i: four digits, or in the updated values of post-simulation
// pass 1 a letter for the thousands and three digits.
bool coefficientRecordHeader(int32_t i, bool lettered, std::string& header, Status& errmes)
{
    // Both forms are four characters long. Their first characters, a digit or not, keep the
    // updated values apart from the ordinary ones in the same file.
    char text[16];
    if (!lettered) {
        // Number 12 gives "0012"; from 10000 on the text would have five characters, so the number
        // is refused.
        if (i > 9999) {
            zkiwer(1, errmes);
            peret(kName);
            return false;
        }
        std::snprintf(text, sizeof text, "%04d", i);
        header = text;
        return true;
    }
    const int32_t K = i / 1000;
    // Limits lettered headers to numbers up to 24999.
    if (K >= 25) {
        fault::fail(kName, "E-Not enough headers", errmes, fault::internal);
        return false;
    }
    // The thousands pick a character from three ranges, by character code: number 12 has K = 0 and
    // gives "U012", 7005 has K = 7 and gives "A005", 24001 has K = 24 and gives "T001". Readers
    // find the values by these headers, so the mapping must stay as it is.
    const char letter = K <= 6 ? static_cast<char>(85 + K) : (K <= 23 ? static_cast<char>(58 + K) : 'T');
    std::snprintf(text, sizeof text, "%c%03d", letter, i % 1000);
    header = text;
    return true;
}

std::string coefficientLongName(const Zvinc1Description& model, int32_t i, bool updated)
{
    // The updated mark takes precedence over the post-simulation one. The two do not compete in
    // practice: updated names are used only in pass 1, where yqwacv leaves out the post-simulation
    // coefficients.
    if (updated) return "[Updated] " + model.csnam(i).str();
    if (model.cspostsim(i)[0] == 'y') return model.csnam(i).trimmedStr() + " [Postsim]";
    return model.csnam(i).str();
}

// Which coefficients a call writes, and how: the first NCS, under lettered headers in the
// updated values of post-simulation pass 1, without or with only the post-simulation ones.
struct CoefficientSelection {
    int32_t NCS;
    // skipPostsim and onlyPostsim are never both set, as yqwacv derives the second from the
    // negation of the first. With both false, coefficients of either kind are written.
    bool slcPass1, skipPostsim, onlyPostsim;
};

// The Display settings and the coefficient fill are the run's `options`.
bool writeCoefficients(const ModelDescription& model, PassTables& pass, TextView PRGTYP, int32_t unit,
                       const CoefficientSelection& which, bool report, bool laterPostsimPass,
                       const OptionRecords& options, DisplayPosition& displayPosition, Status& errmes)
{
    const DisplaySettings display{options.yqdspi, options.yqdspl};
    const YqincfRecord& fill = options.yqincf;
    const Zvinc1Description& coefficients = model.zvinc1;
    const auto [NCS, slcPass1, skipPostsim, onlyPostsim] = which;
    for (int32_t i = 1; i <= NCS; ++i) {
        const bool postsim = coefficients.cspostsim(i)[0] == 'y';
        if ((skipPostsim && postsim) || (onlyPostsim && !postsim)) continue;
        // A coefficient marked 'n' gets no record at all, and the others keep their own numbers:
        // if 3 is left out, header 0002 is followed by 0004.
        if (pass.marks.cscalc(i)[0] == 'n') continue;
        // A coefficient that passed the test above must have a zero csow entry; anything else
        // means the two tables disagree, and the call stops before writing its values.
        if (coefficients.csow(i) != 0) {
            fault::fail(kName, "E-CSCALC,CSOW mismatch", errmes, fault::internal);
            return false;
        }
        std::string header;
        if (!coefficientRecordHeader(i, slcPass1, header, errmes)) return false;
        // Only an integer coefficient with a csnind of at most 2 passes 0 in the call below; reals
        // and integer coefficients with more dimensions pass 1.
        const bool integers = coefficients.cstp(i)[0] == 'i' && coefficients.csnind(i) <= 2;
        yqwcvv(model, pass, PRGTYP, "cs", i, "har", unit, TextView(header),
               TextView(coefficientLongName(coefficients, i, slcPass1)), false, integers ? 0 : 1, report,
               laterPostsimPass, display, displayPosition, fill, errmes);
        if (failed(kName, errmes)) return false;
    }
    return true;
}

// --- Closing ------------------------------------------------------------------------------------------

bool closeKeeping(int32_t unit, TextView reportKind, Status& errmes)
{
    // A blank kind leaves out the file report, which is how the temporary UDC file is closed
    // without one.
    if (!isBlank(reportKind)) zkfnrp(reportKind, unit, errmes);
    if (!errmes.failed()) keepComplete(unit, clnwhf, errmes);
    if (errmes.failed()) peret(kName);
    return !errmes.failed();
}

// Closes first and gives the unit number back only if that succeeded, so a number is not released
// while its file may still be open. The SLC and UDC files go through closeKeeping alone and keep
// their units.
bool closeAndHandBack(int32_t unit, TextView reportKind, Status& errmes)
{
    if (!closeKeeping(unit, reportKind, errmes)) return false;
    int32_t u = unit;
    zkunit("end", u, errmes);
    if (errmes.failed()) peret(kName);
    return !errmes.failed();
}

// The SLC file once it holds everything, and the UDC file.
void closeCompleteFiles(const RunRecords& records, TextView ACTTP, const CoefficientValueRun& run, int32_t unit,
                        Yqslc1Record& yqslc1, Status& errmes)
{
    // The values are complete after pass 1 if there are no post-simulation statements, otherwise
    // only after pass 3. An SLC file may also close on the first step when no post-simulation
    // follows, but stays open while the run has complementarities.
    const Yqpostsim1Record& postsim = records.yqpostsim1;
    const bool pass1 = postsim.POSTSIMPASS1 != 0, pass3 = postsim.POSTSIMPASS3 != 0;
    const bool done = (pass1 && !run.postsimStatements) || pass3;
    if (sameText(ACTTP, "slc") && run.complementarities == 0 && unit == yqslc1.unit &&
        (done || (run.firstStep && !run.postsimFollows))) {
        // The flags change only after a successful close. Clearing open makes later "slc" calls of
        // yqwacv return before they touch the unit.
        if (!closeKeeping(unit, "SLC file", errmes)) return;
        yqslc1.complete = 1;
        yqslc1.open = 0;
    }
    if (sameText(ACTTP, "udc") && done) closeKeeping(run.udcUnit, "UDC file", errmes);
}

// The temporary UDC file: the UDC file's name without ".udc", then ".uc" and KMSTSL + 4.
bool openTemporaryUdc(const CoefficientValueRun& run, int32_t& unit, Status& errmes)
{
    // Works on a copy, as the extension is removed in place and run.udcName must keep its own. For
    // KMSTSL = 2 the suffix is ".uc6".
    FText<512> base(run.udcName);
    zkomsf(base.ref(), ".udc", errmes);
    FText<12> description("UDCTUN");
    if (!errmes.failed()) zkuni2("new", unit, description.ref(), errmes);
    if (failed(kName, errmes)) return false;
    const std::string suffix = ".uc" + std::to_string(run.KMSTSL + 4);
    FText<512> fullName;
    int32_t ok = 0;
    opflps(unit, "new", "HEADER", base, TextView(suffix), fullName.ref(), ok, errmes);
    if (failed(kName, errmes)) return false;
    if (ok == 0) {
        // The release uses a status of its own, so its outcome cannot disturb errmes, which is to
        // carry the refusal below.
        Status own;
        zkunit("end", unit, own);  // the unit goes back to the table
        return fault::refused(kName, "E-Could not open temporary UDC file", errmes, fault::plain);
    }
    return true;
}

// The temporary file is announced whatever the report flag says; the other messages need it. The
// "avc" and "top" actions print nothing.
void progressLine(TextView STSSACT, TextView ACTTP, bool cvl, bool report, Status& errmes)
{
    if (sameText(ACTTP, "udctmp")) {
        zkto("\\n (Writing Coefficient values to temporary UDC file.)\\n", errmes);
    } else if (!report) {
        return;
    } else if (sameText(ACTTP, "slc") && cvl) {
        zkto("\\n (Writing the Coefficient Values (CVL) file.)", errmes);
    } else if (sameText(ACTTP, "slc")) {
        zkto(sameText(STSSACT, "juststss") ? TextView("\\n (Completing the Solution Coefficients (SLC) file.)")
                                           : TextView("\\n (Writing the Solution Coefficients (SLC) file.)"),
             errmes);
    } else if (sameText(ACTTP, "udc")) {
        zkto1("\\n (Writing post-simulation values of all %t.)\\n", "Coefficients to UDC file", 0, errmes);
    }
    if (errmes.failed()) peret(kName);
}

bool oneOf(TextView value, std::initializer_list<TextView> allowed)
{
    for (TextView a : allowed)
        if (sameText(value, a)) return true;
    return false;
}

}  // namespace

// Checks the action, picks the unit, then writes tables and values with the echo off and closes
// what is complete. STSSACT chooses the tables: "notstss" leaves out the set tables, "juststss"
// writes those alone, "none" writes no tables, "all" writes both groups. ACTTP chooses the file,
// and "top" stops before the values.
void yqwacv(const ModelDescription& model, PassTables& pass, const RunRecords& records, TextView PRGTYP,
            CoefficientValueAction action, const CoefficientValueRun& run, const OptionRecords& options,
            DisplayPosition& displayPosition, Yqslc1Record& yqslc1, Status& errmes)
{
    const TextView STSSACT = action.STSSACT, ACTTP = action.ACTTP;
    if (!oneOf(STSSACT, {"all", "notstss", "juststss", "none"}))
        return fault::fail(kName, "E-Unexpected STSSACT:" + STSSACT.trimmedStr(), errmes, fault::internal);
    if (!oneOf(ACTTP, {"slc", "udctmp", "udc", "avc", "top"}))
        return fault::fail(kName, "E-Unexpected ACTTP: " + ACTTP.trimmedStr(), errmes, fault::internal);
    const bool tables = !sameText(ACTTP, "udctmp") && !sameText(STSSACT, "none");
    const bool temporary = sameText(ACTTP, "udctmp");
    bool cvl = false;
    int32_t unit = 0;
    if (temporary) {
        if (!openTemporaryUdc(run, unit, errmes)) return;
    } else if (sameText(ACTTP, "udc") || sameText(ACTTP, "top")) {
        unit = run.udcUnit;
    } else if (sameText(ACTTP, "avc")) {
        unit = run.avcUnit;
    } else {
        // The SLC unit holds the SLC file or, in a run without simulation, the CVL file
        // (never both); the file's open flag is cleared when it is closed.
        if (yqslc1.open == 0) return;
        cvl = run.cvl;
        if (cvl) {
            zkiefn(0, yqslc1.unit, "CVL (Coefficient Values) file [for DELVEMOD] is", errmes);
            if (failed(kName, errmes)) return;
        }
        // Leaves the file open and unwritten in such a run; the open flag is not touched.
        if (run.accurateComplementarityRun) return;
        unit = yqslc1.unit;
    }
    progressLine(STSSACT, ACTTP, cvl, run.report, errmes);
    if (errmes.failed()) return;
    // Without system coefficients only the first NUCS are written. The range test after it keeps
    // the loops inside the model's coefficient tables; zero is allowed.
    const int32_t NCS = run.systemCoefficients ? model.zvinc1.NUMCS : run.NUCS;
    if (NCS < 0 || NCS > model.zvinc1.NUMCS) return fault::fail(kName, "E-Unexpected NUCS", errmes, fault::internal);
    // The current echo setting is saved before it is switched off for the writing. Each path below
    // that ends without an error must call restoreEcho, so a new early return needs it too.
    FText<5> echo;
    zkeha(echo.ref(), errmes);
    if (!errmes.failed()) zkseha("off", errmes);
    if (failed(kName, errmes)) return;
    const auto restoreEcho = [&]() {
        zkseha(echo, errmes);
        if (errmes.failed()) peret(kName);
        return !errmes.failed();
    };
    const bool pass1 = records.yqpostsim1.POSTSIMPASS1 != 0, pass3 = records.yqpostsim1.POSTSIMPASS3 != 0;
    if (tables) {
        const bool juststss = sameText(STSSACT, "juststss");
        // The version record is left out for "juststss", so a file filled by a "notstss" call and
        // then a "juststss" call holds it once.
        if (!juststss) {
            const int32_t version = 5;
            if (!putIntegers(unit, "VRNO", &version, 1, 1, versionLongName(FileKind::SLC), errmes)) return;
        }
        if (!sameText(STSSACT, "notstss") && !writeSetTables(model.zvinc5, pass, records, unit, errmes)) return;
        // Outside pass 3 the set tables are the last thing such a call adds, so the file may be
        // closed here. In pass 3 the call goes on to the post-simulation values, without repeating
        // the coefficient tables.
        if (juststss && !pass3) {
            if (restoreEcho()) closeCompleteFiles(records, ACTTP, run, unit, yqslc1, errmes);
            return;
        }
        if (!juststss && !writeCoefficientTables(model, pass.marks, unit, NCS, errmes)) return;
        if (sameText(ACTTP, "top")) {
            restoreEcho();
            return;
        }
    } else if (sameText(ACTTP, "top")) {
        restoreEcho();
        return;
    }
    // In pass 1 an "avc" call may write tables, but no values.
    if (sameText(ACTTP, "avc") && pass1) {
        restoreEcho();
        return;
    }
    // Skipping wins over selecting: a first step in pass 3 still leaves the post-simulation
    // coefficients out. On a later step pass 3 writes them alone, and a call outside passes 1 and
    // 3 writes both kinds, unless the file is the temporary one.
    const bool skipPostsim = run.firstStep || pass1 || temporary;
    const bool onlyPostsim = !skipPostsim && pass3;
    const bool slcPass1 = sameText(ACTTP, "slc") && pass1;
    const bool laterPass = records.yqpostsim1.POSTSIMPASS2 != 0 || pass3;
    if (!writeCoefficients(model, pass, PRGTYP, unit, {NCS, slcPass1, skipPostsim, onlyPostsim}, run.report,
                           laterPass, options, displayPosition, errmes))
        return;
    if (!restoreEcho()) return;
    if (!pass3 && temporary) {
        closeAndHandBack(unit, " ", errmes);
        return;
    }
    // A CVL file is finished by this one call, so its unit is given back and the open flag
    // cleared, which turns later "slc" calls into no-ops.
    if (!pass3 && cvl) {
        if (closeAndHandBack(unit, "cvl file", errmes)) yqslc1.open = 0;
        return;
    }
    closeCompleteFiles(records, ACTTP, run, unit, yqslc1, errmes);
}
