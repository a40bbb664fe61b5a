// The plan of a run's files: every file a run from a Command file will read or write, each
// with its role, named before the run creates any file. The plan is where two uses of one
// file are found and refused, where the run's claims on its outputs come from, and what every
// open of a new file is checked against (runfiles/openfile.cpp): an output the plan does not
// hold is never opened. A file is known by its identity (device and inode) when it exists,
// by its resolved path when it does not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fileio/pathwalk.h"

// What a use does with its file: reads it, writes it, or (a data file whose kind only the
// model knows) either.
enum class FileUse { Reads, Writes, Data };

// Every role a file may have in a run. The work files and the temporary log take names the
// program makes unique to the run; every other role may be named by the user, directly or
// through the names the program derives from a name the user gives.
enum class FileRole {
    CommandFile,
    StoredInput,
    CommandLineLog,
    TemporaryLog,
    ReadByRun,          // a file read before the plan is made (the Auxiliary files)
    OptionLog,          // the files the basic options LOG, SIF and RPT open, chosen before
    StoredInputs,       // the Command file is read: written under temporary names until
    Report,             // the plan has weighed them
    Log,
    Solution,
    NewEquations,
    NewBcv,
    SavedLu,
    SavedEnvironment,
    Used,               // an Equations, BCV, Environment, LU or Solution file reused
    ClosureSource,
    Data,
    NewData,            // the data file of a logical file the extra statements create
    Updated,
    ExtraFile,          // the file of an extra statement's logical file, read or new
    NewExtraFile,
    Display,
    Svi,
    ClosureInformation,
    Shock,
    Slc,
    Udc,
    Avc,
    Xac,
    Cvl,
    AutomaticAccuracyLog,
    AssertFail,
    WorkFile,
    Claim,
};

struct FileRoleInfo {
    FileRole role;
    FileUse use;
    const char* name;  // for reports and tests
};
// Every role, with what its use does to its file.
const std::vector<FileRoleInfo>& fileRoles();
FileUse useOf(FileRole role);

struct PlannedFile {
    std::string name;  // as the run's opener will take it
    FileRole role;
    std::string what;  // "the Solution file", "the data file of logical file 'basedata'", ...
    std::string key;   // the identity, or the resolved path of a file not there yet
    std::string path;  // the resolved path
    std::string logical;  // of a data file: the logical file its `file` statement names
};

struct RunFilePlan {
    bool built = false;
    // Whether the model has said which of its data files it writes (each then a NewData file).
    bool dataKindsKnown = false;
    std::vector<PlannedFile> files;
    RunFilePlan() = default;
    RunFilePlan(const RunFilePlan&) = default;
    RunFilePlan& operator=(const RunFilePlan&) = default;
    // A plan the openers hold new files to lets go of the hold as it ends.
    ~RunFilePlan();
    void reset() { *this = RunFilePlan(); }
};

// Holds every new file the openers make to `plan` (planHoldsOutput), until another plan is
// held or this one ends: the run holds its own as it makes it. While none is held, every
// name may be made, as before a run has a plan.
void holdNewFilesToPlan(const RunFilePlan& plan);
// The plan new files are held to; none while no plan is held.
const RunFilePlan* planOfNewFiles();

// The same file for two names: "<device>:<inode>" of the file when it exists, else its
// absolute path with every link and "." or ".." of its folders resolved, and the chain of
// links the name itself starts followed to its end.
std::string fileKey(const std::string& name);
// The file's resolved path, whether it exists or not: the path the claims are made on.
std::string resolvedPath(const std::string& name);
// Whether the plan lets this run open `name` as a new file: a file the plan names as an
// output (or as a data file the model may make), or a work file or temporary name of the
// run. Always true while no plan is made (a run whose names come from the terminal).
bool planHoldsOutput(const RunFilePlan& plan, const std::string& name);
// Why an output's name may not take it: it leads to the file `now`, not to `planned`.
std::string leadsElsewhere(const std::string& now, const std::string& planned);
// What the output `name` leads to now, when that is not the file the plan the openers hold
// weighed for it (a link made at its name during the run), or another user's file there this
// user may not replace (othersFileHere); "" when neither, or when no plan names it.
std::string changeSincePlanned(const std::string& name);
// Why the run may not follow the links on the way to `name` (at any part of it, its last
// included) by `rule`: they lead round in a loop, or one of them is a link the rule refuses
// (fileio/pathwalk.h: for an input, another user's link in a folder other users may write;
// for an output, a link that another user could have placed, or a folder before it). Empty
// when it may, or when no link is on the way.
std::string unfollowedLink(const std::string& name, pathwalk::Rule rule);
// Why the file at `name` (a link at its last part followed by the rule) is one this user may
// not replace: another user's file in a sticky folder of a third, which only its owner, the
// folder's owner or root may remove or rename over. Empty when it may, or when there is none.
std::string othersFileHere(const std::string& name);
// Why a file of this name may not be replaced by an output: a link the run does not follow
// on the way to an output (unfollowedLink), not a regular file (a device, a FIFO, a socket or a folder), or the
// running program. Empty when it may, or when there is no such file.
std::string unfitForOutput(const std::string& name);
// The owner of the file `name` for a message: "user 'bob'", or the user's number where it has
// no name.
std::string ownerOf(const std::string& name);
// Whether the run claims the planned file as its output, and the name of that claim.
bool claimedByRun(const PlannedFile& f);
std::string outputClaimName(const PlannedFile& f);
