// Naming and opening the data files (yqoadf, yqntds, yqcfn, yqcofl). Reads the Stored
// Command file's "file", "updated file", "intermediate file" and related statements;
// writes the name slots `afn` of the logical-file table, their states `afs`, `flrls`, `flntru`
// and `fltempcopy` of the data files' status, the data units, and the Report-file lines of
// the data files with their count. No updated, intermediate or new data file may take the
// name of an original file or of another file the run reads.
#include "command/datafiles.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "command/cmdaccess.h"
#include "command/runfiles.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "fileio/pathwalk.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "foundation/utilities.h"
#include "harray/modelrecords.h"
#include "tables/modeltables.h"
#include "text/answers.h"
#include "text/text.h"

namespace {


// Length of the text that holds one file name. `chooseRoot` keeps a typed root 4 characters
// shorter.
constexpr int32_t kNameLength = 512;
// Slot 1 of a file holds its original or new name, slot 2 its updated name, and the slots from
// here on its intermediate versions. Their suffixes are found at index slot - 3.
constexpr int32_t kFirstIntermediateSlot = 3;
constexpr int32_t kSlots = zvinc5::kFileVersions;

using fault::fail;

std::string trimmedName(TextView name) { return name.trimmedStr(); }

// Names are compared without regard to letter case unless the platform says otherwise.
bool sameFileName(TextView a, TextView b, bool caseSensitive)
{
    return caseSensitive ? sameText(a.trimmed(), b.trimmed()) : sameTextIgnoringCase(a.trimmed(), b.trimmed());
}

// Whether two existing names lead to the same file (links, "./x").
bool sameExistingFile(const std::string& a, const std::string& b)
{
    return pathwalk::sameFile(a, b);
}

bool isUsedModelFile(const Zvinc5Description& files, int32_t i) { return files.flsm(i) != 0; }
// A new file written only by WRITEs of the post-simulation job, which does not carry them
// out: the run does not make it.
bool writtenOnlyAfterSimulation(const Zvinc5Description& files, int32_t i, bool postsimStatements)
{
    // `w` counts the WRITE groups passed, because `wrfln` has one entry per WRITE and not per
    // group; the `||` advances it only for a "wr" group. With groups read, write to file 2,
    // post-simulation write to file 3, file 3 is matched at `w` = 2 and gives true. A file no
    // WRITE names gives false, as does one ordinary WRITE among several.
    if (postsimStatements) return false;
    bool postsim = false;
    int32_t w = 0;
    for (int32_t g = 1; g <= files.NUMIG && w < files.NUMWR; ++g) {
        if (!sameText(files.igtp(g), "wr") || files.wrfln(++w) != i) continue;
        if (files.igpostsim(g)[0] != 'y') return false;
        postsim = true;
    }
    return postsim;
}
bool typeIs(const Zvinc5Description& files, int32_t i, TextView type) { return sameText(files.fltyp(i), type); }
bool isUpdated(const Zvinc5Description& files, int32_t i)
{
    // A "wuv" file exists only to hold updated values, so it counts as updated whatever `fludst`
    // says.
    return files.fludst(i)[0] == 'y' || typeIs(files, i, "wuv");
}
bool readOrHolds(const Zvinc5Description& files, int32_t i)
{
    return typeIs(files, i, "old") || typeIs(files, i, "wuv");
}

TextView logicalName(const Zvinc5Description& files, int32_t i)
{
    // Entries past NUMFL hold extra data and have no logical name; they give a blank.
    return i <= files.NUMFL ? files.fllnam(i).trimmed() : TextView(" ");
}

// --- Statements ----------------------------------------------------------------------------

struct Naming {
    Naming(const DataFileSettings& settings, DataUnits& u, ZkcmRecord& c, Zvinc5Description& f, DataFileStatus& st,
           int32_t& reported)
        : s(settings), units(u), cm(c), files(f), status(st), reportedFiles(reported)
    {
    }
    // A reference to the settings `yqoadf` has adjusted, which must live as long as this object.
    const DataFileSettings& s;
    DataUnits& units;
    ZkcmRecord& cm;
    Zvinc5Description& files;  // the logical files and the names of their versions
    DataFileStatus& status;    // their record lengths, counts and temporary copies
    int32_t& reportedFiles;    // files listed on the Report file so far
    bool commandFile = false;
    bool recovery = false;
    bool caseSensitive = false;
    bool report = false;
    int32_t reportUnit = 0;
    // Entry i - 1 keeps the name of original file i from before it is opened, because slot 1 may
    // afterwards hold the name of a converted copy. The Report file shows the name kept here.
    std::vector<FText<kNameLength>> givenOriginal;  // AFNOrig1: names of original files as given
    FText<kNameLength> cmroot;
    bool cmrootExists = false;
    // Filled by `setUp` in slot order, so that the suffix of a slot is at index slot - 3.
    std::vector<FText<4>> suffixes;  // ".ud3" ... ".ud9"
};

// Word `index` (counted from 0) of a statement.
void wordOf(const ZkcmRecord& cm, int32_t statement, int32_t index, TextRef word, Status& errmes)
{
    int32_t next = 0;
    cmgnwc(word, statement, 1, next, index, cm, errmes);
}

// A statement already taken has its start stored as a negative number, so the sign is dropped to
// get the position.
int32_t statementPosition(const ZkcmRecord& cm, int32_t statement) { return std::abs(cm.cmst(statement)); }

// Shows the statement, writes the message and fails.
void refuseStatement(Naming& n, int32_t statement, TextView t1, TextView t2, TextView s1, TextView failure,
                     Status& errmes)
{
    cmsep("sm", n.cm, statement, statementPosition(n.cm, statement), errmes);
    if (!errmes.failed()) zkto2(t1, t2, s1, " ", 0, 0, errmes);
    if (failed("YQOADF", errmes)) return;
    fail("YQOADF", failure, errmes, fault::plain);
}

// The logical file named by `word`, or 0.
int32_t logicalFileNumber(const Zvinc5Description& files, TextView word, Status& errmes)
{
    bool found = false;
    int32_t position = 0;
    gicfd(word, files.MMNFL, TextListView(files.fllnam), 1, files.NUMFL, found, position, errmes);
    return found ? position : 0;
}

// Takes the next statement beginning `keyword`; its logical file (0 after an error) and
// statement number (0 when none is left).
int32_t nextStatement(Naming& n, TextView keyword, int32_t nameWord, int32_t& file, Status& errmes)
{
    Zvinc5Description& files = n.files;
    int32_t statement = 0;
    // Callers loop until the statement number is 0. A statement number with `file` 0 comes only
    // together with a failed status, so the status must be tested before `file` is used as an
    // index.
    file = 0;
    cmgnck(keyword, statement, n.cm, errmes);
    if (failed("YQOADF", errmes) || statement == 0) return statement;
    FText<kNameLength> word;
    wordOf(n.cm, statement, nameWord, word, errmes);
    if (failed("YQOADF", errmes)) return statement;
    file = logicalFileNumber(files, word, errmes);
    if (file == 0)
        refuseStatement(n, statement, "\\n \\%\\% Unknown logical file name '%t'.", "\\x", word.trimmed(),
                        "E-Unknown logical file name", errmes);
    return statement;
}

// A file name of a statement as the plan of the run's files took it: quotes removed and
// "<cmf>" replaced by the Command file's root.
void rootedName(const Naming& n, TextRef name, Status& errmes)
{
    zkreps("cmf", n.cmrootExists ? 1 : 0, n.cmroot, name, errmes);
}

// The actual name of word `index`, "<cmf>" replaced.
void actualName(Naming& n, int32_t statement, int32_t index, TextRef name, Status& errmes)
{
    wordOf(n.cm, statement, index, name, errmes);
    if (!errmes.failed()) rootedName(n, name, errmes);
}

// One kind of naming statement: its keywords, the word of the logical name and of the
// actual name, the slot it names, and what is said when the slot is named twice.
struct NamingStatement {
    TextView keyword;
    // Word positions count from 0. In "file a = b ;" the logical name is word 1 and the actual
    // name word 3; in "updated file a = b ;" they are words 2 and 4.
    int32_t logicalWord;
    int32_t nameWord;
    int32_t slot;
    TextView twice;
    TextView twiceStatus;
};

// Takes every statement of the kind in turn: `refuse` may stop at one before its name is
// taken, `inform` may blank the name again once it is.
template <class Refuse, class Inform>
void takeNamingStatements(Naming& n, const NamingStatement& kind, Refuse refuse, Inform inform, Status& errmes)
{
    Zvinc5Description& files = n.files;
    for (;;) {
        int32_t i = 0;
        const int32_t st = nextStatement(n, kind.keyword, kind.logicalWord, i, errmes);
        if (errmes.failed() || st == 0) return;
        // `refuse` returns true only after it has set the error, so the loop can stop without a
        // message of its own.
        if (refuse(i, st) || errmes.failed()) return;
        // A filled slot is the only sign of an earlier statement for the same file. The slots must
        // therefore be blanked before the first statement is taken, as `yqoadf` does. A name that
        // `inform` has blanked does not count as given.
        if (!isBlank(files.afnAt(i, kind.slot)))
            return refuseStatement(n, st, kind.twice, "\\n  has been specified twice on the Command file.",
                                   logicalName(files, i), kind.twiceStatus, errmes);
        actualName(n, st, kind.nameWord, files.afnAt(i, kind.slot), errmes);
        if (failed("YQOADF", errmes)) return;
        inform(i, st);
        if (failed("YQOADF", errmes)) return;
    }
}

// "file <logical> = <name> ;": the original or new file.
void takeFileStatements(Naming& n, Status& errmes)
{
    Zvinc5Description& files = n.files;
    const NamingStatement kind{"file", 1, 3, 1, "\\n \\%\\% Name of original version of file '%t'",
                               "E-Original file name specified twice"};
    const auto inform = [&](int32_t i, int32_t) {
        if (!typeIs(files, i, "wuv")) return;
        zkto2("\\n \\%\\% For information only. Logical file '%t'", " is only to hold updated", logicalName(files, i),
              " ", 0, 0, errmes);
        zktog("t", 0, " values.  Thus a statement of the form", "\\n  \"file %t = ... ;\"\\n is not needed %s.", "\\x",
              logicalName(files, i), "in your Command file", " ", 0, 0, 0.0f, 0.0f, errmes);
        // A "wuv" file has no original to read, so the name is dropped after the message and the
        // run goes on.
        files.afnAt(i, 1).blank();
    };
    takeNamingStatements(n, kind, [](int32_t, int32_t) { return false; }, inform, errmes);
}

// "updated file <logical> = <name> ;": the final updated file.
void takeUpdatedFileStatements(Naming& n, Status& errmes)
{
    Zvinc5Description& files = n.files;
    const NamingStatement kind{"updated file", 2, 4, 2, "\\n \\%\\% Name of updated version of file '%t'",
                               "E-Updated file name specified twice"};
    const auto refuse = [&](int32_t i, int32_t st) {
        // Tested before the name is taken: a file the run itself writes as new cannot also have an
        // updated version.
        if (typeIs(files, i, "new")) {
            refuseStatement(n, st, "\\n \\%\\% Logical file '%t' is a NEW file so must not",
                            "\\n  produce updated version of it.", logicalName(files, i), "E-Do not update NEW file",
                            errmes);
            return true;
        }
        int32_t next = 0;
        // The "=" must stand at word 3 and the ";" at word 5, so that word 4 is the whole name.
        cmexwd("=", 1, next, 3, n.cm, st, errmes);
        if (!errmes.failed()) cmexwd(";", 1, next, 5, n.cm, st, errmes);
        return failed("YQOADF", errmes);
    };
    const auto inform = [&](int32_t i, int32_t) {
        if (isUpdated(files, i)) return;
        zkto2("\\n \\%\\% For information only. Nothing read from logical file",
              " '%t' is\\n  updated so an updated version of %s.", logicalName(files, i),
              "this file will not be produced", 0, 0, errmes);
        zktog("t", 0, " [Thus a statement of the form", "\\n  \"updated file %t = ... ;\"\\n is not needed %s.]", "\\x",
              logicalName(files, i), "in your Command file", " ", 0, 0, 0.0f, 0.0f, errmes);
        // Blanked so that the later steps, the conflict check among them, do not treat the name as
        // one the run will create.
        files.afnAt(i, 2).blank();
    };
    takeNamingStatements(n, kind, refuse, inform, errmes);
}

// "intermediate file <logical> = <root> ;": the root of the intermediate files.
void takeIntermediateFileStatements(Naming& n, Status& errmes)
{
    // From a Command file slot 3 first receives only the root. `chooseRoot` reads it from there,
    // and `nameIntermediateFiles` then overwrites slots 3 and up with full names.
    const NamingStatement kind{"intermediate file", 2, 4, 3, "\\n \\%\\% Name of intermediate version of file '%t'",
                               "E-Intermediate file name specified twice"};
    takeNamingStatements(n, kind, [](int32_t, int32_t) { return false; }, [](int32_t, int32_t) {}, errmes);
}

// --- Inputs never overwritten ----------------------------------------------------------------

void writeConflict(TextView first, TextView second, bool bothLogical, Status& errmes)
{
    if (bothLogical)
        zkto2("\\n \\%\\% The same name has been given for files with", "\\n  logical names '%t' and '%t'.", first,
              second, 0, 0, errmes);
    else
        zkto2("\\n \\%\\% The name given for the file with logical name '%t'",
              "\\n  is that of the file '%t', which this run reads.", first, second, 0, 0, errmes);
    zkto1(" You must change one of these since one is for\\n%s", "  an existing file and the other for a new file.", 0,
          errmes);
    if (failed("YQOADF", errmes)) return;
    fail("YQOADF", "E-File name conflict", errmes, fault::plain);
}

// A name this run will create, with the logical file it belongs to.
struct NewName {
    std::string name;
    int32_t file;
};

// The updated, intermediate and new names the statements gave (intermediate names from
// a root given or taken from the updated name).
std::vector<NewName> namesToCreate(const Naming& n)
{
    // Works from the slots the statements filled, before a data file is opened. An entry may give
    // several names, and each is paired with its logical file for the message.
    const Zvinc5Description& files = n.files;
    std::vector<NewName> names;
    for (int32_t i = 1; i <= files.NUMFL; ++i) {
        if (typeIs(files, i, "new") && !isBlank(files.afnAt(i, 1)) && n.s.writes)
            names.push_back({trimmedName(files.afnAt(i, 1)), i});
        if (!isBlank(files.afnAt(i, 2))) names.push_back({trimmedName(files.afnAt(i, 2)), i});
        // Both the root given and the one that could come from the updated name are used, since
        // the choice between them is made later. "sj.upd" loses its last 4 characters and gives
        // "sj", hence "sj.ud3" to "sj.ud9". A name of 4 characters or fewer gives no root.
        std::vector<std::string> roots;
        if (!isBlank(files.afnAt(i, 3))) roots.push_back(trimmedName(files.afnAt(i, 3)));
        const std::string updated = trimmedName(files.afnAt(i, 2));
        if (updated.size() > 4) roots.push_back(updated.substr(0, updated.size() - 4));
        for (const std::string& root : roots) {
            for (const FText<4>& suffix : n.suffixes) names.push_back({root + suffix.trimmedStr(), i});
        }
    }
    return names;
}

// Before any data file is created: no name this run creates may be that of an original
// file (letter case ignored, or the same file by another name) or of another input.
void refuseNamesOfInputs(const Naming& n, Status& errmes)
{
    const Zvinc5Description& files = n.files;
    for (const NewName& created : namesToCreate(n)) {
        // The file's own original is compared as well, so an updated version cannot be given the
        // name of the file it is made from.
        for (int32_t j = 1; j <= files.NUMFL; ++j) {
            if (!isUsedModelFile(files, j) || !typeIs(files, j, "old") || isBlank(files.afnAt(j, 1))) continue;
            const std::string original = trimmedName(files.afnAt(j, 1));
            // The text comparison also catches names of files that do not exist yet; the second
            // test finds one existing file reached by two different names.
            if (sameFileName(created.name, original, n.caseSensitive) || sameExistingFile(created.name, original))
                return writeConflict(logicalName(files, created.file), logicalName(files, j), true, errmes);
        }
        for (const FileIdentity& input : zkinputs.inputs) {
            if (sameFileName(created.name, input.name, n.caseSensitive) || sameExistingFile(created.name, input.name))
                return writeConflict(logicalName(files, created.file), input.name, false, errmes);
        }
    }
}

// --- Report file -----------------------------------------------------------------------------

void reportLine(const Naming& n, const std::string& line, Status& errmes)
{
    zktow("f", n.reportUnit, "a", line, errmes);
}

// The two Report-file lines of a data file: kind "input  ", "output " or "updated".
void reportDataFile(Naming& n, int32_t i, bool headerArray, TextView kind, int32_t unit, TextView givenName,
                    Status& errmes)
{
    Zvinc5Description& files = n.files;
    if (!n.report) return;
    // The number joins the two lines of one file on the Report file. It grows only when there is a
    // Report file, and its last value is written at the end as the number of files.
    ++n.reportedFiles;
    FText<45> line;
    const std::string number = std::to_string(n.reportedFiles);
    line = TextView("Lfile " + number + " =");
    // The line has fixed columns: the form in 15 to 18, the kind in 20 to 26, the logical name in
    // 28 to 45. The kind is passed with 7 characters to fill its columns, and the logical name has
    // room for 18.
    line.sub(15, 18) = headerArray ? TextView("HA  ") : TextView("text");
    line.sub(20, 26) = kind;
    line.sub(28, 45) = logicalName(files, i);
    reportLine(n, line.trimmedStr(), errmes);
    if (failed("YQOADF", errmes)) return;
    // Without a given name the line is made from the unit, so callers report a file before they
    // close it.
    if (!isBlank(givenName)) reportLine(n, "File " + number + " = " + givenName.trimmedStr(), errmes);
    else zkfnrp(TextView("File " + number), unit, errmes);
    failed("YQOADF", errmes);
}

// --- Original and new files ----------------------------------------------------------------

// A data file whose Creation Information cannot be read has been warned of and counted by
// the opener, which leaves it open at its start: it is read all the same (published data
// files carry creation texts of other lengths).
void acceptData(int32_t unit, int32_t& ok, Status& errmes)
{
    if (!errmes.warned()) return;
    // A warned file counts as opened only if its unit is really connected; otherwise `ok` stays 0
    // and the caller refuses it. The warning is cleared either way, so that it is not taken for
    // one of a later step.
    if (ok == 0 && unitio::isConnected(unit)) ok = 1;
    errmes.clear();
}

// Opens a data file under its known name; `ok` 0 when refused.
void openKnown(Zvinc5Description& files, DataFileStatus& status, int32_t i, int32_t unit, int32_t& ok, Status& errmes)
{
    int32_t width = 0;
    const TextView name = files.afnAt(i, 1);
    // Header files, text files with a record length and other text files are opened differently.
    // `flrls` is already in its converted form here, and after a successful opening it takes the
    // length the opener reports.
    if (files.flfm(i)[0] == 'h') opsfpn(unit, name, files.fltyp(i), "header", 0, width, ok, errmes);
    else if (files.flfm(i)[0] == 't' && status.flrls(i) > 0) {
        opsfpn(unit, name, files.fltyp(i), "formatted", status.flrls(i), width, ok, errmes);
        if (ok == 1) status.flrls(i) = width;
    } else opsfpn(unit, name, files.fltyp(i), "formatted", 0, width, ok, errmes);
    acceptData(unit, ok, errmes);
}

void underline(TextView name, int32_t extra, Status& errmes)
{
    // `extra` is the fixed length of the heading above, its leading blank included: 40 for "
    // ORIGINAL DATA FILE WITH LOGICAL NAME ''". A 5-letter name gives length 45, that is a blank
    // and 44 dashes. The rule stops at 75 characters.
    FText<75> rule;
    for (int32_t k = 2; k <= 75; ++k) rule.at(k) = '-';
    const int32_t length = std::min<int32_t>(75, trimmedLength(name) + extra);
    zkto1("%t", rule.sub(1, length), 0, errmes);
}

// Asks for a text file's name at the terminal; a blank answer makes the terminal the file.
void askTextFile(Zvinc5Description& files, int32_t i, int32_t unit, bool& terminal, int32_t& ok, Status& errmes)
{
    terminal = false;
    // Left when the file is open, when a blank answer chooses the terminal, or with an error,
    // which includes the user declining another try.
    for (;;) {
        zkto1(" Please input the full name %s", "(including suffix) of this file, or", 0, errmes);
        zkto("  enter a carriage-return to make this the terminal.", errmes);
        zkincs(files.afnAt(i, 1), errmes);
        if (failed("YQOADF", errmes)) return;
        if (isBlank(files.afnAt(i, 1))) {
            terminal = true;
            return;
        }
        int32_t width = 0;
        opsfpn(unit, files.afnAt(i, 1), files.fltyp(i), "formatted", 0, width, ok, errmes);
        acceptData(unit, ok, errmes);
        if (failed("YQOADF", errmes) || ok == 1) return;
        zkto("\\n Unable to open this.", errmes);
        bool again = false;
        zkdfnm(again, errmes);
        if (failed("YQOADF", errmes)) return;
        if (!again) return fail("YQOADF", "E-File not opened", errmes, fault::plain);
    }
}

// The name asked for at the terminal.
void askAndOpen(Zvinc5Description& files, DataFileStatus& status, int32_t i, int32_t unit, bool& terminal, int32_t& ok,
                Status& errmes)
{
    terminal = false;
    const bool old = typeIs(files, i, "old");
    zkto1(old ? TextView("\\n ORIGINAL DATA FILE WITH LOGICAL NAME '%t'")
              : TextView("\\n NEW DATA FILE WITH LOGICAL NAME '%t'"),
          logicalName(files, i), 0, errmes);
    underline(files.fllnam(i), old ? 40 : 35, errmes);
    if (failed("YQOADF", errmes)) return;
    // Only a text file without a record length can be replaced by the terminal, so `terminal`
    // stays false in this branch and the next. In both, a file that is not opened ends the run
    // with an error.
    if (files.flfm(i)[0] == 'h') {
        opfile(unit, files.fltyp(i), "header", files.afnAt(i, 1), ok, errmes);
        acceptData(unit, ok, errmes);
        if (failed("YQOADF", errmes)) return;
        if (ok == 0) fail("YQOADF", "E-Unable to open original data file", errmes, fault::plain);
        return;
    }
    if (files.flfm(i)[0] == 't' && status.flrls(i) > 0) {
        int32_t width = 0;
        int32_t length = 0;
        opsfl(unit, false, " ", files.fltyp(i), "formatted", false, " ", false, " ", status.flrls(i), width,
              files.afnAt(i, 1), length, false, ok, errmes);
        acceptData(unit, ok, errmes);
        if (failed("YQOADF", errmes)) return;
        if (ok == 0) return fail("YQOADF", "E-File not opened", errmes, fault::plain);
        status.flrls(i) = width;
        return;
    }
    askTextFile(files, i, unit, terminal, ok, errmes);
}

// A converted copy of an original stands in slot 1 and is deleted at the end.
void takeTemporaryCopy(Zvinc5Description& files, DataFileStatus& status, int32_t i, int32_t unit, Status& errmes)
{
    // `zkcvnm` tells about the latest opening, so this must be called right after the original is
    // opened and before another file is.
    if (zkcvnm.converted != 'y') return;
    files.afnAt(i, 1) = zkcvnm.openedName;
    status.fltempcopy(i) = "y";
    int32_t u = unit;
    FText<6> description;
    zkuni2("nottempc", u, description, errmes);
    failed("YQOADF", errmes);
}

// An original and a new file may not share a name.
void refuseSharedName(const Naming& n, int32_t i, Status& errmes)
{
    const Zvinc5Description& files = n.files;
    // Only earlier entries are looked at, so each pair is tested once, when its second file is
    // opened. Files of the same type are passed over, so two logical names may read one original
    // file.
    for (int32_t j = 1; j < i; ++j) {
        if (sameText(files.fltyp(j), files.fltyp(i)) || isBlank(files.afnAt(j, 1))) continue;
        if (sameFileName(files.afnAt(j, 1), files.afnAt(i, 1), n.caseSensitive))
            return writeConflict(logicalName(files, i), logicalName(files, j), true, errmes);
    }
}

// A new file is created with its creation information and closed.
void createNewFile(Naming& n, int32_t i, Status& errmes)
{
    Zvinc5Description& files = n.files;
    const bool header = files.flfm(i)[0] == 'h';
    // For form "g" the opening text must come first in the file, before the creation information.
    if (files.flfm(i)[0] == 'g') txtbgf("top", n.units.WRUN, errmes);
    if (!errmes.failed()) wrcref(n.units.WRUN, n.s.identification, header ? TextView("header") : TextView("print"), errmes);
    if (failed("YQOADF", errmes)) return;
    if (header) clnwhf(n.units.WRUN, "keep", errmes);
    else clseq(n.units.WRUN, "keep", errmes);
    if (failed("YQOADF", errmes)) return;
    // The file exists now but holds no data. It is kept on closing, and `yqcofl` later opens it
    // again and goes to its end, so what is written here stays in front of the data.
    n.status.afsAt(i, 1) = "d";
}

// The name comes from the extra statement (status "a"), from the Command file, or else from the
// terminal. The file is then opened, checked against earlier names and reported. An original stays
// open on the reading unit, while a new file gets its creation information and is closed.
void nameAndOpenFile(Naming& n, int32_t i, Status& errmes)
{
    Zvinc5Description& files = n.files;
    DataFileStatus& status = n.status;
    bool known = false;
    if (files.flstat(i)[0] == 'a') {
        // The name the extra statement gives in quotes.
        files.afnAt(i, 1) = files.flanam(i);
        rootedName(n, files.afnAt(i, 1), errmes);
        if (failed("YQOADF", errmes)) return;
        known = true;
    } else if (n.commandFile) {
        if (isBlank(files.afnAt(i, 1))) {
            zkto2("\\n \\%\\% No name has been given to ", "data file with logical name '%t'.", logicalName(files, i),
                  " ", 0, 0, errmes);
            zktog("t", 0, " (Put a statement of the form", "\\n  \"file %t = <file_name> ;\"",
                  "\\n in your Command file.)", logicalName(files, i), " ", " ", 0, 0, 0.0f, 0.0f, errmes);
            if (failed("YQOADF", errmes)) return;
            return fail("YQOADF", "E-One data file not named", errmes, fault::plain);
        }
        known = true;
    }
    int32_t unit = 0;
    if (typeIs(files, i, "old")) {
        unit = n.units.RDUN;
        // All original files share the one reading unit, so the one still open is closed and
        // marked "k" before the next takes its place. `LFNORD` is the file the unit holds, 0 for
        // none.
        if (n.units.LFNORD != 0 && n.units.LFNORD != i) {
            clseq(unit, "keep", errmes);
            if (failed("YQOADF", errmes)) return;
            status.afsAt(n.units.LFNORD, 1) = "k";
            n.units.LFNORD = 0;
        }
    } else if (typeIs(files, i, "new")) {
        unit = n.units.WRUN;
    } else {
        return fail("YQOADF", "E-Unexpected FLTYP", errmes, fault::internal);
    }
    // Changed in place into the record length the opener takes: 5 becomes 81. It must therefore be
    // done once only for a file, and before the opening below.
    if (files.flfm(i)[0] == 't' && status.flrls(i) > 0) status.flrls(i) = 16 * status.flrls(i) + 1;

    int32_t ok = 0;
    if (known) {
        zkto1("\\n (Data file with logical name '%t')", logicalName(files, i), 0, errmes);
        if (!errmes.failed()) yqcfn(files, i, 1, errmes);
        if (failed("YQOADF", errmes)) return;
        // Must come before the opening, since a converted copy replaces the name in slot 1 soon
        // after.
        if (typeIs(files, i, "old")) n.givenOriginal[static_cast<std::size_t>(i - 1)] = files.afnAt(i, 1);
        openKnown(files, status, i, unit, ok, errmes);
        if (failed("YQOADF", errmes)) return;
        if (ok == 0) return fail("YQOADF", "E-File not opened", errmes, fault::plain);
    } else {
        bool terminal = false;
        askAndOpen(files, status, i, unit, terminal, ok, errmes);
        // With the terminal as the file there is no name to compare, no state to set and nothing
        // to report.
        if (errmes.failed() || terminal) return;
    }
    if (typeIs(files, i, "old")) {
        takeTemporaryCopy(files, status, i, unit, errmes);
        if (errmes.failed()) return;
    }
    refuseSharedName(n, i, errmes);
    if (errmes.failed()) return;
    const bool old = typeIs(files, i, "old");
    status.afsAt(i, 1) = old ? "r" : "w";
    const bool headerArray = files.flfm(i)[0] == 'h';
    const TextView given = old && n.commandFile ? n.givenOriginal[static_cast<std::size_t>(i - 1)].view() : TextView(" ");
    // Before `createNewFile`, which closes the unit that the report may need.
    reportDataFile(n, i, headerArray, old ? TextView("input  ") : TextView("output "), unit, given, errmes);
    if (errmes.failed()) return;
    if (old) n.units.LFNORD = i;
    else createNewFile(n, i, errmes);
}

// --- Final updated files ---------------------------------------------------------------

void statementName(Naming& n, TextView keyword, int32_t nameWord, int32_t& found, TextRef name, Status& errmes)
{
    // When the statement is absent `found` is 0 and `name` keeps its old value, so callers test
    // `found` before they rely on the name. "<cmf>" is replaced here as in the other naming
    // statements.
    int32_t ivalue = 0;
    float rvalue = 0.0f;
    FText<kNameLength> word;
    cmpsc(keyword, 'c', nameWord, found, word, ivalue, rvalue, n.cm, errmes);
    if (failed("YQOADF", errmes) || found == 0) return;
    name = word;
    rootedName(n, name, errmes);
    failed("YQOADF", errmes);
}

void noNameGiven(TextView t2, TextView s1, TextView statement, TextView failure, Status& errmes)
{
    zkto2("\\n \\%\\% No name has been given to the ", t2, s1, " ", 0, 0, errmes);
    zktog("t", 0, " (Put a statement of the form", statement, "\\n in your Command file.)", " ", " ", " ", 0, 0, 0.0f,
          0.0f, errmes);
    if (failed("YQOADF", errmes)) return;
    fail("YQOADF", failure, errmes, fault::plain);
}

// After two files were given one name: at the terminal in recovery mode the name is asked
// for again (`again`); otherwise the run stops with `failure`.
void askAgainOrRefuse(const Naming& n, TextView failure, bool& again, Status& errmes)
{
    if (n.recovery && !n.commandFile) {
        zkto(" Please enter your answer again.", errmes);
        again = !failed("YQOADF", errmes);
        return;
    }
    zkto1(" Please re-run the program and choose %s", "different names for one of these.", 0, errmes);
    if (failed("YQOADF", errmes)) return;
    fail("YQOADF", failure, errmes, fault::plain);
}

// Says that the updated FORMULA(INITIAL) data file asked for is not written, and why.
void ignoreFormulaInitial(std::string_view why, Status& errmes)
{
    zkto1("\\n Ignoring request to write updated formula initial data file since this run %s.\\n", why, 0, errmes);
}

// The entries run through the logical files, then the terminal data, then the FORMULA(INITIAL)
// data. The kind decides the form of the file, where its name is kept, and whether the file made
// as a trial is kept.
enum class UpdatedEntry { Skip, Model, Terminal, FormulaInitial };

// Which updated file entry i of v is, after its heading and name checks; Skip when none.
UpdatedEntry prepareUpdatedEntry(Naming& n, int32_t i, int32_t v, TextRef formulaInitialName, Status& errmes)
{
    Zvinc5Description& files = n.files;
    if (i <= files.NUMFL) {
        // Only a file in use, of type "old" or "wuv", whose values are updated has an updated
        // version.
        if (!isUsedModelFile(files, i) || !readOrHolds(files, i) || !isUpdated(files, i)) return UpdatedEntry::Skip;
        zkto1("\\n UPDATED VERSION OF DATA FILE WITH LOGICAL NAME '%t'", logicalName(files, i), 0, errmes);
        underline(files.fllnam(i), 50, errmes);
        if (failed("YQOADF", errmes)) return UpdatedEntry::Skip;
        // With a Command file the name must be there already. Without one a blank is in order, as
        // `createUpdatedFile` asks for the name.
        if (n.commandFile && isBlank(files.afnAt(i, 2))) {
            zkto2("\\n \\%\\% No name has been given to ", "updated data file with logical name '%t'.",
                  logicalName(files, i), " ", 0, 0, errmes);
            zktog("t", 0, " (Put a statement of the form", "\\n  \"updated file %t = <file_name> ;\"",
                  "\\n in your Command file.)", logicalName(files, i), " ", " ", 0, 0, 0.0f, 0.0f, errmes);
            if (!failed("YQOADF", errmes)) fail("YQOADF", "E-One updated data file not named", errmes, fault::plain);
            return UpdatedEntry::Skip;
        }
        return UpdatedEntry::Model;
    }
    if (i == files.NUMFL + 1 && n.s.terminalUpdated) {
        const bool updated = files.fludst(i)[0] == 'y';
        if (updated) {
            zkto1("\\n FILE TO CONTAIN UPDATED VERSIONS OF DATA\\n%s", "  READ INITIALLY FROM THE TERMINAL", 0, errmes);
            if (failed("YQOADF", errmes)) return UpdatedEntry::Skip;
        }
        if (!n.commandFile) return updated ? UpdatedEntry::Terminal : UpdatedEntry::Skip;
        int32_t found = 0;
        // `cmpsc` is given word numbers counted from 1: in "updated terminal data = x ;" the name
        // is word 5. The positions in `NamingStatement` count from 0.
        statementName(n, "updated terminal data =", 5, found, files.afnAt(i, 2), errmes);
        if (errmes.failed()) return UpdatedEntry::Skip;
        // A name for data that are not updated is no error. It is explained and blanked, so that
        // no intermediate root is taken from it later.
        if (found != 0 && !updated) {
            zkto2("\\n \\%\\% For information only. Nothing read from the terminal",
                  " is updated\\n  so an updated version of %s.", "terminal data will not be produced", " ", 0, 0,
                  errmes);
            zkto2(" [Thus a statement of the form", "\\n  \"updated terminal data = <file_name> ;\"\\n %s.]",
                  "is not needed in your Command file", " ", 0, 0, errmes);
            failed("YQOADF", errmes);
            files.afnAt(i, 2).blank();
            return UpdatedEntry::Skip;
        }
        if (found == 0 && updated) {
            noNameGiven("file to hold updated versions of\\n%s.", "   data read initially from the terminal.",
                        "\\n  \"updated terminal data = <file_name> ;\"", "E-Updated terminal data file not named",
                        errmes);
            return UpdatedEntry::Skip;
        }
        return updated ? UpdatedEntry::Terminal : UpdatedEntry::Skip;
    }
    // With 3 logical files, the terminal data are entry 4 and the FORMULA(INITIAL) data entry 5.
    // Without terminal data the FORMULA(INITIAL) data are entry 4, hence the comparison with `v`
    // and not with a fixed distance from NUMFL.
    if (i != v || !n.s.saveFormulaInitial) return UpdatedEntry::Skip;
    zkto1("\\n FILE TO CONTAIN UPDATED VERSIONS OF DATA\\n%s", "  SET INITIALLY VIA FORMULA(INITIAL)s", 0, errmes);
    if (failed("YQOADF", errmes) || !n.commandFile) return UpdatedEntry::FormulaInitial;
    int32_t found = 0;
    statementName(n, "updated formula initial data =", 6, found, formulaInitialName, errmes);
    if (errmes.failed() || found != 0) return UpdatedEntry::FormulaInitial;
    // The post-simulation job can do without the statement: Command file root "sj" gives
    // "sj-suifil.ud0", and no root gives "ZKXXX.ud0".
    if (n.s.postsimJob) {
        formulaInitialName = n.cmrootExists ? TextView(n.cmroot.trimmedStr() + "-suifil.ud0") : TextView("ZKXXX.ud0");
        return UpdatedEntry::FormulaInitial;
    }
    noNameGiven("file to hold updated versions of\\n%s.", "   data set initially via FORMULA(INITIAL)s.",
                "\\n  \"updated formula initial data = <file_name> ;\"", "E-Updated formula initial data file not named",
                errmes);
    return UpdatedEntry::Skip;
}

// Creates one updated file to prove it can be written; `again` asks for the name anew.
void createUpdatedFile(Naming& n, int32_t i, UpdatedEntry entry, TextRef name, bool& again, Status& errmes)
{
    Zvinc5Description& files = n.files;
    again = false;
    // The FORMULA(INITIAL) file is always a header file and the terminal data always text; a
    // logical file keeps the form of its original.
    const bool header =
        entry == UpdatedEntry::FormulaInitial || (entry == UpdatedEntry::Model && files.flfm(i)[0] == 'h');
    // The FORMULA(INITIAL) name is held by the caller and not in slot 2, so this check of the slot
    // would not apply to it.
    if (n.commandFile && entry != UpdatedEntry::FormulaInitial) {
        yqcfn(files, i, 2, errmes);
        if (failed("YQOADF", errmes)) return;
    }
    int32_t ok = 0;
    const TextView kind = header ? TextView("header") : TextView("formatted");
    // `opflpn` opens the name already known, while `opfile` gets it at the terminal and leaves it
    // in `name`, which refers to the slot itself.
    if (n.commandFile) opflpn(n.units.WRUN, name, "new", kind, ok, errmes);
    else opfile(n.units.WRUN, "new", kind, name, ok, errmes);
    if (failed("YQOADF", errmes)) return;
    if (ok == 0) return fail("YQOADF", "E-Unable to open updated data file", errmes, fault::plain);
    reportDataFile(n, i, header, "updated", n.units.WRUN, " ", errmes);
    if (errmes.failed()) return;
    // This file is made only to show that it can be, and is deleted at once. It returns before the
    // slot's state is set, because it has no slot.
    if (entry == UpdatedEntry::FormulaInitial) {
        clseq(n.units.WRUN, "delete", errmes);
        // Its data are written for the post-simulation job, by the update at the end of the
        // last subinterval; a run with no such update writes none and says why.
        const std::string_view lacking = !n.s.postsimJob ? "has no post-simulation job"
                                         : !n.s.simulation ? "does no simulation"
                                                           : "";
        if (!errmes.failed() && !lacking.empty()) ignoreFormulaInitial(lacking, errmes);
        failed("YQOADF", errmes);
        return;
    }
    n.status.afsAt(i, 2) = "w";
    // An updated logical file is left in place, but the one for terminal data is removed after the
    // trial. The state goes from "w" while the file is open to "n" once it is closed.
    clseq(n.units.WRUN, entry == UpdatedEntry::Model ? TextView("keep") : TextView("delete"), errmes);
    if (failed("YQOADF", errmes)) return;
    n.status.afsAt(i, 2) = "n";
    // Done after the opening, because at the terminal the name is not known before it. Each
    // earlier entry with an updated name is compared, and on a match the name may be asked for
    // again.
    for (int32_t j = 1; j < i; ++j) {
        if (isBlank(files.afnAt(j, 2)) || !sameFileName(files.afnAt(j, 2), files.afnAt(i, 2), n.caseSensitive))
            continue;
        zkto1("\\n \\%\\% Names for %s\\n  be different for different logical files.", "updated data files must", 0,
              errmes);
        zktog("t", 0, " But you have used the same name '%t'\\n  for logical files '%t'", " and '%t'.", "\\x",
              files.afnAt(i, 2).view().trimmed(), logicalName(files, j), logicalName(files, i), 0, 0, 0.0f, 0.0f,
              errmes);
        if (failed("YQOADF", errmes)) return;
        return askAgainOrRefuse(n, "E-Update file name problem", again, errmes);
    }
}

void nameUpdatedFiles(Naming& n, int32_t v, TextRef formulaInitialName, Status& errmes)
{
    Zvinc5Description& files = n.files;
    for (int32_t i = 1; i <= v; ++i) {
        const UpdatedEntry entry = prepareUpdatedEntry(n, i, v, formulaInitialName, errmes);
        if (errmes.failed()) return;
        if (entry == UpdatedEntry::Skip) continue;
        // A reference, so that an answer typed in `createUpdatedFile` lands in the slot, or in the
        // caller's FORMULA(INITIAL) name.
        TextRef name = entry == UpdatedEntry::FormulaInitial ? formulaInitialName : files.afnAt(i, 2);
        bool again = true;
        while (again) {
            createUpdatedFile(n, i, entry, name, again, errmes);
            if (errmes.failed()) return;
        }
        // That entry is the last one, as `yqoadf` counts it into `v` after the others.
        if (entry == UpdatedEntry::FormulaInitial) return;
    }
}

// --- Intermediate update files -------------------------------------------------------

bool isUpdatedTextFile(const Zvinc5Description& files, int32_t i)
{
    // Looks at use, form and type only: a text file of type "old" or "wuv" counts even where
    // `isUpdated` is false.
    return isUsedModelFile(files, i) && files.flfm(i)[0] == 't' && readOrHolds(files, i);
}

int32_t firstUpdatedTextFile(const Zvinc5Description& files)
{
    for (int32_t i = 1; i <= files.NUMFL; ++i) {
        if (isUpdatedTextFile(files, i)) return i;
    }
    return 0;
}

// Which intermediate versions the run makes for an entry; `extra` is the entry past the logical
// files. A logical file with 2 solutions, 2 subintervals, no step files and no automatic accuracy
// needs slots 5, 6 and 8; a third subinterval adds slot 9 and a third solution slot 7.
bool slotNeeded(const DataFileSettings& s, bool extra, int32_t slot)
{
    switch (slot) {
    case 3:
    case 4: return s.stepFiles;
    case 5: return extra || s.solutions > 1;
    case 6: return s.solutions > 1;
    case 7: return s.solutions > 2;
    default: break;
    }
    if (s.automaticAccuracy) return true;
    // For the post-simulation job the extra entry needs slot 8 even with a single subinterval, and
    // slot 9 from two on, one fewer than for a logical file.
    if (extra && s.postsimJob) return slot == 8 || s.subintervals > 1;
    return slot == 8 ? s.subintervals > 1 : s.subintervals > 2;
}

// The root taken from the updated file's name, blank when there is none.
FText<kNameLength> defaultRoot(const Naming& n, int32_t i, int32_t textFile)
{
    const Zvinc5Description& files = n.files;
    FText<kNameLength> root;
    const bool extra = i > files.NUMFL;
    const bool formulaOrTerminal = n.s.terminalUpdated || n.s.saveFormulaInitial;
    if (!n.s.doFinalUpdate || !(!extra || formulaOrTerminal || !n.s.EXTIF || textFile != 0)) return root;
    // The extra entry has no updated name of its own when neither terminal nor FORMULA(INITIAL)
    // data are saved; the first text file lends its name then. "sj.upd" gives the root "sj", and a
    // name of 4 characters or fewer gives none.
    const int32_t source = extra && !formulaOrTerminal && textFile != 0 ? textFile : i;
    const std::string updated = trimmedName(files.afnAt(source, 2));
    if (updated.size() > 4) root = TextView(updated.substr(0, updated.size() - 4));
    return root;
}

// The root of entry i: asked for, or from a statement, the updated name or "ZKXXX".
void chooseRoot(Naming& n, int32_t i, TextView fallback, FText<kNameLength>& root, Status& errmes)
{
    Zvinc5Description& files = n.files;
    const bool extra = i > files.NUMFL;
    if (!n.commandFile) {
        for (;;) {
            zkto("\\n Name of file to use for intermediate updated versions", errmes);
            if (extra) zkto("   of extra data. (No suffix is necessary.)", errmes);
            else zkto1("   of data file with logical name '%t'.", logicalName(files, i), 0, errmes);
            if (!isBlank(fallback)) {
                zkto(" Enter carriage-return to use the name:", errmes);
                zkto1("   '%t'", fallback.trimmed(), 0, errmes);
            }
            FText<kNameLength> answer;
            zkincs(answer, errmes);
            if (failed("YQOADF", errmes)) return;
            // A blank answer accepts the name offered. Without one to offer it falls through to
            // the refusal below, which ends the run unless it is in recovery mode.
            if (isBlank(answer) && !isBlank(fallback)) answer = fallback;
            if (answer[0] != ' ') {
                // Cut to 508 characters, which leaves 4 of the 512 for a suffix.
                root = answer.sub(1, kNameLength - 4);
                return;
            }
            zkto1("\\n The first character of your answer cannot %s", "be part of a file name.", 0, errmes);
            if (failed("YQOADF", errmes)) return;
            if (!n.recovery) return fail("YQOADF", "E-Unexpected input in non-recovery mode", errmes, fault::plain);
            zkto(" Please enter your answer again.", errmes);
        }
    }
    root.blank();
    if (extra) {
        int32_t found = 0;
        statementName(n, "intermediate extra data =", 5, found, root, errmes);
        if (errmes.failed()) return;
    } else {
        // Slot 3 still holds the root of the statement here. This branch runs only with a Command
        // file, where a name is never asked for again, so it does not meet the full name that
        // later replaces the root.
        root = files.afnAt(i, 3);
    }
    if (isBlank(root)) root = fallback;
    if (isBlank(root)) {
        root = "ZKXXX";
        if (!extra) {
            FText<8> digits;
            int32_t count = 0;
            zkpitc(i, digits, count, errmes);
            if (failed("YQOADF", errmes)) return;
            if (count > 4) return fail("YQOADF", "E-LCHINT too large", errmes, fault::internal);
            // The digits replace the last letters, which keeps the roots of different files apart:
            // file 7 gets "ZKXX7" and file 12 "ZKX12". Five digits would reach the first letter
            // and are refused above. The extra entry keeps "ZKXXX".
            root.sub(6 - count, 5) = digits.sub(1, count);
        }
    }
    if (root[0] == ' ') fail("YQOADF", "E-first character cannot be part of file name", errmes, fault::plain);
}

// No two entries may share a root; `again` when the root is asked for anew.
void refuseSharedRoot(Naming& n, int32_t i, const std::string& root, const std::vector<int32_t>& named, bool& again,
                      Status& errmes)
{
    Zvinc5Description& files = n.files;
    again = false;
    for (int32_t j : named) {
        // Slot 3 stands for the root, as both names were built with the same suffix. `named` lists
        // only entries already accepted, so the entry is not compared with itself.
        if (!sameFileName(files.afnAt(j, 3), files.afnAt(i, 3), n.caseSensitive)) continue;
        zkto1("\\n \\%\\% Names excluding suffix for %s\\n  be different for different logical files.",
              "updated data files must", 0, errmes);
        zktog("t", 0, " But you have used the same name excluding suffix '%t'\\n  for logical files '%t'", " and '%t'.",
              "\\x", root, logicalName(files, j), logicalName(files, i), 0, 0, 0.0f, 0.0f, errmes);
        if (failed("YQOADF", errmes)) return;
        return askAgainOrRefuse(n, "E-Intermediate file name problem", again, errmes);
    }
}

// Each needed slot is created and deleted again; `again` asks for the root anew.
void trySlots(Naming& n, int32_t i, bool& again, Status& errmes)
{
    Zvinc5Description& files = n.files;
    again = false;
    const bool extra = i > files.NUMFL;
    for (int32_t slot = kFirstIntermediateSlot; slot <= kSlots; ++slot) {
        // A slot that is not needed keeps the name it was given but gets no trial and no state.
        if (!slotNeeded(n.s, extra, slot)) continue;
        yqcfn(files, i, slot, errmes);
        if (failed("YQOADF", errmes)) return;
        int32_t ok = 0;
        opflpn(n.units.WRUN, files.afnAt(i, slot), "new", "unformatted", ok, errmes);
        if (failed("YQOADF", errmes)) return;
        if (ok == 0) {
            zkto1("\\n Unable to open one of the intermediate %s", "update files.", 0, errmes);
            if (failed("YQOADF", errmes)) return;
            // At the terminal the user may choose another root, and all needed slots are then
            // tried again from the first. With a Command file the failure is final.
            if (!n.commandFile) {
                zkdfnm(again, errmes);
                if (failed("YQOADF", errmes) || again) return;
            }
            return fail("YQOADF", "E-File not opened", errmes, fault::plain);
        }
        if (n.s.listTemporaryUpdates) {
            if (extra)
                zkto1("Will be using extra temp update file\\n   %t", files.afnAt(i, slot).view().trimmed(), 0,
                      errmes);
            else
                zkto2("Associated with logical file \"%t\",", "  will be using temp update file\\n   %t",
                      logicalName(files, i), files.afnAt(i, slot).view().trimmed(), 0, 0, errmes);
            if (failed("YQOADF", errmes)) return;
        }
        // The state follows the file through the trial: "w" while it is open, "n" once it has been
        // deleted.
        n.status.afsAt(i, slot) = "w";
        clseq(n.units.WRUN, "delete", errmes);
        if (failed("YQOADF", errmes)) return;
        n.status.afsAt(i, slot) = "n";
    }
}

// Gives each updated header file, and one extra entry for the other data, a root and a name for
// each intermediate slot, then tries the needed ones. A root is chosen first, the names are built
// from it and compared with earlier entries, and only then are files created. Either of the last
// two steps may send the loop back for a new root.
void nameIntermediateFiles(Naming& n, Status& errmes)
{
    Zvinc5Description& files = n.files;
    const DataFileSettings& s = n.s;
    const int32_t textFile = firstUpdatedTextFile(files);
    int32_t count = files.NUMFL;
    const bool anyReason = s.solutions > 1 || s.terminalUpdated || s.saveFormulaInitial || textFile != 0 ||
                           s.firstSteps > 1 || (s.stepFiles && sameText(s.method, "gragg"));
    // The extra entry sits just past the logical files, so the table must have room for NUMFL + 1
    // before it is used.
    if ((s.EXTIF || textFile != 0) && anyReason) {
        tstlei(files.NUMFL + 1, files.MMNFL, "E 1 430", errmes);
        if (failed("YQOADF", errmes)) return;
        count = files.NUMFL + 1;
    }
    std::vector<int32_t> named;
    for (int32_t i = 1; i <= count; ++i) {
        if (i <= files.NUMFL) {
            // Text files get no entry of their own here. Header files need none either when there
            // is one solution and one first step.
            if (!isUsedModelFile(files, i) || !readOrHolds(files, i) || files.flfm(i)[0] != 'h' ||
                (s.solutions == 1 && s.firstSteps == 1))
                continue;
            if (!isUpdated(files, i)) {
                // Refused only where a later subinterval would need the data: with automatic
                // accuracy or more than one subinterval.
                if (s.reuseEquationsBcv && (s.automaticAccuracy || s.subintervals > 1)) {
                    zkto2("\\n \\%\\% Nothing on data file with logical name '%t' is %s.",
                          "\\n Consequently, at present you cannot carry out this", logicalName(files, i), "updated", 0,
                          0, errmes);
                    zkto2("  simulation starting from existing Equations and BCV files.",
                          "\\n Please re-run this starting from the original data\\n%s",
                          "  files (rather than from the Equations/BCV files).", " ", 0, 0, errmes);
                    if (failed("YQOADF", errmes)) return;
                    return fail("YQOADF", "E-Must start from original data", errmes, fault::plain);
                }
                // Nothing on this file changes, so its original serves as the version in slots 8
                // and 9. It has no root and does not join `named`.
                files.afnAt(i, 8) = files.afnAt(i, 1);
                files.afnAt(i, 9) = files.afnAt(i, 1);
                continue;
            }
        }
        const FText<kNameLength> fallback = defaultRoot(n, i, textFile);
        bool again = true;
        while (again) {
            FText<kNameLength> root;
            chooseRoot(n, i, fallback, root, errmes);
            if (errmes.failed()) return;
            // The versions belong to this run alone: the root, the process number, the suffix.
            for (int32_t slot = kFirstIntermediateSlot; slot <= kSlots; ++slot)
                files.afnAt(i, slot) = TextView(
                    runWorkName(root.trimmedStr(), n.suffixes[static_cast<std::size_t>(slot - 3)].trimmedStr()));
            refuseSharedRoot(n, i, root.trimmedStr(), named, again, errmes);
            if (errmes.failed()) return;
            // Runs only when the root is accepted. `trySlots` sets `again` itself, so the loop
            // ends when both steps are content.
            if (!again) trySlots(n, i, again, errmes);
            if (errmes.failed()) return;
        }
        named.push_back(i);
    }
}

// --- Set-up ------------------------------------------------------------------------------------

void setUp(Naming& n, Status& errmes)
{
    int32_t caseSensitive = 0;
    zkbnf1("case-sensitive file names", caseSensitive, errmes);
    if (failed("YQOADF", errmes)) return;
    n.caseSensitive = caseSensitive != 0;
    zkcmdf(n.commandFile, errmes);
    if (!errmes.failed()) zkrec(n.recovery, errmes);
    if (failed("YQOADF", errmes)) return;
    FText<6> description = "RDUN";
    zkuni2("new", n.units.RDUN, description, errmes);
    description = "WRUN";
    if (!errmes.failed()) zkuni2("new", n.units.WRUN, description, errmes);
    if (failed("YQOADF", errmes)) return;
    int32_t length = 0;
    // The order matters: the position in this list is slot - 3. The suffixes must all have the
    // same length, or the run stops.
    for (const char* code : {"ud3", "ud4", "ud5", "ud6", "ud7", "ud8", "ud9"}) {
        FText<4> suffix;
        int32_t suflen = 0;
        zksuf(TextView(code, 3), suffix, suflen, errmes);
        if (failed("YQOADF", errmes)) return;
        if (length != 0 && suflen != length) return fail("YQOADF", "E-Suffix lengths not equal", errmes, fault::plain);
        length = suflen;
        n.suffixes.push_back(suffix);
    }
}

}  // namespace

