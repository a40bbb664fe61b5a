// The READ, WRITE and DISPLAY executor of the generated drivers (yqscrs): each call takes
// its statements' records in order from the Auxiliary Statement file, so that the file
// stays aligned with the drivers' calls whether a statement runs on this pass or not;
// every file-supplied field is checked before it indexes a table. A statement that runs
// gets coefficient memory prepared, its file chosen and, for a READ, its values read
// (readpath.cpp) and copied into the coefficient store, or read there in place when the
// READ covers a real coefficient whole; a WRITE or DISPLAY of a real coefficient takes
// its values from the store. Reads the model's description it is handed, reads and writes
// the pass tables it is handed (coefficient memory, the READ marks) and the scratch arrays
// (zkrwk, zkiwk); the READs of the run's first pass check with the letters of the
// arguments' `checkOnRead`, and fresh coefficient memory takes their `coefficientFill`.
#include <algorithm>
#include <string>

#include "command/datafiles.h"
#include "foundation/compnames.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/scratch.h"
#include "model/executors/internal.h"
#include "model/executors/iostatement.h"
#include "model/executors/statementrecords.h"
#include "model/stores/stores.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

using iostatement::Statement;
constexpr TextView kName = "YQSCRS";

// A field of the statement's records on `unit` (the Statement file) that no statement can have.
template <class Value>
bool damaged(int32_t unit, TextView field, Value value, Status& errmes)
{
    damagedStatementField(unit, field, value, kName, errmes);
    return false;
}

bool inRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// --- Records --------------------------------------------------------------------------------

bool readGroupRecords(int32_t unit, const Zvinc5Description& groups, const PassMarks& marks, Statement& s,
                      Status& errmes)
{
    StatementRecord r;
    if (!r.read(unit, kName, errmes)) return false;
    r.chars(s.IGTYPE);
    s.IGNO = r.int32();
    if (!r.complete(unit, kName, errmes)) return false;
    if (sameText(s.IGTYPE, "wm")) {
        s.isMapping = true;
        s.IGTYPE = "wr";
        if (!r.read(unit, kName, errmes)) return false;
        r.chars(s.MAPKND);
        r.int32();  // CSNO, read again with the description
        r.chars(s.MAPNAM);
        s.MAPDOM = r.int32();
        s.MAPCOD = r.int32();
        if (!r.complete(unit, kName, errmes)) return false;
    }
    s.isRead = sameText(s.IGTYPE, "rd");
    s.isWrite = sameText(s.IGTYPE, "wr");
    s.isDisplay = sameText(s.IGTYPE, "ds");
    // The kind is read from the file: another is damage to it, like a group beyond the groups.
    if (!s.isRead && !s.isWrite && !s.isDisplay) return damaged(unit, "IGTYPE", '"' + s.IGTYPE.str() + '"', errmes);
    if (!inRange(s.IGNO, 1, std::min<int32_t>(groups.MMNIG, marks.doig.count()))) return damaged(unit, "IGNO", s.IGNO, errmes);
    return true;
}

bool readDescription(int32_t unit, Statement& s, Status& errmes)
{
    StatementRecord r;
    if (!r.read(unit, kName, errmes)) return false;
    r.chars(s.ACTP);
    s.CSNO = r.int32();
    s.NARG = r.int32();
    if (!inRange(s.NARG, 0, 7)) return damaged(unit, "NARG", s.NARG, errmes);
    for (int32_t k = 0; k < s.NARG; ++k) s.ARGSET[k] = r.int32();
    s.FLNO = r.int32();
    s.NWFLNO = r.int32();
    r.chars(s.FLTYPE);
    r.chars(s.HEADER);
    r.chars(s.UDHEADER);
    s.LNLEN = r.int32();
    r.chars(s.CSTP);
    s.CSOW = r.logical();
    r.chars(s.OBJNAME);
    s.UPDMOD = r.logical();
    r.chars(s.PRLET);
    r.chars(s.TXOO);
    r.chars(s.SEPLET);
    s.READNO = r.int32();
    r.chars(s.UDLET);
    r.chars(s.LABEL);
    FText<1> unused;
    r.chars(unused);
    s.ISVAR = r.logical();
    r.chars(s.HDROPT);
    if (!r.complete(unit, kName, errmes)) return false;
    s.NAME12 = s.OBJNAME.sub(1, 12);
    return true;
}

