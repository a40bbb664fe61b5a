// The guards of the files a run reads and writes. `refuseCollidingFiles` names every file
// the Command file's statements give before the run creates any, and refuses a run in
// which two uses meet on one file while one of them writes it. `refuseToDestroyInput` is
// the last guard: before a file is closed with "delete" or cut short, its identity is
// looked up among the inputs the openers recorded (`zkinputs`); a temporary converted
// copy, which the run made itself, may go.
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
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
            ok = n.add(w[3], "", "the data file of logical file '" + w[1] + "'", Use::Data, errmes);
        } else if (begins(w, {"updated", "file"}) && w.size() > 4 && w[3] == "=") {
            ok = n.add(w[4], "", "the updated file of logical file '" + w[2] + "'", Use::Writes, errmes);
        } else if (begins(w, {"xfile"})) {
            // "xfile (qualifiers) <logical> = <name>": a new file is written, any other read.
            for (std::size_t k = 2; k + 1 < w.size() && ok; ++k) {
                if (w[k] != "=") continue;
                const bool created = lower(w[1]).find("new") != std::string::npos && w[1][0] == '(';
                ok = n.add(w[k + 1], "", "the file of the extra statement's logical file '" + w[k - 1] + "'",
                           created ? Use::Writes : Use::Data, errmes);
                break;
            }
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

}  // namespace

void refuseCollidingFiles(const ZkcmRecord& cm, Status& errmes)
{
    Namer n;
    n.rootExists = commandFileStem(n.root);
    const std::string cmf = zkcmdl.cmfName.trimmedStr();
    if (!cmf.empty()) n.files.push_back({cmf, "the Command file", Use::Reads});
    for (const FileIdentity& input : zkinputs.inputs) n.files.push_back({input.name, "a file this run reads", Use::Reads});
    if (!nameFiles(statementWords(cm), n, errmes)) return peret("YQCFNM");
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
