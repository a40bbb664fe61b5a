// The read path of the READ executor: the statement's slice of a coefficient in
// coefficient memory (rcmem or icmem from place 1, column-major with the full extents; for a
// whole real READ the executor may give the coefficient's own values instead) is filled from a Header Array file by header with its labels checked, from the RDT file
// (terminal data of the preliminary pass), or, on later passes, from the update store
// (ucmem). Statements of the 'S' form go through the scratch arrays rwork and iwork and
// the subset maps. Reads the model's description and the pass tables it is handed; writes
// the READ marks (rdlnm, rdtxor).
#include <algorithm>
#include <string>

#include "command/datafiles.h"
#include "foundation/compnames.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/scratch.h"
#include "foundation/utilities.h"
#include "harray/harray.h"
#include "model/executors/internal.h"
#include "model/executors/iostatement.h"
#include "model/executors/statementrecords.h"
#include "tables/memory.h"
#include "tables/modeltables.h"
#include "foundation/runflags.h"
#include "text/arraysizes.h"
#include "text/textdata.h"

namespace iostatement {

namespace {

// Carries the values of one READ from their source into the coefficient's array. readStatement
// first has sliceGeometry work out the full extents, start and counts of the slice (EXT, ST and
// CNT), on which the later steps depend, and then picks the route by pass and by file kind. Direct
// reads place values at their final positions, while 'S' statements pass through a dense scratch
// array that the scatter functions spread over the target. The file records in the arguments
// remember which data file is open between calls. Failures are passed up in errmes, and a failed
// read from a file or the terminal also gets a line naming its source.
constexpr TextView kName = "YQSCRS";

int32_t product(const Dims7& d)
{
    int64_t n = 1;
    // A negative extent counts as zero, so one empty dimension makes the whole product 0. Extents
    // 4, 3 and five ones give 12.
    for (int32_t e : d) n *= std::max(e, 0);
    return static_cast<int32_t>(n);
}

VecView<int32_t> mapEntries(Statement& s) { return vecView(s.MPSK.data(), kMostMaps); }

// Where a real READ puts its values: the coefficient's own values when the executor chose
// them, else coefficient memory.
VecView<float> realTarget(const Zvinc4Record& memory, const Statement& s)
{
    // An empty ownValues view means no choice was made. The result is a view, so writing through
    // it changes the chosen memory directly, and its size is the limit that callers test against.
    return s.ownValues.size() > 0 ? s.ownValues : vecView(memory.rcmem.data(), memory.DRCMEM);
}

// The slice from `vector` into coefficient memory through the statement's maps.
void scatterReals(const PassTables& pass, Statement& s, VecView<float> vector, int32_t DSVECT, VecView<float> target,
                  Status& errmes)
{
    const Zvinc6Record& maps = pass.coefficients.zvinc6;
    const Zvinc5Layout& sets = pass.layout.zvinc5;
    // The letter "t" moves values to the array and "f" moves them from it. The vector is packed
    // with the extents CNT, while the target has the full extents EXT.
    yqtrss("t", DSVECT, "DWA", vector, s.CNT, s.EXT, target, s.ST,
           {maps.DSSMP, maps.ssmp, s.NSSMAP, kMostMaps, mapEntries(s), sets.MMNSS, sets.ssios}, errmes);
}

// The reverse of scatterReals: it packs the selected elements of a full array at the front of
// rwork. That array is shared scratch, so its contents must be used before another step fills it.
void gatherReals(const PassTables& pass, Statement& s, VecView<float> source, Status& errmes)
{
    const Zvinc6Record& maps = pass.coefficients.zvinc6;
    const Zvinc5Layout& sets = pass.layout.zvinc5;
    yqtrss("f", zkrwk::size, "DWA", zkrwk::rwork, s.CNT, s.EXT, source, s.ST,
           {maps.DSSMP, maps.ssmp, s.NSSMAP, kMostMaps, mapEntries(s), sets.MMNSS, sets.ssios}, errmes);
}

// The slice of integers from iwork into coefficient memory through the statement's maps.
void scatterIntegers(const PassTables& pass, Statement& s, Status& errmes)
{
    // The caller must already have filled iwork with the packed slice of CNT[0] by CNT[1] values.
    const Zvinc4Record& memory = pass.coefficients.zvinc4;
    const Zvinc6Record& maps = pass.coefficients.zvinc6;
    const Zvinc5Layout& sets = pass.layout.zvinc5;
    yqtiss("t", zkiwk::size, "DIWA", zkiwk::iwork, s.CNT, s.EXT, vecView(memory.icmem.data(), memory.DICMEM), s.ST,
           {maps.DSSMP, maps.ssmp, s.NSSMAP, kMostMaps, mapEntries(s), sets.MMNSS, sets.ssios}, errmes);
}

// The file array's extents against the slice's counts.
bool sizesAgree(const Statement& s, const Dims7& found, Status& errmes)
{
    bool compatible = false;
    bool exact = false;
    zkchmd(s.CNT, 7, found, compatible, exact, errmes);
    if (errmes.failed()) return false;
    // Compatible sizes are enough; whether they match exactly is not considered. Each false return
    // leaves a failure in errmes, so callers can simply return.
    if (compatible) return true;
    return fault::refused(kName, "E-Size mismatch", errmes, fault::plain);
}

void readRealHeaderArray(const PassTables& pass, Statement& s, const YqscrsArguments& a, TextView letters,
                         TextRef longName, Status& errmes)
{
    const Zvinc4Record& coefficients = pass.coefficients.zvinc4;
    if (coefficients.DRCMEM < 1) {
        zkto2("\\n \\%\\% CSPOS=%i, DRCMEM=%i, CSPOS out of range ", "\\x", " ", " ", 1, coefficients.DRCMEM, errmes);
        return fault::fail(kName, "E-CSPOS out of range, RCMEM case", errmes, fault::internal);
    }
    // With this option a missing header is not an error: the target keeps its present values, and
    // headerMissing tells readFromFile to leave the READ's long-name mark alone.
    if (s.HDROPT[0] == 'y') {
        int32_t found = 0;
        ps4bfsbs(s.unit, s.readHeader, found, errmes);
        if (failed(kName, errmes)) return;
        if (found == 0) {
            s.headerMissing = true;
            if (a.LOGDET != 0) zkto1("  [Header \"%t\" does not exist so nothing read.]", s.readHeader, 0, errmes);
            return;
        }
    }
    const VecView<float> memory = realTarget(coefficients, s);
    if (s.ACTP[0] == 'S') {
        Dims7 found{1, 1, 1, 1, 1, 1, 1};
        // The array is read whole into rwork, with labels checked against the subsets in ARGSUB.
        // Its extents come back in found, to be compared before anything reaches the target.
        yqgtrv(pass.layout, s.unit, s.readHeader, zkrwk::rwork, zkrwk::size, "DWA", 1, found, longName, letters, s.NAME12, s.NARG,
               vecView(s.ARGSUB.data(), 7), vecView(s.IEINT.data(), 7), errmes);
        if (failed(kName, errmes)) return;
        // A read can succeed and still leave a warning in errmes. It is saved here because the
        // later calls use the same Status, and put back once they have succeeded.
        const Status warning = errmes;
        if (!sizesAgree(s, found, errmes)) return;
        scatterReals(pass, s, zkrwk::rwork, zkrwk::size, memory, errmes);
        if (failed(kName, errmes)) return;
        errmes = warning;
        return;
    }
    // The view below spans the full extents even when the slice is small: one column of a 10 by 5
    // coefficient still needs 50 places.
    if (static_cast<int64_t>(product(s.EXT)) > memory.size())
        return fault::fail(kName, "E-DRCMEM/DICMEM problem", errmes, fault::internal);
    yqgr7c(pass.layout, s.unit, s.readHeader, array7(memory.data(), s.EXT), s.EXT, s.ST, s.CNT, a.LOGDET != 0, longName,
           letters, s.NAME12, s.NARG, vecView(s.ARGSET.data(), 7), vecView(s.IEINT.data(), 7), errmes);
    if (errmes.failed()) peret(kName);
}

void readIntegerHeaderArray(const PassTables& pass, Statement& s, TextRef longName, Status& errmes)
{
    const Zvinc4Record& coefficients = pass.coefficients.zvinc4;
    // This route writes only to icmem, so a coefficient kept on the work file cannot be served
    // here.
    if (s.CSOW) return fault::fail(kName, "E-Integers should be in memory", errmes, fault::internal);
    if (s.NARG > 2) return fault::fail(kName, "E-Int coeffs read must have dim at most 2 here", errmes, fault::internal);
    if (coefficients.DICMEM < 1) {
        zkto2("\\n \\%\\% CSPOS=%i, DICMEM=%i, CSPOS out of range ", "\\x", " ", " ", 1, coefficients.DICMEM, errmes);
        return fault::fail(kName, "E-CSPOS out of range, ICMEM case", errmes, fault::internal);
    }
    // sliceGeometry sets unused extents to 1, so the same product also holds for a coefficient
    // with one argument or none.
    if (static_cast<int64_t>(s.EXT[0]) * s.EXT[1] > coefficients.DICMEM)
        return fault::fail(kName, "E-DRCMEM/DICMEM problem", errmes, fault::internal);
    ArrayView<int32_t, 2> matrix(coefficients.icmem.data(), {s.EXT[0], s.EXT[1]});
    if (s.ACTP[0] != 'S') {
        getisc(s.unit, s.readHeader, matrix, s.EXT[0], s.EXT[1], s.ST[0], s.ST[1], s.CNT[0], s.CNT[1], longName,
               errmes);
        if (errmes.failed()) peret(kName);
        return;
    }
    // The packed slice has to fit iwork before getivn fills it. A slice of 40 by 30 needs 1200
    // places.
    incpar(s.CNT[0] * s.CNT[1], zkiwk::size, "DIWA", errmes);
    if (failed(kName, errmes)) return;
    int32_t rows = 0;
    int32_t columns = 0;
    getivn(s.unit, s.readHeader, zkiwk::iwork, zkiwk::size, 1, rows, columns, longName, errmes);
    if (failed(kName, errmes)) return;
    // The missing dimensions are given as 1 to match CNT, which holds 1 beyond the statement's
    // arguments.
    if (!sizesAgree(s, {rows, columns, 1, 1, 1, 1, 1}, errmes)) return;
    scatterIntegers(pass, s, errmes);
    if (errmes.failed()) peret(kName);
}

// The data file of the READ open on RDUN (reopened when another file is there); the RDT
// file rewound.
void positionFile(const Zvinc5Description& files, DataFileStatus& status, Statement& s, YqscrsArguments& a,
                  Status& errmes)
{
    // Both conditions are needed to recognise the RDT file. It is already on its own unit, so it
    // is rewound and the record of the open data file stays untouched.
    if (s.unit == a.RDTUN && s.FLNO == -1) {
        zkrew(s.unit, errmes);
        if (errmes.failed()) peret(kName);
        return;
    }
    // LFNORD is the logical file now on RDUN, so successive READs from one file do not reopen it.
    if (s.file == a.files.LFNORD) return;
    // This call sets RDFSNO, which the lookup of the actual file name below depends on, so the
    // order matters.
    yqcfn(files, s.file, a.files.RDFSNO, errmes);
    if (!errmes.failed()) {
        // The maximum keeps the format lookup at a valid index when LFNORD is below 1. The letter
        // 'h' asks for a Header Array file, where readText passes 't'.
        yqcofl(status, files.afnAt(s.file, a.files.RDFSNO), a.files.RDUN, a.files.LFNORD,
               files.flfm(std::max(a.files.LFNORD, 1))[0], "r", 'h', s.file, a.files.RDFSNO, 0, errmes);
    }
    if (errmes.failed()) peret(kName);
}

// The line that names what could not be read, from which file (the RDT file, a logical
// file with its actual name, or the terminal) and under which header.
void reportFailedRead(const Zvinc5Description& files, const Statement& s, const YqscrsArguments& a)
{
    // The read has already failed, and its error is in the caller's Status. A separate one here
    // keeps the printing from altering it.
    Status ignored;
    if (s.unit == 0) {
        zkto1("\\n (Could not read '%t' from the terminal.)", s.OBJNAME, 0, ignored);
        return;
    }
    std::string file = "RDT";
    // The plain name "RDT" remains only when FLNO is -1 and the unit is RDTUN as well.
    if (s.FLNO != -1 || s.unit != a.RDTUN) {
        file = files.fllnam(s.file).trimmedStr() + " (" + files.afnAt(s.file, a.files.RDFSNO).trimmedStr() + ")";
    }
    if (s.useHA) {
        zktog("t", 0, "\\n (Could not read '%t' from header '%t'", " of file %t.)", "\\x", s.OBJNAME, s.readHeader,
              TextView(file), 0, 0, 0.0f, 0.0f, ignored);
    } else {
        zktog("t", 0, "\\n (Could not read '%t' from file %t.)", "\\x", "\\x", s.OBJNAME, TextView(file), " ", 0, 0,
              0.0f, 0.0f, ignored);
    }
}

// The labels of a text READ: the coefficient's name and its argument sets.
struct TextLabels {
    SetTableView tables;
    ArrayLabels labels;
    TextLabels(const ModelLayout& layout, const Statement& s)
        : tables{layout.zvinc5.stnm, TextView(layout.zvinc5.stelst.data(), layout.zvinc5.NUMST), layout.zvinc5.elad,
                 layout.zvinc3.stel}
    {
        labels.coefficient = s.NAME12;
        for (int32_t k = 0; k < s.NARG; ++k) labels.sets[static_cast<std::size_t>(k)] = s.ARGSET[k];
        // The labels point at this object's own tables member. The object must therefore outlive
        // every use of its labels, and a copy would still point into the original.
        labels.tables = &tables;
    }
};

void readRealText(const PassTables& pass, Statement& s, FText<3>& layout, Status& errmes)
{
    const TextLabels l(pass.layout, s);
    bool success = false;
    bool headerGiven = false;
    FText<4> header;
    FText<70> longName;
    // A working copy, so the statement's own counts stay as computed for the scatter and for
    // keeping terminal values.
    std::array<int32_t, 7> sizes = s.CNT;
    const VecView<float> memory = realTarget(pass.coefficients.zvinc4, s);
    const bool subsets = s.ACTP[0] == 'S';
    if (!subsets && static_cast<int64_t>(product(s.EXT)) > memory.size())
        return fault::fail(kName, "E-DRCMEM/DICMEM problem", errmes, fault::internal);
    // For subsets the reader fills rwork as a packed vector ("v"); otherwise it writes into the
    // full array ("a") at the slice's start.
    rwr7tx("r", s.unit, subsets ? "v" : "a", true, false, s.NARG, s.EXT, memory, s.ST, zkrwk::size, "DWA",
           zkrwk::rwork, 1, sizes, layout, s.SEPLET[0], false, 0, false, false, l.labels, success, headerGiven, header,
           longName, errmes);
    if (failed(kName, errmes)) return;
    // The reader reports bad data through success, apart from errmes, so both have to be tested
    // before the values are used.
    if (!success) {
        return fault::fail(kName, "E-Stop because of RWR7TX error", errmes, fault::plain);
    }
    if (subsets) scatterReals(pass, s, zkrwk::rwork, zkrwk::size, memory, errmes);
    if (errmes.failed()) peret(kName);
}

// The integer counterpart of readRealText, for at most two dimensions. A subset slice is read into
// iwork first and then scattered; any other slice goes straight into icmem.
void readIntegerText(const PassTables& pass, Statement& s, FText<3>& layout, Status& errmes)
{
    const Zvinc4Record& coefficients = pass.coefficients.zvinc4;
    if (s.CSOW) return fault::fail(kName, "E-Integers should be in memory", errmes, fault::internal);
    if (s.NARG > 2) return fault::fail(kName, "E-Int coeffs read must have dim at most 2 here", errmes, fault::internal);
    const TextLabels l(pass.layout, s);
    bool success = false;
    bool headerGiven = false;
    FText<4> header;
    FText<70> longName;
    const bool subsets = s.ACTP[0] == 'S';
    if (subsets) {
        incpar(s.CNT[0] * s.CNT[1], zkiwk::size, "DIWA", errmes);
        if (failed(kName, errmes)) return;
        // Here iwork is itself a matrix of CNT[0] by CNT[1], so the slice starts at 1, 1. The
        // direct read below uses the full extents with the real start positions instead.
        rwi2tx("r", s.unit, layout, s.NARG, zkiwk::iwork, s.SEPLET[0], 0, s.CNT[0], s.CNT[1], 1, 1, s.CNT[0], s.CNT[1],
               false, false, l.labels, false, success, headerGiven, header, longName, errmes);
    } else {
        if (static_cast<int64_t>(s.EXT[0]) * s.EXT[1] > coefficients.DICMEM)
            return fault::fail(kName, "E-DRCMEM/DICMEM problem", errmes, fault::internal);
        rwi2tx("r", s.unit, layout, s.NARG, vecView(coefficients.icmem.data(), coefficients.DICMEM), s.SEPLET[0], 0, s.EXT[0],
               s.EXT[1], s.ST[0], s.ST[1], s.CNT[0], s.CNT[1], false, false, l.labels, false, success, headerGiven,
               header, longName, errmes);
    }
    if (failed(kName, errmes)) return;
    if (!success) {
        return fault::fail(kName, "E-Stop because of RWI2TX error", errmes, fault::plain);
    }
    if (!subsets) return;
    scatterIntegers(pass, s, errmes);
    if (errmes.failed()) peret(kName);
}

// The values typed at the terminal on the preliminary pass, kept on the RDT file under the
// READ's four-digit header, where the first pass reads them back.
void keepTerminalValues(const Zvinc4Record& coefficients, Statement& s, const YqscrsArguments& a, Status& errmes)
{
    const FText<4> header(TextView(rdtHeader(s.READNO)));
    const std::string longName = "Read number " + rdtHeader(s.READNO) + " from terminal";
    const bool subsets = s.ACTP[0] == 'S';
    if (s.CSTP[0] == 'r') {
        // A subset slice is written from the scratch array, where it lies packed, so its extents
        // are CNT and its starts are ones. Other slices are written out of the full array with
        // their own starts.
        const Dims7& declared = subsets ? s.CNT : s.EXT;
        // This relies on rwork still holding the typed values: no other step may use the scratch
        // array between the text read and this point.
        float* data = subsets ? zkrwk::rwork.data() : realTarget(coefficients, s).data();
        put7r(a.RDTUN, header, array7(data, declared), declared,
              subsets ? Dims7{1, 1, 1, 1, 1, 1, 1} : s.ST, s.CNT, TextView(longName), a.MMRLR, false, errmes);
    } else if (subsets) {
        putim(a.RDTUN, header, ArrayView<int32_t, 2>(zkiwk::iwork.data(), {s.CNT[0], s.CNT[1]}), s.CNT[0], s.CNT[1],
              s.CNT[0], s.CNT[1], TextView(longName), errmes);
    } else {
        putis(a.RDTUN, header, ArrayView<int32_t, 2>(coefficients.icmem.data(), {s.EXT[0], s.EXT[1]}), s.EXT[0], s.EXT[1],
              s.ST[0], s.ST[1], s.CNT[0], s.CNT[1], TextView(longName), errmes);
    }
    if (errmes.failed()) peret(kName);
}

// A READ of text data from a file or the terminal. At the terminal the read is logged as
// well (when a log is kept for a Command-file run without Stored input), and on the
// preliminary pass the values are kept on the RDT file.
void readText(const ModelDescription& model, PassTables& pass, Statement& s, YqscrsArguments& a, Status& errmes)
{
    const Zvinc5Description& files = model.zvinc5;
    if (a.LOGDET != 0) {
        zkto1("Reading '%t'", s.OBJNAME, 0, errmes);
        if (failed(kName, errmes)) return;
    }
    // The terminal is unit 0 and has no file to open. For a file, yqcfn must run first because it
    // sets the RDFSNO used in the open.
    if (s.unit != 0 && s.file != a.files.LFNORD) {
        yqcfn(files, s.file, a.files.RDFSNO, errmes);
        if (!errmes.failed())
            yqcofl(pass.files, files.afnAt(s.file, a.files.RDFSNO), a.files.RDUN, a.files.LFNORD,
                   files.flfm(std::max(a.files.LFNORD, 1))[0], "r", 't', s.file, a.files.RDFSNO, 0, errmes);
        if (failed(kName, errmes)) return;
    }
    char logLetter = 'n';
    int32_t logUnit = 0;
    if (s.unit == 0) {
        bool commandFile = false;
        char stored = 'n';
        int32_t storedUnit = 0;
        zklog(logLetter, logUnit, errmes);
        if (!errmes.failed()) zkcmdf(commandFile, errmes);
        if (!errmes.failed()) zksti(stored, storedUnit, errmes);
        // The log setting changes only for the length of the read. The letter found by zklog is
        // kept so that the setting can be put back afterwards.
        if (!errmes.failed() && logLetter != 'n' && commandFile && stored == 'n') zkslog(true, logUnit, 'b', errmes);
        if (failed(kName, errmes)) return;
    }
    // The reader gets a copy, so TXOO keeps the statement's own value for the check and the mark
    // below.
    FText<3> layout = s.TXOO;
    if (s.CSTP[0] == 'r') readRealText(pass, s, layout, errmes);
    else readIntegerText(pass, s, layout, errmes);
    if (s.unit == 0 && logLetter != 'n') {
        // The log is restored before the error test, so a failed read does not leave it switched.
        // A fresh Status is used because errmes may already hold the read's failure.
        Status restore;
        zkslog(true, logUnit, logLetter, restore);
    }
    if (errmes.failed()) return reportFailedRead(files, s, a);
    if (!sameText(s.TXOO, "row") && !sameText(s.TXOO, "col") && !sameText(s.TXOO, "sso"))
        return fault::fail(kName, "E-Unexpected TXOO", errmes, fault::internal);
    // Only the first letter is kept as the mark: r for "row", c for "col" and s for "sso".
    pass.marks.rdtxor(s.READNO) = s.TXOO.sub(1, 1);
    // Runs last, once the values have been read and checked, so a failed read leaves nothing on
    // the RDT file.
    if (s.unit == 0 && a.PRELIM) keepTerminalValues(pass.coefficients.zvinc4, s, a, errmes);
}

void readFromFile(const ModelDescription& model, PassTables& pass, Statement& s, YqscrsArguments& a, TextView letters,
                  Status& errmes)
{
    if (a.LOGDET != 0) {
        zkto1("Reading '%t'", s.OBJNAME, 0, errmes);
        if (failed(kName, errmes)) return;
    }
    // The file has to be in place before any header is looked up. A failure here returns at once,
    // without the line about an unread coefficient.
    positionFile(model.zvinc5, pass.files, s, a, errmes);
    if (errmes.failed()) return;
    FText<70> longName;
    if (s.CSTP[0] == 'r') readRealHeaderArray(pass, s, a, letters, longName, errmes);
    else readIntegerHeaderArray(pass, s, longName, errmes);
    if (errmes.failed()) return reportFailedRead(model.zvinc5, s, a);
    // The long name is recorded only when an array was really read; for an absent optional header
    // it would be blank.
    if (!s.headerMissing) pass.marks.rdlnm(s.READNO) = longName;
}

// A coefficient kept on the coefficient work file (from its start there, cswkst): the
// slice is replaced from the update store and the whole array written back.
void updateOnWorkFile(const PassTables& pass, Statement& s, const YqscrsArguments& a, Status& errmes)
{
    const Zvinc7Record& updates = pass.coefficients.zvinc7;
    const Zvinc8Record& workFile = pass.coefficients.zvinc8;
    const int32_t position = pass.layout.zvinc1.cswkst(s.CSNO);
    if (position < 1) return fault::fail(kName, "E-Unexpected CSWKST", errmes, fault::internal);
    const Dims7 ones{1, 1, 1, 1, 1, 1, 1};
    // The letter 's' replaces the whole array, so nothing on the work file needs keeping, and the
    // update store is written there without reading first.
    if (s.ACTP[0] == 's') {
        wr7rm(a.COWUN, "dir", " ", position, s.EXT, array7(updates.ucmem.data(), s.EXT), ones, s.EXT,
              a.COWPAR, errmes);
        if (errmes.failed()) peret(kName);
        return;
    }
    // The buffer must hold the entire coefficient, not just the slice, because the whole array is
    // read in and written back.
    if (workFile.length < s.CSSIZE || workFile.rcow.size() < s.CSSIZE)
        return fault::fail(kName, "E-DRCOW error", errmes, fault::internal);
    const ArrayView<float, 7> whole = array7(workFile.rcow.data(), s.EXT);
    // Reading the old array first preserves the elements outside the slice, which the write below
    // would otherwise overwrite with stale buffer contents.
    r7rdc(a.COWUN, position, s.EXT, whole, ones, s.EXT, errmes);
    if (!errmes.failed()) {
        if (s.ACTP[0] == 'S') {
            // The update store and the buffer have the same full extents, so the same maps serve
            // both calls: elements are packed into rwork and spread back to the same positions.
            gatherReals(pass, s, vecView(updates.ucmem.data(), updates.DUCMEM), errmes);
            if (!errmes.failed()) scatterReals(pass, s, zkrwk::rwork, zkrwk::size, workFile.rcow, errmes);
        } else {
            zkeqar(s.EXT, updates.ucmem.data(), workFile.rcow.data(), s.ST, s.CNT, errmes);
        }
    }
    // Written only when every step before succeeded, so a failed read or copy does not put a
    // half-changed array on the file.
    if (!errmes.failed()) wr7rm(a.COWUN, "dir", " ", position, s.EXT, whole, ones, s.EXT, a.COWPAR, errmes);
    if (errmes.failed()) peret(kName);
}

// Later passes: the coefficient's new values from the update store.
void readFromUpdateStore(const PassTables& pass, Statement& s, const YqscrsArguments& a, Status& errmes)
{
    const Zvinc7Record& updates = pass.coefficients.zvinc7;
    if (s.CSTP[0] != 'r') return fault::fail(kName, "E-Unexpected CSTP", errmes, fault::internal);
    // The update store holds the coefficient in full from place 1, so the test uses its whole size
    // even for a small slice.
    if (s.CSSIZE > updates.DUCMEM) return fault::fail(kName, "E-DRCMEM/DICMEM problem", errmes, fault::internal);
    if (s.CSOW) {
        // Tells the caller that the new values went to the work file and not to coefficient
        // memory.
        s.keptOnWorkFile = true;
        return updateOnWorkFile(pass, s, a, errmes);
    }
    const VecView<float> memory = realTarget(pass.coefficients.zvinc4, s);
    if (s.CSSIZE > memory.size()) return fault::fail(kName, "E-DRCMEM/DICMEM problem", errmes, fault::internal);
    if (s.ACTP[0] == 'S') {
        gatherReals(pass, s, vecView(updates.ucmem.data(), updates.DUCMEM), errmes);
        if (!errmes.failed()) scatterReals(pass, s, zkrwk::rwork, zkrwk::size, memory, errmes);
    } else {
        // Without subsets the slice is copied directly: the same ST and CNT apply to both arrays,
        // and elements outside it are unchanged.
        zkeqar(s.EXT, updates.ucmem.data(), memory.data(), s.ST, s.CNT, errmes);
    }
    if (errmes.failed()) peret(kName);
}

}  // namespace

// For two arguments over sets of 10 and 5 elements, with the second fixed at element 3 and the
// first left whole, EXT begins 10, 5, ST begins 1, 3 and CNT begins 10, 1. The remaining places
// are all 1.
void sliceGeometry(const Zvinc5Layout& sets, int32_t statementUnit, Statement& s, Status& errmes)
{
    for (int32_t k = 0; k < 7; ++k) {
        s.EXT[k] = 1;
        s.ST[k] = 1;
        s.CNT[k] = 1;
        // Dimensions beyond the arguments keep the value 1, which lets products and
        // seven-dimensional views work for any number of arguments.
        if (k >= s.NARG) continue;
        s.EXT[k] = sets.ssz(s.ARGSET[k]);
        s.CNT[k] = s.EXT[k];
        // A fixed element takes precedence over a subset: it gives a count of 1 even in an 'S'
        // statement. It must lie within the set, or the slice would start outside the array.
        if (s.IEINT[k] >= 1) {
            if (s.IEINT[k] > s.EXT[k]) return damagedStatementField(statementUnit, "IEINT", s.IEINT[k], kName, errmes);
            s.ST[k] = s.IEINT[k];
            s.CNT[k] = 1;
        } else if (s.ACTP[0] == 'S') {
            // The start stays 1 because the subset maps choose the elements. An empty subset is
            // accepted with a count of 0; only a negative size is refused.
            s.CNT[k] = sets.ssz(s.ARGSUB[k]);
            if (s.CNT[k] < 0) return fault::fail(kName, "E-Unexpected SSZ", errmes, fault::internal);
        }
    }
}

void readStatement(const ModelDescription& model, PassTables& pass, Statement& s, YqscrsArguments& a,
                   TextView letters, Status& errmes)
{
    sliceGeometry(pass.layout.zvinc5, a.AXSUN, s, errmes);
    if (errmes.failed()) return;
    // With none of these flags set this is a later pass, and no data file is read. The values
    // change only if UDLET is 'y'; otherwise the coefficient keeps what it has, though the log
    // line still appears.
    if (!a.LFIRST && !a.PRELIM && !a.POSTSIM1 && !a.POSTSIM2 && !a.POSTSIM3) {
        if (a.LOGDET != 0) zkto1("Reading '%t'", s.NAME12, 0, errmes);
        if (!errmes.failed() && s.UDLET[0] == 'y') readFromUpdateStore(pass, s, a, errmes);
        if (errmes.failed()) peret(kName);
        return;
    }
    if (s.useHA) readFromFile(model, pass, s, a, letters, errmes);
    else readText(model, pass, s, a, errmes);
}

}  // namespace iostatement
