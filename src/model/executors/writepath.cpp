// The write and display paths of the READ, WRITE and DISPLAY executor: a WRITE puts the
// statement's slice of a real or integer coefficient on a Header Array file (labelled with
// the model's sets and elements), as text data or GAMS text on a file or the terminal; a
// DISPLAY prints it on the Display file; mappings are written as element names or
// numbers; one set or all sets are written by their elements. Update-mode writes take the
// new values of the update store. Values come from the coefficient's own values, the front
// of coefficient memory (rcmem, icmem), from ucmem, or for a variable from the simulation results; statements of
// the 'S' form are gathered through their subset maps into rwork or iwork first. The
// Display settings are the ones the executor's arguments carry.
#include <algorithm>
#include <string>

#include "command/datafiles.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "foundation/scratch.h"
#include "harray/blocks7.h"
#include "harray/harray.h"
#include "model/executors/internal.h"
#include "model/executors/iostatement.h"
#include "model/executors/statementrecords.h"
#include "tables/tablerecords.h"
#include "text/textdata.h"

namespace iostatement {

namespace {

constexpr TextView kName = "YQSCRS";
constexpr Dims7 kOnes{1, 1, 1, 1, 1, 1, 1};

int64_t product(const Dims7& d)
{
    int64_t n = 1;
    for (int32_t e : d) n *= std::max(e, 0);
    return n;
}

VecView<int32_t> mapEntries(Statement& s) { return vecView(s.MPSK.data(), kMostMaps); }

std::string trimmedName(TextView t) { return t.trimmedStr(); }

// --- Long names -------------------------------------------------------------------------------

// The argument codes of a READ: minus the fixed element, else the set; 0 beyond NARG.
bool sameArguments(const Zvinc1Description& model, const Statement& s, int32_t read)
{
    for (int32_t k = 1; k <= 7; ++k) {
        const std::size_t i = static_cast<std::size_t>(k - 1);
        const int32_t code = k > s.NARG ? 0 : (s.IEINT[i] >= 1 ? -s.IEINT[i] : s.ARGSUB[i]);
        if (model.rdarg(read, k) != code) return false;
    }
    return true;
}

// The long name of the first READ of the same coefficient with the same arguments from a
// Header Array file, among the statement groups before this one; "" when there is none.
std::string borrowedLongName(const ModelDescription& model, const PassMarks& marks, const Statement& s)
{
    const Zvinc1Description& reads = model.zvinc1;
    const Zvinc5Description& groups = model.zvinc5;
    int32_t read = 0;
    for (int32_t g = 1; g < s.IGNO; ++g) {
        if (!sameText(groups.igtp(g), "rd")) continue;
        if (++read > std::min<int32_t>(reads.NUMRD, marks.rdlnm.count())) break;
        const int32_t file = reads.rdfln(read);
        if (file < 1 || file > groups.flfm.count() || groups.flfm(file)[0] != 'h') continue;
        if (reads.rdinit(read)[0] != 'y' || reads.rdcsn(read) != s.CSNO || !sameArguments(reads, s, read)) continue;
        if (!isBlank(marks.rdlnm(read))) return marks.rdlnm(read).str();
    }
    return "";
}

std::string mappingLongName(const Zvinc5Layout& sets, const Statement& s)
{
    const auto part = [&sets](int32_t set) {
        return trimmedName(sets.stnm(set)) + "(" + std::to_string(sets.ssz(set)) + ")";
    };
    return "Mapping " + trimmedName(s.MAPNAM) + " from " + part(s.MAPDOM) + " to " + part(s.MAPCOD);
}

std::string defaultLongName(const ModelDescription& model, const PassTables& pass, const Statement& s,
                            Status& errmes)
{
    if (s.isMapping) return mappingLongName(pass.layout.zvinc5, s);
    // A READ's long name belongs to its coefficient: a variable has only its own label.
    const std::string borrowed = s.isVariable ? std::string() : borrowedLongName(model, pass.marks, s);
    if (!borrowed.empty()) return borrowed;
    const TextView label = s.isVariable ? model.zvinc1.vclb(s.CSNO) : model.zvinc1.cslb(s.CSNO);
    if (s.ACTP[0] == 's' && !isBlank(label)) return label.str();
    std::string name = trimmedName(s.OBJNAME);
    if (s.NARG > 0) {
        FText<512> text;
        int32_t length = 0;
        zkses2(s.NARG, ",", s.ARGSUB, s.IEINT, modelSetTables(pass.layout), text.ref(), length, errmes);
        if (errmes.failed()) return "";
        name += text.view().sub(1, length).str();
    }
    if (!isBlank(label)) name += " " + label.str();
    return name;
}

// The long name that the write uses, into LONGNAME.
bool chooseLongName(const ModelDescription& model, const PassTables& pass, Statement& s, Status& errmes)
{
    std::string name;
    const char type = s.CSTP[0];
    if (s.UPDMOD) {
        if (s.PRLET[0] == 'f') return true;
        name = pass.marks.rdlnm(s.READNO).str();
        if (isBlank(TextView(name))) name = model.zvinc1.cslb(s.CSNO).str();
    } else if (!s.blankLongName || !s.useHA) {
        return true;
    } else if (type == 's') {
        name = "Set " + s.NAME12.str() + " " + model.zvinc5.stlb(-s.CSNO).str();
    } else if (type == 'r' || type == 'i') {
        name = defaultLongName(model, pass, s, errmes);
        if (failed(kName, errmes)) return false;
    } else {
        return true;
    }
    s.LONGNAME = TextView(name.substr(0, 70));
    return true;
}

// The name on the labelling of a Header Array write: the object's name when it has at
// most 12 characters, else its first 10 and "..".
FText<12> shortName(const Statement& s)
{
    const std::string name = s.OBJNAME.trimmedStr();
    return FText<12>(TextView(name.size() <= 12 ? name : name.substr(0, 10) + ".."));
}

// --- Values -------------------------------------------------------------------------------------

// Where the values of a real statement are: the coefficient in the store when the executor
// chose it, coefficient memory, the update store, or the simulation results from the
// variable's start; null after a fault.
VecView<float> realSource(const PassTables& pass, const Statement& s, Status& errmes)
{
    const CoefficientMemory& memory = pass.coefficients;
    if (s.isVariable) {
        const int32_t first = pass.layout.zvinc1.vcwkst(s.CSNO);
        const Vec<float>& simres = memory.simres0.simres;
        if (first < 1 || int64_t{first} - 1 + product(s.EXT) > simres.size()) {
            fault::fail(kName, "E-VCWKST out of range", errmes, fault::internal);
            return {};
        }
        return vecView(simres.data() + (first - 1), product(s.EXT));
    }
    if (s.ownValues.size() > 0) {  // the coefficient in the store, CSSIZE values
        if (product(s.EXT) <= s.ownValues.size()) return s.ownValues;
        fault::fail(kName, "E-DRCMEM/DICMEM problem", errmes, fault::internal);
        return {};
    }
    const bool updated = s.UPDMOD && s.UDLET[0] == 'y';
    const int32_t size = updated ? memory.zvinc7.DUCMEM : memory.zvinc4.DRCMEM;
    if (!updated && size < 1) {
        zkto2("\\n \\%\\% CSPOS=%i, DRCMEM=%i, CSPOS out of range ", "\\x", " ", " ", 1, size, errmes);
        fault::fail(kName, "E-CSPOS out of range, RCMEM case", errmes, fault::internal);
        return {};
    }
    if (product(s.EXT) > size) {
        fault::fail(kName, "E-DRCMEM/DICMEM problem", errmes, fault::internal);
        return {};
    }
    return vecView(updated ? memory.zvinc7.ucmem.data() : memory.zvinc4.rcmem.data(), size);
}

// The slice as a dense array of the counts in rwork (the 'S' form).
void gatherReals(const PassTables& pass, Statement& s, VecView<float> source, Status& errmes)
{
    const Zvinc6Record& maps = pass.coefficients.zvinc6;
    const Zvinc5Layout& sets = pass.layout.zvinc5;
    yqtrss("f", zkrwk::size, "DWA", zkrwk::rwork, s.CNT, s.EXT, source, s.ST,
           {maps.DSSMP, maps.ssmp, s.NSSMAP, kMostMaps, mapEntries(s), sets.MMNSS, sets.ssios}, errmes);
    if (errmes.failed()) peret(kName);
}

void gatherIntegers(const PassTables& pass, Statement& s, Status& errmes)
{
    const Zvinc4Record& memory = pass.coefficients.zvinc4;
    const Zvinc6Record& maps = pass.coefficients.zvinc6;
    const Zvinc5Layout& sets = pass.layout.zvinc5;
    yqtiss("f", zkiwk::size, "DIWA", zkiwk::iwork, s.CNT, s.EXT, vecView(memory.icmem.data(), memory.DICMEM), s.ST,
           {maps.DSSMP, maps.ssmp, s.NSSMAP, kMostMaps, mapEntries(s), sets.MMNSS, sets.ssios}, errmes);
    if (errmes.failed()) peret(kName);
}

// The block that a writer takes: the whole array with its extents and the slice's starts
// and counts, or the gathered scratch array.
struct Block {
    Dims7 extents{1, 1, 1, 1, 1, 1, 1}, starts{1, 1, 1, 1, 1, 1, 1}, counts{1, 1, 1, 1, 1, 1, 1};
};

Block blockOf(const Statement& s)
{
    if (s.ACTP[0] == 'S') return {s.CNT, kOnes, s.CNT};
    return {s.EXT, s.ST, s.CNT};
}

// --- Text -----------------------------------------------------------------------------------------

char headingSeparator(const Statement& s)
{
    return s.SEPLET[0] == ',' && (sameText(s.TXOO, "sso") || sameText(s.TXOO, "sse")) ? ':' : ',';
}

int32_t recordLength(const DataFileStatus& files, const Statement& s)
{
    if (s.FLNO < 1 || s.FLNO > files.flrls.size()) return 0;
    return std::max(files.flrls(s.FLNO), 0);
}

ArrayLabels textLabels(const Statement& s, const SetTableView& tables)
{
    ArrayLabels labels;
    labels.coefficient = s.NAME12;
    for (int32_t k = 0; k < s.NARG; ++k) labels.sets[static_cast<std::size_t>(k)] = s.ARGSUB[static_cast<std::size_t>(k)];
    labels.tables = &tables;
    return labels;
}

// The set tables the set writers read.
SetElementTables elementTables(const Zvinc5Layout& sets) { return {sets.stnm, sets.ssz, sets.stelst, sets.elad}; }

// SET statements of a GAMS file are written once per file: the letters start afresh
// whenever another file is opened on the write unit.
TextRef gamsSets(const Zvinc5Layout& sets, YqscrsArguments& a)
{
    if (static_cast<int32_t>(a.SETDN.size()) != sets.MMNST) a.SETDN.assign(static_cast<std::size_t>(sets.MMNST), 'n');
    return TextRef(a.SETDN.data(), static_cast<int>(a.SETDN.size()));
}

// A GAMS statement holds whole arrays: every argument runs over its whole set (`extents`).
void writeGams(const ModelLayout& layout, Statement& s, YqscrsArguments& a, TextView type, ArrayView<float, 7> reals,
               ArrayView<int32_t, 7> integers, const Dims7& extents, const std::array<int32_t, 7>& sets,
               Status& errmes)
{
    const Zvinc5Layout& setTables = layout.zvinc5;
    for (int32_t k = 0; k < s.NARG; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        if (setTables.ssz(sets[i]) != extents[i]) return fault::fail(kName, "E-Unexpected ACTP", errmes, fault::internal);
    }
    yqwrig(s.unit, type, s.NARG, reals, integers, s.OBJNAME, sets, elementTables(setTables), layout.zvinc3.stel,
           a.LOGDET != 0, true, gamsSets(setTables, a), true, s.LABEL, errmes);
    if (errmes.failed()) peret(kName);
}

void writeRealText(const PassTables& pass, Statement& s, YqscrsArguments& a, VecView<float> values,
                   const Block& b, Status& errmes)
{
    const DataFileStatus& files = pass.files;
    const SetTableView tables = modelSetTables(pass.layout);
    if (!s.isVariable) {
        const char separator[2] = {headingSeparator(s), '\0'};
        yqhwct(s.unit, s.OBJNAME, s.NARG, s.CNT, TextView(separator, 1), s.LABEL, s.ARGSUB, s.IEINT, tables, errmes);
        if (failed(kName, errmes)) return;
    }
    FText<3> layout = s.unit == 0 ? a.TRMORD : s.TXOO;
    std::array<int32_t, 7> sizes = b.counts;
    std::vector<float> scratch(static_cast<std::size_t>(std::max<int64_t>(1, product(b.counts))));
    FText<4> header;
    FText<70> longName;
    bool success = false;
    bool headerGiven = false;
    rwr7tx("w", s.unit, "a", true, false, s.NARG, b.extents, values, b.starts, static_cast<int32_t>(scratch.size()),
           "DWA", vecView(scratch.data(), static_cast<int64_t>(scratch.size())), 1, sizes, layout, s.SEPLET[0], false,
           recordLength(files, s), false, true, textLabels(s, tables), success, headerGiven, header, longName, errmes);
    if (failed(kName, errmes)) return;
    if (!success) {
        fault::fail(kName, "E-Stop because of RWR7TX error", errmes, fault::plain);
    }
}

// --- Display ----------------------------------------------------------------------------------

void displayBlock(const ModelLayout& layout, Statement& s, YqscrsArguments& a, TextView type, VecView<float> reals,
                  VecView<int32_t> integers, const Block& b, Status& errmes)
{
    const SetTableView tables = modelSetTables(layout);
    TextArray label(80, 1);
    label(1) = s.LABEL;
    DisplayRequest r{.unit = a.DSPUN, .DATTP = type, .reals = reals, .integers = integers, .NAME = s.OBJNAME,
                     .NARG = s.NARG, .tables = tables, .labels = label};
    (type[0] == 'r' ? r.realExtents : r.integerExtents) = b.extents;
    r.starts = b.starts;
    r.sizes = b.counts;
    r.fullSizes = s.EXT;
    r.coefficientSets = s.ARGSET;
    r.displayedSets = s.ARGSUB;
    r.selectors = s.IEINT;
    requestDisplaySettings(a.display, r);
    DisplayPosition at{a.DSPFX1, a.DSPFX2};
    yqdsp("yq", r, at, a.display.page.decimals, errmes);
    a.DSPFX1 = at.page;
    a.DSPFX2 = at.lines;
    if (errmes.failed()) peret(kName);
}

// --- Real coefficients and variables ----------------------------------------------------------

void writeReal(const PassTables& pass, Statement& s, YqscrsArguments& a, Status& errmes)
{
    VecView<float> values = realSource(pass, s, errmes);
    if (errmes.failed()) return;
    Block b = blockOf(s);
    if (s.ACTP[0] == 'S') {
        gatherReals(pass, s, values, errmes);
        if (errmes.failed()) return;
        values = zkrwk::rwork;
    }
    if (s.isDisplay) return displayBlock(pass.layout, s, a, "r", values, zkiwk::iwork, b, errmes);
    if (s.useHA) {
        putLabelled(pass.layout, a.files.WRUN, s.HEADER, array7(values.data(), b.extents), b.extents, b.starts,
                    b.counts, s.NARG, shortName(s), s.ARGSUB, s.IEINT, s.LONGNAME, a.MMRLR, a.LOGDET != 0, errmes);
        if (errmes.failed()) peret(kName);
        return;
    }
    if (s.FLTYPE[0] == 'g') {
        const bool slice = s.ACTP[0] == 'S';
        Array<int32_t, 7> none;
        none.allocate({1, 1, 1, 1, 1, 1, 1});
        return writeGams(pass.layout, s, a, "r", array7(values.data(), b.extents), none, b.extents,
                         slice ? s.ARGSUB : s.ARGSET, errmes);
    }
    writeRealText(pass, s, a, values, b, errmes);
}

// --- Integer coefficients ---------------------------------------------------------------------

// Integer coefficients of three or more arguments: written whole as real numbers.
void writeIntegerAsReals(const ModelDescription& model, PassTables& pass, Statement& s, YqscrsArguments& a,
                         Status& errmes)
{
    if (s.ACTP[0] != 's')
        return fault::fail(kName, "E-Only simple write of int coeff of dim 3 plus allowed", errmes, fault::internal);
    zkto1(" !  [Writing values of this integer coefficient as %t.]", "real numbers", 0, errmes);
    if (failed(kName, errmes)) return;
    const TextView access = s.useHA ? TextView("har") : (s.unit == 0 ? TextView("ter") : TextView("txt"));
    // Never a display: the page position the executor carries is only handed on.
    DisplayPosition position{a.DSPFX1, a.DSPFX2};
    yqwcvv(model, pass, "yq", "cs", s.CSNO, access, s.useHA ? a.files.WRUN : s.unit, s.HEADER, s.LONGNAME, false, 1, a.LOGDET != 0,
           a.POSTSIM2 || a.POSTSIM3, a.display, position, a.coefficientFill, errmes);
    if (errmes.failed()) peret(kName);
}

// The codomain element names of the mapping's values, one per entry of its first argument.
bool mappingNames(const ModelLayout& layout, const Statement& s, VecView<int32_t> values, int32_t first,
                  TextArray& names, Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    const TextArray& elements = layout.zvinc3.stel;
    const int32_t n = s.CNT[0];
    names.resize(12, std::max(n, 1));
    const int32_t size = sets.ssz(s.MAPCOD);
    const int32_t start = sets.elad(s.MAPCOD);
    if (sets.stelst(s.MAPCOD)[0] != 'k' || start < 1 || int64_t{start} + size - 1 > elements.count()) {
        fault::fail(kName, ("E-Unexpected STELST " + sets.stelst(s.MAPCOD).str()).substr(0, 70), errmes, fault::internal);
        return false;
    }
    for (int32_t j = 1; j <= n; ++j) {
        const int32_t v = values(first + j - 1);
        if (v < 1 || v > size) {
            zkto2("\\n \\%\\% Value %i of mapping '%t'", " is not an element number of its codomain (%i).", s.MAPNAM,
                  " ", v, size, errmes);
            return fault::refused(kName, "E-Mapping value out of range", errmes, fault::plain);
        }
        names(j) = elements(start + v - 1);
    }
    return true;
}

// The position in `values` of the first entry of the slice (column-major, full extents).
int32_t firstEntry(const Block& b) { return static_cast<int32_t>(blocks7::offsetOf(b.extents, b.starts) + 1); }

void writeMappingNames(const ModelLayout& layout, Statement& s, VecView<int32_t> values, const Block& b,
                       Status& errmes)
{
    TextArray names;
    if (!mappingNames(layout, s, values, firstEntry(b), names, errmes)) return;
    const int32_t n = s.CNT[0];
    if (s.useHA) {
        putcv(s.unit, s.HEADER, names, names.count(), 1, n, 12, s.LONGNAME, errmes);
    } else {
        const TextView dest = s.unit == 0 ? TextView("t") : TextView("u");
        zktog(dest, s.unit, "%i strings length 12 ;", "\\x", "\\x", " ", " ", " ", n, 0, 0.0f, 0.0f, errmes);
        for (int32_t j = 1; j <= n && !errmes.failed(); ++j)
            zktog(dest, s.unit, "%t", "\\x", "\\x", names(j), " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    }
    if (errmes.failed()) peret(kName);
}

void writeIntegerText(const PassTables& pass, Statement& s, VecView<int32_t> values, const Block& b,
                      Status& errmes)
{
    const DataFileStatus& files = pass.files;
    const SetTableView tables = modelSetTables(pass.layout);
    FText<3> layout = s.TXOO;
    FText<4> header;
    FText<70> longName;
    bool success = false;
    bool headerGiven = false;
    rwi2tx("w", s.unit, layout, s.NARG, values, s.SEPLET[0], recordLength(files, s), b.extents[0], b.extents[1], b.starts[0],
           b.starts[1], b.counts[0], b.counts[1], false, true, textLabels(s, tables), false, success, headerGiven, header,
           longName, errmes);
    if (failed(kName, errmes)) return;
    if (!success) {
        fault::fail(kName, "E-Stop because of RWI2TX error", errmes, fault::plain);
    }
}

void writeInteger(const ModelDescription& model, PassTables& pass, Statement& s, YqscrsArguments& a, Status& errmes)
{
    if (s.CSOW) return fault::fail(kName, "E-Integers should be in memory", errmes, fault::internal);
    const bool gams = !s.useHA && s.FLTYPE[0] == 'g';
    if (s.NARG >= 3 && !s.isDisplay && !gams) return writeIntegerAsReals(model, pass, s, a, errmes);
    const Zvinc4Record& memory = pass.coefficients.zvinc4;
    if (s.isMapping && s.ACTP[0] == 's' && !s.useHA && !gams) {
        wrmptx(s.MAPKND[0] == 'c' ? "c" : "i", s.unit, s.MAPNAM, vecView(memory.icmem.data(), memory.DICMEM), 0,
               s.MAPDOM, s.MAPCOD, pass.layout.zvinc5.ssz, modelSetTables(pass.layout), errmes);
        if (errmes.failed()) peret(kName);
        return;
    }
    if (memory.DICMEM < 1) {
        zkto2("\\n \\%\\% CSPOS=%i, DICMEM=%i, CSPOS out of range ", "\\x", " ", " ", 1, memory.DICMEM, errmes);
        return fault::fail(kName, "E-CSPOS out of range, ICMEM case", errmes, fault::internal);
    }
    if (product(s.EXT) > memory.DICMEM) return fault::fail(kName, "E-DRCMEM/DICMEM problem", errmes, fault::internal);
    VecView<int32_t> values = vecView(memory.icmem.data(), memory.DICMEM);
    const Block b = blockOf(s);
    if (s.ACTP[0] == 'S') {
        gatherIntegers(pass, s, errmes);
        if (errmes.failed()) return;
        values = zkiwk::iwork;
    }
    if (s.isDisplay) return displayBlock(pass.layout, s, a, "i", zkrwk::rwork, values, b, errmes);
    if (gams) {
        Array<float, 7> none;
        none.allocate({1, 1, 1, 1, 1, 1, 1});
        return writeGams(pass.layout, s, a, "i", none, array7(values.data(), b.extents), b.extents,
                         s.ACTP[0] == 'S' ? s.ARGSUB : s.ARGSET, errmes);
    }
    if (s.isMapping && s.MAPKND[0] == 'c') return writeMappingNames(pass.layout, s, values, b, errmes);
    if (!s.useHA) return writeIntegerText(pass, s, values, b, errmes);
    const ArrayView<int32_t, 2> matrix(values.data(), {b.extents[0], b.extents[1]});
    putis(s.unit, s.HEADER, matrix, b.extents[0], b.extents[1], b.starts[0], b.starts[1], b.counts[0], b.counts[1],
          s.LONGNAME, errmes);
    if (errmes.failed()) peret(kName);
}

// --- Sets ---------------------------------------------------------------------------------------

void writeOneSet(const ModelLayout& layout, Statement& s, YqscrsArguments& a, Status& errmes)
{
    const int32_t set = -s.CSNO;
    if (!s.useHA && s.FLTYPE[0] != 'g') {
        const TextView dest = s.unit == 0 ? TextView("t") : TextView("u");
        zktog(dest, s.unit, "\\n! Elements of the set '%t'", "\\n! -------------------------\\n", "\\x", s.NAME12, " ",
              " ", 0, 0, 0.0f, 0.0f, errmes);
        if (failed(kName, errmes)) return;
    }
    const TextView form = s.useHA ? TextView("h") : (s.FLTYPE[0] == 'g' ? TextView("g") : TextView("t"));
    const Zvinc5Layout& sets = layout.zvinc5;
    yqwse(form, s.useHA ? a.files.WRUN : s.unit, set, elementTables(sets), layout.zvinc3.stel, s.HEADER, s.LONGNAME,
          errmes);
    if (errmes.failed()) peret(kName);
}

void writeAllSets(const Zvinc5Description& model, const ModelLayout& layout, Statement& s, YqscrsArguments& a,
                  Status& errmes)
{
    if (!s.useHA || s.CSNO >= 0) return fault::fail(kName, "E-Problem when CSTP=S", errmes, fault::internal);
    s.CSNO = 0;
    const Zvinc5Layout& sets = layout.zvinc5;
    yqwase("h", a.files.WRUN, a.KSITRY == 1 && a.LFIRST, a.POSTSIM3, sets.NUMST,
           elementTables(sets), model.stlb, model.stelhd, model.stpostsim, layout.zvinc3.stel, errmes);
    if (errmes.failed()) peret(kName);
}

}  // namespace

void writeStatement(const ModelDescription& model, PassTables& pass, Statement& s, YqscrsArguments& a,
                    Status& errmes)
{
    if (s.isDisplay) {
        s.useHA = false;
        s.unit = a.DSPUN;
    }
    sliceGeometry(pass.layout.zvinc5, a.AXSUN, s, errmes);
    if (errmes.failed()) return;
    if (s.isWrite && !chooseLongName(model, pass, s, errmes)) return;
    const char type = s.CSTP[0];
    if (s.CSOW && !s.UPDMOD && (type == 'r' || type == 'i'))
        return fault::fail(kName, "E-Expect UPDMOD,ISWR true but RD1ST false", errmes, fault::internal);
    if (type == 'r') return writeReal(pass, s, a, errmes);
    if (type == 'i') return writeInteger(model, pass, s, a, errmes);
    if (type == 's') return writeOneSet(pass.layout, s, a, errmes);
    writeAllSets(model.zvinc5, pass.layout, s, a, errmes);
}

}  // namespace iostatement

void requestDisplaySettings(const DisplaySettings& settings, DisplayRequest& r)
{
    r.newPage = settings.layout.newPageEach != 0;
    r.identicalRows = settings.layout.noIdentical != 0;
    r.oneDimensionAsRow = settings.layout.oneDimAsRows != 0;
    r.DSPWID = settings.page.width;
    r.DSPLPG = settings.page.length;
}