// Every field of the description that indexes a table, checked against its table.
bool checkDescription(const ModelDescription& model, const Zvinc5Layout& sets, Statement& s, const YqscrsArguments& a,
                      Status& errmes)
{
    for (int32_t k = 0; k < s.NARG; ++k) {
        if (!inRange(s.ARGSET[k], 1, sets.NUMST)) return damaged(a.AXSUN, "ARGSET", s.ARGSET[k], errmes);
    }
    const char type = s.CSTP[0];
    // A DISPLAY names a variable by the negative of its number; a WRITE marks it by ISVAR
    // (its values are then the simulation results, not a coefficient's).
    if (s.isDisplay && s.CSNO < 0) {
        s.isVariable = true;
        s.CSNO = -s.CSNO;
    } else if (s.isWrite && s.ISVAR) {
        s.isVariable = true;
    }
    // A variable's values are reals, written as they are, never as a mapping.
    if (s.isVariable && (type != 'r' || s.isMapping)) return damaged(a.AXSUN, "CSTP", type, errmes);
    bool objectFits = false;
    if (s.isVariable) objectFits = inRange(s.CSNO, 1, model.zvinc1.NUMVC);
    else if (type == 'r' || type == 'i') objectFits = inRange(s.CSNO, 1, model.zvinc1.NUMCS);
    else if (type == 's') objectFits = s.isWrite && inRange(-s.CSNO, 1, sets.NUMST);
    else if (type == 'S') objectFits = s.isWrite && s.CSNO <= 0;  // -1 on the record
    else return damaged(a.AXSUN, "CSTP", type, errmes);
    if (!objectFits) return damaged(a.AXSUN, "CSNO", s.CSNO, errmes);
    if (s.isMapping && !inRange(s.MAPDOM, 1, sets.NUMST)) return damaged(a.AXSUN, "MAPDOM", s.MAPDOM, errmes);
    if (s.isMapping && !inRange(s.MAPCOD, 1, sets.NUMST)) return damaged(a.AXSUN, "MAPCOD", s.MAPCOD, errmes);
    // Update-mode writes are writes of coefficients.
    if (s.UPDMOD && (s.isVariable || (type != 'r' && type != 'i'))) return damaged(a.AXSUN, "CSTP", type, errmes);
    if ((s.isRead || s.isWrite) && s.FLNO != -1 && !inRange(s.FLNO, 1, model.zvinc5.MMNFL)) return damaged(a.AXSUN, "FLNO", s.FLNO, errmes);
    if (s.NWFLNO == 0) s.NWFLNO = a.NWFLLS + 1;
    // A READ, and an update-mode write that borrows its READ's long name, index the READ tables.
    const bool namedByRead = s.isRead || (s.UPDMOD && s.PRLET[0] != 'f');
    if (namedByRead && !inRange(s.READNO, 1, model.zvinc1.MMNRD)) return damaged(a.AXSUN, "READNO", s.READNO, errmes);
    if (!inRange(s.LNLEN, 0, 70)) return damaged(a.AXSUN, "LNLEN", s.LNLEN, errmes);
    return true;
}

// A READ without an updated header cannot be read again from the updated data: a run that
// would do so is refused on the preliminary pass, before any step.
bool checkUpdatedHeader(const Statement& s, const YqscrsArguments& a, Status& errmes)
{
    if (!s.isRead || !a.REREAD || !isBlank(s.UDHEADER)) return true;
    zkto2("\\n \\%\\% The READ of coefficient '%t' (READ statement %i) gives no header for its data",
          "\\n    on the updated data, which a later subinterval or the post-simulation job reads.",
          s.OBJNAME.trimmed(), " ", s.READNO, 0, errmes);
    if (failed(kName, errmes)) return false;
    return fault::refused(kName, "E-READ without an updated header", errmes, fault::plain);
}

