// The Auxiliary Statement and Auxiliary Table files: naming and opening both (yqoaxf),
// reading the header records of the Statement file (yqraxs), clearing the file-status
// letters (yqiafs) and checking that the two files belong together (yqcaxd).
// Reads `zkbas1` (the program's path); writes the full names of the files as opened (the
// description's yqaxnm), the count words of the model description and of the set layout it
// is handed, and run flags 13 (header echo) and 17 (creation-information echo).
#include <algorithm>
#include <climits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/basicvalues.h"
#include "runfiles/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "core/recordbytes.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "tables/tablecheck.h"
#include "tables/tables.h"

namespace {

constexpr int32_t kNameLength = 512;

// The base name from the running program's path: the path less ".exe" when it ends so.
void baseNameFromProgram(TextRef baseName, Status& errmes)
{
    const TextView path = zkbas1.exePath.view();
    const int32_t n = trimmedLength(path);
    if (n == 0) {
        zkto("Name of this program does not end in \".exe\".", errmes);
        if (failed("YQOAXF", errmes)) return;
        return fault::fail("YQOAXF", "E-Problem with program name", errmes, fault::internal);
    }
    baseName = endsWithIgnoringCase(path, ".exe") ? path.sub(1, n - 4) : path.sub(1, n);
}

// Opens one Auxiliary file as an essential file; a file that cannot be opened ends in
// "E-Unable to open an essential file".
void openAuxiliaryFile(int32_t unit, TextView baseName, TextView codeword, TextRef fullName, int32_t& opened,
                       Status& errmes)
{
    FText<4> suffix;
    int32_t suffixLength = 0;
    zksuf(codeword, suffix, suffixLength, errmes);
    if (failed("YQOAXF", errmes)) return;
    int32_t width = 0;
    int32_t fullLength = 0;
    opsfl(unit, true, baseName, "old", "unformatted", true, suffix.sub(1, suffixLength), false, " ", 0, width,
          fullName, fullLength, true, opened, errmes);
    if (failed("YQOAXF", errmes)) return;
}

// One header record of the Statement file: its leading 4-character field is passed over.
bool readHeaderRecord(int32_t unit, std::vector<unsigned char>& bytes, Status& errmes)
{
    const int iostat = unitio::readRecord(unit, bytes);
    if (iostat == unitio::kEndOfFile) {
        zkeofe(unit, errmes);
    } else if (iostat != unitio::kOk) {
        zkrerr(unit, iostat, errmes);
    } else if (bytes.size() < 4) {
        zkrerr(unit, unitio::kReadFailed, errmes);
    }
    if (errmes.failed()) {
        peretm("YQRAXS", errmes);
        return false;
    }
    return true;
}

// Reads the integer fields of the next record (after its leading field) into `fields`.
void readIntegerRecord(int32_t unit, const std::vector<int32_t*>& fields, Status& errmes)
{
    std::vector<unsigned char> bytes;
    if (!readHeaderRecord(unit, bytes, errmes)) return;
    RecordReader r(bytes);
    FText<4> lead;
    r.chars(lead);
    for (int32_t* f : fields) *f = r.int32();
    if (!r.complete()) {
        zkrerr(unit, unitio::kReadFailed, errmes);
        peretm("YQRAXS", errmes);
    }
}

// Reads the text field of the next record into `text`.
void readTextRecord(int32_t unit, TextRef text, Status& errmes)
{
    std::vector<unsigned char> bytes;
    if (!readHeaderRecord(unit, bytes, errmes)) return;
    RecordReader r(bytes);
    FText<4> lead;
    r.chars(lead);
    r.chars(text);
    if (!r.complete()) {
        zkrerr(unit, unitio::kReadFailed, errmes);
        peretm("YQRAXS", errmes);
    }
}

// Positions the Statement file after the marker of a group of header records.
void findGroup(int32_t unit, TextView tag, Status& errmes)
{
    FText<4> buffer;
    posfil(unit, tag, buffer, errmes);
    if (errmes.failed()) peret("YQRAXS");
}

// The largest count of model objects accepted from the Statement file, so that a damaged
// file cannot make the model tables ask for unbounded memory; logical files carry nine
// 512-character names each and are held to fewer.
constexpr int32_t kMostObjects = 10'000'000;
constexpr int32_t kMostFiles = 10'000;

void checkCounts(const AuxStatementHeader& h, const YqaxnmRecord& names, Status& errmes)
{
    struct Count {
        int32_t value;
        const char* name;
        int32_t most;
    };
    const Count counts[] = {
        {h.NUMCVC, "NUMCVC", kMostObjects}, {h.NCVSTN, "NCVSTN", kMostObjects}, {h.NUMBVC, "NUMBVC", kMostObjects},
        {h.NBVSTN, "NBVSTN", kMostObjects}, {h.NUMIG, "NUMIG", kMostObjects},   {h.NCSRIG, "NCSRIG", kMostObjects},
        {h.NCSMVC, "NCSMVC", kMostObjects}, {h.NUMCS, "NUMCS", kMostObjects},   {h.NUMVC, "NUMVC", kMostObjects},
        {h.NUMEQ, "NUMEQ", kMostObjects},   {h.NUMFL, "NUMFL", kMostFiles},     {h.NUMST, "NUMST", kMostObjects},
        {h.NUMSS, "NUMSS", kMostObjects},   {h.NUMRD, "NUMRD", kMostObjects},   {h.NUMWR, "NUMWR", kMostObjects},
        {h.NUMDS, "NUMDS", kMostObjects},   {h.NVCSTN, "NVCSTN", kMostObjects}, {h.NEQSTN, "NEQSTN", kMostObjects},
        {h.NCSSTN, "NCSSTN", kMostObjects}, {h.NUMAS, "NUMAS", kMostObjects},   {h.NUMTR, "NUMTR", kMostObjects},
        {h.NUMCP, "NUMCP", kMostObjects},
    };
    for (const Count& c : counts) {
        if (!auxValueInRange(names, c.value, 0, c.most, std::string_view(c.name), "Statement", "YQRAXS", errmes))
            return;
    }
}

// The counts land in the model tables' own count words: the description's, and the set
// and subset counts and the backsolved variables' list length of the layout.
void storeCounts(const AuxStatementHeader& h, ModelDescription& model, ModelLayout& layout)
{
    model.zvinc1.NUMCS = h.NUMCS;
    model.zvinc1.NCSSTN = h.NCSSTN;
    model.zvinc1.NCSMVC = h.NCSMVC;
    model.zvinc1.NUMRD = h.NUMRD;
    model.zvinc1.NUMVC = h.NUMVC;
    model.zvinc1.NVCSTN = h.NVCSTN;
    model.zvinc1.NUMEQ = h.NUMEQ;
    model.zvinc1.NEQSTN = h.NEQSTN;
    model.zvinc1.NUMCVC = h.NUMCVC;
    model.zvinc1.NCVSTN = h.NCVSTN;
    model.zvinc1.NUMBVC = h.NUMBVC;
    layout.zvinc1.NBVSTN = h.NBVSTN;
    layout.zvinc5.NUMST = h.NUMST;
    layout.zvinc5.NUMSS = h.NUMSS;
    model.zvinc5.NUMFL = h.NUMFL;
    model.zvinc5.NUMWR = h.NUMWR;
    model.zvinc5.NUMTR = h.NUMTR;
    model.zvinc5.NUMIG = h.NUMIG;
    model.zvinc5.NCSRIG = h.NCSRIG;
    model.zvcomp.NUMCP = h.NUMCP;
}

// A count of the Statement file and the Table file's array whose entries it counts; the
// array is there when `present` (the loader reads it), and holds `extra` entries more.
struct CountedArray {
    int32_t count;
    const char* name;
    const char* header;
    bool present;
    int32_t extra = 0;
};

// The entries of the array under `header` on the Table file (its first dimension); -1
// when it is absent.
int32_t entriesOnTable(int32_t tableUnit, TextView header, Status& errmes)
{
    FText<2> type;
    FText<70> longName;
    int32_t rows = 0, columns = 0, found = 0;
    fndarr(tableUnit, header, type, rows, columns, longName, found, errmes);
    if (errmes.failed()) peret("YQOAXC");
    return found != 0 ? rows : -1;
}

bool countAgrees(int32_t tableUnit, int64_t fileBytes, const CountedArray& c, const YqaxnmRecord& names,
                 Status& errmes)
{
    const int32_t entries = entriesOnTable(tableUnit, std::string_view(c.header), errmes);
    if (errmes.failed()) return false;
    const std::string what =
        std::string("The count ") + c.name + " (the entries of header \"" + c.header + "\" on the Table file)";
    if (entries >= 0) {
        const int32_t counted = entries - c.extra;
        return auxValueInRange(names, c.count, counted, counted, what, "Statement", "YQOAXC", errmes);
    }
    if (!c.present || c.count + c.extra == 0) {
        // Nothing to compare with: an entry of any table takes at least a byte of the file.
        const int32_t most = static_cast<int32_t>(std::min<int64_t>(fileBytes, INT32_MAX));
        return auxValueInRange(names, c.count, 0, most, what, "Statement", "YQOAXC", errmes);
    }
    // Entries the Statement file counts stand under a header the Table file lacks: the
    // Table file is the one at fault (cut short, or damaged at the header).
    return refuseMissingTableHeader(names, std::string_view(c.header), "YQOAXC", errmes);
}

// The counts of the Statement file that the entries of the Table file's arrays contradict.
// One such count is damage to the Statement file; more are the mark of two files that were
// not written together.
bool countsAgreeWithTable(int32_t tableUnit, std::span<const CountedArray> counted, const YqaxnmRecord& names,
                          Status& errmes)
{
    int32_t differing = 0;
    const CountedArray* first = nullptr;
    int32_t firstEntries = 0;
    for (const CountedArray& c : counted) {
        const int32_t entries = entriesOnTable(tableUnit, std::string_view(c.header), errmes);
        if (errmes.failed()) return false;
        if (entries < 0 || c.count == entries - c.extra) continue;
        if (++differing == 1) {
            first = &c;
            firstEntries = entries - c.extra;
        }
    }
    if (differing < 2) return true;
    zkto2("\\n \\%\\% The Auxiliary Statement file '%t' and Table file '%t'", "\\n   do not belong together:",
          names.statementFile.trimmed(), names.tableFile.trimmed(), 0, 0, errmes);
    if (!errmes.failed())
        zkto2("   %i of their counts differ, among them %t:", "\\x", std::string_view(first->name), " ", differing,
              0, errmes);
    if (!errmes.failed())
        zkto2("   %i on the Statement file, %i on the Table file.", "\\x", " ", " ", first->count, firstEntries, errmes);
    if (!errmes.failed()) zkto1("   [Use the Auxiliary files of one model, %t.]", "written together", 0, errmes);
    if (failed("YQOAXC", errmes)) return false;
    return fault::refused("YQOAXC", "E-Auxiliary files do not belong together", errmes, fault::plain);
}

}  // namespace

