// Opening the files of a run. `opseq2` opens sequential files (existing to read, existing
// to read and write, new); `opsfpn` adds the kinds of file, the conversion of Kirro files,
// the opening reports and the explanation of a refused open; `opsfl` and its short forms
// obtain the name from the caller or the terminal; `opdpfn` opens direct-access files.
// The openers' bookkeeping: `oseq` (reason of the last refused open), `zkcvnm` (the last
// file opened by `opsfpn` and whether it is a converted copy), `zkinputs` (the files this
// run reads, which no new file may replace).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ftext.h"
#include "core/globalnames.h"
#include "runfiles/runfileplan.h"
#include "core/status.h"

// Reason of the last refused open: 0 none in particular, 1 existing file unusable,
// 2 existing file of a new file's name not deletable, 3 new file not writable,
// 22 a Kirro file not converted.
struct OseqRecord {
    int32_t reason = 0;
    void reset() { reason = 0; }
};

// The file last opened by `opsfpn`: 'y' when it is a converted temporary copy.
struct ZkcvnmRecord {
    char converted = 'n';
    FText<512> openedName;
    FText<512> givenName;
    void reset() { *this = ZkcvnmRecord{}; }
};

// The files a run reads must outlive it. The files this run created and the existing
// files it opened to read that it did not create, each by its name and its identity
// (device and inode), so that another spelling of a name is recognised; an entry whose name
// no longer leads to that identity (the file was deleted) counts no more.
// A new file never replaces one of the inputs.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    std::string name;
};
struct ZkinputsRecord {
    std::vector<FileIdentity> created;
    std::vector<FileIdentity> inputs;
    void reset()
    {
        created.clear();
        inputs.clear();
    }
};

// The new files opened before the run's files are planned: the files of the basic options
// LOG, SIF and RPT chosen at the options menu or in a Stored-input file, and the log the
// command line names there. Each is written under a temporary name, and nothing under its
// own name changes until the plan of the run's files (or, in a run with no Command file, the
// end of the options) has weighed it against the other files of the run.
struct EarlyOutput {
    int32_t unit = 0;
    std::string name;   // as given
    std::string aside;  // the temporary name the unit bears until the file is placed
    // Whether the unit still holds this file: an option switched off closes it.
    bool open() const;
    // Its role in the plan: the log (of the command line or of option LOG), the stored
    // inputs or the Report file.
    FileRole role() const;
};
struct EarlyOutputsRecord {
    bool planning = false;  // from the run's start until its files are planned
    std::vector<EarlyOutput> files;
    void reset() { *this = EarlyOutputsRecord{}; }
};

// The openers' bookkeeping is the process's state, not a run's: the openers are called from every
// subsystem, most of it holding no run's context, and the process opens the files of one run at a
// time. One object, `openerRecords`, holds it, and a process that runs again constructs it afresh
// (freshProcessRecords); each record's own name refers to its member.
struct OpenerRecords {
    OseqRecord oseq;
    ZkcvnmRecord zkcvnm;
    ZkinputsRecord zkinputs;
    EarlyOutputsRecord earlyOutputs;
};
GLOBAL_NAME inline OpenerRecords openerRecords;
GLOBAL_NAME inline OseqRecord& oseq = openerRecords.oseq;
GLOBAL_NAME inline ZkcvnmRecord& zkcvnm = openerRecords.zkcvnm;
GLOBAL_NAME inline ZkinputsRecord& zkinputs = openerRecords.zkinputs;