bool readLongName(int32_t unit, Statement& s, Status& errmes)
{
    StatementRecord r;
    if (!r.read(unit, kName, errmes)) return false;
    FText<70> field;
    r.chars(field);
    if (!r.complete(unit, kName, errmes)) return false;
    s.LONGNAME.blank();
    s.LONGNAME.sub(1, s.LNLEN) = field.sub(1, s.LNLEN);
    s.blankLongName = isBlank(s.LONGNAME);
    if (sameText(s.LONGNAME, " % Blank long name %")) {
        s.blankLongName = false;
        s.LONGNAME.blank();
    }
    return true;
}

bool readElements(StatementRecord& r, Statement& s)
{
    for (int32_t k = 0; k < s.NARG; ++k) s.IEINT[k] = r.int32();
    return true;
}

// The subset record of an 'S' statement; each map entry of a subset argument becomes the
// offset of that subset's map in the pool.
bool readSubsets(int32_t unit, const Zvinc5Layout& sets, Statement& s, Status& errmes)
{
    StatementRecord r;
    if (!r.read(unit, kName, errmes)) return false;
    readElements(r, s);
    for (int32_t k = 0; k < s.NARG; ++k) s.ARGSUB[k] = r.int32();
    for (int32_t k = 0; k < s.NARG; ++k) s.NSSMAP[k] = r.int32();
    s.NMPSK = r.int32();
    if (s.NMPSK < 0) return damaged(unit, "NMPSK", s.NMPSK, errmes);
    for (int32_t j = 0; j < std::min(iostatement::kMostMaps, s.NMPSK); ++j) s.MPSK[static_cast<std::size_t>(j)] = r.int32();
    r.logical();
    if (!r.complete(unit, kName, errmes)) return false;
    if (s.NMPSK > iostatement::kMostMaps) {
        fault::fail(kName, "E-MXMPSK too small", errmes, fault::internal);
        return false;
    }
    int64_t total = 0;  // wide: damaged counts must not overflow
    for (int32_t k = 0; k < s.NARG; ++k) {
        if (!inRange(s.ARGSUB[k], 1, sets.NUMST)) return damaged(unit, "ARGSUB", s.ARGSUB[k], errmes);
        if (s.IEINT[k] >= 1 && s.NSSMAP[k] != 0) {
            fault::fail(kName, "E-IEINT,NSSMAP error", errmes, fault::internal);
            return false;
        }
        total += std::abs(int64_t{s.NSSMAP[k]});
    }
    tsteqi(static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)), s.NMPSK, "E 1 123", errmes);
    if (errmes.failed()) {
        peretm(kName, errmes);
        return false;
    }
    int32_t entry = 0;
    int32_t mapped = 0;
    for (int32_t k = 0; k < s.NARG; ++k) {
        const int32_t n = std::abs(s.NSSMAP[k]);
        for (int32_t j = 0; j < n; ++j, ++entry) {
            int32_t& e = s.MPSK[static_cast<std::size_t>(entry)];
            if (!inRange(e, 1, std::min<int32_t>(sets.NUMSS, sets.ssios.size()))) return damaged(unit, "MPSK", e, errmes);
            if (s.IEINT[k] != 0) continue;
            ++mapped;
            if (s.NSSMAP[k] < 1) continue;
            if (e > sets.ssmpst.size() || sets.ssmpst(e) == kUnsetSubsetMark) return damaged(unit, "MPSK", e, errmes);
            e = sets.ssmpst(e) - 1;
        }
    }
    tsteqi(mapped, s.NMPSK, "E 1 154", errmes);
    if (errmes.failed()) {
        peretm(kName, errmes);
        return false;
    }
    return true;
}

bool readArgumentForm(int32_t unit, const Zvinc5Layout& sets, Statement& s, Status& errmes)
{
    const char form = s.ACTP[0];
    if (form == 's' || form == 'c') {
        for (int32_t k = 0; k < 7; ++k) s.ARGSUB[k] = k < s.NARG ? s.ARGSET[k] : 0;
        if (form == 's') return true;
        StatementRecord r;
        if (!r.read(unit, kName, errmes)) return false;
        readElements(r, s);
        r.logical();
        return r.complete(unit, kName, errmes);
    }
    if (form == 'S') return readSubsets(unit, sets, s, errmes);
    fault::fail(kName, "E-Unexpected ACTP", errmes, fault::internal);
    return false;
}