void checkCountsAgainstTableFile(const AuxStatementHeader& h, int32_t tableUnit, const YqaxnmRecord& names,
                                 Status& errmes)
{
    FText<5> echo;
    silenceHeaderEcho(echo, errmes);
    if (failed("YQOAXC", errmes)) return;
    const bool simulation = h.MODSIM() != 0;
    const bool solved = simulation && h.EQSOLV() != 0;
    const CountedArray counted[] = {
        {h.NUMIG, "NUMIG", "IGTP", true},
        {h.NCSRIG, "NCSRIG", "CSRI", true},
        {h.NUMCS, "NUMCS", "CSNM", h.NUMCS > 0},
        {h.NCSSTN, "NCSSTN", "CSTN", h.NUMCS > 0},
        {h.NUMST, "NUMST", "STNM", h.NUMST > 0},
        {h.NUMSS, "NUMSS", "SSLS", true},
        {h.NUMFL, "NUMFL", "FLUS", true, 1},
        {h.NUMRD, "NUMRD", "RDFN", h.NUMRD > 0},
        {h.NUMWR, "NUMWR", "WRFN", h.NUMWR > 0},
        {h.NUMTR, "NUMTR", "TRF1", true},
        {h.NUMCP, "NUMCP", "CPCH", true},
        {h.NCSMVC, "NCSMVC", "CSMV", simulation && h.NUMVC > 0},
        {h.NUMVC, "NUMVC", "VCNM", simulation && h.NUMVC > 0},
        {h.NVCSTN, "NVCSTN", "VSTN", simulation && h.NUMVC > 0},
        {h.NUMEQ, "NUMEQ", "EQNM", simulation && h.NUMEQ > 0},
        {h.NEQSTN, "NEQSTN", "ESTN", simulation && h.NUMEQ > 0},
        {h.NUMCVC, "NUMCVC", "CVTP", solved && h.NUMVC > 0},
        {h.NUMBVC, "NUMBVC", "BVTP", solved && h.NUMVC > 0},
    };
    if (!countsAgreeWithTable(tableUnit, counted, names, errmes)) return;
    const int64_t fileBytes = unitio::fileSize(tableUnit);
    for (const CountedArray& c : counted) {
        if (!countAgrees(tableUnit, fileBytes, c, names, errmes)) return;
    }
    // The argument sets of the condensed and backsolved variables are among the variables'.
    if (solved &&
        (!auxValueInRange(names, h.NCVSTN, 0, h.NVCSTN, "The length NCVSTN", "Statement", "YQOAXC", errmes) ||
         !auxValueInRange(names, h.NBVSTN, 0, h.NVCSTN, "The length NBVSTN", "Statement", "YQOAXC", errmes)))
        return;
    restoreHeaderEcho(echo, errmes);
    if (errmes.failed()) peret("YQOAXC");
}

