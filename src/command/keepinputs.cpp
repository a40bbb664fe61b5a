// The guards of the files a run reads and writes. `refuseCollidingFiles` names every file
// the Command file's statements and the command line give before the run creates any, and
// refuses a run in which two uses meet on one file while one of them writes it, or an
// output would replace what is no regular file or the program itself (`unfitForOutput`,
// which the openers of new files ask too). Names differing in letter case only are two
// files. The files only read become inputs at once. `refuseToDestroyInput` is
// the last guard: before a file is closed with "delete" or cut short, its identity is
// looked up among the inputs the openers recorded (`zkinputs`); a temporary converted
// copy, which the run made itself, may go.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "command/cmdaccess.h"
#include "command/fault.h"
#include "command/openfile.h"
#include "command/runfiles.h"
#include "foundation/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/filenames.h"
#include "foundation/messages.h"
#include "foundation/startstop.h"
#include "foundation/unitio.h"

namespace {

bool identity(const std::string& name, uint64_t& device, uint64_t& inode)
{
    struct stat st;
    if (name.empty() || stat(name.c_str(), &st) != 0) return false;
    device = static_cast<uint64_t>(st.st_dev);
    inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

// --- The files the statements name ----------------------------------------------------------

// What a use does with its file: reads it, writes it, or (a data file whose kind only the
// model knows) either.
enum class Use { Reads, Writes, Data };

struct NamedFile {
    std::string name;
    std::string what;  // "the Solution file", "data file 'basedata'", ...
    Use use;
};

std::string lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The words of each statement, blank-separated, without the closing ";".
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
            if (c == ' ' || c == '\t') {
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

struct Namer {
    bool rootExists = false;
    std::string root;  // the Command file's name less ".cmf"
    std::vector<NamedFile> files;

    // A name of a statement as its opener takes it: quotes removed, "<cmf>" replaced, and
    // with `suffix` (when given) once at its end.
    bool add(const std::string& word, const std::string& suffix, const std::string& what, Use use, Status& errmes)
    {
        FText<512> name = TextView(word);  // as long as the openers take it
        zkomq(name, errmes);
        if (!errmes.failed()) zkreps("cmf", rootExists ? 1 : 0, TextView(root), name, errmes);
        if (!errmes.failed() && !suffix.empty()) zkomsf(name, TextView(suffix), errmes);
        if (errmes.failed()) return false;
        files.push_back({name.trimmedStr() + suffix, what, use});
        return true;
    }
    void addRooted(const std::string& suffix, const std::string& what, Use use)
    {
        if (rootExists) files.push_back({root + suffix, what, use});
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

bool createdByExtraStatement(const std::vector<std::string>& w)
{
    bool created = false;
    extraLogicalName(w, created);
    return created;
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

bool nameFiles(const std::vector<std::vector<std::string>>& all, Namer& n, Status& errmes)
{
    bool solutionNamed = false;
    bool equationsUsed = false;
    bool bcvNamed = false;
    std::string solution;
    const std::set<std::string> newExtra = newExtraFiles(all);
    for (const auto& w : all) {
        bool ok = true;
        if ((begins(w, {"log", "file", "="}) || begins(w, {"log", "only", "="})) && w.size() > 3) {
            if (lower(w[3]) == "yes") n.addRooted(".log", "the log file", Use::Writes);
            else ok = n.add(w[3], "", "the log file", Use::Writes, errmes);
        } else if (begins(w, {"solution", "file", "="}) && w.size() > 3) {
            solutionNamed = true;
            ok = n.add(w[3], ".sl4", "the Solution file", Use::Writes, errmes);
            if (ok) solution = n.files.back().name;
        } else if (begins(w, {"equations", "file", "="}) && w.size() > 3) {
            ok = n.add(w[3], ".eq4", "the new Equations file", Use::Writes, errmes);
        } else if (begins(w, {"bcv", "file", "="}) && w.size() > 3) {
            bcvNamed = true;
            ok = n.add(w[3], ".bcv", "the new BCV file", Use::Writes, errmes);
        } else if (begins(w, {"save"}) && w.size() > 3) {
            const bool lu = lower(w[1]) == "lu";
            ok = n.add(w[3], lu ? ".lu4" : ".en4", lu ? "the LU file saved" : "the Environment file saved", Use::Writes,
                       errmes);
        } else if (begins(w, {"use"}) && w.size() > 3) {
            const std::string kind = lower(w[1]);
            equationsUsed = equationsUsed || kind == "equations";
            const std::string suffix = kind == "equations" ? ".eq4" : kind == "bcv" ? ".bcv" : closureSuffix(kind);
            ok = n.add(w[3], suffix, "the " + kind + " file used", Use::Reads, errmes);
        } else if ((begins(w, {"take", "closure", "from"}) || begins(w, {"modify", "closure", "from"})) && w.size() > 5) {
            ok = n.add(w[5], closureSuffix(lower(w[3])), "the file the closure is taken from", Use::Reads, errmes);
        } else if (begins(w, {"file"}) && w.size() > 3 && w[2] == "=") {
            // A file the extra statements create is written; the model's own are the data
            // set-up's to judge.
            const Use use = newExtra.count(lower(w[1])) ? Use::Writes : Use::Data;
            ok = n.add(w[3], "", "the data file of logical file '" + w[1] + "'", use, errmes);
        } else if (begins(w, {"updated", "file"}) && w.size() > 4 && w[3] == "=") {
            ok = n.add(w[4], "", "the updated file of logical file '" + w[2] + "'", Use::Writes, errmes);
        } else if (begins(w, {"xfile"})) {
            // "xfile (qualifiers) <logical> = <name>": a new file is written, any other read.
            for (std::size_t k = 2; k + 1 < w.size() && ok; ++k) {
                if (w[k] != "=") continue;
                ok = n.add(w[k + 1], "", "the file of the extra statement's logical file '" + w[k - 1] + "'",
                           createdByExtraStatement(w) ? Use::Writes : Use::Data, errmes);
                break;
            }
        } else if (begins(w, {"display", "file", "="}) && w.size() > 3) {
            ok = n.add(w[3], "", "the Display file", Use::Writes, errmes);
        } else if (begins(w, {"svi", "file", "="}) && w.size() > 3) {
            ok = n.add(w[3], "", "the SVI file", Use::Writes, errmes);
        } else if (begins(w, {"closure", "information", "file", "="}) && w.size() > 4) {
            ok = n.add(w[4], "", "the Closure Information file", Use::Writes, errmes);
        } else if (const std::string shocks = shockFileWord(w); !shocks.empty()) {
            ok = n.add(shocks, "", "the shock file of \"" + w[0] + " " + w[1] + "\"", Use::Reads, errmes);
        }
        if (!ok) return false;
    }
    if (!solutionNamed && n.rootExists && valueOf(all, {"simulation"}) != "no") {
        solution = n.root + ".sl4";
        n.files.push_back({solution, "the Solution file", Use::Writes});
    }
    if (!solution.empty()) {
        const std::string root = solution.substr(0, solution.size() - 4);
        if (valueOf(all, {"slc", "file"}) != "no") n.files.push_back({root + ".slc", "the SLC file", Use::Writes});
        if (valueOf(all, {"udc", "file"}) == "yes") n.files.push_back({root + ".udc", "the UDC file", Use::Writes});
        if (valueOf(all, {"avc", "file"}) == "yes") n.files.push_back({root + ".avc", "the AVC file", Use::Writes});
        if (valueOf(all, {"extrapolation", "accuracy", "file"}) == "yes")
            n.files.push_back({root + ".xac", "the Extrapolation Accuracy file", Use::Writes});
    }
    if (!equationsUsed && !bcvNamed) n.addRooted(".bcv", "the new BCV file", Use::Writes);
    return true;
}

// The same file for two names: the same identity when it exists, else the same path.
std::string fileKey(const std::string& name)
{
    uint64_t device = 0;
    uint64_t inode = 0;
    if (identity(name, device, inode)) return std::to_string(device) + ":" + std::to_string(inode);
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::absolute(name, ec), ec);
    return ec ? name : path.string();
}

void refuseCollision(const NamedFile& a, const NamedFile& b, Status& errmes)
{
    zkto1("\\n \\%\\% The file '%t' is named for two uses in this run:", TextView(a.name), 0, errmes);
    if (!errmes.failed()) zkto1("  as %t", TextView(a.what), 0, errmes);
    if (!errmes.failed()) zkto1("  and as %t.", TextView(b.what), 0, errmes);
    if (!errmes.failed())
        zkto1(" One of them would destroy the other. You must %s.", "change one of these names", 0, errmes);
    if (fault::passOn("YQCFNM", errmes)) return;
    fault::fail("YQCFNM", "E-File name conflict", errmes);
}

// The files the command line names and the temporary log, which holds the output so far.
void nameStartFiles(Namer& n)
{
    const std::string cmf = zkcmdl.cmfName.trimmedStr();
    if (!cmf.empty()) n.files.push_back({cmf, "the Command file", Use::Reads});
    if (zkcmdl.stiGiven) n.files.push_back({zkcmdl.stiName.trimmedStr(), "the Stored-input file", Use::Reads});
    if (zkcmdl.logGiven || zkcmdl.lonGiven)
        n.files.push_back({zkcmdl.logName.trimmedStr(), "the log file named on the command line", Use::Writes});
    if (zktlogFile.unit != 0)
        n.files.push_back({unitio::connectedName(zktlogFile.unit), "the temporary log", Use::Writes});
    for (const FileIdentity& input : zkinputs.inputs) n.files.push_back({input.name, "a file this run reads", Use::Reads});
}

void refuseUnfitOutput(const NamedFile& f, TextView reason, Status& errmes)
{
    zkto1("\\n \\%\\% The file '%t' is named", TextView(f.name), 0, errmes);
    if (!errmes.failed()) zkto1("  as %t,", TextView(f.what), 0, errmes);
    if (!errmes.failed()) zkto1(" but it %t.", reason, 0, errmes);
    if (!errmes.failed()) zkto1(" A run writes its outputs to regular files %s.", "only", 0, errmes);
    if (fault::passOn("YQCFNM", errmes)) return;
    fault::fail("YQCFNM", "E-Not a file an output may replace", errmes);
}

// The files only read are inputs from now on, before the run opens them: no new file, nor
// the clean-up of one, may take their place.
void recordInputs(const std::vector<NamedFile>& files)
{
    for (const NamedFile& f : files) {
        FileIdentity id{0, 0, f.name};
        if (f.use != Use::Reads || !identity(f.name, id.device, id.inode)) continue;
        const auto same = [&](const FileIdentity& input) {
            return input.device == id.device && input.inode == id.inode;
        };
        if (std::none_of(zkinputs.inputs.begin(), zkinputs.inputs.end(), same)) zkinputs.inputs.push_back(id);
    }
}

}  // namespace

std::string unfitForOutput(const std::string& name)
{
    struct stat st;
    if (name.empty() || stat(name.c_str(), &st) != 0) return {};
    if (!S_ISREG(st.st_mode)) return "is not a regular file (a device, a FIFO, a socket or a folder)";
    struct stat program;
    if (stat("/proc/self/exe", &program) == 0 && program.st_dev == st.st_dev && program.st_ino == st.st_ino)
        return "is the program of this run";
    return {};
}

void refuseCollidingFiles(const ZkcmRecord& cm, Status& errmes)
{
    Namer n;
    n.rootExists = commandFileStem(n.root);
    nameStartFiles(n);
    if (!nameFiles(statementWords(cm), n, errmes)) return peret("YQCFNM");
    for (const NamedFile& f : n.files) {
        if (f.use != Use::Writes) continue;
        const std::string reason = unfitForOutput(f.name);
        if (!reason.empty()) return refuseUnfitOutput(f, reason, errmes);
    }
    std::vector<std::string> keys;
    for (const NamedFile& f : n.files) keys.push_back(fileKey(f.name));
    for (std::size_t b = 0; b < n.files.size(); ++b) {
        for (std::size_t a = 0; a < b; ++a) {
            // Two readers may share a file; the data files among themselves are the data
            // set-up's to judge, once the model says which of them are new.
            const bool writes = n.files[a].use == Use::Writes || n.files[b].use == Use::Writes;
            if (writes && keys[a] == keys[b]) return refuseCollision(n.files[a], n.files[b], errmes);
        }
    }
    recordInputs(n.files);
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
        errmes = "E-Would delete or truncate an input file";
        zkpger(0);
        peretm(routine, errmes);
        return true;
    }
    return false;
}