bool readStatementRecords(int32_t unit, const ModelDescription& model, const PassTables& pass, Statement& s,
                          YqscrsArguments& a, Status& errmes)
{
    a.ISWR = false;
    if (!readGroupRecords(unit, model.zvinc5, pass.marks, s, errmes)) return false;
    if (s.isWrite) {
        a.ISWR = true;
        a.IGWR = s.IGNO;
    }
    if (!readDescription(unit, s, errmes) || !checkDescription(model, pass.layout.zvinc5, s, a, errmes)) return false;
    if (!checkUpdatedHeader(s, a, errmes)) return false;
    if (s.isWrite && !readLongName(unit, s, errmes)) return false;
    if (!readArgumentForm(unit, pass.layout.zvinc5, s, errmes)) return false;
    for (int32_t k = 0; k < s.NARG; ++k) {
        if (s.IEINT[k] < 0) return damaged(unit, "IEINT", s.IEINT[k], errmes);
    }
    return true;
}

// --- Run decision ---------------------------------------------------------------------------

char letter(const TextArray& table, int32_t i) { return table(i)[0]; }

bool decideRun(const Zvinc1Description& items, const PassMarks& marks, const Statement& s, const YqscrsArguments& a)
{
    const char doig = letter(marks.doig, s.IGNO);
    const bool postsim = a.POSTSIM1 || a.POSTSIM2 || a.POSTSIM3;
    if (s.isRead) {
        bool run = false;
        if (a.PRELIM) run = s.PRLET[0] == 'y';
        else if (postsim) run = doig == 'y';
        else run = (a.LFIRST || s.UDLET[0] == 'y') && !(s.PRLET[0] != 'y' && a.KPASS == 1 && a.KSINT == 1);
        return run && doig != 'n';
    }
    bool run = false;
    if (s.isDisplay) run = doig == 'y';
    else if (s.UPDMOD) run = a.LLAST && letter(items.cspostsim, s.CSNO) == 'n';
    else if (s.CSTP[0] == 'S') run = (a.KSITRY == 1 && a.LFIRST) || a.POSTSIM3;
    else run = doig == 'y';
    if (a.PRELIM || a.POSTSIM1 || a.POSTSIM2) {
        run = s.isWrite && s.FLNO == -1 && (a.PRELIM || a.POSTSIM2) && doig == 'y';
    }
    return run;
}

// --- Coefficient memory ---------------------------------------------------------------------

bool isCoefficient(const Statement& s) { return !s.isVariable && (s.CSTP[0] == 'r' || s.CSTP[0] == 'i'); }

// A coefficient copied whole to the front of rcmem or icmem; a variable (post-simulation
// pass 3 only) from its place in the simulation results.
void copyOut(const Zvinc1Description& items, PassTables& pass, const Statement& s, const YqscrsArguments& a,
             Status& errmes)
{
    CoefficientMemory& memory = pass.coefficients;
    const Zvinc5Layout& sets = pass.layout.zvinc5;
    if (s.isVariable) {
        if (!a.POSTSIM3) return;
        const int64_t first = pass.layout.zvinc1.vcwkst(s.CSNO);
        if (first < 1 || first - 1 + s.CSSIZE > memory.simres0.simres.size() || s.CSSIZE > memory.zvinc4.rcmem.size()) {
            return fault::fail(kName, "E-VCWKST out of range", errmes, fault::internal);
        }
        zkeqr1(s.CSSIZE, memory.simres0.simres.data() + (first - 1), memory.zvinc4.rcmem.data(), errmes);
        if (errmes.failed()) peret(kName);
        return;
    }
    if (letter(items.cspostsim, s.CSNO) == 'y' && !a.POSTSIM2 && !a.POSTSIM3) return;
    if (s.ownValues.size() > 0) return;  // written from the store in place
    vask_c3::ssctri(items, sets, sets.MMNST, sets.ssz, s.CSNO, memory.zvinc4.DRCMEM, memory.zvinc4.rcmem,
                    memory.zvinc4.DICMEM, memory.zvinc4.icmem, errmes);
    if (errmes.failed()) peret(kName);
}

