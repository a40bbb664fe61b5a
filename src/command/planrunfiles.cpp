// The plan of a run's files and the guards of the files a run reads and writes.
// `planRunFiles` names every file the Command file's statements and the command line give,
// and those the run derives, before the run creates any, and refuses a run in which two
// uses meet on one file while one of them writes it, a name is longer with its folder's path
// than the program takes, a name it reads or writes leads through a link the run does not
// follow (`unfollowedLink`, runfiles/runfileplan.h), or an output would replace what is no
// regular file or the program itself (`unfitForOutput`, which the openers of new files ask
// too). Names differing in letter case only are two files. The files only read become inputs at once.
// `refuseToDestroyInput` is the last guard: before a file is closed with "delete" or cut
// short, its identity is looked up among the inputs the openers recorded (`zkinputs`); a
// temporary converted copy, which the run made itself, may go.
#include "command/planrunfiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "command/cmdaccess.h"
#include "command/runfiles.h"
#include "runfiles/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "fileio/pathwalk.h"
#include "fileio/runclaim.h"
#include "runfiles/startstop.h"
#include "fileio/unitio.h"

namespace {

bool identity(const std::string& name, uint64_t& device, uint64_t& inode)
{
    struct stat st;
    if (name.empty() || !pathwalk::statWalked(name, st)) return false;
    device = static_cast<uint64_t>(st.st_dev);
    inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

// --- The files the statements name ----------------------------------------------------------

std::string lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The position of the quote that closes the one at `open`, 0 when none does up to `last`.
int64_t closingQuote(const ZkcmRecord& cm, int64_t open, int64_t last)
{
    for (int64_t p = open + 1; p <= last; ++p) {
        if (cm.cmch(p) == '"') return p;
    }
    return 0;
}

// The words of each statement as the statements' readers take them (command/cmdaccess.cpp):
// blank-separated, a word that opens with a quote running to the quote that closes it,
// blanks and all; without the closing ";". A quote left open starts a plain word: the
// reader refuses the statement.
std::vector<std::vector<std::string>> statementWords(const ZkcmRecord& cm)
{
    std::vector<std::vector<std::string>> all;
    for (int32_t s = 1; s <= cm.ncmst; ++s) {
        const int64_t first = std::abs(cm.cmst(s));
        const int64_t last = std::min<int64_t>(cm.cmen(s), static_cast<int64_t>(cm.cmch.size()));
        std::vector<std::string> words;
        std::string word;
        for (int64_t p = first; p >= 1 && p <= last; ++p) {
            const char c = cm.cmch(p);
            if (const int64_t close = word.empty() && c == '"' ? closingQuote(cm, p, last) : 0; close != 0) {
                words.push_back(std::string(&cm.cmch(p), static_cast<std::size_t>(close - p + 1)));
                p = close;
            } else if (c == ' ' || c == '\t') {
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else {
                word.push_back(c);
            }
        }
        if (!word.empty()) words.push_back(word);
        if (!words.empty() && words.back() == ";") words.pop_back();
        all.push_back(words);
    }
    return all;
}

// Whether the statement begins with `keywords` (letter case ignored).
bool begins(const std::vector<std::string>& words, const std::vector<std::string>& keywords)
{
    if (words.size() < keywords.size()) return false;
    for (std::size_t k = 0; k < keywords.size(); ++k) {
        if (lower(words[k]) != keywords[k]) return false;
    }
    return true;
}

// The longest value word of the statements whose names the run reads as one value (the
// Solution, Equations, BCV, Display, CVL, LU and Environment files).
constexpr std::size_t kValueWord = 256;

// An empty name ("") would make a file named by its suffix alone, or none: the statement
// is refused, named by its number and its words.
void refuseEmptyName(int32_t statement, const std::vector<std::string>& words, Status& errmes)
{
    std::string text;
    for (const std::string& word : words) text += word + " ";
    text += ";";
    zkto1("\\n \\%\\% The file name in Command file statement number %i is empty:", " ", statement, errmes);
    if (!errmes.failed()) zkto1("   %t", TextView(text), 0, errmes);
    if (!errmes.failed()) zkto(" Give the file a name, or leave the statement out.", errmes);
    if (failed("YQCFNM", errmes)) return;
    fault::fail("YQCFNM", "E-Empty file name", errmes, fault::plain);
}

struct Namer {
    bool rootExists = false;
    std::string root;  // the Command file's name less ".cmf"
    std::vector<PlannedFile> files;
    int32_t statement = 0;  // the statement whose names are taken, and its words
    std::vector<std::string> words;

    void plan(const std::string& name, FileRole role, const std::string& what)
    {
        files.push_back({name, role, what, {}, {}, {}});
    }
    // A name of a statement as its opener takes it: at most `longest` characters, quotes
    // removed, "<cmf>" replaced, and with `suffix` (when given) once at its end.
    bool add(const std::string& word, const std::string& suffix, FileRole role, const std::string& what,
             Status& errmes, std::size_t longest = 512)
    {
        FText<512> name;
        if (!unquoted(word, longest, name, errmes)) return false;
        zkreps("cmf", rootExists ? 1 : 0, TextView(root), name, errmes);
        if (!errmes.failed() && !suffix.empty()) zkomsf(name, TextView(suffix), errmes);
        if (errmes.failed()) return false;
        plan(name.trimmedStr() + suffix, role, what);
        return true;
    }
    // The name of a statement without its quotes, at most `longest` characters; an empty
    // one is refused.
    bool unquoted(const std::string& word, std::size_t longest, FText<512>& name, Status& errmes) const
    {
        if (isEmptyQuotedName(word)) {
            refuseEmptyName(statement, words, errmes);
            return false;
        }
        name = TextView(word.substr(0, longest));
        zkomq(name, errmes);
        return !errmes.failed();
    }
    void addRooted(const std::string& suffix, FileRole role, const std::string& what)
    {
        if (rootExists) plan(root + suffix, role, what);
    }
};

// The value word of the one statement "keywords = value", lower case; empty when absent.
std::string valueOf(const std::vector<std::vector<std::string>>& all, const std::vector<std::string>& keywords)
{
    for (const auto& words : all) {
        if (begins(words, keywords) && words.size() > keywords.size() + 1) return lower(words[keywords.size() + 1]);
    }
    return {};
}

// The position of the logical name in "xfile (qualifiers) <logical> ...": after the word
// that closes the qualifiers, which may hold blanks; 0 when there is none.
std::size_t extraLogicalName(const std::vector<std::string>& w, bool& created)
{
    created = false;
    if (w.size() < 2 || w[1][0] != '(') return w.size() > 1 ? 1 : 0;
    for (std::size_t k = 1; k < w.size(); ++k) {
        const std::string word = lower(w[k]);
        created = created || word.find("new") != std::string::npos;
        if (word.back() == ')') return k + 1 < w.size() ? k + 1 : 0;
    }
    return 0;
}

// The logical names of the new files the extra statements declare.
std::set<std::string> newExtraFiles(const std::vector<std::vector<std::string>>& all)
{
    std::set<std::string> logical;
    for (const auto& w : all) {
        bool created = false;
        const std::size_t at = begins(w, {"xfile"}) ? extraLogicalName(w, created) : 0;
        if (created && at != 0) logical.insert(lower(w[at]));
    }
    return logical;
}

// The file a shock statement takes its values from ("... = [select from] file NAME ..."),
// empty when it takes none.
std::string shockFileWord(const std::vector<std::string>& w)
{
    static const std::set<std::string> kShocks = {"shock", "final_level", "change", "percent_change", "ashock",
                                                  "tshock"};
    if (w.empty() || !kShocks.count(lower(w[0]))) return {};
    const auto equals = std::find(w.begin(), w.end(), "=");
    for (auto k = equals; k != w.end() && k + 1 != w.end(); ++k) {
        if (lower(*k) == "file") return *(k + 1);
    }
    return {};
}

const char* closureSuffix(const std::string& kind)
{
    return kind == "environment" ? ".en4" : kind == "lu" ? ".lu4" : ".sl4";
}

// "xfile (qualifiers) <logical> = <name>" or "xfile (qualifiers) <logical> <name>": a new
// file is written, any other read.
bool nameExtraFile(const std::vector<std::string>& w, Namer& n, Status& errmes)
{
    bool created = false;
    const std::size_t at = extraLogicalName(w, created);
    if (at == 0 || at + 1 >= w.size()) return true;
    const std::size_t name = w[at + 1] == "=" ? at + 2 : at + 1;
    if (name >= w.size()) return true;
    return n.add(w[name], "", created ? FileRole::NewExtraFile : FileRole::ExtraFile,
                 "the file of the extra statement's logical file '" + w[at] + "'", errmes);
}

// The statements that name a file, each with the role it gives the file.
bool nameStatementFiles(const std::vector<std::vector<std::string>>& all, Namer& n, std::string& solution,
                        bool& solutionNamed, Status& errmes)
{
    const std::set<std::string> newExtra = newExtraFiles(all);
    for (const auto& w : all) {
        ++n.statement;
        n.words = w;
        bool ok = true;
        if ((begins(w, {"log", "file", "="}) || begins(w, {"log", "only", "="})) && w.size() > 3) {
            if (lower(w[3]) == "yes") n.addRooted(".log", FileRole::Log, "the log file");
            else ok = n.add(w[3], "", FileRole::Log, "the log file", errmes);
        } else if (begins(w, {"solution", "file", "="}) && w.size() > 3) {
            solutionNamed = true;
            ok = n.add(w[3], ".sl4", FileRole::Solution, "the Solution file", errmes, kValueWord);
            if (ok) solution = n.files.back().name;
        } else if (begins(w, {"equations", "file", "="}) && w.size() > 3) {
            ok = n.add(w[3], ".eq4", FileRole::NewEquations, "the new Equations file", errmes, kValueWord);
        } else if (begins(w, {"bcv", "file", "="}) && w.size() > 3) {
            ok = n.add(w[3], ".bcv", FileRole::NewBcv, "the new BCV file", errmes, kValueWord);
        } else if (begins(w, {"save"}) && w.size() > 3) {
            const bool lu = lower(w[1]) == "lu";
            ok = n.add(w[3], lu ? ".lu4" : ".en4", lu ? FileRole::SavedLu : FileRole::SavedEnvironment,
                       lu ? "the LU file saved" : "the Environment file saved", errmes, kValueWord);
        } else if (begins(w, {"use"}) && w.size() > 3) {
            const std::string kind = lower(w[1]);
            const std::string suffix = kind == "equations" ? ".eq4" : kind == "bcv" ? ".bcv" : closureSuffix(kind);
            ok = n.add(w[3], suffix, FileRole::Used, "the " + kind + " file used", errmes, kValueWord);
        } else if ((begins(w, {"take", "closure", "from"}) || begins(w, {"modify", "closure", "from"})) && w.size() > 5) {
            ok = n.add(w[5], closureSuffix(lower(w[3])), FileRole::ClosureSource, "the file the closure is taken from",
                       errmes);
        } else if (begins(w, {"file"}) && w.size() > 3 && w[2] == "=") {
            // A file the extra statements create is written; the model's own are the data
            // set-up's to judge.
            ok = n.add(w[3], "", newExtra.count(lower(w[1])) ? FileRole::NewData : FileRole::Data,
                       "the data file of logical file '" + w[1] + "'", errmes);
            if (ok) n.files.back().logical = lower(w[1]);
        } else if (begins(w, {"updated", "file"}) && w.size() > 4 && w[3] == "=") {
            ok = n.add(w[4], "", FileRole::Updated, "the updated file of logical file '" + w[2] + "'", errmes);
        } else if (begins(w, {"updated", "terminal", "data", "="}) && w.size() > 4) {
            ok = n.add(w[4], "", FileRole::Updated, "the updated terminal data file", errmes);
        } else if (begins(w, {"updated", "formula", "initial", "data", "="}) && w.size() > 5) {
            ok = n.add(w[5], "", FileRole::Updated, "the updated formula initial data file", errmes);
        } else if (begins(w, {"intermediate"}) && w.size() > 4 && w[3] == "=") {
            FText<512> stem;  // of files the run derives and names for itself
            ok = n.unquoted(w[4], 512, stem, errmes);
        } else if (begins(w, {"xfile"})) {
            ok = nameExtraFile(w, n, errmes);
        } else if (begins(w, {"display", "file", "="}) && w.size() > 3) {
            ok = n.add(w[3], "", FileRole::Display, "the Display file", errmes, kValueWord);
        } else if (begins(w, {"svi", "file", "="}) && w.size() > 3) {
            ok = n.add(w[3], "", FileRole::Svi, "the SVI file", errmes);
        } else if (begins(w, {"closure", "information", "file", "="}) && w.size() > 4) {
            ok = n.add(w[4], "", FileRole::ClosureInformation, "the Closure Information file", errmes);
        } else if (begins(w, {"cvl", "file", "="}) && w.size() > 3) {
            ok = n.add(lower(w[3]) == "yes" ? "<cmf>" : w[3], ".cvl", FileRole::Cvl, "the CVL file", errmes, kValueWord);
        } else if (const std::string shocks = shockFileWord(w); !shocks.empty()) {
            ok = n.add(shocks, "", FileRole::Shock, "the shock file of \"" + w[0] + " " + w[1] + "\"", errmes);
        }
        if (!ok) return false;
    }
    return true;
}

// The names the run derives itself: the Solution file's companions (each planned when the
// run may write it: the UDC file and the automatic-accuracy log may also be asked for on the
// command line), the default updated formula initial data file, the default Display file
// and the BCV file the user did not name, which is a work file of the run.
void nameDerivedFiles(const std::vector<std::vector<std::string>>& all, Namer& n, std::string solution,
                      bool solutionNamed)
{
    if (!solutionNamed && n.rootExists && valueOf(all, {"simulation"}) != "no") {
        solution = n.root + ".sl4";
        n.plan(solution, FileRole::Solution, "the Solution file");
    }
    if (!solution.empty()) {
        const std::string root = solution.substr(0, solution.size() - 4);
        if (valueOf(all, {"slc", "file"}) != "no") n.plan(root + ".slc", FileRole::Slc, "the SLC file");
        n.plan(root + ".udc", FileRole::Udc, "the UDC file");
        // Debug option 161 writes the coefficients of each solution's extra pass to ".uc5" on.
        for (int solution = 1; solution <= 3; ++solution)
            n.plan(root + ".uc" + std::to_string(solution + 4), FileRole::Udc, "the temporary UDC file");
        if (valueOf(all, {"avc", "file"}) == "yes") n.plan(root + ".avc", FileRole::Avc, "the AVC file");
        if (valueOf(all, {"extrapolation", "accuracy", "file"}) == "yes")
            n.plan(root + ".xac", FileRole::Xac, "the Extrapolation Accuracy file");
        n.plan(root + ".aal", FileRole::AutomaticAccuracyLog, "the automatic-accuracy log");
        n.plan(assertFailName(root), FileRole::AssertFail, "the Assert Fail file");
    }
    const bool formulaInitialNamed = std::any_of(all.begin(), all.end(), [](const auto& w) {
        return begins(w, {"updated", "formula", "initial", "data", "="});
    });
    // Saved when a post-simulation job runs, which the plan cannot yet tell.
    if (valueOf(all, {"sui"}) == "yes" && !formulaInitialNamed)
        n.plan(n.rootExists ? n.root + "-suifil.ud0" : "ZKXXX.ud0", FileRole::Updated,
               "the updated formula initial data file");
    const bool displayNamed = std::any_of(all.begin(), all.end(), [](const auto& w) {
        return begins(w, {"display", "file", "="});
    });
    if (!displayNamed) n.addRooted(".dis", FileRole::Display, "the Display file");
    const bool bcvNamed = std::any_of(all.begin(), all.end(), [](const auto& w) {
        return begins(w, {"use", "equations"}) || begins(w, {"bcv", "file", "="});
    });
    if (std::string stem; !bcvNamed && commandFileWorkStem(stem))
        n.plan(runWorkName(stem, ".bcv"), FileRole::WorkFile, "the BCV file of this run");
}

void refuseCollision(const PlannedFile& a, const PlannedFile& b, Status& errmes)
{
    zkto1("\\n \\%\\% The file '%t' is named for two uses in this run:", TextView(a.name), 0, errmes);
    if (!errmes.failed()) zkto1("  as %t", TextView(a.what), 0, errmes);
    if (!errmes.failed()) zkto1("  and as %t.", TextView(b.what), 0, errmes);
    if (!errmes.failed())
        zkto1(" One of them would destroy the other. You must %s.", "change one of these names", 0, errmes);
    if (failed("YQCFNM", errmes)) return;
    fault::fail("YQCFNM", "E-File name conflict", errmes, fault::plain);
}

// The files of the basic options opened before the Command file was read (the log the
// command line names is planned by its name).
void nameEarlyOutputs(Namer& n)
{
    for (const EarlyOutput& f : earlyOutputs()) {
        if (!f.open()) continue;
        const FileRole role = f.role();
        if (role == FileRole::OptionLog) n.plan(f.name, role, "the log file of option LOG");
        if (role == FileRole::StoredInputs) n.plan(f.name, role, "the file of option SIF, which stores the inputs");
        if (role == FileRole::Report) n.plan(f.name, role, "the Report file of option RPT");
    }
}

// The files the command line names and the temporary log, which holds the output so far.
void nameStartFiles(Namer& n)
{
    const std::string cmf = zkcmdl.cmfName.trimmedStr();
    if (!cmf.empty()) n.plan(cmf, FileRole::CommandFile, "the Command file");
    if (zkcmdl.stiGiven) n.plan(zkcmdl.stiName.trimmedStr(), FileRole::StoredInput, "the Stored-input file");
    if (logOnCommandLine())
        n.plan(zkcmdl.logName.trimmedStr(), FileRole::CommandLineLog, "the log file named on the command line");
    if (temporaryLogUnit() != 0)
        n.plan(unitio::connectedName(temporaryLogUnit()), FileRole::TemporaryLog, "the temporary log");
    for (const FileIdentity& input : zkinputs.inputs) n.plan(input.name, FileRole::ReadByRun, "a file this run reads");
    nameEarlyOutputs(n);
}

// The claim of this run on each output (fileio/runclaim.h), a file beside it: its name
// can be no output of the run.
void nameClaims(Namer& n)
{
    const std::size_t planned = n.files.size();
    for (std::size_t k = 0; k < planned; ++k) {
        const PlannedFile& f = n.files[k];
        if (f.role == FileRole::CommandFile)
            n.plan(claimName(f.name), FileRole::Claim, "this run's claim on its Command file");
        else if (claimedByRun(f))
            n.plan(outputClaimName(f), FileRole::Claim, "this run's claim on the file '" + f.name + "'");
    }
}

// The refusal of an output's name: why the name cannot take the output, what the user can
// do (`advice`, its "%s" the word `word`) and the status.
void refuseOutputName(const PlannedFile& f, TextView reason, TextView advice, TextView word, TextView status,
                      Status& errmes)
{
    zkto1("\\n \\%\\% The file '%t' is named", TextView(f.name), 0, errmes);
    if (!errmes.failed()) zkto1("  as %t,", TextView(f.what), 0, errmes);
    if (!errmes.failed()) zkto1(" but it %t.", reason, 0, errmes);
    if (!errmes.failed()) zkto1(advice, word, 0, errmes);
    if (failed("YQCFNM", errmes)) return;
    fault::fail("YQCFNM", status, errmes, fault::plain);
}

// Whether the output `f` may replace the file of its name: no link the run does not follow,
// no file of another user this user may not replace, no file but a regular one, not the
// program.
bool fitForOutput(const PlannedFile& f, Status& errmes)
{
    if (const std::string link = unfollowedLink(f.name, pathwalk::Rule::output); !link.empty()) {
        refuseOutputName(f, link, " Remove the link, or name %s.", "another file", "E-Link a run does not follow", errmes);
        return false;
    }
    // A claim has its own refusal, which names the claim (runclaim.h).
    if (const std::string theirs = othersFileHere(f.name); !theirs.empty() && f.role != FileRole::Claim) {
        refuseOutputName(f, theirs, " Name %s.", "another file", "E-File of another user this run may not replace",
                         errmes);
        return false;
    }
    if (const std::string reason = unfitForOutput(f.name); !reason.empty()) {
        refuseOutputName(f, reason, " A run writes its outputs to regular files %s.", "only",
                         "E-Not a file an output may replace", errmes);
        return false;
    }
    return true;
}

// The intermediate versions of an updated file take its name less its suffix, the process
// number and their own suffix: a name legal by itself may leave them none.
bool updatedNamesFit(const std::vector<PlannedFile>& files, Status& errmes)
{
    for (const PlannedFile& f : files) {
        if (f.role != FileRole::Updated || f.name.size() <= 4) continue;
        const std::string longest = runWorkName(f.name.substr(0, f.name.size() - 4), ".ud9");
        if (!nameWithinLimits(f.name) || nameWithinLimits(longest)) continue;
        refuseNameTooLong("YQCFNM", "\\n \\%\\% The updated file name \\b'%t'\\b cannot be used:", f.name, longest,
                          "E-Updated file name too long", errmes);
        return false;
    }
    return true;
}

// The files only read are inputs from now on, before the run opens them: no new file, nor
// the clean-up of one, may take their place.
void recordInputs(const std::vector<PlannedFile>& files)
{
    for (const PlannedFile& f : files) {
        FileIdentity id{0, 0, f.name};
        if (useOf(f.role) != FileUse::Reads || !identity(f.name, id.device, id.inode)) continue;
        const auto same = [&](const FileIdentity& input) {
            return input.device == id.device && input.inode == id.inode;
        };
        if (std::none_of(zkinputs.inputs.begin(), zkinputs.inputs.end(), same)) zkinputs.inputs.push_back(id);
    }
}

}  // namespace

void planRunFiles(const ZkcmRecord& cm, RunFilePlan& plan, Status& errmes)
{
    Namer n;
    n.rootExists = commandFileStem(n.root);
    nameStartFiles(n);
    const auto all = statementWords(cm);
    std::string solution;
    bool solutionNamed = false;
    if (!nameStatementFiles(all, n, solution, solutionNamed, errmes)) return peret("YQCFNM");
    nameDerivedFiles(all, n, solution, solutionNamed);
    nameClaims(n);
    for (const PlannedFile& f : n.files) {
        if (longerThanTheProgramTakes(f.name))
            return refuseOutputName(f, "makes, with the path of its folder, a name longer than the program's " +
                                           std::to_string(kLongestFileName) + " characters",
                                    " Give %s.", "its folder a shorter path", "E-Name longer than the program takes",
                                    errmes);
        if (useOf(f.role) == FileUse::Writes) {
            if (!fitForOutput(f, errmes)) return;
            continue;
        }
        if (const std::string link = unfollowedLink(f.name, pathwalk::Rule::input); !link.empty())
            return refuseOutputName(f, link, " Remove the link, or name %s.", "another file",
                                    "E-Link a run does not follow", errmes);
    }
    for (PlannedFile& f : n.files) {
        f.key = fileKey(f.name);
        f.path = resolvedPath(f.name);
    }
    for (std::size_t b = 0; b < n.files.size(); ++b) {
        for (std::size_t a = 0; a < b; ++a) {
            // Two readers may share a file; the data files among themselves are the data
            // set-up's to judge, once the model says which of them are new.
            const bool writes = useOf(n.files[a].role) == FileUse::Writes || useOf(n.files[b].role) == FileUse::Writes;
            if (writes && n.files[a].key == n.files[b].key) return refuseCollision(n.files[a], n.files[b], errmes);
        }
    }
    if (!updatedNamesFit(n.files, errmes)) return;
    recordInputs(n.files);
    plan.files = std::move(n.files);
    plan.built = true;
}

void refuseEmptyStatementName(const std::vector<std::string>& keywords, const ZkcmRecord& cm, Status& errmes)
{
    const auto all = statementWords(cm);
    for (std::size_t s = 0; s < all.size(); ++s) {
        if (begins(all[s], keywords)) return refuseEmptyName(static_cast<int32_t>(s + 1), all[s], errmes);
    }
    fault::fail("YQCFNM", "E-Empty file name", errmes, fault::plain);
}

std::vector<std::string> planModelOutputs(RunFilePlan& plan, const std::set<std::string>& written, Status& errmes)
{
    std::vector<std::string> unclaimed;
    std::vector<PlannedFile> claims;
    const auto planned = [&](const std::string& claim) {
        return std::any_of(plan.files.begin(), plan.files.end(), [&](const PlannedFile& p) { return p.name == claim; });
    };
    for (PlannedFile& f : plan.files) {
        if (f.role != FileRole::Data || !written.count(f.logical)) continue;
        f.role = FileRole::NewData;
        if (!fitForOutput(f, errmes)) return {};
        // Beside the data files, which the data set-up judges among themselves.
        for (const PlannedFile& other : plan.files) {
            if (&other != &f && other.key == f.key && useOf(other.role) != FileUse::Data && other.role != FileRole::NewData) {
                refuseCollision(other, f, errmes);
                return {};
            }
        }
        // A data file there as the plan was made was not yet claimed.
        const std::string claim = outputClaimName(f);
        if (planned(claim)) continue;
        unclaimed.push_back(f.name);
        claims.push_back({claim, FileRole::Claim, "this run's claim on the file '" + f.name + "'", fileKey(claim),
                          resolvedPath(claim), {}});
    }
    plan.files.insert(plan.files.end(), claims.begin(), claims.end());
    plan.dataKindsKnown = true;
    return unclaimed;
}

bool refuseToDestroyInput(int32_t unit, bool temporaryCopy, TextView routine, Status& errmes)
{
    if (temporaryCopy) return false;
    uint64_t device = 0;
    uint64_t inode = 0;
    if (!identity(unitio::connectedName(unit), device, inode)) return false;
    for (const FileIdentity& input : zkinputs.inputs) {
        uint64_t d = 0;
        uint64_t i = 0;
        // An input whose name no longer leads to it has gone; its identity may be reused.
        if (input.device != device || input.inode != inode || !identity(input.name, d, i) || d != device ||
            i != inode)
            continue;
        fault::fail(routine, "E-Would delete or truncate an input file", errmes, fault::internal);
        return true;
    }
    return false;
}