// The order is fixed: clear the slots, take the names the statements give, refuse names of inputs,
// open originals and create new files, then make and try the updated and the intermediate files.
// No data file is created before the Command file's names have been compared. At the end the
// number of reported files is written.
void yqoadf(const DataFileSettings& settings, DataUnits& units, ZkcmRecord& cm, Zvinc5Description& files,
            DataFileStatus& status, int32_t& reportedFiles, TextRef formulaInitialName, Status& errmes)
{
    // A request to save updated FORMULA(INITIAL) data stands only when it is confirmed.
    DataFileSettings effective = settings;
    effective.saveFormulaInitial = settings.saveFormulaInitial && settings.confirmFormulaInitial;
    Naming n(effective, units, cm, files, status, reportedFiles);
    setUp(n, errmes);
    if (errmes.failed()) return;
    commandFileRoot(n.cmroot, n.cmrootExists, errmes);
    if (failed("YQOADF", errmes)) return;
    units.LFNORD = 0;
    units.LFNOWR = 0;
    units.LFFOWR = ' ';
    // Extra data use the entry after the logical files, which must lie within the table.
    if (settings.EXTIF) {
        tstlei(files.NUMFL + 1, files.MMNFL, "E 1 110", errmes);
        if (failed("YQOADF", errmes)) return;
    }
    // The whole table is cleared, with the entries past NUMFL, because a slot that is not blank is
    // read as a name already given.
    for (int32_t i = 1; i <= files.MMNFL; ++i) {
        for (int32_t slot = 1; slot <= kSlots; ++slot) files.afnAt(i, slot).blank();
        status.flntru(i) = 0;
    }
    zkrpt(n.report, n.reportUnit, errmes);
    if (failed("YQOADF", errmes)) return;
    n.givenOriginal.assign(static_cast<std::size_t>(std::max(files.MMNFL, 1)), FText<kNameLength>());
    formulaInitialName.blank();

    const bool anything = files.NUMFL != 0 || settings.EXTIF;
    // A run that reuses Equations and BCV files reads no data file, but the names are taken
    // all the same: the data they name are compared with the BCV file's.
    if (anything && n.commandFile) {
        // Each kind of statement fills its own slot: 1 for originals and new files, 2 for updated
        // files, 3 for the roots of intermediate files.
        takeFileStatements(n, errmes);
        if (errmes.failed()) return;
    }
    if (anything && n.commandFile) {
        // Every name the statements give is known before any data file is created.
        if (settings.finalUpdates && settings.doFinalUpdate) takeUpdatedFileStatements(n, errmes);
        if (!errmes.failed() && settings.finalUpdates && settings.simulation) takeIntermediateFileStatements(n, errmes);
        if (!errmes.failed()) refuseNamesOfInputs(n, errmes);
        if (errmes.failed()) return;
    }
    if (anything && !settings.reuseEquationsBcv) {
        for (int32_t i = 1; i <= files.NUMFL; ++i) {
            const bool unwritten = typeIs(files, i, "new") &&
                                   (!settings.writes || writtenOnlyAfterSimulation(files, i, settings.postsimStatements));
            // Left out are files not in use, files that only hold updated values, and new files
            // this run will not write.
            if (!isUsedModelFile(files, i) || typeIs(files, i, "wuv") || unwritten) continue;
            nameAndOpenFile(n, i, errmes);
            if (errmes.failed()) return;
        }
        // The last original is still open after the loop, since each is closed only when the next
        // one needs the unit.
        if (units.LFNORD != 0) {
            clseq(units.RDUN, "keep", errmes);
            if (failed("YQOADF", errmes)) return;
            status.afsAt(units.LFNORD, 1) = "k";
            units.LFNORD = 0;
        }
    }
    n.givenOriginal.clear();
    // The request cannot be met when no final update is made, so the user is told why. The run
    // goes on.
    if (effective.saveFormulaInitial && !(anything && settings.finalUpdates && settings.doFinalUpdate)) {
        ignoreFormulaInitial(!settings.simulation ? "does no simulation" : "writes no updated data", errmes);
        if (failed("YQOADF", errmes)) return;
    }
    if (anything && settings.finalUpdates) {
        // Highest entry to look at: 3 logical files with terminal and FORMULA(INITIAL) data give
        // 5. The confirmed setting is used, so a request that was not confirmed adds no entry.
        const int32_t v = files.NUMFL + (effective.terminalUpdated ? 1 : 0) + (effective.saveFormulaInitial ? 1 : 0);
        if (settings.doFinalUpdate) nameUpdatedFiles(n, v, formulaInitialName, errmes);
        if (errmes.failed()) return;
        if (settings.simulation) {
            zksefo(false);
            nameIntermediateFiles(n, errmes);
            // Switched back on before the status is tested, so that a failure while naming does
            // not leave it off.
            zksefo(true);
            if (errmes.failed()) return;
        }
    }
    zkseci(false);
    if (n.report) {
        zktow("f", n.reportUnit, "a", "Number of IOU files = " + std::to_string(n.reportedFiles), errmes);
        failed("YQOADF", errmes);
    }
}