void copyUpdateArray(const Zvinc1Description& items, PassTables& pass, const Statement& s, Status& errmes)
{
    const Zvinc5Layout& sets = pass.layout.zvinc5;
    Zvinc7Record& updates = pass.coefficients.zvinc7;
    zvinc7::allucm(updates, "?", std::max(1, s.CSSIZE), errmes);
    if (!errmes.failed())
        vask_u2::ssctu(items, sets, sets.MMNST, sets.ssz, s.CSNO, updates.DUCMEM, updates.ucmem, errmes);
    if (errmes.failed()) peret(kName);
}

// A whole READ of a real coefficient (not one kept on the work file) fills it in place.
bool readsInPlace(const Statement& s)
{
    return s.isRead && !s.UPDMOD && !s.CSOW && s.CSTP[0] == 'r' && s.ACTP[0] == 's';
}

// A WRITE or DISPLAY of a real coefficient of the store takes its values from there, but
// for a post-simulation coefficient and for update-mode writes of updated values.
bool writesFromStore(const Zvinc1Description& items, const Statement& s)
{
    if (!(s.isWrite || s.isDisplay) || s.isVariable || s.isMapping || s.CSTP[0] != 'r') return false;
    return letter(items.cspostsim, s.CSNO) == 'n' && !(s.UPDMOD && s.UDLET[0] == 'y');
}

// Such a statement whose sets give the coefficient CSSIZE values uses the coefficient's own
// values, when the store shows them, in place of rcmem: the same values in the same order,
// without a copy of the array in rcmem.
void chooseOwnValues(const Zvinc1Description& items, const Zvinc5Layout& sets, Statement& s)
{
    if (!readsInPlace(s) && !writesFromStore(items, s)) return;
    int64_t values = 1;
    for (int32_t k = 0; k < s.NARG; ++k) values *= std::max(sets.ssz(s.ARGSET[k]), 0);
    if (values != s.CSSIZE) return;
    s.ownValues = stores::realCoefficientStorage(items, sets.MMNST, sets.ssz, s.CSNO, s.CSSIZE);
}

void allocateMemory(Zvinc4Record& memory, const Statement& s, const YqincfRecord& fill, Status& errmes)
{
    const int32_t held = s.ownValues.size() > 0 ? 1 : s.CSSIZE;  // rcmem need not hold what goes in place
    if (s.CSTP[0] == 'r') zvinc4::allrcm(memory, "?", std::max(1, held), fill, errmes);
    else if (s.CSTP[0] == 'i') zvinc4::allicm(memory, "?", std::max(1, s.CSSIZE), fill, errmes);
    if (errmes.failed()) peret(kName);
}

void prepareMemory(const ModelDescription& model, PassTables& pass, Statement& s, const YqscrsArguments& a,
                   Status& errmes)
{
    const Zvinc1Description& items = model.zvinc1;
    const Zvinc5Layout& sets = pass.layout.zvinc5;
    if (s.UPDMOD && !s.isWrite) return fault::fail(kName, "E-Expect wr or wm in UPDMOD", errmes, fault::internal);
    if (s.isVariable || isCoefficient(s)) {
        yqcvsiz(items, pass.layout, s.isVariable ? "vc" : "cs", s.CSNO, s.CSSIZE, errmes);
        if (failed(kName, errmes)) return;
        chooseOwnValues(items, sets, s);
        allocateMemory(pass.coefficients.zvinc4, s, a.coefficientFill, errmes);
        if (errmes.failed()) return;
    }
    const bool partialOrOutput = s.isWrite || s.isDisplay || (s.isRead && s.ACTP[0] != 's');
    if (!s.UPDMOD && partialOrOutput && (s.isVariable || isCoefficient(s))) {
        copyOut(items, pass, s, a, errmes);
        if (errmes.failed()) return;
    }
    const bool ordinary = isCoefficient(s) && letter(items.cspostsim, s.CSNO) == 'n';
    if (s.isRead && !s.UPDMOD && s.UDLET[0] == 'y' && ordinary && !a.LFIRST && !a.PRELIM && !a.POSTSIM2 &&
        !a.POSTSIM3) {
        copyUpdateArray(items, pass, s, errmes);
        if (errmes.failed()) return;
    }
    if (s.UPDMOD && ordinary) {
        if (s.UDLET[0] == 'y') copyUpdateArray(items, pass, s, errmes);
        else copyOut(items, pass, s, a, errmes);
        if (errmes.failed()) return;
        if (!pass.coefficients.zvinc7.ucmem.allocated()) zvinc7::allucm(pass.coefficients.zvinc7, "p", 1, errmes);
        if (failed(kName, errmes)) return;
    }
    int64_t slice = 1;
    for (int32_t k = 0; k < s.NARG; ++k) {
        const int32_t size = sets.ssz(s.ARGSET[k]);
        if (size < 0) return fault::fail(kName, "E-Unexpected SSZ", errmes, fault::internal);
        slice *= size;
        if (slice > INT32_MAX) return fault::fail(kName, "E-Unexpected SSZ", errmes, fault::internal);
    }
    const int32_t n = std::max<int32_t>(1, static_cast<int32_t>(slice));
    if (s.CSTP[0] == 'r' || s.CSTP[0] == 'i') {
        zkrwk::zkarw(s.CSTP[0] == 'r' ? n : 1, errmes);
        if (!errmes.failed()) zkiwk::zkaiw(s.CSTP[0] == 'i' ? n : 1, errmes);
        if (failed(kName, errmes)) return;
    }
}

