// The roles of a run's files, the identity by which two names are found to be one file, and
// the check of a new file's name against the run's plan (fileRoles, fileKey, resolvedPath,
// planHoldsOutput), the hold of the openers on the run's plan (holdNewFilesToPlan), the
// outputs the run claims (claimedByRun) and the files no output may replace (unfitForOutput,
// othersFileHere).
// The plan itself is made by `planRunFiles` (command/planrunfiles.cpp).
#include "runfiles/runfileplan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "runfiles/filenames.h"
#include "fileio/heldfolders.h"
#include "fileio/ownfiles.h"
#include "fileio/pathwalk.h"
#include "fileio/runclaim.h"
#include "fileio/unitio.h"

const std::vector<FileRoleInfo>& fileRoles()
{
    using R = FileRole;
    using U = FileUse;
    static const std::vector<FileRoleInfo> roles = {
        {R::CommandFile, U::Reads, "CommandFile"},
        {R::StoredInput, U::Reads, "StoredInput"},
        {R::CommandLineLog, U::Writes, "CommandLineLog"},
        {R::TemporaryLog, U::Writes, "TemporaryLog"},
        {R::ReadByRun, U::Reads, "ReadByRun"},
        {R::OptionLog, U::Writes, "OptionLog"},
        {R::StoredInputs, U::Writes, "StoredInputs"},
        {R::Report, U::Writes, "Report"},
        {R::Log, U::Writes, "Log"},
        {R::Solution, U::Writes, "Solution"},
        {R::NewEquations, U::Writes, "NewEquations"},
        {R::NewBcv, U::Writes, "NewBcv"},
        {R::SavedLu, U::Writes, "SavedLu"},
        {R::SavedEnvironment, U::Writes, "SavedEnvironment"},
        {R::Used, U::Reads, "Used"},
        {R::ClosureSource, U::Reads, "ClosureSource"},
        {R::Data, U::Data, "Data"},
        {R::NewData, U::Writes, "NewData"},
        {R::Updated, U::Writes, "Updated"},
        {R::ExtraFile, U::Data, "ExtraFile"},
        {R::NewExtraFile, U::Writes, "NewExtraFile"},
        {R::Display, U::Writes, "Display"},
        {R::Svi, U::Writes, "Svi"},
        {R::ClosureInformation, U::Writes, "ClosureInformation"},
        {R::Shock, U::Reads, "Shock"},
        {R::Slc, U::Writes, "Slc"},
        {R::Udc, U::Writes, "Udc"},
        {R::Avc, U::Writes, "Avc"},
        {R::Xac, U::Writes, "Xac"},
        {R::Cvl, U::Writes, "Cvl"},
        {R::AutomaticAccuracyLog, U::Writes, "AutomaticAccuracyLog"},
        {R::AssertFail, U::Writes, "AssertFail"},
        {R::WorkFile, U::Writes, "WorkFile"},
        {R::Claim, U::Writes, "Claim"},
    };
    return roles;
}

FileUse useOf(FileRole role)
{
    for (const FileRoleInfo& info : fileRoles()) {
        if (info.role == role) return info.use;
    }
    return FileUse::Data;
}

// A link is followed to its end first, even when nothing is there yet: the folders alone
// resolve a name whose file is missing, and a link to a file not made yet would otherwise
// be a file of its own.
std::string resolvedPath(const std::string& name)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(ownfiles::linkTarget(name), ec);
    if (ec) return name;
    const std::filesystem::path path = std::filesystem::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal().string() : path.string();
}

std::string fileKey(const std::string& name)
{
    struct stat st;
    if (!name.empty() && pathwalk::statWalked(name, st))
        return std::to_string(static_cast<uint64_t>(st.st_dev)) + ":" + std::to_string(static_cast<uint64_t>(st.st_ino));
    return resolvedPath(name);
}

namespace {

// The plan the openers hold new files to: the process opens the files of one run at a time.
const RunFilePlan* heldPlan = nullptr;

}  // namespace

RunFilePlan::~RunFilePlan()
{
    if (heldPlan == this) heldPlan = nullptr;
}