// Compares the Display file's name with every name in the slots, so it must run after `yqoadf` has
// filled them. The first match is explained by the kind of file and ends the run. Without an open
// Display file there is nothing to compare.
void yqntds(const Zvinc5Description& files, bool displayOpen, TextView displayName, int32_t displayLength,
            Status& errmes)
{
    if (!displayOpen) return;
    int32_t caseSensitive = 0;
    zkbnf1("case-sensitive file names", caseSensitive, errmes);
    if (failed("YQNTDS", errmes)) return;
    const TextView display = displayName.sub(1, displayLength);
    for (int32_t i = 1; i <= files.MMNFL; ++i) {
        for (int32_t slot = 1; slot <= kSlots; ++slot) {
            const TextView name = files.afnAt(i, slot);
            if (isBlank(name)) continue;
            if (trimmedLength(name) == 0 || displayLength <= 0)
                return fail("YQNTDS", "E-FLEN/LDSPF problem", errmes, fault::internal);
            if (!sameFileName(name, display, caseSensitive != 0)) continue;
            if (i <= files.NUMFL) {
                const TextView kind = slot == 1 ? (typeIs(files, i, "new") ? TextView("output") : TextView("original"))
                                                : slot == 2 ? TextView("updated") : TextView("intermediate");
                zkto2("\\n \\%\\% The name of the %t file with logical name '%t'", "\\x", kind, logicalName(files, i),
                      0, 0, errmes);
            } else if (i <= files.NUMFL + 2) {
                if (slot == 1) return fail("YQNTDS", "E-Unexpected FSNO", errmes, fault::internal);
                zkto1("\\n \\%\\% The name of the %t file",
                      slot == 2 ? TextView("updated terminal or formula initial") : TextView("intermediate extra"), 0,
                      errmes);
            } else {
                return fail("YQNTDS", "E-Unexpected LFNO", errmes, fault::internal);
            }
            zkto2("  must be different from the name \\b'%t'", "\\b of the Display file.", display.trimmed(), " ", 0, 0,
                  errmes);
            zkto(" You must change one of these names and rerun this.", errmes);
            if (failed("YQNTDS", errmes)) return;
            return fail("YQNTDS", "E-Display file is same as for another file", errmes, fault::plain);
        }
    }
}