// The run has begun: its new files open aside until its files are planned.
void beginPlanningRunFiles();
// The files opened before the plan, each still under its temporary name.
const std::vector<EarlyOutput>& earlyOutputs();
// The plan has weighed the early outputs (or the run has none to make): each is put under its
// name, and new files open as usual from now on. Without a plan, one named like a file the
// run reads is refused.
void placeEarlyOutputs(Status& errmes);
// A run that ends before its early outputs were weighed keeps its log under a temporary log
// name, with the reason it ended; the others go, never having reached their names.
void settleUnweighedEarlyOutputs();
// Whether this run created the file `name` (by its identity, while the name leads to it).
bool createdByThisRun(const std::string& name);
// Whether this run has read the file `name` (by its identity).
bool readByThisRun(const std::string& name);
// Opens a sequential file: status "old", "wro", "new" or "nwk"; form "formatted" or
// "unformatted". `ok` is 1 when open; `quiet` suppresses the notes after a refused open.
void opseq2(int32_t unit, TextView name, TextView status, TextView form, int32_t reclen, int32_t& width,
            int32_t& ok, bool quiet, Status& errmes);
// `opseq2` with the notes on.
void opseq(int32_t unit, TextView name, TextView status, TextView form, int32_t reclen, int32_t& width,
           int32_t& ok, Status& errmes);
// The general opener: kind "header", "formatted", "unformatted" or "print". An existing
// file whose Creation Information cannot be read gives "W-Problem reading Creation
// Information" and OK 0 and stays open at its start: the caller reads it or closes it.
void opsfpn(int32_t unit, TextView name, TextView status, TextView kind, int32_t reclen, int32_t& width,
            int32_t& ok, Status& errmes);
// Closes the file an opener left open with OK 0 (its Creation Information could not be
// read), so that the unit can be handed back; a unit with no file is left as it is.
void closeUnopenedFile(int32_t unit);
// `opsfpn` with record length 0.
void opflpn(int32_t unit, TextView name, TextView status, TextView kind, int32_t& ok, Status& errmes);
// The prompting opener: the name from the caller or the terminal, an automatic suffix,
// a default name, another try in recovery mode.
// Read: unit, nameGiven, givenName, status, kind, autoSuffix, suffix, offerDefault, defaultName,
//  reclen, essential. Written: width, fullName, fullLength, ok, errmes.
void opsfl(int32_t unit, bool nameGiven, TextView givenName, TextView status, TextView kind, bool autoSuffix,
           TextView suffix, bool offerDefault, TextView defaultName, int32_t reclen, int32_t& width,
           TextRef fullName, int32_t& fullLength, bool essential, int32_t& ok, Status& errmes);
// `opsfl` with the caller's name and the suffix appended.
void opflps(int32_t unit, TextView status, TextView kind, TextView name, TextView suffix, TextRef fullName,
            int32_t& ok, Status& errmes);
// `opsfl` prompting for the name, the suffix appended.
void opapps(int32_t unit, TextView status, TextView kind, TextView suffix, TextRef fullName, int32_t& ok,
            Status& errmes);
// `opsfl` prompting for the whole name.
void opfile(int32_t unit, TextView status, TextView kind, TextRef fullName, int32_t& ok, Status& errmes);
// `opsfl` prompting with a default name offered.
void opsfod(int32_t unit, TextView defaultName, TextView status, TextView kind, bool autoSuffix, TextView suffix,
            TextRef fullName, int32_t& ok, Status& errmes);
// Opens a direct-access file ("old" or "new", "formatted" or "unformatted") whose records
// hold `nchar` characters, `nint` integers and `nreal` reals; reports or explains.
void opdpfn(int32_t unit, TextView name, TextView status, TextView form, int32_t nchar, int32_t nint,
            int32_t nreal, int32_t& ok, Status& errmes);
// The direct-access open itself.
void opdir(int32_t unit, TextView name, TextView status, TextView form, int32_t nchar, int32_t nint, int32_t nreal,
           int32_t& ok, Status& errmes);
// Asks whether to try another file name (recovery mode only).
void zkdfnm(bool& again, Status& errmes);
// Writes `text` and the name of the file on `unit`, in parentheses, to the terminal and
// log (`outunit` 0) or as comment lines to the file on `outunit`.
void zkiefn(int32_t outunit, int32_t unit, TextView text, Status& errmes);
// `zkiefn` for the file of `name`, whether or not a unit is connected to it.
void noteFile(int32_t outunit, const std::string& name, TextView text, Status& errmes);