void holdNewFilesToPlan(const RunFilePlan& plan) { heldPlan = &plan; }

const RunFilePlan* planOfNewFiles() { return heldPlan; }

bool planHoldsOutput(const RunFilePlan& plan, const std::string& name)
{
    if (!plan.built || isRunWorkName(name) || isTemporaryName(name)) return true;
    // A file made since the plan was, or replaced since, is known by its path.
    const std::string key = fileKey(name);
    const std::string path = resolvedPath(name);
    return std::any_of(plan.files.begin(), plan.files.end(), [&](const PlannedFile& f) {
        return useOf(f.role) != FileUse::Reads && f.role != FileRole::Claim && (f.key == key || f.path == path);
    });
}

std::string leadsElsewhere(const std::string& now, const std::string& planned)
{
    return "now leads to '" + now + "', not to '" + planned + "' as when the run began";
}

std::string changeSincePlanned(const std::string& name)
{
    if (heldPlan == nullptr || !heldPlan->built) return "";
    std::error_code ec;
    const std::filesystem::path spelt = std::filesystem::absolute(name, ec).lexically_normal();
    const std::string path = resolvedPath(name);
    for (const PlannedFile& f : heldPlan->files) {
        if (useOf(f.role) == FileUse::Reads || f.role == FileRole::Claim) continue;
        if (std::filesystem::absolute(f.name, ec).lexically_normal() != spelt || f.path == path) continue;
        // Its folder renamed or moved while the run is under way, the name leads to the same file.
        if (heldfolders::inHeldFolderOf(f.path, path)) continue;
        return leadsElsewhere(path, f.path);
    }
    return othersFileHere(name);
}

std::string ownerOf(const std::string& name)
{
    struct stat st;
    return heldfolders::lstatHeld(name, st) ? pathwalk::userName(st.st_uid) : "an unknown user";
}

std::string unfollowedLink(const std::string& name, pathwalk::Rule rule)
{
    const pathwalk::Refusal refused = pathwalk::refusedLink(name, rule);
    if (refused.empty()) return {};
    const bool atName = std::filesystem::path(refused.link).lexically_normal() == std::filesystem::path(name).lexically_normal();
    return (atName ? "is " : "leads through the link '" + refused.link + "', ") + refused.text();
}

std::string othersFileHere(const std::string& name)
{
    pathwalk::Place place;
    pathwalk::Refusal refused;
    if (::geteuid() == 0 || name.empty() || !pathwalk::walk(name, true, place, refused)) return {};
    struct stat folder, file;
    if (fstat(place.folder.fd(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0 || folder.st_uid == ::geteuid())
        return {};
    if (fstatat(place.folder.fd(), place.name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 || file.st_uid == ::geteuid())
        return {};
    const std::string at = std::filesystem::path(resolvedPath(name)).parent_path().string();
    return "is a file of " + pathwalk::userName(file.st_uid) + " in the folder '" + at +
           "', which is sticky: only its owner or the folder's may replace it";
}

std::string unfitForOutput(const std::string& name)
{
    if (std::string link = unfollowedLink(name, pathwalk::Rule::output); !link.empty()) return link;
    struct stat st;
    if (name.empty() || !pathwalk::statWalked(name, st)) return {};
    if (!S_ISREG(st.st_mode)) return "is not a regular file (a device, a FIFO, a socket or a folder)";
    struct stat program;
    if (stat("/proc/self/exe", &program) == 0 && program.st_dev == st.st_dev && program.st_ino == st.st_ino)
        return "is the program of this run";
    return {};
}

bool claimedByRun(const PlannedFile& f)
{
    // A data file not there yet can only be made by the run.
    return useOf(f.role) == FileUse::Writes ? f.role != FileRole::Claim && f.role != FileRole::TemporaryLog &&
                                                  f.role != FileRole::WorkFile
                                            : useOf(f.role) == FileUse::Data && !unitio::fileExists(f.name);
}

std::string outputClaimName(const PlannedFile& f) { return claimName(resolvedPath(f.name)); }