void yqoaxf(TextView, TextRef statementName, TextRef tableName, int32_t& statementUnit, int32_t& tableUnit,
            int32_t& statementOpen, int32_t& tableOpen, bool namesGiven, std::optional<TextView> statementBase,
            YqaxnmRecord& opened, Status& errmes)
{
    statementOpen = 0;
    tableOpen = 0;
    FText<6> description("AXSUN ");
    zkuni2("new", statementUnit, description, errmes);
    if (failed("YQOAXF", errmes)) return;
    description = "AXTUN ";
    zkuni2("new", tableUnit, description, errmes);
    if (failed("YQOAXF", errmes)) return;

    // Names the user gave (typed in the menu, or the Command file's statement) come first,
    // so that they take effect beside a program whose path is known.
    FText<kNameLength> baseName(statementBase.value_or(statementName.view()));
    bool named = statementBase.has_value();
    if (!namesGiven && !named && zkbas1.exePathFound) {
        baseNameFromProgram(baseName, errmes);
        named = true;
    }
    if (errmes.failed()) return;
    if (named && !namesGiven) {
        statementName = baseName;
        tableName = baseName;
    }

    zkseci(false);
    openAuxiliaryFile(statementUnit, statementName, "axs", opened.statementFile, statementOpen, errmes);
    if (!errmes.failed()) openAuxiliaryFile(tableUnit, tableName, "axt", opened.tableFile, tableOpen, errmes);
    zkseci(true);
}