// --- Files ----------------------------------------------------------------------------------

// The file, unit and header of the statement on this pass; false leaves the work out (a
// write that later steps make only to the terminal).
bool chooseFile(const Zvinc5Description& files, Statement& s, YqscrsArguments& a, Status& errmes)
{
    if (s.UPDMOD && !s.isWrite) {
        fault::fail(kName, "E-Expected write in update mode", errmes, fault::internal);
        return false;
    }
    s.useHA = s.FLTYPE[0] == 'h';
    s.file = s.FLNO;
    s.readHeader = s.HEADER;
    if (s.UPDMOD) {
        s.useHA = true;
        if (a.NWFLLS != s.NWFLNO - 1) {
            fault::fail(kName, "E-Unexpected NWFLNO", errmes, fault::internal);
            return false;
        }
        s.file = s.NWFLNO;
    } else if (s.isRead && a.LLATER) {
        s.useHA = true;
        s.file = s.NWFLNO;
        s.readHeader = s.UDHEADER;
    }
    if (!inRange(s.file, -1, files.MMNFL) || s.file == 0) return damaged(a.AXSUN, "NWFLNO", s.file, errmes);
    s.unit = s.isRead ? a.files.RDUN : a.files.WRUN;
    if (s.file == -1) {
        s.unit = 0;
        if (s.isRead && a.KPASS == 1 && a.KSINT == 1 && a.PRTERM) {
            s.useHA = true;
            s.unit = a.RDTUN;
            s.readHeader = FText<4>(TextView(rdtHeader(s.READNO)));
        }
    } else if (!s.useHA && isBlank(files.afnAt(s.file, 1)) && !s.UPDMOD) {
        s.unit = 0;
    }
    if (s.isWrite) {
        const bool firstStep = a.KSITRY == 1 && a.LFIRST && !a.approximateRunBeforeAccurate;
        const bool toFile = s.unit != 0;
        if (firstStep || s.UPDMOD || a.POSTSIM3) {
            if (s.UPDMOD && s.PRLET[0] == 'n' && a.KPASS == a.NPASS && a.KSINT == a.NSINT && !a.LPSJOB) return false;
        } else if (toFile) {
            return false;
        }
    }
    return true;
}

// A write's file on WRUN, reopened there when another file is open on it.
void openWriteFile(const Zvinc5Description& files, DataFileStatus& status, const Statement& s, YqscrsArguments& a,
                   Status& errmes)
{
    if (s.unit == 0 || s.file == a.files.LFNOWR) return;
    // The final version of the extra-data entry (beyond the model's files) is its slot 5;
    // a model file's final version is slot 2, where the update of a one-solution run
    // writes it.
    const bool extraEntry = s.file > files.NUMFL;
    const int32_t slot = s.UPDMOD && a.files.WRFSNO == 2 && extraEntry ? 5 : a.files.WRFSNO;
    const char form = s.useHA ? 'h' : 't';
    yqcfn(files, s.file, slot, errmes);
    if (!errmes.failed())
        yqcofl(status, files.afnAt(s.file, slot), a.files.WRUN, a.files.LFNOWR, a.files.LFFOWR, "w", form, s.file, slot, 0, errmes);
    if (failed(kName, errmes)) return;
    a.files.LFFOWR = form;
    a.SETDN.clear();  // a GAMS file opened afresh holds no SET statement yet
}