// A guard called before a slot's name is used: a file or slot number out of range, or a blank
// name, is an internal error. The ranges are tested first because they index the table.
void yqcfn(const Zvinc5Description& files, int32_t file, int32_t slot, Status& errmes)
{
    if (file < 1 || file > files.MMNFL) return fail("YQCFN", "E-ARG1 problem", errmes, fault::internal);
    if (slot < 1 || slot > kSlots) return fail("YQCFN", "E-ARG2 problem", errmes, fault::internal);
    if (!isBlank(files.afnAt(file, slot))) return;
    zkto2("\\n [AFN(%i,%i) is blank.]", "\\x", " ", " ", file, slot, errmes);
    fail("YQCFN", "E-AFN problem", errmes, fault::internal);
}

// Moves one unit from the file it holds to the next. `openFile` is both input and result: 0 means
// that the unit is free, and after success it is `file`. If the old file is closed and the new one
// then fails to open, it stays 0.
void yqcofl(DataFileStatus& status, TextView name, int32_t unit, int32_t& openFile, char openForm, TextView kind, char form, int32_t file,
            int32_t slot, int32_t reclen, Status& errmes)
{
    const bool read = sameText(kind, "r");
    if (!read && !sameText(kind, "w")) return fail("YQCOFL", "E-Unexpected type", errmes, fault::internal);
    if (form != 'h' && form != 't') return fail("YQCOFL", "E-Unexpected form", errmes, fault::internal);
    if (openFile != 0) {
        // `openForm` describes the file being closed and `form` the one to open. A header file
        // that was written needs its own closing routine.
        if (!read && openForm == 'h') clnwhf(unit, "keep", errmes);
        else clseq(unit, "keep", errmes);
        if (failed("YQCOFL", errmes)) return;
        // The state is set under the slot of this call, so a series of calls on one unit must keep
        // to the same slot.
        status.afsAt(openFile, slot) = "k";
        openFile = 0;
    }
    const TextView openStatus = read ? TextView("OLD") : TextView("WRO");
    int32_t ok = 0;
    if (form == 'h') {
        opflpn(unit, name, openStatus, "HEADER", ok, errmes);
    } else {
        // Text files are opened here without a record length; another value is an internal error,
        // and so is a different length reported by the opener.
        if (reclen != 0) return fail("YQCOFL", "E-Expect RECL=0", errmes, fault::internal);
        int32_t used = 0;
        opsfpn(unit, name, openStatus, "formatted", reclen, used, ok, errmes);
        if (!errmes.failed() && ok == 1 && used != reclen)
            return fail("YQCOFL", "E-ACREC differs from RECL", errmes, fault::internal);
    }
    acceptData(unit, ok, errmes);
    if (failed("YQCOFL", errmes)) return;
    if (ok == 0) return fail("YQCOFL", "E-New file not opened", errmes, fault::plain);
    openFile = file;
    status.afsAt(file, slot) = kind;
    // A file to read is left at its start. One to write is moved to its end, so that new data
    // follow the creation information and whatever was written before.
    if (read) return;
    bool done = false;
    endseq(unit, form == 'h' ? TextView("header") : TextView("formatted"), done, errmes);
    if (failed("YQCOFL", errmes)) return;
    if (!done) fail("YQCOFL", "E-Could not go to end of file", errmes, fault::plain);
}