void yqraxs(int32_t statementUnit, int32_t expectedVersion, AuxStatementHeader& h, int32_t& CPLACT,
            ModelDescription& model, ModelLayout& layout, Status& errmes)
{
    const int32_t u = statementUnit;
    FText<4> buffer;
    int32_t found = 0;
    psfils(u, "XSVN", buffer, found, errmes);
    if (failed("YQRAXS", errmes)) return;
    if (found != 0) readIntegerRecord(u, {&h.version}, errmes);
    if (errmes.failed()) return;
    if (found == 0 || h.version != expectedVersion) {
        zkto1("\\n \\%\\% This AXS/ZVS file must have been written by %s.", "a different version of FRIND", 0, errmes);
        if (!errmes.failed()) zkto1("\\n   It is not compatible with the program you are %s.", "running", 0, errmes);
        if (!errmes.failed()) zkto("\\n You need to rerun the current version of FRIND first.", errmes);
        if (failed("YQRAXS", errmes)) return;
        return fault::fail("YQRAXS", "E-Incompatible Auxiliary files", errmes, fault::plain);
    }

    findGroup(u, "BENF", errmes);
    if (!errmes.failed()) readIntegerRecord(u, {&h.NUMCVC, &h.NCVSTN, &h.NUMBVC, &h.NBVSTN}, errmes);
    if (!errmes.failed()) readIntegerRecord(u, {&h.NUMIG, &h.NCSRIG, &h.NCSMVC}, errmes);
    if (!errmes.failed()) findGroup(u, "ZVEN", errmes);
    std::array<int32_t, 8>& z = h.zven;
    if (!errmes.failed()) readIntegerRecord(u, {&z[4], &z[5], &z[6], &z[0], &z[1], &z[2], &z[3], &z[7]}, errmes);
    if (!errmes.failed()) findGroup(u, "BPNF", errmes);
    std::vector<int32_t*> flags;
    for (int32_t& flag : h.flags) flags.push_back(&flag);
    if (!errmes.failed()) readIntegerRecord(u, flags, errmes);
    if (!errmes.failed())
        readIntegerRecord(u, {&h.NUMCS, &h.NUMVC, &h.NUMEQ, &h.NUMFL, &h.NUMST, &h.NUMSS, &h.NUMRD, &h.NUMWR, &h.NUMDS,
                              &h.NVCSTN, &h.NEQSTN, &h.NCSSTN, &h.NUMAS, &h.NUMTR, &h.NUMCP},
                          errmes);
    if (!errmes.failed())
        readIntegerRecord(u, {&h.eqsForEquationsFile, &h.displayCount, &h.writeCount, &h.eqsBeforeCondensation,
                              &h.unusedWord},
                          errmes);
    if (!errmes.failed()) readTextRecord(u, h.informationFile, errmes);
    if (!errmes.failed()) readTextRecord(u, h.creationText, errmes);
    if (errmes.failed()) return;
    for (int32_t& flag : h.flags) flag = flag != 0 ? 1 : 0;  // a logical is true when nonzero
    checkCounts(h, model.yqaxnm, errmes);
    if (errmes.failed()) return;

    storeCounts(h, model, layout);
    h.NDSMOD = h.NUMDS;
    h.NWRMOD = h.NUMWR;
    h.NASMOD = h.NUMAS;
    h.NASMO2 = h.NUMAS;
    h.NIGMOD = h.NUMIG;
    h.NFLMOD = h.NUMFL;
    h.NTRMOD = h.NUMTR;
    h.DSMOD = h.flag(1);
    h.WRMOD = h.flag(8);
    h.ASMOD = h.flag(16);
    if (h.NUMCP == 0) CPLACT = 0;
}