void progressLine(const Statement& s, const YqscrsArguments& a, Status& errmes)
{
    if (a.LOGDET == 0) return;
    if (s.isDisplay) zkto1("Displaying '%t'", s.OBJNAME, 0, errmes);
    else if (!s.UPDMOD && s.CSTP[0] == 's') zkto1("Writing elements of set '%t'", s.OBJNAME, 0, errmes);
    else if (!s.UPDMOD) zkto1("Writing '%t'", s.OBJNAME, 0, errmes);
    if (errmes.failed()) peret(kName);
}

// --- End of a statement ---------------------------------------------------------------------

void endStatement(const Zvinc1Description& items, PassTables& pass, const Statement& s, const YqincfRecord& fill,
                  Status& errmes)
{
    Zvinc4Record& memory = pass.coefficients.zvinc4;
    const Zvinc5Layout& sets = pass.layout.zvinc5;
    if (zkrwk::rwork.allocated() || zkiwk::iwork.allocated()) {
        Status release;
        if (zkrwk::rwork.allocated()) zkrwk::zkdrw(release);
        if (!release.failed() && zkiwk::iwork.allocated()) zkiwk::zkdiw(release);
        if (release.failed() && !errmes.failed()) errmes = release;
        if (release.failed()) return peret(kName);
    }
    if (errmes.failed() || !s.DOIT || !s.isRead || s.UPDMOD || s.headerMissing || s.keptOnWorkFile) return;
    const bool real = s.CSTP[0] == 'r';
    if (!memory.rcmem.allocated()) zvinc4::allrcm(memory, "p", 1, fill, errmes);
    if (!errmes.failed() && !memory.icmem.allocated()) zvinc4::allicm(memory, "p", 1, fill, errmes);
    if (failed(kName, errmes)) return;
    if (s.ownValues.size() > 0) return;  // read in place
    if (s.CSSIZE > (real ? memory.DRCMEM : memory.DICMEM))
        return fault::fail(kName, "E-DRCMEM/DICMEM problem", errmes, fault::internal);
    vask_c4::ssritc(items, sets, sets.MMNST, sets.ssz, s.CSNO, memory.DRCMEM, memory.rcmem, memory.DICMEM, memory.icmem,
                    errmes);
    if (errmes.failed()) peret(kName);
}

void carryOut(const ModelDescription& model, PassTables& pass, Statement& s, YqscrsArguments& a, TextView checkLetters,
              Status& errmes)
{
    s.DOIT = decideRun(model.zvinc1, pass.marks, s, a);
    if (!s.DOIT) return;
    prepareMemory(model, pass, s, a, errmes);
    if (errmes.failed()) return;
    if (!s.isDisplay && !chooseFile(model.zvinc5, s, a, errmes)) return;
    if (s.isWrite) openWriteFile(model.zvinc5, pass.files, s, a, errmes);
    if (!errmes.failed() && !s.isRead) progressLine(s, a, errmes);
    if (errmes.failed()) return;
    if (s.isRead) iostatement::readStatement(model, pass, s, a, checkLetters, errmes);
    else iostatement::writeStatement(model, pass, s, a, errmes);
}

}  // namespace

std::string rdtHeader(int32_t readNumber)
{
    std::string digits = std::to_string(readNumber);
    return std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

void yqscrs(TextView, int32_t NREC, const ModelDescription& model, PassTables& pass, YqscrsArguments& a, Status& ERRMES)
{
    if (a.UCSHM) return fault::fail(kName, "E-Expect UCSHM to be false", ERRMES, fault::internal);
    const FText<4> letters = a.KSINT == 1 && a.LFIRST ? a.checkOnRead.letters : FText<4>("nnnn");
    for (int32_t n = 1; n <= NREC; ++n) {
        Statement s;
        if (!readStatementRecords(a.AXSUN, model, pass, s, a, ERRMES)) return;
        carryOut(model, pass, s, a, letters, ERRMES);
        endStatement(model.zvinc1, pass, s, a.coefficientFill, ERRMES);
        if (ERRMES.failed()) return;
    }
}