void yqiafs(int32_t MMNFL, TextArray& afs, TextArray& fltempcopy, Status& errmes)
{
    if (afs.count() < MMNFL * zvinc5::kFileVersions || fltempcopy.count() < MMNFL) {
        return fault::fail("YQIAFS", "E-File tables shorter than MMNFL", errmes, fault::internal);
    }
    for (int32_t i = 1; i <= MMNFL * zvinc5::kFileVersions; ++i) afs(i) = "n";
    for (int32_t i = 1; i <= MMNFL; ++i) fltempcopy(i) = "n";
}

void yqcaxd(TextView, TextView statementCreation, TextRef tableCreation, int32_t tableUnit, Status& errmes)
{
    FText<70> longName;
    TextArray text(40, 1);
    getcvc(tableUnit, "DTXT", text, 1, 1, 1, 40, longName, errmes);
    if (failed("YQCAXD", errmes)) return;
    tableCreation = text(1);
    if (!sameText(statementCreation, text(1))) {
        zkto("\\n \\%\\% Auxiliary files were created at different times.", errmes);
        if (!errmes.failed())
            zkto2("\\n AXS file was created %t while", "\\n AXT was created %t.", statementCreation, text(1), 0, 0,
                  errmes);
        if (failed("YQCAXD", errmes)) return;
        return fault::fail("YQCAXD", "E-AX date problem", errmes, fault::plain);
    }

    FText<5> echo;
    silenceHeaderEcho(echo, errmes);
    if (failed("YQCAXD", errmes)) return;
    TextArray build(1, 1);
    getcvc(tableUnit, "90CD", build, 1, 1, 1, 1, longName, errmes);
    if (failed("YQCAXD", errmes)) return;
    restoreHeaderEcho(echo, errmes);
    if (failed("YQCAXD", errmes)) return;
    const char letter = build(1)[0];
    if (letter == 'y') return;
    if (letter == 'n') {
        zkto2("\\n \\%\\% This program was generated for an earlier release of the library",
              "\\n   but is linked with the current release. Rerun FRIND and rebuild it.", " ", " ", 0, 0, errmes);
        if (failed("YQCAXD", errmes)) return;
        return fault::fail("YQCAXD", "E-Program and library releases do not match", errmes, fault::plain);
    }
    fault::fail("YQCAXD", "E-Unexpected CH90CD", errmes, fault::internal);
}
